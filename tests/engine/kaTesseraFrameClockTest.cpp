#include "ManualTickSource.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaTessera.h"
#include "engine/kaVideoSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(kaTesseraInit, WithoutTheVideoBitReturnsOneAndOpensNothing)
{
    kaTessera* engine = kaTessera::GetInstance();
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
    const Uint16* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(display->pixels) +
                                                        21 * display->pitch);
    EXPECT_EQ(row[11], 0xFFFF);
    EXPECT_EQ(row[15], 0x0000);
    EXPECT_TRUE(video->Flip());

    engine->Quit();
    EXPECT_EQ(video->GetScreenSurface(), nullptr);
    engine->Quit();
}

TEST(kaVideoSystem, ToggleFullscreenTwiceReturnsToTheWindowedMode)
{
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    ASSERT_NE(video->Init(320, 240, false, 16), nullptr);
    video->ToggleFullscreen();
    kaGuiSurface* screen = video->ToggleFullscreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(video->IsFullscreen());
    EXPECT_EQ(screen->GetWidth(), 320);
    EXPECT_EQ(screen->GetHeight(), 240);
    EXPECT_EQ(screen->GetSurface()->format->BitsPerPixel, 16);
    video->Quit();
}

class kaTesseraFrameClock : public testing::Test
{
protected:
    ManualTickSource clock;
    kaTessera* engine = kaTessera::GetInstance();
};

TEST_F(kaTesseraFrameClock, FirstWaitSleepsUpToTheTruncatedFrameDuration)
{
    engine->SetFrameRate(60);
    engine->WaitFrame();
    EXPECT_EQ(clock.TotalSlept(), 16u);
}

TEST_F(kaTesseraFrameClock, DeadlineIsMeasuredFromTheEndOfTheWait)
{
    engine->SetFrameRate(50); // 20 ms frames
    engine->WaitFrame();
    EXPECT_EQ(clock.TotalSlept(), 20u);

    clock.Advance(5);
    engine->WaitFrame();
    EXPECT_EQ(clock.TotalSlept(), 35u);

    // A long frame is not made up by shorter ones afterwards.
    clock.Advance(70);
    engine->WaitFrame();
    EXPECT_EQ(clock.TotalSlept(), 35u);
    clock.Advance(5);
    engine->WaitFrame();
    EXPECT_EQ(clock.TotalSlept(), 50u);
}

TEST_F(kaTesseraFrameClock, LostFramesCountFrameDurationsSinceTheWaitBegan)
{
    engine->SetFrameRate(50);
    clock.Advance(100);
    engine->WaitFrame(); // no sleep: the deadline has passed
    EXPECT_EQ(clock.TotalSlept(), 0u);
    EXPECT_FLOAT_EQ(engine->GetLostFrames(), 1.0f);
    clock.Advance(60);
    EXPECT_FLOAT_EQ(engine->GetLostFrames(), 4.0f);
    EXPECT_FLOAT_EQ(engine->GetRealFrameRate(), 12.5f);
}

TEST_F(kaTesseraFrameClock, RateOfZeroOrBelowSetsNoLimit)
{
    for (int rate : {0, -5})
    {
        engine->SetFrameRate(rate);
        engine->WaitFrame();
        clock.Advance(500);
        engine->WaitFrame();
        EXPECT_EQ(clock.TotalSlept(), 0u);
        EXPECT_FLOAT_EQ(engine->GetLostFrames(), 1.0f);
    }
}

TEST(kaTesseraInit, WithoutADisplayNothingElseStarts)
{
    const std::string driver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    const char* display = std::getenv("DISPLAY");
    const std::string previousDisplay = display ? display : "";
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    kaTessera* engine = kaTessera::GetInstance();
    EXPECT_EQ(engine->Init(0x31, 60, 320, 240, false, 16), kaTessera::INIT_NO_DISPLAY);
    EXPECT_EQ(kaVideoSystem::GetInstance()->GetScreenSurface(), nullptr);
    EXPECT_EQ(engine->GetMouse(), nullptr);
    EXPECT_EQ(engine->GetEventHandler(), nullptr);
    engine->Quit();

    setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    if (display)
        setenv("DISPLAY", previousDisplay.c_str(), 1);
}
