#ifndef GAME_APPLICATION_H
#define GAME_APPLICATION_H

#include "engine/kaSingleton.h"

#include <SDL.h>

class GUI_Surface;

// The game's one application object: starts the engine with the game's
// display settings, runs the frame loop until a quit is asked for and tears
// everything down in order.
class GameApplication
{
public:
    GameApplication();
    virtual ~GameApplication();

    static GameApplication* GetInstance() { return kaSingleton<GameApplication>::GetInstance(); }

    // True when the engine started and a display is open.
    bool Init(int subsystems, int frameRate, int width, int height, bool fullScreen, int bitsPerPixel);
    void LoadResources();
    void Run();
    void Quit();

    // The application's own reaction to an event: focus, Alt+F4, closing.
    void HandleEvent(const SDL_Event& event);

    virtual void Update(float frameFactor);
    virtual void Draw(GUI_Surface* surface);

    // The number of 60-Hz frames an elapsed time stands for, at most 3.
    static float FrameFactorFor(Uint32 elapsedMs);

    float GetFrameFactor() const { return m_frameFactor; }
    bool IsActive() const { return m_active; }
    bool IsQuitRequested() const { return m_quitRequested; }
    void RequestQuit() { m_quitRequested = true; }
    GUI_Surface* GetScreen() const { return m_screen; }

private:
    void ProcessFrame();
    void DrainEvents();

    GUI_Surface* m_screen;
    int m_subsystems;
    int m_width;
    int m_height;
    int m_frameRate;
    bool m_active;
    float m_frameFactor;
    bool m_quitRequested;
    Uint32 m_frameStart;
};

static kaSingleton<GameApplication>::Guard s_gameApplicationGuard;

#endif
