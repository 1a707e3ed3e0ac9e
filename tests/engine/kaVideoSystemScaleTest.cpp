/*
 * Checks the shared video system's scaled output. Each test sets a window scale and opens a 320 x
 * 240 canvas, then compares the SDL display surface's size and pixels, the viewport's picture and
 * the events TakeEvent rewrites. Scales count in half steps, so Open(4) gives a 640 x 480 window
 * and 3 gives 480 x 360. GetInstance hands every test the same object, so TearDown must quit it
 * and restore SCALE_ONE before the next test opens its own canvas.
 */
#include "engine/kaGuiSurface.h"
#include "engine/kaVideoSystem.h"

#include <gtest/gtest.h>

namespace
{
// The video system with a 320 x 240 canvas; the window scale goes back to
// 1x afterwards, as the other tests expect it.
class VideoScale : public testing::Test
{
protected:
    void TearDown() override
    {
        // Quitting first leaves no open window for the scale reset to resize; the first test shows
        // that a scale change resizes an open window at once.
        video->Quit();
        video->SetWindowScale(kaVideoSystem::SCALE_ONE);
    }

    // Init reads the scale set just before it; with a 320-wide canvas, 4 half steps make the
    // window 640 wide.
    kaGuiSurface* Open(int halves, bool fullScreen = false)
    {
        video->SetWindowScale(halves);
        return video->Init(320, 240, fullScreen, 16);
    }

    // Reads the display surface directly, stepping rows by pitch; a 2-byte format is read as
    // Uint16, any other as Uint32.
    static Uint32 DisplayPixel(int x, int y)
    {
        const SDL_Surface* display = SDL_GetVideoSurface();
        const Uint8* p = static_cast<const Uint8*>(display->pixels) + y * display->pitch +
                         x * display->format->BytesPerPixel;
        return display->format->BytesPerPixel == 2 ? *reinterpret_cast<const Uint16*>(p)
                                                   : *reinterpret_cast<const Uint32*>(p);
    }
    // White as the display format encodes it, so the comparisons hold at 16 or 32 bits.
    static Uint32 White() { return SDL_MapRGB(SDL_GetVideoSurface()->format, 255, 255, 255); }

    // A left-button press at window coordinates; TakeEvent rewrites x and y in place to canvas
    // coordinates.
    static SDL_Event Button(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Uint16>(x);
        event.button.y = static_cast<Uint16>(y);
        return event;
    }

    // The same object in every test, hence the restore in TearDown.
    kaVideoSystem* video = kaVideoSystem::GetInstance();
};
}

TEST_F(VideoScale, AWindowOpensAtItsScaleAndShowsTheCanvasScaledUp)
{
    kaGuiSurface* canvas = Open(4);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetWidth(), 320);
    EXPECT_EQ(canvas->GetHeight(), 240);
    ASSERT_EQ(SDL_GetVideoSurface()->w, 640);
    ASSERT_EQ(SDL_GetVideoSurface()->h, 480);

    // At 2x the 4 x 4 canvas square at (10, 20) covers window pixels 20..27 by 40..47, so (28, 47)
    // and (19, 40) lie just outside and stay black.
    video->FillScreenRect(10, 20, 4, 4, 255, 255, 255);
    ASSERT_TRUE(video->Flip());
    EXPECT_EQ(DisplayPixel(20, 40), White());
    EXPECT_EQ(DisplayPixel(27, 47), White());
    EXPECT_EQ(DisplayPixel(28, 47), 0u);
    EXPECT_EQ(DisplayPixel(19, 40), 0u);

    // A new scale resizes the open window at once; the canvas stays.
    video->SetWindowScale(3);
    // Three half steps: 320 * 3 / 2 = 480 and 240 * 3 / 2 = 360.
    EXPECT_EQ(SDL_GetVideoSurface()->w, 480);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 360);
    EXPECT_EQ(video->GetScreenSurface(), canvas);
}

TEST_F(VideoScale, AutomaticTakesTheLargestWindowThatLeavesRoomOnTheDesktop)
{
    ASSERT_NE(Open(kaVideoSystem::SCALE_AUTOMATIC), nullptr);
    int desktopWidth = 0;
    int desktopHeight = 0;
    video->GetDesktopSize(desktopWidth, desktopHeight);
    const int width = SDL_GetVideoSurface()->w;
    const int height = SDL_GetVideoSurface()->h;
    // Cross-multiplied so that exact 4:3 is checked without division.
    EXPECT_EQ(width * 240, height * 320);
    EXPECT_GE(width, 320);
    // The window must fit within 90 percent of the desktop on each side, with integer division.
    EXPECT_LE(width, desktopWidth * 9 / 10);
    EXPECT_LE(height, desktopHeight * 9 / 10);
    // Half a step more would not leave the room.
    EXPECT_TRUE(width + 160 > desktopWidth * 9 / 10 || height + 120 > desktopHeight * 9 / 10);
    // The largest scale also counts halves: a result of 5 means 320 * 5 / 2 = 800.
    EXPECT_EQ(width, 320 * video->GetLargestWindowScale() / 2);
}

