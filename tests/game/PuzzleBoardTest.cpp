/*
 * Checks PuzzleBoard's geometry, its snapshot grid, how it holds and releases items, the sprites
 * it loads and the order it draws in, and also LevelTable's rows and BoardRandom's sequence and
 * seeding. Each fixture test starts from a board at origin (240, 48): a 512-pixel square of 8 by 8
 * cells, each 64 pixels wide. Items are added through AddItem, which creates and inserts an item
 * and then advances it one frame. BuildGrid fills a snapshot indexed as column * 8 + row from the
 * items' positions, and GetGridItem, GetItemAt and CreateItem with a grid read or write those same
 * cells. The board drops one reference per held item when it is re-initialised or destroyed.
 */
#include "BoardTestSprites.h"
#include "board/BoardFeedback.h"
#include "board/BoardItem.h"
#include "board/BoardRandom.h"
#include "board/LevelTable.h"
#include "board/PuzzleBoard.h"
#include "platform/kaPlatform.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A board at the game's own origin (240, 48) with made-up sprites.
class PuzzleBoardTest : public testing::Test
{
protected:
    // Mode 1 and extra 0. The centre lies 256 pixels past the origin on each axis, so here it is
    // (496, 304).
    void SetUp() override { board.Init(240, 48, 1, 0); }

    // Without a grid, the new item is placed by its position only. After InsertItem it is advanced
    // one frame at factor 1, and the drawing test expects items added this way to read STATE_IDLE.
    BoardItem* AddItem(int px, int py, int kind = 0)
    {
        BoardItem* item = board.CreateItem(nullptr, px, py, kind);
        board.InsertItem(item);
        item->Update(1.0f);
        return item;
    }

    BoardTestSprites sprites;
    // Declared before board, because members are built in declaration order and the board is
    // constructed with this feedback.
    WatchedFeedback feedback;
    PuzzleBoard board{feedback};
};
}

TEST_F(PuzzleBoardTest, OriginAndCentre)
{
    // Origin plus half of 512: 240 + 256 = 496 and 48 + 256 = 304.
    EXPECT_EQ(board.GetCentreX(), 496);
    EXPECT_EQ(board.GetCentreY(), 304);
    // Re-initialising moves the origin and the centre follows it: 10 + 256 = 266 and 20 + 256 =
    // 276. The last argument comes back from GetExtra.
    board.Init(10, 20, 1, 7);
    EXPECT_EQ(board.GetOriginX(), 10);
    EXPECT_EQ(board.GetCentreX(), 266);
    EXPECT_EQ(board.GetCentreY(), 276);
    EXPECT_EQ(board.GetExtra(), 7);
}

TEST_F(PuzzleBoardTest, PointsOnAndOffTheBoard)
{
    struct Case
    {
        int x;
        int y;
        bool onBoard;
    };
    // The board covers origin to origin + 511 on each axis. So 751 and 559 are the last pixels on
    // it, and 752, 560, 239 and 47 are the first ones off it.
    const Case cases[] = {{240, 48, true},   {751, 559, true},  {752, 100, false}, {300, 560, false},
                          {239, 100, false}, {300, 47, false},  {200, 10, false}};
    for (const Case& c : cases)
        EXPECT_EQ(board.IsOnBoard(c.x, c.y), c.onBoard) << c.x << ", " << c.y;
}

TEST_F(PuzzleBoardTest, SnapshotPlacesItemsByTheirPosition)
{
    BoardItem* item = AddItem(0, 0);
    // (367.9, 112) lies in column (367.9 - 240) / 64 = 1.998, so column 1, and in row 1. That
    // gives index 1 * 8 + 1 = 9: the grid runs column by column, and a position rounds down to its
    // cell.
    item->SetPosition(240.0f + 127.9f, 48.0f + 64.0f);
    // Pixel (688, 496) is the top-left corner of the last cell, index 63.
    BoardItem* corner = AddItem(240 + 7 * 64, 48 + 7 * 64);

    PuzzleBoard::Grid grid;
    board.BuildGrid(grid);
    for (int index = 0; index < 64; ++index)
    {
        BoardItem* expected = index == 1 * 8 + 1 ? item : index == 7 * 8 + 7 ? corner : nullptr;
        EXPECT_EQ(grid[index], expected) << index;
    }
    EXPECT_EQ(board.GetGridItem(grid, 304, 112), item);
    // (367, 175) is the far corner pixel of cell (1, 1), so it still belongs to that cell.
    EXPECT_EQ(board.GetGridItem(grid, 367, 175), item);
    EXPECT_EQ(board.GetGridItem(grid, 751, 559), corner);
    // The board ends at origin + 512.
    EXPECT_EQ(board.GetGridItem(grid, 752, 559), nullptr);
    EXPECT_EQ(board.GetGridItem(grid, 751, 560), nullptr);

    float x = 240.0f + 127.9f;
    float y = 48.0f + 64.0f;
    // Snapping moves a position to its cell's top-left corner: 367.9 becomes 304, and 112, already
    // on a corner, stays.
    board.SnapToCell(x, y);
    EXPECT_EQ(x, 304.0f);
    EXPECT_EQ(y, 112.0f);
}

