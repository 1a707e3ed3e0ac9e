/*
 * Checks kaDirectory scanning against a small tree built in a scratch folder. It covers which
 * names a wildcard picks, whether sub-folders are entered, that a repeated Scan does not pile up
 * results, that several scan directories add up, and that Reset clears them. It also checks folder
 * and file counting and a folder that cannot be listed. Results collects names in the order
 * kaDirectory reports them, so each expectation pins that order as well.
 */
#include "engine/kaDirectory.h"

#include "engine/kaFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// root: a.png, b.txt, s/c.png, s/t/e.png, .hidden/d.png, and a link in s
// pointing back at root.
class kaDirectoryTree : public testing::Test
{
protected:
    // Folders are made before the files placed in them. The link s/loop points back at root, so a
    // descending scan that followed it would never end.
    void SetUp() override
    {
        for (const char* folder : {"s", "s/t", ".hidden"})
            ASSERT_EQ(mkdir((m_root / folder).c_str(), 0777), 0);
        for (const char* file : {"a.png", "b.txt", "s/c.png", "s/t/e.png", ".hidden/d.png"})
            WriteDiskFile(m_root / file, "x");
        ASSERT_EQ(symlink(m_root.Path().c_str(), (m_root / "s/loop").c_str()), 0);
    }

    // Collects the scanned names by index. The expectations show these are bare file names, not
    // paths.
    std::vector<std::string> Results(const kaDirectory& directory) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < directory.GetNumFilesScanned(); ++i)
            names.push_back(directory.GetFileScanned(i).GetString());
        return names;
    }

    ScratchFolder m_root;
};
}

TEST_F(kaDirectoryTree, ListsMatchingFilesOptionallyDescending)
{
    kaDirectory directory;
    directory.AddScanDirectory(kaString(m_root.Path().c_str()), kaString("*.png"));
    directory.Scan();
    // Without descending, only a.png matches: b.txt fails the pattern and no sub-folder is looked
    // into.
    EXPECT_EQ(Results(directory), std::vector<std::string>({"a.png"}));

    directory.SetIncludeSubDirs(true);
    directory.Scan();
    // Descending adds c.png and e.png but not .hidden/d.png, so hidden folders are skipped, and
    // the loop link is not followed.
    EXPECT_EQ(Results(directory), std::vector<std::string>({"a.png", "c.png", "e.png"}));
    // A second Scan gives the same list, so each Scan replaces the previous results instead of
    // appending to them.
    directory.Scan();
    EXPECT_EQ(Results(directory), std::vector<std::string>({"a.png", "c.png", "e.png"}));

    // The pattern "?.*" matches one-character base names. This directory's results follow the
    // first directory's, and sub-folders are still included.
    directory.AddScanDirectory(kaString((m_root / "s").c_str()), kaString("?.*"));
    directory.Scan();
    EXPECT_EQ(Results(directory), std::vector<std::string>({"a.png", "c.png", "e.png", "c.png", "e.png"}));

    // Reset also drops the scan directories, so the following Scan finds nothing.
    directory.Reset();
    directory.Scan();
    EXPECT_EQ(directory.GetNumFilesScanned(), 0);
}

TEST_F(kaDirectoryTree, CountsFoldersAndMatchingFiles)
{
    kaDirectory directory;
    directory.AddScanDirectory(kaString(m_root.Path().c_str()), kaString("*"));
    // Both counts start at -1, so the checks prove the call overwrites them.
    int folders = -1;
    int files = -1;
    directory.GetFolderFileCount(folders, files, kaString("*.png"));
    // Only s counts as a folder at the top level, because .hidden is left out.
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(files, 1);

    directory.SetIncludeSubDirs(true);
    directory.GetFolderFileCount(folders, files, kaString("*"));
    // s, s/t and the link s/loop, which is counted but not entered.
    EXPECT_EQ(folders, 3);
    // The four files are a.png, b.txt, s/c.png and s/t/e.png; .hidden/d.png is not counted.
    EXPECT_EQ(files, 4);
}

TEST(kaDirectory, AFolderThatCannotBeListedGivesNothing)
{
    kaDirectory directory;
    directory.AddScanDirectory(kaString("/nonexistent/marblefall"), kaString("*"));
    directory.SetIncludeSubDirs(true);
    directory.Scan();
    EXPECT_EQ(directory.GetNumFilesScanned(), 0);
    int folders = -1;
    int files = -1;
    directory.GetFolderFileCount(folders, files, kaString("*"));
    // An unlistable folder sets both counts to zero instead of leaving them untouched.
    EXPECT_EQ(folders, 0);
    EXPECT_EQ(files, 0);
}
