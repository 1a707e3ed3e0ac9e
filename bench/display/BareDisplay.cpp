// The least a game on this display can do: an 800 x 600 window that shows a
// changing frame 60 times a second and sleeps in between. tools/cpu-usage.sh
// measures the game beside it.
//   marblefall_bare_display [--bpp N] [--colorkey] [--still] [--seconds N]
//                           [--scale HALVES | --fullscreen]
// --colorkey puts a magenta colour key on the display surface, as the game
// once did; --still shows the same frame every time, with every 16-bit
// colour once in the top left 256 x 256 pixels, so that screenshots of two
// ways of presenting can be compared pixel by pixel. --scale (in halves: 3
// is 1.5x, 0 the largest that fits) and --fullscreen draw on an 800 x 600
// canvas that the engine's video system scales into the window or the
// desktop as it does for the game, and nothing else of the engine runs.
// Without --seconds it runs until it is ended.
#include "engine/kaGuiSurface.h"
#include "engine/kaVideoSystem.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
volatile std::sig_atomic_t g_end = 0;

void End(int)
{
    g_end = 1;
}
}

int main(int argc, char** argv)
{
    int bitsPerPixel = 16;
    bool colorKey = false;
    bool still = false;
    int seconds = 0;
    int halves = -1;
    bool fullScreen = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--bpp") == 0 && i + 1 < argc)
            bitsPerPixel = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--colorkey") == 0)
            colorKey = true;
        else if (std::strcmp(argv[i], "--still") == 0)
            still = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            halves = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--fullscreen") == 0)
            fullScreen = true;
        else
        {
            std::fprintf(stderr,
                         "usage: %s [--bpp N] [--colorkey] [--still] [--seconds N] [--scale HALVES | --fullscreen]\n",
                         argv[0]);
            return 2;
        }
    }
    std::signal(SIGTERM, End);
    std::signal(SIGINT, End);
    const bool scaled = halves >= 0 || fullScreen;
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    SDL_Surface* screen = nullptr;
    if (scaled)
    {
        video->SetWindowScale(halves < 0 ? kaVideoSystem::SCALE_ONE : halves);
        kaGuiSurface* canvas = video->Init(800, 600, fullScreen, bitsPerPixel);
        screen = canvas ? canvas->GetSurface() : nullptr;
    }
    else if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) == 0)
    {
        screen = SDL_SetVideoMode(800, 600, bitsPerPixel, 0);
    }
    if (!screen)
    {
        std::fprintf(stderr, "no %d-bit 800x600 mode: %s\n", bitsPerPixel, SDL_GetError());
        SDL_Quit();
        return 1;
    }
    if (colorKey)
        SDL_SetColorKey(screen, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(screen->format, 255, 0, 255));

    // Frames start on a grid of 1000 / 60 ms, rounded up to whole ticks.
    const Uint32 origin = SDL_GetTicks();
    for (long frame = 1; !g_end && (seconds <= 0 || frame <= 60L * seconds); ++frame)
    {
        SDL_Event event;
        while (scaled ? video->PollEvent(&event) : SDL_PollEvent(&event))
        {
            if (event.type == SDL_QUIT)
                g_end = 1;
        }
        // A background and a band that moves, so every frame differs.
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 20, 40, 90));
        SDL_Rect band{static_cast<Sint16>(still ? 500 : (frame * 4) % 800), 0, 40, 600};
        SDL_FillRect(screen, &band, SDL_MapRGB(screen->format, 230, 200, 40));
        if (still && screen->format->BytesPerPixel == 2 && SDL_LockSurface(screen) == 0)
        {
            for (int y = 0; y < 256; ++y)
            {
                Uint16* row = reinterpret_cast<Uint16*>(static_cast<Uint8*>(screen->pixels) + y * screen->pitch);
                for (int x = 0; x < 256; ++x)
                    row[x] = static_cast<Uint16>(y * 256 + x);
            }
            SDL_UnlockSurface(screen);
        }
        if (scaled)
            video->Flip();
        else
            SDL_UpdateRect(screen, 0, 0, 0, 0);
        const Uint32 due = origin + static_cast<Uint32>((frame * 1000 + 59) / 60);
        const Uint32 now = SDL_GetTicks();
        if (static_cast<Sint32>(due - now) > 0)
            SDL_Delay(due - now);
    }
    video->Quit();
    SDL_Quit();
    return 0;
}
