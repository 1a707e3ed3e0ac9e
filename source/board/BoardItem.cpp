/*
 * Gives each puzzle item its own finite state machine, so that every movement, explosion and
 * flight is one of its states. The board sends orders such as StartSwap, Fall or Explode; each
 * order sets some fields and forces a transition. Timed states end by themselves when their
 * transition tests pass during the Step that each Update runs. Every item keeps a logical position
 * (m_x, m_y), which the rules read, and a draw position, which the sprites follow; most states
 * copy the first into the second on each step. Every random draw comes from the owning board's
 * generator and is taken whether or not the board is watched, so a round replays the same either
 * way.
 */
#include "board/BoardItem.h"

#include "board/PuzzleBoard.h"
#include "engine/kaError.h"
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaLanguageDatabase.h"

#include <atomic>
#include <cmath>

// Sections:
//   Constants and helpers
//   Making and discarding
//   Pictures, selection and hints
//   Questions and position
//   Orders from the board
//   Updating, drawing and motion
//   The item's states

// ==== Constants and helpers ====
namespace
{
// Swaps last 0.2 seconds; the factor 5 in StateSwap and StateSwapBack is its inverse, so changing
// one means changing the other.
const float SWAP_SECONDS = 0.2f;
const float EXPLODE_SECONDS = 0.2f;
const float SPIRAL_SECONDS = 3.0f;
const float FLY_SECONDS = 0.75f;
// Downward pull in pixels per second squared; positive y points down the screen, as StateFall adds
// to it.
const float START_GRAVITY = 1000.0f;
const float FALL_SPEED = 500.0f;
// The cap ApplyGravity puts on downward speed.
const float MAX_FALL_SPEED = 700.0f;
// One turn over the three seconds of a spiral, from 800 pixels out.
const float SPIRAL_TURN_SPEED = 2.0933335f;
// 266.66666 times the 3 seconds of a spiral is 800, the radius a spiral starts from or ends at.
const float SPIRAL_RADIUS_SPEED = 266.66666f;
// Once a cleared item's y reaches this value, its state moves from Clear to Done.
const float SCREEN_BOTTOM = 600.0f;
// Each sparkle takes two draws, so an exploding bomb takes ten draws from the board's generator.
const int BOMB_SPARKLES = 5;

// Language-database ids of the sprites; an item's picture is the first id
// plus its kind.
const int MAIN_SPRITE_ID = 116;
// Unlike the main picture, each overlay has one picture for every kind.
const int SELECTION_SPRITE_ID = 52;
const int HINT_SPRITE_ID = 53;
const int BOMB_SPRITE_ID = 54;

// Animation numbers of the main sprite.
enum eItemAnim
{
    ANIM_IDLE = 0,
    ANIM_SELECTED = 1,
    ANIM_FLYING = 2
};

// Only the order of the items of one board matters, and numbers from one
// counter rise in the order a board makes its items, whatever other
// boards on other threads take in between.
std::atomic<unsigned long long> g_nextSerial{0};

const kaString& SpritePath(int id)
{
    return kaLanguageDatabase::GetInstance()->GetString(id);
}
}

