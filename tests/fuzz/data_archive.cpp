// The zip data archive: every member read whole, as the asset loader does.
#include "FuzzFolder.h"
#include "engine/kaAssetSource.h"
#include "engine/kaFile.h"
#include "engine/kaTessera.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unzip.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder;
    folder.Write("data.dat", data, size);
    unzFile archive = unzOpen((folder / "data.dat").c_str());
    if (!archive)
        return 0;
    kaTessera::g_sDataFile = archive;

    // Names first: reading a member moves the archive's current entry.
    std::vector<std::string> names;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK && names.size() < 64;
         status = unzGoToNextFile(archive))
    {
        unz_file_info info;
        char name[256];
        // A name that fills the buffer is not terminated.
        if (unzGetCurrentFileInfo(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) == UNZ_OK)
            names.emplace_back(name, std::min<size_t>(info.size_filename, sizeof(name)));
    }
    names.push_back("absent");
    for (const std::string& name : names)
    {
        if (unsigned char* bytes = kaFile::OpenCompressedFile(name.c_str()))
            kaFile::CloseCompressedFile(bytes, true);
        // The smallest ceiling of any kind, beside the largest above.
        const kaAssetSource source(name.c_str(), kaAssetSource::KIND_TEXT);
        if (SDL_RWops* stream = source.OpenMemoryStream())
            SDL_RWclose(stream);
    }
    kaTessera::g_sDataFile = nullptr;
    unzClose(archive);
    return 0;
}
