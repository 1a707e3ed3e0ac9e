// The board model and its geometry: construction, cells and the grid
// snapshot, the item set and drop queues, drawing. Matching, gravity and the
// round live in PuzzleBoardMatching.cpp, PuzzleBoardGravity.cpp and
// PuzzleBoardRound.cpp.
#include "board/PuzzleBoard.h"

#include "board/BoardFeedback.h"
#include "board/BoardItem.h"
#include "board/BoardRandom.h"
#include "board/LevelTable.h"
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaLanguageDatabase.h"

namespace
{
// Language-database ids of the board's sprites.
const int PAUSE_SPRITE_ID = 97;
const int SCORE_INDICATOR_ID = 94;
// Level complete, remix, game over; then the combos, and where each shows
// relative to the board's centre.
const int MESSAGE_INDICATOR_IDS[] = {74, 145, 75, 99, 100, 101, 102};
const int MESSAGE_INDICATOR_Y[] = {128, 64, 128, 0, 0, 0, 0};
const int KIND_SPRITE_ID = 116;
// Kinds whose sprites are loaded with the board: the plain kinds, the
// blocker and the joker.
const int LOADED_KINDS[] = {0, 1, 2, 3, 4, 5, 6, 7, BoardItem::KIND_BLOCKER, BoardItem::KIND_JOKER};
}

// Orders the item set by serial rather than by pointer value, so iteration does not depend on
// where allocations land. Two items with equal serials count as one key, and the second insert
// into the set is then dropped.
bool PuzzleBoard::sCreationOrder::operator()(const BoardItem* a, const BoardItem* b) const
{
    return a->GetSerial() < b->GetSerial();
}

// With m_seeded false, the constructor seeds from the clock and FillBoard reseeds from it on every
// fill.
PuzzleBoard::PuzzleBoard(BoardFeedback& feedback) : PuzzleBoard(feedback, false, 0) {}

PuzzleBoard::PuzzleBoard(BoardFeedback& feedback, unsigned int seed) : PuzzleBoard(feedback, true, seed) {}

