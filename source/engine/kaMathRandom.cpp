#include "engine/kaMathRandom.h"

namespace
{
unsigned int g_state = 1;
}

int kaMathRandom::Next()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void kaMathRandom::SetState(unsigned int state)
{
    g_state = state;
}

unsigned int kaMathRandom::GetState()
{
    return g_state;
}

float kaMathRandom::Rand()
{
    return static_cast<float>(Next()) / 32768.0f;
}

float kaMathRandom::Rand(float min, float max)
{
    return Rand() * (max - min) + min;
}

int kaMathRandom::Rand(int n)
{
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
    return (Next() * 1000) / 32767 < permill;
}

bool kaMathRandom::DecidePercent(int percent)
{
    return DecidePermill(percent * 10);
}
