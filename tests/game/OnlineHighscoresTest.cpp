/*
 * Tests the online highscore code: reading a server answer into the table rows, building submit
 * and fetch queries and URLs, and finding the server address. The AnswerRows fixture fills every
 * row with a known local entry, so each test can see which rows an answer rewrote and check that a
 * refused answer left them all alone. Several tests store their inputs with KeepFuzzSeed under one
 * seed group, and one test reads large stored seeds back to time the refusal. The server-setting
 * tests move the engine's save path and set an environment variable, then put the save path back
 * at the end.
 */
#include "FuzzSeeds.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaPlatformTestSupport.h"
#include "engine/kaTessera.h"
#include "game/HighscoreEntry.h"
#include "game/OnlineHighscores.h"
#include "game/ProfileStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace
{
// Sizing the fixture array and every loop from the store's table size keeps them in step if that
// size changes.
const int ROWS = ProfileStore::TABLE_ROWS;
// A zero byte, bytes that are not text, and lines with no key or only "=" come before one valid
// line, which the settings reader is expected to still find.
const char GARBAGE_SETTINGS[] = "\0\xFF\n=\n==\nhighscore_server = http://after-garbage";
// Built with sizeof minus one wherever it is used, so the embedded zero byte and the text after it
// stay in the std::string instead of ending it.
const char NUL_ANSWER[] = "<entry>\0<player name=\"a\">1</player></entry>";

// Appends count copies, so Repeat("<a>", 3) is "<a><a><a>" and a count of zero or less gives an
// empty string.
std::string Repeat(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

// Ten rows that no answer would produce, to see what an answer changed.
class AnswerRows : public testing::Test
{
protected:
    // Row i gets score 100 - i, so row 0 holds 100 and row 3 holds 97; level 7 differs from the 0
    // that a row read from an answer gets.
    AnswerRows()
    {
        for (int i = 0; i < ROWS; ++i)
            rows[i] = HighscoreEntry("local", 100 - i, 7, 0);
    }

    // Passing data and size instead of a C string lets answers with embedded zero bytes reach the
    // reader whole.
    bool Read(const std::string& answer) { return OnlineHighscores::ReadAnswer(answer.data(), answer.size(), rows); }

    // Players(3) gives P0 at 1000, P1 at 999 and P2 at 998, each with a name attribute.
    static std::string Players(int count)
    {
        std::string players;
        for (int i = 0; i < count; ++i)
            players += "<player name=\"P" + std::to_string(i) + "\">" + std::to_string(1000 - i) + "</player>";
        return players;
    }

    // Only names and scores are compared; levels are not checked.
    void ExpectUnchanged()
    {
        for (int i = 0; i < ROWS; ++i)
        {
            EXPECT_STREQ(rows[i].GetName(), "local") << "row " << i;
            EXPECT_EQ(rows[i].GetScore(), 100 - i) << "row " << i;
        }
    }

    HighscoreEntry rows[ROWS];
};

TEST_F(AnswerRows, PlayersFillTheRowsAndTheRestIsBlank)
{
    struct sCase
    {
        int players;
        int filled;
    };
    // All cases reuse the same rows in turn, so any row an earlier case filled must come back
    // blank when a later, shorter answer is read; 12 players fill only the 10 rows and the rest
    // are dropped.
    for (const sCase c : {sCase{3, 3}, sCase{0, 0}, sCase{10, 10}, sCase{12, 10}})
    {
        SCOPED_TRACE(c.players);
        const std::string answer = "<?xml version=\"1.0\"?>\n<entry>" + Players(c.players) + "</entry>";
        KeepFuzzSeed("highscore_answer", "players-" + std::to_string(c.players) + ".xml", answer);
        ASSERT_TRUE(Read(answer));
        for (int i = 0; i < c.filled; ++i)
        {
            EXPECT_STREQ(rows[i].GetName(), ("P" + std::to_string(i)).c_str());
            EXPECT_EQ(rows[i].GetScore(), 1000 - i);
            EXPECT_EQ(rows[i].GetLevel(), 0);
        }
        for (int i = c.filled; i < ROWS; ++i)
        {
            EXPECT_STREQ(rows[i].GetName(), " ") << "row " << i;
            EXPECT_EQ(rows[i].GetScore(), 0) << "row " << i;
        }
    }
}

TEST_F(AnswerRows, RowsStartAtTheFirstPlayerAndFollowAnySibling)
{
    // The title before the first player is skipped, the third player has no name attribute and
    // gets an empty name, and row 3 stays blank as " ".
    ASSERT_TRUE(Read("<entry><title>x</title><player name=\"A\">5</player><row name=\"B\">4</row>"
                     "<player>3</player></entry>"));
    EXPECT_STREQ(rows[0].GetName(), "A");
    EXPECT_STREQ(rows[1].GetName(), "B") << "siblings count whatever their names";
    EXPECT_EQ(rows[1].GetScore(), 4);
    EXPECT_STREQ(rows[2].GetName(), "") << "no name attribute";
    EXPECT_STREQ(rows[3].GetName(), " ");
}

TEST_F(AnswerRows, ScoresAreReadLikeAtoiAndNeverBelowZero)
{
    struct sCase
    {
        const char* text;
        int score;
    };
    // Digits are read up to the first non-digit, so "77 points" gives 77; negatives become 0,
    // text, empty and self-closing players give 0, and a too-large value stops at 2147483647.
    const sCase cases[] = {
        {"<player name=\"a\">1234</player>", 1234},
        {"<player name=\"a\">77 points</player>", 77},
        {"<player name=\"a\"> -5</player>", 0},
        {"<player name=\"a\">-99999999999999</player>", 0},
        {"<player name=\"a\">abc</player>", 0},
        {"<player name=\"a\"></player>", 0},
        {"<player name=\"a\"/>", 0},
        {"<player name=\"a\">99999999999999</player>", 2147483647},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Read(std::string("<entry>") + c.text + "</entry>"));
        EXPECT_EQ(rows[0].GetScore(), c.score);
    }
}

TEST_F(AnswerRows, NamesComeBackAsTheSameText)
{
    // The escaped name is decoded back to its characters, and the 600-character name is cut to
    // MAX_NAME_LENGTH - 1.
    ASSERT_TRUE(Read("<entry><player name=\"&quot;/&gt;&lt;x a=&quot;\">1</player>"
                     "<player name=\"" + std::string(600, 'n') + "\">2</player></entry>"));
    EXPECT_STREQ(rows[0].GetName(), "\"/><x a=\"");
    EXPECT_EQ(rows[1].GetName().GetLength(), ProfileStore::MAX_NAME_LENGTH - 1) << "cut to what a save holds";
}

TEST_F(AnswerRows, UnusableAnswersChangeNothing)
{
    // Covered here: no markup, the wrong root, a missing close tag, an unclosed quote, text hidden
    // after a zero byte, a root wrapped in another element, and nesting far too deep.
    const std::string cases[] = {
        "",
        "not xml at all",
        "<html><body>502 Bad Gateway</body></html>",
        "<entry><player name=\"a\">1</player>",
        "<entry><player name=\"a>1</player></entry>",
        // Whatever follows a zero byte is not read.
        std::string(NUL_ANSWER, sizeof(NUL_ANSWER) - 1),
        "<list><entry><player name=\"a\">1</player></entry></list>",
        // Far deeper than any answer, as a hostile server might send.
        "<entry>" + Repeat("<a>", 30000),
    };
    for (const std::string& answer : cases)
    {
        SCOPED_TRACE(answer.substr(0, 60));
        EXPECT_FALSE(Read(answer));
        ExpectUnchanged();
    }
}

// What the nesting and attribute counts must not mistake for markup.
TEST_F(AnswerRows, MarkupCharactersInTextValuesAndCommentsAreRead)
{
    // The comment holds a close tag, the attribute values hold ">", "/" and "=", and the CDATA
    // holds closing tags; none of them may end an element or add a row.
    const std::string answer = "<?xml version=\"1.0\"?><!DOCTYPE entry><entry><!-- </entry> <a> -->"
                               "<player name=\"a/>b</c>=\" x = 'y>z'>1 /> &lt;/x&gt; = </player>"
                               "<player name='q'>2<![CDATA[</player></entry>]]></player></entry>";
    KeepFuzzSeed("highscore_answer", "markup-in-text.xml", answer);
    ASSERT_TRUE(Read(answer));
    EXPECT_STREQ(rows[0].GetName(), "a/>b</c>=");
    EXPECT_EQ(rows[0].GetScore(), 1);
    EXPECT_STREQ(rows[1].GetName(), "q");
    EXPECT_EQ(rows[1].GetScore(), 2);
    EXPECT_STREQ(rows[2].GetName(), " ");
}

TEST_F(AnswerRows, NestingAndAttributesAreHeldWithinBounds)
{
    // Each within case reaches exactly depth levels (entry, player and depth - 2 e elements) and
    // exactly MAX_ANSWER_ATTRIBUTES attributes (name plus a1 to a(MAX-1)); each past case goes one
    // over.
    const int depth = OnlineHighscores::MAX_ANSWER_DEPTH;
    std::string attributes;
    for (int i = 1; i < OnlineHighscores::MAX_ANSWER_ATTRIBUTES; ++i)
        attributes += " a" + std::to_string(i) + "=\"\"";
    // open already sits at the full depth, so the two e elements after a declaration go past it
    // unless the declaration's text were wrongly counted as closing tags.
    const std::string open = "<entry><player name=\"A\">" + Repeat("<e>", depth - 2);
    const std::string past[] = {
        "<entry><player name=\"A\">" + Repeat("<e>", depth - 1) + Repeat("</e>", depth - 1) + "</player></entry>",
        "<entry><player name=\"A\"" + attributes + " z=\"\"/></entry>",
        // Where the parser ends a declaration: at its first ">" outside
        // the quoted values it reads, and at any ">" inside others.
        open + "<?xml version=\"" + Repeat("</e>", depth) + "\"?>" + Repeat("<e>", 2),
        open + "<?xml other=\"x>" + Repeat("<e>", 2),
    };
    for (const std::string& answer : past)
    {
        SCOPED_TRACE(answer.substr(0, 60));
        EXPECT_FALSE(Read(answer));
        ExpectUnchanged();
    }
    const std::string within[] = {
        "<entry><player name=\"A\">" + Repeat("<e>", depth - 2) + Repeat("</e>", depth - 2) + "</player></entry>",
        "<entry><player name=\"A\"" + attributes + "/></entry>",
    };
    for (const std::string& answer : within)
    {
        SCOPED_TRACE(answer.substr(0, 60));
        ASSERT_TRUE(Read(answer));
        EXPECT_STREQ(rows[0].GetName(), "A");
    }
}

// Answers a hostile server sent that held the game for seconds in the
// parser: each is refused before the parser sees it, so at once. The bound
// on the time is far above what the refusal takes and far below what
// parsing took.
TEST_F(AnswerRows, AnswersThatWouldHoldTheParserAreRefusedAtOnce)
{
    for (const char* seed : {"nested-text.xml", "many-attributes.xml"})
    {
        SCOPED_TRACE(seed);
        const std::string answer = ReadDiskFile(FuzzSeedPath("highscore_answer", seed));
        // Checks that the seed was found and is the large one; an empty answer would be refused
        // anyway and prove nothing about the time.
        ASSERT_GT(answer.size(), 90000u);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(Read(answer));
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 500.0) << "milliseconds";
        ExpectUnchanged();
    }
}

