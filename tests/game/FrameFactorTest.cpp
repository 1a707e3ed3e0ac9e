/*
 * Checks that the frame factor counts elapsed milliseconds in sixtieths of a second, so 16 ms
 * gives 0.96, and is capped at three.
 */
#include "game/GameApplication.h"

#include <gtest/gtest.h>

TEST(GameApplication, FrameFactorIsSixtyHertzFramesCappedAtThree)
{
    struct Case
    {
        Uint32 elapsedMs;
        float factor;
    };
    const Case cases[] = {{0, 0.0f}, {16, 0.96f}, {20, 1.2f}, {49, 2.94f}, {50, 3.0f}, {100, 3.0f},
                          {5000, 3.0f}, {0xFFFFFFFFu, 3.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GameApplication::FrameFactorFor(c.elapsedMs), c.factor) << c.elapsedMs;
}
