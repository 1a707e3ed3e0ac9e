/*
 * Plays twelve arcade rounds with a bot that clicks cells through the board's own event dispatch,
 * and checks the board after every frame. Each round has its own seed, speed factor and patience.
 * The fixture's helpers turn pixel positions into cells, with the board origin at 240, 48 and
 * cells 64 pixels wide. PickMove finds a swap by trying each move candidate against its four
 * neighbours on a copy of the kinds. CheckFrame asserts the time bounds, that every settled item
 * sits alone and aligned in its cell, and that the board is full with empty drop queues each time
 * a fall ends.
 */
#include "RoundTestBoard.h"
#include "platform/kaPlatform.h"

#include <cstdlib>
#include <set>
#include <utility>

namespace
{
// Plays whole rounds the way a player would, through clicks, and checks the
// board after every frame.
class BoardSoak : public testing::Test
{
protected:
    // One kind per cell, indexed column * 8 + row over the 8 x 8 board; PickMove stores -1 for an
    // empty cell.
    typedef std::array<int, 64> Kinds;

    void SetUp() override
    {
        // The screen is reference counted and released in TearDown; the round loop draws onto it
        // every seventh frame.
        m_screen = BoardTestSprites::MakeScreen();
        // One P key-up event, dispatched unchanged each time the bot pauses or resumes.
        m_pauseKey.type = SDL_KEYUP;
        m_pauseKey.key.keysym.sym = SDLK_p;
    }

    void TearDown() override { m_screen->DecRef(); }

    // Each run plays other boards; MARBLEFALL_SOAK_SEED=n plays those of a
    // run again, round by round.
    static unsigned int FirstSeed()
    {
        // An unset or empty variable falls back to the clock; strtoul reads decimal, so
        // MARBLEFALL_SOAK_SEED=1000 plays seeds 1000 to 1011.
        const char* given = std::getenv("MARBLEFALL_SOAK_SEED");
        return given && *given ? static_cast<unsigned int>(std::strtoul(given, nullptr, 10))
                               : kaPlatform::GetTimeMs();
    }

    // Pixel to cell by the board origin and the 64-pixel cell, e.g. x 432 gives (432 - 240) / 64 =
    // 3 and y 176 gives row 2.
    static int Column(const BoardItem* item) { return (item->GetX() - 240) / 64; }
    static int Row(const BoardItem* item) { return (item->GetY() - 48) / 64; }

    // Presses at the centre of the cell, e.g. column 3, row 2 at (464, 208); the event's address
    // travels through DispatchEvent's unsigned long parameter.
    void Click(PuzzleBoard& board, int column, int row)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Uint16>(240 + column * 64 + 32);
        event.button.y = static_cast<Uint16>(48 + row * 64 + 32);
        board.DispatchEvent(SDL_MOUSEBUTTONDOWN, nullptr, reinterpret_cast<unsigned long>(&event), 0, 0, 0);
    }

    // Counts the run of equal kinds through the cell both across and down, the cell itself
    // included, and reports a line at three or more. Kinds outside 0 to 7, including the -1 of an
    // empty cell, never make a line.
    static bool InLine(const Kinds& kinds, int column, int row)
    {
        const int kind = kinds[column * 8 + row];
        if (kind < 0 || kind > 7)
            return false;
        // Cells off the board end a run, so the counting loops stop at the edges.
        const auto same = [&kinds, kind](int c, int r) {
            return c >= 0 && c < 8 && r >= 0 && r < 8 && kinds[c * 8 + r] == kind;
        };
        int across = 1;
        for (int c = column - 1; same(c, row); --c)
            ++across;
        for (int c = column + 1; same(c, row); ++c)
            ++across;
        int down = 1;
        for (int r = row - 1; same(column, r); --r)
            ++down;
        for (int r = row + 1; same(column, r); ++r)
            ++down;
        return across >= 3 || down >= 3;
    }

