// ARCX archives: opened, members read at two levels, and unpacked.
#include "FuzzFolder.h"
#include "engine/kaExtendedFileSystem.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder;
    kaExtendedFileSystem* xfs = kaExtendedFileSystem::GetInstance();
    // Emptying the folder and forgetting archives clears what the previous input left, so each run
    // reads only this input's in.arc.
    folder.Empty();
    // Every input is a new file under the same name.
    xfs->ForgetArchives();
    folder.Write("in.arc", data, size);

    std::vector<unsigned char> buffer(4096);
    for (const char* member : {"\\a", "\\n\\b", "\\sub\\deep\\b.bin", "\\one.txt"})
    {
        // A member path is the archive's name without .arc, followed by backslash-separated names
        // inside it.
        const std::string path = folder / "in" + member;
        xfs->FileExists(path.c_str());
        if (const unsigned long handle = xfs->OpenFile(path.c_str()))
        {
            // Reads to the end in 4096-byte pieces, then seeks and reads a line.
            while (xfs->ReadFile(handle, buffer.data(), buffer.size()))
            {
            }
            xfs->SeekEnd(handle, 1);
            xfs->ReadLine(handle, reinterpret_cast<char*>(buffer.data()), buffer.size());
            xfs->CloseFile(handle);
        }
    }
    xfs->ExtractArchive((folder / "in").c_str(), (folder / "out").c_str());
    return 0;
}
