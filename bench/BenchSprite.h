#ifndef BENCH_SPRITE_H
#define BENCH_SPRITE_H

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A sprite of square frames written into a fresh folder: a strip of frames,
// each a disc-like square on magenta, and one forward animation over them.
// Returns the description's path without extension, empty on failure.
inline std::string WriteBenchSprite(const char* name, int frameSize, int frames, int framesPerSecond)
{
    char folder[] = "/tmp/marblefall_bench_XXXXXX";
    if (!mkdtemp(folder))
        return "";
    const std::string base = std::string(folder) + "/" + name;
    SDL_Surface* strip =
        SDL_CreateRGBSurface(SDL_SWSURFACE, frameSize * frames, frameSize, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(strip, nullptr, SDL_MapRGB(strip->format, 255, 0, 255));
    const int inset = frameSize / 8;
    for (int frame = 0; frame < frames; ++frame)
    {
        SDL_Rect disc{static_cast<Sint16>(frame * frameSize + inset), static_cast<Sint16>(inset),
                      static_cast<Uint16>(frameSize - 2 * inset), static_cast<Uint16>(frameSize - 2 * inset)};
        SDL_FillRect(strip, &disc, SDL_MapRGB(strip->format, 40, 80 + frame * 20, 220));
    }
    SDL_SaveBMP(strip, (base + ".bmp").c_str());
    SDL_FreeSurface(strip);
    FILE* description = std::fopen((base + ".anm").c_str(), "w");
    if (!description)
        return "";
    std::fprintf(description,
                 "SPRANIM\nanimations= 1\nbitmap= %s.bmp\ncollision= 0\nalpha= 0\nwidth= %d\nheight= %d\n"
                 "name= spin\nmode= 1\nframes= %d\nfps= %d\n",
                 base.c_str(), frameSize, frameSize, frames, framesPerSecond);
    std::fclose(description);
    return base;
}

inline void RemoveBenchSprite(const std::string& base)
{
    std::remove((base + ".bmp").c_str());
    std::remove((base + ".anm").c_str());
    rmdir(base.substr(0, base.rfind('/')).c_str());
}

#endif
