// The rules versions a checking server names, as the game reads them.
#include "game/OnlineRounds.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<int> versions;
    if (OnlineRounds::ReadRulesVersions(reinterpret_cast<const char*>(data), size, versions))
    {
        if (versions.size() > OnlineRounds::MAX_VERSIONS)
            __builtin_trap();
        for (int version : versions)
            if (version < 1)
                __builtin_trap();
    }
    return 0;
}
