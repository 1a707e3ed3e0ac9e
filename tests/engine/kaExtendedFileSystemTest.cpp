/*
 * Tests the kaExtendedFileSystem singleton. It covers a fixed handle table shared by loose files
 * and archive members, bounded reads and seeks, writes, packing folders into ARCX archives and
 * unpacking them, refusing damaged archives and names that leave the target folder, caching
 * registered archives, search roots, and a memory bound for nested archives. BuildArchive writes
 * the format by hand, so tests can check and corrupt exact bytes: a 32-byte header, member data,
 * then one 276-byte directory entry per member. A member path is the archive path, with or without
 * ".arc", followed by backslash-separated names. The singleton keeps archives between tests, so
 * tests compare counts against a value read first.
 */
#include "engine/kaExtendedFileSystem.h"

#include "FuzzSeeds.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaLittleEndian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Sections:
//   Helpers and fixture
//   Handles, reads and writes
//   Packing and unpacking
//   Damaged and hostile archives
//   Registered archives, search roots and memory

// ==== Helpers and fixture ====
namespace
{
kaExtendedFileSystem* Xfs()
{
    return kaExtendedFileSystem::GetInstance();
}

// Reads four little-endian bytes at the offset. The caller must keep at + 4 within the string.
uint32_t Le32(const std::string& bytes, size_t at)
{
    return kaLittleEndian::DecodeUint32(reinterpret_cast<const unsigned char*>(&bytes[at]));
}

// Overwrites four bytes in place and never grows the string.
void PutLe32(std::string& bytes, size_t at, uint32_t value)
{
    kaLittleEndian::EncodeUint32(value, reinterpret_cast<unsigned char*>(&bytes[at]));
}

// flags 1 marks a member whose data is itself an archive, as in the packed "sub" folder; 0 marks a
// plain file.
struct Member
{
    std::string name;
    std::string data;
    uint32_t flags;
};

// Lays out an archive by hand: header, member data in order, directory.
std::string BuildArchive(const std::vector<Member>& members)
{
    // Header: magic at 0, version 1 at byte 4, a zero byte 5, total size at 6, directory offset at
    // 10 and entry count at 14, with bytes 18 to 31 zero. The three numbers are filled in last,
    // once the sizes are known.
    std::string bytes(32, '\0');
    std::memcpy(&bytes[0], "ARCX", 4);
    bytes[4] = 1;
    std::vector<uint32_t> offsets;
    for (const Member& member : members)
    {
        // The offset is taken before the data is appended, so it marks the member's start. For
        // example, "hello" first sits at 32, and the next member at 37.
        offsets.push_back(static_cast<uint32_t>(bytes.size()));
        bytes += member.data;
    }
    const uint32_t directory = static_cast<uint32_t>(bytes.size());
    for (size_t i = 0; i < members.size(); ++i)
    {
        // The entry has a zero-filled 256-byte name field, so shorter names stay terminated, then
        // the offset at 256, the size at 260 and the flags at 264, followed by 8 zero bytes.
        std::string entry(276, '\0');
        std::memcpy(&entry[0], members[i].name.data(), std::min<size_t>(members[i].name.size(), 256));
        PutLe32(entry, 256, offsets[i]);
        PutLe32(entry, 260, static_cast<uint32_t>(members[i].data.size()));
        PutLe32(entry, 264, members[i].flags);
        bytes += entry;
    }
    // The total size is written after the directory is appended, because it includes the
    // directory.
    PutLe32(bytes, 6, static_cast<uint32_t>(bytes.size()));
    PutLe32(bytes, 10, directory);
    PutLe32(bytes, 14, static_cast<uint32_t>(members.size()));
    return bytes;
}

std::string ReadAll(unsigned long handle)
{
    // Reads from the current position, so callers rewind first. An empty file skips the read,
    // because ReadFile of zero bytes returns false.
    std::string bytes(Xfs()->GetFileSize(handle), '\0');
    if (!bytes.empty())
    {
        EXPECT_TRUE(Xfs()->ReadFile(handle, &bytes[0], bytes.size()));
    }
    return bytes;
}

// The member's content, or "<none>" when the path does not open.
std::string ReadMember(const std::string& path)
{
    // Handle 0 means the path did not open.
    const unsigned long handle = Xfs()->OpenFile(path.c_str());
    if (!handle)
        return "<none>";
    const std::string bytes = ReadAll(handle);
    Xfs()->CloseFile(handle);
    return bytes;
}

// Resident memory of this process in bytes.
uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    uint64_t total = 0;
    uint64_t resident = 0;
    statm >> total >> resident;
    // The second field of statm is resident pages, so it is multiplied by the page size.
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// An archive whose top level lists `names` nested archives that all point at
// one nested archive of `members` unnamed entries: every name that registers
// its own copy of that directory multiplies the memory the archive takes.
std::string BuildAmplifier(int names, int members)
{
    // Each nested entry is an empty 276-byte record. For example, 40000 members make a nested
    // archive of 32 + 40000 × 276 = 11,040,032 bytes.
    std::string nested = BuildArchive(std::vector<Member>(members, Member{"", "", 0}));
    std::vector<Member> top;
    for (int i = 0; i < names; ++i)
        top.push_back({"n" + std::to_string(1000 + i).substr(1), "", 1});
    std::string bytes = BuildArchive(top);
    // Every nested entry points at the one nested archive, placed right
    // after the header.
    const size_t directory = bytes.size() - names * 276u;
    // Inserting the nested archive after the header moves the directory by nested.size(), so the
    // total size and the directory offset are rewritten.
    bytes.insert(32, nested);
    PutLe32(bytes, 6, static_cast<uint32_t>(bytes.size()));
    PutLe32(bytes, 10, static_cast<uint32_t>(directory + nested.size()));
    for (int i = 0; i < names; ++i)
    {
        const size_t entry = directory + nested.size() + i * 276u;
        // Every name points at offset 32 with the nested archive's size, so all of them share one
        // block of bytes.
        PutLe32(bytes, entry + 256, 32);
        PutLe32(bytes, entry + 260, static_cast<uint32_t>(nested.size()));
    }
    return bytes;
}

struct Progress
{
    int kind;
    std::string path;
    std::string name;
    unsigned long extra;
};

// The parameter carries the log's address. For a folder-created event the data is a path string;
// for every other kind it points at an sArchiveProgress.
void RecordProgress(int kind, unsigned long data, unsigned long extra, unsigned long parameter)
{
    auto* log = reinterpret_cast<std::vector<Progress>*>(parameter);
    if (kind == kaExtendedFileSystem::NOTIFY_FOLDER_CREATED)
    {
        log->push_back({kind, reinterpret_cast<const char*>(data), "", extra});
        return;
    }
    const auto* progress = reinterpret_cast<const sArchiveProgress*>(data);
    log->push_back({kind, progress->szPath, progress->szName, extra});
}

// A folder "tree" with two files and a sub-folder "sub" holding a.txt and a
// further sub-folder "deep" with b.bin.
class kaExtendedFileSystemArchive : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folders are made before the files inside them. CreateArchive writes m_archive +
        // ".arc", whose bytes are then handed to KeepFuzzSeed.
        ASSERT_EQ(mkdir((m_scratch / "tree").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((m_scratch / "tree/sub").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((m_scratch / "tree/sub/deep").c_str(), 0777), 0);
        WriteDiskFile(m_scratch / "tree/one.txt", "first file");
        WriteDiskFile(m_scratch / "tree/two.txt", "second");
        WriteDiskFile(m_scratch / "tree/sub/a.txt", "inside sub");
        WriteDiskFile(m_scratch / "tree/sub/deep/b.bin", std::string("\0\1\2\3", 4));
        m_archive = m_scratch / "pack";
        ASSERT_TRUE(Xfs()->CreateArchive(m_archive.c_str(), (m_scratch / "tree").c_str()));
        KeepFuzzSeed("arcx", "pack.arc", ReadDiskFile(m_archive + ".arc"));
    }

    ScratchFolder m_scratch;
    std::string m_archive;
};
}

