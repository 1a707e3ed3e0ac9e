#ifndef BOARD_FEEDBACK_H
#define BOARD_FEEDBACK_H

class PlayerProfile;

// Everything a round asks of the world around its board: sounds, music,
// sparkles, the look of the next depth, the player it counts for and the
// options over the round. The game shell implements it; this base gives a
// board that nobody watches, which plays silently and counts for nobody.
class BoardFeedback
{
public:
    virtual ~BoardFeedback() = default;

    // A sound of the game's sound table (PuzzleBoard::eSound).
    virtual void PlaySound(int) {}
    virtual void FadeMusicOut(int) {}
    virtual void FadeMusicIn(int, int) {}
    // A sparkle rising from the point.
    virtual void AddSparkle(int, int) {}
    // The look of depth n, 0 to 4, once a level is complete.
    virtual void ChangeDepth(int) {}
    // The player whose score and statistics the round raises; null for
    // nobody.
    virtual PlayerProfile* GetPlayer() { return nullptr; }
    // Escape: the options open over the round, which waits.
    virtual void OpenOptions() {}
};

#endif
