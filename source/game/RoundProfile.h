#ifndef ROUND_PROFILE_H
#define ROUND_PROFILE_H

// What the current player's profile keeps of arcade rounds: the score of
// the running round and the totals that rounds add to.
class RoundProfile
{
public:
    RoundProfile();

    int GetRoundScore() const { return m_roundScore; }
    void SetRoundScore(int score) { m_roundScore = score; }
    void AddRoundScore(int points) { m_roundScore += points; }

    // Levels count from 1 here.
    int GetBestLevel() const { return m_bestLevel; }
    void RaiseBestLevel(int level);

    // Seconds.
    float GetPlayTime() const { return m_playTime; }
    void AddPlayTime(float seconds) { m_playTime += seconds; }

    int GetBombsMade() const { return m_bombsMade; }
    void CountBombMade() { ++m_bombsMade; }
    int GetJokersMade() const { return m_jokersMade; }
    void CountJokerMade() { ++m_jokersMade; }

    int GetBestCombo() const { return m_bestCombo; }
    void RaiseBestCombo(int combo);

private:
    int m_roundScore;
    int m_bestLevel;
    float m_playTime;
    int m_bombsMade;
    int m_jokersMade;
    int m_bestCombo;
};

#endif
