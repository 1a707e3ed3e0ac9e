/*
 * Sets an environment variable, or removes it for a null value, until the object ends. The
 * constructor first records whether the variable was set and its old text, and the destructor puts
 * that back or removes it again.
 */
#ifndef KA_PLATFORM_TEST_SUPPORT_H
#define KA_PLATFORM_TEST_SUPPORT_H

#include <cstdlib>
#include <string>

// Sets or removes an environment variable for one scope.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        const char* previous = std::getenv(name);
        m_had = previous != nullptr;
        // An unset variable stores empty text here; m_had tells it apart from one set to empty.
        m_previous = previous ? previous : "";
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_had)
            setenv(m_name.c_str(), m_previous.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    bool m_had;
    std::string m_previous;
};

#endif
