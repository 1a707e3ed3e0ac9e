/*
 * Runs one arcade round of a swap-three puzzle on a square board of COLUMNS × ROWS cells, each
 * CELL_SIZE pixels, with its top-left corner at the origin given to Init. A state machine drives
 * the round: Update takes any active transition, then runs the current state's handler, which
 * moves the items, finds lines, plans refills and counts down the clock. Items live in m_items,
 * held by reference and released with DecRef; new ones wait in per-column drop queues until the
 * top cell of their column is free. Most decisions work on a Grid snapshot built from item
 * positions, indexed column * ROWS + row with row 0 at the top, rather than on the items
 * themselves.
 */
#include "game/PuzzleBoard.h"

#include "engine/kaFiniteStateMachine.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaMusic.h"
#include "engine/kaSound.h"
#include "engine/kaSoundManager.h"
#include "game/AmbientParticles.h"
#include "game/BoardItem.h"
#include "game/BoardRandom.h"
#include "game/GameApplication.h"
#include "game/LevelTable.h"
#include "game/PlayerProfile.h"
#include "game/menu/OptionsController.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Language-database ids of the board's sprites.
const int PAUSE_SPRITE_ID = 97;
const int SCORE_INDICATOR_ID = 94;
// Level complete, remix, game over; then the combos, and where each shows
// relative to the board's centre.
const int MESSAGE_INDICATOR_IDS[] = {74, 145, 75, 99, 100, 101, 102};
// Both arrays are read with the same index, so they must keep the same length and order.
const int MESSAGE_INDICATOR_Y[] = {128, 64, 128, 0, 0, 0, 0};
// Lifetimes handed to kaIndicator::Init for the message indicators and for the score popup.
const float MESSAGE_FRAMES = 300.0f;
const float SCORE_FRAMES = 150.0f;
// Sprite id of kind 0; Init loads kind k from this id plus k.
const int KIND_SPRITE_ID = 116;
// Kinds whose sprites are loaded with the board: the plain kinds, the
// blocker and the joker.
const int LOADED_KINDS[] = {0, 1, 2, 3, 4, 5, 6, 7, BoardItem::KIND_BLOCKER, BoardItem::KIND_JOKER};

// One 60-Hz frame in seconds, as a 32-bit float.
const float FRAME_SECONDS = 0.016666668f;
// Seconds a combo survives without a new line; ComboStep counts it down scaled by the level's
// speed factor.
const float COMBO_SECONDS = 5.0f;
const float END_SECONDS = 5.0f;
// Seconds of clock a hint takes; ShowHint refuses unless more than this is left, so a hint never
// drives the clock below zero.
const float HINT_COST = 3.0f;
const float FLY_OFF_GRAVITY = 300.0f;
const int MUSIC_FADE_OUT_MS = 1000;
const int MUSIC_FADE_IN_MS = 2000;
// Backgrounds cycle by level: the new level number modulo this picks one when a level ends.
const int BACKGROUND_COUNT = 5;
const int CLICK_SPARKLES = 3;
// Base values before AddScore scales them by the multiplier and the level's score factor.
const int POINTS_PER_ITEM = 10;
const int BOMB_BONUS = 100;
const int JOKER_BONUS = 400;
const int BOMB_TIME = 2;
const int JOKER_TIME = 5;
// A level ends after FIRST_LEVEL_ITEMS + level × ITEMS_PER_LEVEL exploded items, level counted
// from 0: 100, 150, 200, and so on.
const int ITEMS_PER_LEVEL = 50;
const int FIRST_LEVEL_ITEMS = 100;
const int KEY_ESCAPE = 27;
const int KEY_PAUSE = 112;

// A move needs the item at the key offset to match the start item; an item
// of the same kind at one of the group's offsets then completes a line of
// three when swapped in. Groups end early at (0, 0).
struct sMovePattern
{
    int keyX;
    int keyY;
    int group[6][2];
};

