/*
 * Checks ProfileStore's save file byte for byte against an encoder written here. It also covers
 * the high-score table and profile rules, damaged and unwritable files, and GameApplication
 * loading and saving through the store. The helpers in the first section build the file: a
 * three-byte tag, ten table rows, the options, a profile count, the profiles and the current
 * profile's name. Integers are little-endian, and names and table scores are scrambled. Each test
 * runs in a fresh scratch folder that is both the working folder and the save path. Some tests
 * also keep their files as fuzzing seeds.
 */
#include "FuzzSeeds.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaTessera.h"
#include "engine/kaVideoSystem.h"
#include "game/GameApplication.h"
#include "game/ProfileStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Sections:
//   Save file bytes
//   Test fixture
//   Writing and reading the file
//   Recording rounds
//   Adding, selecting and deleting profiles
//   Damaged files and failed saves
//   The application and the store

// ==== Save file bytes ====
namespace
{
// The save file's encoding, written out here on its own so that the store's
// bytes are checked against the format rather than against themselves.
std::string Int(int value)
{
    // The value's 32 bits, low byte first. A negative value goes in as its two's-complement bits,
    // so Int(-1) is four 0xFF bytes.
    const uint32_t bits = static_cast<uint32_t>(value);
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

// XORs each byte with the key's low byte and then rotates the key left by one bit. The byte
// pattern repeats every 32 bytes, and scrambling twice gives the input back.
std::string Scrambled(std::string bytes)
{
    uint32_t key = 0x5A3C6E2B;
    for (char& c : bytes)
    {
        c = static_cast<char>(static_cast<unsigned char>(c) ^ (key & 0xFF));
        key = (key << 1) | (key >> 31);
    }
    return bytes;
}

// The length counts bytes, not letters, and is written plain; only the name's bytes are scrambled.
std::string Name(const std::string& name)
{
    return Int(static_cast<int>(name.size())) + Scrambled(name);
}

// A table row: the name, a plain reserved int, the score scrambled, and the level plain.
std::string Row(const std::string& name, int reserved, int score, int level)
{
    return Name(name) + Int(reserved) + Scrambled(Int(score)) + Int(level);
}

// The store's built-in table. Scores run from 50000 down by 5000 and levels from 10 down by 1, so
// row 9 is 5000 at level 1.
std::string DefaultTable()
{
    const char* names[] = {"Quillon", "Osric",    "Tarvo", "Nyla",          "Kestrel",
                           "Oriane",  "Lysander", "Fenna", "Rusty Lantern", "Kip Nova"};
    std::string bytes;
    for (int i = 0; i < 10; ++i)
        bytes += Row(names[i], 0, 50000 - 5000 * i, 10 - i);
    return bytes;
}

// The two volumes, one byte for full screen, and three zero bytes, twelve bytes in all; the
// damaged-file test counts on that size.
std::string Options(int music, int effects, bool fullScreen)
{
    return Int(music) + Int(effects) + std::string(1, fullScreen ? '\1' : '\0') + std::string(3, '\0');
}

// The double's bit pattern, low byte first. memcpy reads the bits without breaking aliasing rules.
std::string Double(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    std::string bytes;
    for (int i = 0; i < 8; ++i)
        bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

// A profile record: the name, five ints, one byte for help, a reserved int and the play time as
// eight bytes. Unlike a table row's score, nothing here but the name is scrambled.
std::string Profile(const std::string& name, int combo, int score, int level, int bombs, int jokers, bool help,
                    int reserved, double time)
{
    return Name(name) + Int(combo) + Int(score) + Int(level) + Int(bombs) + Int(jokers) +
           std::string(1, help ? '\1' : '\0') + Int(reserved) + Double(time);
}

// What a first start writes: tag "001", the default table, volumes 128 and 128 in full screen,
// zero profiles, and an empty current name given by its zero length.
const std::string DEFAULT_FILE = "001" + DefaultTable() + Options(128, 128, true) + Int(0) + Int(0);

// ==== Test fixture ====
// A store working in a scratch folder, which is also the save folder.
class ProfileStoreTest : public testing::Test
{
protected:
    // Members are built before SetUp, so m_inside has already made the scratch folder the working
    // folder. "./" therefore puts every save there.
    void SetUp() override
    {
        m_previousSavePath = kaTessera::GetInstance()->GetSavePath();
        kaTessera::GetInstance()->SetSavePath("./");
    }
    void TearDown() override { kaTessera::GetInstance()->SetSavePath(m_previousSavePath); }

    // The save file from the working folder, which is also the save path.
    static std::string SaveFile() { return ReadDiskFile("Marblefall.dat"); }

    // What a store holds after a first start or a refused file: the default table and options, no
    // profiles and none current.
    static void ExpectDefaults(ProfileStore& store)
    {
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_EQ(store.RowAt(i).GetScore(), 50000 - 5000 * i) << i;
            EXPECT_EQ(store.RowAt(i).GetLevel(), 10 - i) << i;
        }
        EXPECT_EQ(store.RowAt(8).GetName().Compare("Rusty Lantern"), 0);
        EXPECT_EQ(store.GetProfileCount(), 0);
        EXPECT_EQ(store.GetCurrentProfile(), nullptr);
        EXPECT_EQ(store.GetOptions().GetMusicVolume(), 128);
        EXPECT_EQ(store.GetOptions().GetEffectVolume(), 128);
        EXPECT_TRUE(store.GetOptions().IsFullScreen());
    }

    // m_folder is declared before m_inside, so the folder exists before it is entered. Destruction
    // runs in reverse, so the test leaves the folder before it is removed.
    ScratchFolder m_folder;
    ScopedWorkingFolder m_inside{m_folder.Path()};
    // Restored in TearDown, so later tests see the save path they started with.
    kaString m_previousSavePath;
};
}

// ==== Writing and reading the file ====
TEST_F(ProfileStoreTest, FirstStartWritesTheDefaultFile)
{
    // The key's first three low bytes, worked out by hand.
    EXPECT_EQ(Scrambled("abc"), std::string({static_cast<char>('a' ^ 0x2B), static_cast<char>('b' ^ 0x56),
                                              static_cast<char>('c' ^ 0xAD)}));
    // XOR with the same key stream twice gives the bytes back.
    EXPECT_EQ(Scrambled(Scrambled("abc")), "abc");

    ProfileStore store;
    // Load returns false when there is no file, yet it writes the default file.
    EXPECT_FALSE(store.Load());
    ExpectDefaults(store);
    EXPECT_EQ(SaveFile(), DEFAULT_FILE);
    // The save leaves neither its temporary file nor a refused-file copy behind.
    EXPECT_FALSE(PathExists("Marblefall.dat.tmp"));
    EXPECT_FALSE(PathExists("Marblefall.dat.bad"));
}

TEST_F(ProfileStoreTest, SmallStoreIsWrittenByteForByte)
{
    ProfileStore store;
    // The default table is in place, so the round below has known rows to enter.
    store.ResetTable(false);
    store.AddProfile("Ann");
    PlayerProfile& ann = *store.GetCurrentProfile();
    ann.SetHelpFlag(false);
    ann.RaiseBestLevel(3);
    ann.RaiseBestCombo(12);
    ann.CountBombMade();
    ann.CountBombMade();
    ann.CountJokerMade();
    ann.AddPlayTime(90.25);
    ann.SetRoundScore(42000);
    // 42000 falls between 45000 and 40000, so it takes row 2 and the tenth default row drops out.
    EXPECT_EQ(store.RecordRound(), 2);
    store.AddProfile("Bo");
    store.GetOptions().SetMusicVolume(64);
    store.GetOptions().SetEffectVolume(32);
    store.GetOptions().SetFullScreen(false);
    ASSERT_TRUE(store.Save());

    // Kip Nova, the last default row, is gone after Ann's row goes in.
    const char* names[] = {"Quillon", "Osric", "Ann", "Tarvo", "Nyla", "Kestrel", "Oriane", "Lysander", "Fenna",
                           "Rusty Lantern"};
    const int scores[] = {50000, 45000, 42000, 40000, 35000, 30000, 25000, 20000, 15000, 10000};
    const int levels[] = {10, 9, 3, 8, 7, 6, 5, 4, 3, 2};
    std::string expected = "001";
    for (int i = 0; i < 10; ++i)
        expected += Row(names[i], 0, scores[i], levels[i]);
    // The options, then a count of 2 profiles.
    expected += Options(64, 32, false) + Int(2);
    // Combo 12, best score 42000 from RecordRound, level 3, two bombs, one joker, help off and
    // 90.25 seconds.
    expected += Profile("Ann", 12, 42000, 3, 2, 1, false, 0, 90.25);
    expected += Profile("Bo", 0, 0, 0, 0, 0, true, 0, 0.0);
    // The current profile's name ends the file. Bo was added last, so Bo is current.
    expected += Name("Bo");
    EXPECT_EQ(SaveFile(), expected);
}

TEST_F(ProfileStoreTest, SavingAndLoadingKeepsEveryField)
{
    ProfileStore store;
    store.ResetTable(false);
    for (int i = 0; i < 10; ++i)
    {
        HighscoreEntry& row = store.RowAt(i);
        // Row 4 as an online view leaves an empty row.
        const std::string name = i == 4 ? " " : "Row " + std::string(1, static_cast<char>('A' + i));
        // Row 4's blank name has to survive the round trip like any other.
        row.SetName(name.c_str());
        row.SetScore(1000 * (10 - i) + 7);
        row.SetLevel(i * 3);
        // Reserved runs from -5 to 4, so negative ints must round-trip too.
        row.SetReserved(i - 5);
    }
    store.GetOptions().SetMusicVolume(5);
    store.GetOptions().SetEffectVolume(127);
    store.GetOptions().SetFullScreen(false);
    const char* names[] = {"Ann", "Bo", "Cy Longer Name"};
    for (int i = 0; i < 3; ++i)
    {
        store.AddProfile(names[i]);
        PlayerProfile& profile = store.GetProfile(i);
        profile.SetBestScore(100 + i);
        // 1001.625 and 2001.75 are exact binary fractions, so the doubles can be compared with
        // EXPECT_EQ.
        profile.SetPlayTime(1.5 + i * 1000.125);
        profile.SetHelpFlag(i == 1);
        profile.SetReserved(-i);
        profile.SetBestLevel(20 + i);
        profile.SetBestCombo(30 + i);
        profile.SetBombsMade(40 + i);
        profile.SetJokersMade(50 + i);
        // Set only to show below that it is not saved.
        profile.SetRoundScore(999);
    }
    // Bo, at index 1, must come back as both the current and the selected profile.
    store.SelectProfile("Bo");
    ASSERT_TRUE(store.Save());
    const std::string saved = SaveFile();
    KeepFuzzSeed("save_file", "three-profiles.dat", saved);

    ProfileStore loaded;
    EXPECT_TRUE(loaded.Load());
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(loaded.RowAt(i).GetName().Compare(store.RowAt(i).GetName()), 0) << i;
        EXPECT_EQ(loaded.RowAt(i).GetScore(), store.RowAt(i).GetScore()) << i;
        EXPECT_EQ(loaded.RowAt(i).GetLevel(), store.RowAt(i).GetLevel()) << i;
        EXPECT_EQ(loaded.RowAt(i).GetReserved(), store.RowAt(i).GetReserved()) << i;
    }
    EXPECT_EQ(loaded.GetOptions().GetMusicVolume(), 5);
    EXPECT_EQ(loaded.GetOptions().GetEffectVolume(), 127);
    EXPECT_FALSE(loaded.GetOptions().IsFullScreen());
    ASSERT_EQ(loaded.GetProfileCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        const PlayerProfile& profile = loaded.GetProfile(i);
        EXPECT_EQ(profile.GetName().Compare(names[i]), 0) << i;
        EXPECT_EQ(profile.GetBestScore(), 100 + i) << i;
        EXPECT_EQ(profile.GetPlayTime(), 1.5 + i * 1000.125) << i;
        EXPECT_EQ(profile.GetHelpFlag(), i == 1) << i;
        EXPECT_EQ(profile.GetReserved(), -i) << i;
        EXPECT_EQ(profile.GetBestLevel(), 20 + i) << i;
        EXPECT_EQ(profile.GetBestCombo(), 30 + i) << i;
        EXPECT_EQ(profile.GetBombsMade(), 40 + i) << i;
        EXPECT_EQ(profile.GetJokersMade(), 50 + i) << i;
        // The round score belongs to the running round only.
        EXPECT_EQ(profile.GetRoundScore(), 0) << i;
    }
    EXPECT_EQ(loaded.GetCurrentIndex(), 1);
    EXPECT_EQ(loaded.GetSelectedIndex(), 1);

