#ifndef KA_SINGLETON_H
#define KA_SINGLETON_H

// A process-wide service instance, created on first use. Every unit of code
// that uses a service holds a Guard from static initialisation on; the
// instance is deleted when the last guard goes at program end, so no user
// outlives the service it relies on.
template <class T>
class kaSingleton
{
public:
    static T* GetInstance()
    {
        if (!s_instance)
            s_instance = new T;
        return s_instance;
    }

    static bool Exists() { return s_instance != nullptr; }

    class Guard
    {
    public:
        Guard() { ++s_guards; }
        ~Guard()
        {
            if (--s_guards == 0)
            {
                delete s_instance;
                s_instance = nullptr;
            }
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

private:
    static inline T* s_instance = nullptr;
    static inline int s_guards = 0;
};

#endif
