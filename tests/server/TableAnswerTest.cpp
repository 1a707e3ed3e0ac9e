/*
 * Feeds TableAnswer::Write rows as the store returns them, then reads its answer back with
 * StrictXml::Read and with the game's own readers, OnlineHighscores::ReadAnswer and
 * OnlineRounds::ReadTable. The first test shows that names made of markup characters come back
 * unchanged, so Write escapes them. Bytes that are not valid text come back as REPLACED, one per
 * byte, as the table's rows show. The second shows the attributes a row of a checked round gains,
 * and that both kinds of reader agree on names and scores.
 */
#include "StrictXml.h"
#include "TableAnswer.h"
#include "game/HighscoreEntry.h"
#include "game/OnlineHighscores.h"
#include "game/OnlineRounds.h"
#include "game/ProfileStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Names as a database written by hand or by an older server may hold
// them, and what a strict reader gets back.
TEST(TableAnswer, WellFormedWhateverTheDatabaseHolds)
{
    const std::string REPLACED = "\xEF\xBF\xBD";
    struct sCase
    {
        std::string stored;
        std::string read;
    };
    const sCase cases[] = {
        {"Ann", "Ann"},
        {"\"/><x a=\"&amp;'", "\"/><x a=\"&amp;'"},
        {"\xC3\xA9l\xC3\xA8ne", "\xC3\xA9l\xC3\xA8ne"},
        {"\xFF\xFE"
         "broken",
         REPLACED + REPLACED + "broken"},
        {"caf\xE9", "caf" + REPLACED},
        {"\xE6\x97", REPLACED + REPLACED},
        {std::string("a\0b\x01\x1B", 5), "a" + REPLACED + "b" + REPLACED + REPLACED},
        {"a\tb\nc\rd", "a\tb\nc\rd"},
        {"a\xEF\xBF\xBE\xEF\xBF\xBF", "a" + REPLACED + REPLACED},
        {"a\xC2\x85\xE2\x80\xAE"
         "b",
         "a\xC2\x85\xE2\x80\xAE"
         "b"},
        {std::string(255, 'n'), std::string(255, 'n')},
    };
    std::vector<ScoreStore::sRow> rows;
    for (const sCase& c : cases)
        rows.push_back({c.stored, 100 - static_cast<long long>(rows.size())});
    const std::string answer = TableAnswer::Write(rows);

    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(StrictXml::Read(answer, names, error)) << error;
    ASSERT_EQ(names.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(names[i], cases[i].read) << testing::PrintToString(cases[i].stored);

    // The game's reader fills a fixed array of ProfileStore::TABLE_ROWS entries; index 1 is the
    // markup-like name, which must come back exactly as stored.
    HighscoreEntry game[ProfileStore::TABLE_ROWS];
    ASSERT_TRUE(OnlineHighscores::ReadAnswer(answer.data(), answer.size(), game)) << "the game reads it too";
    EXPECT_STREQ(game[1].GetName(), "\"/><x a=\"&amp;'");
    EXPECT_EQ(game[9].GetScore(), 91);
}

// Rows of checked rounds carry their level and rules, and the best ten the
// number their recording is served by; the game's old reader still reads
// the names and scores.
TEST(TableAnswer, RowsOfRoundsCarryWhatTheGameShowsAndWatches)
{
    std::vector<ScoreStore::sRow> rows;
    for (int i = 0; i < 12; ++i)
    {
        ScoreStore::sRow row;
        row.name = "R&" + std::to_string(i);
        row.points = 5000 - i;
        row.level = i % 3;
        row.rules = 1;
        // Only the first ten rows get a recording number; rows 10 and 11 get 0.
        row.round = i < 10 ? 100 + i : 0;
        rows.push_back(row);
    }
    const std::string answer = TableAnswer::Write(rows);
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(StrictXml::Read(answer, names, error)) << error;
    EXPECT_NE(answer.find("<player name=\"R&amp;0\" level=\"0\" rules=\"1\" round=\"100\">5000</player>"),
              std::string::npos)
        << answer;

    std::vector<OnlineRounds::sRow> read;
    ASSERT_TRUE(OnlineRounds::ReadTable(answer.data(), answer.size(), read));
    ASSERT_EQ(read.size(), 10u) << "the game asks for ten";
    // Row 4 was written with 5000 - 4 = 4996 points, level 4 % 3 = 1 and round 100 + 4 = 104.
    EXPECT_STREQ(read[4].name.GetString(), "R&4");
    EXPECT_EQ(read[4].score, 4996);
    EXPECT_EQ(read[4].level, 1);
    EXPECT_EQ(read[4].rules, 1);
    EXPECT_EQ(read[4].round, 104);

    HighscoreEntry game[ProfileStore::TABLE_ROWS];
    ASSERT_TRUE(OnlineHighscores::ReadAnswer(answer.data(), answer.size(), game));
    EXPECT_STREQ(game[2].GetName(), "R&2");
    EXPECT_EQ(game[2].GetScore(), 4998);
}
}