    // Saving the loaded store gives the same bytes again, so nothing was lost or reordered.
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(SaveFile(), saved);
}

TEST_F(ProfileStoreTest, UnnamedProfilesAndTheCurrentName)
{
    // The main menu's nameless first profile alone is not kept.
    ProfileStore store;
    // The store starts from the default table, so a file holding no profiles equals DEFAULT_FILE.
    store.ResetTable(false);
    store.AddProfile("");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(SaveFile(), DEFAULT_FILE);

    // Beside a named one it is kept, but is never named as current.
    store.AddProfile("Ann");
    // The nameless profile becomes current, although the file never names it as current.
    store.SelectProfile("");
    ASSERT_TRUE(store.Save());
    ProfileStore loaded;
    // Load returns false here, but both profiles are read, with none current and nothing selected.
    EXPECT_FALSE(loaded.Load());
    ASSERT_EQ(loaded.GetProfileCount(), 2);
    EXPECT_TRUE(loaded.GetProfile(0).GetName().IsEmpty());
    EXPECT_EQ(loaded.GetCurrentProfile(), nullptr);
    EXPECT_EQ(loaded.GetSelectedIndex(), -1);
}

// Files from before names were UTF-8 hold their bytes as Latin-1; such a
// name is read as the same letters, and a name never takes more than the
// field holds, cut between characters.
TEST_F(ProfileStoreTest, NamesOfOlderFilesAreReadAsLatin1AndLongNamesCutWhole)
{
    ProfileStore store;
    // These Latin-1 bytes are not valid UTF-8. On load each one becomes its two-byte UTF-8 form.
    store.AddProfile("M\xFCller \xC5" "berg");
    store.AddProfile("Zo\xC3\xAB");
    // 200 two-byte letters, 400 bytes, more than a name field holds.
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += "\xC5\x81";
    store.AddProfile(wide.c_str());
    ASSERT_TRUE(store.Save());

    ProfileStore loaded;
    loaded.Load();
    ASSERT_EQ(loaded.GetProfileCount(), 3);
    EXPECT_STREQ(loaded.GetProfile(0).GetName().GetString(), "M\xC3\xBCller \xC3\x85" "berg") << "Latin-1";
    EXPECT_STREQ(loaded.GetProfile(1).GetName().GetString(), "Zo\xC3\xAB") << "UTF-8 stays";
    // The name is cut at 254 bytes, an even count of two-byte letters, so the cut never falls
    // inside a letter.
    EXPECT_EQ(std::string(loaded.GetProfile(2).GetName().GetString()), wide.substr(0, 254)) << "127 whole letters";
}

