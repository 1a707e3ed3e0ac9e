#ifndef KA_DAMAGE_GRID_H
#define KA_DAMAGE_GRID_H

#include <SDL.h>

#include <vector>

// Where a canvas changed, kept as tiles of TILE_WIDTH x TILE_HEIGHT
// pixels. Changes far apart stay apart, so drawing them again costs what
// they cover rather than the rectangle around them all. Tiles are low, as
// much that changes is rows the width of the canvas.
class kaDamageGrid
{
public:
    static constexpr int TILE_WIDTH = 8;
    static constexpr int TILE_HEIGHT = 4;

    // A grid for a canvas of this size, with nothing marked.
    void Resize(int width, int height);
    // The part of rect inside the canvas; false when none is.
    bool CutToCanvas(const SDL_Rect& rect, SDL_Rect& cut) const;
    // Marks every tile the rectangle touches; outside the canvas is ignored.
    void Mark(const SDL_Rect& canvas);
    void MarkAll();
    void Clear();
    bool IsEmpty() const { return !m_any; }
    // The marked tiles as rectangles cut to the canvas: each run of marked
    // tiles in a row of tiles, grown down over the rows below that mark
    // the same run. Unmarks all. Returns the pixels the rectangles cover.
    long Take(std::vector<SDL_Rect>& parts);

private:
    int m_width = 0;
    int m_height = 0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<Uint8> m_tiles;
    bool m_any = false;
    // Indices in parts of the rectangles open at the row above and at
    // this one.
    std::vector<size_t> m_above;
    std::vector<size_t> m_here;
};

#endif
