/*
 * Checks a grid that collects marked rectangles of a 100 by 62 canvas in tiles and hands them back
 * through Take as merged rectangles cut to the canvas, returning the covered area. Each case
 * marks, checks IsEmpty, takes once, compares the parts as text, then takes again to see nothing
 * left; a second test covers MarkAll and Clear.
 */
#include "engine/kaDamageGrid.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Renders rectangles in order as "x,y wxh; " pieces so a whole list compares as one string; an
// empty list gives an empty string.
std::string Describe(const std::vector<SDL_Rect>& rects)
{
    std::string text;
    for (const SDL_Rect& r : rects)
        text += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                std::to_string(r.h) + "; ";
    return text;
}
}

// What is marked comes back as tiles grown into as few rectangles as keep
// apart what lies apart, cut to the canvas, and the grid is empty after.
TEST(kaDamageGrid, TakesWhatWasMarkedAsRectanglesOfWholeTiles)
{
    struct Case
    {
        const char* what;
        std::vector<SDL_Rect> marked;
        std::string parts;
        long covered;
    };
    // The expectations imply tiles 8 wide and 4 high: pixel 9,5 becomes the tile at 8,4, and 96,60
    // 50x50 stops at the canvas edge as 4x2, an area of 8.
    const Case cases[] = {
        {"nothing", {}, "", 0},
        {"one pixel is its tile", {{9, 5, 1, 1}}, "8,4 8x4; ", 32},
        {"a bubble between tiles", {{13, 6, 16, 16}}, "8,4 24x20; ", 480},
        {"two far apart stay apart", {{0, 0, 8, 4}, {80, 40, 8, 4}}, "0,0 8x4; 80,40 8x4; ", 64},
        {"one under the other, same width, grow into one", {{16, 0, 16, 4}, {16, 4, 16, 8}}, "16,0 16x12; ", 192},
        {"side by side in a row join", {{0, 0, 8, 4}, {8, 0, 8, 4}}, "0,0 16x4; ", 64},
        {"a wider run below starts anew", {{8, 0, 8, 4}, {0, 4, 24, 4}}, "8,0 8x4; 0,4 24x4; ", 128},
        {"a row the canvas's width", {{0, 17, 100, 1}}, "0,16 100x4; ", 400},
        {"cut at the canvas's ragged edges", {{96, 60, 50, 50}}, "96,60 4x2; ", 8},
        {"outside the canvas", {{-20, -20, 10, 10}, {200, 10, 5, 5}}, "", 0},
        {"partly left of the canvas", {{-5, 0, 10, 3}}, "0,0 8x4; ", 32},
    };
    for (const Case& c : cases)
    {
        // 100 x 62: neither side a whole number of tiles.
        kaDamageGrid grid;
        grid.Resize(100, 62);
        for (const SDL_Rect& rect : c.marked)
            grid.Mark(rect);
        EXPECT_EQ(grid.IsEmpty(), c.covered == 0) << c.what;
        std::vector<SDL_Rect> parts;
        EXPECT_EQ(grid.Take(parts), c.covered) << c.what;
        EXPECT_EQ(Describe(parts), c.parts) << c.what;
        EXPECT_TRUE(grid.IsEmpty()) << c.what;
        // As parts comes back empty, Take replaces the vector's contents rather than adding to
        // them.
        EXPECT_EQ(grid.Take(parts), 0) << c.what << ": taken twice";
        EXPECT_TRUE(parts.empty()) << c.what << ": taken twice";
    }
}

TEST(kaDamageGrid, MarkAllIsTheWholeCanvasAndClearForgetsIt)
{
    kaDamageGrid grid;
    grid.Resize(100, 62);
    // MarkAll yields the canvas's exact size, 100x62, not one rounded up to whole tiles.
    grid.MarkAll();
    std::vector<SDL_Rect> parts;
    EXPECT_EQ(grid.Take(parts), 100 * 62);
    EXPECT_EQ(Describe(parts), "0,0 100x62; ");

    grid.Mark(SDL_Rect{10, 10, 20, 20});
    grid.Clear();
    EXPECT_TRUE(grid.IsEmpty());
    EXPECT_EQ(grid.Take(parts), 0);
}
