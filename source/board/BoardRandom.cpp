/*
 * Seeds the board's generator from the platform's millisecond clock.
 */
#include "board/BoardRandom.h"

#include "platform/kaPlatform.h"

void BoardRandom::SeedFromClock()
{
    m_generator.Seed(kaPlatform::GetTimeMs());
}
