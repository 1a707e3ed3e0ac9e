/*
 * Tests kaStringDatabase loading language XML files and kaLanguageDatabase choosing which file to
 * load. Loading is checked for id range, text encoding, nesting depth and size limits, duplicate
 * ids, the fallback to id 0, clearing after a failed load, and preferring a loose file over an
 * archive member. The fixture writes each text to one scratch file and reloads the same m_db, so
 * every test also checks that a new Load replaces what was there. LanguageFile wraps entries in a
 * stringdb root with an ISO-8859-1 declaration. Some tests keep their input as fuzz seeds or load
 * saved seeds.
 */
#include "engine/kaLanguageDatabase.h"
#include "engine/kaStringDatabase.h"

#include "FuzzSeeds.h"
#include "engine/kaAssetSource.h"
#include "engine/kaFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An empty kaString holds no text at all; compare texts as std::string.
std::string Text(const kaString& text)
{
    return text.IsEmpty() ? std::string() : std::string(text.GetString());
}

std::string LanguageFile(const std::string& entries)
{
    // The declared ISO-8859-1 encoding is expected to be ignored; texts are still read as UTF-8.
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
           "<stringdb language=\"testish\">\n" + entries + "</stringdb>\n";
}

class kaStringDatabaseFixture : public testing::Test
{
protected:
    // Writes the text as a loose file and loads it into m_db.
    bool LoadText(const std::string& text)
    {
        // Each call overwrites the same file, so the Load sees only the latest text.
        const std::string path = m_scratch / "lang.xml";
        WriteDiskFile(path, text);
        return m_db.Load(path.c_str());
    }

    ScratchFolder m_scratch;
    kaStringDatabase m_db;
};

TEST_F(kaStringDatabaseFixture, CountIsHighestIdPlusOneAndEachIdKeepsItsCaption)
{
    ASSERT_TRUE(LoadText(LanguageFile("<string stringid=\"1\" descriptor=\"one\" caption=\"first\"/>\n"
                                      "<string stringid=\"5\" descriptor=\"five\" caption=\"fifth\"/>\n"
                                      "<string stringid=\"3\" caption=\"third\"/>\n")));
    // The count is the highest id plus one: ids 1, 3 and 5 give 6, not the 3 entries present.
    EXPECT_EQ(m_db.GetCount(), 6);
    EXPECT_EQ(Text(m_db.GetString(5)), "fifth");
    EXPECT_EQ(Text(m_db.GetString(1)), "first");
    EXPECT_EQ(Text(m_db.GetString(3)), "third");
    EXPECT_EQ(Text(m_db.GetDescriptor(5)), "five");
    // An entry without a descriptor answers with an empty text.
    EXPECT_EQ(Text(m_db.GetDescriptor(3)), "");
    EXPECT_EQ(Text(m_db.GetLanguageName()), "testish");
    // The ids come back in ascending order although the file lists 5 before 3.
    EXPECT_EQ(m_db.GetIds(), (std::vector<int>{1, 3, 5}));
    // Saves the file just written under "language" as a fuzz seed.
    KeepFuzzSeed("language", "lang.xml", ReadDiskFile(m_scratch / "lang.xml"));
}

// Texts keep their UTF-8 bytes, and character references become UTF-8,
// even where an old file declares another encoding.
TEST_F(kaStringDatabaseFixture, TextsAreUtf8WhateverTheDeclarationSays)
{
    const std::string entries = "<string stringid=\"1\" caption=\"Gr\xC3\xB6\xC3\x9F" "e\"/>\n"
                                "<string stringid=\"2\" caption=\"&#x141;&#xF3;d&#378; &#x416;\"/>\n";
    // Four headings: a UTF-8 declaration, an ISO-8859-1 declaration, a byte order mark alone, and
    // nothing at all; each must give the same UTF-8 texts.
    for (const std::string& declaration : {std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"),
                                           std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"),
                                           std::string("\xEF\xBB\xBF"), std::string()})
    {
        ASSERT_TRUE(LoadText(declaration + "<stringdb language=\"polish\">\n" + entries + "</stringdb>\n"))
            << declaration;
        EXPECT_EQ(Text(m_db.GetString(1)), "Gr\xC3\xB6\xC3\x9F" "e") << declaration;
        EXPECT_EQ(Text(m_db.GetString(2)), "\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\x96") << declaration;
    }
}