// For example the second pattern: start at column c, key at c + 2 in the same row; an item of that
// kind at (c + 1, row - 1) or (c + 1, row + 1) swapped vertically into the gap at c + 1 makes
// three in a row.
const sMovePattern MOVE_PATTERNS[] = {
    {0, -1, {{0, 2}, {-1, 1}, {1, 1}, {-1, -2}, {1, -2}, {0, -3}}},
    {2, 0, {{1, -1}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {1, 0, {{-1, -1}, {2, -1}, {-2, 0}, {3, 0}, {-1, 1}, {2, 1}}},
    {0, -2, {{-1, -1}, {1, -1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}};
}

// Each AddTransition names a source state, a condition method and a target; the centre defaults to
// the middle of a board at the origin until Init places the board.
PuzzleBoard::PuzzleBoard()
    : kaGuiObject("map"),
      m_roundMachine(new kaFiniteStateMachine),
      m_hintItem(nullptr),
      m_selection(nullptr),
      m_pauseSprite(nullptr),
      m_mode(1),
      m_extra(0),
      m_originX(0),
      m_originY(0),
      m_centreX(BOARD_SIZE / 2),
      m_centreY(BOARD_SIZE / 2),
      m_level(0),
      m_frameFactor(0.0f),
      m_timeLeft(0.0f),
      m_itemsToClear(0),
      m_gameOverTimer(0.0f),
      m_levelEndTimer(0.0f),
      m_comboTimer(0.0f),
      m_combo(1),
      m_bestCombo(0),
      m_landed(false),
      m_exploded(false),
      m_bigExploded(false)
{
    // Seeded again by every FillBoard.
    BoardRandom::SeedFromClock();

    m_roundMachine->AddNewState(ROUND_START, "Start", this, &PuzzleBoard::StateStart);
    m_roundMachine->AddNewState(ROUND_IDLE, "Idle", this, &PuzzleBoard::StateIdle);
    m_roundMachine->AddNewState(ROUND_FIRST_ITEM, "FirstItem", this, &PuzzleBoard::StateFirstItem);
    m_roundMachine->AddNewState(ROUND_SWAP, "Swap", this, &PuzzleBoard::StateSwap);
    m_roundMachine->AddNewState(ROUND_FALL, "Fall", this, &PuzzleBoard::StateFall);
    m_roundMachine->AddNewState(ROUND_EXPLODE, "Explode", this, &PuzzleBoard::StateExplode);
    // TimeUp and SummaryScreen get the empty handler, and no transition registered here leads into
    // them.
    m_roundMachine->AddNewState(ROUND_TIME_UP, "TimeUp", this, &PuzzleBoard::StateUnused);
    m_roundMachine->AddNewState(ROUND_GAME_OVER, "GameOver", this, &PuzzleBoard::StateGameOver);
    m_roundMachine->AddNewState(ROUND_NEXT_LEVEL, "NextLevel", this, &PuzzleBoard::StateNextLevel);
    m_roundMachine->AddNewState(ROUND_REMIX_OUT, "RemixOut", this, &PuzzleBoard::StateRemixOut);
    m_roundMachine->AddNewState(ROUND_REMIX_IN, "RemixIn", this, &PuzzleBoard::StateRemixIn);
    m_roundMachine->AddNewState(ROUND_SUMMARY, "SummaryScreen", this, &PuzzleBoard::StateUnused);
    m_roundMachine->AddNewState(ROUND_QUIT, "Quit", this, &PuzzleBoard::StateQuit);

    // Start waits for every item, spiralling ones included, before play begins.
    m_roundMachine->AddTransition(ROUND_START, &PuzzleBoard::AreAllItemsSettled, ROUND_IDLE);
    m_roundMachine->AddTransition(ROUND_IDLE, &PuzzleBoard::IsLevelComplete, ROUND_NEXT_LEVEL);
    m_roundMachine->AddTransition(ROUND_IDLE, &PuzzleBoard::IsTimeOut, ROUND_GAME_OVER);
    m_roundMachine->AddTransition(ROUND_FIRST_ITEM, &PuzzleBoard::IsTimeOut, ROUND_GAME_OVER);
    // Swap and Explode wait only for items on the board; Fall also needs every drop queue empty,
    // so a refill completes before play resumes.
    m_roundMachine->AddTransition(ROUND_SWAP, &PuzzleBoard::AreOnBoardItemsSettled, ROUND_IDLE);
    m_roundMachine->AddTransition(ROUND_FALL, &PuzzleBoard::AreQueuesEmptyAndSettled, ROUND_IDLE);
    m_roundMachine->AddTransition(ROUND_EXPLODE, &PuzzleBoard::AreOnBoardItemsSettled, ROUND_IDLE);
    m_roundMachine->AddTransition(ROUND_GAME_OVER, &PuzzleBoard::IsGameOverDone, ROUND_QUIT);
    m_roundMachine->AddTransition(ROUND_NEXT_LEVEL, &PuzzleBoard::IsLevelEndDone, ROUND_START);
    // A remix runs out and then in, each half ending once every item, off-board ones included, has
    // settled.
    m_roundMachine->AddTransition(ROUND_REMIX_OUT, &PuzzleBoard::AreAllItemsSettled, ROUND_REMIX_IN);
    m_roundMachine->AddTransition(ROUND_REMIX_IN, &PuzzleBoard::AreAllItemsSettled, ROUND_IDLE);

    m_roundMachine->SetInitialState(ROUND_START);
    m_roundMachine->Reset();
}

// The states are deleted through the machine before the machine itself.
PuzzleBoard::~PuzzleBoard()
{
    ReleaseIndicators();
    ReleasePauseSprite();
    DeleteAllItems();
    m_roundMachine->DeleteAllStates();
    delete m_roundMachine;
}


// The pointer is cleared, so calling this again does nothing.
void PuzzleBoard::ReleasePauseSprite()
{
    if (m_pauseSprite)
        m_pauseSprite->DecRef();
    m_pauseSprite = nullptr;
}

void PuzzleBoard::ReleaseIndicators()
{
    for (kaRefPtr<kaIndicator>& indicator : m_indicators)
        indicator.Reset();
    m_scoreIndicator.Reset();
}

// Each message indicator sits at the board centre moved down by its MESSAGE_INDICATOR_Y entry; the
// score indicator starts 128 pixels below the centre and ShowScore moves it later. Init must set
// the centre before this runs.
void PuzzleBoard::CreateIndicators()
{
    kaLanguageDatabase* language = kaLanguageDatabase::GetInstance();
    for (size_t i = 0; i < sizeof(MESSAGE_INDICATOR_IDS) / sizeof(MESSAGE_INDICATOR_IDS[0]); ++i)
        m_indicators[i].Adopt(new kaIndicator(language->GetString(MESSAGE_INDICATOR_IDS[i]), m_centreX,
                                              m_centreY + MESSAGE_INDICATOR_Y[i]));
    m_scoreIndicator.Adopt(new kaIndicator(language->GetString(SCORE_INDICATOR_ID), m_centreX, m_centreY + 128));
}

// Starts a new round at the given origin: everything from an earlier round is released first, a
// pause left on is lifted, level and combo start over, and the indicators and pause sprite are
// rebuilt around the new centre. Items and the clock come from the Start state's enter phase.
void PuzzleBoard::Init(int originX, int originY, int mode, int extra)
{
    ReleaseIndicators();
    ReleasePauseSprite();
    DeleteAllItems();
    if (IsGamePaused())
        GameApplication::GetInstance()->SetPaused(false);
    m_level = 0;
    m_bestCombo = 0;
    m_comboTimer = 0.0f;
    m_combo = 1;
    m_originX = originX;
    m_originY = originY;
    m_centreX = originX + BOARD_SIZE / 2;
    m_centreY = originY + BOARD_SIZE / 2;
    m_mode = mode;
    m_extra = extra;

    CreateIndicators();
    kaLanguageDatabase* language = kaLanguageDatabase::GetInstance();
    m_pauseSprite = new kaSprite(language->GetString(PAUSE_SPRITE_ID));
    m_pauseSprite->SetPos(m_centreX - m_pauseSprite->GetWidth() / 2,
                          m_centreY - m_pauseSprite->GetHeight() / 2);
    // Only these kinds load a sprite; any other kind below KIND_COUNT keeps its default one.
    for (int kind : LOADED_KINDS)
        m_kindSprites[kind].Create(language->GetString(KIND_SPRITE_ID + kind));
}

const kaSprite& PuzzleBoard::GetKindSprite(int kind) const
{
    static const kaSprite s_none;
    // Kinds out of range get a shared empty sprite rather than an out-of-bounds read.
    if (kind < 0 || kind >= KIND_COUNT)
        return s_none;
    return m_kindSprites[kind];
}

// Half-open bounds: the pixel at originX + BOARD_SIZE is already off the board.
bool PuzzleBoard::IsOnBoard(int px, int py) const
{
    return px >= m_originX && px < m_originX + BOARD_SIZE && py >= m_originY && py < m_originY + BOARD_SIZE;
}

// Column-major: the pixel at originX + 2·CELL_SIZE + 5, originY + CELL_SIZE lies in column 2, row
// 1, giving index 2·ROWS + 1; a pixel off the board gives -1.
int PuzzleBoard::CellIndex(int px, int py) const
{
    if (!IsOnBoard(px, py))
        return -1;
    const int column = (px - m_originX) / CELL_SIZE;
    const int row = (py - m_originY) / CELL_SIZE;
    return column * ROWS + row;
}

// Searches by each item's own extent, so an item caught between cells is found where it is drawn;
// the grid files an item only by the cell holding its position.
BoardItem* PuzzleBoard::GetItemAt(int px, int py) const
{
    for (BoardItem* item : m_items)
    {
        if (item->Contains(px, py))
            return item;
    }
    return nullptr;
}

BoardItem* PuzzleBoard::GetGridItem(const Grid& grid, int px, int py) const
{
    const int index = CellIndex(px, py);
    return index < 0 ? nullptr : grid[index];
}

// Snapshot of which item occupies each cell, by the cell containing its position; items whose
// IsOnBoard is false are left out.
void PuzzleBoard::BuildGrid(Grid& grid) const
{
    grid.fill(nullptr);
    for (BoardItem* item : m_items)
    {
        if (!item->IsOnBoard())
            continue;
        // An item whose position lies off the board (one spiralling out, say)
        // has no cell to take.
        const int index = CellIndex(item->GetX(), item->GetY());
        if (index >= 0)
            grid[index] = item;
    }
}

// Moves a point to the top-left corner of its cell by integer division of its offset from the
// origin: x = originX + 1.5·CELL_SIZE becomes originX + CELL_SIZE.
void PuzzleBoard::SnapToCell(float& x, float& y) const
{
    const int column = (static_cast<int>(x) - m_originX) / CELL_SIZE;
    const int row = (static_cast<int>(y) - m_originY) / CELL_SIZE;
    x = static_cast<float>(m_originX + column * CELL_SIZE);
    y = static_cast<float>(m_originY + row * CELL_SIZE);
}

// The caller holds the new item's reference; with a grid given, the item also takes that cell of
// the plan at once, so later planning sees it as filled. The item joins neither m_items nor a
// queue here.
BoardItem* PuzzleBoard::CreateItem(Grid* grid, int px, int py, int kind)
{
    BoardItem* item = new BoardItem;
    item->Init(static_cast<float>(px), static_cast<float>(py), kind, this);
    if (grid)
    {
        const int index = CellIndex(px, py);
        if (index >= 0)
            (*grid)[index] = item;
    }
    return item;
}

void PuzzleBoard::InsertItem(BoardItem* item)
{
    if (item)
        m_items.insert(item);
}

// Queues fill bottom cell first: DropQueued lets out the front item each time the column's top
// cell is free, and that item falls until it lands.
void PuzzleBoard::QueueItem(int column, BoardItem* item)
{
    if (item && column >= 0 && column < COLUMNS)
        m_dropQueues[column].push_back(item);
}

const std::deque<BoardItem*>& PuzzleBoard::GetDropQueue(int column) const
{
    static const std::deque<BoardItem*> s_none;
    // An out-of-range column reads as an empty queue.
    if (column < 0 || column >= COLUMNS)
        return s_none;
    return m_dropQueues[column];
}

// Hint and selection are cleared first so neither is left pointing at a released item; queued
// items are released too, since they are not yet in m_items.
void PuzzleBoard::DeleteAllItems()
{
    m_hintItem = nullptr;
    m_selection = nullptr;
    for (BoardItem* item : m_items)
        item->DecRef();
    m_items.clear();
    for (std::deque<BoardItem*>& queue : m_dropQueues)
    {
        for (BoardItem* item : queue)
            item->DecRef();
        queue.clear();
    }
}

void PuzzleBoard::AddSparkle(int x, int y)
{
    if (AmbientParticles* particles = GameApplication::GetInstance()->GetParticles())
        particles->Add(AmbientParticles::KIND_ONCE, x, y);
}

bool PuzzleBoard::IsGamePaused() const
{
    return GameApplication::GetInstance()->IsPaused();
}

// While paused only the pause sprite is drawn, hiding the board. Flying items get a second pass so
// they pass over the rest, and the combo indicators are drawn after the score popup, over it.
void PuzzleBoard::Draw(kaGuiSurface* surface)
{
    if (IsGamePaused())
    {
        if (m_pauseSprite)
            m_pauseSprite->Draw(surface);
        return;
    }
    for (BoardItem* item : m_items)
    {
        if (!item->IsFlying())
            item->Draw(surface);
    }
    for (BoardItem* item : m_items)
    {
        if (item->IsFlying())
            item->Draw(surface);
    }
    for (int i = 0; i < INDICATOR_COMBO; ++i)
        DrawIndicator(m_indicators[i].Get(), surface);
    DrawIndicator(m_scoreIndicator.Get(), surface);
    for (int i = INDICATOR_COMBO; i < INDICATOR_COMBO + COMBO_INDICATOR_COUNT; ++i)
        DrawIndicator(m_indicators[i].Get(), surface);
}

void PuzzleBoard::DrawIndicator(kaIndicator* indicator, kaGuiSurface* surface)
{
    if (indicator)
        indicator->Draw(surface);
}

// Off-grid cells read as empty, so neighbour checks at the board's edges need no bounds tests of
// their own.
BoardItem* PuzzleBoard::CellItem(const Grid& grid, int column, int row)
{
    return IsInGrid(column, row) ? grid[column * ROWS + row] : nullptr;
}

bool PuzzleBoard::IsInGrid(int column, int row)
{
    return column >= 0 && column < COLUMNS && row >= 0 && row < ROWS;
}

// The cell is taken in the plan at once, while the item only appears on the board when DropQueued
// lets it out.
BoardItem* PuzzleBoard::QueueNewItem(Grid& grid, int column, int row, int kind)
{
    BoardItem* item = CreateItem(&grid, CellX(column), CellY(row), kind);
    QueueItem(column, item);
    return item;
}

PlayerProfile* PuzzleBoard::Profile() const
{
    return GameApplication::GetInstance()->GetCurrentProfile();
}

const sLevelData& PuzzleBoard::LevelRow() const
{
    return LevelTable::GetRow(m_level);
}

// A frame factor of 2 gives 2 × 1/60 ≈ 0.0333 seconds.
float PuzzleBoard::FrameSeconds() const
{
    return m_frameFactor * FRAME_SECONDS;
}

int PuzzleBoard::RandomKind() const
{
    // Kind 0 when the level deals no kinds.
    if (m_kindList.empty())
        return 0;
    return m_kindList[BoardRandom::Next() % m_kindList.size()];
}

// Empty cells and kinds outside the level's list give -1.
int PuzzleBoard::DealtKindAt(const Grid& grid, int column, int row) const
{
    const BoardItem* item = CellItem(grid, column, row);
    if (!item || std::find(m_kindList.begin(), m_kindList.end(), item->GetKind()) == m_kindList.end())
        return -1;
    return item->GetKind();
}

// The kind after this one in the list, wrapping around: with {0, 1, 2, 3}, 3 gives 0. A kind not
// in the list gives the second entry, or the only one; so with a single-kind list the result
// equals the input.
int PuzzleBoard::NextKind(int kind) const
{
    if (m_kindList.empty())
        return kind;
    std::vector<int>::const_iterator it = std::find(m_kindList.begin(), m_kindList.end(), kind);
    if (it == m_kindList.end())
        return m_kindList.size() > 1 ? m_kindList[1] : m_kindList[0];
    ++it;
    return it == m_kindList.end() ? m_kindList.front() : *it;
}

// Each sparkle is offset by n % 11 - 5 on each axis, so by -5 to 5 pixels when the draw is not
// negative.
void PuzzleBoard::AddClickSparkles(int x, int y)
{
    for (int i = 0; i < CLICK_SPARKLES; ++i)
    {
        const int down = BoardRandom::Next();
        const int across = BoardRandom::Next();
        AddSparkle(x + across % 11 - 5, y + down % 11 - 5);
    }
}

// Walks from the pixel one step of (dx, dy) at a time, appending each item that matches both the
// start item and the one before it; it stops at the first empty cell, the board's edge (CellIndex
// gives -1, so no item) or a mismatch. Matches is told to allow jokers only when the start,
// previous or candidate item reports IsMoved.
void PuzzleBoard::CollectRun(const Grid& grid, int px, int py, int dx, int dy, BoardItem* start,
                             ItemList& list) const
{
    BoardItem* previous = start;
    for (int x = px + dx, y = py + dy;; x += dx, y += dy)
    {
        BoardItem* candidate = GetGridItem(grid, x, y);
        if (!candidate)
            return;
        const bool allowJoker = start->IsMoved() || previous->IsMoved() || candidate->IsMoved();
        if (!candidate->Matches(start, allowJoker) || !candidate->Matches(previous, allowJoker))
            return;
        list.push_back(candidate);
        previous = candidate;
    }
}

// Explodes the item at a pixel and, by recursion, whatever it sets off, returning the points
// scored. An item already exploding gives 0, which keeps a member from scoring twice and ends
// chains where bombs reach each other. Each exploded item counts once against m_itemsToClear and
// adds POINTS_PER_ITEM, scaled by AddScore, and one second of clock.
int PuzzleBoard::ExplodeItem(const Grid& grid, int px, int py, int lineKind, sBox& box)
{
    BoardItem* item = GetGridItem(grid, px, py);
    if (!item || item->GetState() == BoardItem::STATE_EXPLODE)
        return 0;
    item->Explode();
    --m_itemsToClear;
    int points = AddScore(POINTS_PER_ITEM);
    AddTime(1.0f);

    // The box grows to cover every exploded cell; FindLines centres the score popup in it.
    box.x1 = std::min(box.x1, item->GetX());
    box.y1 = std::min(box.y1, item->GetY());
    box.x2 = std::max(box.x2, item->GetX() + CELL_SIZE);
    box.y2 = std::max(box.y2, item->GetY() + CELL_SIZE);

    // A bomb takes the 3 × 3 block around it; its own cell gives 0 now that it is exploding, and
    // cells off the board find no item.
    if (item->IsBomb())
    {
        for (int row = -1; row <= 1; ++row)
        {
            for (int column = -1; column <= 1; ++column)
                points += ExplodeItem(grid, px + CELL_SIZE * column, py + CELL_SIZE * row, lineKind, box);
        }
    }
    // A joker clears every item of lineKind, the kind of the item that anchored the line, looked
    // up in the grid taken before these explosions.
    if (item->GetKind() == BoardItem::KIND_JOKER)
    {
        for (int row = 0; row < ROWS; ++row)
        {
            for (int column = 0; column < COLUMNS; ++column)
            {
                BoardItem* other = CellItem(grid, column, row);
                if (other && other->GetKind() == lineKind)
                    points += ExplodeItem(grid, CellX(column), CellY(row), lineKind, box);
            }
        }
    }
    return points;
}

// Counts a line toward the combo and turns a line of four into a bomb and one of five into a
// joker. The converted item is taken out of the list, so the caller's explosion loop leaves it on
// the board; when every member already is a bomb (or joker), nothing converts but the bonus still
// applies. Lines of three or of six and more earn no bonus.
void PuzzleBoard::ProcessLine(ItemList& line)
{
    if (line.size() < 3)
        return;
    // m_combo starts at 1 and rises once per line, so this fires on the ninth line of a run (9 →
    // 10), the nineteenth, and so on; m_combo / 10 picks the combo indicator, capped at the last.
    if (m_combo % 10 == 9)
    {
        ShowIndicator(INDICATOR_COMBO + std::min(m_combo / 10, COMBO_INDICATOR_COUNT - 1));
        PlaySound(SOUND_COMBO);
    }
    ++m_combo;
    m_bestCombo = std::max(m_bestCombo, m_combo);
    m_comboTimer = COMBO_SECONDS;

    // The first member that is not yet a bomb becomes one.
    if (line.size() == 4)
    {
        ItemList::iterator it =
            std::find_if(line.begin(), line.end(), [](const BoardItem* item) { return !item->IsBomb(); });
        if (it != line.end())
        {
            (*it)->MakeBomb();
            line.erase(it);
            if (PlayerProfile* profile = Profile())
                profile->CountBombMade();
        }
        AddScore(BOMB_BONUS);
        AddTime(BOMB_TIME);
    }
    else if (line.size() == 5)
    {
        ItemList::iterator it = std::find_if(line.begin(), line.end(), [](const BoardItem* item) {
            return item->GetKind() != BoardItem::KIND_JOKER;
        });
        if (it != line.end())
        {
            (*it)->MakeJoker();
            line.erase(it);
            if (PlayerProfile* profile = Profile())
                profile->CountJokerMade();
        }
        AddScore(JOKER_BONUS);
        AddTime(JOKER_TIME);
    }
}

// Scans every settled, movable item on a fresh grid for a vertical and a horizontal line through
// it: the runs on both sides along one axis, together two or more items, plus the item itself.
// Each line found updates combo and bonuses and explodes all its members, the scanned item's kind
// steering any joker. Any line sends the round to Explode and shows the total at the middle of the
// box around all exploded items.
bool PuzzleBoard::FindLines()
{
    Grid grid;
    BuildGrid(grid);
    sBox box;
    int points = 0;
    bool found = false;
    // Up then down, left then right: the item itself closes each line.
    const int directions[2][2][2] = {{{0, -CELL_SIZE}, {0, CELL_SIZE}}, {{-CELL_SIZE, 0}, {CELL_SIZE, 0}}};
    for (int row = 0; row < ROWS; ++row)
    {
        for (int column = 0; column < COLUMNS; ++column)
        {
            BoardItem* item = CellItem(grid, column, row);
            if (!item || !item->IsSettled() || !item->IsMovable())
                continue;
            for (const auto& axis : directions)
            {
                ItemList line;
                for (const auto& step : axis)
                    CollectRun(grid, item->GetX(), item->GetY(), step[0], step[1], item, line);
                if (line.size() < 2)
                    continue;
                // Added last, so the bomb or joker ProcessLine makes is a run member when one
                // qualifies.
                line.push_back(item);
                ProcessLine(line);
                for (BoardItem* member : line)
                    points += ExplodeItem(grid, member->GetX(), member->GetY(), item->GetKind(), box);
                found = true;
            }
        }
    }
    if (found)
    {
        GoTo(ROUND_EXPLODE);
        // Scaled points can truncate to 0; then no popup is shown.
        if (points > 0)
            ShowScore(points, (box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2);
    }
    return found;
}

// Decides each swap whose leading item is in the swap-master state: the swap stands if the leading
// item or its partner closes a line of three at the cell it now occupies; otherwise it is sent
// back, the reject sound plays and the combo ends.
void PuzzleBoard::CheckSwaps()
{
    // Collected first: a decision changes the items' states.
    ItemList masters;
    for (BoardItem* item : m_items)
    {
        if (item->GetState() == BoardItem::STATE_SWAP_MASTER)
            masters.push_back(item);
    }
    for (BoardItem* master : masters)
    {
        // Rebuilt for each swap so it reflects whatever the previous decision changed.
        Grid grid;
        BuildGrid(grid);
        const auto formsLine = [this, &grid](BoardItem* item) {
            if (!item)
                return false;
            ItemList up, down, left, right;
            CollectRun(grid, item->GetX(), item->GetY(), 0, -CELL_SIZE, item, up);
            CollectRun(grid, item->GetX(), item->GetY(), 0, CELL_SIZE, item, down);
            CollectRun(grid, item->GetX(), item->GetY(), -CELL_SIZE, 0, item, left);
            CollectRun(grid, item->GetX(), item->GetY(), CELL_SIZE, 0, item, right);
            // Two matching items on one side already make three with this one.
            for (const ItemList* run : {&up, &down, &left, &right})
            {
                if (run->size() >= 2)
                    return true;
            }
            // Two single neighbours on opposite sides close a line through the
            // item only if they match each other, which matters for a joker.
            if (up.size() + down.size() >= 2 && up.front()->Matches(down.front(), true))
                return true;
            return left.size() + right.size() >= 2 && left.front()->Matches(right.front(), true);
        };
        if (formsLine(master) || formsLine(master->GetPartner()))
        {
            master->ConfirmSwap();
        }
        else
        {
            master->RejectSwap();
            PlaySound(SOUND_REJECT);
            ResetCombo(true);
        }
    }
}

// Starts every settled item with an empty, on-board cell below it falling, and reports whether any
// started.
bool PuzzleBoard::StartFalling()
{
    bool started = false;
    for (BoardItem* item : m_items)
    {
        if (!item->IsSettled())
            continue;
        const int below = item->GetY() + CELL_SIZE;
        if (!GetItemAt(item->GetX(), below) && IsOnBoard(item->GetX(), below))
        {
            item->Fall();
            started = true;
        }
    }
    // StateFall calls this every frame; the check keeps it from asking for the state the round is
    // already in.
    if (started && GetRoundState() != ROUND_FALL)
        GoTo(ROUND_FALL);
    return started;
}

void PuzzleBoard::LandItems()
{
    // Lowest first: an item that lands is set back to the top of its cell,
    // and the one falling behind it must see that in the same frame. Checked
    // a frame later it would land deeper into its own cell each time, until
    // it shared a cell with the one below.
    ItemList falling;
    for (BoardItem* item : m_items)
    {
        if (item->GetState() == BoardItem::STATE_FALL)
            falling.push_back(item);
    }
    std::stable_sort(falling.begin(), falling.end(), [](const BoardItem* a, const BoardItem* b) {
        return a->GetPosition().GetY() > b->GetPosition().GetY();
    });
    for (BoardItem* item : falling)
    {
        const int below = item->GetY() + CELL_SIZE;
        if (GetItemAt(item->GetX(), below) || below >= m_originY + BOARD_SIZE)
            item->Land();
    }
}

// Lets at most one queued item into each column per frame, and only while that column's top cell
// is empty, so items enter one after another. The item is placed at the top of its column whatever
// cell it was planned for, falls from there, and joins m_items only now.
void PuzzleBoard::DropQueued()
{
    Grid grid;
    BuildGrid(grid);
    for (int column = 0; column < COLUMNS; ++column)
    {
        std::deque<BoardItem*>& queue = m_dropQueues[column];
        if (CellItem(grid, column, 0) || queue.empty())
            continue;
        BoardItem* item = queue.front();
        queue.pop_front();
        item->SetPosition(static_cast<float>(CellX(column)), static_cast<float>(m_originY));
        item->Fall();
        m_items.insert(item);
    }
}

// Plans an item for the empty cell at a pixel and queues it. With allowBlocker, a draw whose value
// modulo 100 is below the level's blockerChance gives a blocker: with blockerChance 10, about one
// draw in ten. Otherwise the kind is drawn from the dealt kinds unlike the left, right and lower
// neighbours of the cell it will land in, found by walking down the planned column past empty
// cells.
BoardItem* PuzzleBoard::NewRandomItem(Grid& grid, int px, int py, bool allowBlocker)
{
    const int column = (px - m_originX) / CELL_SIZE;
    const int row = (py - m_originY) / CELL_SIZE;
    const int r = BoardRandom::Next();
    int kind = BoardItem::KIND_BLOCKER;
    if (!allowBlocker || r % 100 >= LevelRow().blockerChance)
    {
        int landing = row;
        while (landing <= ROWS - 2 && !CellItem(grid, column, landing + 1))
            ++landing;
        const BoardItem* neighbours[] = {CellItem(grid, column - 1, landing), CellItem(grid, column + 1, landing),
                                         CellItem(grid, column, landing + 1)};
        std::vector<int> candidates;
        for (int candidate : m_kindList)
        {
            bool beside = false;
            for (const BoardItem* neighbour : neighbours)
                beside = beside || (neighbour && neighbour->GetKind() == candidate);
            if (!beside)
                candidates.push_back(candidate);
        }
        // Three neighbours cannot rule out the four kinds every level deals;
        // this only guards against a shorter list.
        if (candidates.empty())
            candidates = m_kindList;
        kind = candidates.empty() ? 0 : candidates[BoardRandom::Next() % candidates.size()];
    }
    return QueueNewItem(grid, column, row, kind);
}

// Deals a whole board: two sure moves in the bottom corners, written as columns 0–2 and 5–7 of
// rows 6 and 7, then every other empty cell bottom-up with kinds unlike their neighbours and no
// blockers. Both callers run it on an empty board, right after DeleteAllItems. The dealt items go
// straight into m_items rather than dropping, and each starts a board height above its column and
// spirals into its cell.
void PuzzleBoard::FillBoard()
{
    BoardRandom::SeedFromClock();
    m_selection = nullptr;
    m_hintItem = nullptr;
    Grid grid;
    BuildGrid(grid);

    // A move in each bottom corner: swapping the raised item down completes
    // the bottom row.
    const int left = RandomKind();
    // With kinds {0, 1, 2, 3} and 2 drawn: the bottom row starts 2 3 2 with a 2 above the 3, and
    // swapping that 2 down gives three 2s.
    const int leftOther = NextKind(left);
    QueueNewItem(grid, 0, 7, left);
    QueueNewItem(grid, 1, 7, leftOther);
    QueueNewItem(grid, 1, 6, left);
    QueueNewItem(grid, 2, 7, left);
    const int right = RandomKind();
    const int rightOther = NextKind(right);
    QueueNewItem(grid, 7, 7, right);
    QueueNewItem(grid, 6, 7, rightOther);
    QueueNewItem(grid, 6, 6, right);
    QueueNewItem(grid, 5, 7, right);

    // Bottom-up, so each new item's lower neighbour is already planned when NewRandomItem checks
    // it.
    for (int row = ROWS - 1; row >= 0; --row)
    {
        for (int column = 0; column < COLUMNS; ++column)
        {
            if (!CellItem(grid, column, row))
                NewRandomItem(grid, CellX(column), CellY(row), false);
        }
    }
    // Moved in directly: a fresh deal spirals in instead of dropping one item per column per
    // frame.
    for (std::deque<BoardItem*>& queue : m_dropQueues)
    {
        m_items.insert(queue.begin(), queue.end());
        queue.clear();
    }
    for (int row = ROWS - 1; row >= 0; --row)
    {
        for (int column = 0; column < COLUMNS; ++column)
        {
            BoardItem* item = CellItem(grid, column, row);
            if (!item)
                continue;
            item->SetPosition(static_cast<float>(CellX(column)), -static_cast<float>(BOARD_SIZE));
            item->SpiralIn(CellX(column), CellY(row));
        }
    }
}

// Plans the refill when a fall begins. It first settles the grid snapshot as if every item had
// fallen, then counts moves on that picture; with fewer than three candidates it plants one,
// trying PlantMove, then a vertical move, then one in the top row. Every cell still empty is then
// queued with a random item, blockers allowed, bottom row first.
void PuzzleBoard::PlanRefill()
{
    Grid grid;
    BuildGrid(grid);
    // Where the items will lie once everything has fallen.
    for (bool moved = true; moved;)
    {
        moved = false;
        // Rows are visited bottom-up, so a pass moves each item at most one row; a gap of three
        // rows takes three passes.
        for (int row = ROWS - 2; row >= 0; --row)
        {
            for (int column = 0; column < COLUMNS; ++column)
            {
                BoardItem*& item = grid[column * ROWS + row];
                BoardItem*& below = grid[column * ROWS + row + 1];
                if (item && !below)
                {
                    below = item;
                    item = nullptr;
                    moved = true;
                }
            }
        }
    }

    ItemList moves;
    FindMoves(grid, moves);
    // This counts listed candidates, and one item can be listed for several patterns.
    if (moves.size() < 3)
    {
        const int existing = static_cast<int>(moves.size());
        if (!PlantMove(grid, existing) && !PlantVerticalMove(grid))
            PlantTopRowMove(grid);
    }
    for (int row = ROWS - 1; row >= 0; --row)
    {
        for (int column = 0; column < COLUMNS; ++column)
        {
            if (!CellItem(grid, column, row))
                NewRandomItem(grid, CellX(column), CellY(row), true);
        }
    }
}

// Plants a move at the first empty cell, bottom row first and left to right, where some kind fits
// a pattern: its key cell and one of its group cells must be on the grid and empty or hold that
// kind. The planted item fills the empty cell; empty key and group cells get items of the kind,
// with other kinds queued beneath them in their columns where needed. With existingMoves 0 the
// planted item becomes a bomb. False when nothing fits anywhere.
bool PuzzleBoard::PlantMove(Grid& grid, int existingMoves)
{
    if (m_kindList.empty())
        return false;
    std::vector<int> order = m_kindList;
    // A random starting order, turned once more for each empty cell tried: with {0, 1, 2, 3} and a
    // draw of 6, 6 % 4 = 2 gives {2, 3, 0, 1}, and the first empty cell turns it to {3, 0, 1, 2}.
    std::rotate(order.begin(), order.begin() + BoardRandom::Next() % order.size(), order.end());

    const auto usable = [&grid](int column, int row, int kind) {
        if (!IsInGrid(column, row))
            return false;
        const BoardItem* item = CellItem(grid, column, row);
        return !item || item->GetKind() == kind;
    };
    for (int row = ROWS - 1; row >= 0; --row)
    {
        for (int column = 0; column < COLUMNS; ++column)
        {
            if (CellItem(grid, column, row))
                continue;
            std::rotate(order.begin(), order.begin() + 1, order.end());
            for (int kind : order)
            {
                for (const sMovePattern& pattern : MOVE_PATTERNS)
                {
                    const int ax = column + pattern.keyX;
                    const int ay = row + pattern.keyY;
                    if (!usable(ax, ay, kind))
                        continue;
                    int bx = -1;
                    int by = -1;
                    for (const auto& offset : pattern.group)
                    {
                        if (offset[0] == 0 && offset[1] == 0)
                            break;
                        if (usable(column + offset[0], row + offset[1], kind))
                        {
                            bx = column + offset[0];
                            by = row + offset[1];
                            break;
                        }
                    }
                    if (bx < 0)
                        continue;

                    BoardItem* planted = QueueNewItem(grid, column, row, kind);
                    // With no move left at all, the planted move is worth a bomb.
                    if (existingMoves == 0)
                        planted->MakeBomb();
                    const int cells[2][2] = {{ax, ay}, {bx, by}};
                    for (const auto& cell : cells)
                    {
                        if (CellItem(grid, cell[0], cell[1]))
                            continue;
                        // Items dropped into a column stack from the bottom,
                        // so the cells up to the planted one are filled first.
                        for (int fill = row; fill > cell[1]; --fill)
                        {
                            if (!CellItem(grid, cell[0], fill))
                                QueueNewItem(grid, cell[0], fill, NextKind(kind));
                        }
                        QueueNewItem(grid, cell[0], cell[1], kind);
                    }
                    return true;
                }
            }
        }
    }
    return false;
}

// For each empty cell with a dealt item of kind K just below and two more empty cells above,
// queues K, another kind, then K going upward; bottom-up that reads K K other K, and swapping the
// other with the K above it makes three. Plants at every place that fits, not only the first, and
// reports whether any was planted.
bool PuzzleBoard::PlantVerticalMove(Grid& grid)
{
    bool planted = false;
    // Rows ROWS - 2 down to 2 keep both row + 1 and row - 2 on the grid.
    for (int row = ROWS - 2; row >= 2; --row)
    {
        for (int column = 0; column < COLUMNS; ++column)
        {
            const int kind = DealtKindAt(grid, column, row + 1);
            if (kind < 0 || CellItem(grid, column, row) || CellItem(grid, column, row - 1) ||
                CellItem(grid, column, row - 2))
                continue;
            QueueNewItem(grid, column, row, kind);
            QueueNewItem(grid, column, row - 1, NextKind(kind));
            QueueNewItem(grid, column, row - 2, kind);
            planted = true;
        }
    }
    return planted;
}

// Fills everything below the top row with random items, no blockers, then plants in the top row. A
// wholly empty top row gets K, other, K, K from column 0, where swapping the first two gives
// three. Any other run of three or more empty cells gets K, other, K beside a dealt K: with K on
// the left, swapping the last two closes the line; with K on the right, swapping the first two
// does. Returns true even when no run fitted.
bool PuzzleBoard::PlantTopRowMove(Grid& grid)
{
    for (int row = ROWS - 1; row >= 1; --row)
    {
        for (int column = 0; column < COLUMNS; ++column)
        {
            if (!CellItem(grid, column, row))
                NewRandomItem(grid, CellX(column), CellY(row), false);
        }
    }
    for (int start = 0; start <= COLUMNS - 3; ++start)
    {
        int empty = 0;
        while (start + empty < COLUMNS && !CellItem(grid, start + empty, 0))
            ++empty;
        // Only possible at start 0; the four cells filled there then let a later start, such as
        // column 4 on an 8-wide board, plant beside the K in column 3.
        if (empty == COLUMNS)
        {
            const int kind = RandomKind();
            QueueNewItem(grid, 0, 0, kind);
            QueueNewItem(grid, 1, 0, NextKind(kind));
            QueueNewItem(grid, 2, 0, kind);
            QueueNewItem(grid, 3, 0, kind);
        }
        else if (empty >= 3)
        {
            int kind = DealtKindAt(grid, start - 1, 0);
            if (kind < 0)
                kind = DealtKindAt(grid, start + 3, 0);
            if (kind < 0)
                continue;
            QueueNewItem(grid, start, 0, kind);
            QueueNewItem(grid, start + 1, 0, NextKind(kind));
            QueueNewItem(grid, start + 2, 0, kind);
        }
    }
    return true;
}

// Lists, for each movable item whose pattern key matches it, every item in that pattern's group
// that also matches: the item a player could swap in to close the line. The scan runs bottom row
// first, left to right, so the list's front is the lowest move found. One item can be listed more
// than once.
void PuzzleBoard::FindMoves(const Grid& grid, ItemList& list) const
{
    list.clear();
    for (int row = ROWS - 1; row >= 0; --row)
    {
        for (int column = 0; column < COLUMNS; ++column)
        {
            BoardItem* start = CellItem(grid, column, row);
            if (!start || !start->IsMovable())
                continue;
            for (const sMovePattern& pattern : MOVE_PATTERNS)
            {
                const BoardItem* key = CellItem(grid, column + pattern.keyX, row + pattern.keyY);
                if (!key || !key->Matches(start, true))
                    continue;
                for (const auto& offset : pattern.group)
                {
                    if (offset[0] == 0 && offset[1] == 0)
                        break;
                    BoardItem* candidate = CellItem(grid, column + offset[0], row + offset[1]);
                    if (candidate && candidate->Matches(start, true))
                        list.push_back(candidate);
                }
            }
        }
    }
}

// With no move left, the round goes to the remix, which spirals the items away and deals a new
// board.
bool PuzzleBoard::CheckDeadBoard()
{
    Grid grid;
    BuildGrid(grid);
    ItemList moves;
    FindMoves(grid, moves);
    if (!moves.empty())
        return false;
    GoTo(ROUND_REMIX_OUT);
    return true;
}

void PuzzleBoard::ShowHint()
{
    const int state = GetRoundState();
    // Refused outside Idle and FirstItem, while paused, with a hint already showing, or with
    // HINT_COST seconds or less left; with 3.5 seconds left, a hint leaves 0.5.
    if ((state != ROUND_IDLE && state != ROUND_FIRST_ITEM) || m_timeLeft <= HINT_COST || IsGamePaused() ||
        m_hintItem)
        return;
    if (state == ROUND_FIRST_ITEM)
        GoTo(ROUND_IDLE);
    Grid grid;
    BuildGrid(grid);
    ItemList moves;
    FindMoves(grid, moves);
    // Nothing is charged when no move exists.
    if (moves.empty())
        return;
    m_hintItem = moves.front();
    m_hintItem->ShowHint();
    AddClickSparkles(m_hintItem->GetX(), m_hintItem->GetY());
    PlaySound(SOUND_HINT);
    AddTime(-HINT_COST);
    ResetCombo(true);
}

// The product is truncated: multiplier 2, score factor 1.5 and base 10 give 30 points, which also
// go to the current profile's round score when there is one.
int PuzzleBoard::AddScore(int base)
{
    const float product = static_cast<float>(GetMultiplier()) * LevelRow().scoreFactor * static_cast<float>(base);
    const int points = static_cast<int>(product);
    if (PlayerProfile* profile = Profile())
        profile->AddRoundScore(points);
    return points;
}

// Capped at MAX_TIME; negative amounts pass unclamped.
void PuzzleBoard::AddTime(float seconds)
{
    m_timeLeft += seconds;
    if (m_timeLeft > MAX_TIME)
        m_timeLeft = MAX_TIME;
}

void PuzzleBoard::ResetCombo(bool withSound)
{
    // The lost-combo sound plays only for combos above 5.
    if (withSound && m_combo > 5)
        PlaySound(SOUND_COMBO_LOST);
    m_combo = 1;
    m_comboTimer = 0.0f;
}

// Selects the item under the click and waits for the second one.
void PuzzleBoard::FirstClick(int x, int y)
{
    BoardItem* item = GetItemAt(x, y);
    if (!item)
        return;
    item->Select();
    AddClickSparkles(x, y);
    m_selection = item;
    PlaySound(SOUND_CLICK);
    GoTo(ROUND_FIRST_ITEM);
}

// Compares the two items' cell numbers: a difference of one column or one row, not both, starts
// the swap; cells (3, 4) and (3, 5) give 0 + 1 = 1, while (3, 4) and (4, 5) give 2 and only move
// the selection. Clicking the selected item again returns to Idle, and the first-item state's
// closing branch deselects it.
void PuzzleBoard::SecondClick(int x, int y)
{
    BoardItem* item = GetItemAt(x, y);
    if (!item || !m_selection)
        return;
    PlaySound(SOUND_CLICK);
    const int columns = std::abs((item->GetX() - m_originX) / CELL_SIZE - (m_selection->GetX() - m_originX) / CELL_SIZE);
    const int rows = std::abs((item->GetY() - m_originY) / CELL_SIZE - (m_selection->GetY() - m_originY) / CELL_SIZE);
    if (columns + rows == 1)
    {
        item->Select();
        AddClickSparkles(x, y);
        item->StartSwap(m_selection->GetX(), m_selection->GetY(), nullptr);
        // The first item clicked leads the swap and decides it.
        m_selection->StartSwap(item->GetX(), item->GetY(), item);
        GoTo(ROUND_SWAP);
    }
    else if (item != m_selection)
    {
        m_selection->Deselect();
        m_selection->HideHint();
        m_selection = item;
        item->Select();
    }
    else
    {
        GoTo(ROUND_IDLE);
    }
}

void PuzzleBoard::OnMouseButton(const SDL_MouseButtonEvent& event)
{
    // Clicks count only in Idle and FirstItem; in every other state they are ignored.
    if (IsGamePaused() || event.button != SDL_BUTTON_LEFT)
        return;
    const int state = GetRoundState();
    if (state == ROUND_IDLE)
        FirstClick(event.x, event.y);
    else if (state == ROUND_FIRST_ITEM)
        SecondClick(event.x, event.y);
}

void PuzzleBoard::OnKey(const SDL_KeyboardEvent& event)
{
    if (event.keysym.sym == KEY_ESCAPE)
    {
        OpenInGameMenu();
    }
    else if (event.keysym.sym == KEY_PAUSE && GetRoundState() != ROUND_GAME_OVER)
    {
        GameApplication* application = GameApplication::GetInstance();
        application->SetPaused(!application->IsPaused());
    }
}

bool PuzzleBoard::DispatchEvent(long id, kaGuiObject*, unsigned long param1, unsigned long, unsigned long,
                                unsigned long)
{
    // param1 carries a pointer to the SDL event and id its type; mouse presses and key releases
    // are reported handled, other events are passed on.
    const SDL_Event* event = reinterpret_cast<const SDL_Event*>(param1);
    if (!event)
        return false;
    if (id == SDL_MOUSEBUTTONDOWN)
    {
        OnMouseButton(event->button);
        return true;
    }
    if (id == SDL_KEYUP)
    {
        OnKey(event->key);
        return true;
    }
    return false;
}

bool PuzzleBoard::IsRoundOver() const
{
    return GetRoundState() == ROUND_QUIT;
}

int PuzzleBoard::GetRoundState() const
{
    return m_roundMachine->GetCurrentState();
}

void PuzzleBoard::GoTo(int state)
{
    m_roundMachine->StateTransition(state);
}

// Does nothing while paused, so the clock, the timers and the profile's play time all stop.
void PuzzleBoard::Update(float frameFactor)
{
    if (IsGamePaused())
        return;
    m_frameFactor = frameFactor;
    // Cleared each frame, so the sounds checked at the end play at most once per frame.
    m_landed = false;
    m_exploded = false;
    m_bigExploded = false;
    // An active transition is carried out before the state is processed, except right after a
    // reset.
    if (!m_roundMachine->WasResetted() && m_roundMachine->IsATransitionActive())
        m_roundMachine->StateTransition();
    m_roundMachine->ProcessCurrentState();
    // Same order as Draw: messages, the score popup, then combos.
    for (int i = 0; i < INDICATOR_COMBO; ++i)
        UpdateIndicator(m_indicators[i].Get());
    UpdateIndicator(m_scoreIndicator.Get());
    for (int i = INDICATOR_COMBO; i < INDICATOR_COMBO + COMBO_INDICATOR_COUNT; ++i)
        UpdateIndicator(m_indicators[i].Get());
    if (PlayerProfile* profile = Profile())
        profile->AddPlayTime(FrameSeconds());
    // One play per frame, however many items caused it.
    if (m_landed)
        PlaySound(SOUND_LANDED);
    if (m_exploded)
        PlaySound(SOUND_EXPLODED);
    if (m_bigExploded)
        PlaySound(SOUND_BIG_EXPLODED);
}

void PuzzleBoard::UpdateIndicator(kaIndicator* indicator)
{
    if (indicator)
        indicator->Update(m_frameFactor);
}

void PuzzleBoard::UpdateItems()
{
    for (BoardItem* item : m_items)
        item->Update(m_frameFactor);
}

// Erases finished items from the set before releasing them, and clears hint and selection when
// they point at one.
void PuzzleBoard::RemoveDoneItems()
{
    for (std::set<BoardItem*>::iterator it = m_items.begin(); it != m_items.end();)
    {
        BoardItem* item = *it;
        if (item->GetState() != BoardItem::STATE_DONE)
        {
            ++it;
            continue;
        }
        if (item == m_hintItem)
            m_hintItem = nullptr;
        if (item == m_selection)
            m_selection = nullptr;
        it = m_items.erase(it);
        item->DecRef();
    }
}

void PuzzleBoard::TimeStep()
{
    // Scaled by the level's speed factor: at 1.5, the clock runs one and a half times as fast as
    // real time.
    m_timeLeft -= FrameSeconds() * LevelRow().speedFactor;
    // The clock stops at zero rather than showing time owed.
    if (m_timeLeft < 0.0f)
        m_timeLeft = 0.0f;
}

void PuzzleBoard::ComboStep()
{
    // An idle timer stays idle; only a running combo can expire and reset.
    if (m_comboTimer <= 0.0f)
        return;
    m_comboTimer -= FrameSeconds() * LevelRow().speedFactor;
    if (m_comboTimer <= 0.0f)
        ResetCombo(true);
}

bool PuzzleBoard::AreAllItemsSettled() const
{
    return std::all_of(m_items.begin(), m_items.end(), [](const BoardItem* item) { return item->IsSettled(); });
}

// Items off the board, whatever they are doing, do not hold the round up.
bool PuzzleBoard::AreOnBoardItemsSettled() const
{
    return std::all_of(m_items.begin(), m_items.end(),
                       [](const BoardItem* item) { return !item->IsOnBoard() || item->IsSettled(); });
}

bool PuzzleBoard::AreQueuesEmptyAndSettled() const
{
    for (const std::deque<BoardItem*>& queue : m_dropQueues)
    {
        if (!queue.empty())
            return false;
    }
    return AreOnBoardItemsSettled();
}

// Reads the actual grid, not the fallen plan: a gap in the top row means a column still needs
// items.
bool PuzzleBoard::IsTopRowOpen() const
{
    Grid grid;
    BuildGrid(grid);
    for (int column = 0; column < COLUMNS; ++column)
    {
        if (!CellItem(grid, column, 0))
            return true;
    }
    return false;
}

// Entering deals the level: the kind list comes from the bits of the level's kindMask (0x0F gives
// kinds 0 to 3), the clock is full, and the item target is set. The profile's best level is raised
// to m_level + 1, levels counted from 1 there.
void PuzzleBoard::StateStart(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        m_kindList.clear();
        const unsigned int mask = LevelRow().kindMask;
        for (int kind = 0; kind < 32; ++kind)
        {
            if (mask & (1u << kind))
                m_kindList.push_back(kind);
        }
        FillBoard();
        PlaySound(SOUND_FILL);
        m_timeLeft = MAX_TIME;
        // Level 0 needs 100 items, level 2 needs 200.
        m_itemsToClear = m_level * ITEMS_PER_LEVEL + FIRST_LEVEL_ITEMS;
        if (PlayerProfile* profile = Profile())
            profile->RaiseBestLevel(m_level + 1);
    }
    else if (phase == PS_PROCESS)
    {
        UpdateItems();
    }
}

// Each frame checks in order for items to fall, lines to explode, a gap in the top row to refill
// and a dead board to remix; each of these switches state, StartFalling and FindLines doing so
// themselves. Only a quiet board clears finished items and runs the combo and the clock.
void PuzzleBoard::StateIdle(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        if (m_hintItem)
        {
            m_hintItem->Deselect();
            m_hintItem->HideHint();
        }
        m_hintItem = nullptr;
    }
    else if (phase == PS_PROCESS)
    {
        UpdateItems();
        if (StartFalling() || FindLines())
            return;
        if (IsTopRowOpen())
        {
            GoTo(ROUND_FALL);
            return;
        }
        if (CheckDeadBoard())
            return;
        RemoveDoneItems();
        ComboStep();
        TimeStep();
    }
}

void PuzzleBoard::StateFirstItem(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        // Moved flags start fresh, so CollectRun's joker rule sees only items moved after this
        // selection.
        for (BoardItem* item : m_items)
            item->ClearMoved();
    }
    else if (phase == PS_PROCESS)
    {
        UpdateItems();
        ComboStep();
        TimeStep();
    }
    else if (m_selection)
    {
        m_selection->Deselect();
        m_selection->HideHint();
        m_selection = nullptr;
    }
}

// The clock and the combo keep running while a swap plays out.
void PuzzleBoard::StateSwap(eProcessState phase)
{
    if (phase != PS_PROCESS)
        return;
    UpdateItems();
    CheckSwaps();
    ComboStep();
    TimeStep();
}

// Entering plans the whole refill once; each frame then lets queued items in, moves them, lands
// those that reached something and starts any item with a gap below. The combo timer is not
// stepped here, so a long refill does not end a combo.
void PuzzleBoard::StateFall(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        PlanRefill();
    }
    else if (phase == PS_PROCESS)
    {
        DropQueued();
        UpdateItems();
        LandItems();
        StartFalling();
        TimeStep();
    }
}