// ==== Handles, reads and writes ====
TEST(kaExtendedFileSystem, HandsOutTheLowestFreeHandleUpToTheTableSize)
{
    // Handles run from 1 to 256 and rise while nothing is closed. Once the table is full,
    // CreateFile fails too.
    ScratchFolder scratch;
    const std::string path = scratch / "x.txt";
    WriteDiskFile(path, "x");

    std::vector<unsigned long> handles;
    while (unsigned long handle = Xfs()->OpenFile(path.c_str()))
    {
        ASSERT_LE(handle, 256u);
        if (!handles.empty())
        {
            EXPECT_GT(handle, handles.back());
        }
        handles.push_back(handle);
        ASSERT_LE(handles.size(), 256u);
    }
    // Handles held elsewhere may leave fewer than 256 free slots, but the last handle given out is
    // still 256.
    ASSERT_GE(handles.size(), 3u);
    EXPECT_EQ(handles.back(), 256u);
    EXPECT_EQ(Xfs()->CreateFile((scratch / "y.txt").c_str()), 0u);

    // Closing a middle handle and opening again returns the same number, so the lowest free slot
    // is reused. A second close of that handle fails.
    const unsigned long middle = handles[handles.size() / 2];
    EXPECT_TRUE(Xfs()->CloseFile(middle));
    EXPECT_FALSE(Xfs()->CloseFile(middle));
    EXPECT_EQ(Xfs()->OpenFile(path.c_str()), middle);

    for (unsigned long handle : handles)
        EXPECT_TRUE(Xfs()->CloseFile(handle));
    // 0 and 257 lie outside the table.
    EXPECT_FALSE(Xfs()->CloseFile(0));
    EXPECT_FALSE(Xfs()->CloseFile(257));
}

