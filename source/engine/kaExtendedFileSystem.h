#ifndef KA_EXTENDED_FILE_SYSTEM_H
#define KA_EXTENDED_FILE_SYSTEM_H

#include "engine/kaString.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

// One open file: a loose file, or a member inside an archive whose bytes
// start at base within the stream.
struct sFileInfo
{
    FILE* pStream; // null while the entry is free
    uint32_t nBase;
    uint32_t nSize;
    uint32_t nPosition; // relative to base
};

// The 32-byte header at the start of every ARCX archive.
struct sArchiveHeader
{
    char szMagic[4]; // "ARCX"
    uint8_t nVersion; // 1
    uint8_t nZero;
    uint32_t nTotalSize;
    uint32_t nDirectoryOffset; // from the archive's start
    uint32_t nEntryCount;
};

// One directory entry of an archive, 276 bytes on disk.
struct sArchiveEntry
{
    char szName[256]; // zero-terminated, without folder part
    uint32_t nOffset; // from the archive's start
    uint32_t nSize;
    uint32_t nFlags; // bit 0: the member is itself an archive
};

// One registered archive with its directory in memory.
struct sArchiveInfo
{
    kaString name; // top level: the resolved full path; nested: the member name
    uint32_t nBase; // offset of the header within the container file
    sArchiveHeader header;
    std::vector<sArchiveEntry> directory;
    sArchiveInfo* pFirstChild;
    sArchiveInfo* pNext;
    kaString container; // full path of the disk file that holds the archive
};

// What a progress callback receives for kinds 1, 2 and 4: the folder being
// worked on and the entry's name.
struct sArchiveProgress
{
    char szPath[260];
    char szName[256];
};

// The engine's file layer: small integer handles (1 to 256) over loose files
// and members of ARCX archives. A path is first tried as a disk file; failing
// that, "\\" splits it into archive levels ("pack\\sub\\a.txt" is a.txt inside
// the nested archive sub of pack.arc). "/" separates folders as usual, so an
// archive may lie in any folder ("data/pack\\a.txt").
class kaExtendedFileSystem
{
public:
    enum eNotifyKind
    {
        NOTIFY_FILE_PACKED = 1,
        NOTIFY_FILE_UNPACKED = 2,
        NOTIFY_FOLDER_CREATED = 3,
        NOTIFY_ENTRY_COUNTED = 4
    };

    // kind, data (a pointer to sArchiveProgress, or to the folder path for
    // kind 3), extra (the member's size for kinds 1 and 2, else 0), and the
    // parameter given to AddCallback.
    typedef void (*Callback)(int kind, unsigned long data, unsigned long extra,
                             unsigned long parameter);

    static const int MAX_FILES = 256;
    static const int MAX_ARCHIVES = 256;
    static const int MAX_PATH_LENGTH = 1023;
    static const int HEADER_SIZE = 32;
    static const int ENTRY_SIZE = 276;

    virtual ~kaExtendedFileSystem();

    static kaExtendedFileSystem* GetInstance();

    bool Setup();
    bool IsSetup() const { return m_setup; }

    // Roots are folders under which relative names are looked up as well.
    void AddRoot(const kaString& root);
    void AddRoot(const char* root);
    void RemoveRoot(const kaString& root);
    void RemoveAllRoots();
    kaString GetRoot(long index) const;
    long GetRootCount() const { return static_cast<long>(m_roots.size()); }
    bool HasRoots() const { return !m_roots.empty(); }

    void AddCallback(Callback function, unsigned long parameter);
    void RemoveCallback(Callback function);
    long GetCallbackCount() const { return static_cast<long>(m_callbacks.size()); }
    bool HasCallbacks() const { return !m_callbacks.empty(); }
    void Notify(int kind, unsigned long data, unsigned long extra);

    unsigned long OpenFile(const char* path);
    unsigned long CreateFile(const char* path);
    unsigned long AppendFile(const char* path);
    bool CloseFile(unsigned long handle);
    bool FileExists(const char* path);

    // A request that passes the end is cut to the bytes that are left.
    bool ReadFile(unsigned long handle, void* buffer, unsigned long count);
    bool ReadChar(unsigned long handle, int* c);
    bool WriteFile(unsigned long handle, const void* buffer, unsigned long count);
    bool WriteFile(unsigned long handle, int c);
    // Keeps the line feed and adds a terminating zero.
    bool ReadLine(unsigned long handle, char* buffer, unsigned long size);
    bool WriteLine(unsigned long handle, const char* text);
    bool Printf(unsigned long handle, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;
    bool VPrintf(unsigned long handle, const char* format, va_list args);

    bool Seek(unsigned long handle, unsigned long position);
    bool SeekCurrent(unsigned long handle, long distance);
    // Goes to size - distance.
    bool SeekEnd(unsigned long handle, long distance);
    bool Rewind(unsigned long handle) { return Seek(handle, 0); }
    unsigned long Tell(unsigned long handle) const;
    unsigned long GetFileSize(unsigned long handle) const;
    bool IsEof(unsigned long handle) const;
    bool Flush(unsigned long handle);

    // Packs the folder tree into an archive file (".arc" is added when the
    // name lacks it) and unpacks an archive into a folder tree.
    bool CreateArchive(const char* archivePath, const char* folder);
    bool ExtractArchive(const char* archivePath, const char* folder);

    int GetArchiveCount() const { return m_archiveCount; }
    // Drops every archive registration, so that an archive file written anew
    // is read again; files already open keep reading their own streams.
    void ForgetArchives();

private:
    kaExtendedFileSystem();
    kaExtendedFileSystem(const kaExtendedFileSystem&) = delete;
    kaExtendedFileSystem& operator=(const kaExtendedFileSystem&) = delete;

    sFileInfo* GetFileInfo(unsigned long handle);
    const sFileInfo* GetFileInfo(unsigned long handle) const;
    int FindFreeEntry() const;
    unsigned long ArchiveFileOpen(const char* path);
    bool RestoreStream(sFileInfo& info);
    void Advance(sFileInfo& info, unsigned long count);

    sArchiveInfo* RegisterArchive(sArchiveInfo* parent, const char* name);
    sArchiveInfo* FindArchive(sArchiveInfo* parent, const char* name);
    const sArchiveEntry* FindArchiveEntry(const sArchiveInfo& archive, const char* name) const;
    // Refuses a directory of more than directoryBudget bytes as stored.
    bool LoadArchive(sArchiveInfo& archive, FILE* file, uint32_t extent, uint64_t directoryBudget);
    // Bytes, as stored, of the directories registered from that disk file.
    uint64_t DirectoryBytes(const kaString& container) const;

    bool PackFolder(FILE* output, const kaString& folder);
    bool UnpackArchive(sArchiveInfo& archive, const kaString& folder);
    bool CopyMember(const sArchiveInfo& archive, const sArchiveEntry& entry, const kaString& target);
    void NotifyEntry(int kind, const kaString& folder, const char* name, unsigned long extra);

    std::vector<kaString> m_roots;
    std::array<sFileInfo, MAX_FILES> m_files;
    sArchiveInfo m_rootArchive;
    std::array<sArchiveInfo, MAX_ARCHIVES> m_archives;
    int m_archiveCount;
    bool m_setup;
    std::vector<std::pair<Callback, unsigned long>> m_callbacks;
};

#endif