// Finished explosions are removed each frame; back in Idle, StartFalling then sees the gaps.
void PuzzleBoard::StateExplode(eProcessState phase)
{
    if (phase != PS_PROCESS)
        return;
    UpdateItems();
    RemoveDoneItems();
    TimeStep();
}

void PuzzleBoard::StateUnused(eProcessState)
{
    // The arcade round never enters these states.
}

void PuzzleBoard::StateGameOver(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        FadeMusicOut(MUSIC_FADE_OUT_MS);
        PlaySound(SOUND_GAME_OVER);
        ShowIndicator(INDICATOR_GAME_OVER);
        m_gameOverTimer = END_SECONDS;
    }
    else if (phase == PS_PROCESS)
    {
        // Not scaled by the level's speed, unlike the round clock.
        m_gameOverTimer -= FrameSeconds();
        RemoveDoneItems();
    }
}

// The level rises on entering, so the following Start deals the new level's kinds and target. The
// remaining phase changes the background, removes the flown-off items and fades the music back in.
void PuzzleBoard::StateNextLevel(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        FadeMusicOut(MUSIC_FADE_OUT_MS);
        PlaySound(SOUND_LEVEL_COMPLETE);
        ShowIndicator(INDICATOR_LEVEL_COMPLETE);
        ++m_level;
        m_levelEndTimer = END_SECONDS;
        for (BoardItem* item : m_items)
            item->FlyOff(FLY_OFF_GRAVITY);
        // A running combo carries into the next level.
        if (m_combo >= 2)
            m_comboTimer = COMBO_SECONDS;
    }
    else if (phase == PS_PROCESS)
    {
        UpdateItems();
        m_levelEndTimer -= FrameSeconds();
    }
    else
    {
        ChangeBackground(m_level % BACKGROUND_COUNT);
        DeleteAllItems();
        FadeMusicIn(-1, MUSIC_FADE_IN_MS);
    }
}

