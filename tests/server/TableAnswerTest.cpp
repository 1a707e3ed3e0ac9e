#include "StrictXml.h"
#include "TableAnswer.h"
#include "game/HighscoreEntry.h"
#include "game/OnlineHighscores.h"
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
    std::vector<ScoreDatabase::sRow> rows;
    for (const sCase& c : cases)
        rows.push_back({c.stored, 100 - static_cast<long long>(rows.size())});
    const std::string answer = TableAnswer::Write(rows);

    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(StrictXml::Read(answer, names, error)) << error;
    ASSERT_EQ(names.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(names[i], cases[i].read) << testing::PrintToString(cases[i].stored);

    HighscoreEntry game[ProfileStore::TABLE_ROWS];
    ASSERT_TRUE(OnlineHighscores::ReadAnswer(answer.data(), answer.size(), game)) << "the game reads it too";
    EXPECT_STREQ(game[1].GetName(), "\"/><x a=\"&amp;'");
    EXPECT_EQ(game[9].GetScore(), 91);
}
}