TEST(kaExtendedFileSystem, FoldersAndNullPathsAreNotFiles)
{
    ScratchFolder scratch;
    EXPECT_EQ(Xfs()->OpenFile(scratch.Path().c_str()), 0u);
    EXPECT_FALSE(Xfs()->FileExists(scratch.Path().c_str()));
    EXPECT_EQ(Xfs()->OpenFile(nullptr), 0u);
    EXPECT_FALSE(Xfs()->FileExists(nullptr));
    // A 2000-character path does not open either.
    EXPECT_EQ(Xfs()->OpenFile(std::string(2000, 'a').c_str()), 0u);
}

// The same bounds hold for a loose file and for a member that has more of the
// container after it.
TEST(kaExtendedFileSystem, ReadsAreCutAtTheEndAndSeeksStayInside)
{
    ScratchFolder scratch;
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += static_cast<char>('a' + i % 26);
    WriteDiskFile(scratch / "loose.txt", hundred);
    // box.arc holds a member after m.txt, so a read or seek running past m.txt's end would pick up
    // Z bytes instead of stopping.
    WriteDiskFile(scratch / "box.arc", BuildArchive({{"m.txt", hundred, 0}, {"after.txt", "ZZZZZZZZZZ", 0}}));

    for (const std::string& path : {scratch / "loose.txt", scratch / "box\\m.txt"})
    {
        SCOPED_TRACE(path);
        const unsigned long handle = Xfs()->OpenFile(path.c_str());
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(Xfs()->GetFileSize(handle), 100u);

        // From 95, a 10-byte read copies the last 5 bytes and still returns true. It leaves
        // buffer[5] untouched, ends at 100 with end of file set, and the next read returns false.
        ASSERT_TRUE(Xfs()->Seek(handle, 95));
        char buffer[10];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_TRUE(Xfs()->ReadFile(handle, buffer, 10));
        EXPECT_EQ(std::string(buffer, 5), hundred.substr(95));
        EXPECT_EQ(buffer[5], '#');
        EXPECT_EQ(Xfs()->Tell(handle), 100u);
        EXPECT_TRUE(Xfs()->IsEof(handle));
        EXPECT_FALSE(Xfs()->ReadFile(handle, buffer, 1));

        // Seek accepts 0 to the size. SeekEnd counts back from the end, from 0 to the size. A
        // refused SeekCurrent leaves the position where it was, at 10.
        EXPECT_TRUE(Xfs()->Seek(handle, 100));
        EXPECT_FALSE(Xfs()->Seek(handle, 101));
        EXPECT_TRUE(Xfs()->SeekEnd(handle, 0));
        EXPECT_EQ(Xfs()->Tell(handle), 100u);
        EXPECT_FALSE(Xfs()->SeekEnd(handle, 101));
        EXPECT_FALSE(Xfs()->SeekEnd(handle, -1));
        ASSERT_TRUE(Xfs()->Seek(handle, 10));
        EXPECT_FALSE(Xfs()->SeekCurrent(handle, -11));
        EXPECT_EQ(Xfs()->Tell(handle), 10u);
        EXPECT_TRUE(Xfs()->SeekCurrent(handle, -10));
        EXPECT_FALSE(Xfs()->SeekCurrent(handle, 101));

        // The previous seek brought the position back to 0, so the first character is 'a'.
        int c = -1;
        EXPECT_TRUE(Xfs()->ReadChar(handle, &c));
        EXPECT_EQ(c, 'a');
        EXPECT_FALSE(Xfs()->ReadFile(handle, buffer, 0));
        EXPECT_TRUE(Xfs()->Rewind(handle));
        EXPECT_EQ(ReadAll(handle), hundred);
        EXPECT_TRUE(Xfs()->CloseFile(handle));
    }
}

