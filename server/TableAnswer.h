#ifndef TABLE_ANSWER_H
#define TABLE_ANSWER_H

#include "ScoreStore.h"

#include <string>
#include <vector>

// The XML answer the game reads for a table: an "entry" element with one
// "player" element per row, the name in its attribute and the points as
// its text; a row of checked rounds also has its level, its rules version
// and, among the best ten, the number its recording is served by:
//   <player name="Ann" level="2" rules="1" round="17">1234</player>
// Always well-formed UTF-8, whatever the database holds.
class TableAnswer
{
public:
    static std::string Write(const std::vector<ScoreStore::sRow>& rows);

    // The text as XML character data or attribute value: a byte that
    // starts no UTF-8 character and a character XML cannot carry become
    // U+FFFD, and markup characters are escaped so that a parser gives back
    // the same text.
    static std::string Escape(const std::string& text);
};

#endif
