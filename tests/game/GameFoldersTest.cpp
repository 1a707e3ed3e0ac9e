/*
 * Tests the pure rules for folders: where saves go given two flags and the user-data folder, which
 * archive paths are candidates, and how the first usable one is picked. Save folder and candidate
 * building take plain strings, so no disk is involved; only the search test builds real files and
 * folders in a scratch folder.
 */
#include "engine/kaFileTestSupport.h"
#include "game/GameFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Converts to std::string so the lists compare with EXPECT_EQ and print readably on failure.
std::vector<std::string> Plain(const std::vector<kaString>& paths)
{
    std::vector<std::string> plain;
    for (const kaString& path : paths)
        plain.push_back(path.GetString());
    return plain;
}
}

TEST(GameFolders, TheSaveStaysInTheWorkingFolderOnlyWhenItIsThereOrTheGameRunsFromItsRunFolder)
{
    struct Case
    {
        bool saveInWorkingFolder;
        bool inRunFolder;
        const char* userData;
        const char* expected;
    };
    // Either flag, or an empty user-data folder, keeps the save in "./"; otherwise the game's
    // folder is appended, adding a slash only when missing, as "/srv/data/" shows.
    const Case cases[] = {
        {false, false, "/home/ann/.local/share", "/home/ann/.local/share/marblefall/"},
        {false, false, "/srv/data/", "/srv/data/marblefall/"},
        {true, false, "/home/ann/.local/share", "./"},
        {false, true, "/home/ann/.local/share", "./"},
        {true, true, "/home/ann/.local/share", "./"},
        // Nowhere else to go.
        {false, false, "", "./"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GameFolders::SaveFolderFor(c.saveInWorkingFolder, c.inRunFolder, kaString(c.userData)).GetString(),
                     c.expected)
            << c.saveInWorkingFolder << c.inRunFolder << " " << c.userData;
}

TEST(GameFolders, TheDataArchiveIsLookedForInTheWorkingFolderBesideTheProgramThenInTheInstalledFolder)
{
    // The installed candidate lies at MARBLEFALL_DATA_FROM_PROGRAM relative to the program folder.
    const std::string installed = std::string("/opt/game/bin/") + MARBLEFALL_DATA_FROM_PROGRAM + "/data.dat";
    EXPECT_EQ(Plain(GameFolders::DataArchiveCandidates("/home/ann", "/opt/game/bin")),
              (std::vector<std::string>{"/home/ann/data.dat", "/opt/game/bin/data.dat", installed}));
    // Run from the program's own folder, that folder is asked once.
    EXPECT_EQ(Plain(GameFolders::DataArchiveCandidates("/opt/game/bin", "/opt/game/bin/")),
              (std::vector<std::string>{"/opt/game/bin/data.dat", installed}));
    // Without a program folder there is only the working-folder candidate.
    EXPECT_EQ(Plain(GameFolders::DataArchiveCandidates("/home/ann", "")),
              (std::vector<std::string>{"/home/ann/data.dat"}));
}

TEST(GameFolders, TheFirstArchiveThatIsAFileWinsUnlessOneWasAskedFor)
{
    ScratchFolder scratch;
    ASSERT_EQ(mkdir((scratch / "first").c_str(), 0777), 0);
    // A folder named data.dat is not a file, so the search must skip it along with the missing
    // path and stop at second, never reaching third.
    ASSERT_EQ(mkdir((scratch / "first/data.dat").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((scratch / "second").c_str(), 0777), 0);
    WriteDiskFile(scratch / "second/data.dat", "zip");
    ASSERT_EQ(mkdir((scratch / "third").c_str(), 0777), 0);
    WriteDiskFile(scratch / "third/data.dat", "zip");
    const std::vector<kaString> candidates = {(scratch / "missing/data.dat").c_str(),
                                              (scratch / "first/data.dat").c_str(),
                                              (scratch / "second/data.dat").c_str(),
                                              (scratch / "third/data.dat").c_str()};
    EXPECT_EQ(std::string(GameFolders::FindDataArchive("", candidates).GetString()), scratch / "second/data.dat");
    EXPECT_STREQ(GameFolders::FindDataArchive("elsewhere.dat", candidates).GetString(), "elsewhere.dat")
        << "the archive asked for is taken even when it is not there, so the game can say so";
    // When no candidate is a file the result is empty.
    EXPECT_TRUE(GameFolders::FindDataArchive("", {candidates[0], candidates[1]}).IsEmpty());
}