// ==== Recording rounds ====
TEST_F(ProfileStoreTest, RoundsEnterTheTableAboveEqualScores)
{
    struct Case
    {
        int score;
        int row;
    };
    // A score goes in above any equal score. 5000 ties the last row and takes row 9, 45000 takes
    // row 1, and 50000 takes row 0. 0 and 4999 stay out and give -1.
    const Case cases[] = {{0, -1}, {4999, -1}, {5000, 9}, {5001, 9}, {45000, 1}, {49999, 1}, {50000, 0}, {90000, 0}};
    for (const Case& c : cases)
    {
        ProfileStore store;
        store.ResetTable(false);
        store.AddProfile("Ann");
        PlayerProfile& ann = *store.GetCurrentProfile();
        // The level the new row is expected to carry.
        ann.RaiseBestLevel(4);
        ann.SetRoundScore(c.score);
        EXPECT_EQ(store.RecordRound(), c.row) << c.score;
        // The best score is set even when the round misses the table.
        EXPECT_EQ(ann.GetBestScore(), c.score) << c.score;

        std::vector<int> expected;
        for (int i = 0; i < 10; ++i)
            expected.push_back(50000 - 5000 * i);
        // The expected scores are the defaults with the new score inserted at its row and the
        // tenth dropped.
        if (c.row >= 0)
        {
            expected.insert(expected.begin() + c.row, c.score);
            expected.pop_back();
            EXPECT_EQ(store.RowAt(c.row).GetName().Compare("Ann"), 0) << c.score;
            EXPECT_EQ(store.RowAt(c.row).GetLevel(), 4) << c.score;
        }
        // Rows below the new one moved down by one, keeping their names.
        if (c.row >= 0 && c.row < 9)
        {
            // The row that held c.row moves down one and keeps its level, 10 - c.row. For row 1
            // that is level 9 now at row 2.
            EXPECT_EQ(store.RowAt(c.row + 1).GetLevel(), 10 - c.row) << c.score;
        }
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(store.RowAt(i).GetScore(), expected[i]) << c.score << " row " << i;

        // Recording saved the table.
        ProfileStore loaded;
        // A fresh store reading the file shows that RecordRound saved it.
        loaded.Load();
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(loaded.RowAt(i).GetScore(), expected[i]) << c.score << " row " << i;
    }
}

