#include "engine/kaVideoSystem.h"

#include "engine/kaError.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaSprite.h"
#include "platform/kaPlatform.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Set from a display's opening to its shutdown.
bool g_displayOpen = false;

// The X library ends the process with exit() when its connection breaks.
// The display must not be shut down then: SDL would call into the dead
// connection from the static destructors and crash or spin for ever. So an
// exit while the display is open ends the process here, before them.
void LeaveWithDisplayOpen()
{
    if (!g_displayOpen)
        return;
    kaError::Warning("- ending while the display is open (was its connection lost?); it is left as it is\n");
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}
}

kaVideoSystem::kaVideoSystem()
    : m_screen(nullptr), m_width(-1), m_height(-1), m_bitsPerPixel(-1), m_fullScreen(false),
      m_videoStarted(false)
{
}

kaVideoSystem::~kaVideoSystem()
{
    Quit();
}

kaGuiSurface* kaVideoSystem::Init(int width, int height, bool fullScreen, int bitsPerPixel)
{
    Quit();
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    m_fullScreen = fullScreen;

    if (!kaPlatform::HasDisplayToOpen())
    {
        SDL_SetError("no display is set (DISPLAY is empty)");
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) == -1)
        return nullptr;
    m_videoStarted = true;
    if (kaPlatform::IsUnrequestedHeadlessVideo())
        return nullptr;
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
    // A full screen on a larger desktop is scaled, and scaling looks the
    // way SDL's OpenGL path makes it look.
    if (!fullScreen || (desktop && desktop->current_w == width && desktop->current_h == height))
        PreferPlainPresenting();
    if (!SetMode(fullScreen ? SDL_FULLSCREEN : 0))
        return nullptr;
    // Registered after SDL made its connection, so it runs before anything
    // SDL or the engine left for the exit.
    static const bool s_exitGuarded = std::atexit(LeaveWithDisplayOpen) == 0;
    g_displayOpen = s_exitGuarded;

    std::printf("- SDL initialized: %dx%dx%dbpp, %s\n\n", width, height,
                m_screen->GetSurface()->format->BitsPerPixel, fullScreen ? "Fullscreen" : "Windowed");
    std::fflush(stdout);
    return m_screen;
}

void kaVideoSystem::PreferPlainPresenting()
{
    // The screen is a finished picture that only needs copying to the
    // window. SDL would otherwise put it through OpenGL, which on a software
    // rasteriser takes about four times as long for the same pixels. Read
    // when the mode is set; settings made outside still win.
    kaPlatform::SetVariableUnlessSet("SDL_RENDER_DRIVER", "software");
    kaPlatform::SetVariableUnlessSet("SDL_FRAMEBUFFER_ACCELERATION", "0");
}

kaGuiSurface* kaVideoSystem::SetMode(Uint32 flags)
{
    // SDL owns the display surface; a failed mode change leaves no screen
    // rather than a wrapper around nothing.
    SDL_Surface* display = SDL_SetVideoMode(m_width, m_height, m_bitsPerPixel, flags);
    if (!display)
        return nullptr;
    // The display's memory holds whatever was there before.
    SDL_FillRect(display, nullptr, 0);
    m_screen = new kaGuiSurface("screen", display);
    // The wrapper keys out magenta as on any picture, but the screen is only
    // ever drawn on: with a key a magenta frame would never be shown, and SDL
    // would present every frame through its slow keyed conversion.
    m_screen->ClearColorKey();
    return m_screen;
}

kaGuiSurface* kaVideoSystem::ToggleFullscreen()
{
    if (!m_videoStarted)
        return nullptr;
    ReleaseScreen();
    m_fullScreen = !m_fullScreen;
    if (SetMode(m_fullScreen ? SDL_FULLSCREEN : 0))
        return m_screen;
    // The other mode is not to be had: go back to the one that worked.
    m_fullScreen = !m_fullScreen;
    return SetMode(m_fullScreen ? SDL_FULLSCREEN : 0);
}

void kaVideoSystem::ReleaseScreen()
{
    if (!m_screen)
        return;
    m_screen->SetSurface(nullptr, false);
    m_screen->DecRef();
    m_screen = nullptr;
}

void kaVideoSystem::Quit()
{
    ClearSpriteDatabase();
    ReleaseScreen();
    if (m_videoStarted)
    {
        // The images were converted for this display.
        GUI_Surface::ClearSurfaceDatabase();
        kaPlatform::StopWatchingGameWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    m_videoStarted = false;
    g_displayOpen = false;
}

bool kaVideoSystem::Flip()
{
    if (!m_screen)
        return true;
    SDL_Surface* display = m_screen->GetSurface();
    if (display->flags & SDL_DOUBLEBUF)
    {
        while (SDL_Flip(display) == -1)
        {
        }
    }
    else
    {
        SDL_UpdateRect(display, 0, 0, m_width, m_height);
    }
    return true;
}

void kaVideoSystem::FillScreen(Uint8 r, Uint8 g, Uint8 b)
{
    if (m_screen)
        m_screen->Fill(nullptr, m_screen->MapRGB(r, g, b));
}

void kaVideoSystem::FillScreenRect(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    if (!m_screen)
        return;
    SDL_Rect rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                  static_cast<Uint16>(h)};
    m_screen->Fill(&rect, m_screen->MapRGB(r, g, b));
}

void kaVideoSystem::GetScreenResolution(int& width, int& height) const
{
    width = m_width;
    height = m_height;
}

void kaVideoSystem::AddSpriteToDatabase(const kaString& name, kaSprite* sprite)
{
    if (!sprite || m_sprites.count(name))
        return;
    m_sprites[name] = new kaSprite(*sprite);
}

bool kaVideoSystem::FindSpriteInDatabase(const kaString& name, kaSprite* out) const
{
    const auto found = m_sprites.find(name);
    if (found == m_sprites.end() || !out)
        return false;
    *out = *found->second;
    return true;
}

void kaVideoSystem::ClearSpriteDatabase()
{
    for (auto& entry : m_sprites)
        entry.second->DecRef();
    m_sprites.clear();
}
