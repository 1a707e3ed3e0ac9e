#ifndef KA_COUNTER_SOURCE_H
#define KA_COUNTER_SOURCE_H

// Where kaProfiler reads its high-resolution counter. The engine reads the
// platform's counter; tests install a source they step by hand, so measured
// times are exact and need no real waiting.
class kaCounterSource
{
public:
    virtual ~kaCounterSource() = default;
    virtual double GetCounter() = 0;
    // Counts per second.
    virtual double GetFrequency() = 0;
};

#endif
