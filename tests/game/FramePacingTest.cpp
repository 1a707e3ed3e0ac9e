#include "RoundTestBoard.h"
#include "engine/kaTessera.h"
#include "game/GameApplication.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// The board's cells, column by column: kind and whether the item is bomb,
// joker or plain; -1 for an empty cell.
std::vector<int> Cells(const PuzzleBoard& board)
{
    PuzzleBoard::Grid grid;
    board.BuildGrid(grid);
    std::vector<int> cells;
    for (const BoardItem* item : grid)
        cells.push_back(item ? item->GetKind() * 4 + (item->IsBomb() ? 1 : 0) : -1);
    return cells;
}

struct sSnapshot
{
    Uint32 gameTimeMs;
    float firstX;
    float firstY;
    float secondX;
    float secondY;
    int roundState;
    int points;
    float timeLeft;
    std::vector<int> cells;
};

// A round played by the loop at the given frame rate: each frame does 2 ms
// of work, the engine's frame clock sleeps the rest, and the board moves by
// the frame factor of the time the frame took. A swap that makes a line of
// three starts at once; snapshots are taken as the game time passes each of
// the marks.
class PacedRound : public RoundTest
{
protected:
    std::vector<sSnapshot> Play(int framesPerSecond, const std::vector<Uint32>& marksMs)
    {
        RecordingBoard round(feedback);
        round.Init(240, 48, PuzzleBoard::MODE_ARCADE, 0);
        round.GetRoundMachine()->Reset();
        round.Update(1.0f);
        round.DeleteAllItems();
        round.GetRoundMachine()->SetCurrentStateAfterLoad(PuzzleBoard::ROUND_IDLE);
        round.GetRandom().Seed(4711);
        // A board without a line; swapping (2, 6) with the 0 below it lines
        // up three 0s in row 6.
        const std::vector<std::string> rows = {"01230123", "23012301", "01230123", "23012301",
                                               "01230123", "23012301", "01200123", "23012301"};
        for (int row = 0; row < 8; ++row)
        {
            for (int column = 0; column < 8; ++column)
            {
                BoardItem* item = round.CreateItem(nullptr, CellX(column), CellY(row), rows[row][column] - '0');
                round.InsertItem(item);
                item->Update(1.0f);
            }
        }
        PuzzleBoard::Grid grid;
        round.BuildGrid(grid);
        BoardItem* first = grid[2 * 8 + 6];
        BoardItem* second = grid[2 * 8 + 7];
        const int pointsBefore = Profile().GetRoundScore();
        ClickOn(round, 2, 6);
        ClickOn(round, 2, 7);

        kaTessera* engine = kaTessera::GetInstance();
        engine->SetFrameRate(framesPerSecond);
        ManualTickSource& clock = sprites.Clock();
        const Uint32 begin = clock.GetTicks();
        Uint32 last = begin;
        std::vector<sSnapshot> snapshots;
        for (Uint32 mark : marksMs)
        {
            while (last - begin < mark)
            {
                clock.Advance(2);
                engine->WaitFrame();
                const Uint32 now = clock.GetTicks();
                round.Update(GameApplication::FrameFactorFor(now - last));
                last = now;
            }
            // The first and the second item may have exploded by now; their
            // pointers are looked for, never followed, as they may be gone.
            const auto& items = round.GetItems();
            const bool kept = std::find(items.begin(), items.end(), first) != items.end() &&
                              std::find(items.begin(), items.end(), second) != items.end();
            snapshots.push_back({last - begin, kept ? first->GetPosition().GetX() : 0.0f,
                                 kept ? first->GetPosition().GetY() : 0.0f, kept ? second->GetPosition().GetX() : 0.0f,
                                 kept ? second->GetPosition().GetY() : 0.0f, round.GetRoundState(),
                                 Profile().GetRoundScore() - pointsBefore, round.GetTimeLeft(), Cells(round)});
        }
        engine->SetFrameRate(0);
        return snapshots;
    }

    static void ClickOn(PuzzleBoard& round, int column, int row)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Uint16>(CellX(column) + 32);
        event.button.y = static_cast<Uint16>(CellY(row) + 32);
        round.DispatchEvent(SDL_MOUSEBUTTONDOWN, nullptr, reinterpret_cast<unsigned long>(&event), 0, 0, 0);
    }
};
}

// Everything moves by the time that passed, not by frames: during the swap
// the two items move at the same speed at any rate; once the line has
// exploded and the column refilled, the board and the points are the same.
// Each change of the round's state takes one frame, during which the round's
// clock stands; so the clocks may differ by a few frames of the slower rate,
// where a clock counted in frames would be seconds apart.
TEST_F(PacedRound, TheRoundReachesTheSameStateAtTheSameTimeAtAnyFrameRate)
{
    const std::vector<Uint32> marks = {100, 150, 3000};
    const auto speed = [](const std::vector<sSnapshot>& played) {
        return (played[1].firstY - played[0].firstY) * 1000.0f /
               static_cast<float>(played[1].gameTimeMs - played[0].gameTimeMs);
    };
    const std::vector<sSnapshot> reference = Play(60, marks);
    ASSERT_EQ(reference[0].roundState, PuzzleBoard::ROUND_SWAP);
    ASSERT_EQ(reference[1].roundState, PuzzleBoard::ROUND_SWAP);
    // A cell of 64 pixels in 0.2 seconds, one down, the other up.
    EXPECT_NEAR(speed(reference), 320.0f, 8.0f);
    EXPECT_NEAR(reference[1].secondY - reference[0].secondY, reference[0].firstY - reference[1].firstY, 0.01f);
    ASSERT_EQ(reference[2].roundState, PuzzleBoard::ROUND_IDLE);
    EXPECT_GT(reference[2].points, 0);

    for (int rate : {30, 144})
    {
        const std::vector<sSnapshot> paced = Play(rate, marks);
        // The marks fall on whole frames at 30 and 60 frames a second, on
        // the next frame at 144.
        EXPECT_NEAR(static_cast<float>(paced[0].gameTimeMs), 100.0f, 7.0f) << rate;
        EXPECT_EQ(paced[1].roundState, PuzzleBoard::ROUND_SWAP) << rate;
        EXPECT_NEAR(speed(paced), speed(reference), 8.0f) << rate;
        EXPECT_FLOAT_EQ(paced[1].firstX, reference[1].firstX) << rate;

        EXPECT_EQ(paced[2].gameTimeMs, 3000u) << rate;
        EXPECT_EQ(paced[2].roundState, reference[2].roundState) << rate;
        EXPECT_EQ(paced[2].points, reference[2].points) << rate;
        EXPECT_EQ(paced[2].cells, reference[2].cells) << rate;
        EXPECT_NEAR(paced[2].timeLeft, reference[2].timeLeft, 6.0f / 30.0f) << rate;
        EXPECT_LT(paced[2].timeLeft, 60.0f - 2.5f) << rate;
    }
}
