#ifndef BOARD_RANDOM_H
#define BOARD_RANDOM_H

#include "engine/kaLinearRandom.h"

// A puzzle board's own random numbers, apart from the engine's generator
// and from every other board's, so that a board's sequence depends on its
// seed alone, however many boards play at once.
class BoardRandom
{
public:
    static constexpr unsigned int FIRST_SEED = 4711;

    BoardRandom() : m_generator(FIRST_SEED) {}

    // The next number, 0 to 32767.
    int Next() { return m_generator.Next(); }
    void Seed(unsigned int seed) { m_generator.Seed(seed); }
    // Seeds from the system's millisecond clock.
    void SeedFromClock();
    unsigned int GetSeed() const { return m_generator.GetState(); }

private:
    kaLinearRandom m_generator;
};

#endif
