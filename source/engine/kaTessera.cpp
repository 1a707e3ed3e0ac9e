#include "engine/kaTessera.h"

#include "engine/kaAudioDevice.h"
#include "engine/kaDataArchive.h"
#include "engine/kaEventHandler.h"
#include "engine/kaGui.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaGuiThinWrappers.h"
#include "engine/kaKeyboard.h"
#include "engine/kaMouse.h"
#include "engine/kaSprite.h"
#include "engine/kaTimer.h"
#include "engine/kaVideoSystem.h"

#include <new>

kaTessera::kaTessera()
    : m_audioDevice(nullptr), m_gui(nullptr), m_mainScreen(nullptr), m_mouse(nullptr), m_keyboard(nullptr), m_eventHandler(nullptr),
      m_frameDuration(0.0f), m_nextFrameTime(0), m_frameStart(0), m_frameRate(30), m_gridOrigin(0), m_gridFrames(0)
{
    kaDataArchive::Open("data.dat");
}

kaTessera::~kaTessera()
{
    kaDataArchive::Close();
}

bool kaTessera::OpenDataArchive(const char* path)
{
    return kaDataArchive::Open(path);
}

int kaTessera::Init(int subsystems, int frameRate, int width, int height, bool fullScreen,
                    int bitsPerPixel)
{
    if (!(subsystems & SUBSYSTEM_VIDEO))
        return INIT_NO_VIDEO_BIT;

    // Without a display nothing else is worth starting, and the caller's
    // word on it comes before any about what would have needed it.
    if (!kaVideoSystem::GetInstance()->Init(width, height, fullScreen, bitsPerPixel))
        return INIT_NO_DISPLAY;

    if (subsystems & SUBSYSTEM_AUDIO)
    {
        if (!m_audioDevice)
            m_audioDevice = new (std::nothrow) kaAudioDevice();
        if (!m_audioDevice)
            return INIT_NO_AUDIO;
        // Without a sound device the game runs silently.
        m_audioDevice->Open();
    }

    if (subsystems & SUBSYSTEM_GUI)
    {
        if (!m_gui)
            m_gui = new (std::nothrow) kaGui();
        if (!m_gui)
            return INIT_NO_GUI;
        m_gui->Init();
        if (!m_mainScreen)
            m_mainScreen = new kaGuiRealScreen("GuiMainScreen", kaVideoSystem::GetInstance()->GetScreenSurface());
        m_gui->SetScreen(m_mainScreen);
    }

    if (subsystems & SUBSYSTEM_INPUT)
    {
        if (!m_mouse)
            m_mouse = new (std::nothrow) kaMouse(new kaSprite(kaString("data/common/sprites/tf_cursor")));
        if (!m_keyboard)
            m_keyboard = new (std::nothrow) kaKeyboard();
        if (!m_mouse || !m_keyboard)
            return INIT_NO_INPUT;
    }

    if (subsystems & SUBSYSTEM_EVENTS)
    {
        if (!m_eventHandler)
            m_eventHandler = new (std::nothrow) kaEventHandler();
        if (!m_eventHandler)
            return INIT_NO_EVENTS;
    }

    SetFrameRate(frameRate);
    return INIT_OK;
}

void kaTessera::Quit()
{
    // Destroying the mouse shows the system cursor again, so it goes before
    // the display.
    delete m_mouse;
    m_mouse = nullptr;
    if (m_mainScreen)
    {
        m_mainScreen->DecRef();
        m_mainScreen = nullptr;
    }
    if (m_gui)
    {
        m_gui->Quit();
        delete m_gui;
        m_gui = nullptr;
    }
    delete m_keyboard;
    m_keyboard = nullptr;
    // Events still queued are discarded.
    delete m_eventHandler;
    m_eventHandler = nullptr;
    if (m_audioDevice)
    {
        m_audioDevice->Close();
        delete m_audioDevice;
        m_audioDevice = nullptr;
    }
    kaVideoSystem::GetInstance()->Quit();
}

void kaTessera::SetFrameRate(int framesPerSecond)
{
    kaTimer* timer = kaTimer::GetInstance();
    // A rate of 0 or below means no limit, kept as a duration of 0.
    m_frameDuration = framesPerSecond > 0 ? 1000.0f / static_cast<float>(framesPerSecond) : 0.0f;
    m_frameRate = framesPerSecond;
    m_gridOrigin = timer->GetTicks();
    m_gridFrames = 0;
    m_nextFrameTime = framesPerSecond > 0 ? GridTime(1) : m_gridOrigin;
    m_frameStart = timer->GetTicks();
}

Uint32 kaTessera::GridTime(int frame) const
{
    // Rounded up: 1000 / 60 truncated to 16 ms would run at 62.5 frames a
    // second. Rounding each grid point keeps the sum exact.
    const long long milliseconds = (static_cast<long long>(frame) * 1000 + m_frameRate - 1) / m_frameRate;
    return m_gridOrigin + static_cast<Uint32>(milliseconds);
}

void kaTessera::WaitFrame()
{
    kaTimer* timer = kaTimer::GetInstance();
    timer->GetTicks();
    const Uint32 now = timer->GetTicks();
    m_frameStart = now;
    if (m_frameDuration <= 0.0f)
        return;
    // Signed, so the comparison holds across the tick counter's wrap.
    if (static_cast<Sint32>(m_nextFrameTime - now) < 0)
    {
        m_gridOrigin = now;
        m_gridFrames = 0;
    }
    else
    {
        if (m_nextFrameTime != now)
            timer->SetDelay(m_nextFrameTime - now);
        if (++m_gridFrames == m_frameRate)
        {
            m_gridOrigin += 1000;
            m_gridFrames = 0;
        }
    }
    m_nextFrameTime = GridTime(m_gridFrames + 1);
}

float kaTessera::GetLostFrames() const
{
    if (m_frameDuration <= 0.0f)
        return 1.0f;
    const Uint32 now = kaTimer::GetInstance()->GetTicks();
    return static_cast<float>(now - m_frameStart) / m_frameDuration + 1.0f;
}

float kaTessera::GetRealFrameRate() const
{
    return static_cast<float>(m_frameRate) / GetLostFrames();
}

Uint8 kaTessera::GetApplicationStatus() const
{
    return SDL_GetAppState();
}

void kaTessera::ToggleFullscreen()
{
    // The old display surface goes with the mode; the main screen must not
    // draw on it in between.
    if (m_mainScreen)
        m_mainScreen->SetSurface(nullptr);
    kaGuiSurface* display = kaVideoSystem::GetInstance()->ToggleFullscreen();
    if (m_mainScreen)
        m_mainScreen->SetSurface(display);
}
