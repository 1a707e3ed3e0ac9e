#include "RoundTestBoard.h"

#include <algorithm>
#include <map>
#include <set>

// Sections:
//   Sample boards and fixture
//   Lines, bombs and jokers
//   Swapping
//   Falling and dropping
//   Filling and finding moves
//   Refilling and planting moves
//   Dead boards and hints

// ==== Sample boards and fixture ====
namespace
{
// Every kind differs from its neighbours and no swap makes a line.
const std::vector<std::string> DEAD_BOARD = {"01230123", "23012301", "01230123", "23012301",
                                             "01230123", "23012301", "01230123", "23012301"};
// The same with one more 0 at (3, 6): swapping (2, 5) or (2, 7) into
// (2, 6) completes row 6, swapping (3, 6) into (2, 6) completes column 2.
const std::vector<std::string> PLAYABLE_BOARD = {"01230123", "23012301", "01230123", "23012301",
                                                 "01230123", "23012301", "01200123", "23012301"};

class BoardMatch : public RoundTest
{
protected:
    size_t CountMoves(const PuzzleBoard::Grid& grid) const
    {
        PuzzleBoard::ItemList moves;
        board.FindMoves(grid, moves);
        return moves.size();
    }

    size_t CountMoves() const
    {
        PuzzleBoard::Grid grid;
        board.BuildGrid(grid);
        return CountMoves(grid);
    }

    // Updates every item until all have settled.
    void SettleItems()
    {
        for (int frame = 0; frame < 1000; ++frame)
        {
            bool settled = true;
            for (BoardItem* item : board.GetItems())
            {
                item->Update(3.0f);
                settled = settled && item->IsSettled();
            }
            if (settled)
                return;
        }
        FAIL() << "items never settled";
    }

    // The snapshot once the queued items have dropped onto what lies on the
    // board; the board's items are all settled and stacked from the bottom.
    PuzzleBoard::Grid AfterDrop() const
    {
        PuzzleBoard::Grid grid;
        board.BuildGrid(grid);
        for (int column = 0; column < 8; ++column)
        {
            int row = 7;
            while (row >= 0 && grid[column * 8 + row])
                --row;
            for (BoardItem* item : board.GetDropQueue(column))
            {
                EXPECT_GE(row, 0) << "column " << column << " overfilled";
                if (row >= 0)
                    grid[column * 8 + row--] = item;
            }
        }
        return grid;
    }

    std::vector<BoardItem*> Exploding() const
    {
        std::vector<BoardItem*> items;
        for (BoardItem* item : board.GetItems())
        {
            if (item->GetState() == BoardItem::STATE_EXPLODE)
                items.push_back(item);
        }
        return items;
    }
};
}

// ==== Lines, bombs and jokers ====
TEST_F(BoardMatch, LineOfThreeScoresItsItemsAndASecondEach)
{
    struct Case
    {
        std::vector<std::string> rows;
        int centreX;
        int centreY;
    };
    // Bottom row, columns 0 to 2; column 0, rows 5 to 7.
    const Case cases[] = {{{"000....."}, 336, 528}, {{"1.......", "1.......", "1......."}, 272, 464}};
    for (const Case& c : cases)
    {
        SetUp();
        Lay(c.rows);
        board.AddTime(-30.0f);
        ASSERT_TRUE(board.FindLines());
        EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_EXPLODE);
        EXPECT_EQ(Exploding().size(), 3u);
        EXPECT_EQ(Profile().GetRoundScore(), 30);
        EXPECT_FLOAT_EQ(board.GetTimeLeft(), 33.0f);
        EXPECT_EQ(board.GetItemsToClear(), 97);
        EXPECT_EQ(board.GetCombo(), 2);
        EXPECT_FLOAT_EQ(board.GetComboTimer(), 5.0f);
        ASSERT_EQ(board.scores.size(), 1u);
        EXPECT_EQ(board.scores[0].points, 30);
        EXPECT_EQ(board.scores[0].x, c.centreX);
        EXPECT_EQ(board.scores[0].y, c.centreY);
        TearDown();
    }
}

