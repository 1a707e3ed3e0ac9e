/*
 * Builds highscore rows; the default row has an empty name and every number 0.
 */
#include "game/HighscoreEntry.h"

HighscoreEntry::HighscoreEntry()
    : m_name(""), m_score(0), m_level(0), m_reserved(0)
{
}

HighscoreEntry::HighscoreEntry(const kaString& name, int score, int level, int reserved)
    : m_name(name), m_score(score), m_level(level), m_reserved(reserved)
{
}
