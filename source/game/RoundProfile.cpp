/*
 * Keeps the running round score and totals; best level and best combo are only ever raised, never
 * lowered.
 */
#include "game/RoundProfile.h"

RoundProfile::RoundProfile()
    : m_roundScore(0), m_bestLevel(0), m_playTime(0.0f), m_bombsMade(0), m_jokersMade(0), m_bestCombo(0)
{
}

void RoundProfile::RaiseBestLevel(int level)
{
    if (level > m_bestLevel)
        m_bestLevel = level;
}

void RoundProfile::RaiseBestCombo(int combo)
{
    if (combo > m_bestCombo)
        m_bestCombo = combo;
}
