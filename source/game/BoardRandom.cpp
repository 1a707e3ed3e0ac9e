/*
 * Wraps one generator, seeded with 4711 when statics are set up, behind static calls, so every
 * caller draws from a single shared sequence.
 */
#include "game/BoardRandom.h"

#include "engine/kaLinearRandom.h"
#include "platform/kaPlatform.h"

namespace
{
kaLinearRandom g_generator(4711);
}

int BoardRandom::Next()
{
    return g_generator.Next();
}

void BoardRandom::Seed(unsigned int seed)
{
    g_generator.Seed(seed);
}

void BoardRandom::SeedFromClock()
{
    g_generator.Seed(kaPlatform::GetTimeMs());
}

unsigned int BoardRandom::GetSeed()
{
    return g_generator.GetState();
}