TEST_F(PuzzleBoardTest, OnlyItemsThatCountAsOnTheBoardTakeCells)
{
    // Items go in columns 0 to 6 of row 0, each in a different state. Only the idle, exploding and
    // falling ones take a grid cell.
    BoardItem* idle = AddItem(240, 48);
    BoardItem* exploding = AddItem(304, 48);
    exploding->Explode();
    BoardItem* falling = AddItem(368, 48);
    falling->Fall();
    BoardItem* spiralling = AddItem(432, 48);
    spiralling->SpiralIn(432, 48);
    BoardItem* clearing = AddItem(496, 48);
    clearing->FlyOff(1000.0f);
    // Spiralling out it still counts, but at 800 pixels out it has no cell.
    BoardItem* away = AddItem(560, 48);
    away->SpiralOut(560, 48);
    // Moved to (1400, 900), beyond the board, so it maps to no grid cell.
    away->SetPosition(1400.0f, 900.0f);
    // Queued into drop queue 7 but never inserted, so neither the grid nor a click finds it.
    BoardItem* queued = board.CreateItem(nullptr, 624, 48, 1);
    board.QueueItem(7, queued);

    PuzzleBoard::Grid grid;
    board.BuildGrid(grid);
    EXPECT_EQ(grid[0 * 8], idle);
    EXPECT_EQ(grid[1 * 8], exploding);
    EXPECT_EQ(grid[2 * 8], falling);
    EXPECT_EQ(grid[3 * 8], nullptr);
    EXPECT_EQ(grid[4 * 8], nullptr);
    EXPECT_EQ(grid[5 * 8], nullptr);
    EXPECT_EQ(grid[6 * 8], nullptr);

    // Clicks find the same items.
    EXPECT_EQ(board.GetItemAt(250, 60), idle);
    // (367, 111) is the bottom-right pixel of column 1, row 0.
    EXPECT_EQ(board.GetItemAt(367, 111), exploding);
    EXPECT_EQ(board.GetItemAt(433, 50), nullptr);
    EXPECT_EQ(board.GetItemAt(500, 50), nullptr);
    EXPECT_EQ(board.GetItemAt(630, 50), nullptr);
    // The away item is off the board and out of the grid, yet a click at its own position still
    // finds it.
    EXPECT_EQ(board.GetItemAt(1401, 901), away);
}

TEST_F(PuzzleBoardTest, CreatedItemEntersTheGivenSnapshot)
{
    PuzzleBoard::Grid grid;
    board.BuildGrid(grid);
    // With a grid, the new item is written into its cell at once: column 3, row 5 is index 29, at
    // pixel (432, 368).
    BoardItem* item = board.CreateItem(&grid, 240 + 3 * 64, 48 + 5 * 64, 6);
    board.QueueItem(3, item);
    EXPECT_EQ(grid[3 * 8 + 5], item);
    EXPECT_EQ(item->GetKind(), 6);
    EXPECT_EQ(item->GetX(), 432);
    EXPECT_EQ(item->GetY(), 368);
    ASSERT_EQ(board.GetDropQueue(3).size(), 1u);
    EXPECT_EQ(board.GetDropQueue(3).front(), item);
    // Queueing adds the item to the drop queue but not to the item set. Queue 8 stays empty.
    EXPECT_TRUE(board.GetItems().empty());
    EXPECT_TRUE(board.GetDropQueue(8).empty());
}

