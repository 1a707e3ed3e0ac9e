#ifndef GUI_TOOLKIT_H
#define GUI_TOOLKIT_H

#include <SDL.h>

class GUI_Screen;

// The toolkit's process-wide state: the current screen, the running flag,
// the thread that owns the widgets and the lock that other threads take
// before they touch the widget tree.

// Turns on Unicode key translation (text entries read the characters from
// it) and starts from an empty image database; 0 on success.
int GUI_Init();
void GUI_Quit();
// The toolkit holds one reference on its current screen.
void GUI_SetScreen(GUI_Screen* screen);
GUI_Screen* GUI_GetScreen();
void GUI_SetRunning(int running);
int GUI_GetRunning();
void GUI_SetThread(Uint32 threadId);
void GUI_Lock();
void GUI_Unlock();
// 1 when the calling thread is not the toolkit's and must take the lock.
int GUI_MustLock();
// Told the screen area of each drawable whose look changed, so that a
// display drawing only what changed draws it again; null: nobody is told.
void GUI_SetDamageSink(void (*sink)(const SDL_Rect& area));
void GUI_Damage(const SDL_Rect& area);
// Wakes a loop that waits for events.
void GUI_TriggerUpdate();
// Cuts dst to clip and src by the same amounts (src may be null); 0 when
// nothing is left, and dst and src are then unchanged.
int GUI_ClipRect(SDL_Rect* src, SDL_Rect* dst, const SDL_Rect* clip);
// The toolkit's own loop: waits for events and hands them to the current
// screen until the running flag is cleared or the window is closed.
void GUI_Run();

#endif
