#ifndef BOARD_FEEDBACK_H
#define BOARD_FEEDBACK_H

class RoundPlayer;

// Everything a round asks of the world around its board: sounds, music,
// sparkles, the look of the next depth, the player it counts for and the
// options over the round. The game shell implements it; this base gives a
// board that nobody watches, which plays silently, counts for nobody and
// loads no pictures.
class BoardFeedback
{
public:
    virtual ~BoardFeedback() = default;

    // Whether the board is shown: only then does it load its pictures and
    // texts. A board nobody watches (a round checked by replaying it) plays
    // the same round without them and touches nothing the process shares.
    virtual bool IsWatched() const { return false; }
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
    virtual RoundPlayer* GetPlayer() { return nullptr; }
    // Escape: the options open over the round, which waits.
    virtual void OpenOptions() {}
};

#endif
