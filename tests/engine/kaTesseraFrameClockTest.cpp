/*
 * Tests for how kaTessera starts and stops, for the kaVideoSystem display, and for frame pacing.
 * Init's result depends on the subsystem bits, with 0x01 opening the display, and on whether a
 * display exists. Quit must close the display and clear loaded pictures, so the next Init starts
 * fresh. The pacing tests read ticks from a ManualTickSource: clock.Advance stands for time spent
 * working in a frame, TotalSlept adds up what WaitFrame slept, and the expected numbers follow
 * from each deadline being measured from the end of the previous wait.
 */
#include "ManualTickSource.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaPlatformTestSupport.h"
#include "engine/kaTessera.h"
#include "engine/kaVideoSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(kaTesseraInit, WithoutTheVideoBitReturnsOneAndOpensNothing)
{
    kaTessera* engine = kaTessera::GetInstance();
    // Neither 0 nor 0x7E has bit 0x01 set, so Init returns INIT_NO_VIDEO_BIT and no screen exists.
    EXPECT_EQ(engine->Init(0, 60, 800, 600, false, 16), kaTessera::INIT_NO_VIDEO_BIT);
    EXPECT_EQ(engine->Init(0x7E, 60, 800, 600, false, 16), kaTessera::INIT_NO_VIDEO_BIT);
    EXPECT_EQ(kaVideoSystem::GetInstance()->GetScreenSurface(), nullptr);
    engine->Quit();
}

TEST(kaTesseraInit, VideoOnlyOpensThe800x600x16Display)
{
    kaTessera* engine = kaTessera::GetInstance();
    ASSERT_EQ(engine->Init(0x01, 60, 800, 600, false, 16), kaTessera::INIT_OK);
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    kaGuiSurface* screen = video->GetScreenSurface();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidth(), 800);
    EXPECT_EQ(screen->GetHeight(), 600);
    EXPECT_EQ(screen->GetSurface()->format->BitsPerPixel, 16);
    EXPECT_EQ(engine->GetFrameRate(), 60);

    video->FillScreenRect(10, 20, 4, 4, 255, 255, 255);
    const SDL_Surface* display = screen->GetSurface();
    // Row 21 lies inside the rectangle's rows 20 to 23. Column 11 is inside columns 10 to 13 and
    // must be white (0xFFFF at 16 bits), while column 15 is outside and stays black.
    const Uint16* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(display->pixels) +
                                                        21 * display->pitch);
    EXPECT_EQ(row[11], 0xFFFF);
    EXPECT_EQ(row[15], 0x0000);
    EXPECT_TRUE(video->Flip());

    engine->Quit();
    EXPECT_EQ(video->GetScreenSurface(), nullptr);
    // A second Quit with nothing open must be harmless.
    engine->Quit();
}

TEST(kaVideoSystem, ToggleFullscreenTwiceReturnsToTheWindowedMode)
{
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    ASSERT_NE(video->Init(320, 240, false, 16), nullptr);
    video->ToggleFullscreen();
    // The second toggle returns the screen surface for the mode restored to windowed.
    kaGuiSurface* screen = video->ToggleFullscreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(video->IsFullscreen());
    EXPECT_EQ(screen->GetWidth(), 320);
    EXPECT_EQ(screen->GetHeight(), 240);
    EXPECT_EQ(screen->GetSurface()->format->BitsPerPixel, 16);
    video->Quit();
}

// The display is only drawn on. A colour key on it, inherited from the
// picture wrapper, hid magenta frames and made SDL convert every present
// through its keyed path; copying it out shows whether magenta survives.
TEST(kaVideoSystem, AMagentaFrameIsShownAsItIsAfterEveryModeChange)
{
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    ASSERT_NE(video->Init(320, 240, false, 16), nullptr);
    for (const char* mode : {"opened", "toggled", "toggled back"})
    {
        // Only "toggled" and "toggled back" start with 't', so the first pass checks the screen as
        // opened.
        if (mode[0] == 't')
        {
            ASSERT_NE(video->ToggleFullscreen(), nullptr) << mode;
        }
        kaGuiSurface* screen = video->GetScreenSurface();
        EXPECT_EQ(screen->GetSurface()->flags & (SDL_SRCCOLORKEY | SDL_RLEACCEL), 0u) << mode;

        video->FillScreen(255, 0, 255);
        EXPECT_TRUE(video->Flip());
        // The copy uses the screen's masks, so pixel values match. It has no colour key and is
        // filled black, so magenta at (17, 33) can only come from the blit.
        kaGuiSurface copy("copy", SDL_SWSURFACE, 320, 240, 16, screen->GetSurface()->format->Rmask,
                          screen->GetSurface()->format->Gmask, screen->GetSurface()->format->Bmask, 0);
        copy.ClearColorKey();
        copy.Fill(nullptr, copy.MapRGB(0, 0, 0));
        screen->Blit(nullptr, &copy, nullptr);
        copy.Lock();
        EXPECT_EQ(copy.GetPixel(17, 33), static_cast<long>(copy.MapRGB(255, 0, 255))) << mode;
        copy.Unlock();
    }
    video->Quit();
}

