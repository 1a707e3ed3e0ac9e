/*
 * Converts between calendar dates, day numbers counted from 1970-01-01, text in the form
 * "YYYY-MM-DD", and board seeds. Construction goes through FromDays, which clamps to the supported
 * range. FromUnixTime and Today reach FromDays through a floored division of seconds. Parse
 * validates the text and reaches a day number through DaysOf, and ToText reverses this through
 * Split. GetSeed mixes the day number into a seed.
 */
#include "board/DailyDate.h"

#include <chrono>
#include <cstdio>

namespace
{
bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12; Parse checks this before calling.
    return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
}

const long SECONDS_PER_DAY = 86400;
}

DailyDate DailyDate::FromDays(long days)
{
    // Numbers outside the range are clamped: -5 becomes day 0.
    if (days < FIRST_DAY)
        days = FIRST_DAY;
    if (days > LAST_DAY)
        days = LAST_DAY;
    return DailyDate(days);
}

DailyDate DailyDate::FromUnixTime(long long seconds)
{
    // Whole days, rounded down for moments before 1970.
    long long days = seconds / SECONDS_PER_DAY;
    // Division truncates toward zero, so -1 second gives 0 days with remainder -1; the step down
    // makes it day -1, which is then clamped to 0.
    if (seconds % SECONDS_PER_DAY < 0)
        --days;
    // The clamp comes before narrowing to long, so a huge count cannot overflow.
    if (days < FIRST_DAY)
        return FromDays(FIRST_DAY);
    return FromDays(days > LAST_DAY ? LAST_DAY : static_cast<long>(days));
}

DailyDate DailyDate::Today()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return FromUnixTime(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

bool DailyDate::Parse(const std::string& text, DailyDate& date)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    int fields[3] = {0, 0, 0};
    const size_t starts[3] = {0, 5, 8};
    const size_t lengths[3] = {4, 2, 2};
    for (int field = 0; field < 3; ++field)
    {
        for (size_t i = starts[field]; i < starts[field] + lengths[field]; ++i)
        {
            if (text[i] < '0' || text[i] > '9')
                return false;
            // Digits accumulate left to right: "12" gives 1, then 12.
            fields[field] = fields[field] * 10 + (text[i] - '0');
        }
    }
    const int year = fields[0];
    const int month = fields[1];
    const int day = fields[2];
    // The month is checked before DaysInMonth, so its table index is always valid; four digits
    // keep the year at 9999 or below.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    date = DailyDate(DaysOf(year, month, day));
    return true;
}

std::string DailyDate::ToText() const
{
    int year = 0, month = 0, day = 0;
    Split(year, month, day);
    char text[16];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", year, month, day);
    return text;
}

unsigned int DailyDate::GetSeed() const
{
    // The finishing mix of MurmurHash3 (a bijection on 32 bits), so that no
    // two days share a board.
    unsigned int h = static_cast<unsigned int>(m_days) + 0x9E3779B9u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// Days from civil and back: the calendar counted in eras of 400 years, each
// of 146097 days, with years starting in March so that the leap day ends
// them.
long DailyDate::DaysOf(int year, int month, int day)
{
    // January and February count as the end of the previous year.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    // March gives (153*0+2)/5 = 0 and April gives 31, so the first day of April is day 31 of the
    // shifted year.
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Tracing the first day of 1970: era 4, year of era 369, day of year 306, day of era 135080;
    // 4*146097 + 135080 = 719468, so the result is 0.
    return static_cast<long>(era) * 146097 + dayOfEra - 719468;
}

void DailyDate::Split(int& year, int& month, int& day) const
{
    const long z = m_days + 719468;
    const long era = z / 146097;
    const long dayOfEra = z - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // A shifted month of 0 is March and 10 is January.
    const long shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February belong to the year after the shifted year.
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}
