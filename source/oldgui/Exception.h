#ifndef GUI_EXCEPTION_H
#define GUI_EXCEPTION_H

// The toolkit's exception for resource failures; the message is cut to 127
// characters.
class GUI_Exception
{
public:
    explicit GUI_Exception(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    GUI_Exception(const GUI_Exception& other) = default;
    GUI_Exception& operator=(const GUI_Exception& other) = default;
    virtual ~GUI_Exception() = default;

    const char* GetMessage() const { return m_message; }

private:
    char m_message[128];
};

#endif