// An unscaled window is presented by a plain copy rather than through
// OpenGL, unless whoever starts the game chose otherwise.
TEST(kaVideoSystem, AWindowIsPresentedByCopyingUnlessTheEnvironmentSaysOtherwise)
{
    struct Case
    {
        const char* preset;
        const char* renderer;
        const char* acceleration;
    };
    // With no preset, Init sets the software renderer and turns acceleration off. With OpenGL and
    // acceleration preset, Init leaves both as they are.
    const Case cases[] = {{nullptr, "software", "0"}, {"opengl", "opengl", "1"}};
    for (const Case& c : cases)
    {
        const ScopedVariable renderer("SDL_RENDER_DRIVER", c.preset);
        const ScopedVariable acceleration("SDL_FRAMEBUFFER_ACCELERATION", c.preset ? "1" : nullptr);
        kaVideoSystem* video = kaVideoSystem::GetInstance();
        ASSERT_NE(video->Init(320, 240, false, 16), nullptr);
        EXPECT_STREQ(std::getenv("SDL_RENDER_DRIVER"), c.renderer);
        EXPECT_STREQ(std::getenv("SDL_FRAMEBUFFER_ACCELERATION"), c.acceleration);
        video->Quit();
    }
}

class kaTesseraFrameClock : public testing::Test
{
protected:
    ManualTickSource clock;
    kaTessera* engine = kaTessera::GetInstance();
};

TEST_F(kaTesseraFrameClock, FirstWaitSleepsAWholeFrameRoundedUp)
{
    engine->SetFrameRate(60);
    engine->WaitFrame();
    // At 60 a second a frame is 16.67 ms, and the first wait sleeps that rounded up, 17 ms.
    EXPECT_EQ(clock.TotalSlept(), 17u);
}

// Frames that take no time at all: a second of them at the rate sleeps the
// whole second, never less, even when a frame is no whole number of
// milliseconds; and no frame waits less than the rate's frame rounded down.
TEST_F(kaTesseraFrameClock, ASecondOfFramesAtTheRateLastsASecond)
{
    for (int rate : {30, 50, 60, 144})
    {
        engine->SetFrameRate(rate);
        const Uint32 before = clock.TotalSlept();
        Uint32 shortest = 1000;
        // Three seconds of frames, so the total sleep must be exactly 3000 ms.
        for (int frame = 0; frame < rate * 3; ++frame)
        {
            const Uint32 start = clock.GetTicks();
            engine->WaitFrame();
            const Uint32 slept = clock.GetTicks() - start;
            shortest = slept < shortest ? slept : shortest;
        }
        EXPECT_EQ(clock.TotalSlept() - before, 3000u) << rate << " frames a second";
        // Each frame waits at least 1000 / rate truncated: 16 ms at 60, and 6 ms at 144, where
        // frames average 6.94 ms.
        EXPECT_EQ(shortest, static_cast<Uint32>(1000 / rate)) << rate << " frames a second";
    }
}

// Work that takes part of each frame is topped up to the frame; a frame
// that overran is not followed by a hurried one.
TEST_F(kaTesseraFrameClock, WorkIsToppedUpAndAnOverrunStartsANewGrid)
{
    engine->SetFrameRate(60);
    for (int frame = 0; frame < 60; ++frame)
    {
        // 10 ms of work per frame: 600 of the second is work, leaving 400 ms of sleep.
        clock.Advance(10);
        engine->WaitFrame();
    }
    EXPECT_EQ(clock.TotalSlept(), 400u);

    clock.Advance(25);
    const Uint32 slept = clock.TotalSlept();
    // The 25 ms of work overran the 16.67 ms frame, so WaitFrame returns without sleeping.
    engine->WaitFrame();
    EXPECT_EQ(clock.TotalSlept(), slept);
    clock.Advance(1);
    engine->WaitFrame();
    // The next deadline counts from the end of that wait: 1 ms of work leaves 15.67 ms, rounded up
    // to 16.
    EXPECT_EQ(clock.TotalSlept() - slept, 16u);
}

TEST_F(kaTesseraFrameClock, DeadlineIsMeasuredFromTheEndOfTheWait)
{
    engine->SetFrameRate(50); // 20 ms frames
    engine->WaitFrame();
    EXPECT_EQ(clock.TotalSlept(), 20u);

    clock.Advance(5);
    engine->WaitFrame();
    // 5 ms of work within the 20 ms frame leaves 15 ms of sleep, so the total goes from 20 to 35.
    EXPECT_EQ(clock.TotalSlept(), 35u);

    // A long frame is not made up by shorter ones afterwards.
    clock.Advance(70);
    engine->WaitFrame();
    EXPECT_EQ(clock.TotalSlept(), 35u);
    clock.Advance(5);
    engine->WaitFrame();
    // After the 70 ms overrun, a frame with 5 ms of work still sleeps a full 15 ms, bringing the
    // total to 50.
    EXPECT_EQ(clock.TotalSlept(), 50u);
}

