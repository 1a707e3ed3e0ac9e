/*
 * Decides whether a submitted recording stands. Check parses it and rejects it on the rules
 * version, or for a daily dive on its day or seed, before any replay. It then replays the
 * recording frame by frame on a fresh board and compares the end with what the recording claims.
 * Code and Text turn the reason into a word for programs and a sentence for players. ThreadSeconds
 * reads only the calling thread's processor time, so other threads and waiting do not count
 * against a check's limit.
 */
#include "RoundVerifier.h"

#include "board/BoardFeedback.h"
#include "board/PuzzleBoard.h"
#include "board/RoundRecording.h"
#include "board/RoundReplayer.h"

#include <time.h>

namespace
{
// How many frames are replayed between two looks at the clock.
const long FRAMES_PER_LOOK = 256;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
}

RoundVerifier::sVerdict RoundVerifier::Check(const std::string& text, const DailyDate& today, double cpuSeconds,
                                             const std::atomic<bool>& stop)
{
    // Read before parsing, so cpuSeconds covers the parse as well as the replay.
    const double start = ThreadSeconds();
    sVerdict verdict;
    RoundRecording recording;
    // On a failed parse the reason stays DAMAGED, its default, and detail holds the message Parse
    // wrote.
    if (!recording.Parse(text, verdict.detail))
        return verdict;
    if (!recording.HasOutcome())
    {
        verdict.detail = "it does not say how the round ended";
        return verdict;
    }
    verdict.rules = recording.GetRulesVersion();
    if (verdict.rules != PuzzleBoard::RULES_VERSION)
    {
        verdict.reason = RULES;
        return verdict;
    }
    // A daily dive must be dated today or the day before and carry that day's seed; other rounds
    // are tied to no date.
    if (recording.IsDaily())
    {
        const DailyDate& day = recording.GetDailyDate();
        verdict.day = day.ToText();
        if (day != today && day != today.Previous())
        {
            verdict.reason = DAY;
            return verdict;
        }
        if (recording.GetSeed() != day.GetSeed())
        {
            verdict.reason = BOARD;
            return verdict;
        }
    }

    BoardFeedback unseen;
    // Every round is replayed with its own seed, the recording's board size and MODE_ARCADE,
    // reporting to a BoardFeedback that nothing reads.
    PuzzleBoard board(unseen, recording.GetSeed());
    board.Init(RoundRecording::BOARD_X, RoundRecording::BOARD_Y, PuzzleBoard::MODE_ARCADE, 0);
    RoundReplayer replayer(recording);
    while (replayer.Step(board))
    {
        // The stop flag and the clock are checked only when the frame count is a multiple of
        // FRAMES_PER_LOOK, for example at frames 256 and 512, so a check can run up to 255 frames
        // past its limit.
        if (replayer.GetFramesPlayed() % FRAMES_PER_LOOK != 0)
            continue;
        if (stop)
        {
            verdict.reason = STOPPED;
            return verdict;
        }
        if (ThreadSeconds() - start > cpuSeconds)
        {
            verdict.reason = TIME;
            return verdict;
        }
    }
    // The board is compared with the claimed outcome only once the replay has run to its end.
    if (replayer.Differs(board))
    {
        verdict.reason = REPLAY;
        return verdict;
    }
    verdict.reason = PASSED;
    // The points and level are the recording's own claim, which the replay has just matched. The
    // recording kept is the one ToText writes, not the text as it was sent.
    verdict.points = recording.GetOutcome().score;
    verdict.level = recording.GetOutcome().level;
    verdict.recording = recording.ToText();
    return verdict;
}

const char* RoundVerifier::Code(eReason reason)
{
    switch (reason)
    {
    case PASSED: return "passed";
    case DAMAGED: return "damaged";
    case RULES: return "rules";
    case DAY: return "day";
    case BOARD: return "board";
    case REPLAY: return "replay";
    case TIME: return "time";
    case STOPPED: return "stopped";
    }
    // Reached only for a value outside the enum, which is reported as damaged.
    return "damaged";
}

std::string RoundVerifier::Text(const sVerdict& verdict)
{
    switch (verdict.reason)
    {
    case PASSED: return "the round replays to what it claims";
    case DAMAGED: return "the recording is damaged: " + verdict.detail;
    case RULES: return "this server runs another version of the game";
    case DAY: return "a daily dive counts only on its day and the day after";
    case BOARD: return "this daily dive was not played on the board of its day";
    case REPLAY: return "the round does not replay to the score it claims";
    case TIME: return "the round takes too long to check";
    case STOPPED: return "the server is stopping; try again later";
    }
    // A value outside the enum gets empty text.
    return std::string();
}
