/*
 * Checks BoardItem against a PuzzleBoard fixture whose origin is (240, 48) and whose cells are 64
 * pixels, so cell (column, row) sits at (240 + 64 column, 48 + 64 row). Each test moves items
 * frame by frame through Update, where a factor of 1 is one FRAME_SECONDS step, and derives the
 * expected positions, velocities and frame counts from that step. The board's generator is seeded
 * with 4711 in SetUp and reseeded in several tests, so the draws that set fling velocities and
 * shimmer speeds are the same on every run. Items made by the fixture belong to the board, and the
 * tests never delete them.
 */
#include "BoardTestSprites.h"
#include "board/BoardFeedback.h"
#include "board/BoardItem.h"
#include "board/PuzzleBoard.h"
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaFiniteStateMachineState.h"
#include "engine/kaFiniteStateMachineTestSupport.h"
#include "engine/kaSpriteAnim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace
{
// One sixtieth of a second as a float; the expectations multiply it by the frame factor, so
// Update(3.0f) moves an item by velocity × 3 × FRAME_SECONDS.
const float FRAME_SECONDS = 0.016666668f;

// A board at the game's own origin with made-up sprites; items made here
// are owned by it.
class BoardItemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Puts the top-left cell at (240, 48), the origin that every cell coordinate in these
        // tests is measured from.
        board.Init(240, 48, 1, 0);
        // A fixed seed; the values 15422 and 16902 used below are taken as the first two draws
        // from it.
        board.GetRandom().Seed(4711);
    }

    static int MainAnim(const BoardItem* item) { return item->GetMainSprite().GetCurrentAnim(); }

    // A settled item at the given cell.
    BoardItem* MakeItem(int column, int row, int kind = 0)
    {
        // Cell to pixels: column 2, row 3 gives (240 + 128, 48 + 192) = (368, 240), the start cell
        // of the swap test.
        BoardItem* item = board.CreateItem(nullptr, 240 + column * 64, 48 + row * 64, kind);
        board.InsertItem(item);
        item->Update(1.0f);
        return item;
    }

    // Updates the items until the first leaves the state it is in; returns
    // the number of frames that took.
    static int RunWhile(BoardItem* item, int state, std::initializer_list<BoardItem*> others = {},
                        float frameFactor = 1.0f)
    {
        int frames = 0;
        // The 10000-frame cap stops a state that never ends from hanging the test; the count it
        // then returns fails the frame-count checks.
        while (item->GetState() == state && frames < 10000)
        {
            item->Update(frameFactor);
            // The other items get the same factor each frame, so swap partners move in step with
            // the first.
            for (BoardItem* other : others)
                other->Update(frameFactor);
            ++frames;
        }
        return frames;
    }

    BoardTestSprites sprites;
    WatchedFeedback feedback;
    PuzzleBoard board{feedback};
};
}

TEST_F(BoardItemTest, EveryStateIsThereNamedStartingIdle)
{
    BoardItem item;
    kaFiniteStateMachine* machine = item.GetStateMachine();
    // The machine's named ids must be exactly the range from STATE_IDLE to STATE_DONE, with no gap
    // and nothing outside it.
    EXPECT_EQ(NamedStateIds(*machine), IdRange(BoardItem::STATE_IDLE, BoardItem::STATE_DONE));
    EXPECT_EQ(item.GetState(), BoardItem::STATE_IDLE);
    EXPECT_TRUE(machine->WasResetted());
    // The explode test relies on this gravity: each frame at factor 1 adds 1000 × FRAME_SECONDS,
    // about 16.7, to the vertical velocity.
    EXPECT_FLOAT_EQ(item.GetGravity(), 1000.0f);
}