TEST_F(VideoScale, AResizedWindowShowsTheCanvasAtFourToThreeAndThePointerFollows)
{
    ASSERT_NE(Open(kaVideoSystem::SCALE_ONE), nullptr);
    SDL_Event resize{};
    resize.type = SDL_VIDEORESIZE;
    resize.resize.w = 800;
    resize.resize.h = 400;
    video->TakeEvent(resize);
    ASSERT_EQ(SDL_GetVideoSurface()->w, 800);
    ASSERT_EQ(SDL_GetVideoSurface()->h, 400);
    // 800 x 400 is wider than 4:3, so the picture takes the full height 400, is 400 * 4 / 3 = 533
    // wide and is centred at (800 - 533) / 2 = 133.
    const SDL_Rect& picture = video->GetViewport().GetPicture();
    EXPECT_EQ(picture.x, 133);
    EXPECT_EQ(picture.w, 533);
    EXPECT_EQ(picture.h, 400);

    video->FillScreen(255, 255, 255);
    ASSERT_TRUE(video->Flip());
    // Column 132 is the left bar and 666 = 133 + 533 is the first column of the right bar; both
    // stay black after FillScreen.
    EXPECT_EQ(DisplayPixel(132, 200), 0u) << "bar";
    EXPECT_EQ(DisplayPixel(133, 200), White());
    EXPECT_EQ(DisplayPixel(665, 399), White());
    EXPECT_EQ(DisplayPixel(666, 200), 0u) << "bar";

    // Window x 400 is 267 pixels into the 533-wide picture, 267 * 320 / 533 = 160, and y 200 is
    // 200 * 240 / 400 = 120.
    SDL_Event click = Button(400, 200);
    video->TakeEvent(click);
    EXPECT_EQ(click.button.x, 160);
    EXPECT_EQ(click.button.y, 120);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 400;
    motion.motion.y = 200;
    // Relative motion follows the mapped positions: the previous point (350, 210) maps to (130,
    // 126), so xrel becomes 160 - 130 and yrel 120 - 126.
    motion.motion.xrel = 50;
    motion.motion.yrel = -10;
    video->TakeEvent(motion);
    EXPECT_EQ(motion.motion.x, 160);
    EXPECT_EQ(motion.motion.y, 120);
    EXPECT_EQ(motion.motion.xrel, 160 - 130);
    EXPECT_EQ(motion.motion.yrel, 120 - 126);
}

TEST_F(VideoScale, FullScreenTakesTheDesktopsOwnResolutionAndKeepsTheCanvas)
{
    kaGuiSurface* canvas = Open(4);
    ASSERT_NE(canvas, nullptr);
    // Toggling keeps the same canvas object; only the display surface changes.
    EXPECT_EQ(video->ToggleFullscreen(), canvas);
    ASSERT_TRUE(video->IsFullscreen());
    int desktopWidth = 0;
    int desktopHeight = 0;
    video->GetDesktopSize(desktopWidth, desktopHeight);
    EXPECT_EQ(SDL_GetVideoSurface()->w, desktopWidth);
    EXPECT_EQ(SDL_GetVideoSurface()->h, desktopHeight);
    const SDL_Rect& picture = video->GetViewport().GetPicture();
    EXPECT_TRUE(picture.h == desktopHeight || picture.w == desktopWidth) << "the picture fills one side";

    // The window manager's sizes are no business of a full screen.
    SDL_Event resize{};
    resize.type = SDL_VIDEORESIZE;
    resize.resize.w = 500;
    resize.resize.h = 500;
    video->TakeEvent(resize);
    EXPECT_EQ(SDL_GetVideoSurface()->w, desktopWidth);

    // Back in a window, at the window's scale.
    EXPECT_EQ(video->ToggleFullscreen(), canvas);
    // Back at the four-half-step window scale, not at the desktop size.
    EXPECT_EQ(SDL_GetVideoSurface()->w, 640);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 480);
}

TEST_F(VideoScale, ACanvasOfAnotherDepthIsRefused)
{
    // 8 and 24 bits return null while 32 succeeds, as 16 does in Open.
    EXPECT_EQ(video->Init(320, 240, false, 8), nullptr);
    EXPECT_EQ(video->Init(320, 240, false, 24), nullptr);
    EXPECT_NE(video->Init(320, 240, false, 32), nullptr);
}

// A frame outlines in the window what it shows anew, and the next frame
// wipes the outlines from the canvas and shows that too; nothing is
// outlined while nothing changes.
TEST_F(VideoScale, RedrawOutlinesShowWhatChangedAndGoWithTheNextFrame)
{
    // Switched on before Init and off at the end, because the setting stays on the shared object
    // across tests.
    video->SetRedrawOutlines(true);
    ASSERT_NE(Open(kaVideoSystem::SCALE_ONE), nullptr);
    // The first frame is outlined whole, the second wipes that.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(video->Flip());
    EXPECT_TRUE(video->GetShown().empty()) << "nothing changed";

    video->FillScreenRect(100, 100, 4, 4, 255, 255, 255);
    ASSERT_TRUE(video->Flip());
    ASSERT_EQ(video->GetShown().size(), 1u);
    const SDL_Rect shown = video->GetShown()[0];
    // Changes are reported in blocks, so a 4 x 4 fill yields one rectangle of at most 32 x 32.
    EXPECT_LE(shown.w * shown.h, 32 * 32) << "one block or a few";
    const Uint32 green = SDL_MapRGB(SDL_GetVideoSurface()->format, 0, 255, 0);
    // Both corners of the shown rectangle are drawn green in the window, while the filled pixel
    // inside stays white.
    EXPECT_EQ(DisplayPixel(shown.x, shown.y), green);
    EXPECT_EQ(DisplayPixel(shown.x + shown.w - 1, shown.y + shown.h - 1), green);
    EXPECT_EQ(DisplayPixel(101, 101), White());

    ASSERT_TRUE(video->Flip());
    EXPECT_FALSE(video->GetShown().empty()) << "the outline is taken away";
    // The next frame redraws that corner from the canvas, which is black there.
    EXPECT_EQ(DisplayPixel(shown.x, shown.y), 0u);
    EXPECT_EQ(DisplayPixel(101, 101), White());
    ASSERT_TRUE(video->Flip());
    EXPECT_TRUE(video->GetShown().empty());
    video->SetRedrawOutlines(false);
}