    // A swap of a move candidate with the neighbour it completes a line
    // for; false when the board offers none.
    static bool PickMove(const PuzzleBoard& board, int& fromColumn, int& fromRow, int& toColumn, int& toRow)
    {
        // The grid is built fresh from the board's items, and FindMoves fills the candidates that
        // PickMove then tries in order.
        PuzzleBoard::Grid grid;
        board.BuildGrid(grid);
        PuzzleBoard::ItemList moves;
        board.FindMoves(grid, moves);
        Kinds kinds;
        for (int index = 0; index < 64; ++index)
            kinds[index] = grid[index] ? grid[index]->GetKind() : -1;
        // Tried in the order right, left, down, up; the first swap that makes a line wins, and the
        // outputs are left untouched when none does.
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const BoardItem* candidate : moves)
        {
            const int column = Column(candidate);
            const int row = Row(candidate);
            for (const auto& step : steps)
            {
                const int c = column + step[0];
                const int r = row + step[1];
                if (c < 0 || c > 7 || r < 0 || r > 7)
                    continue;
                // Each try swaps on a fresh copy, so no try sees an earlier one.
                Kinds swapped = kinds;
                std::swap(swapped[column * 8 + row], swapped[c * 8 + r]);
                // Both cells are checked because the line can form at the candidate's new cell or
                // at its old one, which gets the neighbour.
                if (InLine(swapped, c, r) || InLine(swapped, column, row))
                {
                    fromColumn = column;
                    fromRow = row;
                    toColumn = c;
                    toRow = r;
                    return true;
                }
            }
        }
        return false;
    }

    void CheckFrame(const PuzzleBoard& board, int previousState, const std::string& where)
    {
        // Below zero only by what a swap, an explosion or a fall can owe,
        // which a recording of the round can still note.
        ASSERT_GE(board.GetTimeLeft(), -static_cast<float>(PuzzleBoard::MAX_TIME)) << where;
        // The time must also stay at or below 60.
        ASSERT_LE(board.GetTimeLeft(), 60.0f) << where;
        const int state = board.GetRoundState();
        // Items that spiralled out settle away from the board until the
        // remix deletes them.
        if (state != PuzzleBoard::ROUND_REMIX_OUT)
        {
            // Items still moving are skipped; each settled item must sit exactly at its cell's top
            // left, 240 + column * 64 and 48 + row * 64, compared as floats, and its cell may be
            // taken only once.
            std::set<std::pair<int, int>> cells;
            for (const BoardItem* item : board.GetItems())
            {
                if (!item->IsSettled())
                    continue;
                const kaVector2 position = item->GetPosition();
                ASSERT_TRUE(board.IsOnBoard(item->GetX(), item->GetY())) << where;
                ASSERT_EQ(position.GetX(), static_cast<float>(240 + Column(item) * 64)) << where;
                ASSERT_EQ(position.GetY(), static_cast<float>(48 + Row(item) * 64)) << where;
                ASSERT_TRUE(cells.insert({Column(item), Row(item)}).second)
                    << where << ": two items in " << Column(item) << ", " << Row(item);
            }
        }
        // On the frame a fall ends, exactly 64 items must be on the board by both their own flag
        // and their position, and all 8 columns' drop queues must be empty.
        if (previousState == PuzzleBoard::ROUND_FALL && state != PuzzleBoard::ROUND_FALL)
        {
            int onBoard = 0;
            for (const BoardItem* item : board.GetItems())
                onBoard += item->IsOnBoard() && board.IsOnBoard(item->GetX(), item->GetY()) ? 1 : 0;
            ASSERT_EQ(onBoard, 64) << where << ": after a refill";
            for (int column = 0; column < 8; ++column)
                ASSERT_TRUE(board.GetDropQueue(column).empty()) << where;
        }
    }

    // Built with the fixture before SetUp, so the headless display and the sprites' language stay
    // set through SetUp, the test and TearDown.
    BoardTestSprites m_sprites;
    kaGuiSurface* m_screen = nullptr;
    SDL_Event m_pauseKey{};
};
}

