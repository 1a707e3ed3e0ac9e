/*
 * Builds, once per process, the data a shown PuzzleBoard draws from without the shipped archive:
 * item and overlay sprites saved as BMP strips with .anm descriptions, a language file whose
 * string ids name them, and a dummy-driver display. PrepareBoardData runs the set-up and calls
 * WriteItemSprite for each picture. Benchmarks call it before making a board and skip when it
 * returns false.
 */
#ifndef BOARD_BENCH_DATA_H
#define BOARD_BENCH_DATA_H

#include "engine/kaLanguageDatabase.h"
#include "engine/kaVideoSystem.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// The pictures of a board that is shown, made up for the benchmarks: every
// item and overlay a sprite of three eight-frame 64 x 64 animations.
namespace BoardBenchData
{
const int LANGUAGE_ID = 91;

// Writes a sprite of three eight-frame 64 x 64 animations, one row each.
inline bool WriteItemSprite(const std::string& folder, const std::string& name, Uint8 shade)
{
    // A 512 x 192 strip holds eight 64-pixel frames across and one row per animation, matching the
    // width, height, frames= and animations= lines written below.
    SDL_Surface* strip = SDL_CreateRGBSurface(SDL_SWSURFACE, 64 * 8, 64 * 3, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (!strip)
        return false;
    SDL_FillRect(strip, nullptr, SDL_MapRGB(strip->format, 255, 0, 255));
    for (int anim = 0; anim < 3; ++anim)
    {
        for (int frame = 0; frame < 8; ++frame)
        {
            // Each square sits 8 pixels inside its 64 x 64 cell, so frame 2 of animation 1 covers
            // x 136 to 183 and y 72 to 119. The green value, frame * 30, runs from 0 to 210 and so
            // fits in a byte.
            SDL_Rect disc{static_cast<Sint16>(frame * 64 + 8), static_cast<Sint16>(anim * 64 + 8), 48, 48};
            SDL_FillRect(strip, &disc, SDL_MapRGB(strip->format, shade, static_cast<Uint8>(frame * 30), 200));
        }
    }
    const bool saved = SDL_SaveBMP(strip, (folder + "/" + name + ".bmp").c_str()) == 0;
    SDL_FreeSurface(strip);
    FILE* description = std::fopen((folder + "/" + name + ".anm").c_str(), "w");
    // The save result is taken before the description is checked, so a failed save still closes an
    // opened file before returning false.
    if (!saved || !description)
    {
        if (description)
            std::fclose(description);
        return false;
    }
    std::fprintf(description, "SPRANIM\nanimations= 3\nbitmap= %s.bmp\ncollision= 0\nalpha= 0\nwidth= 64\nheight= 64\n",
                 name.c_str());
    for (int anim = 0; anim < 3; ++anim)
        std::fprintf(description, "name= anim%d\nmode= 1\nframes= 8\nfps= 10\n", anim);
    std::fclose(description);
    return true;
}

// The board's sprites and a language file naming them, in a fresh folder
// that becomes the working folder; then a display of the game's size.
inline bool PrepareBoardData()
{
    // Set only once the display has started, so a failed call repeats the whole set-up in a fresh
    // folder on the next call.
    static bool s_ready = false;
    if (s_ready)
        return true;
    char folder[] = "/tmp/marblefall_board_bench_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        return false;
    std::string strings;
    const auto entry = [&strings](int id, const std::string& name) {
        strings += "<string stringid=\"" + std::to_string(id) + "\" caption=\"" + name + "\"/>\n";
    };
    for (int kind = 0; kind < 27; ++kind)
    {
        const std::string name = "kind" + std::to_string(kind);
        if (!WriteItemSprite(folder, name, static_cast<Uint8>(kind * 9)))
            return false;
        // Kind k is string 116 + k with shade k * 9, so kinds 0 to 26 take ids 116 to 142 and
        // shades 0 to 234.
        entry(116 + kind, name);
    }
    const char* overlays[][2] = {{"52", "select"}, {"53", "hint"}, {"54", "bomb"}, {"97", "pause"}};
    for (const auto& overlay : overlays)
    {
        if (!WriteItemSprite(folder, overlay[1], 255))
            return false;
        entry(std::atoi(overlay[0]), overlay[1]);
    }
    FILE* language = std::fopen("boardbench.xml", "w");
    if (!language)
        return false;
    std::fprintf(language, "<?xml version=\"1.0\"?>\n<stringdb language=\"boardbench\">\n%s</stringdb>\n",
                 strings.c_str());
    std::fclose(language);
    kaLanguageDatabase::GetInstance()->AddLanguage(LANGUAGE_ID, "boardbench.xml");
    kaLanguageDatabase::GetInstance()->SetLanguage(LANGUAGE_ID);
    // The last argument, 0, keeps a video driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    s_ready = kaVideoSystem::GetInstance()->Init(800, 600, false, 16) != nullptr;
    return s_ready;
}
}

#endif