TEST_F(kaTesseraFrameClock, LostFramesCountFrameDurationsSinceTheWaitBegan)
{
    engine->SetFrameRate(50);
    clock.Advance(100);
    engine->WaitFrame(); // no sleep: the deadline has passed
    EXPECT_EQ(clock.TotalSlept(), 0u);
    // Right after the wait returns, the count is 1.
    EXPECT_FLOAT_EQ(engine->GetLostFrames(), 1.0f);
    clock.Advance(60);
    // 60 ms is three 20 ms frames since the wait ended, giving 1 + 3 = 4. The real rate is then 50
    // / 4 = 12.5.
    EXPECT_FLOAT_EQ(engine->GetLostFrames(), 4.0f);
    EXPECT_FLOAT_EQ(engine->GetRealFrameRate(), 12.5f);
}

TEST_F(kaTesseraFrameClock, RateOfZeroOrBelowSetsNoLimit)
{
    for (int rate : {0, -5})
    {
        // A rate of zero or below means WaitFrame never sleeps, and lost frames stay at 1 even
        // after 500 ms.
        engine->SetFrameRate(rate);
        engine->WaitFrame();
        clock.Advance(500);
        engine->WaitFrame();
        EXPECT_EQ(clock.TotalSlept(), 0u);
        EXPECT_FLOAT_EQ(engine->GetLostFrames(), 1.0f);
    }
}

namespace
{
// True when every pixel of the 16-bit display is black.
bool ScreenIsBlack(kaGuiSurface* screen)
{
    SDL_Surface* display = screen->GetSurface();
    for (int y = 0; y < display->h; ++y)
    {
        // Rows are reached through pitch, which may be wider than the width times 2 bytes.
        const Uint16* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(display->pixels) + y * display->pitch);
        for (int x = 0; x < display->w; ++x)
        {
            if (row[x] != 0)
                return false;
        }
    }
    return true;
}

void WriteOnePixelImage(const std::string& path, Uint8 r, Uint8 g, Uint8 b)
{
    // A 2 x 2 32-bit bitmap filled with one colour. A failed ASSERT here only returns from this
    // helper.
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(image, nullptr);
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, r, g, b));
    ASSERT_EQ(SDL_SaveBMP(image, path.c_str()), 0);
    SDL_FreeSurface(image);
}
}

TEST(kaTesseraInit, TheScreenStartsBlackAndQuitEmptiesTheImageDatabase)
{
    ScratchFolder scratch;
    const std::string picture = scratch / "picture.bmp";
    WriteOnePixelImage(picture, 255, 0, 0);
    kaTessera* engine = kaTessera::GetInstance();
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    // In the first run the file is red. Between runs it is rewritten blue, so the second run sees
    // blue only if Quit dropped the cached picture.
    for (const bool red : {true, false})
    {
        ASSERT_EQ(engine->Init(0x01, 60, 320, 240, false, 16), kaTessera::INIT_OK);
        kaGuiSurface* screen = video->GetScreenSurface();
        EXPECT_TRUE(ScreenIsBlack(screen));
        // A picture loaded in an earlier run of the engine is read anew.
        kaGuiSurface* loaded = new kaGuiSurface(picture.c_str(), false);
        EXPECT_EQ(loaded->GetPixel(0, 0), red ? screen->MapRGB(255, 0, 0) : screen->MapRGB(0, 0, 255));
        loaded->DecRef();
        // The screen is filled white before Quit, so the black check in the next run shows that
        // Init clears it.
        video->FillScreen(255, 255, 255);
        engine->Quit();
        WriteOnePixelImage(picture, 0, 0, 255);
    }
}

TEST(kaTesseraInit, WithoutADisplayNothingElseStarts)
{
    // With the driver and display variables removed, no display can be found.
    const ScopedVariable driver("SDL_VIDEODRIVER", nullptr);
    const ScopedVariable display("DISPLAY", nullptr);
    const ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);

    kaTessera* engine = kaTessera::GetInstance();
    // 0x31 asks for video plus other subsystems, yet Init returns INIT_NO_DISPLAY and creates
    // neither the mouse nor the event handler.
    EXPECT_EQ(engine->Init(0x31, 60, 320, 240, false, 16), kaTessera::INIT_NO_DISPLAY);
    EXPECT_EQ(kaVideoSystem::GetInstance()->GetScreenSurface(), nullptr);
    EXPECT_EQ(engine->GetMouse(), nullptr);
    EXPECT_EQ(engine->GetEventHandler(), nullptr);
    engine->Quit();
}
