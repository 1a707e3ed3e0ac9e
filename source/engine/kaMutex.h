#ifndef KA_MUTEX_H
#define KA_MUTEX_H

#include <SDL.h>

// A lock over an SDL mutex. The same thread may lock it again; each Lock
// needs its Unlock.
class kaMutex
{
public:
    kaMutex();
    virtual ~kaMutex();
    kaMutex(const kaMutex&) = delete;
    kaMutex& operator=(const kaMutex&) = delete;

    // 0 on success, -1 on failure, as SDL reports it.
    int Lock();
    int Unlock();

private:
    SDL_mutex* m_mutex;
};

#endif