TEST_F(BoardItemTest, KindMatching)
{
    struct Case
    {
        int kind;
        int other;
        bool allowJoker;
        bool expected;
    };
    // Kind 25 is the joker, and 24 and 26 never match even themselves. Matching is asymmetric: a
    // joker asking with jokers allowed matches 24 or 26, but 24 asking about a joker does not. Two
    // jokers match even with jokers not allowed.
    const Case cases[] = {
        {3, 3, false, true},   {3, 4, false, false}, {3, 4, true, false},  {3, 25, false, false},
        {3, 25, true, true},   {25, 3, true, true},  {25, 3, false, false}, {25, 25, false, true},
        {25, 25, true, true},  {24, 24, true, false}, {26, 26, true, false}, {24, 25, true, false},
        {26, 25, true, false}, {25, 24, true, true}, {25, 26, true, true},  {5, 24, true, false},
        {7, 26, false, false}};
    for (const Case& c : cases)
    {
        // Every case adds two more items at cells (0, 0) and (1, 0); the earlier ones stay on the
        // board, which owns them.
        BoardItem* item = MakeItem(0, 0, c.kind);
        BoardItem* other = MakeItem(1, 0, c.other);
        EXPECT_EQ(item->Matches(other, c.allowJoker), c.expected)
            << c.kind << " with " << c.other << ", jokers " << c.allowJoker;
    }
}

TEST_F(BoardItemTest, BlockersAndJokersCannotBeMoved)
{
    // Besides the joker 25, kind 24 is immovable; the pearl kind 26 and the ordinary kinds can be
    // moved.
    const std::map<int, bool> movable = {{0, true}, {7, true}, {24, false}, {25, false}, {26, true}};
    for (const auto& entry : movable)
        EXPECT_EQ(MakeItem(0, 0, entry.first)->IsMovable(), entry.second) << entry.first;
}

TEST_F(BoardItemTest, SwapMovesFromStartToTargetCell)
{
    BoardItem* master = MakeItem(2, 3);
    BoardItem* slave = MakeItem(3, 3);
    master->Select();
    slave->Select();
    // The slave starts first with no partner. Only the master is given its partner, and
    // ConfirmSwap and RejectSwap are called on the master.
    slave->StartSwap(master->GetX(), master->GetY(), nullptr);
    master->StartSwap(slave->GetX(), slave->GetY(), slave);

    // The first frame still shows the start cell.
    master->Update(1.0f);
    slave->Update(1.0f);
    EXPECT_FLOAT_EQ(master->GetPosition().GetX(), 368.0f);
    EXPECT_FLOAT_EQ(master->GetDrawPosition().GetX(), 368.0f);
    EXPECT_FLOAT_EQ(slave->GetPosition().GetX(), 432.0f);

    // Then linearly by the remaining time.
    master->Update(1.0f);
    slave->Update(1.0f);
    // p is the swap time left divided by the 0.2-second swap time, and it weights the start cell:
    // (0.2 − 0.01667) × 5 ≈ 0.917, so the master is at about 432 × 0.083 + 368 × 0.917 ≈ 373.3.
    const float p = 5.0f * (0.2f - FRAME_SECONDS);
    EXPECT_FLOAT_EQ(master->GetPosition().GetX(), 432.0f * (1.0f - p) + 368.0f * p);
    EXPECT_FLOAT_EQ(slave->GetPosition().GetX(), 368.0f * (1.0f - p) + 432.0f * p);
    EXPECT_FLOAT_EQ(master->GetPosition().GetY(), 240.0f);

    const int frames = RunWhile(master, BoardItem::STATE_SWAP, {slave});
    // 0.2 seconds at sixty frames a second is 12 frames; the range of 10 to 12 leaves room for
    // float rounding of the timer.
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 12);
    // After the swap, each item waits in its own state for the board to confirm or reject it.
    EXPECT_EQ(master->GetState(), BoardItem::STATE_SWAP_MASTER);
    EXPECT_EQ(slave->GetState(), BoardItem::STATE_SWAP_SLAVE);
    // Exactly on the target once the leave handler has run.
    EXPECT_EQ(master->GetPosition().GetX(), 432.0f);
    EXPECT_EQ(slave->GetPosition().GetX(), 368.0f);
    EXPECT_EQ(master->GetPosition().GetY(), 240.0f);
    EXPECT_FALSE(master->IsSelected());
    EXPECT_FALSE(slave->IsSelected());
    EXPECT_TRUE(master->IsMoved());
    EXPECT_TRUE(slave->IsMoved());
    EXPECT_EQ(master->GetPartner(), slave);

    // Confirming through the master alone returns both items to STATE_IDLE and drops the partner
    // link.
    master->ConfirmSwap();
    EXPECT_EQ(master->GetState(), BoardItem::STATE_IDLE);
    EXPECT_EQ(slave->GetState(), BoardItem::STATE_IDLE);
    EXPECT_EQ(master->GetPartner(), nullptr);
    // The moved flag outlives the confirmation and is cleared only by ClearMoved.
    master->ClearMoved();
    EXPECT_FALSE(master->IsMoved());
}

