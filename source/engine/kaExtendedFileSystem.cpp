/*
 * Hands out numbered handles for disk files and for members of ARCX archives, and tracks each
 * handle's window and position itself. It can also pack a folder tree into an archive or unpack
 * one back to disk. A member path is a chain of names split at '\': the first names a disk
 * archive, later ones nested archives and the last the member. Loaded archives sit in a fixed
 * pool, linked as a tree under m_rootArchive, each with its directory and the disk path of the
 * file holding it. Each handle owns a FILE on that disk file, and every read, seek and size stays
 * inside its nBase-based window.
 */
#include "engine/kaExtendedFileSystem.h"

#include "engine/kaLittleEndian.h"
#include "platform/kaPlatformFiles.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

// Sections:
//   Local helpers
//   Setup, roots and callbacks
//   Opening and closing
//   Reading and writing
//   Position and size
//   Archive directories
//   Packing a folder
//   Unpacking an archive

// ==== Local helpers ====
namespace
{
// Separates the archive names and the member name in paths given to ArchiveFileOpen. A '/' stays
// part of the outer archive's disk path.
const char ARCHIVE_SEPARATOR = '\\';
const char MAGIC[4] = {'A', 'R', 'C', 'X'};
// Set in an entry's flags when the member is itself an archive that can be entered by name.
const uint32_t FLAG_ARCHIVE = 0x1;
// CopyMember copies at most this many bytes at a time.
const size_t COPY_CHUNK = 65536;

struct FolderEntry
{
    std::string name;
    bool isFolder;
};

// Fields are written one by one in little-endian order at fixed offsets, so the layout depends on
// neither struct padding nor the machine's byte order. Bytes after the entry count stay zero.
void EncodeHeader(const sArchiveHeader& header, unsigned char* bytes)
{
    std::memset(bytes, 0, kaExtendedFileSystem::HEADER_SIZE);
    std::memcpy(bytes, header.szMagic, 4);
    bytes[4] = header.nVersion;
    bytes[5] = header.nZero;
    kaLittleEndian::EncodeUint32(header.nTotalSize, bytes + 6);
    kaLittleEndian::EncodeUint32(header.nDirectoryOffset, bytes + 10);
    kaLittleEndian::EncodeUint32(header.nEntryCount, bytes + 14);
}

void DecodeHeader(const unsigned char* bytes, sArchiveHeader& header)
{
    std::memcpy(header.szMagic, bytes, 4);
    header.nVersion = bytes[4];
    header.nZero = bytes[5];
    header.nTotalSize = kaLittleEndian::DecodeUint32(bytes + 6);
    header.nDirectoryOffset = kaLittleEndian::DecodeUint32(bytes + 10);
    header.nEntryCount = kaLittleEndian::DecodeUint32(bytes + 14);
}

void EncodeEntry(const sArchiveEntry& entry, unsigned char* bytes)
{
    std::memset(bytes, 0, kaExtendedFileSystem::ENTRY_SIZE);
    std::memcpy(bytes, entry.szName, sizeof(entry.szName));
    // The name field comes first, and the three numbers follow at bytes 256, 260 and 264.
    kaLittleEndian::EncodeUint32(entry.nOffset, bytes + 256);
    kaLittleEndian::EncodeUint32(entry.nSize, bytes + 260);
    kaLittleEndian::EncodeUint32(entry.nFlags, bytes + 264);
}

// False when the stored name has no terminator within its field.
bool DecodeEntry(const unsigned char* bytes, sArchiveEntry& entry)
{
    // The check runs before the copy, so every accepted name can be used as a C string.
    if (!std::memchr(bytes, 0, sizeof(entry.szName)))
        return false;
    std::memcpy(entry.szName, bytes, sizeof(entry.szName));
    entry.nOffset = kaLittleEndian::DecodeUint32(bytes + 256);
    entry.nSize = kaLittleEndian::DecodeUint32(bytes + 260);
    entry.nFlags = kaLittleEndian::DecodeUint32(bytes + 264);
    return true;
}

// True for a regular file whose size fits the 32-bit positions, given back in
// size.
bool IsRegularFileThatFits(FILE* file, uint32_t& size)
{
    kaPlatformFiles::eKind kind = kaPlatformFiles::KIND_NONE;
    unsigned long long bytes = 0;
    if (!kaPlatformFiles::GetOpenFileKind(file, kind, bytes) || kind != kaPlatformFiles::KIND_FILE ||
        bytes > UINT32_MAX)
        return false;
    size = static_cast<uint32_t>(bytes);
    return true;
}

// Opens a regular disk file for reading; folders and files too large for the
// 32-bit positions are refused.
FILE* OpenRegularFile(const char* path, uint32_t& size)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return nullptr;
    if (!IsRegularFileThatFits(file, size))
    {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool IsFolder(const char* path)
{
    return kaPlatformFiles::GetKind(path) == kaPlatformFiles::KIND_FOLDER;
}

// Only the part after the last '/' counts, so a dot in a folder name is not taken as an extension.
const char* FileNameOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// "pack.ARC" has the extension; "pack.arc.bak" and "old.v2/pack" do not.
bool HasArchiveExtension(const char* path)
{
    const char* dot = std::strrchr(FileNameOf(path), '.');
    return dot && kaString(dot).CompareNoCase(".arc") == 0;
}

kaString JoinPath(const kaString& folder, const char* name)
{
    kaString path(folder);
    path += '/';
    path += name;
    return path;
}

// Lists regular files and folders, sorted by name so that packing gives the
// same archive on every machine. "." and ".." are left out.
bool ListFolder(const kaString& folder, std::vector<FolderEntry>& entries)
{
    entries.clear();
    std::vector<kaPlatformFiles::sEntry> items;
    if (!kaPlatformFiles::ListFolder(folder, items))
        return false;
    for (const kaPlatformFiles::sEntry& item : items)
    {
        if (item.kind == kaPlatformFiles::KIND_FILE || item.kind == kaPlatformFiles::KIND_FOLDER)
            entries.push_back({item.name, item.kind == kaPlatformFiles::KIND_FOLDER});
    }
    return true;
}

// An empty file is read without calling fread and gives an empty vector.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes)
{
    uint32_t size = 0;
    FILE* file = OpenRegularFile(path, size);
    if (!file)
        return false;
    bytes.resize(size);
    const bool complete = size == 0 || std::fread(bytes.data(), 1, size, file) == size;
    std::fclose(file);
    return complete;
}

// Archive offsets are 32-bit, so a write position past UINT32_MAX fails the packing instead of
// being cut.
bool FileOffset(FILE* file, uint32_t& offset)
{
    const long position = std::ftell(file);
    if (position < 0 || static_cast<unsigned long>(position) > UINT32_MAX)
        return false;
    offset = static_cast<uint32_t>(position);
    return true;
}

// A member name that would leave the folder it is unpacked into.
bool IsUnsafeMemberName(const char* name)
{
    return std::strchr(name, '/') || std::strchr(name, ARCHIVE_SEPARATOR) ||
           std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

void ResetArchive(sArchiveInfo& archive)
{
    archive.name = kaString();
    archive.nBase = 0;
    archive.header = sArchiveHeader();
    // Assigned, not cleared, so that the memory goes too.
    archive.directory = std::vector<sArchiveEntry>();
    archive.pFirstChild = nullptr;
    archive.pNext = nullptr;
    archive.container = kaString();
}
}

// ==== Setup, roots and callbacks ====
kaExtendedFileSystem::kaExtendedFileSystem()
    : m_files(), m_rootArchive(), m_archives(), m_archiveCount(0), m_setup(false)
{
    // A null pStream marks a free handle slot, so every slot starts out free.
    for (sFileInfo& info : m_files)
        info = sFileInfo{nullptr, 0, 0, 0};
    ResetArchive(m_rootArchive);
    for (sArchiveInfo& archive : m_archives)
        ResetArchive(archive);
}

kaExtendedFileSystem::~kaExtendedFileSystem()
{
    for (sFileInfo& info : m_files)
    {
        if (info.pStream)
            std::fclose(info.pStream);
    }
}

kaExtendedFileSystem* kaExtendedFileSystem::GetInstance()
{
    // One file system for the whole process, created on first use; its destructor closes any
    // stream still open.
    static kaExtendedFileSystem s_fileSystem;
    return &s_fileSystem;
}

bool kaExtendedFileSystem::Setup()
{
    m_setup = true;
    return true;
}

void kaExtendedFileSystem::AddRoot(const kaString& root)
{
    // Empty roots are ignored; duplicates are kept and tried again.
    if (!root.IsEmpty())
        m_roots.push_back(root);
}

void kaExtendedFileSystem::AddRoot(const char* root)
{
    AddRoot(kaString(root));
}

void kaExtendedFileSystem::RemoveRoot(const kaString& root)
{
    if (root.IsEmpty())
        return;
    // Only the first root that matches without regard to case is removed.
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it)
    {
        if (it->CompareNoCase(root) == 0)
        {
            m_roots.erase(it);
            return;
        }
    }
}

void kaExtendedFileSystem::RemoveAllRoots()
{
    m_roots.clear();
}

kaString kaExtendedFileSystem::GetRoot(long index) const
{
    if (index < 0 || index >= GetRootCount())
        return kaString();
    return m_roots[index];
}

void kaExtendedFileSystem::AddCallback(Callback function, unsigned long parameter)
{
    // A null function is ignored. The same function may be added twice, each time with its own
    // parameter.
    if (function)
        m_callbacks.emplace_back(function, parameter);
}

void kaExtendedFileSystem::RemoveCallback(Callback function)
{
    for (auto it = m_callbacks.begin(); it != m_callbacks.end(); ++it)
    {
        // Only the first registration of the function is removed.
        if (it->first == function)
        {
            m_callbacks.erase(it);
            return;
        }
    }
}

void kaExtendedFileSystem::Notify(int kind, unsigned long data, unsigned long extra)
{
    // Callbacks run in the order they were added, and each gets its own parameter as the last
    // argument.
    for (const auto& callback : m_callbacks)
        callback.first(kind, data, extra, callback.second);
}

// ==== Opening and closing ====
sFileInfo* kaExtendedFileSystem::GetFileInfo(unsigned long handle)
{
    // Handles are the slot index plus one, so 0 always means failure. A handle whose slot has been
    // closed gives null.
    if (handle < 1 || handle > MAX_FILES || !m_files[handle - 1].pStream)
        return nullptr;
    return &m_files[handle - 1];
}

const sFileInfo* kaExtendedFileSystem::GetFileInfo(unsigned long handle) const
{
    if (handle < 1 || handle > MAX_FILES || !m_files[handle - 1].pStream)
        return nullptr;
    return &m_files[handle - 1];
}

int kaExtendedFileSystem::FindFreeEntry() const
{
    for (int i = 0; i < MAX_FILES; ++i)
    {
        if (!m_files[i].pStream)
            return i;
    }
    return -1;
}

unsigned long kaExtendedFileSystem::OpenFile(const char* path)
{
    if (!path)
        return 0;
    // The path is tried as given first, then under each root in the order added, joined with '/'.
    // The first success wins.
    unsigned long handle = ArchiveFileOpen(path);
    for (size_t i = 0; !handle && i < m_roots.size(); ++i)
        handle = ArchiveFileOpen(JoinPath(m_roots[i], path));
    return handle;
}

unsigned long kaExtendedFileSystem::ArchiveFileOpen(const char* path)
{
    // Paths longer than MAX_PATH_LENGTH are refused before any slot is taken.
    if (!path || std::strlen(path) > MAX_PATH_LENGTH)
        return 0;
    const int index = FindFreeEntry();
    if (index < 0)
        return 0;

    uint32_t size = 0;
    // A real disk file wins over an archive member spelled the same way.
    if (FILE* file = OpenRegularFile(path, size))
    {
        m_files[index] = sFileInfo{file, 0, size, 0};
        return index + 1;
    }

    std::vector<std::string> parts;
    const char* partStart = path;
    // The terminator also closes the last part, so a\b gives the parts a and b.
    for (const char* p = path;; ++p)
    {
        if (*p == ARCHIVE_SEPARATOR || *p == '\0')
        {
            parts.emplace_back(partStart, p);
            if (*p == '\0')
                break;
            partStart = p + 1;
        }
    }
    // A path with no separator is not an archive member, and it has already failed as a disk file.
    if (parts.size() < 2)
        return 0;

    sArchiveInfo* archive = nullptr;
    // Every part but the last names an archive. The first is registered at the top level and each
    // later one inside the previous one.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
    {
        archive = RegisterArchive(archive, parts[i].c_str());
        if (!archive)
            return 0;
    }
    // The member is looked up in the innermost archive, without regard to case.
    const sArchiveEntry* entry = FindArchiveEntry(*archive, parts.back().c_str());
    if (!entry)
        return 0;

    // Every handle gets its own FILE on the disk file holding the outermost archive. Several
    // members of one archive can therefore be open at once, each with its own position.
    FILE* file = std::fopen(archive->container, "rb");
    if (!file)
        return 0;
    // Offsets are stored relative to each archive's own start, and nBase already sums the starts
    // of the enclosing archives, so base is the member's absolute byte position.
    const uint32_t base = archive->nBase + entry->nOffset;
    if (std::fseek(file, static_cast<long>(base), SEEK_SET) != 0)
    {
        std::fclose(file);
        return 0;
    }
    m_files[index] = sFileInfo{file, base, entry->nSize, 0};
    return index + 1;
}

unsigned long kaExtendedFileSystem::CreateFile(const char* path)
{
    if (!path || std::strlen(path) > MAX_PATH_LENGTH)
        return 0;
    const int index = FindFreeEntry();
    if (index < 0)
        return 0;
    // "wb" empties an existing file, so the handle starts at size 0.
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return 0;
    m_files[index] = sFileInfo{file, 0, 0, 0};
    return index + 1;
}

unsigned long kaExtendedFileSystem::AppendFile(const char* path)
{
    if (!path || std::strlen(path) > MAX_PATH_LENGTH)
        return 0;
    const int index = FindFreeEntry();
    if (index < 0)
        return 0;
    FILE* file = std::fopen(path, "ab");
    if (!file)
        return 0;
    uint32_t size = 0;
    if (!IsRegularFileThatFits(file, size))
    {
        std::fclose(file);
        return 0;
    }
    // In "ab" mode writes always land at the end, so the tracked position starts at the old size:
    // appending 5 bytes to a 100-byte file gives position and size 105.
    m_files[index] = sFileInfo{file, 0, size, size};
    return index + 1;
}

bool kaExtendedFileSystem::CloseFile(unsigned long handle)
{
    sFileInfo* info = GetFileInfo(handle);
    if (!info)
        return false;
    // The entry is free afterwards whatever fclose says: the stream is gone.
    const bool closed = std::fclose(info->pStream) == 0;
    *info = sFileInfo{nullptr, 0, 0, 0};
    return closed;
}

bool kaExtendedFileSystem::FileExists(const char* path)
{
    if (!path)
        return false;
    // Only the first root is tried here, while OpenFile tries every root.
    unsigned long handle = ArchiveFileOpen(path);
    if (!handle && !m_roots.empty())
        handle = ArchiveFileOpen(JoinPath(m_roots.front(), path));
    if (!handle)
        return false;
    // The handle is only a probe and is closed at once, so a successful check holds no slot.
    CloseFile(handle);
    return true;
}

// ==== Reading and writing ====
bool kaExtendedFileSystem::RestoreStream(sFileInfo& info)
{
    // Puts the FILE back at the tracked position after a failed or short operation. The next call
    // then starts where nPosition says, not where stdio stopped.
    return std::fseek(info.pStream, static_cast<long>(info.nBase) + static_cast<long>(info.nPosition),
                      SEEK_SET) == 0;
}

void kaExtendedFileSystem::Advance(sFileInfo& info, unsigned long count)
{
    // Writing past the current end grows the size; writing inside the file leaves it unchanged.
    info.nPosition += static_cast<uint32_t>(count);
    if (info.nPosition > info.nSize)
        info.nSize = info.nPosition;
}

bool kaExtendedFileSystem::ReadFile(unsigned long handle, void* buffer, unsigned long count)
{
    sFileInfo* info = GetFileInfo(handle);
    // Reading at the end fails rather than returning zero bytes.
    if (!info || !buffer || count == 0 || info->nPosition >= info->nSize)
        return false;
    const unsigned long left = info->nSize - info->nPosition;
    // The read is clipped to the window: at position 8 of a 10-byte member, asking for 5 bytes
    // reads 2 and still returns true. Callers compare Tell before and after to learn how much
    // arrived. The clipping also keeps a member from reading into the next member of the archive.
    const unsigned long wanted = std::min(count, left);
    if (std::fread(buffer, 1, wanted, info->pStream) != wanted)
    {
        RestoreStream(*info);
        return false;
    }
    info->nPosition += static_cast<uint32_t>(wanted);
    return true;
}

bool kaExtendedFileSystem::ReadChar(unsigned long handle, int* c)
{
    if (!c)
        return false;
    unsigned char byte = 0;
    if (!ReadFile(handle, &byte, 1))
        return false;
    *c = byte;
    return true;
}

bool kaExtendedFileSystem::WriteFile(unsigned long handle, const void* buffer, unsigned long count)
{
    sFileInfo* info = GetFileInfo(handle);
    if (!info)
        return false;
    if (count == 0)
        return true;
    // This keeps nPosition plus count within 32 bits, checked before anything is written.
    if (!buffer || count > UINT32_MAX - info->nPosition)
        return false;
    if (std::fwrite(buffer, 1, count, info->pStream) != count)
    {
        RestoreStream(*info);
        return false;
    }
    Advance(*info, count);
    return true;
}

bool kaExtendedFileSystem::WriteFile(unsigned long handle, int c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return WriteFile(handle, &byte, 1);
}

bool kaExtendedFileSystem::ReadLine(unsigned long handle, char* buffer, unsigned long size)
{
    sFileInfo* info = GetFileInfo(handle);
    if (!info || !buffer || size == 0 || info->nPosition >= info->nSize)
        return false;
    // One byte is kept for the terminator, and no more is read than the window has left. With a
    // 4-byte buffer and "abcdef" plus a newline ahead, "abc" is stored and the next call resumes
    // at "d".
    const unsigned long limit = std::min(size - 1, static_cast<unsigned long>(info->nSize - info->nPosition));
    unsigned long stored = 0;
    while (stored < limit)
    {
        const int c = std::fgetc(info->pStream);
        if (c == EOF)
        {
            // A stream that ends early empties the buffer and rewinds to the tracked position, so
            // the partial line can be read again.
            buffer[0] = '\0';
            RestoreStream(*info);
            return false;
        }
        buffer[stored++] = static_cast<char>(c);
        // The newline is kept in the buffer and ends the line.
        if (c == '\n')
            break;
    }
    buffer[stored] = '\0';
    info->nPosition += static_cast<uint32_t>(stored);
    return true;
}

bool kaExtendedFileSystem::WriteLine(unsigned long handle, const char* text)
{
    if (!text)
        return false;
    return WriteFile(handle, text, std::strlen(text));
}

bool kaExtendedFileSystem::Printf(unsigned long handle, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool result = VPrintf(handle, format, args);
    va_end(args);
    return result;
}

bool kaExtendedFileSystem::VPrintf(unsigned long handle, const char* format, va_list args)
{
    sFileInfo* info = GetFileInfo(handle);
    if (!info || !format)
        return false;
    const int written = std::vfprintf(info->pStream, format, args);
    // A format that prints nothing also counts as a failure.
    if (written <= 0)
    {
        RestoreStream(*info);
        return false;
    }
    Advance(*info, static_cast<unsigned long>(written));
    return true;
}

// ==== Position and size ====
bool kaExtendedFileSystem::Seek(unsigned long handle, unsigned long position)
{
    sFileInfo* info = GetFileInfo(handle);
    // Positions from 0 up to and including the size are allowed, so a handle can never seek past
    // its end.
    if (!info || position > info->nSize)
        return false;
    // nBase is added, so position 0 of a member is the member's first byte in the container.
    if (std::fseek(info->pStream, static_cast<long>(info->nBase + position), SEEK_SET) != 0)
        return false;
    info->nPosition = static_cast<uint32_t>(position);
    return true;
}

bool kaExtendedFileSystem::SeekCurrent(unsigned long handle, long distance)
{
    const sFileInfo* info = GetFileInfo(handle);
    if (!info)
        return false;
    // Worked in long long, so a distance that would go below 0 is caught before the conversion.
    const long long position = static_cast<long long>(info->nPosition) + distance;
    if (position < 0)
        return false;
    return Seek(handle, static_cast<unsigned long>(position));
}

bool kaExtendedFileSystem::SeekEnd(unsigned long handle, long distance)
{
    const sFileInfo* info = GetFileInfo(handle);
    if (!info)
        return false;
    // The distance counts back from the end: size 100 and distance 10 give position 90. A negative
    // distance lands past the end and fails in Seek.
    const long long position = static_cast<long long>(info->nSize) - distance;
    if (position < 0)
        return false;
    return Seek(handle, static_cast<unsigned long>(position));
}

unsigned long kaExtendedFileSystem::Tell(unsigned long handle) const
{
    const sFileInfo* info = GetFileInfo(handle);
    return info ? info->nPosition : 0;
}

unsigned long kaExtendedFileSystem::GetFileSize(unsigned long handle) const
{
    const sFileInfo* info = GetFileInfo(handle);
    return info ? info->nSize : 0;
}

bool kaExtendedFileSystem::IsEof(unsigned long handle) const
{
    const sFileInfo* info = GetFileInfo(handle);
    // True exactly at the end; a bad handle is never at the end.
    return info && info->nPosition == info->nSize;
}

bool kaExtendedFileSystem::Flush(unsigned long handle)
{
    sFileInfo* info = GetFileInfo(handle);
    return info && std::fflush(info->pStream) == 0;
}

// ==== Archive directories ====
sArchiveInfo* kaExtendedFileSystem::FindArchive(sArchiveInfo* parent, const char* name)
{
    // Top-level archives are known by their resolved full path, which the
    // disk compares exactly; members are matched without regard to case.
    const bool topLevel = parent == &m_rootArchive;
    for (sArchiveInfo* child = parent->pFirstChild; child; child = child->pNext)
    {
        if ((topLevel ? child->name.Compare(name) : child->name.CompareNoCase(name)) == 0)
            return child;
    }
    return nullptr;
}

const sArchiveEntry* kaExtendedFileSystem::FindArchiveEntry(const sArchiveInfo& archive,
                                                            const char* name) const
{
    for (const sArchiveEntry& entry : archive.directory)
    {
        // The first entry matching without regard to case wins, so a repeated name hides the later
        // entries.
        if (kaString(entry.szName).CompareNoCase(name) == 0)
            return &entry;
    }
    return nullptr;
}

sArchiveInfo* kaExtendedFileSystem::RegisterArchive(sArchiveInfo* parent, const char* name)
{
    if (!name || std::strlen(name) > MAX_PATH_LENGTH)
        return nullptr;

    FILE* file = nullptr;
    uint32_t base = 0;
    uint32_t extent = 0;
    // A top-level archive gets no separate budget; its file size already bounds the directory
    // through the extent check.
    uint64_t directoryBudget = UINT32_MAX;
    kaString registeredName;
    kaString container;
    if (!parent)
    {
        kaString fileName(name);
        // A top-level archive named without an extension gets ".arc"; a name that already has a
        // dot is kept as given.
        if (!std::strchr(FileNameOf(name), '.'))
            fileName += ".arc";
        // The resolved path finds an earlier registration however the
        // archive was named, so repeated opens do not use up the records.
        const std::string resolved = kaPlatformFiles::GetRealPath(fileName);
        // A name that resolves to an empty path fails the registration.
        if (resolved.empty())
            return nullptr;
        registeredName = resolved.c_str();
        if (registeredName.GetLength() > MAX_PATH_LENGTH)
            return nullptr;
        if (sArchiveInfo* known = FindArchive(&m_rootArchive, registeredName))
            return known;
        file = OpenRegularFile(registeredName, extent);
        if (!file)
            return nullptr;
        container = registeredName;
    }
    else
    {
        if (sArchiveInfo* known = FindArchive(parent, name))
            return known;
        const sArchiveEntry* entry = FindArchiveEntry(*parent, name);
        // Only entries flagged as archives can be entered; a plain file member is refused.
        if (!entry || !(entry->nFlags & FLAG_ARCHIVE))
            return nullptr;
        uint32_t containerSize = 0;
        // The container is opened through its recorded disk path, and its size sets the directory
        // budget.
        file = OpenRegularFile(parent->container, containerSize);
        if (!file)
            return nullptr;
        // Offsets nest: base is the parent's start plus this entry's offset, and the entry's size
        // bounds everything the nested archive may claim.
        base = parent->nBase + entry->nOffset;
        extent = entry->nSize;
        registeredName = name;
        container = parent->container;
        // Nested entries may point at the same bytes, each name registering
        // the same directory again; the directories of one disk file together
        // never take more than that file's own size.
        const uint64_t held = DirectoryBytes(container);
        // For example, a 10000-byte container whose registered directories already take 2000 bytes
        // leaves 8000 bytes for this one.
        directoryBudget = held < containerSize ? containerSize - held : 0;
    }

    // The slot is claimed only by the increment after a successful load, so a failure leaves the
    // count unchanged. Registrations last until ForgetArchives.
    if (m_archiveCount >= MAX_ARCHIVES)
    {
        std::fclose(file);
        return nullptr;
    }
    sArchiveInfo& archive = m_archives[m_archiveCount];
    archive.nBase = base;
    if (!LoadArchive(archive, file, extent, directoryBudget))
    {
        // The slot is reset, so a failed load leaves no header or directory memory behind.
        ResetArchive(archive);
        std::fclose(file);
        return nullptr;
    }
    std::fclose(file);

    sArchiveInfo* owner = parent ? parent : &m_rootArchive;
    archive.name = registeredName;
    archive.container = container;
    // New archives go to the front of the owner's list, so FindArchive meets the latest
    // registration first.
    archive.pNext = owner->pFirstChild;
    owner->pFirstChild = &archive;
    ++m_archiveCount;
    return &archive;
}

uint64_t kaExtendedFileSystem::DirectoryBytes(const kaString& container) const
{
    uint64_t bytes = 0;
    for (int i = 0; i < m_archiveCount; ++i)
    {
        // Archives are matched by the disk file that holds them, across all nesting levels.
        if (m_archives[i].container.Compare(container) == 0)
            bytes += static_cast<uint64_t>(m_archives[i].directory.size()) * ENTRY_SIZE;
    }
    return bytes;
}

void kaExtendedFileSystem::ForgetArchives()
{
    // Open handles are not touched: each keeps its own FILE, base and size and needs no archive
    // record.
    ResetArchive(m_rootArchive);
    for (int i = 0; i < m_archiveCount; ++i)
        ResetArchive(m_archives[i]);
    m_archiveCount = 0;
}

bool kaExtendedFileSystem::LoadArchive(sArchiveInfo& archive, FILE* file, uint32_t extent,
                                       uint64_t directoryBudget)
{
    // Everything the header and directory claim is checked against the bytes
    // the archive really has, so a damaged file can neither make us read
    // outside it nor allocate more than its own size.
    unsigned char headerBytes[HEADER_SIZE];
    // The header is read at the archive's own base, which for a nested archive lies inside the
    // container file.
    if (extent < HEADER_SIZE || std::fseek(file, static_cast<long>(archive.nBase), SEEK_SET) != 0 ||
        std::fread(headerBytes, 1, HEADER_SIZE, file) != HEADER_SIZE)
        return false;
    DecodeHeader(headerBytes, archive.header);
    // Only version 1 is accepted, and the byte after the version must be zero.
    if (std::memcmp(archive.header.szMagic, MAGIC, 4) != 0 || archive.header.nVersion != 1 ||
        archive.header.nZero != 0)
        return false;

    // Worked in 64 bits, so a huge entry count or offset cannot wrap around and pass the check.
    const uint64_t directoryEnd = static_cast<uint64_t>(archive.header.nDirectoryOffset) +
                                  static_cast<uint64_t>(archive.header.nEntryCount) * ENTRY_SIZE;
    if (directoryEnd > extent ||
        static_cast<uint64_t>(archive.header.nEntryCount) * ENTRY_SIZE > directoryBudget)
        return false;
    // Both checks above bound this allocation, by the archive's own bytes and by the container's
    // remaining budget.
    std::vector<unsigned char> bytes(static_cast<size_t>(archive.header.nEntryCount) * ENTRY_SIZE);
    if (!bytes.empty() &&
        (std::fseek(file, static_cast<long>(archive.nBase + archive.header.nDirectoryOffset), SEEK_SET) != 0 ||
         std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()))
        return false;

    archive.directory.resize(archive.header.nEntryCount);
    for (uint32_t i = 0; i < archive.header.nEntryCount; ++i)
    {
        sArchiveEntry& entry = archive.directory[i];
        // Each entry must lie wholly inside the archive's extent; offsets are relative to the
        // archive's start.
        if (!DecodeEntry(&bytes[static_cast<size_t>(i) * ENTRY_SIZE], entry) ||
            static_cast<uint64_t>(entry.nOffset) + entry.nSize > extent)
            return false;
        // A nested archive must start past its parent's header, so that no
        // archive can name itself as its own member.
        if ((entry.nFlags & FLAG_ARCHIVE) && entry.nOffset < HEADER_SIZE)
            return false;
    }
    return true;
}

// ==== Packing a folder ====
bool kaExtendedFileSystem::CreateArchive(const char* archivePath, const char* folder)
{
    // The source must be an existing folder. The archive path gets ".arc" unless it already ends
    // with it, in any case.
    if (!archivePath || !folder || !IsFolder(folder))
        return false;
    kaString path(archivePath);
    if (!HasArchiveExtension(archivePath))
        path += ".arc";
    if (path.GetLength() > MAX_PATH_LENGTH)
        return false;
    FILE* output = std::fopen(path, "wb");
    if (!output)
        return false;
    const bool packed = PackFolder(output, kaString(folder));
    // The file is closed even when packing failed, and a failed close also fails the call.
    const bool closed = std::fclose(output) == 0;
    return packed && closed;
}

void kaExtendedFileSystem::NotifyEntry(int kind, const kaString& folder, const char* name,
                                       unsigned long extra)
{
    if (!HasCallbacks())
        return;
    sArchiveProgress progress;
    std::memset(&progress, 0, sizeof(progress));
    // At most one byte less than the field is copied, so the zeroed last byte stays as terminator
    // and long paths arrive cut but terminated.
    std::strncpy(progress.szPath, folder, sizeof(progress.szPath) - 1);
    std::strncpy(progress.szName, name, sizeof(progress.szName) - 1);
    // The record lives on this stack frame, so a callback must not keep the pointer after it
    // returns.
    Notify(kind, reinterpret_cast<unsigned long>(&progress), extra);
}

bool kaExtendedFileSystem::PackFolder(FILE* output, const kaString& folder)
{
    uint32_t start = 0;
    // start is where this archive begins in the output. Every offset written below is relative to
    // it, so a nested archive can be read from any base.
    if (folder.GetLength() > MAX_PATH_LENGTH || !FileOffset(output, start))
        return false;

    // The header is first written with zero sizes to reserve its place, then rewritten at the end
    // once the offsets are known.
    sArchiveHeader header = {{'A', 'R', 'C', 'X'}, 1, 0, 0, 0, 0};
    unsigned char headerBytes[HEADER_SIZE];
    EncodeHeader(header, headerBytes);
    if (std::fwrite(headerBytes, 1, HEADER_SIZE, output) != HEADER_SIZE)
        return false;

    std::vector<FolderEntry> entries;
    if (!ListFolder(folder, entries))
        return false;
    // Every listed item is announced before anything is packed, so a progress display can learn
    // the total first.
    for (const FolderEntry& item : entries)
        NotifyEntry(NOTIFY_ENTRY_COUNTED, folder, item.name.c_str(), 0);

    // One directory slot per listed item, files first and then folders. A skipped item leaves its
    // zeroed slot with an empty name, so the entry count always equals the listing.
    std::vector<sArchiveEntry> directory(entries.size());
    for (sArchiveEntry& entry : directory)
        std::memset(&entry, 0, sizeof(entry));
    size_t next = 0;

    for (const FolderEntry& item : entries)
    {
        if (item.isFolder)
            continue;
        sArchiveEntry& entry = directory[next++];
        std::vector<unsigned char> bytes;
        // An unreadable file, or one whose name does not fit, keeps an empty
        // entry rather than failing the whole archive.
        if (item.name.size() >= sizeof(entry.szName) || !ReadWholeFile(JoinPath(folder, item.name.c_str()), bytes))
            continue;
        uint32_t position = 0;
        // Refused when the data would reach past the 32-bit offsets.
        if (!FileOffset(output, position) || bytes.size() > UINT32_MAX - position)
            return false;
        std::memcpy(entry.szName, item.name.c_str(), item.name.size() + 1);
        entry.nOffset = position - start;
        NotifyEntry(NOTIFY_FILE_PACKED, folder, item.name.c_str(), bytes.size());
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), output) != bytes.size())
            return false;
        // The size is stored only after the write succeeds; any failure has already returned.
        entry.nSize = static_cast<uint32_t>(bytes.size());
    }

    for (const FolderEntry& item : entries)
    {
        if (!item.isFolder)
            continue;
        sArchiveEntry& entry = directory[next++];
        if (item.name.size() >= sizeof(entry.szName))
            continue;
        uint32_t nestedStart = 0;
        uint32_t nestedEnd = 0;
        if (!FileOffset(output, nestedStart))
            return false;
        std::memcpy(entry.szName, item.name.c_str(), item.name.size() + 1);
        entry.nOffset = nestedStart - start;
        // The sub-folder is packed in place as a complete archive of its own, so its entry covers
        // exactly the bytes between nestedStart and nestedEnd.
        if (!PackFolder(output, JoinPath(folder, item.name.c_str())) || !FileOffset(output, nestedEnd))
            return false;
        entry.nFlags = FLAG_ARCHIVE;
        entry.nSize = nestedEnd - nestedStart;
    }

    // The directory follows all the file data and nested archives.
    uint32_t directoryStart = 0;
    if (!FileOffset(output, directoryStart))
        return false;
    unsigned char entryBytes[ENTRY_SIZE];
    for (const sArchiveEntry& entry : directory)
    {
        EncodeEntry(entry, entryBytes);
        if (std::fwrite(entryBytes, 1, ENTRY_SIZE, output) != ENTRY_SIZE)
            return false;
    }
    uint32_t end = 0;
    if (!FileOffset(output, end))
        return false;

    header.nTotalSize = end - start;
    header.nDirectoryOffset = directoryStart - start;
    header.nEntryCount = static_cast<uint32_t>(directory.size());
    EncodeHeader(header, headerBytes);
    // After the header is rewritten, the stream goes back to the end. A parent PackFolder then
    // keeps writing after this nested archive.
    return std::fseek(output, static_cast<long>(start), SEEK_SET) == 0 &&
           std::fwrite(headerBytes, 1, HEADER_SIZE, output) == HEADER_SIZE &&
           std::fseek(output, static_cast<long>(end), SEEK_SET) == 0;
}

