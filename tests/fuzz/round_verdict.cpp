// A checking server's verdict on a submitted round, as the game reads it.
#include "game/OnlineRounds.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OnlineRounds::sVerdict verdict;
    if (OnlineRounds::ReadVerdict(reinterpret_cast<const char*>(data), size, verdict) &&
        (verdict.result == OnlineRounds::sVerdict::NO_ANSWER || verdict.text.size() > OnlineRounds::MAX_TEXT))
        __builtin_trap();
    return 0;
}
