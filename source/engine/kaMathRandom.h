#ifndef KA_MATH_RANDOM_H
#define KA_MATH_RANDOM_H

// Random numbers from one process-wide kaLinearRandom, the engine's own
// state, so sequences are the same on every platform.
class kaMathRandom
{
public:
    virtual ~kaMathRandom() = default;

    static float Rand();
    static float Rand(float min, float max);
    static int Rand(int n);
    static int Rand(int min, int max);
    static bool Decide(float probability);
    static bool DecidePermill(int permill);
    static bool DecidePercent(int percent);
    // The next 15-bit value (0 to 32767); the state, which the seed
    // becomes.
    static int Next();
    static void Seed(unsigned int seed);
    static unsigned int GetState();
};

#endif