TEST_F(BoardMatch, TwoInARowIsNoLine)
{
    Lay({"00.0....", "11......"});
    EXPECT_FALSE(board.FindLines());
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_IDLE);
    EXPECT_TRUE(Exploding().empty());
    EXPECT_EQ(board.GetCombo(), 1);
}

TEST_F(BoardMatch, LineOfFourLeavesABombOfItsSecondItem)
{
    Lay({"1111...."});
    BoardItem* second = At(1, 7);
    board.AddTime(-30.0f);
    ASSERT_TRUE(board.FindLines());
    EXPECT_TRUE(second->IsBomb());
    EXPECT_EQ(second->GetState(), BoardItem::STATE_CHANGED_TYPE);
    const std::vector<BoardItem*> exploding = Exploding();
    EXPECT_EQ(exploding.size(), 3u);
    EXPECT_EQ(std::count(exploding.begin(), exploding.end(), second), 0);
    EXPECT_EQ(Profile().GetRoundScore(), 3 * 10 + 100);
    EXPECT_FLOAT_EQ(board.GetTimeLeft(), 30.0f + 2.0f + 3.0f);
    EXPECT_EQ(Profile().GetBombsMade(), 1);
    EXPECT_EQ(Profile().GetJokersMade(), 0);

    // The bomb settles and stays where it was.
    second->Update(1.0f);
    EXPECT_EQ(second->GetState(), BoardItem::STATE_IDLE);
    EXPECT_EQ(At(1, 7), second);
}

TEST_F(BoardMatch, LineOfFiveLeavesAJoker)
{
    Lay({"22222..."});
    BoardItem* second = At(1, 7);
    board.AddTime(-30.0f);
    ASSERT_TRUE(board.FindLines());
    EXPECT_EQ(second->GetKind(), BoardItem::KIND_JOKER);
    EXPECT_EQ(Exploding().size(), 4u);
    EXPECT_EQ(Profile().GetRoundScore(), 4 * 10 + 400);
    EXPECT_FLOAT_EQ(board.GetTimeLeft(), 30.0f + 5.0f + 4.0f);
    EXPECT_EQ(Profile().GetJokersMade(), 1);
    EXPECT_EQ(Profile().GetBombsMade(), 0);
}

TEST_F(BoardMatch, BombClearsItsNeighboursAndChainsToOtherBombs)
{
    // The line 0 a 0 in row 4 holds a bomb at (2, 4); the bomb of kind 5 at
    // (3, 5) among its neighbours reaches on to (4, 4) and (4, 6). The 1 at
    // (5, 5) lies outside both blocks.
    Lay({"........", "........", "........", ".123....", ".0a02...", ".21f.1..", "....3...", "........"});
    ASSERT_TRUE(board.FindLines());
    std::set<std::pair<int, int>> cells;
    for (BoardItem* item : Exploding())
        cells.insert({(item->GetX() - 240) / 64, (item->GetY() - 48) / 64});
    const std::set<std::pair<int, int>> expected = {{1, 3}, {2, 3}, {3, 3}, {1, 4}, {2, 4}, {3, 4},
                                                    {4, 4}, {1, 5}, {2, 5}, {3, 5}, {4, 6}};
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(At(5, 5)->GetState(), BoardItem::STATE_IDLE);
    EXPECT_EQ(Profile().GetRoundScore(), 110);
    EXPECT_EQ(board.GetItemsToClear(), 89);
}

TEST_F(BoardMatch, CrossingLinesEachCountButItemsScoreOnce)
{
    Lay({"...1....", "..111...", "...1...."});
    ASSERT_TRUE(board.FindLines());
    EXPECT_EQ(Exploding().size(), 5u);
    EXPECT_EQ(board.GetCombo(), 3);
    EXPECT_EQ(Profile().GetRoundScore(), 50);
    EXPECT_EQ(board.GetItemsToClear(), 95);
    ASSERT_EQ(board.scores.size(), 1u);
    EXPECT_EQ(board.scores[0].points, 50);
}