TEST_F(kaStringDatabaseFixture, IdsOutsideZeroTo65535AreSkipped)
{
    testing::internal::CaptureStderr();
    // Four entries are out of range (int max, a number past long, 65536 and -1); 65535 and 4 are
    // kept, so the count is 65535 + 1 = 65536.
    ASSERT_TRUE(LoadText(LanguageFile("<string stringid=\"2147483647\" caption=\"int max\"/>\n"
                                      "<string stringid=\"99999999999999999999\" caption=\"past long\"/>\n"
                                      "<string stringid=\"65536\" caption=\"one too far\"/>\n"
                                      "<string stringid=\"-1\" caption=\"negative\"/>\n"
                                      "<string stringid=\"65535\" caption=\"last\"/>\n"
                                      "<string stringid=\"4\" caption=\"four\"/>\n")));
    const std::string said = testing::internal::GetCapturedStderr();
    // One summary line with the number of skipped entries, not one line per entry.
    EXPECT_EQ(said, "language file \"" + m_scratch / "lang.xml" + "\": 4 entries skipped, their ids not among 0 to 65535\n");
    EXPECT_EQ(m_db.GetCount(), 65536);
    EXPECT_EQ(Text(m_db.GetString(65535)), "last");
    EXPECT_EQ(Text(m_db.GetString(4)), "four");
    EXPECT_FALSE(m_db.HasString(65536));
    EXPECT_FALSE(m_db.HasString(-1));
    EXPECT_FALSE(m_db.HasString(2147483647));

    // The file that once made the count negative.
    ASSERT_TRUE(m_db.Load(FuzzSeedPath("language", "stringid-intmax.xml").c_str()));
    EXPECT_EQ(m_db.GetCount(), 1);
    EXPECT_FALSE(m_db.HasString(2147483647));
}

TEST_F(kaStringDatabaseFixture, OversizedOrDeeplyNestedFilesAreRefusedAsBroken)
{
    // Builds a string element that wraps depth empty x elements.
    const auto nested = [](int depth) {
        std::string open;
        std::string close;
        for (int i = 0; i < depth; ++i)
        {
            open += "<x>";
            close = "</x>" + close;
        }
        return "<string stringid=\"1\" caption=\"a\">" + open + close + "</string>\n";
    };
    // stringdb and string are two levels; the limit is sixteen.
    EXPECT_TRUE(LoadText(LanguageFile(nested(14))));
    EXPECT_FALSE(LoadText(LanguageFile(nested(15))));
    // Markup inside comments, character data and quoted values is no element.
    EXPECT_TRUE(LoadText(LanguageFile("<!-- <a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a> -->\n"
                                      "<string stringid=\"1\" caption=\"&lt;a&gt; > a\"/>\n"
                                      "<string stringid=\"2\"><![CDATA[<a><a><a><a><a><a><a><a><a><a><a>"
                                      "<a><a><a><a><a><a>]]></string>\n")));
    // The CDATA inside the string element is not taken as its caption, so entry 2 is empty.
    EXPECT_EQ(Text(m_db.GetString(2)), "");

    std::string big;
    // Entries are added until the text passes 1 MiB; ids wrap at 60000, so the size alone is why
    // the file is refused.
    for (int i = 0; big.size() <= 1024 * 1024; ++i)
        big += "<string stringid=\"" + std::to_string(i % 60000) + "\" caption=\"padding padding padding\"/>\n";
    EXPECT_FALSE(LoadText(LanguageFile(big)));
    // The refused load leaves the database empty.
    EXPECT_EQ(m_db.GetCount(), 0);

    // Twenty thousand levels took the parser seconds, unclosed or closed.
    const std::string deep = ReadDiskFile(FuzzSeedPath("language", "deep-nesting.xml"));
    EXPECT_FALSE(LoadText(deep));
    std::string closed = deep;
    // Appends one closing tag for each opening tag found, so even a balanced deep file is expected
    // to be refused.
    for (size_t at = deep.find("<a>"); at != std::string::npos; at = deep.find("<a>", at + 1))
        closed += "</a>";
    EXPECT_FALSE(LoadText(closed + "<string stringid=\"1\" caption=\"x\"/></stringdb>"));
    EXPECT_EQ(m_db.GetCount(), 0);
}

