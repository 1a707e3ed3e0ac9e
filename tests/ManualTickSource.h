#ifndef MANUAL_TICK_SOURCE_H
#define MANUAL_TICK_SOURCE_H

#include "engine/kaTickSource.h"
#include "engine/kaTimer.h"

// A clock that a test steps by hand. Installed in the process-wide timer for
// the lifetime of the object; a delay advances the clock instead of sleeping.
class ManualTickSource : public kaTickSource
{
public:
    explicit ManualTickSource(Uint32 start = 1000) : m_now(start)
    {
        kaTimer::GetInstance()->SetTickSource(this);
    }
    ~ManualTickSource() override { kaTimer::GetInstance()->SetTickSource(nullptr); }

    Uint32 GetTicks() override { return m_now; }
    void Delay(Uint32 milliseconds) override
    {
        m_slept += milliseconds;
        m_now += milliseconds;
    }

    void Advance(Uint32 milliseconds) { m_now += milliseconds; }
    Uint32 TotalSlept() const { return m_slept; }

private:
    Uint32 m_now;
    Uint32 m_slept = 0;
};

#endif
