/*
 * Tests DailyTable: a player's first dive of a day counts and later ones are practice, rows come
 * out by score, and days more than KEPT_DAYS before the newest are dropped. It also checks that
 * saving and loading keep names byte for byte, and that a damaged or oversized file is refused
 * whole with a line-numbered error. Day parses a date and reports a bad one as a non-fatal
 * failure.
 */
#include "FuzzSeeds.h"
#include "engine/kaFileTestSupport.h"
#include "game/DailyTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// On a refused text, Day returns a default date and the test goes on.
DailyDate Day(const char* text)
{
    DailyDate day;
    EXPECT_TRUE(DailyDate::Parse(text, day)) << text;
    return day;
}

TEST(DailyTable, APlayersFirstDiveOfADayCountsAndLaterOnesArePractice)
{
    DailyTable table;
    // A leap day, so Previous crosses to 2028-02-28 and the next day is 2028-03-01.
    const DailyDate today = Day("2028-02-29");
    EXPECT_TRUE(table.Counts(today, "Ann"));
    EXPECT_TRUE(table.Record(today, "Ann", 500, 1));
    EXPECT_FALSE(table.Counts(today, "Ann"));
    EXPECT_FALSE(table.Record(today, "Ann", 9000, 4)) << "the second dive is practice, however good";
    EXPECT_TRUE(table.Record(today, "Bob", 700, 2)) << "another player's first";
    EXPECT_TRUE(table.Record(today.Previous(), "Ann", 100, 0)) << "another day";
    EXPECT_TRUE(table.Record(Day("2028-03-01"), "Ann", 50, 0));

    // GetRows returns only the asked day's rows, highest score first: Bob's 700 before Ann's 500,
    // which kept her counted dive and not the 9000.
    const std::vector<DailyTable::sRow> rows = table.GetRows(today);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (DailyTable::sRow{"Bob", 700, 2}));
    EXPECT_EQ(rows[1], (DailyTable::sRow{"Ann", 500, 1}));
    EXPECT_TRUE(table.GetRows(Day("2028-03-02")).empty());
}

TEST(DailyTable, DaysPastAMonthBeforeTheNewestAreForgotten)
{
    DailyTable table;
    const DailyDate first = Day("2026-12-01");
    table.Record(first, "Ann", 1, 0);
    // With the newest day at first + KEPT_DAYS - 1 the first day is kept; recording at first +
    // KEPT_DAYS drops it, and its player then counts again on it.
    table.Record(DailyDate::FromDays(first.GetDays() + DailyTable::KEPT_DAYS - 1), "Ann", 2, 0);
    EXPECT_EQ(table.GetRows(first).size(), 1u) << "still within the month";
    table.Record(DailyDate::FromDays(first.GetDays() + DailyTable::KEPT_DAYS), "Ann", 3, 0);
    EXPECT_TRUE(table.GetRows(first).empty());
    EXPECT_TRUE(table.Counts(first, "Ann"));
}

TEST(DailyTable, TheFileKeepsEveryRowAndNameAsItWas)
{
    ScratchFolder folder;
    const std::string path = folder / "daily.dat";
    DailyTable table;
    std::string error;
    ASSERT_TRUE(table.Load(path, error)) << "no file yet is an empty table: " << error;
    // Names with a space, a percent sign, bytes above 0x7F, a tab and 255 bytes; each scores its
    // own length so the rows differ.
    const std::string names[] = {"Ann Lee", "100%", "\xC3\x89l\xC3\xA8ne", "tab\there", std::string(255, 'n')};
    for (const std::string& name : names)
        ASSERT_TRUE(table.Record(Day("2026-12-31"), name, static_cast<int>(name.size()), 3));
    table.Record(Day("2027-01-01"), "Ann Lee", 42, 0);
    ASSERT_TRUE(table.Save(path, error)) << error;
    // The saved text is also kept as a fuzzing seed under daily_table.
    KeepFuzzSeed("daily_table", "two-days.dat", table.ToText());

    DailyTable read;
    ASSERT_TRUE(read.Load(path, error)) << error;
    EXPECT_EQ(read.ToText(), table.ToText());
    EXPECT_EQ(read.GetRows(Day("2026-12-31")), table.GetRows(Day("2026-12-31")));
    // The loaded table still knows the tab name dived that day, so another dive of theirs would
    // not count.
    EXPECT_FALSE(read.Counts(Day("2026-12-31"), "tab\there"));
}

TEST(DailyTable, ADamagedFileIsRefusedWholeWithItsLine)
{
    struct sCase
    {
        const char* text;
        const char* error;
    };
    // Each error names the 1-based line where reading stopped.
    const sCase cases[] = {
        {"", "empty file"},
        {"marblefall round 2\n", "line 1: not a Marblefall daily table"},
        {"marblefall daily 1\nrow 1 0 Ann\n", "line 2: a row comes after its day"},
        {"marblefall daily 1\nday 2026-02-30\n", "line 2: a day is a date of the form 2026-03-01"},
        {"marblefall daily 1\nday 2026-03-02\nday 2026-03-01\n", "line 3: days come once each, in order"},
        {"marblefall daily 1\nday 2026-03-01\nrow -1 0 Ann\n", "line 3: a row is a score, a level and a name"},
        {"marblefall daily 1\nday 2026-03-01\nrow 1 0 A%4\n", "line 3: a row is a score, a level and a name"},
        {"marblefall daily 1\nday 2026-03-01\nrow 1 0 Ann\nrow 2 0 Ann\n", "line 4: a name comes once a day"},
        {"marblefall daily 1\nday 2026-03-01\n\n", "line 3: an empty line"},
        {"marblefall daily 1\nscore 5\n", "line 2: unknown line \"score\""},
    };
    for (const sCase& c : cases)
    {
        DailyTable table;
        // The table holds a row before the refused parse and must come out empty, which ToText
        // shows as the header line alone.
        table.Record(Day("2026-03-01"), "kept", 1, 0);
        std::string error;
        EXPECT_FALSE(table.Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(table.ToText(), "marblefall daily 1\n") << "nothing of a refused file is taken: " << c.text;
    }

    ScratchFolder folder;
    const std::string path = folder / "daily.dat";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // One byte over MAX_FILE_SIZE is refused by Load with its own message, without a line number.
    const std::string huge(DailyTable::MAX_FILE_SIZE + 1, 'x');
    std::fwrite(huge.data(), 1, huge.size(), file);
    std::fclose(file);
    DailyTable table;
    std::string error;
    EXPECT_FALSE(table.Load(path, error));
    EXPECT_EQ(error, "larger than any daily table");
}
}
