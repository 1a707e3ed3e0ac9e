/*
 * Wraps SDL's mutex calls, creating the mutex on construction and destroying it on destruction.
 */
#include "engine/kaMutex.h"

kaMutex::kaMutex()
    : m_mutex(SDL_CreateMutex())
{
}

kaMutex::~kaMutex()
{
    SDL_DestroyMutex(m_mutex);
}

int kaMutex::Lock()
{
    return SDL_mutexP(m_mutex);
}

int kaMutex::Unlock()
{
    return SDL_mutexV(m_mutex);
}
