/*
 * Pins DailyDate's mapping between YYYY-MM-DD text, day numbers counted from 1970-01-01, and board
 * seeds. It also checks that parsing is strict, that a Unix time maps to its day in UTC, that
 * Previous steps back, and that the first 50000 days all get different seeds.
 */
#include "board/DailyDate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// The game and the highscore server both work a daily dive's board out of
// its date with this rule, so its seeds are pinned here: a change would
// give players of one version another board than the server checks.
TEST(DailyDate, EachDayHasItsNumberAndItsSeed)
{
    struct sCase
    {
        const char* text;
        long days;
        unsigned int seed;
    };
    // Day numbers count from 1970-01-01 as 0: 2000-01-01 is 30 years of 365 days plus 7 leap days
    // (1972 to 1996), 10957, and 2000-02-29 is 10957 + 31 + 28 = 11016.
    const sCase cases[] = {
        {"1970-01-01", 0, 2462723854u},     {"1999-12-31", 10956, 4107665176u},
        {"2000-01-01", 10957, 219885785u},  {"2000-02-29", 11016, 1522999083u},
        {"2024-02-29", 19782, 1106498656u}, {"2024-03-01", 19783, 3560125323u},
        {"2025-12-31", 20453, 3151337561u}, {"2026-01-01", 20454, 1585160278u},
        {"2026-03-01", 20513, 1777924941u}, {"2100-03-01", 47541, 2759328008u},
        {"9999-12-31", DailyDate::LAST_DAY, 163462347u},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        DailyDate date;
        // Each case must round-trip: text to date, date to text, and day number to an equal date.
        ASSERT_TRUE(DailyDate::Parse(c.text, date));
        EXPECT_EQ(date.GetDays(), c.days);
        EXPECT_EQ(date.GetSeed(), c.seed);
        EXPECT_EQ(date.ToText(), c.text);
        EXPECT_EQ(DailyDate::FromDays(c.days), date);
    }
}

TEST(DailyDate, OnlyDaysOfTheCalendarInOneFormAreRead)
{
    const char* const refused[] = {
        "2023-02-29", "2100-02-29", "2026-04-31", "2026-13-01", "2026-00-10", "2026-01-00", "1969-12-31",
        "2026-3-01",  "2026-03-1",  "2026/03/01", "+026-03-01", "2026-03-01 ", " 2026-03-01", "20260301",
        "",           "2026-03-0x", "2026-03-01\n",
    };
    for (const char* text : refused)
    {
        // The date starts at day 5, so a refused text must leave it as it was.
        DailyDate date = DailyDate::FromDays(5);
        EXPECT_FALSE(DailyDate::Parse(text, date)) << text;
        EXPECT_EQ(date.GetDays(), 5) << "left as it was: " << text;
    }
}

TEST(DailyDate, TheDayOfAMomentIsTheDayInUtc)
{
    struct sCase
    {
        long long seconds;
        const char* day;
    };
    // Days are 86400 seconds long; -1 stays on 1970-01-01 and a moment past the end of 9999-12-31
    // stays on that last day.
    const sCase cases[] = {
        {0, "1970-01-01"},          {86399, "1970-01-01"},          {86400, "1970-01-02"},
        {1709251199, "2024-02-29"}, {1709251200, "2024-03-01"},     {1767225599, "2025-12-31"},
        {1767225600, "2026-01-01"}, {-1, "1970-01-01"},             {253402300799LL, "9999-12-31"},
        {253402300800LL, "9999-12-31"},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(DailyDate::FromUnixTime(c.seconds).ToText(), c.day) << c.seconds;

    DailyDate leapDayAfter;
    ASSERT_TRUE(DailyDate::Parse("2024-03-01", leapDayAfter));
    EXPECT_EQ(leapDayAfter.Previous().ToText(), "2024-02-29");
    DailyDate newYear;
    ASSERT_TRUE(DailyDate::Parse("2026-01-01", newYear));
    EXPECT_EQ(newYear.Previous().ToText(), "2025-12-31");
    // A default DailyDate's Previous returns it unchanged.
    EXPECT_EQ(DailyDate().Previous(), DailyDate()) << "nothing before the first day";
}

TEST(DailyDate, NoTwoDaysShareABoard)
{
    std::set<unsigned int> seeds;
    // 50000 consecutive day numbers, over a century of days, must give 50000 different seeds.
    for (long day = 0; day < 50000; ++day)
        seeds.insert(DailyDate::FromDays(day).GetSeed());
    EXPECT_EQ(seeds.size(), 50000u);
}