TEST_F(BoardItemTest, RejectedSwapReturnsBothItems)
{
    // Cell (4, 6) is at y 432 and cell (4, 7) at y 496, the values checked below.
    BoardItem* master = MakeItem(4, 6);
    BoardItem* slave = MakeItem(4, 7);
    slave->StartSwap(master->GetX(), master->GetY(), nullptr);
    master->StartSwap(slave->GetX(), slave->GetY(), slave);
    RunWhile(master, BoardItem::STATE_SWAP, {slave});

    // Rejecting after the swap has ended clears the partner at once; the next test rejects before
    // the end.
    master->RejectSwap();
    EXPECT_EQ(master->GetState(), BoardItem::STATE_SWAP_BACK);
    EXPECT_EQ(slave->GetState(), BoardItem::STATE_SWAP_BACK);
    EXPECT_EQ(master->GetPartner(), nullptr);

    // Swapping back starts where the swap ended.
    master->Update(1.0f);
    slave->Update(1.0f);
    EXPECT_FLOAT_EQ(master->GetPosition().GetY(), 496.0f);
    EXPECT_FLOAT_EQ(slave->GetPosition().GetY(), 432.0f);

    RunWhile(master, BoardItem::STATE_SWAP_BACK, {slave});
    EXPECT_EQ(master->GetState(), BoardItem::STATE_IDLE);
    EXPECT_EQ(slave->GetState(), BoardItem::STATE_IDLE);
    EXPECT_EQ(master->GetPosition().GetY(), 432.0f);
    EXPECT_EQ(slave->GetPosition().GetY(), 496.0f);
}

TEST_F(BoardItemTest, SwapBackWaitsWhileThePartnerIsKept)
{
    // Rejected before the swap ended, the item is not yet the master and
    // keeps its partner, so its way back never ends on its own.
    BoardItem* master = MakeItem(0, 0);
    BoardItem* slave = MakeItem(1, 0);
    master->StartSwap(slave->GetX(), slave->GetY(), slave);
    master->Update(1.0f);
    master->RejectSwap();
    EXPECT_EQ(master->GetState(), BoardItem::STATE_SWAP_BACK);
    EXPECT_EQ(master->GetPartner(), slave);
    // Sixty frames are a full second, five times the 0.2-second swap, and the item is still on its
    // way back.
    for (int frame = 0; frame < 60; ++frame)
        master->Update(1.0f);
    EXPECT_EQ(master->GetState(), BoardItem::STATE_SWAP_BACK);
}

TEST_F(BoardItemTest, ExplodeDoesNotRestart)
{
    BoardItem* item = MakeItem(5, 5);
    item->Explode();
    // The explode timer starts at 0.2 seconds.
    EXPECT_FLOAT_EQ(item->GetExplodeTimer(), 0.2f);
    item->Update(1.0f);
    item->Update(1.0f);
    const float left = item->GetExplodeTimer();
    EXPECT_LT(left, 0.2f);
    item->Explode();
    EXPECT_EQ(item->GetState(), BoardItem::STATE_EXPLODE);
    // Exact equality: a second Explode neither resets nor recomputes the running timer.
    EXPECT_EQ(item->GetExplodeTimer(), left);
}

