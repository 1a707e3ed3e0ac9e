// The save file: read, played on, written and read back.
#include "FuzzFolder.h"
#include "engine/kaTessera.h"
#include "game/PlayerProfile.h"
#include "game/ProfileStore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder;
    kaTessera::GetInstance()->SetSavePath((folder.Path() + "/").c_str());
    folder.Empty();
    folder.Write("Marblefall.dat", data, size);

    ProfileStore store;
    store.Load();
    if (PlayerProfile* profile = store.GetCurrentProfile())
    {
        profile->CountBombMade();
        profile->CountJokerMade();
        profile->AddRoundScore(5000);
        profile->AddPlayTime(1.5);
        store.RecordRound();
    }
    store.Save();

    // Whatever was taken in is written so that it reads back the same.
    const std::string first = folder.Read("Marblefall.dat");
    ProfileStore again;
    again.Load();
    again.Save();
    if (folder.Read("Marblefall.dat") != first)
        std::abort();
    return 0;
}