TEST_F(BoardSoak, BotPlaysWholeRoundsWithoutBreakingTheBoard)
{
    // Picked by round % 6, so each speed and patience pair plays twice over the twelve rounds,
    // each time with another seed.
    const float frameFactors[] = {1.0f, 3.0f, 2.0f, 0.5f, 3.0f, 1.5f};
    // Frames between moves: eager players clear levels, slow ones run out
    // of time.
    const int patience[] = {1, 400, 20, 1, 600, 40};
    // Totals over all rounds, for the checks at the end.
    int roundsOver = 0;
    int levelsCleared = 0;
    int refills = 0;
    const unsigned int firstSeed = FirstSeed();
    for (int round = 0; round < 12; ++round)
    {
        const unsigned int seed = firstSeed + static_cast<unsigned int>(round);
        SCOPED_TRACE("round seed " + std::to_string(seed) + "; MARBLEFALL_SOAK_SEED=" + std::to_string(firstSeed) +
                     " plays this run again");
        RecordingFeedback feedback;
        // The origin passed to Init is the 240, 48 that Column, Row and Click assume.
        RecordingBoard board(feedback, seed);
        board.Init(240, 48, PuzzleBoard::MODE_ARCADE, 0);
        const float frameFactor = frameFactors[round % 6];
        // The state before this frame's Update; the failure text and the refill count both use it.
        int previousState = board.GetRoundState();
        // Grows only in the idle or first-item state and resets only when the bot acts, so waiting
        // carries over between idle stretches.
        int waited = 0;
        // At most 4000 frames; a round cut off there still adds its level and score but does not
        // count as over.
        for (int frame = 0; frame < 4000 && !board.IsRoundOver(); ++frame)
        {
            const std::string where = "round " + std::to_string(round) + ", frame " + std::to_string(frame) +
                                      ", state " + std::to_string(previousState);
            const int state = board.GetRoundState();
            // A player who picked an item by mistake lets it go again.
            if (state == PuzzleBoard::ROUND_FIRST_ITEM && ++waited >= patience[round % 6])
            {
                waited = 0;
                const BoardItem* selection = board.GetSelection();
                Click(board, Column(selection), Row(selection));
            }
            else if (state == PuzzleBoard::ROUND_IDLE && ++waited >= patience[round % 6])
            {
                waited = 0;
                int fromColumn, fromRow, toColumn, toRow;
                // Checked before the hint, so a frame that is a multiple of both 13 and 29 (377)
                // clicks. The two cells are 3 or 5 columns apart in the same row and never
                // neighbours, e.g. frame 26 clicks (2, 3) then (5, 3).
                if (frame % 13 == 0)
                {
                    // A careless click pair now and then.
                    Click(board, frame % 8, (frame / 8) % 8);
                    Click(board, (frame + 3) % 8, (frame / 8) % 8);
                }
                else if (frame % 29 == 0)
                {
                    board.ShowHint();
                }
                else if (PickMove(board, fromColumn, fromRow, toColumn, toRow))
                {
                    Click(board, fromColumn, fromRow);
                    Click(board, toColumn, toRow);
                }
            }
            // A short pause now and then.
            const bool paused = board.IsPaused();
            // At frame 250 of every 500 the bot pauses, but only if the round is idle; at 260 it
            // presses P again if the board is still paused. paused is read before that first
            // press.
            if ((frame % 500 == 250 && board.GetRoundState() == PuzzleBoard::ROUND_IDLE) ||
                (frame % 500 == 260 && paused))
                board.DispatchEvent(SDL_KEYUP, nullptr, reinterpret_cast<unsigned long>(&m_pauseKey), 0, 0, 0);
            // Update runs after this frame's clicks, so they are handled in the same frame.
            board.Update(frameFactor);
            if (frame % 7 == 0)
                board.Draw(m_screen);
            CheckFrame(board, previousState, where);
            // An ASSERT inside CheckFrame only leaves CheckFrame, so the round loop has to stop
            // itself.
            if (HasFatalFailure())
                return;
            // The same end-of-fall condition as CheckFrame's refill check; the bool adds 0 or 1.
            refills += previousState == PuzzleBoard::ROUND_FALL && board.GetRoundState() != PuzzleBoard::ROUND_FALL;
            previousState = board.GetRoundState();
        }
        roundsOver += board.IsRoundOver() ? 1 : 0;
        levelsCleared += board.GetLevel();
        // Every round must score and must not end paused.
        EXPECT_GT(feedback.player.GetRoundScore(), 0) << round;
        EXPECT_FALSE(board.IsPaused()) << round;
    }
    // The slow players' rounds end; the quick ones get through levels.
    EXPECT_GE(roundsOver, 4);
    // GetLevel is summed over the rounds, so more than zero means some round got past its first
    // level, and more than 50 falls must have ended across the run.
    EXPECT_GT(levelsCleared, 0);
    EXPECT_GT(refills, 50);
}
