#ifndef PLAYER_PROFILE_H
#define PLAYER_PROFILE_H

#include "board/RoundPlayer.h"
#include "engine/kaString.h"

// One player: a name unique among the profiles (empty while a new profile
// is still unnamed), the running round's score and the totals of all
// rounds. Everything but the round score is saved.
//
// Counters stop at their largest value instead of wrapping, whatever a save
// file started them at.
class PlayerProfile : public RoundPlayer
{
public:
    // Play time is shown as whole seconds in an int, so it stops here.
    static constexpr double MAX_PLAY_TIME = 2147483647.0;

    explicit PlayerProfile(const kaString& name);

    const kaString& GetName() const { return m_name; }
    void SetName(const kaString& name) { m_name = name; }

    // Points of the running or last round; not saved.
    int GetRoundScore() const { return m_roundScore; }
    void SetRoundScore(int score) { m_roundScore = score; }
    void AddRoundScore(int points) override;

    int GetBestScore() const { return m_bestScore; }
    void SetBestScore(int score) { m_bestScore = score; }

    // Seconds spent in rounds, at most MAX_PLAY_TIME.
    double GetPlayTime() const { return m_playTime; }
    void SetPlayTime(double seconds) { m_playTime = seconds; }
    void AddPlayTime(double seconds) override;

    // While set, Play shows the help screen before the first round.
    bool GetHelpFlag() const { return m_helpFlag; }
    void SetHelpFlag(bool help) { m_helpFlag = help; }

    // Nothing sets it but loading; highscore rows copy it.
    int GetReserved() const { return m_reserved; }
    void SetReserved(int reserved) { m_reserved = reserved; }

    // Levels count from 1 here.
    int GetBestLevel() const { return m_bestLevel; }
    void SetBestLevel(int level) { m_bestLevel = level; }
    void RaiseBestLevel(int level) override;

    int GetBestCombo() const { return m_bestCombo; }
    void SetBestCombo(int combo) { m_bestCombo = combo; }
    void RaiseBestCombo(int combo);

    int GetBombsMade() const { return m_bombsMade; }
    void SetBombsMade(int count) { m_bombsMade = count; }
    void CountBombMade() override;
    int GetJokersMade() const { return m_jokersMade; }
    void SetJokersMade(int count) { m_jokersMade = count; }
    void CountJokerMade() override;

private:
    kaString m_name;
    int m_roundScore;
    int m_bestScore;
    double m_playTime;
    bool m_helpFlag;
    int m_reserved;
    int m_bestLevel;
    int m_bestCombo;
    int m_bombsMade;
    int m_jokersMade;
};

#endif
