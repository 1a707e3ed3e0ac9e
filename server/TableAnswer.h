#ifndef TABLE_ANSWER_H
#define TABLE_ANSWER_H

#include "ScoreDatabase.h"

#include <string>
#include <vector>

// The XML answer the game reads for a table: an "entry" element with one
// "player" element per row, the name in its attribute and the points as
// its text. Always well-formed UTF-8, whatever the database holds: a byte
// that starts no UTF-8 character and a character XML cannot carry become
// U+FFFD, and markup characters are escaped so that a name comes back as
// the same text.
class TableAnswer
{
public:
    static std::string Write(const std::vector<ScoreDatabase::sRow>& rows);
};

#endif
