/*
 * Keeps one minizip archive handle for the process and a lowercase index from member name to
 * position, built on the first Locate after the handle changes. Open, Close and Exchange all clear
 * s_indexed, so an archive is never searched with another archive's index.
 */
#include "engine/kaDataArchive.h"

#include <unzip.h>

#include <cctype>
#include <string>
#include <unordered_map>

namespace
{
unzFile s_archive = nullptr;
// The archive the index was read from; null when it must be read again.
unzFile s_indexed = nullptr;
std::unordered_map<std::string, unz64_file_pos> s_index;

std::string Folded(const char* name)
{
    std::string folded(name);
    // The cast keeps bytes above 127 from reaching tolower as negative values.
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

void ReadIndex()
{
    s_index.clear();
    s_indexed = s_archive;
    // A name longer than this is no asset's, so it is never asked for.
    char name[1024];
    for (int at = unzGoToFirstFile(s_archive); at == UNZ_OK; at = unzGoToNextFile(s_archive))
    {
        unz_file_info64 info;
        unz64_file_pos position;
        // Members whose info or position cannot be read, or whose name does not fit the buffer,
        // are left out of the index.
        if (unzGetCurrentFileInfo64(s_archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof(name) || unzGetFilePos64(s_archive, &position) != UNZ_OK)
            continue;
        name[info.size_filename] = '\0';
        // emplace keeps an existing entry, so of names that differ only in case the first member
        // in the archive wins.
        s_index.emplace(Folded(name), position);
    }
}
}

bool kaDataArchive::Open(const char* path)
{
    Close();
    s_indexed = nullptr;
    s_archive = path ? unzOpen(path) : nullptr;
    return s_archive != nullptr;
}

void kaDataArchive::Close()
{
    if (s_archive)
        unzClose(s_archive);
    s_archive = nullptr;
    s_indexed = nullptr;
}

void* kaDataArchive::Get()
{
    return s_archive;
}

void* kaDataArchive::Exchange(void* archive)
{
    void* const previous = s_archive;
    s_archive = archive;
    s_indexed = nullptr;
    return previous;
}

bool kaDataArchive::Locate(const char* name)
{
    if (!s_archive || !name)
        return false;
    if (s_indexed != s_archive)
        ReadIndex();
    const auto found = s_index.find(Folded(name));
    // Jumps straight to the stored position rather than searching the directory.
    return found != s_index.end() && unzGoToFilePos64(s_archive, &found->second) == UNZ_OK;
}