// Entering spirals every item out from where it is; the remaining phase releases them all before
// RemixIn deals anew.
void PuzzleBoard::StateRemixOut(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        for (BoardItem* item : m_items)
            item->SpiralOut(item->GetX(), item->GetY());
        ShowIndicator(INDICATOR_REMIX);
        FadeMusicOut(MUSIC_FADE_OUT_MS);
        PlaySound(SOUND_GAME_OVER);
    }
    else if (phase == PS_PROCESS)
    {
        UpdateItems();
    }
    else
    {
        DeleteAllItems();
        FadeMusicIn(-1, MUSIC_FADE_IN_MS);
    }
}

// The clock, level and kind list stay as they were; only the board is dealt again.
void PuzzleBoard::StateRemixIn(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        FillBoard();
        PlaySound(SOUND_FILL);
    }
    else if (phase == PS_PROCESS)
    {
        UpdateItems();
    }
}

// Entering the end of the round releases every item.
void PuzzleBoard::StateQuit(eProcessState phase)
{
    if (phase == PS_ENTER)
        DeleteAllItems();
}

void PuzzleBoard::PlaySound(int slot)
{
    // A slot with no loaded sound plays nothing.
    if (kaSound* sound = GameApplication::GetInstance()->GetSound(slot))
        kaSoundManager::GetInstance()->PlayEffect(sound, 0);
}