TEST_F(BoardItemTest, ExplodedItemIsFlungThenFallsOffTheScreen)
{
    // Cell (3, 2) is at (432, 176); the fling expectations start from y 176.
    BoardItem* item = MakeItem(3, 2);
    // Reseeded after MakeItem, whose creation already took a draw, so the fling uses the first two
    // draws from 4711.
    board.GetRandom().Seed(4711);
    item->Explode();
    // The exploded flag is raised only when the item leaves STATE_EXPLODE, not when the explosion
    // starts.
    EXPECT_FALSE(board.HasExploded());
    const int explodeFrames = RunWhile(item, BoardItem::STATE_EXPLODE);
    EXPECT_GE(explodeFrames, 12);
    EXPECT_LE(explodeFrames, 14);
    EXPECT_TRUE(board.HasExploded());
    EXPECT_FALSE(board.HasBigExploded());

    // Flung with the first two draws of the board's generator; the frame
    // that entered Block has moved it once already.
    ASSERT_EQ(item->GetState(), BoardItem::STATE_BLOCK);
    // Worked: 16902 % 200 = 102, so flungY is −302; the x velocity is 15422 % 200 − 100 = 22 − 100
    // = −78.
    const float flungY = static_cast<float>(-(16902 % 200) - 200);
    EXPECT_EQ(item->GetVelocity().GetX(), static_cast<float>(15422 % 200 - 100));
    // The position moves with the velocity from before gravity is added: draw y is 176 − 302 / 60
    // ≈ 170.97, while vy is already −302 + 16.67 ≈ −285.3.
    EXPECT_FLOAT_EQ(item->GetVelocity().GetY(), flungY + 1000.0f * FRAME_SECONDS);
    EXPECT_FLOAT_EQ(item->GetDrawPosition().GetY(), 176.0f + flungY * FRAME_SECONDS);

    // While flung it is drawn in flight but still holds its cell.
    float vy = item->GetVelocity().GetY();
    const float drawY = item->GetDrawPosition().GetY();
    item->Update(1.0f);
    EXPECT_FLOAT_EQ(item->GetDrawPosition().GetY(), drawY + vy * FRAME_SECONDS);
    EXPECT_FLOAT_EQ(item->GetVelocity().GetY(), vy + 1000.0f * FRAME_SECONDS);
    // The grid cell's y stays 176; only the drawn position moves.
    EXPECT_EQ(item->GetY(), 176);
    EXPECT_TRUE(item->IsOnBoard());

    // Frame factor 3 shortens the test; 14 to 16 frames here equal 42 to 48 frames at factor 1.
    const int blockFrames = RunWhile(item, BoardItem::STATE_BLOCK, {}, 3.0f);
    EXPECT_GE(blockFrames, 14);
    EXPECT_LE(blockFrames, 16);
    ASSERT_EQ(item->GetState(), BoardItem::STATE_CLEAR);
    // On entering STATE_CLEAR, the logical position jumps to where the item is drawn.
    EXPECT_EQ(item->GetPosition().GetY(), item->GetDrawPosition().GetY());
    EXPECT_FALSE(item->IsOnBoard());

    // Falling, never faster than 700 pixels per second.
    float lastY = item->GetPosition().GetY();
    while (item->GetPosition().GetY() < 600.0f)
    {
        ASSERT_EQ(item->GetState(), BoardItem::STATE_CLEAR);
        vy = item->GetVelocity().GetY();
        item->Update(3.0f);
        // Each step at factor 3 moves the item by vy × 3/60, a twentieth of its velocity.
        EXPECT_FLOAT_EQ(item->GetPosition().GetY(), lastY + vy * 3.0f * FRAME_SECONDS);
        EXPECT_LE(item->GetVelocity().GetY(), 700.0f);
        lastY = item->GetPosition().GetY();
    }
    // By y 600 the fall has reached the 700 cap and stays there.
    EXPECT_EQ(item->GetVelocity().GetY(), 700.0f);
    EXPECT_EQ(item->GetState(), BoardItem::STATE_CLEAR);
    // A single Update past 600 ends the item in STATE_DONE.
    item->Update(1.0f);
    EXPECT_EQ(item->GetState(), BoardItem::STATE_DONE);
}

