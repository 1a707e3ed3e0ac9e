#ifndef ROUND_REPLAYER_H
#define ROUND_REPLAYER_H

#include "board/RoundRecording.h"

#include <cstddef>

class PuzzleBoard;

// Plays a recording back into a board made with the recording's seed, one
// frame per Step: the clicks, keys and hints recorded before a frame go to
// the board the way the game shell delivers them, then the frame runs with
// its recorded factor.
class RoundReplayer
{
public:
    explicit RoundReplayer(const RoundRecording& recording);

    // Delivers the calls up to and including the next frame; false once the
    // recording has nothing left.
    bool Step(PuzzleBoard& board);
    // Steps until the recording is used up.
    void Run(PuzzleBoard& board);
    bool IsFinished() const;
    long GetFramesPlayed() const { return m_framesPlayed; }
    // True when the recording notes an outcome and the board came to
    // something else.
    bool Differs(const PuzzleBoard& board) const;

private:
    void Deliver(PuzzleBoard& board, const RoundRecording::sStep& step) const;

    const RoundRecording& m_recording;
    size_t m_step = 0;
    // Frames of the current frame step already played.
    int m_frameInStep = 0;
    long m_framesPlayed = 0;
};

#endif