// ==== Making and discarding ====
BoardItem::BoardItem()
    : kaGuiObject("item"),
      m_stateMachine(new kaFiniteStateMachine),
      m_serial(g_nextSerial++),
      m_kind(0),
      m_board(nullptr),
      m_x(0.0f),
      m_y(0.0f),
      m_drawX(0.0f),
      m_drawY(0.0f),
      m_selected(false),
      m_bomb(false),
      m_hint(false),
      m_moved(false),
      m_frameSeconds(0.0f),
      m_gravity(START_GRAVITY),
      m_swapTargetX(0),
      m_swapTargetY(0),
      m_swapStartX(0),
      m_swapStartY(0),
      m_swapTimer(0.0f),
      m_partner(nullptr),
      m_explodeTimer(0.0f),
      m_spiralInX(0),
      m_spiralInY(0),
      m_spiralInTimer(0.0f),
      m_spiralOutX(0),
      m_spiralOutY(0),
      m_spiralOutTimer(0.0f),
      m_flyTimer(0.0f)
{
    // Both swap endings share one handler; the two ids only record which item held the partner.
    m_stateMachine->AddNewState(STATE_IDLE, "Idle", this, &BoardItem::StateIdle);
    m_stateMachine->AddNewState(STATE_SWAP, "Swap", this, &BoardItem::StateSwap);
    m_stateMachine->AddNewState(STATE_SWAP_MASTER, "SwapMaster", this, &BoardItem::StateSwapped);
    m_stateMachine->AddNewState(STATE_SWAP_SLAVE, "SwapSlave", this, &BoardItem::StateSwapped);
    m_stateMachine->AddNewState(STATE_SWAP_BACK, "SwapBack", this, &BoardItem::StateSwapBack);
    m_stateMachine->AddNewState(STATE_EXPLODE, "Explode", this, &BoardItem::StateExplode);
    m_stateMachine->AddNewState(STATE_CYCLE_IN, "CycleIn", this, &BoardItem::StateCycleIn);
    m_stateMachine->AddNewState(STATE_CYCLE_OUT, "CycleOut", this, &BoardItem::StateCycleOut);
    m_stateMachine->AddNewState(STATE_FALL, "Fall", this, &BoardItem::StateFall);
    m_stateMachine->AddNewState(STATE_CLEAR, "Clear", this, &BoardItem::StateClear);
    m_stateMachine->AddNewState(STATE_CHANGED_TYPE, "ChangedType", this, &BoardItem::StateChangedType);
    m_stateMachine->AddNewState(STATE_TO_PEARL, "ToPearl", this, &BoardItem::StateToPearl);
    m_stateMachine->AddNewState(STATE_BLOCK, "Block", this, &BoardItem::StateBlock);
    m_stateMachine->AddNewState(STATE_DONE, "Done", this, &BoardItem::StateDone);

    // Only timed states leave by themselves. Idle, SwapMaster, SwapSlave, Fall and Done change
    // only on a command, and ChangedType and ToPearl change only when their own handler forces it.
    // A swap with a partner ends as master, one without as slave.
    m_stateMachine->AddTransition(STATE_SWAP, &BoardItem::IsSwapOverWithPartner, STATE_SWAP_MASTER);
    m_stateMachine->AddTransition(STATE_SWAP, &BoardItem::IsSwapOverAlone, STATE_SWAP_SLAVE);
    m_stateMachine->AddTransition(STATE_SWAP_BACK, &BoardItem::IsSwapOverAlone, STATE_IDLE);
    // An exploded item runs Explode, then Block, then Clear and then Done.
    m_stateMachine->AddTransition(STATE_EXPLODE, &BoardItem::IsExplodeOver, STATE_BLOCK);
    m_stateMachine->AddTransition(STATE_CYCLE_IN, &BoardItem::IsSpiralInOver, STATE_IDLE);
    m_stateMachine->AddTransition(STATE_CYCLE_OUT, &BoardItem::IsSpiralOutOver, STATE_IDLE);
    m_stateMachine->AddTransition(STATE_CLEAR, &BoardItem::IsBelowScreen, STATE_DONE);
    m_stateMachine->AddTransition(STATE_BLOCK, &BoardItem::IsFlightOver, STATE_CLEAR);

    m_stateMachine->SetInitialState(STATE_IDLE);
    m_stateMachine->Reset();
}

BoardItem::~BoardItem()
{
    // The item owns its machine alone, which is why copying is deleted.
    delete m_stateMachine;
}