TEST_F(kaStringDatabaseFixture, FirstEntryOfAnIdWinsAndLaterElementsOfAnyNameAreEntries)
{
    // Entry 2 keeps its first caption; the later other element still counts as an entry; 8 has no
    // caption and reads empty; the entry without an id lands on 0; count 9 is id 8 + 1.
    ASSERT_TRUE(LoadText(LanguageFile("<string stringid=\"2\" caption=\"kept\"/>\n"
                                      "<string stringid=\"2\" caption=\"dropped\"/>\n"
                                      "<other stringid=\"7\" caption=\"from another element\"/>\n"
                                      "<string stringid=\"8\" descriptor=\"no caption\"/>\n"
                                      "<string caption=\"no id means zero\"/>\n")));
    EXPECT_EQ(Text(m_db.GetString(2)), "kept");
    EXPECT_EQ(Text(m_db.GetString(7)), "from another element");
    EXPECT_TRUE(m_db.HasString(8));
    EXPECT_EQ(Text(m_db.GetString(8)), "");
    EXPECT_EQ(Text(m_db.GetString(0)), "no id means zero");
    EXPECT_EQ(m_db.GetCount(), 9);
}

TEST_F(kaStringDatabaseFixture, ElementsBeforeTheFirstStringAreNotEntries)
{
    // The note element comes before the first string element, so id 4 is not loaded; count 2 is id
    // 1 + 1.
    ASSERT_TRUE(LoadText(LanguageFile("<note stringid=\"4\" caption=\"ignored\"/>\n"
                                      "<string stringid=\"1\" caption=\"one\"/>\n")));
    EXPECT_FALSE(m_db.HasString(4));
    EXPECT_EQ(m_db.GetCount(), 2);
}

TEST_F(kaStringDatabaseFixture, AbsentIdFallsBackToIdZeroElseEmpty)
{
    ASSERT_TRUE(LoadText(LanguageFile("<string stringid=\"0\" caption=\"fallback\"/>\n"
                                      "<string stringid=\"4\" caption=\"four\"/>\n")));
    // Id 999 is absent, so the caption of id 0 is returned.
    EXPECT_EQ(Text(m_db.GetString(999)), "fallback");

    kaStringDatabase withoutZero;
    const std::string path = m_scratch / "nozero.xml";
    WriteDiskFile(path, LanguageFile("<string stringid=\"4\" caption=\"four\"/>\n"));
    ASSERT_TRUE(withoutZero.Load(path.c_str()));
    // This file has no id 0, so absent id 999 yields an empty text.
    const kaString& absent = withoutZero.GetString(999);
    EXPECT_EQ(Text(absent), "");
    // The reference stays valid across further lookups.
    EXPECT_EQ(Text(withoutZero.GetString(4)), "four");
    EXPECT_EQ(Text(absent), "");
    // 5 is the highest id, 4, plus one.
    EXPECT_EQ(withoutZero.GetCount(), 5);
}

// Whatever is wrong with the file, the database ends up empty and every
// lookup answers with an empty text instead of stale or garbage entries.
TEST_F(kaStringDatabaseFixture, UnusableFileLeavesAnEmptyDatabase)
{
    const struct
    {
        const char* label;
        const char* text; // null: no file at all
    } cases[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"not XML", "caption=\"x\" this is no markup"},
        {"unclosed element", "<stringdb language=\"x\"><string stringid=\"1\" caption=\"a\"/>"},
        {"other root element", "<strings><string stringid=\"1\" caption=\"a\"/></strings>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case first loads a good file, so a stale entry exists that the failed Load must
        // clear.
        ASSERT_TRUE(LoadText(LanguageFile("<string stringid=\"0\" caption=\"stale\"/>\n")));
        const std::string path = m_scratch / "broken.xml";
        // Removes the previous case's file, so the "missing file" case really has no file.
        std::remove(path.c_str());
        if (c.text)
            WriteDiskFile(path, c.text);
        EXPECT_FALSE(m_db.Load(path.c_str()));
        EXPECT_EQ(m_db.GetCount(), 0);
        EXPECT_EQ(Text(m_db.GetString(0)), "");
        EXPECT_EQ(Text(m_db.GetString(1)), "");
    }
}