// ==== Unpacking an archive ====
bool kaExtendedFileSystem::ExtractArchive(const char* archivePath, const char* folder)
{
    if (!archivePath || !folder || std::strlen(folder) > MAX_PATH_LENGTH)
        return false;
    kaString path(archivePath);
    if (!HasArchiveExtension(archivePath))
        path += ".arc";
    // Registering reuses an archive already loaded from the same resolved path.
    sArchiveInfo* archive = RegisterArchive(nullptr, path);
    if (!archive)
        return false;
    return UnpackArchive(*archive, kaString(folder));
}

bool kaExtendedFileSystem::UnpackArchive(sArchiveInfo& archive, const kaString& folder)
{
    if (folder.GetLength() > MAX_PATH_LENGTH)
        return false;
    if (HasCallbacks())
        Notify(NOTIFY_FOLDER_CREATED, reinterpret_cast<unsigned long>(folder.GetString()), 0);
    if (!kaPlatformFiles::MakeFolder(folder))
        return false;

    // Names come from the archive: one that could reach outside the folder
    // is refused and the extraction reports failure, the rest still unpack.
    bool complete = true;
    for (const sArchiveEntry& entry : archive.directory)
    {
        if (entry.nFlags & FLAG_ARCHIVE)
            continue;
        // The packer leaves an unnamed entry for a file it could not read.
        if (entry.szName[0] == '\0')
            continue;
        if (IsUnsafeMemberName(entry.szName))
        {
            complete = false;
            continue;
        }
        NotifyEntry(NOTIFY_FILE_UNPACKED, folder, entry.szName, entry.nSize);
        if (!CopyMember(archive, entry, JoinPath(folder, entry.szName)))
            complete = false;
    }

    // Nested archives are unpacked after all plain files, each into a sub-folder of its own name,
    // after being registered under this archive.
    for (const sArchiveEntry& entry : archive.directory)
    {
        if (!(entry.nFlags & FLAG_ARCHIVE))
            continue;
        if (entry.szName[0] == '\0' || IsUnsafeMemberName(entry.szName))
        {
            complete = false;
            continue;
        }
        // Each new nested registration takes a slot from the fixed pool, so it fails once
        // MAX_ARCHIVES records are in use.
        sArchiveInfo* nested = RegisterArchive(&archive, entry.szName);
        if (!nested || !UnpackArchive(*nested, JoinPath(folder, entry.szName)))
            complete = false;
    }
    return complete;
}