// ==== Pictures, selection and hints ====
void BoardItem::Init(float x, float y, int kind, PuzzleBoard* board)
{
    // The logical and drawn positions start out equal.
    m_x = x;
    m_y = y;
    m_drawX = x;
    m_drawY = y;
    m_kind = kind;
    m_board = board;
    // Items shimmer at different speeds so that a full board does not pulse
    // in step; the draw is taken whether or not the board is watched, so
    // that the round is the same.
    const int shimmer = NextRandom() % 10 + 5;
    // An unwatched item keeps its kind, position and states, but no pictures are loaded for it.
    if (!IsWatched())
        return;
    CreateMainSprite();
    m_selectionSprite.Create(SpritePath(SELECTION_SPRITE_ID));
    m_bombSprite.Create(SpritePath(BOMB_SPRITE_ID));
    m_hintSprite.Create(SpritePath(HINT_SPRITE_ID));
    PlaceSprites(static_cast<int>(x), static_cast<int>(y));
    m_mainSprite.PlayAnim(ANIM_IDLE, -1);
    // The shimmer speed is 5 to 14.
    m_mainSprite.SetAnimSpeed(ANIM_IDLE, shimmer);
    m_bombSprite.PlayAnim(0, -1);
}

void BoardItem::ChangeKind(int kind)
{
    m_kind = kind;
    // The kind changes at once, but a new picture loads only on a watched board.
    CreateMainSprite();
}

void BoardItem::CreateMainSprite()
{
    // The picture id is MAIN_SPRITE_ID plus the kind, so the special kinds 24 to 26 use ids 140 to
    // 142.
    if (IsWatched())
        m_mainSprite.Create(SpritePath(MAIN_SPRITE_ID + m_kind));
}

bool BoardItem::IsWatched() const
{
    // An item without a board counts as unwatched.
    return m_board && m_board->IsWatched();
}

int BoardItem::NextRandom()
{
    KA_ASSERT(m_board, "an item draws its random numbers from its board");
    // Without a board, no draw is taken and the result is 0.
    return m_board ? m_board->GetRandom().Next() : 0;
}

void BoardItem::PlaceSprites(int x, int y)
{
    // All four pictures sit on one point; Draw layers the overlays over the main picture.
    m_mainSprite.SetPos(x, y);
    m_selectionSprite.SetPos(x, y);
    m_bombSprite.SetPos(x, y);
    m_hintSprite.SetPos(x, y);
}

void BoardItem::Select()
{
    m_selected = true;
    m_mainSprite.PlayAnim(ANIM_SELECTED, -1);
    m_selectionSprite.PlayAnim(0, -1);
}

void BoardItem::Deselect()
{
    m_selected = false;
    // The selection sprite keeps its animation; clearing m_selected is enough to hide it in Draw.
    m_mainSprite.PlayAnim(ANIM_IDLE, -1);
}

void BoardItem::ShowHint()
{
    m_hint = true;
    m_hintSprite.PlayAnim(0, -1);
}

void BoardItem::HideHint()
{
    // The hint sprite keeps running, but Draw skips it once m_hint is false.
    m_hint = false;
}

// ==== Questions and position ====
bool BoardItem::Contains(int px, int py) const
{
    if (!IsOnBoard())
        return false;
    // A cell's square, whatever the picture: the rules never depend on how
    // an item looks.
    const int left = static_cast<int>(m_x);
    const int top = static_cast<int>(m_y);
    // The square is half-open: with left at 40, a point at x 40 is inside, but a point at 40 plus
    // CELL_SIZE is not.
    return px >= left && px < left + PuzzleBoard::CELL_SIZE && py >= top && py < top + PuzzleBoard::CELL_SIZE;
}

bool BoardItem::IsMovable() const
{
    // Every kind but blockers and jokers is movable, pearls included.
    return m_kind != KIND_BLOCKER && m_kind != KIND_JOKER;
}

