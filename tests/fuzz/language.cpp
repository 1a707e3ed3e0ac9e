// Language files: loaded and looked up.
#include "FuzzFolder.h"
#include "engine/kaStringDatabase.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder;
    folder.Write("lang.xml", data, size);
    kaStringDatabase* database = new kaStringDatabase;
    if (database->Load((folder / "lang.xml").c_str()))
    {
        // The ids cover low entries, the last loaded one and values past both ends, including -1,
        // which GetCount() - 1 also gives when nothing loaded.
        for (int id : {0, 1, 7, database->GetCount() - 1, 65535, -1})
            database->GetString(id);
    }
    database->DecRef();
    return 0;
}