TEST(kaExtendedFileSystem, WritesGrowTheFileAndReadLineKeepsTheLineFeed)
{
    ScratchFolder scratch;
    const std::string path = scratch / "w.txt";
    // The sizes add up as 9 ("line one\n") + 5 ("42-x\n") + 1 ('z') = 15. Writing ABCD at 13
    // overwrites "\nz" and grows the file to 17.
    const unsigned long handle = Xfs()->CreateFile(path.c_str());
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(Xfs()->WriteFile(handle, "ignored", 0));
    EXPECT_EQ(Xfs()->GetFileSize(handle), 0u);
    EXPECT_TRUE(Xfs()->WriteLine(handle, "line one\n"));
    EXPECT_TRUE(Xfs()->Printf(handle, "%d-%s\n", 42, "x"));
    EXPECT_TRUE(Xfs()->WriteFile(handle, 'z'));
    EXPECT_FALSE(Xfs()->WriteLine(handle, nullptr));
    EXPECT_EQ(Xfs()->GetFileSize(handle), 15u);
    EXPECT_EQ(Xfs()->Tell(handle), 15u);
    ASSERT_TRUE(Xfs()->Seek(handle, 13));
    EXPECT_TRUE(Xfs()->WriteFile(handle, "ABCD", 4));
    EXPECT_EQ(Xfs()->GetFileSize(handle), 17u);
    EXPECT_TRUE(Xfs()->CloseFile(handle));
    EXPECT_EQ(ReadDiskFile(path), "line one\n42-xABCD");

    // An appended handle starts at the end, 17. "\nend" brings the file to 21.
    const unsigned long appended = Xfs()->AppendFile(path.c_str());
    ASSERT_NE(appended, 0u);
    EXPECT_EQ(Xfs()->Tell(appended), 17u);
    EXPECT_TRUE(Xfs()->WriteLine(appended, "\nend"));
    EXPECT_EQ(Xfs()->GetFileSize(appended), 21u);
    EXPECT_TRUE(Xfs()->CloseFile(appended));

    const unsigned long reader = Xfs()->OpenFile(path.c_str());
    ASSERT_NE(reader, 0u);
    char line[64];
    ASSERT_TRUE(Xfs()->ReadLine(reader, line, sizeof(line)));
    EXPECT_STREQ(line, "line one\n");
    // A buffer of 4 holds 3 characters and the terminator. The next call resumes mid-line with
    // "xABCD\n".
    ASSERT_TRUE(Xfs()->ReadLine(reader, line, 4));
    EXPECT_STREQ(line, "42-");
    ASSERT_TRUE(Xfs()->ReadLine(reader, line, sizeof(line)));
    EXPECT_STREQ(line, "xABCD\n");
    ASSERT_TRUE(Xfs()->ReadLine(reader, line, sizeof(line)));
    // The last line has no line feed. After it, reads fail, as do a zero-size buffer and a write
    // on a read handle.
    EXPECT_STREQ(line, "end");
    EXPECT_FALSE(Xfs()->ReadLine(reader, line, sizeof(line)));
    EXPECT_FALSE(Xfs()->ReadLine(reader, line, 0));
    EXPECT_FALSE(Xfs()->WriteFile(reader, "no", 2));
    EXPECT_EQ(Xfs()->Tell(reader), 21u);
    EXPECT_TRUE(Xfs()->CloseFile(reader));
}

// ==== Packing and unpacking ====
TEST_F(kaExtendedFileSystemArchive, LaysOutFilesThenNestedArchivesThenTheDirectory)
{
    // In the packed tree, one.txt (10 bytes) sits at 32 and two.txt (6) at 42, so the nested "sub"
    // archive starts at 48 and runs up to the directory. Entries keep that order.
    const std::string bytes = ReadDiskFile(m_archive + ".arc");
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(bytes.substr(0, 4), "ARCX");
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(Le32(bytes, 6), bytes.size());
    EXPECT_EQ(bytes.substr(18, 14), std::string(14, '\0'));
    const uint32_t directory = Le32(bytes, 10);
    ASSERT_EQ(Le32(bytes, 14), 3u);
    ASSERT_EQ(directory + 3 * 276, bytes.size());

    struct Expected
    {
        const char* name;
        uint32_t offset;
        uint32_t flags;
    };
    const Expected expected[] = {{"one.txt", 32, 0}, {"two.txt", 42, 0}, {"sub", 48, 1}};
    for (int i = 0; i < 3; ++i)
    {
        const size_t entry = directory + i * 276;
        EXPECT_STREQ(bytes.c_str() + entry, expected[i].name);
        EXPECT_EQ(Le32(bytes, entry + 256), expected[i].offset);
        EXPECT_EQ(Le32(bytes, entry + 264), expected[i].flags);
        EXPECT_EQ(bytes.substr(entry + 268, 8), std::string(8, '\0'));
    }
    // The file data lies back to back with no padding.
    EXPECT_EQ(bytes.substr(32, 16), "first filesecond");
    // The nested archive counts its offsets from its own start.
    const uint32_t nestedSize = Le32(bytes, directory + 2 * 276 + 260);
    EXPECT_EQ(nestedSize, directory - 48);
    EXPECT_EQ(bytes.substr(48, 4), "ARCX");
    EXPECT_EQ(Le32(bytes, 48 + 6), nestedSize);
    EXPECT_EQ(bytes.substr(48 + 32, 10), "inside sub");
}

