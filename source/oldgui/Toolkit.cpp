/*
 * Holds the process-wide GUI state: the current screen, the running flag, the GUI thread's id, one
 * mutex and a damage sink. GUI_Init makes the mutex and empties the image database. GUI_Run is the
 * event loop. GUI_Quit releases the screen before the image database and the mutex. Event dispatch
 * and updates run under GUI_Lock, so a thread that takes the lock never meets a half-handled
 * event.
 */
#include "oldgui/Toolkit.h"

#include "oldgui/Screen.h"
#include "oldgui/Surface.h"

namespace
{
// Kept by GUI_ObjectKeep rather than a kaRefPtr: a static holder would
// tear the widget tree down at exit, after SDL is gone; GUI_Quit does it.
GUI_Screen* g_screen = nullptr;
int g_running = 0;
// The thread running GUI_Run; GUI_MustLock compares against it.
Uint32 g_threadId = 0;
SDL_mutex* g_mutex = nullptr;
// Null drops damage reports.
void (*g_damageSink)(const SDL_Rect& area) = nullptr;

void DispatchLocked(const SDL_Event& event)
{
    GUI_Lock();
    if (g_screen)
        g_screen->Event(&event, 0, 0);
    GUI_Unlock();
}

void UpdateLocked(int force)
{
    GUI_Lock();
    if (g_screen)
        g_screen->DoUpdate(force);
    GUI_Unlock();
}
}

int GUI_Init()
{
    // Key events then carry the typed character that text entries read. A second call keeps the
    // existing mutex.
    SDL_EnableUNICODE(1);
    if (!g_mutex)
        g_mutex = SDL_CreateMutex();
    GUI_Surface::ClearSurfaceDatabase();
    return 0;
}

void GUI_Quit()
{
    // The widget tree goes first, while the images and the mutex still exist.
    GUI_SetScreen(nullptr);
    GUI_Surface::ClearSurfaceDatabase();
    if (g_mutex)
    {
        SDL_DestroyMutex(g_mutex);
        g_mutex = nullptr;
    }
}

void GUI_SetScreen(GUI_Screen* screen)
{
    GUI_ObjectKeep(reinterpret_cast<GUI_Object**>(&g_screen), screen);
    // A new screen is reported damaged in full, so it is drawn whole.
    if (screen)
        GUI_Damage(screen->GetArea());
}

void GUI_SetDamageSink(void (*sink)(const SDL_Rect& area))
{
    g_damageSink = sink;
}

void GUI_Damage(const SDL_Rect& area)
{
    if (g_damageSink)
        g_damageSink(area);
}

GUI_Screen* GUI_GetScreen()
{
    return g_screen;
}

void GUI_SetRunning(int running)
{
    g_running = running;
}

int GUI_GetRunning()
{
    return g_running;
}

void GUI_SetThread(Uint32 threadId)
{
    g_threadId = threadId;
}

void GUI_Lock()
{
    // Before GUI_Init and after GUI_Quit there is no mutex, and locking does nothing.
    if (g_mutex)
        SDL_mutexP(g_mutex);
}

void GUI_Unlock()
{
    if (g_mutex)
        SDL_mutexV(g_mutex);
}

int GUI_MustLock()
{
    // 1 on every thread but the one recorded by GUI_SetThread.
    return SDL_ThreadID() != g_threadId ? 1 : 0;
}

void GUI_TriggerUpdate()
{
    // An empty user event wakes SDL_WaitEvent in GUI_Run, which then updates the screen.
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

// Trims dst to clip and moves src by the same amounts; it returns 0, touching neither, when
// nothing is left. For dst {-5, 0, 20, 10} in clip {0, 0, 100, 100}, the left cut of 5 gives dst
// {0, 0, 15, 10} and turns src {0, 0, 20, 10} into {5, 0, 15, 10}. A null src clips dst alone.
int GUI_ClipRect(SDL_Rect* src, SDL_Rect* dst, const SDL_Rect* clip)
{
    int x = dst->x;
    int y = dst->y;
    int w = dst->w;
    int h = dst->h;
    int sx = src ? src->x : 0;
    int sy = src ? src->y : 0;
    int sw = src ? src->w : 0;
    int sh = src ? src->h : 0;

    const int cutLeft = clip->x - x;
    if (cutLeft > 0)
    {
        x += cutLeft;
        w -= cutLeft;
        sx += cutLeft;
        sw -= cutLeft;
        if (w <= 0)
            return 0;
    }
    const int cutTop = clip->y - y;
    if (cutTop > 0)
    {
        y += cutTop;
        h -= cutTop;
        sy += cutTop;
        sh -= cutTop;
        if (h <= 0)
            return 0;
    }
    const int cutRight = (x + w) - (clip->x + clip->w);
    if (cutRight > 0)
    {
        w -= cutRight;
        sw -= cutRight;
        if (w <= 0)
            return 0;
    }
    const int cutBottom = (y + h) - (clip->y + clip->h);
    if (cutBottom > 0)
    {
        h -= cutBottom;
        sh -= cutBottom;
        if (h <= 0)
            return 0;
    }

    *dst = SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    if (src)
        *src = SDL_Rect{static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(sw < 0 ? 0 : sw),
                        static_cast<Uint16>(sh < 0 ? 0 : sh)};
    return 1;
}

void GUI_Run()
{
    GUI_SetThread(SDL_ThreadID());
    GUI_SetRunning(1);
    // The first update is forced, so the whole screen is drawn once.
    UpdateLocked(1);
    SDL_Event event;
    while (g_running)
    {
        if (!SDL_WaitEvent(&event))
            break;
        // Drains every pending event before one update, so a burst of events costs a single
        // redraw. Locking per event lets other threads in between.
        do
        {
            // Closing the window ends the loop, or nobody could leave it.
            if (event.type == SDL_QUIT)
                GUI_SetRunning(0);
            else
                DispatchLocked(event);
        } while (SDL_PollEvent(&event));
        UpdateLocked(0);
    }
}