// m_watched is read from the feedback once and stays fixed for the board's life. The centre starts
// at BOARD_SIZE / 2 = 256 with origin 0 until Init moves both.
PuzzleBoard::PuzzleBoard(BoardFeedback& feedback, bool seeded, unsigned int seed)
    : kaGuiObject("map"),
      m_feedback(feedback),
      m_watched(feedback.IsWatched()),
      m_roundMachine(new kaFiniteStateMachine),
      m_seeded(seeded),
      m_recording(nullptr),
      m_hintItem(nullptr),
      m_selection(nullptr),
      m_mode(MODE_ARCADE),
      m_extra(0),
      m_originX(0),
      m_originY(0),
      m_centreX(BOARD_SIZE / 2),
      m_centreY(BOARD_SIZE / 2),
      m_level(0),
      m_score(0),
      m_frameFactor(0.0f),
      m_timeLeft(0.0f),
      m_itemsToClear(0),
      m_gameOverTimer(0.0f),
      m_levelEndTimer(0.0f),
      m_comboTimer(0.0f),
      m_combo(1),
      m_bestCombo(0),
      m_linesOfFour(0),
      m_linesOfFive(0),
      m_landed(false),
      m_exploded(false),
      m_bigExploded(false),
      m_paused(false),
      m_cursorColumn(COLUMNS / 2),
      m_cursorRow(ROWS / 2),
      m_cursorShown(false),
      m_dragging(false),
      m_dragX(0),
      m_dragY(0)
{
    // Seeding happens here, before any state or item can draw a number, so a seeded board's first
    // fill already follows from the seed.
    if (seeded)
        m_random.Seed(seed);
    else
        m_random.SeedFromClock();

    // Every round state is registered with its handler; TimeUp and SummaryScreen both run
    // StateUnused.
    m_roundMachine->AddNewState(ROUND_START, "Start", this, &PuzzleBoard::StateStart);
    m_roundMachine->AddNewState(ROUND_IDLE, "Idle", this, &PuzzleBoard::StateIdle);
    m_roundMachine->AddNewState(ROUND_FIRST_ITEM, "FirstItem", this, &PuzzleBoard::StateFirstItem);
    m_roundMachine->AddNewState(ROUND_SWAP, "Swap", this, &PuzzleBoard::StateSwap);
    m_roundMachine->AddNewState(ROUND_FALL, "Fall", this, &PuzzleBoard::StateFall);
    m_roundMachine->AddNewState(ROUND_EXPLODE, "Explode", this, &PuzzleBoard::StateExplode);
    m_roundMachine->AddNewState(ROUND_TIME_UP, "TimeUp", this, &PuzzleBoard::StateUnused);
    m_roundMachine->AddNewState(ROUND_GAME_OVER, "GameOver", this, &PuzzleBoard::StateGameOver);
    m_roundMachine->AddNewState(ROUND_NEXT_LEVEL, "NextLevel", this, &PuzzleBoard::StateNextLevel);
    m_roundMachine->AddNewState(ROUND_REMIX_OUT, "RemixOut", this, &PuzzleBoard::StateRemixOut);
    m_roundMachine->AddNewState(ROUND_REMIX_IN, "RemixIn", this, &PuzzleBoard::StateRemixIn);
    m_roundMachine->AddNewState(ROUND_SUMMARY, "SummaryScreen", this, &PuzzleBoard::StateUnused);
    m_roundMachine->AddNewState(ROUND_QUIT, "Quit", this, &PuzzleBoard::StateQuit);

    // Each transition names a board predicate that moves the machine from the first state to the
    // target once it returns true. States without an entry here are reached through GoTo, as
    // StartFalling enters Fall and CheckDeadBoard enters RemixOut.
    m_roundMachine->AddTransition(ROUND_START, &PuzzleBoard::AreAllItemsSettled, ROUND_IDLE);
    // Idle has two exits: the level ends when m_itemsToClear reaches zero or below, and the round
    // is over when m_timeLeft reaches zero or below.
    m_roundMachine->AddTransition(ROUND_IDLE, &PuzzleBoard::IsLevelComplete, ROUND_NEXT_LEVEL);
    m_roundMachine->AddTransition(ROUND_IDLE, &PuzzleBoard::IsTimeOut, ROUND_GAME_OVER);
    m_roundMachine->AddTransition(ROUND_FIRST_ITEM, &PuzzleBoard::IsTimeOut, ROUND_GAME_OVER);
    m_roundMachine->AddTransition(ROUND_SWAP, &PuzzleBoard::AreOnBoardItemsSettled, ROUND_IDLE);
    m_roundMachine->AddTransition(ROUND_FALL, &PuzzleBoard::AreQueuesEmptyAndSettled, ROUND_IDLE);
    m_roundMachine->AddTransition(ROUND_EXPLODE, &PuzzleBoard::AreOnBoardItemsSettled, ROUND_IDLE);
    // Game over waits until m_gameOverTimer has run down, then quits.
    m_roundMachine->AddTransition(ROUND_GAME_OVER, &PuzzleBoard::IsGameOverDone, ROUND_QUIT);
    // A finished level goes back to Start, so each new level repeats the start and its settling.
    m_roundMachine->AddTransition(ROUND_NEXT_LEVEL, &PuzzleBoard::IsLevelEndDone, ROUND_START);
    // A remix runs as two steps, out and then in, each waiting for every item to settle.
    m_roundMachine->AddTransition(ROUND_REMIX_OUT, &PuzzleBoard::AreAllItemsSettled, ROUND_REMIX_IN);
    m_roundMachine->AddTransition(ROUND_REMIX_IN, &PuzzleBoard::AreAllItemsSettled, ROUND_IDLE);

    m_roundMachine->SetInitialState(ROUND_START);
    // Reset is called after the initial state is set, so the machine begins in Start.
    m_roundMachine->Reset();
}

PuzzleBoard::~PuzzleBoard()
{
    // Indicators and the pause sprite go first; DeleteAllItems then drops the board's reference to
    // every item in the set and in the queues.
    ReleaseIndicators();
    ReleasePauseSprite();
    DeleteAllItems();
}

void PuzzleBoard::ReleasePauseSprite()
{
    m_pauseSprite.Assign(nullptr);
}

// Resets every message slot and the score indicator, leaving them null, as on an unwatched board.
void PuzzleBoard::ReleaseIndicators()
{
    for (kaRefPtr<kaIndicator>& indicator : m_indicators)
        indicator.Reset();
    m_scoreIndicator.Reset();
}

