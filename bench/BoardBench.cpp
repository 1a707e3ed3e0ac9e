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
const int LANGUAGE_ID = 91;

// Writes a sprite of three eight-frame 64 x 64 animations, one row each.
bool WriteItemSprite(const std::string& folder, const std::string& name, Uint8 shade)
{
    SDL_Surface* strip = SDL_CreateRGBSurface(SDL_SWSURFACE, 64 * 8, 64 * 3, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (!strip)
        return false;
    SDL_FillRect(strip, nullptr, SDL_MapRGB(strip->format, 255, 0, 255));
    for (int anim = 0; anim < 3; ++anim)
    {
        for (int frame = 0; frame < 8; ++frame)
        {
            SDL_Rect disc{static_cast<Sint16>(frame * 64 + 8), static_cast<Sint16>(anim * 64 + 8), 48, 48};
            SDL_FillRect(strip, &disc, SDL_MapRGB(strip->format, shade, static_cast<Uint8>(frame * 30), 200));
        }
    }
    const bool saved = SDL_SaveBMP(strip, (folder + "/" + name + ".bmp").c_str()) == 0;
    SDL_FreeSurface(strip);
    FILE* description = std::fopen((folder + "/" + name + ".anm").c_str(), "w");
    if (!saved || !description)
    {
        if (description)
            std::fclose(description);
        return false;
    }
    std::fprintf(description, "SPRANIM\nanimations= 3\nbitmap= %s.bmp\ncollision= 0\nalpha= 0\nwidth= 64\nheight= 64\n",
                 name.c_str());
    for (int anim = 0; anim < 3; ++anim)
        std::fprintf(description, "name= anim%d\nmode= 1\nframes= 8\nfps= 10\n", anim);
    std::fclose(description);
    return true;
}

// The board's sprites and a language file naming them, in a fresh folder
// that becomes the working folder; then a display of the game's size.
bool PrepareBoardData()
{
    static bool s_ready = false;
    if (s_ready)
        return true;
    char folder[] = "/tmp/marblefall_board_bench_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        return false;
    std::string strings;
    const auto entry = [&strings](int id, const std::string& name) {
        strings += "<string stringid=\"" + std::to_string(id) + "\" caption=\"" + name + "\"/>\n";
    };
    for (int kind = 0; kind < 27; ++kind)
    {
        const std::string name = "kind" + std::to_string(kind);
        if (!WriteItemSprite(folder, name, static_cast<Uint8>(kind * 9)))
            return false;
        entry(116 + kind, name);
    }
    const char* overlays[][2] = {{"52", "select"}, {"53", "hint"}, {"54", "bomb"}, {"97", "pause"}};
    for (const auto& overlay : overlays)
    {
        if (!WriteItemSprite(folder, overlay[1], 255))
            return false;
        entry(std::atoi(overlay[0]), overlay[1]);
    }
    FILE* language = std::fopen("boardbench.xml", "w");
    if (!language)
        return false;
    std::fprintf(language, "<?xml version=\"1.0\"?>\n<stringdb language=\"boardbench\">\n%s</stringdb>\n",
                 strings.c_str());
    std::fclose(language);
    kaLanguageDatabase::GetInstance()->AddLanguage(LANGUAGE_ID, "boardbench.xml");
    kaLanguageDatabase::GetInstance()->SetLanguage(LANGUAGE_ID);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    s_ready = kaVideoSystem::GetInstance()->Init(800, 600, false, 16) != nullptr;
    return s_ready;
}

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
    if (!PrepareBoardData())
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
    if (!PrepareBoardData())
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
    if (!PrepareBoardData())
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
