// Gravity, refill and moves: items falling and landing, the planned items
// that drop into the gaps, the fill of an empty board, and the search for
// moves that keeps a move on the board.
#include "board/PuzzleBoard.h"

#include "board/BoardItem.h"
#include "board/BoardRandom.h"
#include "board/LevelTable.h"

#include <algorithm>

namespace
{
// A move needs the item at the key offset to match the start item; an item
// of the same kind at one of the group's offsets then completes a line of
// three when swapped in. Groups end early at (0, 0).
struct sMovePattern
{
    // Column and row offset, in cells, of the key cell from the empty or start cell.
    int keyX;
    int keyY;
    // Up to six cell offsets; the first one that fits is used, and scanning stops at a (0, 0)
    // entry.
    int group[6][2];
};

// Example for the second pattern: the start is at (c, r) and the key at (c + 2, r). An item of
// that kind at (c + 1, r - 1) or (c + 1, r + 1), swapped into (c + 1, r), completes three in a
// row.
const sMovePattern MOVE_PATTERNS[] = {
    {0, -1, {{0, 2}, {-1, 1}, {1, 1}, {-1, -2}, {1, -2}, {0, -3}}},
    {2, 0, {{1, -1}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {1, 0, {{-1, -1}, {2, -1}, {-2, 0}, {3, 0}, {-1, 1}, {2, 1}}},
    {0, -2, {{-1, -1}, {1, -1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}};
}

// Each on-board item marks every cell corner inside the half-open square it covers. Example with
// origin 0: an item at x = 10, y = 0 gives first column (10 + 63) / 64 = 1; CellX(1) = 64 is below
// 74, so it marks only cell (1, 0).
void PuzzleBoard::MarkCoveredCorners(Corners& covered) const
{
    covered.fill(false);
    for (const BoardItem* item : m_items)
    {
        if (!item->IsOnBoard())
            continue;
        // The corners within the item's square, as GetItemAt hits it.
        const int left = item->GetX();
        const int top = item->GetY();
        const int right = left + CELL_SIZE;
        const int bottom = top + CELL_SIZE;
        // Left of the origin, the ceiling formula would divide a negative number, so the column is
        // clamped to 0 instead.
        const int firstColumn = left <= m_originX ? 0 : (left - m_originX + CELL_SIZE - 1) / CELL_SIZE;
        const int firstRow = top <= m_originY ? 0 : (top - m_originY + CELL_SIZE - 1) / CELL_SIZE;
        for (int column = firstColumn; column < COLUMNS && CellX(column) < right; ++column)
        {
            for (int row = firstRow; row < ROWS && CellY(row) < bottom; ++row)
                covered[column * ROWS + row] = true;
        }
    }
}

bool PuzzleBoard::StartFalling()
{
    // Settled items stand on cell corners, so one pass over the items
    // answers for all of them what GetItemAt would answer item by item.
    // Items that start to fall keep their place, so the answers hold for
    // the whole loop.
    Corners covered;
    MarkCoveredCorners(covered);
    bool started = false;
    for (BoardItem* item : m_items)
    {
        if (!item->IsSettled())
            continue;
        const int x = item->GetX();
        const int below = item->GetY() + CELL_SIZE;
        // An item in the bottom row looks at a pixel off the board, so it never starts to fall.
        if (!IsOnBoard(x, below))
            continue;
        const bool onCorner = (x - m_originX) % CELL_SIZE == 0 && (below - m_originY) % CELL_SIZE == 0;
        // The corner table only answers exact cell corners; any other point falls back to a scan
        // with GetItemAt.
        const bool supported = onCorner ? covered[CellIndex(x, below)] : GetItemAt(x, below) != nullptr;
        if (!supported)
        {
            item->Fall();
            started = true;
        }
    }
    // GoTo is called only when the round is not already falling, so a fall already under way is
    // not entered again.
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
    // stable_sort keeps creation order among items at the same height, so the landing order stays
    // reproducible from the seed.
    std::stable_sort(falling.begin(), falling.end(), [](const BoardItem* a, const BoardItem* b) {
        return a->GetPosition().GetY() > b->GetPosition().GetY();
    });
    for (BoardItem* item : falling)
    {
        const int below = item->GetY() + CELL_SIZE;
        // An item lands when something lies at the pixel just below its bottom edge, or when that
        // edge has reached the board's bottom.
        if (GetItemAt(item->GetX(), below) || below >= m_originY + BOARD_SIZE)
            item->Land();
    }
}

void PuzzleBoard::DropQueued()
{
    Grid grid;
    // The snapshot is built once, so each column drops at most one item per call.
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
        // From here the item set holds the item, and it has left its queue.
        m_items.insert(item);
    }
}

BoardItem* PuzzleBoard::NewRandomItem(Grid& grid, int px, int py, bool allowBlocker)
{
    const int column = (px - m_originX) / CELL_SIZE;
    const int row = (py - m_originY) / CELL_SIZE;
    // This number is drawn even when blockers are not allowed, so every new item uses the same
    // count of draws before the kind is chosen.
    const int r = m_random.Next();
    int kind = BoardItem::KIND_BLOCKER;
    // Example: with blockerChance 10, r % 100 = 7 makes a blocker, and 10 or more gives a plain
    // kind.
    if (!allowBlocker || r % 100 >= LevelRow().blockerChance)
    {
        // Finds the cell the item will fall to. Example: at row 2, with rows 3 to 5 empty and row
        // 6 taken, landing becomes 5.
        int landing = row;
        while (landing <= ROWS - 2 && !CellItem(grid, column, landing + 1))
            ++landing;
        // CellItem returns null outside the grid, so edge columns simply have fewer neighbours.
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
        kind = candidates.empty() ? 0 : candidates[m_random.Next() % candidates.size()];
    }
    // The item is entered at its own row, not at the landing row; the snapshot is not compacted
    // here.
    return QueueNewItem(grid, column, row, kind);
}

void PuzzleBoard::FillBoard()
{
    // Selection and hint below are cleared because the fill replaces what they point at.
    if (!m_seeded)
        m_random.SeedFromClock();
    m_selection = nullptr;
    m_hintItem = nullptr;
    Grid grid;
    BuildGrid(grid);

    // A move in each bottom corner: swapping the raised item down completes
    // the bottom row.
    const int left = RandomKind();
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

    // The rest is filled bottom-up, so each cell's neighbour check sees the cells below and beside
    // it already filled; no blockers are dealt.
    for (int row = ROWS - 1; row >= 0; --row)
    {
        for (int column = 0; column < COLUMNS; ++column)
        {
            if (!CellItem(grid, column, row))
                NewRandomItem(grid, CellX(column), CellY(row), false);
        }
    }
    // The queues are emptied straight into the set: a fill does not drop its items but spirals
    // them in.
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
            // Each item starts at y = -512, above the board, in its own column and spirals to its
            // cell.
            item->SetPosition(static_cast<float>(CellX(column)), -static_cast<float>(BOARD_SIZE));
            item->SpiralIn(CellX(column), CellY(row));
        }
    }
}

// The gravity here is simulated on the snapshot only; no item moves. An item at row 3 above four
// empty cells moves one row per pass, so it takes four passes to reach row 7, and a fifth pass
// finds nothing to move.
void PuzzleBoard::PlanRefill()
{
    Grid grid;
    BuildGrid(grid);
    // Where the items will lie once everything has fallen.
    for (bool moved = true; moved;)
    {
        moved = false;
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
    // Fewer than three candidate entries, counting repeats, triggers planting. PlantMove is tried
    // first, then a vertical move, then the top row.
    if (moves.size() < 3)
    {
        const int existing = static_cast<int>(moves.size());
        if (!PlantMove(grid, existing) && !PlantVerticalMove(grid))
            PlantTopRowMove(grid);
    }
    // Every cell still empty gets a random item, blockers allowed, queued bottom-up per column in
    // the order they will drop.
    for (int row = ROWS - 1; row >= 0; --row)
    {
        for (int column = 0; column < COLUMNS; ++column)
        {
            if (!CellItem(grid, column, row))
                NewRandomItem(grid, CellX(column), CellY(row), true);
        }
    }
}

// Plants at most one move, at the first empty cell in bottom-up scan order where some kind and
// pattern fit, and returns false when none fits.
bool PuzzleBoard::PlantMove(Grid& grid, int existingMoves)
{
    if (m_kindList.empty())
        return false;
    std::vector<int> order = m_kindList;
    // The list is rotated by a random amount, and then by one more at each empty cell. Successive
    // cells therefore try the kinds in a shifted order.
    std::rotate(order.begin(), order.begin() + m_random.Next() % order.size(), order.end());

    // A cell is usable when it lies in the grid and is empty or already holds the kind being
    // planted.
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
                    // The key cell and the chosen group cell get the kind when they are still
                    // empty; cells already holding it stay as they are.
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

// Unlike PlantMove, this plants in every column and row that fits. Above an item of kind K it
// queues K, another kind, then K; swapping the top two makes K three high.
bool PuzzleBoard::PlantVerticalMove(Grid& grid)
{
    bool planted = false;
    // Rows run from 6 down to 2, so row - 2 stays in the grid and row + 1 always exists.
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

bool PuzzleBoard::PlantTopRowMove(Grid& grid)
{
    for (int row = ROWS - 1; row >= 1; --row)
    {
        for (int column = 0; column < COLUMNS; ++column)
        {
            // Rows 7 to 1 are filled first, with no blockers, so only the top row can still hold
            // gaps.
            if (!CellItem(grid, column, row))
                NewRandomItem(grid, CellX(column), CellY(row), false);
        }
    }
    for (int start = 0; start <= COLUMNS - 3; ++start)
    {
        int empty = 0;
        // Counts the empty top cells starting at start. A cell taken by an earlier pass of this
        // loop gives 0.
        while (start + empty < COLUMNS && !CellItem(grid, start + empty, 0))
            ++empty;
        // Only at start 0 with the whole top row empty. It plants K, another kind, K, K in columns
        // 0 to 3, and swapping columns 0 and 1 makes K three long at columns 1 to 3.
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
            // Column -1 and column 8 read as no item, so an edge gap falls back to the other side.
            // With K beside the gap, the planted K, other, K turns into three K once the second
            // and third are swapped.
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
    // True is returned even when no gap fitted.
    return true;
}

void PuzzleBoard::FindMoves(const Grid& grid, ItemList& list) const
{
    list.clear();
    for (int row = ROWS - 1; row >= 0; --row)
    {
        for (int column = 0; column < COLUMNS; ++column)
        {
            BoardItem* start = CellItem(grid, column, row);
            // Only movable items start a pattern, and the key must match the start by
            // Matches(start, true).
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
                    // Each matching group item is pushed, so one item can be counted by several
                    // patterns or starts.
                    if (candidate && candidate->Matches(start, true))
                        list.push_back(candidate);
                }
            }
        }
    }
}

bool PuzzleBoard::CheckDeadBoard()
{
    Grid grid;
    // Uses the items' current cells, with no simulated gravity, unlike PlanRefill.
    BuildGrid(grid);
    ItemList moves;
    FindMoves(grid, moves);
    if (!moves.empty())
        return false;
    GoTo(ROUND_REMIX_OUT);
    return true;
}

int PuzzleBoard::RandomKind()
{
    // An empty list gives kind 0 rather than a modulo by zero.
    if (m_kindList.empty())
        return 0;
    return m_kindList[m_random.Next() % m_kindList.size()];
}

int PuzzleBoard::DealtKindAt(const Grid& grid, int column, int row) const
{
    const BoardItem* item = CellItem(grid, column, row);
    // Blockers, jokers and any kind the level does not deal all give -1.
    if (!item || std::find(m_kindList.begin(), m_kindList.end(), item->GetKind()) == m_kindList.end())
        return -1;
    return item->GetKind();
}

// Example with the list {0, 2, 5, 7}: 2 gives 5, 7 wraps to 0, and a kind not in the list gives
// the second entry, 2.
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