// The positions come from m_centreX and m_centreY, so Init must set the centre before calling
// this.
void PuzzleBoard::CreateIndicators()
{
    kaLanguageDatabase* language = kaLanguageDatabase::GetInstance();
    // The loop runs over the 7 ids, which are also the 7 slots of m_indicators (INDICATOR_COMBO +
    // COMBO_INDICATOR_COUNT). MESSAGE_INDICATOR_Y is read at the same index, so all three must
    // keep the same length.
    for (size_t i = 0; i < sizeof(MESSAGE_INDICATOR_IDS) / sizeof(MESSAGE_INDICATOR_IDS[0]); ++i)
        m_indicators[i].Adopt(new kaIndicator(language->GetString(MESSAGE_INDICATOR_IDS[i]), m_centreX,
                                              m_centreY + MESSAGE_INDICATOR_Y[i]));
    // The score shows 128 pixels below the centre, the same offset as the level-complete and
    // game-over messages.
    m_scoreIndicator.Adopt(new kaIndicator(language->GetString(SCORE_INDICATOR_ID), m_centreX, m_centreY + 128));
}

// Everything is released first, so calling Init a second time starts a fresh round without keeping
// the previous round's items or sprites.
void PuzzleBoard::Init(int originX, int originY, int mode, int extra)
{
    ReleaseIndicators();
    ReleasePauseSprite();
    DeleteAllItems();
    m_paused = false;
    m_level = 0;
    m_score = 0;
    m_bestCombo = 0;
    m_linesOfFour = 0;
    m_linesOfFive = 0;
    m_comboTimer = 0.0f;
    m_combo = 1;
    m_originX = originX;
    m_originY = originY;
    // With origin (100, 50), for example, the centre becomes (356, 306).
    m_centreX = originX + BOARD_SIZE / 2;
    m_centreY = originY + BOARD_SIZE / 2;
    m_mode = mode;
    m_extra = extra;

    // An unwatched board stops here, so its pause sprite and indicators stay null.
    if (!m_watched)
        return;
    CreateIndicators();
    kaLanguageDatabase* language = kaLanguageDatabase::GetInstance();
    m_pauseSprite.Adopt(new kaSprite(language->GetString(PAUSE_SPRITE_ID)));
    // Centres the pause picture on the board, using the sprite's own width and height.
    m_pauseSprite->SetPos(m_centreX - m_pauseSprite->GetWidth() / 2,
                          m_centreY - m_pauseSprite->GetHeight() / 2);
    // Only the kinds in LOADED_KINDS get a sprite; kind k's string is read at id KIND_SPRITE_ID +
    // k.
    for (int kind : LOADED_KINDS)
        m_kindSprites[kind].Create(language->GetString(KIND_SPRITE_ID + kind));
}

const kaSprite& PuzzleBoard::GetKindSprite(int kind) const
{
    // Out-of-range kinds get one shared empty sprite instead of an index past the array.
    static const kaSprite s_none;
    if (kind < 0 || kind >= KIND_COUNT)
        return s_none;
    return m_kindSprites[kind];
}

bool PuzzleBoard::IsOnBoard(int px, int py) const
{
    // Both ranges are half-open: with origin 0, pixel 511 is on the board and 512 is not.
    return px >= m_originX && px < m_originX + BOARD_SIZE && py >= m_originY && py < m_originY + BOARD_SIZE;
}

// Cells are indexed column-major. With origin (0, 0), the point (130, 70) gives column 2 and row
// 1, so index 2 * 8 + 1 = 17.
int PuzzleBoard::CellIndex(int px, int py) const
{
    if (!IsOnBoard(px, py))
        return -1;
    // The IsOnBoard check above keeps both numerators at zero or above, so the division always
    // gives a valid column and row.
    const int column = (px - m_originX) / CELL_SIZE;
    const int row = (py - m_originY) / CELL_SIZE;
    return column * ROWS + row;
}

