#ifndef KA_PLATFORM_FILES_H
#define KA_PLATFORM_FILES_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The operating system's folders and files as the engine and the game need
// them beyond plain streams: listing a folder, making folders, asking what a
// path is, replacing a file whole, and the folders a program is run from.
class kaPlatformFiles
{
public:
    enum eKind
    {
        KIND_NONE,
        KIND_FILE,
        KIND_FOLDER,
        // A device, pipe or socket.
        KIND_OTHER
    };

    struct sEntry
    {
        std::string name;
        // What the entry leads to, links followed.
        eKind kind;
        // The entry itself is a symbolic link.
        bool isLink;
    };

    // What the path leads to, links followed; KIND_NONE when nothing
    // (errno says why).
    static eKind GetKind(const char* path);
    // The size of the file the path leads to; false when it cannot be asked.
    static bool GetFileSize(const char* path, unsigned long long& size);
    // What an open stream reads from and its size; false when it cannot be
    // asked.
    static bool GetOpenFileKind(FILE* file, eKind& kind, unsigned long long& size);
    // True when something, even a dangling link, has that name.
    static bool Exists(const char* path);
    // The folder's entries sorted by name, without "." and "..", and without
    // entries that vanish or cannot be asked about while listing. False when
    // the folder cannot be listed.
    static bool ListFolder(const char* folder, std::vector<sEntry>& entries);
    // Removes the folder if it is empty; a folder that holds anything stays.
    static bool RemoveEmptyFolder(const char* folder);
    // The absolute path with every link and "." or ".." resolved; empty when
    // the path leads nowhere (errno says why).
    static std::string GetRealPath(const char* path);
    // Gives the file or folder a new name, replacing a file of that name;
    // false when it could not be (errno says why).
    static bool Rename(const char* from, const char* to);
    // Makes one folder; true when it is there afterwards.
    static bool MakeFolder(const char* folder, unsigned int mode = 0777);
    // Makes the folder and every missing folder above it; true when it is
    // there afterwards.
    static bool MakeFolders(const char* folder, unsigned int mode = 0777);
    // Writes the bytes to path + ".tmp", flushes them to the disk and renames
    // that over path, so the path always holds either the old or the whole
    // new contents. On failure the temporary file is removed, the old file
    // stays, failedAt names the file that failed and errno says why.
    static bool ReplaceFile(const char* path, const void* bytes, size_t size, std::string& failedAt);
    static std::string GetTemporaryName(const char* path);

    // The working folder; empty when it cannot be told.
    static std::string GetWorkingFolder();
    // The folder that holds the running program; empty when it cannot be
    // told.
    static std::string GetProgramFolder();
    // True when both paths lead to the same folder.
    static bool IsSameFolder(const char* a, const char* b);
    // Where a user's programs keep their data: $XDG_DATA_HOME when it is an
    // absolute path, else ~/.local/share; empty when neither can be told.
    static std::string GetUserDataFolder();
};

#endif
