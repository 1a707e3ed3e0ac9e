#ifndef KA_LINEAR_RANDOM_H
#define KA_LINEAR_RANDOM_H

// A linear congruential generator: each draw steps the 32-bit state to
// state * 214013 + 2531011 and yields bits 16 to 30, a value from 0 to
// 32767. Every platform gives the same sequence for the same seed.
class kaLinearRandom
{
public:
    explicit kaLinearRandom(unsigned int seed) : m_state(seed) {}

    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }
    void Seed(unsigned int seed) { m_state = seed; }
    unsigned int GetState() const { return m_state; }

private:
    unsigned int m_state;
};

#endif
