// Shows an FMP tile map the way the engine draws it, in an 800 x 600 window:
// the arrow keys scroll, 0 to 7 switch layers, the blocks animate at 60
// steps a second. With --shot it writes one frame as a BMP file and exits.
#include "engine/kaGuiSurface.h"
#include "engine/kaMap.h"
#include "engine/kaVideoSystem.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const int SCREEN_WIDTH = 800;
const int SCREEN_HEIGHT = 600;
// Pixels the view moves per frame while an arrow key is held.
const int SCROLL_STEP = 8;
// 16 ms per frame caps the loop at 62.5 frames a second. A frame that takes longer than this is
// not delayed.
const Uint32 FRAME_MS = 16;

// map is the one required argument. An empty shot means an interactive window, and layer and
// position start at 0.
struct sOptions
{
    std::string map;
    std::string shot;
    int layer = 0;
    int x = 0;
    int y = 0;
};

int Usage()
{
    std::fprintf(stderr, "usage: mapview <map.fmp> [--layer <0-7>] [--at <x> <y>] [--shot <file.bmp>]\n");
    // Exit code 2 marks bad arguments, apart from the 1 given for a map, display or file failure.
    return 2;
}

// A whole decimal number in int range, or false.
bool ReadNumber(const char* text, int& value)
{
    char* end = nullptr;
    // strtol sets errno only on overflow, so it is cleared first to tell a fresh ERANGE from an
    // old one.
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    // end == text rejects empty or digit-less text. *end != '\0' rejects trailing characters, as
    // in "12px", where end stops at 'p'. The bounds catch values that fit a long but not an int.
    if (end == text || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

// Options may come before or after the map. An option without enough values after it falls through
// to the map branch and fails there because it starts with '-': "--at 5" as the last two arguments
// has left == 1. A second bare word also fails, because map is already set.
bool ParseOptions(int argc, char** argv, sOptions& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const int left = argc - i - 1;
        if (arg == "--shot" && left >= 1)
            options.shot = argv[++i];
        else if (arg == "--layer" && left >= 1)
        {
            // The layer is not range-checked here; View reports when the map refuses it.
            if (!ReadNumber(argv[++i], options.layer))
                return false;
        }
        else if (arg == "--at" && left >= 2)
        {
            if (!ReadNumber(argv[i + 1], options.x) || !ReadNumber(argv[i + 2], options.y))
                return false;
            // Skips the two values that were just read, and the loop's ++i moves past them to the
            // next argument.
            i += 2;
        }
        else if (options.map.empty() && !arg.empty() && arg[0] != '-')
            options.map = arg;
        else
            return false;
    }
    return !options.map.empty();
}

void ShowCaption(const sOptions& options, const kaMap& map)
{
    // snprintf cuts a very long map path to fit the 512 bytes rather than overflowing.
    char caption[512];
    std::snprintf(caption, sizeof(caption), "mapview: %s, layer %d at %d, %d", options.map.c_str(), map.GetLayer(),
                  map.GetXPos(), map.GetYPos());
    SDL_WM_SetCaption(caption, nullptr);
}

void DrawFrame(kaVideoSystem* video, kaMap& map)
{
    video->ClearScreen();
    map.Draw(video->GetScreenSurface());
    video->Flip();
}

// False when the window was closed or Escape pressed.
bool HandleEvents(kaMap& map)
{
    SDL_Event event;
    // Drains every pending event each frame, so key presses do not queue up behind slow frames.
    while (SDL_PollEvent(&event))
    {
        if (event.type == SDL_QUIT)
            return false;
        if (event.type != SDL_KEYDOWN)
            continue;
        const SDLKey key = event.key.keysym.sym;
        if (key == SDLK_ESCAPE || key == SDLK_q)
            return false;
        // Only the keys 0 to 7 switch layers. A negative ChangeLayer result is reported, and the
        // view stays on the layer the map kept.
        if (key >= SDLK_0 && key <= SDLK_7 && map.ChangeLayer(key - SDLK_0) < 0)
            std::printf("mapview: the map has no layer %d\n", key - SDLK_0);
    }
    // Scrolling reads the keys held at this moment rather than key-down events, so a held arrow
    // moves 8 pixels every frame. Right alone gives dx = (1 - 0) * 8 = 8, and right with left
    // gives 0.
    const Uint8* keys = SDL_GetKeyState(nullptr);
    const int dx = (keys[SDLK_RIGHT] - keys[SDLK_LEFT]) * SCROLL_STEP;
    const int dy = (keys[SDLK_DOWN] - keys[SDLK_UP]) * SCROLL_STEP;
    map.MoveTo(map.GetXPos() + dx, map.GetYPos() + dy);
    return true;
}

int View(const sOptions& options, kaVideoSystem* video)
{
    kaMap map(false);
    // A nonzero result from Load is a failure. The window size is passed on as the size of the
    // view.
    if (map.Load(options.map.c_str(), 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT) != 0)
    {
        std::fprintf(stderr, "mapview: cannot load %s (error %d)\n", options.map.c_str(), map.GetErrorCode());
        return 1;
    }
    std::printf("mapview: %s, %d x %d blocks of %d x %d pixels\n", options.map.c_str(), map.GetWidthInBlocks(),
                map.GetHeightInBlocks(), map.GetBlockWidth(), map.GetBlockHeight());
    // A refused layer does not stop the viewer; it reports the request and the layer actually
    // shown.
    if (map.ChangeLayer(options.layer) < 0)
        std::fprintf(stderr, "mapview: the map has no layer %d, showing layer %d\n", options.layer, map.GetLayer());
    map.MoveTo(options.x, options.y);

    // Shot mode draws exactly one frame at the requested layer and position, with no events
    // handled and no animation step, so the same arguments give the same picture.
    if (!options.shot.empty())
    {
        DrawFrame(video, map);
        if (!video->GetScreenSurface()->SaveBMP(options.shot.c_str()))
        {
            std::fprintf(stderr, "mapview: cannot write %s\n", options.shot.c_str());
            return 1;
        }
        return 0;
    }

    std::printf("arrow keys scroll, 0-7 switch layers, Escape quits\n");
    // Each pass handles events and scrolling first, then advances the animation by one step,
    // draws, updates the caption and sleeps away the rest of the 16 ms. A frame that took 5 ms
    // sleeps 11.
    while (HandleEvents(map))
    {
        const Uint32 start = SDL_GetTicks();
        map.Update(1.0f);
        DrawFrame(video, map);
        ShowCaption(options, map);
        const Uint32 spent = SDL_GetTicks() - start;
        if (spent < FRAME_MS)
            SDL_Delay(FRAME_MS - spent);
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    sOptions options;
    // Arguments are checked before the display opens, so a usage error needs no window.
    if (!ParseOptions(argc, argv, options))
        return Usage();

    kaVideoSystem* video = kaVideoSystem::GetInstance();
    // When Init fails, SDL_GetError supplies the reason printed.
    if (!video->Init(SCREEN_WIDTH, SCREEN_HEIGHT, false, 16))
    {
        std::fprintf(stderr, "mapview: no display: %s\n", SDL_GetError());
        return 1;
    }
    // The display is closed before the program ends, whatever the view did.
    const int result = View(options, video);
    video->Quit();
    return result;
}
