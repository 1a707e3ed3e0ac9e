/*
 * Tests the TrueType font and the bitmap-cell fast font. The TrueType tests measure and render
 * text, drawing it both smoothed and solid, and decode UTF-8 one character at a time. They also
 * read a font from a data archive member after the archive has closed, and check the exact
 * messages that failures throw and print to stderr. The TrueType tests build a kaGui first, while
 * the fast-font test opens the video system itself and writes its cell strip into a scratch
 * folder. Fonts and rendered surfaces are reference counted and are released with DecRef or
 * GUI_ObjectDecRef once the checks are done.
 */
#include "GuiTestSupport.h"
#include "engine/kaAssetSource.h"
#include "engine/kaFileTestSupport.h"

#include "engine/kaGui.h"
#include "engine/kaVideoSystem.h"
#include "oldgui/Exception.h"
#include "oldgui/FastFont.h"
#include "oldgui/TrueTypeFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// TEST_FONT is a path to a font file on disk, taken from a build definition. It is opened as a
// loose file and is also read whole to be copied into archives.
const char* const TEST_FONT = MARBLEFALL_TEST_FONT;

// Runs the action and returns the message of the GUI_Exception it throws. When the action returns
// normally, the result is "<no exception>", so the comparison fails with a readable value.
// Exceptions of other types are not caught.
std::string ExceptionMessage(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const GUI_Exception& e)
    {
        return e.GetMessage();
    }
    return "<no exception>";
}

// True when every pixel of the image is fully transparent.
bool IsBlank(GUI_Surface* image)
{
    // Every pixel is read as a 32-bit value, so the surface must have four bytes per pixel. Rows
    // are reached through pitch because a row may be longer than its visible pixels. The surface
    // is locked for as long as its pixels are read.
    SDL_Surface* surface = image->GetSurface();
    SDL_LockSurface(surface);
    bool blank = true;
    // Both loops also test blank, so scanning stops at the first pixel whose alpha is not zero.
    for (int y = 0; y < surface->h && blank; ++y)
    {
        for (int x = 0; x < surface->w && blank; ++x)
        {
            Uint8 r, g, b, a;
            const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b, &a);
            blank = a == 0;
        }
    }
    SDL_UnlockSurface(surface);
    return blank;
}
}

TEST(GUI_TrueTypeFont, MeasuresAndRendersFromALooseFile)
{
    kaGui gui;
    // The font starts with one reference, which the DecRef at the end of the test gives up.
    GUI_TrueTypeFont* font = new GUI_TrueTypeFont(TEST_FONT, 20);
    const SDL_Rect size = font->GetTextSize("TEST");
    EXPECT_GT(size.w, 0);
    // For a 20-point font the line height is expected to lie between 11 and 30 pixels.
    EXPECT_GT(size.h, 10);
    EXPECT_LE(size.h, 30);

    // GUI_ObjectDecRef serves as the deleter, so the rendered surface's reference is dropped even
    // when an ASSERT below leaves the test early.
    std::unique_ptr<GUI_Surface, int (*)(GUI_Object*)> text(font->RenderQuality("TEST", SDL_Color{255, 255, 255, 0}),
                                                             GUI_ObjectDecRef);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetWidth(), size.w);
    EXPECT_EQ(text->GetHeight(), size.h);
    EXPECT_FALSE(IsBlank(text.get()));
    EXPECT_STREQ(text->GetName(), "text");
    std::unique_ptr<GUI_Surface, int (*)(GUI_Object*)> solid(font->RenderFast("TEST", SDL_Color{255, 255, 255, 0}),
                                                              GUI_ObjectDecRef);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->GetWidth(), size.w);
    // Drawn over red, both show their white letters.
    for (GUI_Surface* rendered : {text.get(), solid.get()})
    {
        // The target is 32-bit with red at 0xFF0000 and no alpha mask. It is filled red before
        // each blit, so any pixel the text does not cover stays red.
        GUI_Surface* target = new GUI_Surface("target", SDL_SWSURFACE, size.w, size.h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        target->Fill(nullptr, 0xFF0000);
        rendered->Blit(nullptr, target, nullptr);
        int white = 0;
        int red = 0;
        target->Lock();
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x)
            {
                // Masking to 24 bits compares colour only, whatever the top byte holds.
                const Uint32 pixel = target->GetPixel(x, y) & 0xFFFFFF;
                white += pixel == 0xFFFFFF;
                red += pixel == 0xFF0000;
            }
        target->Unlock();
        // More than 20 white pixels shows the letters were drawn.
        EXPECT_GT(white, 20) << (rendered == solid.get() ? "solid" : "smoothed");
        // Red outnumbering white shows that most of the text's box stayed transparent instead of
        // covering the target.
        EXPECT_GT(red, white) << (rendered == solid.get() ? "solid" : "smoothed");
        target->DecRef();
    }

    // Empty text renders to null rather than to a surface of width zero.
    EXPECT_EQ(font->RenderQuality("", SDL_Color{}), nullptr);
    EXPECT_EQ(font->RenderFast("", SDL_Color{}), nullptr);
    const SDL_Rect empty = font->GetTextSize("");
    // SDL_Rect's w and h are unsigned, so their sum is 0 only when both are 0.
    EXPECT_EQ(empty.w + empty.h, 0);
    font->DecRef();
}