TEST_F(kaExtendedFileSystemArchive, OpensMembersAtAnyDepthWithoutRegardToCase)
{
    // Lookups ignore case, reach any depth and accept the ".arc" suffix.
    EXPECT_EQ(ReadMember(m_archive + "\\one.txt"), "first file");
    EXPECT_EQ(ReadMember(m_archive + "\\TWO.TXT"), "second");
    EXPECT_EQ(ReadMember(m_archive + "\\sub\\a.txt"), "inside sub");
    EXPECT_EQ(ReadMember(m_archive + "\\Sub\\Deep\\b.bin"), std::string("\0\1\2\3", 4));
    EXPECT_EQ(ReadMember(m_archive + ".arc\\one.txt"), "first file");

    // These fail: a missing name, descending into a plain member, a member looked for at the wrong
    // level, an empty name between backslashes, and an archive that is not there.
    EXPECT_EQ(ReadMember(m_archive + "\\missing.txt"), "<none>");
    EXPECT_EQ(ReadMember(m_archive + "\\one.txt\\x"), "<none>");
    EXPECT_EQ(ReadMember(m_archive + "\\sub\\one.txt"), "<none>");
    EXPECT_EQ(ReadMember(m_archive + "\\\\one.txt"), "<none>");
    EXPECT_EQ(ReadMember(m_scratch / "nothing\\one.txt"), "<none>");
    EXPECT_TRUE(Xfs()->FileExists((m_archive + "\\sub\\deep\\b.bin").c_str()));
    EXPECT_FALSE(Xfs()->FileExists((m_archive + "\\sub\\deep\\c.bin").c_str()));
}

TEST_F(kaExtendedFileSystemArchive, UnpackingReproducesTheTreeAndReportsProgress)
{
    std::vector<Progress> log;
    Xfs()->AddCallback(RecordProgress, reinterpret_cast<unsigned long>(&log));
    const std::string target = m_scratch / "out";
    const bool extracted = Xfs()->ExtractArchive(m_archive.c_str(), target.c_str());
    // Removed right away, so later events cannot reach the log after it is gone.
    Xfs()->RemoveCallback(RecordProgress);
    ASSERT_TRUE(extracted);

    EXPECT_EQ(ReadDiskFile(target + "/one.txt"), "first file");
    EXPECT_EQ(ReadDiskFile(target + "/two.txt"), "second");
    EXPECT_EQ(ReadDiskFile(target + "/sub/a.txt"), "inside sub");
    EXPECT_EQ(ReadDiskFile(target + "/sub/deep/b.bin"), std::string("\0\1\2\3", 4));

    // The seven events are: folder target, one.txt, two.txt, folder sub, a.txt, folder deep,
    // b.bin. A folder's files come before its sub-folders. For a file, extra is its size, 10 for
    // one.txt.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0].kind, kaExtendedFileSystem::NOTIFY_FOLDER_CREATED);
    EXPECT_EQ(log[0].path, target);
    EXPECT_EQ(log[1].kind, kaExtendedFileSystem::NOTIFY_FILE_UNPACKED);
    EXPECT_EQ(log[1].path, target);
    EXPECT_EQ(log[1].name, "one.txt");
    EXPECT_EQ(log[1].extra, 10u);
    EXPECT_EQ(log[2].name, "two.txt");
    EXPECT_EQ(log[3].kind, kaExtendedFileSystem::NOTIFY_FOLDER_CREATED);
    EXPECT_EQ(log[3].path, target + "/sub");
    EXPECT_EQ(log[4].name, "a.txt");
    EXPECT_EQ(log[6].kind, kaExtendedFileSystem::NOTIFY_FILE_UNPACKED);
    EXPECT_EQ(log[6].path, target + "/sub/deep");
    EXPECT_EQ(log[6].name, "b.bin");
    EXPECT_FALSE(Xfs()->HasCallbacks());
}

