/*
 * Parses a request's query text into decoded key and value pairs and reads the game's fields from
 * them, each with its own check and a reason for the client when it fails. The constructor keeps
 * only the keys in KEYS, first value first, and each Read method finds its value through Find, so
 * an absent key shows as a null pointer to the checks. Numbers are read digit by digit with their
 * length bounded before any arithmetic: whole numbers to 18 digits, row counts held to
 * 1..MAX_ENTRIES.
 */
#include "ScoreQuery.h"

#include "PlayerName.h"

#include <algorithm>
#include <iterator>

namespace
{
// The keys any Read method or Find caller looks up; a key outside this list is dropped while
// parsing.
const char* const KEYS[] = {"fname", "fpoints", "fgame", "fgamemode", "fmaxentries", "name", "count", "day", "round"};
const char* const NAME_RULE = "must be 1 to 14 characters of UTF-8 without control or format characters";

// -1 for any character that is not a hexadecimal digit, which Decode takes as no escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%41" is "A" and "+" a space; a "%" that starts no escape stays as it is.
std::string Decode(const std::string& text, size_t from, size_t to)
{
    // Decoding only shrinks the text, so the reserve is enough.
    std::string decoded;
    decoded.reserve(to - from);
    for (size_t i = from; i < to; ++i)
    {
        if (text[i] == '+')
        {
            decoded += ' ';
        }
        else if (text[i] == '%' && i + 2 < to && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0)
        {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        }
        else
        {
            decoded += text[i];
        }
    }
    return decoded;
}

// False for an empty range, so "" and a lone "-" are not numbers.
bool IsDigits(const std::string& text, size_t from)
{
    if (from >= text.size())
        return false;
    for (size_t i = from; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// Digits only, with an optional minus sign, at most 18 digits so that the
// number always fits.
bool ReadWholeNumber(const std::string* text, long long& number)
{
    if (!text)
        return false;
    // Example: "-123" gives sign 1, the digits "123" and the number -123.
    const size_t sign = !text->empty() && (*text)[0] == '-' ? 1 : 0;
    // Eighteen digits stay below 10^18, well within long long, so the loop cannot overflow.
    if (!IsDigits(*text, sign) || text->size() - sign > 18)
        return false;
    number = 0;
    for (size_t i = sign; i < text->size(); ++i)
        number = number * 10 + ((*text)[i] - '0');
    if (sign)
        number = -number;
    return true;
}

// The leading number of a text as atoi reads it (the game sends its row
// count with a comma after it), held to 1..MAX_ENTRIES; the default when
// there is none.
int ReadRowCount(const std::string* text)
{
    if (!text)
        return ScoreQuery::DEFAULT_ENTRIES;
    // Leading blanks are skipped as atoi would.
    size_t i = text->find_first_not_of(" \t");
    if (i == std::string::npos)
        return ScoreQuery::DEFAULT_ENTRIES;
    const bool negative = (*text)[i] == '-';
    if ((*text)[i] == '-' || (*text)[i] == '+')
        ++i;
    if (i >= text->size() || (*text)[i] < '0' || (*text)[i] > '9')
        return ScoreQuery::DEFAULT_ENTRIES;
    long long number = 0;
    // Stops reading once the number passes MAX_ENTRIES, so a long run of digits cannot overflow.
    // Example: "500" reads 5, 50, 500 and is held to 100; "25," reads 25.
    for (; i < text->size() && (*text)[i] >= '0' && (*text)[i] <= '9' && number <= ScoreQuery::MAX_ENTRIES; ++i)
        number = number * 10 + ((*text)[i] - '0');
    // "0" and any negative number give one row; "abc" or an empty value give the default.
    if (negative || number < 1)
        return 1;
    return number > ScoreQuery::MAX_ENTRIES ? ScoreQuery::MAX_ENTRIES : static_cast<int>(number);
}

// A game name is only stored and compared, never shown: short, and no
// control characters that would break a log line.
bool IsAcceptableGame(const std::string* game)
{
    if (!game || game->empty() || game->size() > ScoreQuery::MAX_GAME_BYTES)
        return false;
    for (unsigned char c : *game)
    {
        // Bytes of 0x80 and above pass, so UTF-8 names are kept.
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}
}

// Empty pieces, as in "a&&b", are skipped; a key without "=" gets an empty value.
ScoreQuery::ScoreQuery(const std::string& query)
{
    size_t start = 0;
    // The loop runs once more with start at the end so the last piece is read; start then passes
    // the size and the loop stops.
    while (start <= query.size())
    {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        if (end > start)
        {
            size_t equals = query.find('=', start);
            if (equals == std::string::npos || equals > end)
                equals = end;
            // Only the keys read are kept, so that finding one costs the
            // same however many others the query holds.
            const std::string key = Decode(query, start, equals);
            // Find on the pairs kept so far makes the first value of a repeated key win.
            if (std::find(std::begin(KEYS), std::end(KEYS), key) != std::end(KEYS) && !Find(key.c_str()))
                m_values.emplace_back(key, equals < end ? Decode(query, equals + 1, end) : std::string());
        }
        start = end + 1;
    }
}

// A linear search, short because only the keys in KEYS are ever kept.
const std::string* ScoreQuery::Find(const char* key) const
{
    for (const std::pair<std::string, std::string>& value : m_values)
    {
        if (value.first == key)
            return &value.second;
    }
    return nullptr;
}

bool ScoreQuery::ReadGame(std::string& game, long long& mode, std::string& why) const
{
    const std::string* text = Find("fgame");
    if (!IsAcceptableGame(text))
    {
        why = "fgame must be 1 to 255 bytes without control characters";
        return false;
    }
    // The mode may be negative, unlike the points.
    if (!ReadWholeNumber(Find("fgamemode"), mode))
    {
        why = "fgamemode must be a whole number";
        return false;
    }
    game = *text;
    return true;
}

bool ScoreQuery::ReadSubmission(sSubmission& submission, std::string& why) const
{
    const std::string* name = Find("fname");
    if (!name || !PlayerName::Clean(*name, submission.name))
    {
        why = std::string("fname ") + NAME_RULE;
        return false;
    }
    const std::string* points = Find("fpoints");
    // IsDigits first refuses a minus sign, which ReadWholeNumber alone would take. Example:
    // "2000000001" is read and then refused as too large; a 19-digit value is refused by
    // ReadWholeNumber.
    if (!points || !IsDigits(*points, 0) || !ReadWholeNumber(points, submission.points) ||
        submission.points > MAX_POINTS)
    {
        why = "fpoints must be decimal digits, at most 2000000000";
        return false;
    }
    return ReadGame(submission.game, submission.mode, why);
}

bool ScoreQuery::ReadTableRequest(sTableRequest& request, std::string& why) const
{
    // The row count is never refused: a missing or odd value falls back to the default or is held
    // to range.
    request.count = ReadRowCount(Find("fmaxentries"));
    return ReadGame(request.game, request.mode, why);
}

bool ScoreQuery::ReadRoundName(std::string& name, std::string& why) const
{
    const std::string* text = Find("name");
    if (text && PlayerName::Clean(*text, name))
        return true;
    why = std::string("name ") + NAME_RULE;
    return false;
}

int ScoreQuery::ReadRoundCount() const
{
    return ReadRowCount(Find("count"));
}

bool ScoreQuery::ReadDay(DailyDate& day, std::string& why) const
{
    const std::string* text = Find("day");
    if (text && DailyDate::Parse(*text, day))
        return true;
    why = "day must be a date of the form 2026-03-01";
    return false;
}

bool ScoreQuery::ReadRound(long long& round, std::string& why) const
{
    const std::string* text = Find("round");
    // Digits only and above zero, so "0" and "-5" are refused.
    if (text && IsDigits(*text, 0) && ReadWholeNumber(text, round) && round > 0)
        return true;
    why = "round must be a round's number";
    return false;
}
