#ifndef FUZZ_FOLDER_H
#define FUZZ_FOLDER_H

#include "engine/kaFileTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>

// A scratch folder of the fuzz target's own (scripts/fuzz.sh puts it in
// memory through TEST_TMPDIR), for readers that want their input as a file.
class FuzzFolder : public ScratchFolder
{
public:
    // Removes everything inside the folder.
    void Empty() const
    {
        nftw(Path().c_str(), RemoveInside, 16, FTW_DEPTH | FTW_PHYS);
    }

    void Write(const std::string& name, const unsigned char* data, size_t size) const
    {
        FILE* file = std::fopen((*this / name).c_str(), "wb");
        if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size))
            std::abort();
        std::fclose(file);
    }

    void Write(const std::string& name, const std::string& bytes) const
    {
        Write(name, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }

    std::string Read(const std::string& name) const { return ReadDiskFile(*this / name); }

private:
    static int RemoveInside(const char* path, const struct stat*, int, struct FTW* walk)
    {
        return walk->level > 0 ? std::remove(path) : 0;
    }
};

#endif
