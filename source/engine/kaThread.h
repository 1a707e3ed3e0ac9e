#ifndef KA_THREAD_H
#define KA_THREAD_H

#include <SDL.h>

// Threads of the engine's own, over SDL threads.
class kaThread
{
public:
    // Returns once the new thread runs, so its id is known; null when it
    // could not be started. Every started thread must be waited for, which
    // also releases its handle.
    static SDL_Thread* CreateThread(int (*function)(void*), void* data);
    // Blocks until the thread has returned; status, if given, receives its
    // result.
    static void WaitThread(SDL_Thread* thread, int* status);
    // A thread cannot be stopped from outside safely, and SDL no longer
    // tries: this only reports that, returns false and leaves the thread
    // running. Ask the thread to return instead and then wait for it.
    static bool KillThread(SDL_Thread* thread);
    static Uint32 GetThreadId();
    static Uint32 GetThreadId(SDL_Thread* thread);
};

#endif
