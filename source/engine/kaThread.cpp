#include "engine/kaThread.h"

#include "engine/kaError.h"

namespace
{
struct sThreadStart
{
    int (*function)(void*);
    void* data;
    SDL_sem* started;
};

int RunThread(void* argument)
{
    // The start record lives on the creator's stack only until the post.
    const sThreadStart start = *static_cast<sThreadStart*>(argument);
    SDL_SemPost(start.started);
    return start.function(start.data);
}
}

SDL_Thread* kaThread::CreateThread(int (*function)(void*), void* data)
{
    // SDL learns a thread's id only once the thread runs; waiting for that
    // lets the creator ask for the id of the thread it has just started.
    SDL_sem* started = SDL_CreateSemaphore(0);
    if (!started)
        return nullptr;
    sThreadStart start = {function, data, started};
    SDL_Thread* thread = SDL_CreateThread(RunThread, &start);
    if (thread)
        SDL_SemWait(started);
    SDL_DestroySemaphore(started);
    return thread;
}

void kaThread::WaitThread(SDL_Thread* thread, int* status)
{
    SDL_WaitThread(thread, status);
}

bool kaThread::KillThread(SDL_Thread* thread)
{
    kaError::Warning("kaThread::KillThread: thread %u cannot be stopped from outside; it keeps running "
                     "and must still be waited for\n",
                     static_cast<unsigned int>(GetThreadId(thread)));
    return false;
}

Uint32 kaThread::GetThreadId()
{
    return SDL_ThreadID();
}

Uint32 kaThread::GetThreadId(SDL_Thread* thread)
{
    return SDL_GetThreadID(thread);
}