TEST(OnlineQueries, SubmitAndFetchCarryTheirValuesInOrder)
{
    // The name, points and mode go in fixed positions, with an empty surname field between them.
    EXPECT_STREQ(OnlineHighscores::SubmitQuery("Ann", 1234, 1),
                 "fname=Ann&fsurename=&fgame=MarblefallV1.02&fpoints=1234&fgamemode=1&fcompany=QUILLFAN");
    EXPECT_STREQ(OnlineHighscores::FetchQuery(1), "&fgame=MarblefallV1.02&fgamemode=1&fmaxentries=10,");
    const OnlineHighscores server("http://scores.test:8090/");
    EXPECT_STREQ(server.FetchUrl(2),
                 "http://scores.test:8090/games/marblefall/hiscore/get_highscore.php?"
                 "&fgame=MarblefallV1.02&fgamemode=2&fmaxentries=10,");
    EXPECT_STREQ(server.SubmitUrl("Ann", 5, 1),
                 "http://scores.test:8090/games/marblefall/hiscore/update_highscore.php?"
                 "fname=Ann&fsurename=&fgame=MarblefallV1.02&fpoints=5&fgamemode=1&fcompany=QUILLFAN");
}

TEST(OnlineQueries, ANameCannotChangeTheQuery)
{
    // Percent-encoding "&", "=", "#", the space and byte 0xE9 as %26, %3D, %23, %20 and %E9 keeps
    // the name from adding a second fpoints field.
    EXPECT_STREQ(OnlineHighscores::SubmitQuery("A&fpoints=9#x \xE9", 3, 1),
                 "fname=A%26fpoints%3D9%23x%20%E9&fsurename=&fgame=MarblefallV1.02&fpoints=3&fgamemode=1"
                 "&fcompany=QUILLFAN");
}

