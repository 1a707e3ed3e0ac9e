// Lines and explosions: runs of matching items, the lines a swap or a fall
// forms, what each line is worth and what its bombs and jokers take along.
#include "board/PuzzleBoard.h"

#include "board/BoardItem.h"
#include "board/RoundPlayer.h"

#include <algorithm>

namespace
{
// Base score for each exploded item; AddScore scales it by the multiplier and the level's
// scoreFactor. The bomb and joker bonuses are paid once for each line of exactly four or five.
const int POINTS_PER_ITEM = 10;
const int BOMB_BONUS = 100;
const int JOKER_BONUS = 400;
// Seconds that a line of four or five adds. This comes on top of the one second that ExplodeItem
// grants for each item it explodes.
const int BOMB_TIME = 2;
const int JOKER_TIME = 5;
}

// Walks away from (px, py) one cell per step and appends each item that matches both start and the
// item before it. It stops at the first cell with no item or the first mismatch. The start item
// itself is never appended, so a caller adds it after collecting both directions.
void PuzzleBoard::CollectRun(const Grid& grid, int px, int py, int dx, int dy, BoardItem* start,
                             ItemList& list) const
{
    BoardItem* previous = start;
    for (int x = px + dx, y = py + dy;; x += dx, y += dy)
    {
        BoardItem* candidate = GetGridItem(grid, x, y);
        if (!candidate)
            return;
        // Matches gets the joker allowance only when start, previous or candidate reports IsMoved.
        // StateFirstItem clears those flags before each player move.
        const bool allowJoker = start->IsMoved() || previous->IsMoved() || candidate->IsMoved();
        // Testing against start as well as previous means every member matches the item the run
        // began from, not just its neighbour.
        if (!candidate->Matches(start, allowJoker) || !candidate->Matches(previous, allowJoker))
            return;
        list.push_back(candidate);
        previous = candidate;
    }
}

// Explodes the item at pixel (px, py) and anything it takes along, and returns the total points.
// An empty cell returns 0, and so does an item already in STATE_EXPLODE, so chains do not count an
// item twice. box grows to cover every exploded cell.
int PuzzleBoard::ExplodeItem(const Grid& grid, int px, int py, int lineKind, sBox& box)
{
    BoardItem* item = GetGridItem(grid, px, py);
    if (!item || item->GetState() == BoardItem::STATE_EXPLODE)
        return 0;
    item->Explode();
    --m_itemsToClear;
    int points = AddScore(POINTS_PER_ITEM);
    AddTime(1.0f);

    box.x1 = std::min(box.x1, item->GetX());
    box.y1 = std::min(box.y1, item->GetY());
    box.x2 = std::max(box.x2, item->GetX() + CELL_SIZE);
    box.y2 = std::max(box.y2, item->GetY() + CELL_SIZE);

    // A bomb recurses into its 3x3 block, itself included. Its own cell returns 0 through the
    // guard above.
    if (item->IsBomb())
    {
        for (int row = -1; row <= 1; ++row)
        {
            for (int column = -1; column <= 1; ++column)
                points += ExplodeItem(grid, px + CELL_SIZE * column, py + CELL_SIZE * row, lineKind, box);
        }
    }
    // A joker explodes every item of lineKind on the grid, wherever it lies.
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

// Scores the line's combo and special items. Lines shorter than three are ignored.
void PuzzleBoard::ProcessLine(ItemList& line)
{
    if (line.size() < 3)
        return;
    // The indicator fires on every tenth step. For example, m_combo 19 gives 19 % 10 == 9 and
    // index INDICATOR_COMBO + min(1, COMBO_INDICATOR_COUNT - 1).
    if (m_combo % 10 == 9)
    {
        ShowIndicator(INDICATOR_COMBO + std::min(m_combo / 10, COMBO_INDICATOR_COUNT - 1));
        PlaySound(SOUND_COMBO);
    }
    ++m_combo;
    m_bestCombo = std::max(m_bestCombo, m_combo);
    m_comboTimer = COMBO_SECONDS;

    // Only lengths of exactly four and five create a special item; a longer line just counts
    // toward the combo.
    if (line.size() == 4)
    {
        ++m_linesOfFour;
        // The first member that is not yet a bomb becomes one. Erasing it from the list keeps it
        // out of the explosion, so it stays on the board. The bonus is paid even when every member
        // was already a bomb.
        ItemList::iterator it =
            std::find_if(line.begin(), line.end(), [](const BoardItem* item) { return !item->IsBomb(); });
        if (it != line.end())
        {
            (*it)->MakeBomb();
            line.erase(it);
            if (RoundPlayer* player = Player())
                player->CountBombMade();
        }
        AddScore(BOMB_BONUS);
        AddTime(BOMB_TIME);
    }
    else if (line.size() == 5)
    {
        ++m_linesOfFive;
        ItemList::iterator it = std::find_if(line.begin(), line.end(), [](const BoardItem* item) {
            return item->GetKind() != BoardItem::KIND_JOKER;
        });
        if (it != line.end())
        {
            (*it)->MakeJoker();
            line.erase(it);
            if (RoundPlayer* player = Player())
                player->CountJokerMade();
        }
        AddScore(JOKER_BONUS);
        AddTime(JOKER_TIME);
    }
}

// Finds every line through a settled, movable item on a fresh grid and explodes its members. If
// any line was found, it switches to ROUND_EXPLODE and shows the total points at the centre of the
// exploded area.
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
                // Two collected neighbours plus the item make three. For example, one above and
                // one below gives a vertical line of three.
                if (line.size() < 2)
                    continue;
                // The item goes last, so ProcessLine prefers one of its neighbours for the bomb or
                // joker.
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
        if (points > 0)
            ShowScore(points, (box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2);
    }
    return found;
}

// Settles each pending swap. It is confirmed if the master or its partner now sits in a line of
// three; otherwise it is rejected with a sound and a combo reset.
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
        // The grid is rebuilt for each master, so every test sees the board after the decisions
        // made before it.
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