TEST(kaExtendedFileSystem, PackingReportsEveryCountedEntryAndEveryPackedFile)
{
    ScratchFolder scratch;
    ASSERT_EQ(mkdir((scratch / "f").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((scratch / "f/d").c_str(), 0777), 0);
    WriteDiskFile(scratch / "f/x.txt", "xyz");
    std::vector<Progress> log;
    // A null callback is not added, so the count stays 1.
    Xfs()->AddCallback(nullptr, 0);
    Xfs()->AddCallback(RecordProgress, reinterpret_cast<unsigned long>(&log));
    EXPECT_EQ(Xfs()->GetCallbackCount(), 1);
    EXPECT_TRUE(Xfs()->CreateArchive((scratch / "p.ARC").c_str(), (scratch / "f").c_str()));
    Xfs()->RemoveCallback(RecordProgress);

    // A name already ending in ".ARC", in any case, gets no second suffix.
    EXPECT_TRUE(PathExists(scratch / "p.ARC"));
    EXPECT_FALSE(PathExists(scratch / "p.ARC.arc"));
    // Counting reports both entries of f. Packing reports only the file x.txt, with its size 3 in
    // extra.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, kaExtendedFileSystem::NOTIFY_ENTRY_COUNTED);
    EXPECT_EQ(log[0].name, "d");
    EXPECT_EQ(log[1].kind, kaExtendedFileSystem::NOTIFY_ENTRY_COUNTED);
    EXPECT_EQ(log[1].name, "x.txt");
    EXPECT_EQ(log[2].kind, kaExtendedFileSystem::NOTIFY_FILE_PACKED);
    EXPECT_EQ(log[2].path, scratch / "f");
    EXPECT_EQ(log[2].extra, 3u);

    EXPECT_FALSE(Xfs()->CreateArchive((scratch / "q").c_str(), (scratch / "missing").c_str()));
    EXPECT_FALSE(Xfs()->ExtractArchive((scratch / "missing").c_str(), (scratch / "o").c_str()));
}

// ==== Damaged and hostile archives ====
TEST(kaExtendedFileSystem, DamagedArchivesAreRefusedWithoutReadingOutside)
{
    // A good archive with a.txt and a nested n holding b. Each case below damages a copy of it at
    // one offset.
    const std::string good = BuildArchive({{"a.txt", "hello", 0}, {"n", BuildArchive({{"b", "x", 0}}), 1}});
    const size_t directory = good.size() - 2 * 276;
    struct Damage
    {
        const char* what;
        std::string bytes;
    };
    std::vector<Damage> cases;
    auto damaged = [&](const char* what, size_t at, const std::string& patch) {
        std::string bytes = good;
        bytes.replace(at, patch.size(), patch);
        cases.push_back({what, bytes});
    };
    auto le = [](uint32_t value) {
        std::string bytes(4, '\0');
        PutLe32(bytes, 0, value);
        return bytes;
    };
    damaged("wrong magic", 0, "ARCY");
    damaged("wrong version", 4, std::string(1, '\2'));
    damaged("byte after version set", 5, std::string(1, '\1'));
    damaged("directory offset past the end", 10, le(static_cast<uint32_t>(good.size())));
    damaged("directory offset wraps", 10, le(0xFFFFFFF0u));
    // Only two entries fit, so a count of 3 reads past the end.
    damaged("entry count past the end", 14, le(3));
    damaged("entry count huge", 14, le(0x0FFFFFFFu));
    damaged("member offset past the end", directory + 256, le(static_cast<uint32_t>(good.size())));
    damaged("member size past the end", directory + 260, le(static_cast<uint32_t>(good.size())));
    damaged("member size wraps", directory + 260, le(0xFFFFFFFFu));
    // 256 'n' bytes fill the whole name field and leave no terminator.
    damaged("name without terminator", directory, std::string(256, 'n'));
    // Offset 0 would point the nested member back at the whole archive.
    damaged("nested archive at offset 0", directory + 276 + 256, le(0));
    cases.push_back({"shorter than a header", good.substr(0, 20)});
    cases.push_back({"directory cut off", good.substr(0, good.size() - 10)});

    ScratchFolder scratch;
    WriteDiskFile(scratch / "good.arc", good);
    ASSERT_EQ(ReadMember(scratch / "good\\a.txt"), "hello");
    ASSERT_EQ(ReadMember(scratch / "good\\n\\b"), "x");

    // Refused archives must not stay registered, so the count must not move.
    const int registered = Xfs()->GetArchiveCount();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        const std::string name = scratch / ("bad" + std::to_string(i));
        WriteDiskFile(name + ".arc", cases[i].bytes);
        EXPECT_EQ(ReadMember(name + "\\a.txt"), "<none>");
        EXPECT_FALSE(Xfs()->FileExists((name + "\\a.txt").c_str()));
        EXPECT_FALSE(Xfs()->ExtractArchive(name.c_str(), (scratch / ("out" + std::to_string(i))).c_str()));
        EXPECT_EQ(Xfs()->GetArchiveCount(), registered);
    }

    // A damaged nested archive fails alone; its parent stays usable.
    std::string badNested = BuildArchive({{"a.txt", "hello", 0}, {"n", "ARCX but not really", 1}});
    WriteDiskFile(scratch / "outer.arc", badNested);
    EXPECT_EQ(ReadMember(scratch / "outer\\n\\b"), "<none>");
    EXPECT_EQ(ReadMember(scratch / "outer\\a.txt"), "hello");
    // A plain member is no archive to descend into.
    EXPECT_EQ(ReadMember(scratch / "outer\\a.txt\\b"), "<none>");
}