bool kaExtendedFileSystem::CopyMember(const sArchiveInfo& archive, const sArchiveEntry& entry,
                                      const kaString& target)
{
    // The member is read from the container's disk file at its absolute base.
    FILE* input = std::fopen(archive.container, "rb");
    if (!input)
        return false;
    if (std::fseek(input, static_cast<long>(archive.nBase + entry.nOffset), SEEK_SET) != 0)
    {
        std::fclose(input);
        return false;
    }
    FILE* output = std::fopen(target, "wb");
    if (!output)
    {
        std::fclose(input);
        return false;
    }
    // The buffer is at most 65536 bytes and never larger than the member. A 150000-byte member is
    // copied as 65536, 65536 and 18928 bytes, and an empty member makes an empty file without
    // reading.
    std::vector<unsigned char> chunk(std::min<size_t>(COPY_CHUNK, entry.nSize));
    uint32_t left = entry.nSize;
    bool copied = true;
    while (copied && left > 0)
    {
        const size_t count = std::min<size_t>(chunk.size(), left);
        // Copying stops at the first short read or write; the partly written file is still closed
        // and left in place.
        copied = std::fread(chunk.data(), 1, count, input) == count &&
                 std::fwrite(chunk.data(), 1, count, output) == count;
        left -= static_cast<uint32_t>(count);
    }
    std::fclose(input);
    // Both files are closed whatever happened, and a failed close of the output also fails the
    // copy.
    return std::fclose(output) == 0 && copied;
}