TEST_F(ProfileStoreTest, RecordingKeepsTheBestScoreAndStacksEqualRounds)
{
    ProfileStore store;
    store.ResetTable(false);
    store.AddProfile("Ann");
    store.GetCurrentProfile()->SetRoundScore(45000);
    // Bo's equal 45000 then takes row 1 above Ann, so the later of two equal rounds ranks higher.
    EXPECT_EQ(store.RecordRound(), 1);
    store.AddProfile("Bo");
    store.GetCurrentProfile()->SetRoundScore(45000);
    EXPECT_EQ(store.RecordRound(), 1);
    EXPECT_EQ(store.RowAt(1).GetName().Compare("Bo"), 0);
    EXPECT_EQ(store.RowAt(2).GetName().Compare("Ann"), 0);
    // Each older row moved down one place, and Fenna now ends the table.
    EXPECT_EQ(store.RowAt(3).GetName().Compare("Osric"), 0);
    EXPECT_EQ(store.RowAt(9).GetName().Compare("Fenna"), 0);

    // A weaker round leaves the best score.
    store.GetCurrentProfile()->SetRoundScore(100);
    // 100 is below every row, and the best score stays at 45000.
    EXPECT_EQ(store.RecordRound(), -1);
    EXPECT_EQ(store.GetCurrentProfile()->GetBestScore(), 45000);

    // Without a current profile nothing is recorded.
    store.DeleteSelectedProfile();
    // Bo was both current and selected, so the delete leaves no profile current.
    EXPECT_EQ(store.RecordRound(), -1);
    EXPECT_EQ(store.RowAt(1).GetName().Compare("Bo"), 0);
}

