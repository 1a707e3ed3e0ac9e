#ifndef KA_GUI_H
#define KA_GUI_H

#include <SDL.h>

class GUI_Screen;
class kaGuiSurface;

// The engine's GUI system: drives the widget toolkit once per frame, with
// the events the game drains and the redraw of the current screen. While it
// exists the TrueType font library is started.
class kaGui
{
public:
    kaGui();
    virtual ~kaGui();
    kaGui(const kaGui&) = delete;
    kaGui& operator=(const kaGui&) = delete;

    // Hands the event to the current screen; non-zero when a widget
    // consumed it. Nothing happens while the toolkit is not running.
    virtual int Update(SDL_Event* event);
    // Redraws the current screen; the surface is the screen's own.
    virtual void Draw(kaGuiSurface* surface);

    // Starts the toolkit on the calling thread and sets it running.
    void Init();
    void Quit();
    GUI_Screen* GetScreen() const;
    void SetScreen(GUI_Screen* screen);
    int IsRunning() const;
    void SetRunning(int running);
    void SetThread(Uint32 threadId);
    void Lock();
    void Unlock();
    int MustLock() const;
    void TriggerUpdate();
    int ClipRect(SDL_Rect* src, SDL_Rect* dst, const SDL_Rect* clip);
};

#endif