bool BoardItem::Matches(const BoardItem* other, bool allowJoker) const
{
    if (!other || m_kind == KIND_BLOCKER || m_kind == KIND_PEARL)
        return false;
    // Equal kinds are tested first, so two jokers match even when allowJoker is false.
    if (m_kind == other->m_kind)
        return true;
    // For example, kind 3 against a joker matches only when allowJoker is set.
    return allowJoker && (m_kind == KIND_JOKER || other->m_kind == KIND_JOKER);
}

bool BoardItem::IsOnBoard() const
{
    const int state = GetState();
    // Block counts as on the board because its logical position stays on its cell while only the
    // drawing flies.
    return state != STATE_CYCLE_IN && state != STATE_CLEAR && state != STATE_DONE;
}

bool BoardItem::IsFlying() const
{
    const int state = GetState();
    // CycleOut is not flying, although the item moves outwards on a spiral.
    return state == STATE_CYCLE_IN || state == STATE_BLOCK || state == STATE_CLEAR || state == STATE_DONE;
}

void BoardItem::SetPosition(float x, float y)
{
    // The draw position is left alone here; it catches up at the next step of Idle or of a moving
    // state.
    m_x = x;
    m_y = y;
}

int BoardItem::GetState() const
{
    return m_stateMachine->GetCurrentState();
}

// ==== Orders from the board ====
void BoardItem::StartSwap(int targetX, int targetY, BoardItem* partner)
{
    m_swapTargetX = targetX;
    m_swapTargetY = targetY;
    // The start is kept as whole pixels, truncated from the float position.
    m_swapStartX = GetX();
    m_swapStartY = GetY();
    // A null partner makes this item end its swap as the slave.
    m_partner = partner;
    m_stateMachine->StateTransition(STATE_SWAP);
}

void BoardItem::ConfirmSwap()
{
    // Only the master passes the verdict to its partner, so confirming the master settles both
    // items.
    if (GetState() == STATE_SWAP_MASTER)
    {
        if (m_partner)
            m_partner->ConfirmSwap();
        m_partner = nullptr;
    }
    m_stateMachine->StateTransition(STATE_IDLE);
}

void BoardItem::RejectSwap()
{
    if (GetState() == STATE_SWAP_MASTER)
    {
        if (m_partner)
            m_partner->RejectSwap();
        // The partner must be cleared before SwapBack: SwapBack ends only when IsSwapOverAlone
        // holds, so a master that kept its partner would never return to Idle.
        m_partner = nullptr;
    }
    // SwapBack reuses the start and target of the swap, so the item runs back along the same line.
    m_stateMachine->StateTransition(STATE_SWAP_BACK);
}

void BoardItem::Fall()
{
    // Fall has no timed end; the board ends it with Land, and Fall's leave step snaps the item
    // onto a cell.
    m_stateMachine->StateTransition(STATE_FALL);
}

void BoardItem::Land()
{
    m_stateMachine->StateTransition(STATE_IDLE);
}

void BoardItem::SpiralIn(int centreX, int centreY)
{
    m_spiralInX = centreX;
    m_spiralInY = centreY;
    m_stateMachine->StateTransition(STATE_CYCLE_IN);
}

void BoardItem::SpiralOut(int centreX, int centreY)
{
    m_spiralOutX = centreX;
    m_spiralOutY = centreY;
    m_stateMachine->StateTransition(STATE_CYCLE_OUT);
}

void BoardItem::Explode()
{
    // Re-entering would restart the timer and draw a second round of sparkles from the generator,
    // which would shift the board's random sequence.
    if (GetState() != STATE_EXPLODE)
        m_stateMachine->StateTransition(STATE_EXPLODE);
}

void BoardItem::MakeBomb()
{
    // ChangedType passes straight on to Idle, and the bomb overlay is drawn from the next Draw.
    m_bomb = true;
    m_stateMachine->StateTransition(STATE_CHANGED_TYPE);
}