void PuzzleBoard::ShowIndicator(int indicator)
{
    // Out-of-range or missing indicators are skipped.
    if (indicator >= 0 && indicator < INDICATOR_COMBO + COMBO_INDICATOR_COUNT && m_indicators[indicator])
        m_indicators[indicator]->Init(MESSAGE_FRAMES, true);
}

void PuzzleBoard::ShowScore(int points, int x, int y)
{
    // Restarts the popup with the points, at the given pixel.
    if (m_scoreIndicator)
        m_scoreIndicator->Init(static_cast<unsigned int>(points), x, y, SCORE_FRAMES, true);
}

void PuzzleBoard::FadeMusicOut(int ms)
{
    if (kaMusic* music = GameApplication::GetInstance()->GetMusic())
        music->FadeOut(ms);
}

void PuzzleBoard::FadeMusicIn(int loops, int ms)
{
    if (kaMusic* music = GameApplication::GetInstance()->GetMusic())
        music->FadeIn(loops, ms);
}

void PuzzleBoard::ChangeBackground(int background)
{
    GameApplication::GetInstance()->SetBackground(background);
}

void PuzzleBoard::OpenInGameMenu()
{
    // As the in-game Options button: the panel opens over the round, which
    // waits.
    if (GameApplication::GetInstance()->GetMenu())
        OptionsController::Open(nullptr);
}
