#ifndef KA_TICK_SOURCE_H
#define KA_TICK_SOURCE_H

#include <SDL.h>

// Where kaTimer reads time and sleeps. The engine runs on SDL's counter;
// tests install a source they step by hand, so timing logic is checked
// without real waiting.
class kaTickSource
{
public:
    virtual ~kaTickSource() = default;
    virtual Uint32 GetTicks() = 0;
    virtual void Delay(Uint32 milliseconds) = 0;
};

#endif