void BoardItem::MakeJoker()
{
    // The kind changes before the transition, so Idle's animation restarts on the new picture.
    ChangeKind(KIND_JOKER);
    m_stateMachine->StateTransition(STATE_CHANGED_TYPE);
}

void BoardItem::MakePearl()
{
    // The kind itself changes only when ToPearl is left, one step later.
    m_stateMachine->StateTransition(STATE_TO_PEARL);
}

void BoardItem::FlyOff(float gravity)
{
    // This gravity stays in force because Clear's enter step does not reset it; Block's enter step
    // does.
    m_gravity = gravity;
    Fling();
    m_stateMachine->StateTransition(STATE_CLEAR);
}

// ==== Updating, drawing and motion ====
void BoardItem::Update(float frameFactor)
{
    // A frame factor of 1 gives 1/60 second and a factor of 2 gives 1/30; every timer and speed in
    // the states scales with it.
    m_frameSeconds = frameFactor * FRAME_SECONDS;
    m_stateMachine->Step();
    m_mainSprite.Update(frameFactor);
    m_selectionSprite.Update(frameFactor);
    m_bombSprite.Update(frameFactor);
    m_hintSprite.Update(frameFactor);
}

void BoardItem::Draw(kaGuiSurface* surface)
{
    // Sprites follow the draw position, truncated to whole pixels.
    PlaceSprites(static_cast<int>(m_drawX), static_cast<int>(m_drawY));
    m_mainSprite.Draw(surface);
    // Overlays are drawn in the order selection, bomb, hint, so each one lies over those before
    // it.
    if (m_selected)
        m_selectionSprite.Draw(surface);
    if (m_bomb)
        m_bombSprite.Draw(surface);
    if (m_hint)
        m_hintSprite.Draw(surface);
}

void BoardItem::SyncDrawPosition()
{
    m_drawX = m_x;
    m_drawY = m_y;
}

void BoardItem::Fling()
{
    // The sideways speed is drawn first; keeping this order keeps a replayed round identical.
    const int sideways = NextRandom();
    const int upwards = NextRandom();
    // With draws from 0 to 32767, the sideways speed runs from -100 to 99 and the vertical speed
    // from -399 to -200, which points up the screen.
    m_velocity.Set(static_cast<float>(sideways % 200 - 100), static_cast<float>(-(upwards % 200) - 200));
}

void BoardItem::ApplyGravity()
{
    // At gravity 1000 and a factor of 1, the downward speed grows by about 16.7 per frame; from
    // -300, it reaches the 700 cap after 60 frames.
    float vy = m_velocity.GetY() + m_gravity * m_frameSeconds;
    if (vy > MAX_FALL_SPEED)
        vy = MAX_FALL_SPEED;
    m_velocity.SetY(vy);
}

bool BoardItem::IsBelowScreen() const
{
    return m_y >= SCREEN_BOTTOM;
}

// ==== The item's states ====
void BoardItem::StateIdle(eProcessState phase)
{
    // Entering Idle restarts the idle animation after a selection, swap or kind change. While
    // idle, the drawing follows the logical position, and leaving Idle drops the hint.
    if (phase == PS_ENTER)
        m_mainSprite.PlayAnim(ANIM_IDLE, -1);
    else if (phase == PS_PROCESS)
        SyncDrawPosition();
    else if (phase == PS_LEAVE)
        m_hint = false;
}

void BoardItem::StateSwap(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        m_swapTimer = SWAP_SECONDS;
    }
    else if (phase == PS_PROCESS)
    {
        // The timer runs from 0.2 down to 0, so p runs from 1 (start) to 0
        // (target).
        const float p = 5.0f * m_swapTimer;
        // Example: start 40, target 100. After 6 frames the timer is 0.1 and p is 0.5, so x is 70;
        // at p 1, x is still 40.
        m_x = static_cast<float>(m_swapTargetX) * (1.0f - p) + static_cast<float>(m_swapStartX) * p;
        m_y = static_cast<float>(m_swapTargetY) * (1.0f - p) + static_cast<float>(m_swapStartY) * p;
        SyncDrawPosition();
        m_swapTimer -= m_frameSeconds;
    }
    else
    {
        // The last step uses p from before the decrement, so p never reaches 0 there; this snaps
        // the item exactly onto its target.
        m_x = static_cast<float>(m_swapTargetX);
        m_y = static_cast<float>(m_swapTargetY);
        Deselect();
    }
}

