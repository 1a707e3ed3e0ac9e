#ifndef ROUND_PLAYER_H
#define ROUND_PLAYER_H

// The player a round counts for: the round adds its points and raises the
// player's statistics as it goes. The game's profiles are such players.
class RoundPlayer
{
public:
    virtual ~RoundPlayer() = default;

    virtual void AddRoundScore(int points) = 0;
    virtual void AddPlayTime(double seconds) = 0;
    // Levels count from 1 here.
    virtual void RaiseBestLevel(int level) = 0;
    virtual void CountBombMade() = 0;
    virtual void CountJokerMade() = 0;

protected:
    RoundPlayer() = default;
    RoundPlayer(const RoundPlayer&) = default;
    RoundPlayer& operator=(const RoundPlayer&) = default;
};

#endif