// Read byte by byte, "é" would be the two characters "Ã©"; read as UTF-8 it
// is one, as wide as "e". Broken bytes and characters the font lacks still
// draw something a player can see.
TEST(GUI_TrueTypeFont, MeasuresAndDrawsUtf8TextCharacterByCharacter)
{
    kaGui gui;
    GUI_TrueTypeFont* font = new GUI_TrueTypeFont(TEST_FONT, 20);
    const auto width = [font](const char* text) { return font->GetTextSize(text).w; };
    // Each two-byte sequence must measure as the single letter it encodes, not as two characters.
    EXPECT_EQ(width("\xC3\xA9"), width("e"));
    EXPECT_EQ(width("\xC3\xB3"), width("o"));
    EXPECT_GT(width("\xC3\xA9"), 0);
    // A lone continuation byte is expected to measure the same as the three-byte replacement
    // character.
    EXPECT_EQ(width("a\x80"), width("a\xEF\xBF\xBD")) << "a stray byte is the replacement character";
    // A four-byte sequence lies outside what 16 bits hold, so it too is expected to measure as the
    // replacement character.
    EXPECT_EQ(width("\xF0\x9F\x90\x9F"), width("\xEF\xBF\xBD")) << "beyond 16 bits, too";
    // The font has no CJK characters: its replacement box stands in.
    EXPECT_GT(width("\xE4\xB8\xAD"), 0);
    // The three texts are two-byte letters, a character the font lacks, and a sequence cut off
    // after its lead byte. Each one must render at exactly its measured width and must show
    // visible pixels.
    for (const char* text : {"\xD0\x96\xC3\xA9", "\xE4\xB8\xAD", "a\xE2\x82"})
    {
        GUI_Surface* rendered = font->RenderQuality(text, SDL_Color{255, 255, 255, 0});
        ASSERT_NE(rendered, nullptr) << text;
        EXPECT_EQ(rendered->GetWidth(), width(text)) << text;
        EXPECT_FALSE(IsBlank(rendered)) << text;
        rendered->DecRef();
    }
    font->DecRef();
}

TEST(GUI_TrueTypeFont, ReadsADataArchiveMemberThatOutlivesTheArchive)
{
    kaGui gui;
    ScratchFolder scratch;
    GUI_TrueTypeFont* font = nullptr;
    {
        // The font is stored only as an archive member under a name that is not on disk, so the
        // constructor has to find it in the archive. The archive closes when this block ends.
        DataArchive archive(scratch / "data.dat", {{"fonts/game.ttf", ReadDiskFile(TEST_FONT)}});
        font = new GUI_TrueTypeFont("fonts/game.ttf", 16);
    }
    // The glyphs are read lazily, from the bytes the font keeps.
    const SDL_Rect size = font->GetTextSize("Glyphs read after the archive closed");
    // Measuring this long text after the archive has closed must still give a real width, here
    // more than 100 pixels.
    EXPECT_GT(size.w, 100);
    // The text is drawn in black. IsBlank looks only at alpha, so black letters still count as
    // drawn.
    GUI_Surface* text = font->RenderQuality("Glyphs read after the archive closed", SDL_Color{0, 0, 0, 0});
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(IsBlank(text));
    text->DecRef();
    font->DecRef();
}