// ==== Swapping ====
TEST_F(BoardMatch, SwappedJokerCompletesALineAndClearsItsKind)
{
    // The joker at (2, 6) swaps down between the pair of 2s on the left and
    // a 1 on the right; the line of 2s takes every 2 on the board along.
    std::vector<std::string> rows = PLAYABLE_BOARD;
    rows[6] = "01J30123";
    rows[7] = "22312301";
    Lay(rows);
    std::set<BoardItem*> twos;
    for (BoardItem* item : board.GetItems())
    {
        if (item->GetKind() == 2)
            twos.insert(item);
    }
    BoardItem* joker = At(2, 6);
    ASSERT_EQ(joker->GetKind(), BoardItem::KIND_JOKER);

    Click(2, 6);
    Click(2, 7);
    ASSERT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_SWAP);
    ASSERT_TRUE(RunUntil(PuzzleBoard::ROUND_EXPLODE, 100));
    std::set<BoardItem*> expected = twos;
    expected.insert(joker);
    const std::vector<BoardItem*> exploding = Exploding();
    EXPECT_EQ(std::set<BoardItem*>(exploding.begin(), exploding.end()), expected);
    EXPECT_EQ(Profile().GetRoundScore(), static_cast<int>(expected.size()) * 10);
}

TEST_F(BoardMatch, SwapThatMakesNoLineGoesBackAndEndsTheCombo)
{
    Lay(PLAYABLE_BOARD);
    BoardItem* first = At(0, 7);
    BoardItem* second = At(1, 7);
    RaiseCombo(7);
    Click(0, 7);
    Click(1, 7);
    ASSERT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_SWAP);
    ASSERT_TRUE(RunUntil(PuzzleBoard::ROUND_IDLE, 100));
    EXPECT_EQ(At(0, 7), first);
    EXPECT_EQ(At(1, 7), second);
    EXPECT_EQ(first->GetX(), 240);
    EXPECT_EQ(second->GetX(), 304);
    EXPECT_FALSE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
    EXPECT_TRUE(board.Played(PuzzleBoard::SOUND_REJECT));
    EXPECT_TRUE(board.Played(PuzzleBoard::SOUND_COMBO_LOST));
    EXPECT_EQ(board.GetCombo(), 1);
    EXPECT_TRUE(Exploding().empty());
}

TEST_F(BoardMatch, SwapThatMakesALineIsKept)
{
    Lay(PLAYABLE_BOARD);
    BoardItem* moved = At(2, 5);
    Click(2, 5);
    Click(2, 6);
    ASSERT_TRUE(RunUntil(PuzzleBoard::ROUND_EXPLODE, 100));
    EXPECT_FALSE(board.Played(PuzzleBoard::SOUND_REJECT));
    const std::vector<BoardItem*> exploding = Exploding();
    EXPECT_EQ(exploding.size(), 3u);
    EXPECT_EQ(std::count(exploding.begin(), exploding.end(), moved), 1);
    EXPECT_EQ(moved->GetY(), 48 + 6 * 64);
}

// ==== Falling and dropping ====
TEST_F(BoardMatch, AnItemFallsOnceTheOneBelowHasLeftTheTopOfItsCell)
{
    Lay({"3.......", "1.......", "2.......", "........"});
    BoardItem* top = At(0, 4);
    BoardItem* bottom = At(0, 6);
    ASSERT_TRUE(board.StartFalling());
    EXPECT_EQ(bottom->GetState(), BoardItem::STATE_FALL);
    EXPECT_EQ(top->GetState(), BoardItem::STATE_IDLE);
    // One pixel down, the falling item still lies in its cell of the grid,
    // but no longer at the corner the one above stands on.
    const kaVector2 start = bottom->GetPosition();
    bottom->SetPosition(start.GetX(), start.GetY() + 1.0f);
    board.StartFalling();
    EXPECT_EQ(At(0, 5)->GetState(), BoardItem::STATE_FALL);
    EXPECT_EQ(top->GetState(), BoardItem::STATE_IDLE);
    // An item spiralling in is not on the board yet and supports nothing.
    BoardItem* middle = At(0, 5);
    middle->SpiralIn(middle->GetX(), middle->GetY());
    board.StartFalling();
    EXPECT_EQ(top->GetState(), BoardItem::STATE_FALL);
}

