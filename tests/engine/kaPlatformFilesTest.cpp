/*
 * Tests the kaPlatformFiles wrappers around POSIX files: the user data folder chosen from
 * XDG_DATA_HOME and HOME, making and removing folders, real paths and renames, the kind and size
 * of an open stream, replacing a file through a ".tmp" file, sorted folder listings and the
 * program's own folder. Each test works in its own ScratchFolder. Failures are reported through
 * false or empty results with errno set, and tests that check errno clear it first.
 */
#include "engine/kaFileTestSupport.h"
#include "engine/kaPlatformTestSupport.h"
#include "platform/kaPlatformFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

TEST(kaPlatformFiles, TheUserDataFolderFollowsXdgDataHomeThenHome)
{
    struct Case
    {
        const char* dataHome; // null: not set
        const char* home;
        const char* expected;
    };
    // An absolute XDG_DATA_HOME is used even without HOME; when it is empty or relative, HOME plus
    // "/.local/share" is used; an unset or relative HOME then gives an empty string.
    const Case cases[] = {
        {"/srv/data", "/home/ann", "/srv/data"},
        {nullptr, "/home/ann", "/home/ann/.local/share"},
        {"", "/home/ann", "/home/ann/.local/share"},
        // A relative XDG_DATA_HOME is ignored.
        {"relative/data", "/home/ann", "/home/ann/.local/share"},
        {nullptr, nullptr, ""},
        {nullptr, "not/absolute", ""},
        {"/srv/data", nullptr, "/srv/data"},
    };
    for (const Case& c : cases)
    {
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(kaPlatformFiles::GetUserDataFolder(), c.expected)
            << (c.dataHome ? c.dataHome : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

TEST(kaPlatformFiles, MakeFoldersMakesEveryMissingLevelAndRefusesAFileInTheWay)
{
    ScratchFolder scratch;
    // Every missing level is made in one call, and a trailing slash is accepted.
    EXPECT_TRUE(kaPlatformFiles::MakeFolders((scratch / "a/b/c/").c_str(), 0700));
    EXPECT_EQ(kaPlatformFiles::GetKind((scratch / "a/b/c").c_str()), kaPlatformFiles::KIND_FOLDER);
    // An existing folder counts as success, here with the default mode.
    EXPECT_TRUE(kaPlatformFiles::MakeFolders((scratch / "a/b").c_str())) << "already there";

    WriteDiskFile(scratch / "file", "x");
    // Cleared so that ENOTDIR can only come from this call.
    errno = 0;
    EXPECT_FALSE(kaPlatformFiles::MakeFolders((scratch / "file/sub").c_str()));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(kaPlatformFiles::MakeFolder((scratch / "file").c_str()));
    EXPECT_EQ(errno, ENOTDIR);
}

TEST(kaPlatformFiles, OnlyAnEmptyFolderIsRemoved)
{
    ScratchFolder scratch;
    ASSERT_TRUE(kaPlatformFiles::MakeFolders((scratch / "full/empty").c_str()));
    // A folder that still has an entry is refused and left in place.
    EXPECT_FALSE(kaPlatformFiles::RemoveEmptyFolder((scratch / "full").c_str()));
    EXPECT_TRUE(kaPlatformFiles::RemoveEmptyFolder((scratch / "full/empty").c_str()));
    EXPECT_EQ(kaPlatformFiles::GetKind((scratch / "full/empty").c_str()), kaPlatformFiles::KIND_NONE);
    EXPECT_EQ(kaPlatformFiles::GetKind((scratch / "full").c_str()), kaPlatformFiles::KIND_FOLDER);
}

TEST(kaPlatformFiles, RealPathsResolveLinksAndRenameReplacesAFile)
{
    ScratchFolder scratch;
    ASSERT_TRUE(kaPlatformFiles::MakeFolders((scratch / "a/b").c_str()));
    WriteDiskFile(scratch / "a/b/old", "old");
    WriteDiskFile(scratch / "a/new", "new");
    // "." and ".." are resolved, so both spellings give one path.
    const std::string real = kaPlatformFiles::GetRealPath((scratch / "a/b/../b/./old").c_str());
    EXPECT_EQ(real, kaPlatformFiles::GetRealPath((scratch / "a/b/old").c_str()));
    EXPECT_EQ(real.find(".."), std::string::npos);
    // A missing path gives an empty string with errno ENOENT.
    EXPECT_EQ(kaPlatformFiles::GetRealPath((scratch / "a/missing").c_str()), "");
    EXPECT_EQ(errno, ENOENT);

    // Rename replaces an existing target with the source's contents.
    EXPECT_TRUE(kaPlatformFiles::Rename((scratch / "a/new").c_str(), (scratch / "a/b/old").c_str()));
    EXPECT_EQ(ReadDiskFile(scratch / "a/b/old"), "new");
    // The source was moved by the rename above, so this fails with ENOENT.
    EXPECT_FALSE(kaPlatformFiles::Rename((scratch / "a/new").c_str(), (scratch / "a/other").c_str()));
    EXPECT_EQ(errno, ENOENT);
}

TEST(kaPlatformFiles, AnOpenStreamTellsWhatItReadsAndItsSize)
{
    ScratchFolder scratch;
    WriteDiskFile(scratch / "five", "12345");
    struct Case
    {
        std::string path;
        kaPlatformFiles::eKind kind;
        unsigned long long size;
    };
    const Case cases[] = {
        {scratch / "five", kaPlatformFiles::KIND_FILE, 5},
        {scratch.Path(), kaPlatformFiles::KIND_FOLDER, 0},
        {"/dev/null", kaPlatformFiles::KIND_OTHER, 0},
    };
    for (const Case& c : cases)
    {
        // Opening a folder for reading succeeds here, so its kind can be asked too.
        FILE* file = std::fopen(c.path.c_str(), "rb");
        ASSERT_NE(file, nullptr) << c.path;
        kaPlatformFiles::eKind kind = kaPlatformFiles::KIND_NONE;
        unsigned long long size = 99;
        EXPECT_TRUE(kaPlatformFiles::GetOpenFileKind(file, kind, size)) << c.path;
        EXPECT_EQ(kind, c.kind) << c.path;
        // The size is compared only for regular files.
        if (c.kind == kaPlatformFiles::KIND_FILE)
        {
            EXPECT_EQ(size, c.size);
        }
        std::fclose(file);
    }
    kaPlatformFiles::eKind kind = kaPlatformFiles::KIND_FILE;
    unsigned long long size = 0;
    // A null stream is refused.
    EXPECT_FALSE(kaPlatformFiles::GetOpenFileKind(nullptr, kind, size));
}

TEST(kaPlatformFiles, ReplaceFileLeavesTheOldFileWhenTheNewOneCannotBeWritten)
{
    ScratchFolder scratch;
    const std::string path = scratch / "save.dat";
    std::string failedAt;
    // On success failedAt is left empty and no ".tmp" file remains.
    ASSERT_TRUE(kaPlatformFiles::ReplaceFile(path.c_str(), "first", 5, failedAt));
    EXPECT_EQ(failedAt, "");
    ASSERT_TRUE(kaPlatformFiles::ReplaceFile(path.c_str(), "second", 6, failedAt));
    EXPECT_EQ(ReadDiskFile(path), "second");
    EXPECT_FALSE(kaPlatformFiles::Exists((path + ".tmp").c_str()));

    // A folder where the temporary file should go.
    ASSERT_TRUE(kaPlatformFiles::MakeFolder((path + ".tmp").c_str()));
    errno = 0;
    // The folder at the ".tmp" path makes writing fail; failedAt names that path, errno is EISDIR
    // and the old contents stay.
    EXPECT_FALSE(kaPlatformFiles::ReplaceFile(path.c_str(), "third", 5, failedAt));
    EXPECT_EQ(failedAt, path + ".tmp");
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(ReadDiskFile(path), "second");
}

TEST(kaPlatformFiles, ListFolderSortsByNameAndTellsFoldersFilesAndLinks)
{
    ScratchFolder scratch;
    WriteDiskFile(scratch / "b.txt", "b");
    ASSERT_TRUE(kaPlatformFiles::MakeFolder((scratch / "a").c_str()));
    // The link target is relative, so "c" points to the folder "a"; "d" points to nothing.
    ASSERT_EQ(symlink("a", (scratch / "c").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (scratch / "d").c_str()), 0);
    std::vector<kaPlatformFiles::sEntry> entries;
    ASSERT_TRUE(kaPlatformFiles::ListFolder(scratch.Path().c_str(), entries));
    // Entries come sorted by name; a link reports the kind of its target and sets isLink.
    ASSERT_EQ(entries.size(), 3u) << "the dangling link is left out";
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_EQ(entries[0].kind, kaPlatformFiles::KIND_FOLDER);
    EXPECT_FALSE(entries[0].isLink);
    EXPECT_EQ(entries[1].name, "b.txt");
    EXPECT_EQ(entries[1].kind, kaPlatformFiles::KIND_FILE);
    EXPECT_EQ(entries[2].name, "c");
    EXPECT_EQ(entries[2].kind, kaPlatformFiles::KIND_FOLDER);
    EXPECT_TRUE(entries[2].isLink);
    // A failed listing leaves the vector empty.
    EXPECT_FALSE(kaPlatformFiles::ListFolder((scratch / "missing").c_str(), entries));
    EXPECT_TRUE(entries.empty());
}

TEST(kaPlatformFiles, TheProgramFolderHoldsThisProgram)
{
    const std::string folder = kaPlatformFiles::GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    // The program folder holds the running test binary, engine_tests.
    EXPECT_EQ(kaPlatformFiles::GetKind((folder + "/engine_tests").c_str()), kaPlatformFiles::KIND_FILE);
    // IsSameFolder treats a path and the same path with "/." added as one folder.
    EXPECT_TRUE(kaPlatformFiles::IsSameFolder(folder.c_str(), (folder + "/.").c_str()));
    EXPECT_FALSE(kaPlatformFiles::IsSameFolder(folder.c_str(), "/"));
}