// ==== Adding, selecting and deleting profiles ====
TEST_F(ProfileStoreTest, AtMostEightProfiles)
{
    ProfileStore store;
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    // The ninth AddProfile is ignored. H, the eighth, stays current.
    for (const char* name : names)
        store.AddProfile(name);
    EXPECT_EQ(store.GetProfileCount(), 8);
    EXPECT_FALSE(store.CanAddProfile());
    EXPECT_EQ(store.GetProfile(7).GetName().Compare("H"), 0);
    EXPECT_EQ(store.GetCurrentIndex(), 7);
}

TEST_F(ProfileStoreTest, SelectingAndDeletingProfiles)
{
    ProfileStore store;
    store.AddProfile("Ann");
    store.AddProfile("Bo");
    store.AddProfile("Cy");
    // A new profile is the current one, to be named next.
    EXPECT_EQ(store.GetCurrentIndex(), 2);
    EXPECT_EQ(store.GetSelectedIndex(), 2);

    store.SelectProfile("Bo");
    EXPECT_EQ(store.GetCurrentProfile(), &store.GetProfile(1));
    EXPECT_EQ(store.GetSelectedIndex(), 1);
    // Bo's own name does not count as taken while Bo is selected.
    EXPECT_FALSE(store.IsNameTaken("Bo"));
    EXPECT_TRUE(store.IsNameTaken("Ann"));
    EXPECT_FALSE(store.IsNameTaken("Dee"));

    // Deleting the current, selected profile moves the later ones up and leaves none current or
    // selected. A second delete with nothing selected does nothing.
    store.DeleteSelectedProfile();
    ASSERT_EQ(store.GetProfileCount(), 2);
    EXPECT_EQ(store.GetProfile(0).GetName().Compare("Ann"), 0);
    EXPECT_EQ(store.GetProfile(1).GetName().Compare("Cy"), 0);
    EXPECT_EQ(store.GetCurrentProfile(), nullptr);
    EXPECT_EQ(store.GetSelectedIndex(), -1);
    // Nothing selected, nothing deleted.
    store.DeleteSelectedProfile();
    EXPECT_EQ(store.GetProfileCount(), 2);

    // A selected button that is not the current profile's.
    store.SelectProfile("Cy");
    // Cy stays current while row 0 is selected.
    store.SetSelectedIndex(0);
    store.DeleteSelectedProfile();
    ASSERT_EQ(store.GetProfileCount(), 1);
    EXPECT_EQ(store.GetProfile(0).GetName().Compare("Cy"), 0);
    EXPECT_EQ(store.GetCurrentProfile(), &store.GetProfile(0)) << "the current player stays current";

    // The selection falls back to the first profile.
    store.SelectProfile("Nobody");
    // The unknown name clears the current and selected profile, and SelectCurrentProfile then
    // falls back to index 0.
    store.SelectCurrentProfile();
    EXPECT_EQ(store.GetCurrentIndex(), 0);
    EXPECT_EQ(store.GetSelectedIndex(), 0);

    store.SelectProfile("Nobody");
    EXPECT_EQ(store.GetCurrentProfile(), nullptr);
    EXPECT_EQ(store.GetSelectedIndex(), -1);
}