TEST_F(PuzzleBoardTest, ReleasesItemsOfTheSetAndOfTheDropQueues)
{
    BoardItem* placed = AddItem(240, 48);
    BoardItem* queued = board.CreateItem(nullptr, 240, 48, 2);
    board.QueueItem(0, queued);
    // Each item gets an extra reference so it outlives the board's release. The counts below show
    // the board drops exactly one reference per item it holds.
    placed->IncRef();
    queued->IncRef();

    // Re-initialising empties the set and the queues and releases their items.
    board.Init(240, 48, 1, 0);
    EXPECT_TRUE(board.GetItems().empty());
    EXPECT_TRUE(board.GetDropQueue(0).empty());
    EXPECT_EQ(placed->GetRefCount(), 1);
    EXPECT_EQ(queued->GetRefCount(), 1);

    {
        // The destructor releases held items just as Init does. The IncRef calls below stand in
        // for the reference it drops.
        PuzzleBoard other(feedback);
        other.InsertItem(placed);
        other.QueueItem(5, queued);
        placed->IncRef();
        queued->IncRef();
    }
    EXPECT_EQ(placed->GetRefCount(), 1);
    EXPECT_EQ(queued->GetRefCount(), 1);
    // The last references, held by the test, are dropped here.
    placed->DecRef();
    queued->DecRef();
}

TEST_F(PuzzleBoardTest, InitLoadsThePauseAndKindSprites)
{
    const kaSprite* pause = board.GetPauseSprite();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->IsLoaded());
    // A 32-pixel picture centred on the board centre (496, 304).
    EXPECT_EQ(pause->GetXPos(), 480);
    EXPECT_EQ(pause->GetYPos(), 288);
    // Kinds 0 to 7, 24 and 25 load from kindN.bmp, while kinds 8, 26 and 27 stay unloaded.
    const int loaded[] = {0, 1, 2, 3, 4, 5, 6, 7, 24, 25};
    for (int kind : loaded)
    {
        EXPECT_TRUE(board.GetKindSprite(kind).IsLoaded()) << kind;
        const std::string bitmap = board.GetKindSprite(kind).GetBitmapName().GetString();
        EXPECT_EQ(bitmap, "kind" + std::to_string(kind) + ".bmp");
    }
    EXPECT_FALSE(board.GetKindSprite(8).IsLoaded());
    EXPECT_FALSE(board.GetKindSprite(26).IsLoaded());
    EXPECT_FALSE(board.GetKindSprite(27).IsLoaded());
}

TEST_F(PuzzleBoardTest, FlyingItemsAreDrawnOverTheOthers)
{
    // Two pairs sharing a cell, made in opposite orders: the flying item of
    // each pair shows, whatever the order of the item set.
    BoardItem* settled = AddItem(240, 48, 0);
    BoardItem* spiralling = AddItem(240, 48, 1);
    spiralling->SpiralIn(240, 48);
    BoardItem* clearing = AddItem(304, 48, 2);
    clearing->FlyOff(1000.0f);
    BoardItem* exploding = AddItem(304, 48, 3);
    exploding->Explode();
    // A flung item is drawn where it flies, still on top.
    BoardItem* flung = AddItem(368, 48, 4);
    flung->Explode();
    // Advanced until it reaches STATE_BLOCK; by then its draw position is above the top edge of
    // the board.
    while (flung->GetState() != BoardItem::STATE_BLOCK)
        flung->Update(1.0f);
    BoardItem* below = AddItem(368, 48, 5);
    const int flungX = static_cast<int>(flung->GetDrawPosition().GetX());
    const int flungY = static_cast<int>(flung->GetDrawPosition().GetY());
    ASSERT_LT(flungY, 48);
    // Overlays over the picture: selection, then bomb, then hint.
    BoardItem* marked = AddItem(432, 112, 6);
    marked->MakeBomb();
    marked->Update(1.0f);
    marked->Select();
    marked->ShowHint();
    BoardItem* plain = AddItem(496, 112, 7);
    EXPECT_EQ(settled->GetState(), BoardItem::STATE_IDLE);
    EXPECT_EQ(below->GetState(), BoardItem::STATE_IDLE);
    EXPECT_EQ(plain->GetState(), BoardItem::STATE_IDLE);

    kaGuiSurface* screen = BoardTestSprites::MakeScreen();
    board.Draw(screen);
    const auto pixel = [screen](int x, int y) { return BoardTestSprites::PixelAt(screen, x, y); };
    const auto colour = [screen](Uint32 rgb) { return BoardTestSprites::Colour(screen, rgb); };
    const auto kind = [&colour](int k) { return colour(BoardTestSprites::KindColour(k)); };
    // (270, 80) is inside cell (0, 0), where the spiralling kind 1 covers the settled kind 0.
    EXPECT_EQ(pixel(270, 80), kind(1));
    // In cell (1, 0), the item flying off (kind 2) covers the exploding kind 3.
    EXPECT_EQ(pixel(334, 80), kind(2));
    EXPECT_EQ(pixel(flungX + 40, flungY + 40), kind(4));
    // Flung upwards, it has left the bottom of its cell to the item below.
    EXPECT_EQ(pixel(368 + 40, 48 + 62), kind(5));
    // Offsets 1, 6 and 12 from the cell corner hit the three overlays in turn, and offset 40 hits
    // the kind picture beneath them.
    EXPECT_EQ(pixel(432 + 1, 112 + 1), colour(0xFFFF00));
    EXPECT_EQ(pixel(432 + 6, 112 + 6), colour(0x0000FF));
    EXPECT_EQ(pixel(432 + 12, 112 + 12), colour(0xFFFFFF));
    EXPECT_EQ(pixel(432 + 40, 112 + 40), kind(6));
    // With no overlay, the kind picture shows already at offset 2 from the cell corner.
    EXPECT_EQ(pixel(496 + 2, 112 + 2), kind(7));
    // (600, 400) falls in an empty cell, which stays at 0.
    EXPECT_EQ(pixel(600, 400), 0);
    // Releases the screen made by MakeScreen.
    screen->DecRef();
}

