#ifndef KA_TESSERA_H
#define KA_TESSERA_H

#include "engine/kaSingleton.h"
#include "engine/kaString.h"

#include <SDL.h>

class GUI_RealScreen;
class kaAudioDevice;
class kaEventHandler;
class kaGui;
class kaKeyboard;
class kaMouse;

// The engine object: starts the engine's services in a fixed order, hands
// them out and shuts them down, and keeps an optional fixed frame clock.
class kaTessera
{
public:
    enum eSubsystem
    {
        SUBSYSTEM_VIDEO = 0x01,
        SUBSYSTEM_AUDIO = 0x02,
        SUBSYSTEM_GUI = 0x04,
        SUBSYSTEM_INPUT = 0x10,
        SUBSYSTEM_EVENTS = 0x20
    };

    // Result codes of Init: the bit of the step that failed, 0 on success.
    enum eInitResult
    {
        INIT_OK = 0,
        INIT_NO_VIDEO_BIT = 1,
        INIT_NO_AUDIO = 2,
        INIT_NO_GUI = 4,
        INIT_NO_INPUT = 16,
        INIT_NO_EVENTS = 32,
        // No display could be opened; nothing else was started.
        INIT_NO_DISPLAY = 128
    };

    kaTessera();
    virtual ~kaTessera();

    static kaTessera* GetInstance() { return kaSingleton<kaTessera>::GetInstance(); }

    int Init(int subsystems, int frameRate, int width, int height, bool fullScreen, int bitsPerPixel);
    void Quit();

    void SetFrameRate(int framesPerSecond);
    int GetFrameRate() const { return m_frameRate; }
    // Sleeps until the next frame may start. Frames start on a grid of
    // whole milliseconds that never runs faster than the rate; a frame that
    // overran its slot starts a new grid at its end, so time lost in a long
    // frame is never made up by shorter ones.
    void WaitFrame();
    float GetLostFrames() const;
    float GetRealFrameRate() const;

    // Null where the subsystem was not started.
    kaGui* GetGuiSystem() const { return m_gui; }
    // The widget toolkit's screen on the display.
    GUI_RealScreen* GetMainScreen() const { return m_mainScreen; }
    kaMouse* GetMouse() const { return m_mouse; }
    kaKeyboard* GetKeyboard() const { return m_keyboard; }
    kaEventHandler* GetEventHandler() const { return m_eventHandler; }

    Uint8 GetApplicationStatus() const;
    void ToggleFullscreen();

    const kaString& GetSavePath() const { return m_savePath; }
    void SetSavePath(const kaString& path) { m_savePath = path; }

    // Closes the data archive and opens the zip archive at path in its
    // place; false (and no archive) when it cannot be opened (kaDataArchive).
    static bool OpenDataArchive(const char* path);

private:
    // The first tick at which frame number frame of the grid may start.
    Uint32 GridTime(int frame) const;

    kaAudioDevice* m_audioDevice;
    kaGui* m_gui;
    GUI_RealScreen* m_mainScreen;
    kaMouse* m_mouse;
    kaKeyboard* m_keyboard;
    kaEventHandler* m_eventHandler;
    kaString m_savePath;
    float m_frameDuration;
    Uint32 m_nextFrameTime;
    Uint32 m_frameStart;
    int m_frameRate;
    // Where the grid of frame starts began, and how many frames of it have
    // passed; the origin moves on by a second every frameRate frames.
    Uint32 m_gridOrigin;
    int m_gridFrames;
};

static kaSingleton<kaTessera>::Guard s_kaTesseraGuard;

#endif
