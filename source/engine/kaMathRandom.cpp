/*
 * Every function draws from one file-local kaLinearRandom that starts with seed 1, and turns its
 * 15-bit values into floats, ranges and yes-or-no decisions.
 */
#include "engine/kaMathRandom.h"

#include "engine/kaLinearRandom.h"

namespace
{
kaLinearRandom g_generator(1);
}

int kaMathRandom::Next()
{
    return g_generator.Next();
}

void kaMathRandom::Seed(unsigned int seed)
{
    g_generator.Seed(seed);
}

unsigned int kaMathRandom::GetState()
{
    return g_generator.GetState();
}

float kaMathRandom::Rand()
{
    // Dividing by 32768 keeps the result below 1: a draw of 32767 gives about 0.99997.
    return static_cast<float>(Next()) / 32768.0f;
}

float kaMathRandom::Rand(float min, float max)
{
    return Rand() * (max - min) + min;
}

int kaMathRandom::Rand(int n)
{
    // Truncates toward zero, so Rand(10) gives 0 to 9.
    return static_cast<int>(Rand() * static_cast<float>(n));
}

int kaMathRandom::Rand(int min, int max)
{
    return static_cast<int>(Rand() * static_cast<float>(max - min) + static_cast<float>(min));
}

bool kaMathRandom::Decide(float probability)
{
    return Rand() < probability;
}

bool kaMathRandom::DecidePermill(int permill)
{
    // A draw of 32767 gives 1000, so DecidePermill(1000) is false for that one draw.
    return (Next() * 1000) / 32767 < permill;
}

bool kaMathRandom::DecidePercent(int percent)
{
    return DecidePermill(percent * 10);
}