TEST_F(kaStringDatabaseFixture, ReadsTheArchiveMemberUnlessALooseFileExists)
{
    // The large one is refused by the size it declares, before it is read.
    const std::string large = LanguageFile(std::string(kaAssetSource::MAX_TEXT_SIZE, ' '));
    // Writes data.dat holding two members.
    DataArchive archive(m_scratch / "data.dat",
                        {{"data/lang.xml", LanguageFile("<string stringid=\"1\" caption=\"packed\"/>\n")},
                         {"data/large.xml", large}});
    const std::string work = m_scratch / "work";
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    // Relative paths below, such as "data", are made inside work.
    ScopedWorkingFolder inside(work);

    // No loose data/lang.xml exists yet, so the archive member is read.
    ASSERT_TRUE(m_db.Load("data/lang.xml"));
    EXPECT_EQ(Text(m_db.GetString(1)), "packed");

    ASSERT_EQ(mkdir("data", 0755), 0);
    WriteDiskFile("data/lang.xml", LanguageFile("<string stringid=\"1\" caption=\"loose\"/>\n"));
    // Now a loose file of the same name exists, and it is read instead of the member.
    ASSERT_TRUE(m_db.Load("data/lang.xml"));
    EXPECT_EQ(Text(m_db.GetString(1)), "loose");

    EXPECT_FALSE(m_db.Load("data/absent.xml"));
    // The failed load leaves the database empty, so the earlier caption is gone.
    EXPECT_EQ(Text(m_db.GetString(1)), "");
    EXPECT_FALSE(m_db.Load("data/large.xml"));
}

TEST(kaLanguageDatabaseTest, AnswersEmptyUntilALanguageIsSet)
{
    // Before any SetLanguage: current language -1, no database, and every lookup returns an empty
    // text.
    kaLanguageDatabase languages;
    EXPECT_EQ(languages.GetCurrentLanguage(), -1);
    EXPECT_EQ(languages.GetStringDatabase(), nullptr);
    EXPECT_EQ(Text(languages.GetString(0)), "");
    EXPECT_EQ(Text(languages.GetString(12)), "");
}

TEST(kaLanguageDatabaseTest, FirstRegistrationWinsAndSettingAgainReloadsIntoAFreshDatabase)
{
    ScratchFolder scratch;
    const std::string first = scratch / "first.xml";
    const std::string second = scratch / "second.xml";
    WriteDiskFile(first, LanguageFile("<string stringid=\"1\" caption=\"old\"/>\n"
                                      "<string stringid=\"2\" caption=\"only in the old file\"/>\n"));
    WriteDiskFile(second, LanguageFile("<string stringid=\"1\" caption=\"wrong file\"/>\n"));

    kaLanguageDatabase languages;
    languages.AddLanguage(0, first.c_str());
    // A second registration for id 0 is ignored; the first file stays.
    languages.AddLanguage(0, second.c_str());
    languages.SetLanguage(0);
    EXPECT_EQ(languages.GetCurrentLanguage(), 0);
    EXPECT_EQ(Text(languages.GetString(1)), "old");
    EXPECT_EQ(languages.GetStringDatabase()->GetLanguageId(), 0);

    // Setting the same language again reloads the file; id 2 being gone shows a fresh database,
    // not a merge.
    WriteDiskFile(first, LanguageFile("<string stringid=\"1\" caption=\"new\"/>\n"));
    languages.SetLanguage(0);
    EXPECT_EQ(Text(languages.GetString(1)), "new");
    EXPECT_FALSE(languages.GetStringDatabase()->HasString(2));
}

TEST(kaLanguageDatabaseTest, UnregisteredLanguageGivesAnEmptyDatabase)
{
    ScratchFolder scratch;
    const std::string file = scratch / "lang.xml";
    WriteDiskFile(file, LanguageFile("<string stringid=\"0\" caption=\"font\"/>\n"));
    kaLanguageDatabase languages;
    languages.AddLanguage(0, file.c_str());
    languages.SetLanguage(0);
    ASSERT_EQ(Text(languages.GetString(3)), "font");

    // Language 4 was never registered: it becomes current with an empty database, and nothing
    // falls back to the previous language.
    languages.SetLanguage(4);
    EXPECT_EQ(languages.GetCurrentLanguage(), 4);
    ASSERT_NE(languages.GetStringDatabase(), nullptr);
    EXPECT_EQ(Text(languages.GetStringDatabase()->GetLanguageName()), "");
    EXPECT_EQ(Text(languages.GetString(3)), "");
}

TEST(kaLanguageDatabaseTest, ProcessWideInstanceIsNamed)
{
    // The singleton is named "langdb".
    EXPECT_STREQ(kaLanguageDatabase::GetInstance()->GetName(), "langdb");
}
}
