#ifndef BOARD_RANDOM_H
#define BOARD_RANDOM_H

// The puzzle board's own random numbers: one process-wide kaLinearRandom
// seeded with 4711 when the program starts. It is kept apart from the
// engine's generator so that the board's sequence depends on its seed alone.
class BoardRandom
{
public:
    // The next number, 0 to 32767.
    static int Next();
    static void Seed(unsigned int seed);
    // Seeds from the system's millisecond clock.
    static void SeedFromClock();
    static unsigned int GetSeed();
};

#endif