TEST_F(BoardMatch, ItemsFallIntoGapsAndLand)
{
    // Column 0 has a gap at row 6; column 1 two items with gaps below each.
    Lay({"00......", "1.......", ".1......", "2......."});
    BoardItem* resting = At(0, 4);
    ASSERT_TRUE(board.StartFalling());
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_FALL);
    EXPECT_EQ(At(0, 5)->GetState(), BoardItem::STATE_FALL);
    EXPECT_EQ(At(1, 4)->GetState(), BoardItem::STATE_FALL);
    EXPECT_EQ(At(1, 6)->GetState(), BoardItem::STATE_FALL);
    // Resting on another item, it waits for its support to move away.
    EXPECT_EQ(resting->GetState(), BoardItem::STATE_IDLE);

    for (int frame = 0; frame < 200 && CountInState(BoardItem::STATE_FALL) > 0; ++frame)
    {
        for (BoardItem* item : board.GetItems())
            item->Update(2.0f);
        board.LandItems();
        board.StartFalling();
    }
    EXPECT_EQ(CountInState(BoardItem::STATE_FALL), 0);
    EXPECT_TRUE(board.HasLanded());
    EXPECT_EQ(board.GetItems().size(), 5u);
    struct Cell
    {
        int column;
        int row;
        int kind;
    };
    const Cell expected[] = {{0, 5, 0}, {0, 6, 1}, {0, 7, 2}, {1, 6, 0}, {1, 7, 1}};
    for (const Cell& cell : expected)
    {
        BoardItem* item = At(cell.column, cell.row);
        ASSERT_NE(item, nullptr) << cell.column << ", " << cell.row;
        EXPECT_EQ(item->GetKind(), cell.kind) << cell.column << ", " << cell.row;
        EXPECT_EQ(item->GetPosition().GetX(), static_cast<float>(CellX(cell.column)));
        EXPECT_EQ(item->GetPosition().GetY(), static_cast<float>(CellY(cell.row)));
    }
    EXPECT_EQ(At(0, 5), resting);
}