// ==== Damaged files and failed saves ====
TEST_F(ProfileStoreTest, DamagedFilesAreRefusedWholeAndKeptAside)
{
    const std::string table = DefaultTable();
    const std::string good = "001" + table + Options(10, 20, false) + Int(1) +
                             Profile("Ann", 1, 2, 3, 4, 5, false, 0, 6.0) + Name("Ann");
    // optionsAt is the three tag bytes plus the table. profilesAt adds the twelve option bytes and
    // the four-byte count.
    const size_t optionsAt = 3 + table.size();
    const size_t profilesAt = optionsAt + 12 + 4;
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Each case is refused whole: cuts in each part, a wrong tag, counts of 9 and -1, name lengths
    // of -4, 256 or past the end, a current name matching no profile, a NaN play time, and a file
    // far too long to be valid. The 256-byte case goes on from just past the first row's name.
    const Case cases[] = {
        {"empty", ""},
        {"foreign tag", "002" + good.substr(3)},
        {"cut in the table", good.substr(0, 40)},
        {"cut in a name", good.substr(0, 9)},
        {"cut in the options", good.substr(0, optionsAt + 5)},
        {"cut in a profile", good.substr(0, profilesAt + 20)},
        {"no current name", good.substr(0, good.size() - Name("Ann").size())},
        {"nine profiles", "001" + table + Options(10, 20, false) + Int(9) + good.substr(profilesAt)},
        {"negative profile count", "001" + table + Options(10, 20, false) + Int(-1) + Int(0)},
        {"row name of 256 bytes", "001" + Int(256) + std::string(256, 'x') + good.substr(3 + Name("Quillon").size())},
        {"negative name length", "001" + Int(-4) + good.substr(3 + 4)},
        {"name past the end", good.substr(0, good.size() - Name("Ann").size()) + Int(200) + "Ann"},
        {"current name of no profile", good.substr(0, good.size() - Name("Ann").size()) + Name("Bo")},
        {"play time not a number", "001" + table + Options(10, 20, false) + Int(1) +
                                       Profile("Ann", 1, 2, 3, 4, 5, false, 0,
                                               std::numeric_limits<double>::quiet_NaN()) +
                                       Name("Ann")},
        {"far too long", good + std::string(70000, '\0')},
    };

    // The good file itself reads.
    WriteDiskFile("Marblefall.dat", good);
    // The good file loads, so every case below differs from it only in its one fault.
    ProfileStore check;
    EXPECT_TRUE(check.Load());
    EXPECT_EQ(check.GetOptions().GetMusicVolume(), 10);

    for (const Case& c : cases)
    {
        // Clearing the plain refused name first makes each refused file take that name rather than
        // a numbered one.
        std::remove("Marblefall.dat.bad");
        WriteDiskFile("Marblefall.dat", c.bytes);
        ProfileStore store;
        // A profile added before Load must be gone afterwards, because a refused file leaves only
        // the defaults.
        store.AddProfile("Stale");
        EXPECT_FALSE(store.Load()) << c.what;
        ExpectDefaults(store);
        // The refused bytes are moved aside unchanged, and the default file is written in their
        // place.
        EXPECT_EQ(ReadDiskFile("Marblefall.dat.bad"), c.bytes) << c.what;
        EXPECT_EQ(SaveFile(), DEFAULT_FILE) << c.what;
    }
}