// Names holding '/', '\\', "." or ".." are refused, and the extraction returns false. ok.txt and
// the nested "good" are still unpacked into the target.
TEST(kaExtendedFileSystem, ExtractingRefusesNamesThatLeaveTheTargetFolder)
{
    ScratchFolder scratch;
    const std::string nested = BuildArchive({{"inner.txt", "inner", 0}});
    WriteDiskFile(scratch / "evil.arc", BuildArchive({{"../escaped.txt", "bad", 0},
                                                      {"a/b.txt", "bad", 0},
                                                      {"..\\c.txt", "bad", 0},
                                                      {"..", "bad", 0},
                                                      {".", "bad", 0},
                                                      {"ok.txt", "fine", 0},
                                                      {"..", nested, 1},
                                                      {"x/..", nested, 1},
                                                      {"good", nested, 1}}));
    ASSERT_EQ(mkdir((scratch / "jail").c_str(), 0777), 0);
    const std::string target = scratch / "jail/out";

    EXPECT_FALSE(Xfs()->ExtractArchive((scratch / "evil").c_str(), target.c_str()));

    EXPECT_EQ(ReadDiskFile(target + "/ok.txt"), "fine");
    EXPECT_EQ(ReadDiskFile(target + "/good/inner.txt"), "inner");
    EXPECT_FALSE(PathExists(scratch / "jail/escaped.txt"));
    EXPECT_FALSE(PathExists(target + "/a"));
    EXPECT_FALSE(PathExists(scratch / "jail/inner.txt"));
    EXPECT_FALSE(PathExists(scratch / "jail/c.txt"));
    EXPECT_FALSE(PathExists(scratch / "inner.txt"));
}

// ==== Registered archives, search roots and memory ====
TEST(kaExtendedFileSystem, ARelativeArchivePathFindsItsEarlierRegistration)
{
    ScratchFolder scratch;
    ASSERT_EQ(mkdir((scratch / "data").c_str(), 0777), 0);
    WriteDiskFile(scratch / "data/rel.arc", BuildArchive({{"m.txt", "member", 0}}));
    // The relative spellings below must reach the same file as the absolute path used afterwards.
    ScopedWorkingFolder inside(scratch.Path());

    const int before = Xfs()->GetArchiveCount();
    ASSERT_EQ(ReadMember("data/rel\\m.txt"), "member");
    EXPECT_EQ(Xfs()->GetArchiveCount(), before + 1);
    // 300 reads in three spellings, with ".arc", case changes and "..", all resolve to the one
    // earlier registration.
    for (int i = 0; i < 300; ++i)
    {
        const char* spelling = i % 3 == 0 ? "data/rel\\m.txt" : i % 3 == 1 ? "./data/rel.arc\\M.TXT" : "data/../data/rel\\m.txt";
        ASSERT_EQ(ReadMember(spelling), "member") << spelling;
    }
    EXPECT_EQ(ReadMember(scratch / "data/rel\\m.txt"), "member");
    EXPECT_EQ(Xfs()->GetArchiveCount(), before + 1);
}

