/*
 * Answers the questions kaPlatformFiles declares with POSIX calls (stat, lstat, opendir, mkdir,
 * rename, realpath, readlink). Most calls that take a path answer a null one with failure instead
 * of passing it on. MakeFolders builds on MakeFolder, which builds on GetKind, and ReplaceFile
 * builds on GetTemporaryName. The calls share no state apart from errno, which several leave set
 * to say why they failed.
 */
#include "platform/kaPlatformFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string JoinPath(const char* folder, const char* name)
{
    std::string path(folder);
    path += '/';
    path += name;
    return path;
}

// A link never arrives here, because stat and fstat follow links.
kaPlatformFiles::eKind KindOf(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return kaPlatformFiles::KIND_FILE;
    if (S_ISDIR(info.st_mode))
        return kaPlatformFiles::KIND_FOLDER;
    return kaPlatformFiles::KIND_OTHER;
}

bool IsAbsolute(const char* path)
{
    return path && path[0] == '/';
}
}

kaPlatformFiles::eKind kaPlatformFiles::GetKind(const char* path)
{
    struct stat info;
    if (!path || stat(path, &info) != 0)
        return KIND_NONE;
    return KindOf(info);
}

bool kaPlatformFiles::GetFileSize(const char* path, unsigned long long& size)
{
    struct stat info;
    if (!path || stat(path, &info) != 0)
        return false;
    size = static_cast<unsigned long long>(info.st_size);
    return true;
}

bool kaPlatformFiles::GetOpenFileKind(FILE* file, eKind& kind, unsigned long long& size)
{
    struct stat info;
    if (!file || fstat(fileno(file), &info) != 0)
        return false;
    kind = KindOf(info);
    size = static_cast<unsigned long long>(info.st_size);
    return true;
}

std::string kaPlatformFiles::GetRealPath(const char* path)
{
    // realpath with a null buffer allocates the result, which is why it is released with
    // std::free.
    char* resolved = path ? realpath(path, nullptr) : nullptr;
    if (!resolved)
        return std::string();
    std::string result(resolved);
    std::free(resolved);
    return result;
}

bool kaPlatformFiles::Rename(const char* from, const char* to)
{
    return from && to && std::rename(from, to) == 0;
}

bool kaPlatformFiles::Exists(const char* path)
{
    struct stat info;
    // lstat does not follow links, so a link whose target is gone still exists.
    return path && lstat(path, &info) == 0;
}

bool kaPlatformFiles::ListFolder(const char* folder, std::vector<sEntry>& entries)
{
    entries.clear();
    DIR* dir = folder ? opendir(folder) : nullptr;
    if (!dir)
        return false;
    while (dirent* item = readdir(dir))
    {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        const std::string path = JoinPath(folder, item->d_name);
        struct stat info;
        struct stat linkInfo;
        // stat tells what the entry leads to and lstat tells whether it is a link itself. A
        // dangling link, or an entry removed since readdir, fails stat and is left out.
        if (stat(path.c_str(), &info) != 0 || lstat(path.c_str(), &linkInfo) != 0)
            continue;
        entries.push_back({std::string(item->d_name), KindOf(info), S_ISLNK(linkInfo.st_mode)});
    }
    closedir(dir);
    // readdir gives no order. Names are sorted bytewise, so "B" comes before "a".
    std::sort(entries.begin(), entries.end(),
              [](const sEntry& a, const sEntry& b) { return a.name < b.name; });
    return true;
}

bool kaPlatformFiles::RemoveEmptyFolder(const char* folder)
{
    return folder && rmdir(folder) == 0;
}

bool kaPlatformFiles::MakeFolder(const char* folder, unsigned int mode)
{
    if (!folder || !*folder)
        return false;
    if (mkdir(folder, static_cast<mode_t>(mode)) == 0)
        return true;
    // EEXIST only says the name is taken. It counts as success only when a folder stands there; a
    // plain file of that name gives ENOTDIR.
    if (errno != EEXIST)
        return false;
    if (GetKind(folder) == KIND_FOLDER)
        return true;
    errno = ENOTDIR;
    return false;
}

bool kaPlatformFiles::MakeFolders(const char* folder, unsigned int mode)
{
    if (!folder || !*folder)
        return false;
    const std::string path(folder);
    // Each prefix that ends before a slash is made, then the whole path: "/a/b" makes "/a" and
    // then "/a/b". A doubled slash only makes an existing folder again, which passes.
    for (size_t i = 1; i <= path.size(); ++i)
    {
        if (i < path.size() && path[i] != '/')
            continue;
        if (!MakeFolder(path.substr(0, i).c_str(), mode))
            return false;
    }
    return true;
}

std::string kaPlatformFiles::GetTemporaryName(const char* path)
{
    std::string name(path);
    name += ".tmp";
    return name;
}

bool kaPlatformFiles::ReplaceFile(const char* path, const void* bytes, size_t size, std::string& failedAt)
{
    const std::string temporary = GetTemporaryName(path);
    failedAt = temporary;
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    // A zero size writes nothing and leaves an empty file. fflush and fsync put the bytes on the
    // disk before the rename.
    bool written = (size == 0 || std::fwrite(bytes, 1, size, file) == size) && std::fflush(file) == 0 &&
                   fsync(fileno(file)) == 0;
    // errno is saved before fclose and remove can change it, so the caller sees the first failure.
    int error = errno;
    if (std::fclose(file) != 0 && written)
    {
        written = false;
        error = errno;
    }
    if (written && std::rename(temporary.c_str(), path) != 0)
    {
        written = false;
        error = errno;
    }
    if (!written)
    {
        std::remove(temporary.c_str());
        errno = error;
        return false;
    }
    failedAt.clear();
    return true;
}

std::string kaPlatformFiles::GetWorkingFolder()
{
    char* folder = getcwd(nullptr, 0);
    const std::string result(folder ? folder : "");
    std::free(folder);
    return result;
}

std::string kaPlatformFiles::GetProgramFolder()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    buffer[length] = '\0';
    char* slash = std::strrchr(buffer, '/');
    if (!slash)
        return std::string();
    *(slash == buffer ? slash + 1 : slash) = '\0';
    return std::string(buffer);
}

bool kaPlatformFiles::IsSameFolder(const char* a, const char* b)
{
    struct stat first;
    struct stat second;
    if (!a || !b || stat(a, &first) != 0 || stat(b, &second) != 0)
        return false;
    // Device and inode numbers together name one object, so "/a/b/.." and "/a" compare equal.
    return S_ISDIR(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string kaPlatformFiles::GetUserDataFolder()
{
    // A relative XDG_DATA_HOME is to be ignored, by the rules of that variable.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (IsAbsolute(dataHome))
        return std::string(dataHome);
    const char* home = std::getenv("HOME");
    if (!IsAbsolute(home))
        return std::string();
    std::string folder(home);
    folder += "/.local/share";
    return folder;
}
