#ifndef PUZZLE_BOARD_H
#define PUZZLE_BOARD_H

#include "engine/kaGuiObject.h"
#include "engine/kaSprite.h"

#include <array>
#include <deque>
#include <set>

class BoardItem;

// The 8 by 8 board of 64-pixel cells and the items on it. There is no stored
// array of cells: every item keeps its own pixel position, and a grid
// snapshot is built from those positions whenever a cell view is needed.
class PuzzleBoard : public kaGuiObject
{
public:
    static const int COLUMNS = 8;
    static const int ROWS = 8;
    static const int CELL_SIZE = 64;
    static const int BOARD_SIZE = 512;
    // Kinds run from 0 to 26.
    static const int KIND_COUNT = 27;

    // Snapshot of the cells, indexed column * 8 + row; empty cells are null.
    typedef std::array<BoardItem*, COLUMNS * ROWS> Grid;

    PuzzleBoard();
    ~PuzzleBoard() override;

    // Deletes every item, then sets the origin (top-left pixel of cell 0, 0),
    // starts at the first level and loads the pause and kind sprites. extra
    // is kept for the game shell.
    void Init(int originX, int originY, int mode, int extra);

    int GetOriginX() const { return m_originX; }
    int GetOriginY() const { return m_originY; }
    int GetCentreX() const { return m_centreX; }
    int GetCentreY() const { return m_centreY; }
    int GetMode() const { return m_mode; }
    int GetExtra() const { return m_extra; }
    int GetLevel() const { return m_level; }
    // Null before Init.
    const kaSprite* GetPauseSprite() const { return m_pauseSprite; }
    const kaSprite& GetKindSprite(int kind) const;

    bool IsOnBoard(int px, int py) const;
    // The first item of the item set that contains the point, or null.
    BoardItem* GetItemAt(int px, int py) const;
    // The snapshot entry of the cell holding the point; null off the board.
    BoardItem* GetGridItem(const Grid& grid, int px, int py) const;
    void BuildGrid(Grid& grid) const;
    void SnapToCell(float& x, float& y) const;
    // A new item at the point, entered in grid when one is given. The caller
    // hands it to the board with QueueItem or InsertItem.
    BoardItem* CreateItem(Grid* grid, int px, int py, int kind);

    // The board owns every item in its set and in its drop queues.
    void InsertItem(BoardItem* item);
    // Items wait in their column's queue, in drop order, until they drop.
    void QueueItem(int column, BoardItem* item);
    const std::set<BoardItem*>& GetItems() const { return m_items; }
    const std::deque<BoardItem*>& GetDropQueue(int column) const;
    // Deletes the items of the set and of every drop queue.
    void DeleteAllItems();

    // What happened to items this frame, for the board's sounds.
    void SetLanded() { m_landed = true; }
    void SetExploded() { m_exploded = true; }
    void SetBigExploded() { m_bigExploded = true; }
    bool HasLanded() const { return m_landed; }
    bool HasExploded() const { return m_exploded; }
    bool HasBigExploded() const { return m_bigExploded; }

    // A sparkle for the application's particle layer.
    void AddSparkle(int x, int y);

    // While the game is paused only the pause sprite; otherwise the items
    // that stay in their cells first and the flying ones over them.
    void Draw(kaGuiSurface* surface) override;

private:
    PuzzleBoard(const PuzzleBoard&) = delete;
    PuzzleBoard& operator=(const PuzzleBoard&) = delete;

    // Index of the cell holding the point, or -1 off the board.
    int CellIndex(int px, int py) const;
    bool IsGamePaused() const;
    void ReleasePauseSprite();

    // Ordered by address, an order without meaning that all scans share.
    std::set<BoardItem*> m_items;
    std::deque<BoardItem*> m_dropQueues[COLUMNS];
    // Loaded for the kinds that appear in a round, so that their
    // descriptions are read once; never drawn.
    kaSprite m_kindSprites[KIND_COUNT];
    kaSprite* m_pauseSprite;
    int m_mode;
    int m_extra;
    int m_originX;
    int m_originY;
    int m_centreX;
    int m_centreY;
    int m_level;
    bool m_landed;
    bool m_exploded;
    bool m_bigExploded;
};

#endif
