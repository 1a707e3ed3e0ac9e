#include <gtest/gtest.h>

#include <cstdlib>

// Tests run headless: SDL's dummy video and audio drivers unless the caller
// chose others, in English.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The game speaks the desktop's language; tests expect English unless
    // they choose.
    setenv("LC_ALL", "C", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
