#include "engine/kaDataArchive.h"

#include <unzip.h>

namespace
{
unzFile s_archive = nullptr;
}

bool kaDataArchive::Open(const char* path)
{
    Close();
    s_archive = path ? unzOpen(path) : nullptr;
    return s_archive != nullptr;
}

void kaDataArchive::Close()
{
    if (s_archive)
        unzClose(s_archive);
    s_archive = nullptr;
}

void* kaDataArchive::Get()
{
    return s_archive;
}

void* kaDataArchive::Exchange(void* archive)
{
    void* const previous = s_archive;
    s_archive = archive;
    return previous;
}
