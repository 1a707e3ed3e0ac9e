/*
 * Keeps the daily dive results in a map from day number to that day's rows, and converts them to
 * and from the line-based text described in the header. Record admits only a name's first result
 * of a day, trims the day to MAX_ROWS and drops old days through Forget. Parse rebuilds the map
 * line by line and empties it at the first bad line. Load reads at most about MAX_FILE_SIZE bytes
 * and passes them to Parse. Save writes ToText through the platform's whole-file replacement.
 */
#include "game/DailyTable.h"

#include "engine/kaTessera.h"
#include "game/PercentCode.h"
#include "platform/kaPlatformFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

const char* const DailyTable::FILE_NAME = "MarblefallDaily.dat";

namespace
{
const char* const HEADER = "marblefall daily 1";
// Every byte of a name may take three characters as %XX, and 40 more leave room for "row", the two
// numbers and the spaces. That makes 805.
const size_t MAX_LINE = 3 * DailyTable::MAX_NAME_BYTES + 40;

// The checks apply to the decoded name, so an empty name or one over 255 bytes is refused even
// when its encoded form is well formed.
bool UnescapeName(const std::string& text, std::string& name)
{
    return PercentCode::Decode(text, name) && !name.empty() && name.size() <= DailyTable::MAX_NAME_BYTES;
}

// Only digits and minus signs, at most 11 characters (the length of INT_MIN written out). strtol
// must then use the whole word and land in range. "1-2" passes the character filter but fails the
// end check.
bool ReadInt(const std::string& word, int low, int high, int& value)
{
    if (word.empty() || word.size() > 11 || word.find_first_not_of("-0123456789") != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    const long read = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size() || read < low || read > high)
        return false;
    value = static_cast<int>(read);
    return true;
}
}

bool DailyTable::sRow::operator==(const sRow& other) const
{
    return name == other.name && score == other.score && level == other.level;
}

bool DailyTable::Counts(const DailyDate& day, const std::string& name) const
{
    // A name with no table for the day has not played it yet.
    const auto found = m_days.find(day.GetDays());
    if (found == m_days.end())
        return true;
    return std::none_of(found->second.begin(), found->second.end(), [&name](const sRow& row) { return row.name == name; });
}

bool DailyTable::Record(const DailyDate& day, const std::string& name, int score, int level)
{
    if (!Counts(day, name))
        return false;
    // operator[] creates the day's list on the first result of that day.
    std::vector<sRow>& rows = m_days[day.GetDays()];
    rows.push_back(sRow{name, score, level});
    // The scan uses <=, so among equal lowest scores the last recorded one is removed. Example: a
    // full day of 100 rows all scoring 500 plus a new 500 drops the new row.
    if (rows.size() > MAX_ROWS)
    {
        // The lowest, the later of equals, makes room.
        auto lowest = rows.begin();
        for (auto row = rows.begin(); row != rows.end(); ++row)
        {
            if (row->score <= lowest->score)
                lowest = row;
        }
        rows.erase(lowest);
    }
    Forget();
    return true;
}

void DailyTable::Forget()
{
    if (m_days.empty())
        return;
    // Keeps the 31 days that end at the newest day stored, not at today. Example: newest 1000
    // gives lower_bound(970), so days 970 to 1000 stay and all earlier ones go.
    const long newest = m_days.rbegin()->first;
    m_days.erase(m_days.begin(), m_days.lower_bound(newest - KEPT_DAYS + 1));
}

std::vector<DailyTable::sRow> DailyTable::GetRows(const DailyDate& day) const
{
    const auto found = m_days.find(day.GetDays());
    if (found == m_days.end())
        return std::vector<sRow>();
    std::vector<sRow> rows = found->second;
    // A stable sort leaves equal scores in recording order, so the earlier of a tie comes first.
    std::stable_sort(rows.begin(), rows.end(), [](const sRow& a, const sRow& b) { return a.score > b.score; });
    return rows;
}

std::string DailyTable::ToText() const
{
    std::string text = std::string(HEADER) + "\n";
    for (const auto& day : m_days)
    {
        // The map runs in ascending day order, which is the order Parse demands when it reads the
        // text back.
        text += "day " + DailyDate::FromDays(day.first).ToText() + "\n";
        for (const sRow& row : day.second)
            text += "row " + std::to_string(row.score) + " " + std::to_string(row.level) + " " + PercentCode::Encode(row.name) +
                    "\n";
    }
    return text;
}

