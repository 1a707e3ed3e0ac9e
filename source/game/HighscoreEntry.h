#ifndef HIGHSCORE_ENTRY_H
#define HIGHSCORE_ENTRY_H

#include "engine/kaString.h"

// One row of the local highscore table.
class HighscoreEntry
{
public:
    HighscoreEntry();
    HighscoreEntry(const kaString& name, int score, int level, int reserved);

    const kaString& GetName() const { return m_name; }
    void SetName(const kaString& name) { m_name = name; }
    int GetScore() const { return m_score; }
    void SetScore(int score) { m_score = score; }
    // The player's best level when the row was made; the table does not
    // show it.
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    // Carried over from the profile; always 0 so far.
    int GetReserved() const { return m_reserved; }
    void SetReserved(int reserved) { m_reserved = reserved; }

private:
    kaString m_name;
    int m_score;
    int m_level;
    int m_reserved;
};

#endif
