#ifndef KA_TIMER_H
#define KA_TIMER_H

#include "engine/kaSingleton.h"
#include "engine/kaTickSource.h"

#include <SDL.h>

// The process-wide millisecond tick counter and SDL timers. Creating it
// starts SDL's timer part, so the first reading works without an Init.
class kaTimer
{
public:
    kaTimer();
    virtual ~kaTimer();

    static kaTimer* GetInstance() { return kaSingleton<kaTimer>::GetInstance(); }

    int Init();
    void Quit();
    Uint32 GetTicks() const;
    void SetDelay(Uint32 milliseconds);
    SDL_TimerID AddTimer(Uint32 interval, SDL_NewTimerCallback callback, void* parameter);
    bool RemoveTimer(SDL_TimerID id);

    // Reads and sleeps through source instead of SDL while it is set; null
    // returns to SDL. The caller keeps ownership.
    void SetTickSource(kaTickSource* source) { m_source = source; }

private:
    kaTickSource* m_source;
};

static kaSingleton<kaTimer>::Guard s_kaTimerGuard;

#endif
