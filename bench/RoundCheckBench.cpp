#include "BoardBenchData.h"
#include "RoundVerifier.h"
#include "SeededRound.h"
#include "VerifyPool.h"
#include "board/BoardFeedback.h"
#include "board/PuzzleBoard.h"
#include "board/RoundReplayer.h"
#include "engine/kaVideoSystem.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <map>
#include <string>

// What checking a submitted round costs the highscore server: reading its
// recording, replaying it on a board nobody watches as fast as the machine
// allows, and comparing the outcome. Beside it, the floor: the game's own
// replay of the same round, on a board it shows, with its pictures, drawn
// every frame. The rounds are a minute and ten minutes of a game drawing at
// 60 frames a second, played by the tests' seeded player (a swap a
// second). The memory a round holds while it waits for a checking thread
// and while it is checked is reported as counters.
namespace
{
// The recording's text for a round of that many seconds.
const std::string& RoundText(long seconds)
{
    static std::map<long, std::string> s_texts;
    std::string& text = s_texts[seconds];
    if (text.empty())
        text = SeededRound::Play(20260301, seconds * 60, seconds * 60).ToText();
    return text;
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

class ShownBoard : public BoardFeedback
{
public:
    bool IsWatched() const override { return true; }
};
}

static void BM_CheckRound(benchmark::State& state)
{
    const std::string& text = RoundText(state.range(0));
    const std::atomic<bool> stop(false);
    for (auto _ : state)
    {
        const RoundVerifier::sVerdict verdict = RoundVerifier::Check(text, DailyDate::Today(), 1e9, stop);
        if (verdict.reason != RoundVerifier::PASSED)
        {
            state.SkipWithError("the round did not pass");
            return;
        }
        benchmark::DoNotOptimize(verdict.points);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["recording_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_CheckRound)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond);

static void BM_GameReplayOfTheRound(benchmark::State& state)
{
    if (!BoardBenchData::PrepareBoardData())
    {
        state.SkipWithError("no board data or display");
        return;
    }
    kaGuiSurface* screen = kaVideoSystem::GetInstance()->GetScreenSurface();
    RoundRecording recording;
    std::string error;
    recording.Parse(RoundText(state.range(0)), error);
    ShownBoard shown;
    for (auto _ : state)
    {
        PuzzleBoard board(shown, recording.GetSeed());
        board.Init(RoundRecording::BOARD_X, RoundRecording::BOARD_Y, PuzzleBoard::MODE_ARCADE, 0);
        RoundReplayer replayer(recording);
        while (replayer.Step(board))
            board.Draw(screen);
        if (replayer.Differs(board))
        {
            state.SkipWithError("the game's replay differs");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameReplayOfTheRound)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond);

// The heap a round takes while it waits for a checking thread: rounds are
// queued in a pool whose threads are all busy elsewhere (it has none).
// Beside it, the heap a check under way takes: the parsed recording and
// the board, half way through the round.
static void BM_MemoryOfARound(benchmark::State& state)
{
    const std::string& text = RoundText(state.range(0));
    const int QUEUED = 32;
    double queued = 0;
    double checking = 0;
    for (auto _ : state)
    {
        const size_t before = HeapInUse();
        {
            VerifyPool pool(0, QUEUED, 1.0, DailyDate::Today);
            const size_t empty = HeapInUse();
            for (int i = 0; i < QUEUED; ++i)
                pool.Add(text, [](const RoundVerifier::sVerdict&) {});
            queued = static_cast<double>(HeapInUse() - empty) / QUEUED;
        }
        RoundRecording recording;
        std::string error;
        recording.Parse(text, error);
        BoardFeedback unseen;
        PuzzleBoard board(unseen, recording.GetSeed());
        board.Init(RoundRecording::BOARD_X, RoundRecording::BOARD_Y, PuzzleBoard::MODE_ARCADE, 0);
        RoundReplayer replayer(recording);
        while (replayer.GetFramesPlayed() < recording.GetFrameCount() / 2 && replayer.Step(board))
        {
        }
        checking = static_cast<double>(HeapInUse() - before);
    }
    state.counters["queued_bytes"] = queued;
    state.counters["checking_bytes"] = checking;
    state.counters["recording_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_MemoryOfARound)->Arg(60)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);