TEST_F(BoardItemTest, ExplodingBombSparklesAndPearlExplodesBig)
{
    BoardItem* bomb = MakeItem(1, 1);
    // The Update lets the kind change finish; the flag test below shows that such a change lasts
    // one frame.
    bomb->MakeBomb();
    bomb->Update(1.0f);
    EXPECT_TRUE(bomb->IsBomb());
    EXPECT_EQ(bomb->GetState(), BoardItem::STATE_IDLE);

    // Five sparkles take two draws each; a plain item takes none.
    board.GetRandom().Seed(4711);
    // Ten draws from 4711 give the seed that the bomb's explosion must leave.
    for (int draw = 0; draw < 10; ++draw)
        board.GetRandom().Next();
    const unsigned int afterSparkles = board.GetRandom().GetSeed();
    board.GetRandom().Seed(4711);
    bomb->Explode();
    // Equal seeds show the bomb takes exactly ten draws; the plain item below takes none.
    EXPECT_EQ(board.GetRandom().GetSeed(), afterSparkles);
    BoardItem* plain = MakeItem(2, 2);
    board.GetRandom().Seed(4711);
    plain->Explode();
    EXPECT_EQ(board.GetRandom().GetSeed(), 4711u);

    BoardItem* pearl = MakeItem(4, 4);
    pearl->MakePearl();
    pearl->Update(1.0f);
    EXPECT_EQ(pearl->GetKind(), 26);
    pearl->Explode();
    RunWhile(pearl, BoardItem::STATE_EXPLODE);
    // A pearl raises only the big-explosion flag, not the plain one.
    EXPECT_TRUE(board.HasBigExploded());
    EXPECT_FALSE(board.HasExploded());
}

TEST_F(BoardItemTest, KindAndFlagChangesLastOneFrame)
{
    BoardItem* item = MakeItem(0, 0, 2);
    item->Select();
    item->ShowHint();
    // The kind changes to 25 at once, and STATE_CHANGED_TYPE holds for one Update.
    item->MakeJoker();
    EXPECT_EQ(item->GetKind(), 25);
    EXPECT_EQ(item->GetState(), BoardItem::STATE_CHANGED_TYPE);
    item->Update(1.0f);
    EXPECT_EQ(item->GetState(), BoardItem::STATE_IDLE);
    EXPECT_FALSE(item->IsBomb());

    BoardItem* pearl = MakeItem(1, 0, 2);
    pearl->MakeBomb();
    pearl->Update(1.0f);
    pearl->Select();
    pearl->ShowHint();
    // The pearl keeps kind 2 through STATE_TO_PEARL. Kind 26 and the cleared bomb, selection and
    // hint flags appear only after the next Update.
    pearl->MakePearl();
    EXPECT_EQ(pearl->GetState(), BoardItem::STATE_TO_PEARL);
    EXPECT_EQ(pearl->GetKind(), 2);
    pearl->Update(1.0f);
    EXPECT_EQ(pearl->GetState(), BoardItem::STATE_IDLE);
    EXPECT_EQ(pearl->GetKind(), 26);
    EXPECT_FALSE(pearl->IsBomb());
    EXPECT_FALSE(pearl->IsSelected());
    EXPECT_FALSE(pearl->IsHintShown());
}

