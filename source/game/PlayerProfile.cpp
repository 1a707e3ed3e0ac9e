#include "game/PlayerProfile.h"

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