TEST(GUI_Font, FailuresThrowWithTheirMessages)
{
    kaGui gui;
    // A plain GUI_Font, whose rendering and measuring calls are expected to throw "not
    // implemented".
    GUI_Font plain("plain");
    struct Case
    {
        const char* name;
        std::function<void()> action;
        std::string message;
    };
    // Each case pairs an action with the exact message it must throw. The message for a missing
    // font names both the file and the size.
    const Case cases[] = {
        {"missing font", [] { new GUI_TrueTypeFont("nowhere/missing.ttf", 12); },
         "TTF_OpenFont failed name='nowhere/missing.ttf' size=12"},
        {"plain render fast", [&plain] { plain.RenderFast("a", SDL_Color{}); }, "RenderFast not implemented"},
        {"plain render quality", [&plain] { plain.RenderQuality("a", SDL_Color{}); }, "RenderQuality not implemented"},
        {"plain text size", [&plain] { plain.GetTextSize("a"); }, "GetTextSize not implemented"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExceptionMessage(c.action), c.message) << c.name;
}

// Before it throws, a font that cannot be opened says why, never with a
// reason an earlier call left behind.
TEST(GUI_TrueTypeFont, AFontThatCannotBeOpenedSaysWhy)
{
    kaGui gui;
    ScratchFolder scratch;
    // The archive holds a member that is text rather than a font. AppendLyingMember then adds a
    // member that declares one byte more than MAX_FONT_SIZE, which the expected message shows as
    // 33554433 against 33554432.
    WriteZip(scratch / "data.dat", {{"fonts/broken.ttf", "not a font at all"}});
    AppendLyingMember(scratch / "data.dat", "fonts/huge.ttf", kaAssetSource::MAX_FONT_SIZE + 1);
    DataArchive archive(scratch / "data.dat");
    const struct
    {
        const char* name;
        const char* reason;
    } cases[] = {
        {"nowhere/missing.ttf", "neither a file nor a member of the data archive"},
        {"fonts/broken.ttf", "Couldn't load font file"},
        {"fonts/huge.ttf", "its data archive member declares 33554433 bytes, more than the 33554432 a font may have"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A stale SDL error is set before each case, so a message that repeated it instead of the
        // real reason would read "an earlier failure" and fail the comparison.
        SDL_SetError("an earlier failure");
        // Stderr is captured separately for each case and must hold exactly one line: the font's
        // name and its reason.
        testing::internal::CaptureStderr();
        EXPECT_THROW(new GUI_TrueTypeFont(c.name, 12), GUI_Exception);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("font ") + c.name + " could not be opened: " + c.reason + "\n");
    }
}

TEST(GUI_FastFont, CopiesOneCellPerCharacterAsFarAsTheTargetReaches)
{
    ScratchFolder scratch;
    ScopedWorkingFolder inScratch(scratch.Path());
    // ScopedWorkingFolder makes the relative name "cells.bmp" resolve inside the scratch folder. A
    // 64 x 48 16-bit display is opened and is quit at the end of the test.
    ASSERT_NE(kaVideoSystem::GetInstance()->Init(64, 48, false, 16), nullptr);
    // 256 cells of 4 x 6; the cell of 'A' is white, every other one black.
    SDL_Surface* strip = SDL_CreateRGBSurface(SDL_SWSURFACE, 256 * 4, 6, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_FillRect(strip, nullptr, 0);
    SDL_Rect cellA{'A' * 4, 0, 4, 6};
    SDL_FillRect(strip, &cellA, 0xFFFF);
    ASSERT_EQ(SDL_SaveBMP(strip, "cells.bmp"), 0);
    SDL_FreeSurface(strip);

    // The expected cell size follows from the strip: 1024 / 256 = 4 pixels wide, and 6 pixels high
    // like the strip.
    GUI_FastFont* font = new GUI_FastFont("cells.bmp");
    EXPECT_EQ(font->GetCellWidth(), 4);
    EXPECT_EQ(font->GetCellHeight(), 6);
    const SDL_Rect size = font->GetTextSize("BAB");
    // "BAB" is three cells, 3 * 4 = 12 pixels wide and one cell high.
    EXPECT_EQ(size.w, 12);
    EXPECT_EQ(size.h, 6);

    GUI_Surface* text = font->RenderFast("BAB", SDL_Color{});
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetWidth(), 12);
    const auto red = [text](int x, int y) {
        Uint8 r, g, b;
        text->GetPixel(x, y, r, g, b);
        return r;
    };
    text->Lock();
    // x 0 to 3 is 'B' and black, x 4 to 7 is 'A' and white, and x 8 begins the second 'B'.
    EXPECT_EQ(red(3, 3), 0);
    EXPECT_GT(red(4, 3), 240) << "the second character is the white cell";
    EXPECT_GT(red(7, 5), 240);
    EXPECT_EQ(red(8, 0), 0);
    text->Unlock();
    text->DecRef();

    GUI_Surface* target = new GUI_Surface("target", SDL_SWSURFACE, 10, 6, 16, 0xF800, 0x07E0, 0x001F, 0);
    // 0x1234 marks pixels the font never touched.
    target->Fill(nullptr, 0x1234);
    // In a target 10 wide, cells at x 0 and x 4 fit whole. The third cell would reach x 11, so it
    // is left out entirely rather than clipped, and pixel 8 keeps 0x1234.
    font->RenderText(target, "AAAA", 0, 0);
    target->Lock();
    EXPECT_EQ(target->GetPixel(7, 0), 0xFFFFu) << "two whole cells fit";
    EXPECT_EQ(target->GetPixel(8, 0), 0x1234u) << "the third does not";
    target->Unlock();
    // These start exactly at the right edge and at the bottom edge, which places each cell wholly
    // outside the 10 x 6 target. The calls only have to return.
    font->RenderText(target, "A", 10, 0);
    font->RenderText(target, "A", 0, 6);
    EXPECT_EQ(font->RenderFast("", SDL_Color{}), nullptr);
    target->DecRef();
    font->DecRef();
    // Empties the shared surface database before the video system quits, in the same order the
    // surface test fixture uses.
    GUI_Surface::ClearSurfaceDatabase();
    kaVideoSystem::GetInstance()->Quit();
}