TEST(LevelTable, RowsAndClamp)
{
    struct Case
    {
        int level;
        float speed;
        float score;
        unsigned int mask;
    };
    const Case cases[] = {{0, 1.0f, 1.0f, 0x0F},   {1, 1.05f, 1.5f, 0x0F},  {2, 1.1f, 2.0f, 0x1F},
                          {4, 1.2f, 3.0f, 0x3F},   {8, 1.4f, 5.0f, 0x7F},   {11, 1.46f, 6.5f, 0x7F},
                          {12, 1.48f, 7.5f, 0xFF}, {17, 1.58f, 10.0f, 0xFF}, {18, 1.6f, 10.0f, 0xFF},
                          {30, 1.72f, 10.0f, 0xFF}, {31, 1.75f, 10.0f, 0xFF}, {35, 2.5f, 10.0f, 0xFF},
                          {39, 6.0f, 10.0f, 0xFF}, {57, 6.0f, 10.0f, 0xFF}, {-3, 1.0f, 1.0f, 0x0F}};
    for (const Case& c : cases)
    {
        // Levels below 0 read row 0, and levels past 39 read row 39. The factors are compared
        // exactly, so the table's float literals must equal these.
        const sLevelData& row = LevelTable::GetRow(c.level);
        EXPECT_EQ(row.speedFactor, c.speed) << c.level;
        EXPECT_EQ(row.scoreFactor, c.score) << c.level;
        EXPECT_EQ(row.kindMask, c.mask) << c.level;
        EXPECT_EQ(row.blockerChance, 0) << c.level;
    }
    // Clamping hands back the same row object, so the addresses match, while level 38 has a row of
    // its own.
    EXPECT_EQ(&LevelTable::GetRow(57), &LevelTable::GetRow(39));
    EXPECT_NE(&LevelTable::GetRow(38), &LevelTable::GetRow(39));
}

TEST(BoardRandom, SequenceFromASeed)
{
    BoardRandom random;
    // A fresh generator starts at FIRST_SEED, so this sequence is fixed, and any change to Next or
    // to the first seed changes it.
    EXPECT_EQ(random.GetSeed(), BoardRandom::FIRST_SEED);
    const int expected[] = {15422, 16902, 31126, 20196, 5871, 29469};
    for (int value : expected)
        EXPECT_EQ(random.Next(), value);
}

TEST(BoardRandom, NewBoardSeedsFromTheClock)
{
    const unsigned int before = kaPlatform::GetTimeMs();
    // The board takes its seed from the clock somewhere between these two readings.
    BoardFeedback feedback;
    PuzzleBoard board(feedback);
    const unsigned int after = kaPlatform::GetTimeMs();
    // Unsigned, so a seed below the first reading fails as well.
    EXPECT_LE(board.GetRandom().GetSeed() - before, after - before);
}
