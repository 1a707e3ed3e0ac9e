// A checking server's table of rounds, as the game reads it.
#include "game/OnlineRounds.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<OnlineRounds::sRow> rows;
    if (OnlineRounds::ReadTable(reinterpret_cast<const char*>(data), size, rows))
    {
        if (rows.size() > static_cast<size_t>(OnlineRounds::ROWS))
            __builtin_trap();
        for (const OnlineRounds::sRow& row : rows)
            if (row.level < 0 || row.round < 0 || row.name.GetString() == nullptr)
                __builtin_trap();
    }
    return 0;
}
