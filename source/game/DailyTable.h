#ifndef DAILY_TABLE_H
#define DAILY_TABLE_H

#include "board/DailyDate.h"

#include <map>
#include <string>
#include <vector>

// The daily dives played on this machine, one table per day: a player's
// first finished daily dive of a day is the one that counts and is kept;
// later ones that day are practice. Kept in a file of its own beside the
// save file, which keeps its format, for the last KEPT_DAYS days. The file
// is text:
//   marblefall daily 1
//   day 2026-03-01
//   row 1234 2 Ann%20Lee      score, level (0 for the first), name
// with every byte of a name below "!", from 0x7F on and "%" written as %XX.
// A file that breaks any rule is refused as a whole, with the line named.
class DailyTable
{
public:
    static const char* const FILE_NAME;
    static constexpr long KEPT_DAYS = 31;
    // Rows a day holds; past them the best are kept.
    static constexpr size_t MAX_ROWS = 100;
    static constexpr size_t MAX_NAME_BYTES = 255;
    static constexpr size_t MAX_FILE_SIZE = 1u << 20;

    struct sRow
    {
        std::string name;
        int score = 0;
        // 0 for the first level.
        int level = 0;

        bool operator==(const sRow& other) const;
    };

    // Whether a daily dive of the name on that day would count: it has not
    // finished one that day yet.
    bool Counts(const DailyDate& day, const std::string& name) const;
    // Notes a finished daily dive; true when it counted and is kept in its
    // day's table, false when it was practice. Days more than KEPT_DAYS
    // before the newest one are forgotten.
    bool Record(const DailyDate& day, const std::string& name, int score, int level);
    // A day's rows, best first, ties to the earlier.
    std::vector<sRow> GetRows(const DailyDate& day) const;

    std::string ToText() const;
    // Reads a table from text; on failure this one is left empty and error
    // says why.
    bool Parse(const std::string& text, std::string& error);
    // A missing file is an empty table. A file larger than any table is
    // refused unread.
    bool Load(const std::string& path, std::string& error);
    // Written whole or not at all: the file always holds the old table or
    // the new.
    bool Save(const std::string& path, std::string& error) const;
    // The file in the save folder.
    static std::string GetFileName();

private:
    void Forget();

    // Rows in the order they were recorded, by day number.
    std::map<long, std::vector<sRow>> m_days;
};

#endif
