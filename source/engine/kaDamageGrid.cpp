/*
 * Keeps marks tile by tile in a flat row-major byte grid that Resize sizes, and Take turns them
 * into rectangles while clearing them. Mark, MarkAll, Clear and Take keep m_any in step with
 * whether any tile is set, so Clear and Take can skip an empty grid. Before Resize the canvas is
 * zero-sized, so Mark ignores everything.
 */
#include "engine/kaDamageGrid.h"

#include <algorithm>

void kaDamageGrid::Resize(int width, int height)
{
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    // Rounds up so a partial tile at the right or bottom edge still gets a column or row: a width
    // of 20 gives 3 columns.
    m_columns = (m_width + TILE_WIDTH - 1) / TILE_WIDTH;
    m_rows = (m_height + TILE_HEIGHT - 1) / TILE_HEIGHT;
    m_tiles.assign(static_cast<size_t>(m_columns) * m_rows, 0);
    m_any = false;
}

bool kaDamageGrid::CutToCanvas(const SDL_Rect& rect, SDL_Rect& cut) const
{
    const int left = std::max(0, static_cast<int>(rect.x));
    const int top = std::max(0, static_cast<int>(rect.y));
    // Right and bottom are exclusive; a rectangle wholly outside the canvas leaves right <= left
    // or bottom <= top and is dropped.
    const int right = std::min(m_width, rect.x + rect.w);
    const int bottom = std::min(m_height, rect.y + rect.h);
    if (right <= left || bottom <= top)
        return false;
    cut = SDL_Rect{static_cast<Sint16>(left), static_cast<Sint16>(top), static_cast<Uint16>(right - left),
                   static_cast<Uint16>(bottom - top)};
    return true;
}

void kaDamageGrid::Mark(const SDL_Rect& canvas)
{
    SDL_Rect cut;
    if (!CutToCanvas(canvas, cut))
        return;
    // Tile indices of the cut's first and last pixels: a cut at x 5, width 10 covers pixels 5 to
    // 14, so columns 0 to 1.
    const int lastColumn = (cut.x + cut.w - 1) / TILE_WIDTH;
    for (int row = cut.y / TILE_HEIGHT; row <= (cut.y + cut.h - 1) / TILE_HEIGHT; ++row)
    {
        Uint8* tile = m_tiles.data() + static_cast<size_t>(row) * m_columns;
        std::fill(tile + cut.x / TILE_WIDTH, tile + lastColumn + 1, 1);
    }
    m_any = true;
}

void kaDamageGrid::MarkAll()
{
    std::fill(m_tiles.begin(), m_tiles.end(), 1);
    // A zero-sized grid has no tiles, so nothing counts as marked.
    m_any = !m_tiles.empty();
}

void kaDamageGrid::Clear()
{
    if (m_any)
        std::fill(m_tiles.begin(), m_tiles.end(), 0);
    m_any = false;
}

long kaDamageGrid::Take(std::vector<SDL_Rect>& parts)
{
    parts.clear();
    m_above.clear();
    if (!m_any)
        return 0;
    long covered = 0;
    for (int row = 0; row < m_rows; ++row)
    {
        Uint8* tile = m_tiles.data() + static_cast<size_t>(row) * m_columns;
        const int y = row * TILE_HEIGHT;
        // The bottom row of tiles is shorter than TILE_HEIGHT when the height is not a multiple of
        // it.
        const int height = std::min(TILE_HEIGHT, m_height - y);
        m_here.clear();
        size_t above = 0;
        for (int column = 0; column < m_columns;)
        {
            if (!tile[column])
            {
                ++column;
                continue;
            }
            const int first = column;
            // Unmarks as it goes, so the grid is empty when Take returns.
            while (column < m_columns && tile[column])
                tile[column++] = 0;
            const int x = first * TILE_WIDTH;
            // The last tile of a run may reach past the canvas's right edge; the width is cut
            // there.
            const int width = std::min(column * TILE_WIDTH, m_width) - x;
            covered += static_cast<long>(width) * height;
            // The runs open above are in order of x, as these are.
            while (above < m_above.size() && parts[m_above[above]].x < x)
                ++above;
            // A run extends the rectangle above only when x and width match exactly; otherwise it
            // opens a new rectangle and the one above stops growing.
            if (above < m_above.size() && parts[m_above[above]].x == x && parts[m_above[above]].w == width)
            {
                parts[m_above[above]].h = static_cast<Uint16>(parts[m_above[above]].h + height);
                m_here.push_back(m_above[above++]);
                continue;
            }
            parts.push_back(SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(width),
                                     static_cast<Uint16>(height)});
            m_here.push_back(parts.size() - 1);
        }
        // Only rectangles extended or opened in this row can grow into the next one.
        m_above.swap(m_here);
    }
    m_any = false;
    return covered;
}