TEST_F(BoardItemTest, SpiralsRunBetweenTheCellAndEightHundredPixelsOut)
{
    // Cell (5, 2): cx = 560 and cy = 176.
    const int cx = 240 + 5 * 64;
    const int cy = 48 + 2 * 64;
    BoardItem* item = MakeItem(0, 0);
    item->SetPosition(static_cast<float>(cx), -512.0f);
    item->SpiralIn(cx, cy);
    EXPECT_FALSE(item->IsOnBoard());
    item->Update(1.0f);
    // The radius is 266.67 pixels per second of spiral time left, and the angle turns 2.0933
    // radians per second. The first frame still counts all 3 seconds, so the radius is 266.67 × 3
    // = 800 at angle 736 + 6.28.
    const float startAngle = static_cast<float>(cx + cy) + 2.0933335f * 3.0f;
    EXPECT_FLOAT_EQ(item->GetPosition().GetX(), cx + std::sin(startAngle) * 800.0f);
    EXPECT_FLOAT_EQ(item->GetPosition().GetY(), cy + std::cos(startAngle) * 800.0f);
    item->Update(1.0f);
    const float t = 3.0f - FRAME_SECONDS;
    const float angle = static_cast<float>(cx + cy) + 2.0933335f * t;
    EXPECT_FLOAT_EQ(item->GetPosition().GetX(), cx + std::sin(angle) * 266.66666f * t);
    EXPECT_FLOAT_EQ(item->GetDrawPosition().GetY(), cy + std::cos(angle) * 266.66666f * t);

    // Three seconds at factor 2 are 90 frames; the range of 88 to 91 leaves room for rounding.
    const int frames = RunWhile(item, BoardItem::STATE_CYCLE_IN, {}, 2.0f);
    EXPECT_GE(frames, 88);
    EXPECT_LE(frames, 91);
    EXPECT_EQ(item->GetState(), BoardItem::STATE_IDLE);
    EXPECT_EQ(item->GetPosition().GetX(), static_cast<float>(cx));
    EXPECT_EQ(item->GetPosition().GetY(), static_cast<float>(cy));

    // Unlike SpiralIn, SpiralOut leaves the item counted as on the board.
    item->SpiralOut(cx, cy);
    EXPECT_TRUE(item->IsOnBoard());
    item->Update(1.0f);
    EXPECT_FLOAT_EQ(item->GetPosition().GetX(), static_cast<float>(cx));
    EXPECT_FLOAT_EQ(item->GetPosition().GetY(), static_cast<float>(cy));
    RunWhile(item, BoardItem::STATE_CYCLE_OUT, {}, 2.0f);
    EXPECT_EQ(item->GetState(), BoardItem::STATE_IDLE);
    const float dx = item->GetPosition().GetX() - cx;
    const float dy = item->GetPosition().GetY() - cy;
    // The tolerance, 2 × 266.67 × 2/60 ≈ 17.8 pixels, is two frames of radial travel at factor 2.
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 800.0f, 2.0f * 266.66666f * 2.0f * FRAME_SECONDS);
}

TEST_F(BoardItemTest, FallingItemLandsOnItsCell)
{
    // Cell (6, 0) is at (624, 48).
    BoardItem* item = MakeItem(6, 0);
    item->Fall();
    item->Update(1.0f);
    // The first frame falls at 500 pixels per second, which is 8.33 pixels.
    EXPECT_FLOAT_EQ(item->GetPosition().GetY(), 48.0f + 500.0f * FRAME_SECONDS);
    for (int frame = 0; frame < 8; ++frame)
        item->Update(1.5f);
    // A falling item does not stop on its own: past 112 it is still in STATE_FALL until Land is
    // called.
    EXPECT_EQ(item->GetState(), BoardItem::STATE_FALL);
    EXPECT_GT(item->GetPosition().GetY(), 112.0f);
    EXPECT_FALSE(board.HasLanded());
    // Land sets both the logical and the drawn y to 112, keeps x at 624 and raises the board's
    // landed flag.
    item->Land();
    EXPECT_EQ(item->GetState(), BoardItem::STATE_IDLE);
    EXPECT_EQ(item->GetPosition().GetY(), 112.0f);
    EXPECT_EQ(item->GetDrawPosition().GetY(), 112.0f);
    EXPECT_EQ(item->GetPosition().GetX(), 624.0f);
    EXPECT_TRUE(board.HasLanded());
}