TEST_F(BoardMatch, FollowersLandAboveALeaderThatCameToRestHigher)
{
    // Six items fall in column 0 onto one at the bottom, each 2.67 pixels
    // behind the one below it, at 16.67 pixels a frame: every one lands a
    // little past the top of its cell and is set back up. The items are
    // numbered so that the board's item order checks the upper ones first.
    Place(0, 7, 0);
    std::vector<BoardItem*> falling;
    for (int i = 0; i < 6; ++i)
        falling.push_back(Place(0, 0, 1 + i % 3));
    std::sort(falling.begin(), falling.end());
    for (int i = 0; i < 6; ++i)
    {
        BoardItem* item = falling[i];
        item->SetPosition(static_cast<float>(CellX(0)), 415.32f - (5 - i) * 66.6667f);
        item->Fall();
    }
    for (int frame = 0; frame < 100 && CountInState(BoardItem::STATE_FALL) > 0; ++frame)
    {
        for (BoardItem* item : board.GetItems())
            item->Update(2.0f);
        board.LandItems();
    }
    ASSERT_EQ(CountInState(BoardItem::STATE_FALL), 0);
    std::set<int> rows;
    for (const BoardItem* item : board.GetItems())
    {
        EXPECT_EQ(item->GetPosition().GetY(), static_cast<float>(CellY((item->GetY() - 48) / 64)));
        rows.insert((item->GetY() - 48) / 64);
    }
    EXPECT_EQ(rows, std::set<int>({1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(BoardMatch, ColumnWithAnOccupiedTopCellDoesNotDrop)
{
    Place(3, 0, 1);
    for (int column : {3, 3, 4, 4})
        board.QueueItem(column, board.CreateItem(nullptr, CellX(column), CellY(0), 2));
    board.DropQueued();
    EXPECT_EQ(board.GetDropQueue(3).size(), 2u);
    ASSERT_EQ(board.GetDropQueue(4).size(), 1u);
    BoardItem* dropped = At(4, 0);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->GetState(), BoardItem::STATE_FALL);
    EXPECT_EQ(dropped->GetY(), 48);
    EXPECT_EQ(board.GetItems().size(), 2u);
    // One item per column and frame: the dropped one now fills the top cell.
    board.DropQueued();
    EXPECT_EQ(board.GetDropQueue(4).size(), 1u);
}

// ==== Filling and finding moves ====
TEST_F(BoardMatch, FullFillNeverPlacesAKindBesideItselfAndOffersTheCornerMoves)
{
    for (int fill = 0; fill < 20; ++fill)
    {
        board.DeleteAllItems();
        board.FillBoard();
        for (int column = 0; column < 8; ++column)
            EXPECT_TRUE(board.GetDropQueue(column).empty());
        ASSERT_EQ(board.GetItems().size(), 64u);
        for (BoardItem* item : board.GetItems())
            ASSERT_EQ(item->GetState(), BoardItem::STATE_CYCLE_IN);
        SettleItems();

        PuzzleBoard::Grid grid;
        board.BuildGrid(grid);
        for (int column = 0; column < 8; ++column)
        {
            for (int row = 0; row < 8; ++row)
            {
                const BoardItem* item = grid[column * 8 + row];
                ASSERT_NE(item, nullptr) << column << ", " << row;
                EXPECT_GE(item->GetKind(), 0);
                EXPECT_LE(item->GetKind(), 3);
                if (column < 7)
                {
                    EXPECT_NE(item->GetKind(), grid[(column + 1) * 8 + row]->GetKind()) << column << ", " << row;
                }
                if (row < 7)
                {
                    EXPECT_NE(item->GetKind(), grid[column * 8 + row + 1]->GetKind()) << column << ", " << row;
                }
            }
        }
        PuzzleBoard::ItemList moves;
        board.FindMoves(grid, moves);
        EXPECT_GE(moves.size(), 2u);
        EXPECT_NE(std::find(moves.begin(), moves.end(), grid[1 * 8 + 6]), moves.end());
        EXPECT_NE(std::find(moves.begin(), moves.end(), grid[6 * 8 + 6]), moves.end());
    }
}

TEST_F(BoardMatch, FindMovesSeesEachPattern)
{
    struct Case
    {
        std::vector<std::string> rows;
        size_t moves;
    };
    // One case per pattern: a pair with the third beyond a gap in line, a
    // gap with the third beside it, a pair with the third in line two cells
    // on, a split pair with the third beside the gap; then a joker as the
    // third, a blocker that cannot be, and the same place with a match.
    const Case cases[] = {{{"0.......", "0.......", "1.......", "0......."}, 1},
                          {{".0......", "020....."}, 1},
                          {{"..1.....", "00.0...."}, 1},
                          {{".0......", "02......", ".0......"}, 1},
                          {{"00.J...."}, 1},
                          {{".X......", "1.......", "1......."}, 0},
                          {{".1......", "1.......", "1......."}, 1},
                          {DEAD_BOARD, 0}};
    for (const Case& c : cases)
    {
        board.DeleteAllItems();
        Lay(c.rows);
        EXPECT_EQ(CountMoves(), c.moves) << c.rows.back();
    }
}

// ==== Refilling and planting moves ====
TEST_F(BoardMatch, PlantedMoveIsABombOnlyWhenNoMoveWasLeft)
{
    struct Case
    {
        const std::vector<std::string>* board;
        size_t movesBefore;
        bool bomb;
    };
    const Case cases[] = {{&DEAD_BOARD, 0, true}, {&PLAYABLE_BOARD, 3, false}};
    for (const Case& c : cases)
    {
        board.DeleteAllItems();
        // Rows 2 to 7 of the layout; rows 0 and 1 are to be refilled.
        Lay(std::vector<std::string>(c.board->begin() + 2, c.board->end()));
        PuzzleBoard::Grid grid;
        board.BuildGrid(grid);
        ASSERT_EQ(CountMoves(grid), c.movesBefore);
        ASSERT_TRUE(board.PlantMove(grid, static_cast<int>(c.movesBefore)));
        EXPECT_GT(CountMoves(grid), c.movesBefore);
        int bombs = 0;
        int queued = 0;
        for (int column = 0; column < 8; ++column)
        {
            for (BoardItem* item : board.GetDropQueue(column))
            {
                EXPECT_EQ(grid[column * 8 + (item->GetY() - 48) / 64], item);
                bombs += item->IsBomb() ? 1 : 0;
                ++queued;
            }
        }
        EXPECT_GE(queued, 1);
        EXPECT_EQ(bombs, c.bomb ? 1 : 0);
    }
}

TEST_F(BoardMatch, RefillFillsEveryEmptyCellAndPlantsAMove)
{
    // Rows 2 to 7 with a gap of two in column 5, planned as if the items
    // above it had fallen; the board left is dead either way.
    std::vector<std::string> rows(DEAD_BOARD.begin() + 2, DEAD_BOARD.end());
    rows[2][5] = '.';
    rows[3][5] = '.';
    Lay(rows);
    board.PlanRefill();
    int queued = 0;
    int bombs = 0;
    for (int column = 0; column < 8; ++column)
    {
        EXPECT_EQ(board.GetDropQueue(column).size(), column == 5 ? 4u : 2u) << column;
        for (BoardItem* item : board.GetDropQueue(column))
        {
            ++queued;
            bombs += item->IsBomb() ? 1 : 0;
        }
    }
    EXPECT_EQ(queued, 18);
    EXPECT_EQ(bombs, 1);
}

TEST_F(BoardMatch, RefillOfADeadBoardLeavesAMove)
{
    Lay(std::vector<std::string>(DEAD_BOARD.begin() + 3, DEAD_BOARD.end()));
    board.PlanRefill();
    const PuzzleBoard::Grid grid = AfterDrop();
    for (BoardItem* item : grid)
        ASSERT_NE(item, nullptr);
    EXPECT_GT(CountMoves(grid), 0u);
}

TEST_F(BoardMatch, VerticalPlantStacksAMoveOnEveryColumnWithRoom)
{
    // Column 1 holds one item, column 4 four; the others are full.
    std::vector<std::string> rows = DEAD_BOARD;
    for (int row = 0; row < 7; ++row)
        rows[row][1] = '.';
    for (int row = 0; row < 4; ++row)
        rows[row][4] = '.';
    Lay(rows);
    PuzzleBoard::Grid grid;
    board.BuildGrid(grid);
    const int below1 = grid[1 * 8 + 7]->GetKind();
    const int below4 = grid[4 * 8 + 4]->GetKind();
    ASSERT_TRUE(board.PlantVerticalMove(grid));
    const std::vector<int> expected1 = {below1, board.NextKind(below1), below1};
    const std::vector<int> expected4 = {below4, board.NextKind(below4), below4};
    std::vector<int> kinds1, kinds4;
    for (BoardItem* item : board.GetDropQueue(1))
        kinds1.push_back(item->GetKind());
    for (BoardItem* item : board.GetDropQueue(4))
        kinds4.push_back(item->GetKind());
    // Column 1 has room for two stacks of three, column 4 for one.
    ASSERT_EQ(kinds1.size(), 6u);
    EXPECT_EQ(std::vector<int>(kinds1.begin(), kinds1.begin() + 3), expected1);
    EXPECT_EQ(kinds4, expected4);
    EXPECT_GT(CountMoves(grid), 0u);

    // A full board has no room; a joker on top of a column gets no stack,
    // which would hand out two more jokers.
    board.DeleteAllItems();
    Lay(DEAD_BOARD);
    board.BuildGrid(grid);
    EXPECT_FALSE(board.PlantVerticalMove(grid));
    rows = DEAD_BOARD;
    for (int row = 0; row < 5; ++row)
        rows[row][2] = '.';
    rows[5][2] = 'J';
    board.DeleteAllItems();
    Lay(rows);
    board.BuildGrid(grid);
    EXPECT_FALSE(board.PlantVerticalMove(grid));
    EXPECT_TRUE(board.GetDropQueue(2).empty());
}

TEST_F(BoardMatch, TopRowPlantFillsTheBoardWithAMoveInTheTopRow)
{
    Lay(std::vector<std::string>(DEAD_BOARD.begin() + 1, DEAD_BOARD.end()));
    PuzzleBoard::Grid grid;
    board.BuildGrid(grid);
    ASSERT_TRUE(board.PlantTopRowMove(grid));
    std::vector<int> top;
    for (int column = 0; column < 8; ++column)
        top.push_back(grid[column * 8] ? grid[column * 8]->GetKind() : -1);
    const int t = top[0];
    const int next = board.NextKind(t);
    // Four planted at the left, then three more continuing from them.
    const std::vector<int> expected = {t, next, t, t, t, next, t, -1};
    EXPECT_EQ(top, expected);
    EXPECT_GT(CountMoves(grid), 0u);
    // Nothing is planted beside a joker.
    std::vector<std::string> rows(DEAD_BOARD.begin(), DEAD_BOARD.end());
    rows[0] = "...J....";
    board.DeleteAllItems();
    Lay(rows);
    board.BuildGrid(grid);
    ASSERT_TRUE(board.PlantTopRowMove(grid));
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(grid[column * 8] != nullptr, column == 3) << column;
}

TEST_F(BoardMatch, NextKindFollowsTheLevelListCyclically)
{
    ASSERT_EQ(board.GetKindList(), std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(board.NextKind(0), 1);
    EXPECT_EQ(board.NextKind(3), 0);
    EXPECT_EQ(board.NextKind(BoardItem::KIND_JOKER), 1);
}

// ==== Dead boards and hints ====
TEST_F(BoardMatch, DeadBoardIsRemixed)
{
    Lay(DEAD_BOARD);
    board.Update(1.0f);
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_REMIX_OUT);
    EXPECT_TRUE(board.Played(PuzzleBoard::SOUND_GAME_OVER));
    EXPECT_EQ(board.indicators, std::vector<int>({PuzzleBoard::INDICATOR_REMIX}));
    EXPECT_EQ(CountInState(BoardItem::STATE_CYCLE_OUT), 64);
    ASSERT_TRUE(RunUntil(PuzzleBoard::ROUND_REMIX_IN, 400));
    EXPECT_TRUE(board.Played(PuzzleBoard::SOUND_FILL));
    ASSERT_TRUE(RunUntil(PuzzleBoard::ROUND_IDLE, 400));
    EXPECT_EQ(board.GetItems().size(), 64u);
    EXPECT_GT(CountMoves(), 0u);
}

TEST_F(BoardMatch, HintCostsThreeSecondsAndIsRefusedWithoutThem)
{
    struct Case
    {
        float timeLeft;
        bool paused;
        bool shown;
    };
    const Case cases[] = {{3.0f, false, false}, {3.5f, false, true}, {30.0f, true, false}};
    for (const Case& c : cases)
    {
        SetUp();
        Lay(PLAYABLE_BOARD);
        RaiseCombo(7);
        board.AddTime(c.timeLeft - 60.0f);
        board.SetPaused(c.paused);
        board.ShowHint();
        board.SetPaused(false);
        if (!c.shown)
        {
            EXPECT_EQ(board.GetHintItem(), nullptr) << c.timeLeft;
            EXPECT_FLOAT_EQ(board.GetTimeLeft(), c.timeLeft);
            EXPECT_EQ(board.GetCombo(), 7);
            EXPECT_TRUE(feedback.sounds.empty());
            TearDown();
            continue;
        }
        PuzzleBoard::Grid grid;
        board.BuildGrid(grid);
        PuzzleBoard::ItemList moves;
        board.FindMoves(grid, moves);
        ASSERT_NE(board.GetHintItem(), nullptr);
        EXPECT_EQ(board.GetHintItem(), moves.front());
        EXPECT_TRUE(board.GetHintItem()->IsHintShown());
        EXPECT_FLOAT_EQ(board.GetTimeLeft(), c.timeLeft - 3.0f);
        EXPECT_EQ(board.GetCombo(), 1);
        EXPECT_TRUE(board.Played(PuzzleBoard::SOUND_HINT));
        EXPECT_TRUE(board.Played(PuzzleBoard::SOUND_COMBO_LOST));
        // One hint at a time.
        board.ShowHint();
        EXPECT_FLOAT_EQ(board.GetTimeLeft(), c.timeLeft - 3.0f);
        TearDown();
    }
}

TEST_F(BoardMatch, HintDuringASelectionDropsTheSelection)
{
    Lay(PLAYABLE_BOARD);
    Click(0, 0);
    ASSERT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_FIRST_ITEM);
    BoardItem* selected = board.GetSelection();
    board.ShowHint();
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_IDLE);
    EXPECT_EQ(board.GetSelection(), nullptr);
    EXPECT_FALSE(selected->IsSelected());
    EXPECT_NE(board.GetHintItem(), nullptr);
}
