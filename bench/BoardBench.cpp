#include "BoardBenchData.h"
#include "board/BoardFeedback.h"
#include "board/BoardItem.h"
#include "board/PuzzleBoard.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaVideoSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// The arcade board at play: one frame of a full board, and the planning of
// a refill.
namespace
{
// Rows from firstRow to 7 of a board without a move, so that a refill has
// to plant one.
void LayLowerRows(PuzzleBoard& board, int firstRow = 2)
{
    for (int row = firstRow; row < 8; ++row)
    {
        for (int column = 0; column < 8; ++column)
        {
            BoardItem* item = board.CreateItem(nullptr, 240 + column * 64, 48 + row * 64, (column + 2 * row) % 4);
            board.InsertItem(item);
            item->Update(1.0f);
        }
    }
}
}

static void BM_RoundFrameOfAFullBoard(benchmark::State& state)
{
    if (!BoardBenchData::PrepareBoardData())
    {
        state.SkipWithError("no board data or display");
        return;
    }
    kaGuiSurface* screen = kaVideoSystem::GetInstance()->GetScreenSurface();
    // Shown, so that it loads and draws its pictures.
    struct sWatched : BoardFeedback
    {
        bool IsWatched() const override { return true; }
    } feedback;
    PuzzleBoard board(feedback);
    board.Init(240, 48, PuzzleBoard::MODE_ARCADE, 0);
    // The board spirals in over three seconds; the round then waits for a
    // click with all 64 items settled.
    for (int frame = 0; frame < 400 && board.GetRoundState() != PuzzleBoard::ROUND_IDLE; ++frame)
        board.Update(1.0f);
    if (board.GetRoundState() != PuzzleBoard::ROUND_IDLE || board.GetItems().size() != 64)
    {
        state.SkipWithError("the round did not settle");
        return;
    }
    for (auto _ : state)
    {
        board.Update(1.0f);
        board.Draw(screen);
        // The clock runs in the waiting state; keep the round going.
        board.AddTime(1.0f);
    }
}
BENCHMARK(BM_RoundFrameOfAFullBoard)->Unit(benchmark::kMicrosecond);

static void BM_PlanRefillOfTwoRows(benchmark::State& state)
{
    if (!BoardBenchData::PrepareBoardData())
    {
        state.SkipWithError("no board data or display");
        return;
    }
    BoardFeedback feedback;
    PuzzleBoard board(feedback);
    board.Init(240, 48, PuzzleBoard::MODE_ARCADE, 0);
    // The first update starts the level, which sets the kinds it deals.
    board.Update(1.0f);
    for (auto _ : state)
    {
        state.PauseTiming();
        board.DeleteAllItems();
        LayLowerRows(board);
        state.ResumeTiming();
        board.PlanRefill();
    }
}
BENCHMARK(BM_PlanRefillOfTwoRows)->Unit(benchmark::kMicrosecond);

// A round of the first level whose board is 64 settled items without a
// line; false, with the benchmark skipped, when there is no board data.
static bool FullSettledBoard(benchmark::State& state, PuzzleBoard& board)
{
    if (!BoardBenchData::PrepareBoardData())
    {
        state.SkipWithError("no board data or display");
        return false;
    }
    board.Init(240, 48, PuzzleBoard::MODE_ARCADE, 0);
    board.Update(1.0f);
    board.DeleteAllItems();
    LayLowerRows(board, 0);
    return true;
}

// Gravity's check, made every frame of a waiting round, on a full board where
// nothing falls; beside it, the floor: one grid snapshot of the same board.
static void BM_StartFallingOfAFullBoard(benchmark::State& state)
{
    BoardFeedback feedback;
    PuzzleBoard board(feedback);
    if (!FullSettledBoard(state, board))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(board.StartFalling());
}
BENCHMARK(BM_StartFallingOfAFullBoard)->Unit(benchmark::kMicrosecond);

static void BM_GridSnapshotOfAFullBoard(benchmark::State& state)
{
    BoardFeedback feedback;
    PuzzleBoard board(feedback);
    if (!FullSettledBoard(state, board))
        return;
    PuzzleBoard::Grid grid;
    for (auto _ : state)
    {
        board.BuildGrid(grid);
        benchmark::DoNotOptimize(grid.data());
    }
}
BENCHMARK(BM_GridSnapshotOfAFullBoard)->Unit(benchmark::kMicrosecond);