void BoardItem::StateSwapped(eProcessState phase)
{
    // The item stays marked as moved by a swap until the board calls ClearMoved.
    if (phase == PS_ENTER)
        m_moved = true;
    else if (phase == PS_PROCESS)
        SyncDrawPosition();
}

void BoardItem::StateSwapBack(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        m_swapTimer = SWAP_SECONDS;
    }
    else if (phase == PS_PROCESS)
    {
        const float p = 5.0f * m_swapTimer;
        // The weights are reversed: p 1 puts the item on the target and p 0 on the start, so from
        // target 100 back to start 40, x is 70 after 6 frames.
        m_x = static_cast<float>(m_swapTargetX) * p + static_cast<float>(m_swapStartX) * (1.0f - p);
        m_y = static_cast<float>(m_swapTargetY) * p + static_cast<float>(m_swapStartY) * (1.0f - p);
        SyncDrawPosition();
        m_swapTimer -= m_frameSeconds;
    }
    else
    {
        // This snaps the item back onto its start and drops the selection.
        m_x = static_cast<float>(m_swapStartX);
        m_y = static_cast<float>(m_swapStartY);
        Deselect();
    }
}

void BoardItem::StateExplode(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        m_explodeTimer = EXPLODE_SECONDS;
        // Only bombs with a board give sparkles.
        if (m_bomb && m_board)
        {
            for (int i = 0; i < BOMB_SPARKLES; ++i)
            {
                const int down = NextRandom();
                const int across = NextRandom();
                // Each sparkle lands 5 pixels before to 4 pixels after the item's point on each
                // axis; the vertical draw is taken before the horizontal one.
                m_board->AddSparkle(GetX() + across % 10 - 5, GetY() + down % 10 - 5);
            }
        }
    }
    else if (phase == PS_PROCESS)
    {
        // At a factor of 1, an explosion lasts 12 frames.
        m_explodeTimer -= m_frameSeconds;
        SyncDrawPosition();
    }
    else
    {
        // Block resets gravity again on entry. Leaving Explode reports the explosion to the board:
        // a big one for a pearl, a plain one otherwise.
        m_gravity = START_GRAVITY;
        if (!m_board)
            return;
        if (m_kind == KIND_PEARL)
            m_board->SetBigExploded();
        else
            m_board->SetExploded();
    }
}

void BoardItem::StateCycleIn(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        m_spiralInTimer = SPIRAL_SECONDS;
        m_mainSprite.PlayAnim(ANIM_FLYING, -1);
    }
    else if (phase == PS_PROCESS)
    {
        const float t = m_spiralInTimer;
        // At t 3, r is 800 and the angle is the centre sum plus about 6.28. At t 1.5, r is 400.
        // The item winds in as t falls to 0.
        const float angle = static_cast<float>(m_spiralInX + m_spiralInY) + SPIRAL_TURN_SPEED * t;
        const float r = SPIRAL_RADIUS_SPEED * t;
        m_x = static_cast<float>(m_spiralInX) + std::sin(angle) * r;
        m_y = static_cast<float>(m_spiralInY) + std::cos(angle) * r;
        SyncDrawPosition();
        m_spiralInTimer -= m_frameSeconds;
    }
    else
    {
        // The item lands exactly on the centre; Idle then brings the drawing there.
        m_x = static_cast<float>(m_spiralInX);
        m_y = static_cast<float>(m_spiralInY);
    }
}