TEST_F(BoardItemTest, FlyOffUsesTheGivenGravity)
{
    BoardItem* item = MakeItem(0, 7);
    board.GetRandom().Seed(4711);
    // The same two draws as the explode fling give a velocity of (−78, −302), with gravity 300
    // instead of 1000.
    item->FlyOff(300.0f);
    EXPECT_EQ(item->GetState(), BoardItem::STATE_CLEAR);
    EXPECT_FALSE(item->IsOnBoard());
    EXPECT_EQ(item->GetGravity(), 300.0f);
    EXPECT_EQ(item->GetVelocity().GetX(), static_cast<float>(15422 % 200 - 100));
    EXPECT_EQ(item->GetVelocity().GetY(), static_cast<float>(-(16902 % 200) - 200));
    const float vy = item->GetVelocity().GetY();
    item->Update(1.0f);
    // One frame adds 300/60 = 5, so vy becomes −297.
    EXPECT_FLOAT_EQ(item->GetVelocity().GetY(), vy + 300.0f * FRAME_SECONDS);
}

TEST_F(BoardItemTest, SpritesFollowTheItem)
{
    // The idle shimmer runs at a speed from the item's one draw.
    BoardItem* item = board.CreateItem(nullptr, 304, 112, 3);
    board.InsertItem(item);
    // Creating and inserting the item advances the generator by exactly one step from 4711.
    EXPECT_EQ(board.GetRandom().GetSeed(), 4711u * 214013u + 2531011u);
    ASSERT_TRUE(item->GetMainSprite().IsLoaded());
    // That one draw sets the idle shimmer speed: 15422 % 10 + 5 = 7 frames per second.
    EXPECT_EQ(item->GetMainSprite().GetSpriteAnim(0)->GetFramesPerSecond(), 15422 % 10 + 5);
    EXPECT_EQ(MainAnim(item), 0);
    EXPECT_EQ(item->GetBombSprite().GetCurrentAnim(), 0);
    EXPECT_STREQ(item->GetMainSprite().GetBitmapName().GetString(), "kind3.bmp");
    item->Update(1.0f);

    item->Select();
    // Selecting switches the main sprite to animation 1, and deselecting switches it back to 0.
    EXPECT_EQ(MainAnim(item), 1);
    EXPECT_EQ(item->GetSelectionSprite().GetCurrentAnim(), 0);
    item->Deselect();
    EXPECT_EQ(MainAnim(item), 0);
    item->ShowHint();
    EXPECT_EQ(item->GetHintSprite().GetCurrentAnim(), 0);

    item->MakeJoker();
    EXPECT_STREQ(item->GetMainSprite().GetBitmapName().GetString(), "kind25.bmp");
    item->SpiralIn(304, 112);
    // Spiralling, exploding and flying off all show animation 2, while Land returns it to 0.
    EXPECT_EQ(MainAnim(item), 2);
    item->SpiralOut(304, 112);
    EXPECT_EQ(MainAnim(item), 2);
    item->Land();
    EXPECT_EQ(MainAnim(item), 0);
    item->Explode();
    RunWhile(item, BoardItem::STATE_EXPLODE);
    EXPECT_EQ(MainAnim(item), 2);
    item->Land();
    item->FlyOff(1000.0f);
    EXPECT_EQ(MainAnim(item), 2);
}

TEST_F(BoardItemTest, HitAreaIsThePictureAtThePosition)
{
    BoardItem* item = MakeItem(2, 1);
    // The position is fractional; the hit area is the 64 × 64 square from the truncated corner
    // (368, 112).
    item->SetPosition(368.5f, 112.9f);
    struct Case
    {
        int x;
        int y;
        bool inside;
    };
    // Inside runs from 368 to 431 in x and from 112 to 175 in y; 432 and 176 are the first pixels
    // outside, and 367 and 111 the last ones before the square.
    const Case cases[] = {{368, 112, true},  {431, 175, true},  {432, 150, false},
                          {400, 176, false}, {367, 150, false}, {400, 111, false}};
    for (const Case& c : cases)
        EXPECT_EQ(item->Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
    // Flying off takes the item off the board, so even a point inside its picture is no longer
    // hit.
    item->FlyOff(1000.0f);
    EXPECT_FALSE(item->Contains(400, 150));
}
