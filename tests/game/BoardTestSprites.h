#ifndef BOARD_TEST_SPRITES_H
#define BOARD_TEST_SPRITES_H

#include "ManualTickSource.h"
#include "board/BoardFeedback.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaVideoSystem.h"

#include <gtest/gtest.h>

#include <string>

// The world of a board that is shown, so that it loads its pictures.
class WatchedFeedback : public BoardFeedback
{
public:
    bool IsWatched() const override { return true; }
};

// The board's sprites made up in a scratch folder and named through a
// language file of their own, on a headless 16-bit display. Every item
// picture is one 64 x 64 frame per animation in one colour per kind; the
// selection, bomb and hint overlays are squares of 16, 8 and 4 pixels at the
// item's top left, so that each shows above the ones drawn before it.
class BoardTestSprites
{
public:
    static const int LANGUAGE_ID = 90;

    BoardTestSprites() : m_previousLanguage(kaLanguageDatabase::GetInstance()->GetCurrentLanguage())
    {
        EXPECT_NE(kaVideoSystem::GetInstance()->Init(64, 48, false, 16), nullptr);
        std::string strings;
        for (int kind = 0; kind < 27; ++kind)
        {
            const std::string name = "kind" + std::to_string(kind);
            WriteSprite(name, 64, 3, KindColour(kind));
            strings += Entry(116 + kind, name);
        }
        WriteSprite("select", 16, 1, 0xFFFFFF);
        WriteSprite("bomb", 8, 1, 0x0000FF);
        WriteSprite("hint", 4, 1, 0xFFFF00);
        WriteSprite("pause", 32, 1, 0x808080);
        strings += Entry(52, "select") + Entry(54, "bomb") + Entry(53, "hint") + Entry(97, "pause");
        WriteDiskFile(m_scratch / "boardtest.xml",
                      "<?xml version=\"1.0\"?>\n<stringdb language=\"boardtest\">\n" + strings +
                          "</stringdb>\n");
        kaLanguageDatabase::GetInstance()->AddLanguage(LANGUAGE_ID, "boardtest.xml");
        kaLanguageDatabase::GetInstance()->SetLanguage(LANGUAGE_ID);
    }

    ~BoardTestSprites()
    {
        kaLanguageDatabase::GetInstance()->SetLanguage(m_previousLanguage);
        kaVideoSystem::GetInstance()->Quit();
    }

    BoardTestSprites(const BoardTestSprites&) = delete;
    BoardTestSprites& operator=(const BoardTestSprites&) = delete;

    static Uint32 KindColour(int kind) { return (static_cast<Uint32>(kind) * 8u + 8u) << 16 | 0x2040u; }

    // An 800 x 600 target of the display's format, cleared to black.
    static kaGuiSurface* MakeScreen()
    {
        return new kaGuiSurface("screen", SDL_SWSURFACE, 800, 600, 16, 0xF800, 0x07E0, 0x001F, 0);
    }

    static Uint16 PixelAt(kaGuiSurface* target, int x, int y)
    {
        SDL_Surface* image = target->GetSurface();
        const Uint8* row = static_cast<const Uint8*>(image->pixels) + y * image->pitch;
        return reinterpret_cast<const Uint16*>(row)[x];
    }

    static Uint16 Colour(kaGuiSurface* target, Uint32 rgb)
    {
        return static_cast<Uint16>(target->MapRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }

    ManualTickSource& Clock() { return m_clock; }

private:
    static std::string Entry(int id, const std::string& caption)
    {
        return "<string stringid=\"" + std::to_string(id) + "\" caption=\"" + caption + "\"/>\n";
    }

    // A description with one frame per animation, all frames in one colour.
    void WriteSprite(const std::string& name, int size, int animations, Uint32 rgb)
    {
        SDL_Surface* strip =
            SDL_CreateRGBSurface(SDL_SWSURFACE, size * animations, size, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        ASSERT_NE(strip, nullptr);
        SDL_FillRect(strip, nullptr, rgb);
        ASSERT_EQ(SDL_SaveBMP(strip, (m_scratch / (name + ".bmp")).c_str()), 0);
        SDL_FreeSurface(strip);
        std::string text = "SPRANIM\nanimations= " + std::to_string(animations) + "\nbitmap= " + name +
                           ".bmp\ncollision= 0\nalpha= 0\nwidth= " + std::to_string(size) +
                           "\nheight= " + std::to_string(size) + "\n";
        for (int anim = 0; anim < animations; ++anim)
            text += "name= anim" + std::to_string(anim) + "\nmode= 1\nframes= 1\nfps= 10\n";
        WriteDiskFile(m_scratch / (name + ".anm"), text);
    }

    int m_previousLanguage;
    ScratchFolder m_scratch;
    ScopedWorkingFolder m_inside{m_scratch.Path()};
    ManualTickSource m_clock;
};

#endif
