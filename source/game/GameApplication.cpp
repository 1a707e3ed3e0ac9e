#include "game/GameApplication.h"

#include "engine/kaGuiSurface.h"
#include "engine/kaTessera.h"
#include "engine/kaTimer.h"
#include "engine/kaVideoSystem.h"
#include "platform/kaPlatform.h"

#include <cstdio>

GameApplication::GameApplication()
    : m_screen(nullptr), m_subsystems(0), m_width(0), m_height(0), m_frameRate(0), m_active(true),
      m_frameFactor(1.0f), m_quitRequested(false), m_frameStart(0)
{
}

GameApplication::~GameApplication() = default;

bool GameApplication::Init(int subsystems, int frameRate, int width, int height, bool fullScreen,
                           int bitsPerPixel)
{
    kaTessera* engine = kaTessera::GetInstance();
    engine->SetSavePath("./");
    m_subsystems = subsystems;
    m_width = width;
    m_height = height;
    m_frameRate = frameRate;

    // Full screen comes from the player's options once the profile store
    // keeps them; until then the caller's choice stands.
    if (engine->Init(subsystems, frameRate, width, height, fullScreen, bitsPerPixel) != kaTessera::INIT_OK)
        return false;

    // Nothing can be shown without a display, so the game stops here with a
    // clear word instead of drawing into nothing.
    if (!kaVideoSystem::GetInstance()->GetScreenSurface())
    {
        const char* reason = SDL_GetError();
        std::fprintf(stderr, "Marblefall: no display could be opened for a %dx%d window%s%s\n", width, height,
                     *reason ? ": " : "", reason);
        return false;
    }
    return true;
}

void GameApplication::LoadResources()
{
    m_screen = kaVideoSystem::GetInstance()->GetScreenSurface();
}

void GameApplication::Run()
{
    kaTimer* timer = kaTimer::GetInstance();
    while (!m_quitRequested)
    {
        m_frameStart = timer->GetTicks();
        if (m_active)
        {
            ProcessFrame();
            Update(m_frameFactor);
            Draw(m_screen);
        }
        else
        {
            DrainEvents();
            kaPlatform::Sleep(100);
        }
        m_frameFactor = FrameFactorFor(timer->GetTicks() - m_frameStart);
    }
}

void GameApplication::ProcessFrame()
{
    // Until the game's screens exist, the application alone reads the event
    // queue and the screen stays black.
    DrainEvents();
    kaVideoSystem::GetInstance()->ClearScreen();
}

void GameApplication::DrainEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
}

void GameApplication::Quit()
{
    kaTessera::GetInstance()->Quit();
    m_screen = nullptr;
}

void GameApplication::Update(float)
{
}

void GameApplication::Draw(GUI_Surface*)
{
    kaVideoSystem::GetInstance()->Flip();
}

float GameApplication::FrameFactorFor(Uint32 elapsedMs)
{
    const float factor = static_cast<float>(elapsedMs) * 0.06f;
    return factor > 3.0f ? 3.0f : factor;
}

void GameApplication::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_ACTIVEEVENT:
        m_active = event.active.gain == 1;
        // Only a loss of the keyboard focus pauses the game; the pointer
        // leaving the window does not.
        if (!m_active && kaPlatform::GameWindowHasFocus())
            m_active = true;
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_F4 && (event.key.keysym.mod & KMOD_ALT))
            m_quitRequested = true;
        break;
    case SDL_QUIT:
        m_quitRequested = true;
        break;
    default:
        break;
    }
}