TEST(kaExtendedFileSystem, RootsAreSearchedInOrderForRelativeNames)
{
    ScratchFolder first;
    ScratchFolder second;
    WriteDiskFile(first / "shared.txt", "from first");
    WriteDiskFile(second / "shared.txt", "from second");
    WriteDiskFile(second / "only.txt", "only second");
    WriteDiskFile(second / "roots.arc", BuildArchive({{"m", "archived", 0}}));

    // The empty root is ignored, so only two roots count. An index out of range gives a null
    // string.
    Xfs()->AddRoot("");
    Xfs()->AddRoot(first.Path().c_str());
    Xfs()->AddRoot(kaString(second.Path().c_str()));
    ASSERT_EQ(Xfs()->GetRootCount(), 2);
    EXPECT_STREQ(Xfs()->GetRoot(1).GetString(), second.Path().c_str());
    EXPECT_EQ(Xfs()->GetRoot(5).GetString(), nullptr);

    EXPECT_EQ(ReadMember("shared.txt"), "from first");
    EXPECT_EQ(ReadMember("only.txt"), "only second");
    EXPECT_EQ(ReadMember("roots\\m"), "archived");
    // FileExists looks under the first root only.
    EXPECT_TRUE(Xfs()->FileExists("shared.txt"));
    EXPECT_FALSE(Xfs()->FileExists("only.txt"));

    kaString upper(first.Path().c_str());
    upper.MakeUpper();
    // Removal matches the root regardless of case.
    Xfs()->RemoveRoot(upper);
    EXPECT_EQ(Xfs()->GetRootCount(), 1);
    EXPECT_EQ(ReadMember("shared.txt"), "from second");
    Xfs()->RemoveAllRoots();
    EXPECT_FALSE(Xfs()->HasRoots());
    EXPECT_EQ(ReadMember("only.txt"), "<none>");
}

TEST(kaExtendedFileSystem, NestedNamesSharingOneArchiveCannotMultiplyItsMemory)
{
    ScratchFolder scratch;
    const std::string path = scratch / "amp.arc";
    uint64_t size = 0;
    {
        // 255 names share one nested archive of 40000 entries. The bytes are released before
        // memory is first measured.
        const std::string bytes = BuildAmplifier(255, 40000);
        size = bytes.size();
        WriteDiskFile(path, bytes);
    }
    ASSERT_GT(size, 10000000u);
    const uint64_t before = ResidentBytes();

    // One nested record fits the file's own size; the next is refused, and
    // an extraction cut short by it says so.
    EXPECT_FALSE(Xfs()->ExtractArchive(path.c_str(), (scratch / "out").c_str()));
    EXPECT_TRUE(PathExists(scratch / "out/n000"));
    EXPECT_FALSE(PathExists(scratch / "out/n001"));
    // Opening through every name gives each a chance to register its own copy of the nested
    // directory.
    for (int i = 0; i < 255; ++i)
        Xfs()->FileExists((scratch / ("amp\\n" + std::to_string(1000 + i).substr(1) + "\\x")).c_str());
    // One copy of the directory, a read buffer and the allocator's and
    // sanitizers' own bookkeeping; each further copy would add the file's size.
    const uint64_t held = ResidentBytes() - before;
    EXPECT_LT(held, 5 * size) << "bytes held for a " << size << "-byte archive";
    // Drops the registrations so later tests start without them.
    Xfs()->ForgetArchives();
}

TEST(kaExtendedFileSystem, SmallAmplifierSeedIsRefusedPastOneNestedRecord)
{
    ScratchFolder scratch;
    WriteDiskFile(scratch / "amp.arc", ReadDiskFile(FuzzSeedPath("arcx", "arcx-amplifier-small.arc")));
    const int before = Xfs()->GetArchiveCount();
    EXPECT_FALSE(Xfs()->ExtractArchive((scratch / "amp").c_str(), (scratch / "out").c_str()));
    // The top archive and one nested record are registered; nothing past them is.
    EXPECT_EQ(Xfs()->GetArchiveCount(), before + 2);
}

TEST(kaExtendedFileSystem, ForgottenArchivesAreReadAnew)
{
    ScratchFolder scratch;
    WriteDiskFile(scratch / "again.arc", BuildArchive({{"m", "first", 0}}));
    ASSERT_EQ(ReadMember(scratch / "again\\m"), "first");
    // The file changes on disk. Only after ForgetArchives is it read again, so the new content is
    // seen.
    WriteDiskFile(scratch / "again.arc", BuildArchive({{"other", "", 0}, {"m", "second", 0}}));
    Xfs()->ForgetArchives();
    EXPECT_EQ(Xfs()->GetArchiveCount(), 0);
    EXPECT_EQ(ReadMember(scratch / "again\\m"), "second");
}