void BoardItem::StateCycleOut(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        m_spiralOutTimer = SPIRAL_SECONDS;
        m_mainSprite.PlayAnim(ANIM_FLYING, -1);
    }
    else if (phase == PS_PROCESS)
    {
        // Here s is the elapsed time, 0 to 3, so the radius grows from 0 to 800. Without a leave
        // step, the item stays where the last step put it when Idle takes over.
        const float s = SPIRAL_SECONDS - m_spiralOutTimer;
        const float angle = s * SPIRAL_TURN_SPEED + static_cast<float>(m_spiralOutX + m_spiralOutY);
        const float r = s * SPIRAL_RADIUS_SPEED;
        m_x = static_cast<float>(m_spiralOutX) + std::sin(angle) * r;
        m_y = static_cast<float>(m_spiralOutY) + std::cos(angle) * r;
        SyncDrawPosition();
        m_spiralOutTimer -= m_frameSeconds;
    }
}

void BoardItem::StateFall(eProcessState phase)
{
    if (phase == PS_PROCESS)
    {
        // The item falls at a steady 500 pixels a second, about 8.3 pixels a frame at a factor of
        // 1, with no acceleration.
        m_y += FALL_SPEED * m_frameSeconds;
        SyncDrawPosition();
    }
    else if (phase == PS_LEAVE && m_board)
    {
        // The item is snapped to its cell and the drawing synced before the board hears that it
        // landed.
        m_board->SnapToCell(m_x, m_y);
        SyncDrawPosition();
        m_board->SetLanded();
    }
}

void BoardItem::StateClear(eProcessState phase)
{
    if (phase == PS_ENTER)
        m_mainSprite.PlayAnim(ANIM_FLYING, -1);
    // Only the process step moves the item; entering only starts the flying animation.
    if (phase != PS_PROCESS)
        return;
    // The item moves with the current speed, and gravity then changes the speed for the next
    // frame.
    m_x += m_velocity.GetX() * m_frameSeconds;
    m_y += m_velocity.GetY() * m_frameSeconds;
    ApplyGravity();
    SyncDrawPosition();
}

void BoardItem::StateChangedType(eProcessState phase)
{
    // Lasts one frame: re-entering Idle restarts its animation after a kind
    // or flag change.
    if (phase == PS_PROCESS)
        m_stateMachine->StateTransition(STATE_IDLE);
}

void BoardItem::StateToPearl(eProcessState phase)
{
    if (phase == PS_PROCESS)
    {
        // The first process step goes straight to Idle, and its leave step makes the pearl, so the
        // pearl appears one step after MakePearl.
        m_stateMachine->StateTransition(STATE_IDLE);
    }
    else if (phase == PS_LEAVE)
    {
        // A new pearl carries no hint, selection or bomb.
        ChangeKind(KIND_PEARL);
        m_hint = false;
        Deselect();
        m_bomb = false;
    }
}

void BoardItem::StateBlock(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        // Gravity is reset because a FlyOff order may have set another value.
        m_gravity = START_GRAVITY;
        Fling();
        m_mainSprite.PlayAnim(ANIM_FLYING, -1);
        m_flyTimer = FLY_SECONDS;
    }
    else if (phase == PS_PROCESS)
    {
        // Only the drawing moves, for 0.75 seconds; the logical position stays on the cell, so the
        // item still counts as on the board.
        m_drawX += m_velocity.GetX() * m_frameSeconds;
        m_drawY += m_velocity.GetY() * m_frameSeconds;
        ApplyGravity();
        m_flyTimer -= m_frameSeconds;
    }
    else
    {
        // Leaving hands the drawn point to the logical position, so Clear carries on from there
        // with the same speed.
        m_x = m_drawX;
        m_y = m_drawY;
    }
}

// Done does nothing, and no transition leaves it.
void BoardItem::StateDone(eProcessState)
{
}
