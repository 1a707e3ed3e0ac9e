/*
 * Forwards tick reads and sleeps to the installed kaTickSource while one is set, and to SDL
 * otherwise. Construction starts SDL's timer part and destruction stops it.
 */
#include "engine/kaTimer.h"

kaTimer::kaTimer()
    : m_source(nullptr)
{
    Init();
}

kaTimer::~kaTimer()
{
    Quit();
}

int kaTimer::Init()
{
    return SDL_Init(SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE);
}

void kaTimer::Quit()
{
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

Uint32 kaTimer::GetTicks() const
{
    return m_source ? m_source->GetTicks() : SDL_GetTicks();
}

void kaTimer::SetDelay(Uint32 milliseconds)
{
    if (m_source)
        m_source->Delay(milliseconds);
    else
        SDL_Delay(milliseconds);
}

SDL_TimerID kaTimer::AddTimer(Uint32 interval, SDL_NewTimerCallback callback, void* parameter)
{
    // Timers always run on SDL's own clock, even while a tick source is set.
    return SDL_AddTimer(interval, callback, parameter);
}

bool kaTimer::RemoveTimer(SDL_TimerID id)
{
    return SDL_RemoveTimer(id) == SDL_TRUE;
}
