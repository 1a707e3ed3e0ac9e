#include "board/PuzzleBoard.h"
#include "engine/kaDataArchive.h"
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaIndicator.h"
#include "engine/kaTessera.h"
#include "game/GameApplication.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// The game started on the real data archive on a headless 800 x 600 x 16
// display, in a running round waiting for a move, with points rising and
// a combo message on screen as after a good move.
GameApplication* StartRound(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The save file goes to a folder of its own.
    char folder[] = "/tmp/marblefall_bench_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
    {
        state.SkipWithError("no scratch folder");
        return nullptr;
    }
    kaTessera::GetInstance();
    kaDataArchive::Open(MARBLEFALL_DATA_ARCHIVE);
    GameApplication* app = GameApplication::GetInstance();
    if (!kaDataArchive::Get() || !app->Init(0x35))
    {
        state.SkipWithError("the game did not start");
        return nullptr;
    }
    // Frame rate 0: the loop's pass is measured without its sleep.
    kaTessera::GetInstance()->SetFrameRate(0);
    app->LoadResources();
    app->GetStateMachine()->StateTransition(GameApplication::STATE_ARCADE_INIT);
    for (int frame = 0; frame < 2000 && (!app->GetBoard() || app->GetBoard()->GetRoundState() != PuzzleBoard::ROUND_IDLE);
         ++frame)
        app->RunFrame();
    PuzzleBoard* board = app->GetBoard();
    board->GetScoreIndicator()->Init(1234u, 500, 300, 1.0e9f, true);
    board->GetIndicator(PuzzleBoard::INDICATOR_COMBO)->Init(1.0e9f, true);
    return app;
}
}

// What the game does for one frame of a round: events, the board, the HUD
// with its numbers and bars, the board's indicators, the bubbles, the
// in-game frame drawn from its picture and the water ripple, onto the
// screen surface. The floor is BM_FullScreenBlit.
static void BM_RoundFrameDrawn(benchmark::State& state)
{
    GameApplication* app = StartRound(state);
    if (!app)
        return;
    for (auto _ : state)
        app->GetStateMachine()->ProcessCurrentState();
    app->Quit();
}
BENCHMARK(BM_RoundFrameDrawn)->Unit(benchmark::kMicrosecond);

// The same with the whole pass of the loop, showing the frame included.
static void BM_RoundFrameShown(benchmark::State& state)
{
    GameApplication* app = StartRound(state);
    if (!app)
        return;
    for (auto _ : state)
        app->RunFrame();
    app->Quit();
}
BENCHMARK(BM_RoundFrameShown)->Unit(benchmark::kMicrosecond);
