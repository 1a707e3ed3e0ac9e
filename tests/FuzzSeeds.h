#ifndef FUZZ_SEEDS_H
#define FUZZ_SEEDS_H

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

// The fuzz targets' seeds. Each target's folder under tests/fuzz/seeds holds
// the inputs that once broke its reader, which the tests read back as
// regression cases. Valid files that the tests make are seeds too: a test
// run with MARBLEFALL_FUZZ_SEEDS naming a folder leaves a copy of each there,
// one sub-folder per target.
inline std::string FuzzSeedPath(const std::string& target, const std::string& name)
{
    return std::string(MARBLEFALL_FUZZ_SEED_DIR) + "/" + target + "/" + name;
}

inline void KeepFuzzSeed(const std::string& target, const std::string& name, const std::string& bytes)
{
    const char* folder = std::getenv("MARBLEFALL_FUZZ_SEEDS");
    if (!folder || !*folder)
        return;
    const std::string targetFolder = std::string(folder) + "/" + target;
    if ((mkdir(folder, 0777) != 0 && errno != EEXIST) || (mkdir(targetFolder.c_str(), 0777) != 0 && errno != EEXIST))
        return;
    if (FILE* file = std::fopen((targetFolder + "/" + name).c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

#endif
