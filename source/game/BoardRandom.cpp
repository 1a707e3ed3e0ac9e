#include "game/BoardRandom.h"

#include "platform/kaPlatform.h"

namespace
{
unsigned int g_seed = 4711;
}

int BoardRandom::Next()
{
    g_seed = g_seed * 214013u + 2531011u;
    return static_cast<int>((g_seed >> 16) & 0x7FFF);
}

void BoardRandom::Seed(unsigned int seed)
{
    g_seed = seed;
}

void BoardRandom::SeedFromClock()
{
    g_seed = kaPlatform::GetTimeMs();
}

unsigned int BoardRandom::GetSeed()
{
    return g_seed;
}
