#ifndef BOARD_RANDOM_H
#define BOARD_RANDOM_H

// The puzzle board's own random numbers: one process-wide 32-bit seed, 4711
// when the program starts, stepped as seed * 214013 + 2531011 with the
// 15-bit result taken from its upper half. It is kept apart from the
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
