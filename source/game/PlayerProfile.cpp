/*
 * Keeps one player's counters, each held within its type's range instead of overflowing.
 */
#include "game/PlayerProfile.h"

#include <algorithm>
#include <climits>

PlayerProfile::PlayerProfile(const kaString& name)
    : m_name(name), m_roundScore(0), m_bestScore(0), m_playTime(0.0), m_helpFlag(true), m_reserved(0),
      m_bestLevel(0), m_bestCombo(0), m_bombsMade(0), m_jokersMade(0)
{
}

void PlayerProfile::RaiseBestLevel(int level)
{
    if (level > m_bestLevel)
        m_bestLevel = level;
}

void PlayerProfile::RaiseBestCombo(int combo)
{
    if (combo > m_bestCombo)
        m_bestCombo = combo;
}

void PlayerProfile::AddRoundScore(int points)
{
    const long long sum = static_cast<long long>(m_roundScore) + points;
    // The sum is taken in long long and then clamped, so INT_MAX - 10 plus 100 gives INT_MAX, not
    // a negative number.
    m_roundScore = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

void PlayerProfile::AddPlayTime(double seconds)
{
    // Capped so the play time still fits the int it is shown in.
    m_playTime = std::min(m_playTime + seconds, MAX_PLAY_TIME);
}

void PlayerProfile::CountBombMade()
{
    if (m_bombsMade < INT_MAX)
        ++m_bombsMade;
}

void PlayerProfile::CountJokerMade()
{
    if (m_jokersMade < INT_MAX)
        ++m_jokersMade;
}
