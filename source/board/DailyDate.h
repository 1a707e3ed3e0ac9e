#ifndef DAILY_DATE_H
#define DAILY_DATE_H

#include <string>

// A day of the calendar in UTC, which names a daily dive: every player's
// dive of a day is played on the board of that day's seed, which the game
// and the highscore server both work out from the date alone. Days run from
// 1970-01-01 to 9999-12-31.
class DailyDate
{
public:
    static constexpr long FIRST_DAY = 0;
    // 9999-12-31.
    static constexpr long LAST_DAY = 2932896;

    // 1970-01-01.
    DailyDate() = default;

    // The day a number of days after 1970-01-01, held within the range.
    static DailyDate FromDays(long days);
    // The UTC day of a moment given in seconds since 1970-01-01 00:00 UTC.
    static DailyDate FromUnixTime(long long seconds);
    // Today in UTC, by the system's clock.
    static DailyDate Today();
    // Reads "YYYY-MM-DD"; false for any other text and for a day the
    // calendar does not have.
    static bool Parse(const std::string& text, DailyDate& date);

    std::string ToText() const;
    long GetDays() const { return m_days; }
    DailyDate Previous() const { return FromDays(m_days - 1); }

    // The seed of the board of this day's dive: the day's number mixed by a
    // fixed integer hash, so that neighbouring days get unrelated boards.
    unsigned int GetSeed() const;

    bool operator==(const DailyDate& other) const { return m_days == other.m_days; }
    bool operator!=(const DailyDate& other) const { return m_days != other.m_days; }
    bool operator<(const DailyDate& other) const { return m_days < other.m_days; }

private:
    explicit DailyDate(long days) : m_days(days) {}

    // Year, month and day of the day number, and back (proleptic Gregorian
    // calendar).
    static long DaysOf(int year, int month, int day);
    void Split(int& year, int& month, int& day) const;

    long m_days = 0;
};

#endif
