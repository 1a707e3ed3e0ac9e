/*
 * Drives kaSpriteAnim on a ManualTickSource, so each Play sees an exact, hand-set elapsed time,
 * and checks the frame index it returns. Each test builds an animation and calls Reset. It then
 * advances the clock before every Play, and PlayFrames records one frame per step. The cases cover
 * the play modes, loops counting down to the -1 end marker, the cap of count - 1 frames per step,
 * pausing and a zero speed.
 */
#include "ManualTickSource.h"
#include "engine/kaSpriteAnim.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Plays an animation on a hand-stepped clock, one Play per step of stepMs.
std::vector<int> PlayFrames(kaSpriteAnim& anim, ManualTickSource& clock, Uint32 stepMs, int count)
{
    std::vector<int> frames;
    for (int i = 0; i < count; ++i)
    {
        // Advancing before Play means the first recorded frame is already one step on from the
        // frame Reset left.
        clock.Advance(stepMs);
        frames.push_back(anim.Play());
    }
    return frames;
}
}

TEST(kaSpriteAnim, PlayModesStepThroughTheirFrames)
{
    struct Case
    {
        const char* what;
        int flags;
        std::vector<int> frames;
    };
    // Four frames from strip index 10 at 10 frames per second, one frame per
    // 100 ms, endless loops.
    const Case cases[] = {
        {"forward", kaSpriteAnim::PLAY_FORWARD, {11, 12, 13, 10, 11, 12, 13, 10}},
        {"reversed starts at its last frame", kaSpriteAnim::PLAY_REVERSED, {12, 11, 10, 13, 12, 11, 10, 13}},
        {"bouncing turns at both ends", kaSpriteAnim::PLAY_BOUNCING, {11, 12, 13, 12, 11, 10, 11, 12}},
        {"static never advances", kaSpriteAnim::PLAY_STATIC | kaSpriteAnim::PLAY_FORWARD,
         {10, 10, 10, 10, 10, 10, 10, 10}},
        {"no mode keeps its frame", 0, {10, 10, 10, 10, 10, 10, 10, 10}},
    };
    for (const Case& c : cases)
    {
        ManualTickSource clock;
        // Start frame 10, four frames, 10 fps and endless loops (-1); Play returns strip indices
        // 10 to 13, not offsets from the start frame.
        kaSpriteAnim anim("walk", 10, 4, 10, c.flags, -1, true);
        anim.Reset();
        EXPECT_EQ(PlayFrames(anim, clock, 100, 8), c.frames) << c.what;
    }
}

TEST(kaSpriteAnim, LoopsRunOutThenPlayReportsTheEnd)
{
    ManualTickSource clock;
    kaSpriteAnim anim("blink", 0, 4, 10, kaSpriteAnim::PLAY_FORWARD, 2, true);
    anim.Reset();
    EXPECT_EQ(anim.Play(), 0);
    // With two loops, each wrap from frame 3 back to 0 spends one, so after eight steps both are
    // used up.
    EXPECT_EQ(PlayFrames(anim, clock, 100, 8), (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));
    EXPECT_TRUE(anim.HasWrapped());
    EXPECT_EQ(anim.GetLoops(), 0);
    clock.Advance(100);
    // A step past the last loop ends the animation, and Play gives -1 instead of a frame.
    EXPECT_EQ(anim.Play(), -1);
}

TEST(kaSpriteAnim, BouncingCountsEachTurnAsALoop)
{
    ManualTickSource clock;
    kaSpriteAnim anim("pulse", 0, 3, 10, kaSpriteAnim::PLAY_BOUNCING, 2, true);
    anim.Reset();
    EXPECT_EQ(PlayFrames(anim, clock, 100, 4), (std::vector<int>{1, 2, 1, 0}));
    EXPECT_EQ(anim.GetLoops(), 1);
    clock.Advance(100);
    EXPECT_EQ(anim.Play(), 1) << "turning at the first frame is the second loop";
    EXPECT_EQ(anim.GetLoops(), 0);
    clock.Advance(100);
    EXPECT_EQ(anim.Play(), -1);
}

TEST(kaSpriteAnim, OneStepAdvancesAtMostCountMinusOneFrames)
{
    ManualTickSource clock;
    kaSpriteAnim anim("spin", 0, 4, 10, kaSpriteAnim::PLAY_FORWARD, -1, true);
    anim.Reset();
    clock.Advance(5000);
    // 5000 ms is fifty frames at 10 fps, but one step moves at most three, which lands on frame 3.
    EXPECT_EQ(anim.Play(), 3);
    clock.Advance(250); // two and a half frames: two steps, the rest is dropped
    EXPECT_EQ(anim.Play(), 1);
    clock.Advance(50);
    EXPECT_EQ(anim.Play(), 1);
}

TEST(kaSpriteAnim, PauseHoldsTheFrame)
{
    ManualTickSource clock;
    kaSpriteAnim anim("walk", 4, 4, 10, kaSpriteAnim::PLAY_FORWARD, -1, true);
    anim.Reset();
    clock.Advance(100);
    EXPECT_EQ(anim.Play(), 5);
    anim.Pause();
    EXPECT_TRUE(anim.IsPaused());
    EXPECT_EQ(PlayFrames(anim, clock, 100, 3), (std::vector<int>{5, 5, 5}));
    anim.Continue();
    clock.Advance(100);
    EXPECT_EQ(anim.Play(), 4) << "the paused time counts once it goes on, at most count - 1 steps";
}

TEST(kaSpriteAnim, SpeedOfZeroNeverAdvances)
{
    ManualTickSource clock;
    kaSpriteAnim anim("still", 2, 3, 0, kaSpriteAnim::PLAY_FORWARD, 1, true);
    anim.Reset();
    EXPECT_EQ(PlayFrames(anim, clock, 1000, 3), (std::vector<int>{2, 2, 2}));
    anim.SetFramesPerSecond(20);
    EXPECT_EQ(anim.GetFramesPerSecond(), 20);
    clock.Advance(50);
    // 3000 ms frozen plus 50 ms is 61 steps at 20 fps, capped at 2, so start frame 2 + 2 = 4.
    EXPECT_EQ(anim.Play(), 4) << "the frozen time counts, capped at count - 1 steps";
}
