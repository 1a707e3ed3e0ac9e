#ifndef KA_SPRITE_TEST_SUPPORT_H
#define KA_SPRITE_TEST_SUPPORT_H

#include "ManualTickSource.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaVideoSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

// A description as the data archive may hold it: each value right after
// its "=".
inline std::string ArchiveForm(std::string text)
{
    for (size_t at = text.find("= "); at != std::string::npos; at = text.find("= ", at))
        text.erase(at + 1, 1);
    return text;
}

// Sprites loaded from a scratch folder on a headless 16-bit display, with a
// strip "strip.bmp" of four 8 x 6 frames laid out two per row, frame i
// filled with COLOURS[i].
class SpriteScene : public testing::Test
{
protected:
    static constexpr Uint8 COLOURS[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

    void SetUp() override
    {
        ASSERT_NE(kaVideoSystem::GetInstance()->Init(64, 48, false, 16), nullptr);
        WriteStrip("strip.bmp");
    }

    void TearDown() override { kaVideoSystem::GetInstance()->Quit(); }

    void WriteStrip(const std::string& name)
    {
        SDL_Surface* strip = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 12, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        ASSERT_NE(strip, nullptr);
        for (int frame = 0; frame < 4; ++frame)
        {
            SDL_Rect rect{static_cast<Sint16>(frame % 2 * 8), static_cast<Sint16>(frame / 2 * 6), 8, 6};
            SDL_FillRect(strip, &rect, SDL_MapRGB(strip->format, COLOURS[frame][0], COLOURS[frame][1],
                                                  COLOURS[frame][2]));
        }
        ASSERT_EQ(SDL_SaveBMP(strip, (scratch / name).c_str()), 0);
        SDL_FreeSurface(strip);
    }

    // The description name + ".anm" of a 4 x 4 solid square in the middle of
    // a magenta 8 x 8 frame, with the given collision flags.
    void WriteSquareSprite(const std::string& name, int collision)
    {
        SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        ASSERT_NE(image, nullptr);
        SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 255, 0, 255));
        SDL_Rect solid{2, 2, 4, 4};
        SDL_FillRect(image, &solid, SDL_MapRGB(image->format, 10, 200, 30));
        ASSERT_EQ(SDL_SaveBMP(image, (scratch / "square.bmp").c_str()), 0);
        SDL_FreeSurface(image);
        WriteDiskFile(scratch / (name + ".anm"),
                      "SPRANIM\nanimations= 1\nbitmap= square.bmp\ncollision= " + std::to_string(collision) +
                          "\nalpha= 0\nwidth= 8\nheight= 8\nname= a\nmode= 8\nframes= 1\nfps= 1\n");
    }

    static Uint16 PixelAt(kaGuiSurface* target, int x, int y)
    {
        SDL_Surface* image = target->GetSurface();
        return reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch)[x];
    }

    static Uint16 FrameColour(kaGuiSurface* target, int frame)
    {
        return static_cast<Uint16>(target->MapRGB(COLOURS[frame][0], COLOURS[frame][1], COLOURS[frame][2]));
    }

    static kaGuiSurface* MakeTarget(int w = 32, int h = 32)
    {
        return new kaGuiSurface("target", SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    }

    ScratchFolder scratch;
    ScopedWorkingFolder inside{scratch.Path()};
    ManualTickSource clock;
};

#endif
