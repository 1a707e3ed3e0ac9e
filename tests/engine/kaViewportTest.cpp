#include "engine/kaViewport.h"

#include <gtest/gtest.h>

namespace
{
struct sWindowCase
{
    int windowWidth;
    int windowHeight;
    SDL_Rect picture;
    int wholeFactor;
};
}

// The 800 x 600 canvas in windows of the sizes players have: the picture
// keeps 4:3, fills one side and is centred on the other.
TEST(kaViewport, TheCanvasFillsTheWindowAtFourToThreeWithBars)
{
    const sWindowCase cases[] = {
        {800, 600, {0, 0, 800, 600}, 1},
        {1600, 1200, {0, 0, 1600, 1200}, 2},
        {1200, 900, {0, 0, 1200, 900}, 0},
        {1920, 1080, {240, 0, 1440, 1080}, 0},
        {2560, 1440, {320, 0, 1920, 1440}, 0},
        // Maximised under a title bar.
        {1920, 1055, {256, 0, 1407, 1055}, 0},
        // Wider than high: bars above and below.
        {800, 1000, {0, 200, 800, 600}, 1},
        {1000, 600, {100, 0, 800, 600}, 1},
        {3200, 2400, {0, 0, 3200, 2400}, 4},
        // Smaller than the canvas.
        {400, 300, {0, 0, 400, 300}, 0},
        {1, 1, {0, 0, 1, 1}, 0},
        {0, -5, {0, 0, 1, 1}, 0},
    };
    for (const sWindowCase& c : cases)
    {
        const kaViewport view(800, 600, c.windowWidth, c.windowHeight);
        const SDL_Rect& p = view.GetPicture();
        const std::string label = std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight);
        EXPECT_EQ(p.x, c.picture.x) << label;
        EXPECT_EQ(p.y, c.picture.y) << label;
        EXPECT_EQ(p.w, c.picture.w) << label;
        EXPECT_EQ(p.h, c.picture.h) << label;
        EXPECT_EQ(view.GetWholeFactor(), c.wholeFactor) << label;
    }
}

// A click at the middle of a canvas pixel, wherever the window shows it,
// lands on that pixel again, at every scale the game offers and in a
// maximised window; and every window pixel of the picture lands on the
// canvas pixel it shows.
TEST(kaViewport, WindowAndCanvasPositionsMapOntoEachOther)
{
    const int windows[][2] = {{800, 600}, {1200, 900}, {1600, 1200}, {1920, 1080}, {1920, 1055}, {1000, 1000}};
    for (const auto& size : windows)
    {
        const kaViewport view(800, 600, size[0], size[1]);
        const SDL_Rect& p = view.GetPicture();
        for (int cy = 0; cy < 600; cy += 7)
        {
            for (int cx = 0; cx < 800; cx += 3)
            {
                int x = cx;
                int y = cy;
                view.CanvasToWindow(x, y);
                ASSERT_GE(x, p.x);
                ASSERT_LT(x, p.x + p.w);
                view.WindowToCanvas(x, y);
                ASSERT_EQ(x, cx) << size[0] << "x" << size[1] << " at " << cx << "," << cy;
                ASSERT_EQ(y, cy) << size[0] << "x" << size[1] << " at " << cx << "," << cy;
            }
        }
        // Window pixels run through the canvas in order, never skipping
        // back, from the first canvas column to the last.
        int previous = 0;
        for (int wx = p.x; wx < p.x + p.w; ++wx)
        {
            int x = wx;
            int y = p.y;
            view.WindowToCanvas(x, y);
            ASSERT_GE(x, previous);
            ASSERT_LE(x - previous, 1);
            previous = x;
        }
        EXPECT_EQ(previous, 799);
    }
}

TEST(kaViewport, PositionsOnTheBarsOrOutsideTheWindowGoToTheNearestEdge)
{
    const kaViewport view(800, 600, 1920, 1080);
    struct Case
    {
        int x, y, canvasX, canvasY;
    };
    const Case cases[] = {{0, 0, 0, 0},         {239, 540, 0, 300},     {1680, 540, 799, 300},
                          {1919, 1079, 799, 599}, {-50, -50, 0, 0},     {65535, 65535, 799, 599},
                          {240, 0, 0, 0},       {1679, 1079, 799, 599}};
    for (const Case& c : cases)
    {
        int x = c.x;
        int y = c.y;
        view.WindowToCanvas(x, y);
        EXPECT_EQ(x, c.canvasX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.canvasY) << c.x << "," << c.y;
    }
}
