// The highscore server's answer and the settings file naming the server:
// the same bytes are read as both.
#include "game/HighscoreEntry.h"
#include "game/OnlineHighscores.h"
#include "game/ProfileStore.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    HighscoreEntry rows[ProfileStore::TABLE_ROWS];
    if (OnlineHighscores::ReadAnswer(text, size, rows))
    {
        for (const HighscoreEntry& row : rows)
            if (row.GetName() == nullptr)
                __builtin_trap();
    }
    OnlineHighscores::ReadServerSetting(text, size);
    return 0;
}