TEST(ServerSetting, FoundInTheLinesOfTheSettingsText)
{
    struct sCase
    {
        std::string text;
        const char* address;
    };
    // Cases cover trimmed spaces and CRLF, the first match winning, a key that must match in full,
    // "#" comment lines, a key with no "=", and empty text.
    const sCase cases[] = {
        {"highscore_server = http://scores.test:9000\n", "http://scores.test:9000"},
        {"# my server\r\n\r\n  highscore_server=http://a:1  \r\n", "http://a:1"},
        {"other = x\nhighscore_server = http://first\nhighscore_server = http://second\n", "http://first"},
        {"highscore_server_old = http://no\n", ""},
        {"# highscore_server = http://commented\n", ""},
        {"highscore_server\n", ""},
        {"", ""},
        {std::string(GARBAGE_SETTINGS, sizeof(GARBAGE_SETTINGS) - 1), "http://after-garbage"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The pointer difference gives each case its index, so every seed gets its own file name.
        KeepFuzzSeed("highscore_answer", "settings-" + std::to_string(&c - cases) + ".cfg", c.text);
        EXPECT_STREQ(OnlineHighscores::ReadServerSetting(c.text.data(), c.text.size()), c.address);
    }
}

// The environment variable wins over the settings file, which wins over
// the default.
TEST(ServerSetting, EnvironmentThenFileThenDefault)
{
    ScratchFolder folder;
    kaTessera* engine = kaTessera::GetInstance();
    const kaString savePath = engine->GetSavePath();
    // The settings file is looked for under the save path, so it now lives in the scratch folder.
    engine->SetSavePath((folder.Path() + "/").c_str());
    // Every check starts with no server variable set.
    const ScopedVariable variable(OnlineHighscores::SERVER_VARIABLE, nullptr);

    EXPECT_STREQ(OnlineHighscores::FindServerAddress(), OnlineHighscores::DEFAULT_SERVER);
    WriteDiskFile(folder / "Marblefall.cfg", "highscore_server = http://from-file:1\n");
    EXPECT_STREQ(OnlineHighscores::FindServerAddress(), "http://from-file:1");
    setenv(OnlineHighscores::SERVER_VARIABLE, "http://from-environment:2", 1);
    EXPECT_STREQ(OnlineHighscores::FindServerAddress(), "http://from-environment:2");
    // An empty value counts as unset, so the file's address is used again.
    setenv(OnlineHighscores::SERVER_VARIABLE, "", 1);
    EXPECT_STREQ(OnlineHighscores::FindServerAddress(), "http://from-file:1") << "an empty variable sets nothing";

    // Puts the engine's save path back so later tests do not use the scratch folder.
    engine->SetSavePath(savePath);
}
}
