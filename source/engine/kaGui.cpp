/*
 * Wraps the toolkit's global GUI_ functions in an engine object. The constructor and destructor
 * bracket the TrueType library, and Init and Quit bracket the toolkit. Update and Draw, called
 * each frame, pass an event or a redraw to the current screen while holding the toolkit lock. The
 * damage sink set in Init passes each area the toolkit reports to the video system's Invalidate.
 */
#include "engine/kaGui.h"

#include "engine/kaVideoSystem.h"

#include "oldgui/Screen.h"
#include "oldgui/Toolkit.h"

#include <SDL_ttf.h>

kaGui::kaGui()
{
    TTF_Init();
}

kaGui::~kaGui()
{
    TTF_Quit();
}

int kaGui::Update(SDL_Event* event)
{
    // Only the value 1 counts as running; any other value makes the event pass through unconsumed.
    if (GUI_GetRunning() != 1)
        return 0;
    GUI_Lock();
    GUI_Screen* screen = GUI_GetScreen();
    // Without a current screen no widget can consume the event, so the result is 0.
    const int consumed = screen ? screen->Event(event, 0, 0) : 0;
    GUI_Unlock();
    return consumed;
}

void kaGui::Draw(kaGuiSurface*)
{
    if (GUI_GetRunning() != 1)
        return;
    GUI_Lock();
    if (GUI_Screen* screen = GUI_GetScreen())
        screen->DoUpdate(0);
    GUI_Unlock();
}

void kaGui::Init()
{
    GUI_Init();
    GUI_SetDamageSink([](const SDL_Rect& area) { kaVideoSystem::GetInstance()->Invalidate(area); });
    GUI_SetThread(SDL_ThreadID());
    GUI_SetRunning(1);
}

void kaGui::Quit()
{
    // The sink is cleared before GUI_Quit, so any damage reported during shutdown no longer
    // reaches the video system.
    GUI_SetDamageSink(nullptr);
    GUI_Quit();
}

GUI_Screen* kaGui::GetScreen() const
{
    return GUI_GetScreen();
}

void kaGui::SetScreen(GUI_Screen* screen)
{
    GUI_SetScreen(screen);
}

int kaGui::IsRunning() const
{
    return GUI_GetRunning();
}

void kaGui::SetRunning(int running)
{
    GUI_SetRunning(running);
}

void kaGui::SetThread(Uint32 threadId)
{
    GUI_SetThread(threadId);
}

void kaGui::Lock()
{
    GUI_Lock();
}

void kaGui::Unlock()
{
    GUI_Unlock();
}

int kaGui::MustLock() const
{
    return GUI_MustLock();
}

void kaGui::TriggerUpdate()
{
    GUI_TriggerUpdate();
}

int kaGui::ClipRect(SDL_Rect* src, SDL_Rect* dst, const SDL_Rect* clip)
{
    return GUI_ClipRect(src, dst, clip);
}