bool DailyTable::Parse(const std::string& text, std::string& error)
{
    m_days.clear();
    std::vector<sRow>* rows = nullptr;
    long lastDay = -1;
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Copying at most MAX_LINE + 1 characters is enough to tell that a line is too long
        // without holding the whole of it.
        const std::string line = text.substr(start, std::min(end - start, MAX_LINE + 1));
        ++lineNumber;
        start = end + 1;
        std::vector<std::string> words;
        std::istringstream split(line);
        // Five words are enough to prove that a line has more than the four a row allows.
        for (std::string word; split >> word && words.size() < 5;)
            words.push_back(word);
        std::string problem;
        DailyDate day;
        sRow row;
        // The length check comes first, so an overlong line is refused whatever it starts with.
        if (line.size() > MAX_LINE)
            problem = "line longer than " + std::to_string(MAX_LINE) + " characters";
        else if (lineNumber == 1)
        {
            // The first line must equal the header exactly, with no trailing space or carriage
            // return.
            if (line != HEADER)
                problem = "not a Marblefall daily table";
        }
        else if (!words.empty() && words[0] == "day")
        {
            // Day numbers must rise strictly, which rules out both repeats and disorder.
            if (words.size() != 2 || !DailyDate::Parse(words[1], day))
                problem = "a day is a date of the form 2026-03-01";
            else if (day.GetDays() <= lastDay)
                problem = "days come once each, in order";
            else
            {
                // rows points into the map. Inserting other days later does not move map entries,
                // so the pointer stays valid for the following row lines.
                lastDay = day.GetDays();
                rows = &m_days[lastDay];
            }
        }
        else if (!words.empty() && words[0] == "row")
        {
            // A row before any day line has no table to join.
            if (!rows)
                problem = "a row comes after its day";
            else if (words.size() != 4 || !ReadInt(words[1], 0, INT_MAX, row.score) ||
                     !ReadInt(words[2], 0, INT_MAX, row.level) || !UnescapeName(words[3], row.name))
                problem = "a row is a score, a level and a name";
            else if (std::any_of(rows->begin(), rows->end(), [&row](const sRow& kept) { return kept.name == row.name; }))
                problem = "a name comes once a day";
            else if (rows->size() >= MAX_ROWS)
                problem = "more rows than a day holds";
            else
                rows->push_back(row);
        }
        else
            problem = words.empty() ? "an empty line" : "unknown line \"" + words[0].substr(0, 20) + "\"";
        // One bad line empties the whole table, so a partly read file never counts. The error
        // names the 1-based line.
        if (!problem.empty())
        {
            m_days.clear();
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
    }
    // Only an empty text leaves the loop without reading a line. A text holding just a newline
    // fails the header check instead.
    if (lineNumber == 0)
    {
        error = "empty file";
        return false;
    }
    // A file may hold days older than KEPT_DAYS; they are dropped on reading, as they are after
    // Record.
    Forget();
    return true;
}

bool DailyTable::Load(const std::string& path, std::string& error)
{
    m_days.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened, for whatever reason, is treated as missing: an empty table and
    // success.
    if (!file)
        return true;
    std::string text;
    char chunk[4096];
    size_t read = 0;
    // Reading stops once the text has passed MAX_FILE_SIZE, so at most one chunk beyond the limit
    // is held before the file is refused.
    while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0 && text.size() <= MAX_FILE_SIZE)
        text.append(chunk, read);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        error = "the file could not be read";
    else if (text.size() > MAX_FILE_SIZE)
        error = "larger than any daily table";
    else
        return Parse(text, error);
    return false;
}

bool DailyTable::Save(const std::string& path, std::string& error) const
{
    const std::string text = ToText();
    std::string failedAt;
    if (kaPlatformFiles::ReplaceFile(path.c_str(), text.data(), text.size(), failedAt))
        return true;
    // Pairs the step that ReplaceFile named with the system's text for errno.
    error = failedAt + ": " + std::strerror(errno);
    return false;
}

std::string DailyTable::GetFileName()
{
    return std::string(kaTessera::GetInstance()->GetSavePath().GetString()) + FILE_NAME;
}
