// The local table of daily dives (MarblefallDaily.dat): read, written and
// read back.
#include "FuzzFolder.h"
#include "game/DailyTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder;
    folder.Write("daily.dat", data, size);
    DailyTable table;
    std::string error;
    if (!table.Load(folder / "daily.dat", error))
    {
        // A refusal always says why.
        if (error.empty())
            std::abort();
        return 0;
    }
    // Whatever was taken in is written so that it reads back the same.
    const std::string text = table.ToText();
    DailyTable again;
    if (!again.Parse(text, error) || again.ToText() != text)
        std::abort();
    return 0;
}