TEST_F(ProfileStoreTest, EveryRefusedFileIsKeptUnderANameOfItsOwn)
{
    const std::string damaged[] = {"002first", "002second", "002third"};
    for (int i = 0; i < 3; ++i)
    {
        WriteDiskFile("Marblefall.dat", damaged[i]);
        // The message on standard error must name where the refused file was kept.
        testing::internal::CaptureStderr();
        ProfileStore store;
        EXPECT_FALSE(store.Load());
        const std::string said = testing::internal::GetCapturedStderr();
        // Number 1 is the plain refused name, and 2 and 3 add a suffix, as the reads below show.
        const std::string keptAs = ProfileStore::GetRefusedFileName(i + 1).GetString();
        EXPECT_NE(said.find("kept as " + keptAs), std::string::npos) << said;
        EXPECT_EQ(SaveFile(), DEFAULT_FILE);
    }
    EXPECT_EQ(ReadDiskFile("Marblefall.dat.bad"), "002first");
    EXPECT_EQ(ReadDiskFile("Marblefall.dat.bad.2"), "002second");
    EXPECT_EQ(ReadDiskFile("Marblefall.dat.bad.3"), "002third");
}

TEST_F(ProfileStoreTest, DamagedFileThatCannotBeMovedAsideIsNotOverwritten)
{
    // Every name a refused file may take is in use.
    WriteDiskFile("Marblefall.dat.bad", "old");
    // Fills the plain refused name and numbers 2 to 1000.
    for (int number = 2; number <= 1000; ++number)
        WriteDiskFile(ProfileStore::GetRefusedFileName(number).GetString(), "old");
    WriteDiskFile("Marblefall.dat", "002garbage");

    testing::internal::CaptureStderr();
    ProfileStore store;
    EXPECT_FALSE(store.Load());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("kept as"), std::string::npos) << said;
    EXPECT_NE(said.find("could not be moved aside"), std::string::npos) << said;
    ExpectDefaults(store);
    // With nowhere to move it, the damaged file stays in place, and the store runs on defaults.
    EXPECT_EQ(SaveFile(), "002garbage");
    store.AddProfile("Ann");
    // A save would overwrite the damaged file, so it fails as long as the file cannot be moved
    // aside.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(SaveFile(), "002garbage");

    // Once the way is clear the damaged file is kept and the store saved.
    std::remove(ProfileStore::GetRefusedFileName(500).GetString());
    // Freeing number 500 alone is enough. The damaged file takes that name and the save goes
    // ahead.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(ReadDiskFile(ProfileStore::GetRefusedFileName(500).GetString()), "002garbage");
    // The names that were already in use keep their old contents.
    EXPECT_EQ(ReadDiskFile("Marblefall.dat.bad"), "old");
    ProfileStore loaded;
    EXPECT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetProfileCount(), 1);
}

TEST_F(ProfileStoreTest, ASaveThatCannotBeWrittenIsSaidOnceAndKept)
{
    // A file stands where the save folder should be.
    WriteDiskFile("blocker", "not a folder");
    // Writing under "blocker/" fails with ENOTDIR, since blocker is a file.
    kaTessera::GetInstance()->SetSavePath("blocker/");
    ProfileStore store;
    store.AddProfile("Ann");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Save());
    // Two failed saves print the error once.
    EXPECT_FALSE(store.Save());
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string error = store.GetSaveError().GetString();
    EXPECT_NE(error.find("blocker/Marblefall.dat"), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(ENOTDIR)), std::string::npos) << error;
    EXPECT_EQ(said, error + "\n") << "said once, on standard error";

    // A save that works clears it; the next failure is said again.
    kaTessera::GetInstance()->SetSavePath("./");
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.GetSaveError().IsEmpty());
    const std::string saved = SaveFile();
    // A folder at the temporary name makes the next save fail after one that worked.
    ASSERT_EQ(mkdir("Marblefall.dat.tmp", 0755), 0);
    testing::internal::CaptureStderr();
    store.AddProfile("Bo");
    EXPECT_FALSE(store.Save());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Marblefall.dat.tmp"), std::string::npos);
    // A failed save leaves the earlier file exactly as it was.
    EXPECT_EQ(SaveFile(), saved) << "the old file stays as it was";
}