BoardItem* PuzzleBoard::GetItemAt(int px, int py) const
{
    // This is a linear scan in creation order, so when items overlap, for example during a fall,
    // the oldest one wins.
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

// Only on-board items are entered. If two items map to one cell, the one later in creation order
// overwrites the earlier one.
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

// Truncates to the cell's top-left pixel: with origin 0, x = 130.7 snaps to column 2, which is
// 128. Integer division truncates toward zero, so a point up to 63 pixels left of or above the
// origin snaps to column or row 0.
void PuzzleBoard::SnapToCell(float& x, float& y) const
{
    const int column = (static_cast<int>(x) - m_originX) / CELL_SIZE;
    const int row = (static_cast<int>(y) - m_originY) / CELL_SIZE;
    x = static_cast<float>(m_originX + column * CELL_SIZE);
    y = static_cast<float>(m_originY + row * CELL_SIZE);
}

// The item gets the board as its owner and enters the snapshot only when its point is on the
// board; it joins neither the set nor a queue here.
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

// A null item or a column outside 0 to 7 is ignored, and the board then does not take that item.
void PuzzleBoard::QueueItem(int column, BoardItem* item)
{
    if (item && column >= 0 && column < COLUMNS)
        m_dropQueues[column].push_back(item);
}

const std::deque<BoardItem*>& PuzzleBoard::GetDropQueue(int column) const
{
    static const std::deque<BoardItem*> s_none;
    if (column < 0 || column >= COLUMNS)
        return s_none;
    return m_dropQueues[column];
}

// Hint and selection are cleared first, because they point at items whose references are dropped
// below.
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
    m_feedback.AddSparkle(x, y);
}

// The items are drawn in two passes, so flying items always appear over the ones standing in
// cells.
void PuzzleBoard::Draw(kaGuiSurface* surface)
{
    if (m_paused)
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
    // Layer order: level-complete, remix and game-over messages, then the score, then the four
    // combo indicators on top.
    for (int i = 0; i < INDICATOR_COMBO; ++i)
        DrawIndicator(m_indicators[i].Get(), surface);
    DrawIndicator(m_scoreIndicator.Get(), surface);
    for (int i = INDICATOR_COMBO; i < INDICATOR_COMBO + COMBO_INDICATOR_COUNT; ++i)
        DrawIndicator(m_indicators[i].Get(), surface);
    if (m_cursorShown)
        DrawCursor(surface);
}

// Draws four 3-pixel strips along the cursor cell's edges. The Sint16 casts match SDL_Rect's
// 16-bit position fields.
void PuzzleBoard::DrawCursor(kaGuiSurface* surface) const
{
    const int width = 3;
    const int x = CellX(m_cursorColumn);
    const int y = CellY(m_cursorRow);
    const Uint32 colour = surface->MapRGB(255, 200, 64);
    SDL_Rect edges[4] = {{static_cast<Sint16>(x), static_cast<Sint16>(y), CELL_SIZE, width},
                         {static_cast<Sint16>(x), static_cast<Sint16>(y + CELL_SIZE - width), CELL_SIZE, width},
                         {static_cast<Sint16>(x), static_cast<Sint16>(y), width, CELL_SIZE},
                         {static_cast<Sint16>(x + CELL_SIZE - width), static_cast<Sint16>(y), width, CELL_SIZE}};
    for (SDL_Rect& edge : edges)
        surface->Fill(&edge, colour);
}

void PuzzleBoard::DrawIndicator(kaIndicator* indicator, kaGuiSurface* surface)
{
    if (indicator)
        indicator->Draw(surface);
}

BoardItem* PuzzleBoard::CellItem(const Grid& grid, int column, int row)
{
    // This is the same column * ROWS + row layout as CellIndex, but it takes cell coordinates, and
    // anything outside the grid gives null.
    return IsInGrid(column, row) ? grid[column * ROWS + row] : nullptr;
}

bool PuzzleBoard::IsInGrid(int column, int row)
{
    return column >= 0 && column < COLUMNS && row >= 0 && row < ROWS;
}

// The item is entered in the snapshot at the given cell and queued in its column. The snapshot
// then counts the cell as taken, even though the item only drops in later.
BoardItem* PuzzleBoard::QueueNewItem(Grid& grid, int column, int row, int kind)
{
    BoardItem* item = CreateItem(&grid, CellX(column), CellY(row), kind);
    QueueItem(column, item);
    return item;
}

RoundPlayer* PuzzleBoard::Player() const
{
    return m_feedback.GetPlayer();
}

const sLevelData& PuzzleBoard::LevelRow() const
{
    // Read on every call, so a change of m_level takes effect at once.
    return LevelTable::GetRow(m_level);
}
