#include "game/PuzzleBoard.h"

#include "engine/kaLanguageDatabase.h"
#include "game/BoardItem.h"
#include "game/GameApplication.h"
#include "game/BoardRandom.h"

namespace
{
// Language-database ids of the board's sprites.
const int PAUSE_SPRITE_ID = 97;
const int KIND_SPRITE_ID = 116;
// Kinds whose sprites are loaded with the board: the plain kinds, the
// blocker and the joker.
const int LOADED_KINDS[] = {0, 1, 2, 3, 4, 5, 6, 7, BoardItem::KIND_BLOCKER, BoardItem::KIND_JOKER};
}

PuzzleBoard::PuzzleBoard()
    : kaGuiObject("map"),
      m_pauseSprite(nullptr),
      m_mode(1),
      m_extra(0),
      m_originX(0),
      m_originY(0),
      m_centreX(BOARD_SIZE / 2),
      m_centreY(BOARD_SIZE / 2),
      m_level(0),
      m_landed(false),
      m_exploded(false),
      m_bigExploded(false)
{
    BoardRandom::SeedFromClock();
}

PuzzleBoard::~PuzzleBoard()
{
    ReleasePauseSprite();
    DeleteAllItems();
}

void PuzzleBoard::ReleasePauseSprite()
{
    if (m_pauseSprite)
        m_pauseSprite->DecRef();
    m_pauseSprite = nullptr;
}

void PuzzleBoard::Init(int originX, int originY, int mode, int extra)
{
    ReleasePauseSprite();
    DeleteAllItems();
    m_level = 0;
    m_originX = originX;
    m_originY = originY;
    m_centreX = originX + BOARD_SIZE / 2;
    m_centreY = originY + BOARD_SIZE / 2;
    m_mode = mode;
    m_extra = extra;

    kaLanguageDatabase* language = kaLanguageDatabase::GetInstance();
    m_pauseSprite = new kaSprite(language->GetString(PAUSE_SPRITE_ID));
    m_pauseSprite->SetPos(m_centreX - m_pauseSprite->GetWidth() / 2,
                          m_centreY - m_pauseSprite->GetHeight() / 2);
    for (int kind : LOADED_KINDS)
        m_kindSprites[kind].Create(language->GetString(KIND_SPRITE_ID + kind));
}

const kaSprite& PuzzleBoard::GetKindSprite(int kind) const
{
    static const kaSprite s_none;
    if (kind < 0 || kind >= KIND_COUNT)
        return s_none;
    return m_kindSprites[kind];
}

bool PuzzleBoard::IsOnBoard(int px, int py) const
{
    return px >= m_originX && px < m_originX + BOARD_SIZE && py >= m_originY && py < m_originY + BOARD_SIZE;
}

int PuzzleBoard::CellIndex(int px, int py) const
{
    if (!IsOnBoard(px, py))
        return -1;
    const int column = (px - m_originX) / CELL_SIZE;
    const int row = (py - m_originY) / CELL_SIZE;
    return column * ROWS + row;
}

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

void PuzzleBoard::SnapToCell(float& x, float& y) const
{
    const int column = (static_cast<int>(x) - m_originX) / CELL_SIZE;
    const int row = (static_cast<int>(y) - m_originY) / CELL_SIZE;
    x = static_cast<float>(m_originX + column * CELL_SIZE);
    y = static_cast<float>(m_originY + row * CELL_SIZE);
}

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

void PuzzleBoard::DeleteAllItems()
{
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

void PuzzleBoard::AddSparkle(int, int)
{
    // Sparkles belong to the application's particle layer, which does not
    // exist yet; until it does, none are shown.
}

bool PuzzleBoard::IsGamePaused() const
{
    return GameApplication::GetInstance()->IsPaused();
}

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
}