TEST_F(ProfileStoreTest, CountersFromTheFileStopAtTheirLargestValue)
{
    // A valid file whose profile has made 2147483647 bombs and jokers.
    WriteDiskFile("Marblefall.dat", ReadDiskFile(FuzzSeedPath("save_file", "bombs-counter-max.dat")));
    // The seed is a file accepted whole, with a profile that is current.
    ProfileStore store;
    ASSERT_TRUE(store.Load());
    PlayerProfile* profile = store.GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->GetBombsMade(), INT_MAX);
    // Counting past INT_MAX stays at INT_MAX rather than wrapping.
    profile->CountBombMade();
    profile->CountJokerMade();
    EXPECT_EQ(profile->GetBombsMade(), INT_MAX);
    EXPECT_EQ(profile->GetJokersMade(), INT_MAX);

    profile->SetRoundScore(INT_MAX - 5);
    // INT_MAX - 5 plus 10 stops at INT_MAX.
    profile->AddRoundScore(10);
    EXPECT_EQ(profile->GetRoundScore(), INT_MAX);
    // MAX_PLAY_TIME - 0.5 plus 1.0 stops at MAX_PLAY_TIME.
    profile->SetPlayTime(PlayerProfile::MAX_PLAY_TIME - 0.5);
    profile->AddPlayTime(1.0);
    EXPECT_EQ(profile->GetPlayTime(), PlayerProfile::MAX_PLAY_TIME);

    // A play time of 1e300 in the file is read as MAX_PLAY_TIME rather than refused.
    WriteDiskFile("Marblefall.dat", "001" + DefaultTable() + Options(1, 2, false) + Int(1) +
                                        Profile("Ann", 0, 0, 0, 0, 0, false, 0, 1e300) + Name("Ann"));
    ProfileStore ancient;
    ASSERT_TRUE(ancient.Load());
    EXPECT_EQ(ancient.GetCurrentProfile()->GetPlayTime(), PlayerProfile::MAX_PLAY_TIME);
}

TEST_F(ProfileStoreTest, SavingReplacesTheOldFileWholeOrNotAtAll)
{
    ProfileStore big;
    big.ResetTable(false);
    // Eight 200-byte names make a file far longer than the default one.
    for (int i = 0; i < 8; ++i)
        big.AddProfile(kaString(std::string(200, static_cast<char>('a' + i)).c_str()));
    ASSERT_TRUE(big.Save());

    // A shorter file leaves nothing of the longer one behind.
    ProfileStore small;
    // With no Save call here, the file is now the default one. It is shorter than before, with
    // nothing of the long file left after it.
    small.ResetTable(false);
    EXPECT_EQ(SaveFile(), DEFAULT_FILE);
    EXPECT_FALSE(PathExists("Marblefall.dat.tmp"));

    // When the new file cannot be written, the old one stays as it was.
    ASSERT_EQ(mkdir("Marblefall.dat.tmp", 0755), 0);
    // The folder at the temporary name makes the save fail, and the file stays the short default
    // one.
    EXPECT_FALSE(big.Save());
    EXPECT_EQ(SaveFile(), DEFAULT_FILE);
    ASSERT_EQ(rmdir("Marblefall.dat.tmp"), 0);
    EXPECT_TRUE(big.Save());
    ProfileStore loaded;
    loaded.Load();
    EXPECT_EQ(loaded.GetProfileCount(), 8);
}

// ==== The application and the store ====
TEST_F(ProfileStoreTest, ApplicationStartsInTheSavedDisplayModeAndSavesAtQuit)
{
    for (bool fullScreen : {false, true})
    {
        // One profile, with the full-screen flag taking each value in turn.
        WriteDiskFile("Marblefall.dat", "001" + DefaultTable() + Options(100, 90, fullScreen) + Int(1) +
                                            Profile("Ann", 0, 0, 0, 0, 0, false, 0, 0.0) + Name("Ann"));
        // A data.dat holding a string table with a single empty entry, enough for the application
        // to start.
        DataArchive archive("data.dat", {{"data/english.xml", "<stringdb><string caption=\"\"/></stringdb>"}});
        GameApplication application;
        ASSERT_TRUE(application.Init(0x31));
        EXPECT_EQ(kaVideoSystem::GetInstance()->IsFullscreen(), fullScreen);
        ASSERT_NE(application.GetCurrentProfile(), nullptr);
        application.GetCurrentProfile()->SetBestCombo(7);
        // Quit saves and drops the store, so the new best combo must be in the file.
        application.Quit();
        EXPECT_EQ(application.GetStore(), nullptr);

        ProfileStore saved;
        EXPECT_TRUE(saved.Load());
        EXPECT_EQ(saved.GetOptions().IsFullScreen(), fullScreen);
        EXPECT_EQ(saved.GetCurrentProfile()->GetBestCombo(), 7);
    }
}
