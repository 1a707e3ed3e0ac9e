/*
 * Tests kaPrimitives by drawing on a small black surface and reading its pixels back, with
 * clipping, corner order, blending and antialiasing each checked against exact pixel sets or
 * shades. DoLine and DoBezier are tested through callbacks, so the points a line visits and the
 * segments a curve is cut into can be counted without a surface.
 */
#include "engine/kaPrimitives.h"

#include "engine/kaGuiSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
// With the fixture's masks, 0xFF0000, 0x00FF00 and 0x0000FF, this is full red, green and blue, and
// a half blend over black reads back as 0x7F7F7F.
const Uint32 WHITE = 0xFFFFFF;

// A 32 x 24 black 32-bit surface clipped to (8, 6)...(23, 17).
class kaPrimitivesFixture : public testing::Test
{
protected:
    kaPrimitivesFixture()
        : m_surface(new kaGuiSurface("canvas", SDL_SWSURFACE, 32, 24, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0))
    {
        m_surface->Fill(nullptr, 0);
        // The clip runs from x 8 to 23 and y 6 to 17 inclusive, so it holds 16 by 12 pixels.
        SDL_Rect clip{8, 6, 16, 12};
        SDL_SetClipRect(m_surface->GetSurface(), &clip);
    }

    Uint32 At(int x, int y)
    {
        // Each read locks and unlocks the surface itself, so a primitive that left the surface
        // locked shows up in the IsLocked checks rather than here.
        m_surface->Lock();
        const Uint32 pixel = static_cast<Uint32>(m_surface->GetPixel(x, y));
        m_surface->Unlock();
        return pixel;
    }

    // Every pixel that is not black.
    std::set<std::pair<int, int>> Drawn()
    {
        std::set<std::pair<int, int>> drawn;
        // The whole 32 by 24 surface is scanned, not just the clip, so any pixel drawn outside the
        // clip rectangle appears in the set.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                if (At(x, y) != 0)
                    drawn.insert({x, y});
        return drawn;
    }

    static std::set<std::pair<int, int>> Row(int y, int x1, int x2)
    {
        std::set<std::pair<int, int>> row;
        // Both ends are included, so Row(10, 8, 23) holds 16 pixels.
        for (int x = x1; x <= x2; ++x)
            row.insert({x, y});
        return row;
    }

    std::unique_ptr<kaGuiSurface> m_surface;
};

TEST_F(kaPrimitivesFixture, LinesAreCutAtTheClipRectangle)
{
    struct Case
    {
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> expected;
    };
    // The first two lines pass wholly above (y 0 to 3) and below (y 20 to 23) the clip and draw
    // nothing; the horizontal and vertical ones, in either direction, are cut to the clip edges;
    // the last lies wholly inside and keeps every pixel.
    const Case cases[] = {
        {0, 0, 30, 3, {}},
        {2, 20, 30, 23, {}},
        {0, 10, 31, 10, Row(10, 8, 23)},
        {31, 12, 0, 12, Row(12, 8, 23)},
        {15, 0, 15, 23, {{15, 6}, {15, 7}, {15, 8}, {15, 9}, {15, 10}, {15, 11}, {15, 12}, {15, 13}, {15, 14},
                         {15, 15}, {15, 16}, {15, 17}}},
        {10, 8, 12, 9, {{10, 8}, {11, 8}, {12, 9}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        m_surface->Fill(nullptr, 0);
        kaPrimitives::Line(m_surface.get(), c.x1, c.y1, c.x2, c.y2, WHITE);
        EXPECT_EQ(Drawn(), c.expected);
        EXPECT_FALSE(m_surface->IsLocked());
    }

    // A steep line through the region keeps to it and reaches both edges.
    m_surface->Fill(nullptr, 0);
    // This overload takes red, green and blue as separate values; 255 each must give the same
    // white as WHITE.
    kaPrimitives::Line(m_surface.get(), 4, 0, 28, 23, 255, 255, 255);
    const auto drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    for (const auto& p : drawn)
    {
        EXPECT_GE(p.first, 8);
        EXPECT_LE(p.first, 23);
        EXPECT_GE(p.second, 6);
        EXPECT_LE(p.second, 17);
    }
    // The least and greatest rows drawn are the clip's top and bottom rows, so the cut stops at
    // the edges and not short of them.
    EXPECT_EQ(std::min_element(drawn.begin(), drawn.end(), [](auto a, auto b) { return a.second < b.second; })->second,
              6);
    EXPECT_EQ(std::max_element(drawn.begin(), drawn.end(), [](auto a, auto b) { return a.second < b.second; })->second,
              17);
    EXPECT_EQ(drawn.size(), 12u);
}

TEST_F(kaPrimitivesFixture, PlottedLinesVisitEveryPixelOnceFromEndToEnd)
{
    // Static, so that the lambda can reach it without a capture.
    static std::vector<std::pair<int, int>> visited;
    const auto record = [](kaGuiSurface*, int x, int y, Uint32 color) {
        EXPECT_EQ(color, 0x123456u);
        visited.push_back({x, y});
    };
    struct Case
    {
        int x1, y1, x2, y2;
    };
    // DoLine does not clip: the last case runs from x -40 to 40, and every one of its 81 points
    // must still reach the callback.
    for (const Case& c : {Case{2, 3, 9, 5}, Case{9, 5, 2, 3}, Case{0, 0, -4, 11}, Case{5, 5, 5, 5},
                          Case{-40, 7, 40, 7}})
    {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        visited.clear();
        kaPrimitives::DoLine(m_surface.get(), c.x1, c.y1, c.x2, c.y2, 0x123456u, record);
        // One point per step along the longer axis, plus the start: from 2,3 to 9,5 that is max(7,
        // 2) + 1 = 8 points.
        const size_t expected = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1;
        ASSERT_EQ(visited.size(), expected);
        EXPECT_EQ(visited.front(), std::make_pair(c.x1, c.y1));
        EXPECT_EQ(visited.back(), std::make_pair(c.x2, c.y2));
        // No step moves more than one pixel on either axis, so the line has no gaps.
        for (size_t i = 1; i < visited.size(); ++i)
        {
            EXPECT_LE(std::abs(visited[i].first - visited[i - 1].first), 1);
            EXPECT_LE(std::abs(visited[i].second - visited[i - 1].second), 1);
        }
    }
}

TEST_F(kaPrimitivesFixture, RectanglesLookTheSameWithTheirCornersInAnyOrder)
{
    // An outline from 10,8 to 14,11 is 5 wide and 4 high: 5 + 5 + 2 + 2 = 14 pixels, with the
    // inside, such as 12,9, left empty.
    kaPrimitives::Rect(m_surface.get(), 10, 8, 14, 11, WHITE);
    const auto forward = Drawn();
    EXPECT_EQ(forward.size(), 14u);
    EXPECT_EQ(forward.count({12, 9}), 0u);
    // The corners given in reverse order, then the other diagonal pair, must draw the same 14
    // pixels.
    for (auto corners : {std::make_pair(std::make_pair(14, 11), std::make_pair(10, 8)),
                         std::make_pair(std::make_pair(14, 8), std::make_pair(10, 11))})
    {
        m_surface->Fill(nullptr, 0);
        kaPrimitives::Rect(m_surface.get(), corners.first.first, corners.first.second, corners.second.first,
                           corners.second.second, WHITE);
        EXPECT_EQ(Drawn(), forward);
    }

    // Filled rectangles stay inside the clip rectangle too.
    m_surface->Fill(nullptr, 0);
    // From 30,20 back to 20,15, cut to the clip, leaves x 20 to 23 and y 15 to 17: 4 by 3 pixels.
    kaPrimitives::FilledRect(m_surface.get(), 30, 20, 20, 15, 255, 255, 255);
    EXPECT_EQ(Drawn().size(), 4u * 3u);
    m_surface->Fill(nullptr, 0);
    // Corners far beyond the surface are cut to the full 16 by 12 clip.
    kaPrimitives::FilledRect(m_surface.get(), -100000, -100000, 100000, 100000, WHITE);
    EXPECT_EQ(Drawn().size(), 16u * 12u);
}

TEST_F(kaPrimitivesFixture, TranslucentShapesBlendEachPixelOnce)
{
    struct Case
    {
        Uint8 alpha;
        Uint32 expected;
    };
    // Over black, alpha 0 leaves black, 128 gives 0x7F in each channel and 255 gives full white.
    for (const Case& c : {Case{0, 0x000000}, Case{128, 0x7F7F7F}, Case{255, WHITE}})
    {
        SCOPED_TRACE(int(c.alpha));
        m_surface->Fill(nullptr, 0);
        kaPrimitives::FilledRectAlpha(m_surface.get(), 12, 10, 9, 7, WHITE, c.alpha);
        // Both corners, 9,7 and 12,10, are inside the fill and 13,10 lies just beyond it, so the
        // fill covers its corners inclusively whichever way round they are given.
        EXPECT_EQ(At(9, 7), c.expected);
        EXPECT_EQ(At(12, 10), c.expected);
        EXPECT_EQ(At(13, 10), 0u);
        EXPECT_FALSE(m_surface->IsLocked());
    }

    // Outside the clip rectangle nothing is blended.
    m_surface->Fill(nullptr, 0);
    // 0,0 to 7,5 ends one pixel short of the clip on both axes.
    kaPrimitives::FilledRectAlpha(m_surface.get(), 0, 0, 7, 5, WHITE, 128);
    EXPECT_TRUE(Drawn().empty());

    // The outline's corners get the same shade as its sides.
    m_surface->Fill(nullptr, 0);
    // A 6 by 5 outline has 6 + 6 + 3 + 3 = 18 pixels. Any corner blended twice would read brighter
    // than 0x7F7F7F.
    kaPrimitives::RectAlpha(m_surface.get(), 15, 12, 10, 8, 255, 255, 255, 128);
    const auto outline = Drawn();
    EXPECT_EQ(outline.size(), 18u);
    for (const auto& p : outline)
        EXPECT_EQ(At(p.first, p.second), 0x7F7F7Fu) << p.first << "," << p.second;

    m_surface->Fill(nullptr, 0);
    // The line starts left of the clip and is cut at x 8; its last pixel still gets the half
    // shade.
    kaPrimitives::LineAlpha(m_surface.get(), 4, 10, 12, 10, WHITE, 128);
    EXPECT_EQ(Drawn(), Row(10, 8, 12));
    EXPECT_EQ(At(12, 10), 0x7F7F7Fu);
}

TEST_F(kaPrimitivesFixture, AntialiasedLinesAreSharpWhenStraightAndShadedPairsOtherwise)
{
    // With no clip, the whole 32 by 24 surface can be drawn on.
    SDL_SetClipRect(m_surface->GetSurface(), nullptr);
    kaPrimitives::AALine(m_surface.get(), 0, 0, 10, 0, WHITE);
    EXPECT_EQ(Drawn(), Row(0, 0, 10));
    EXPECT_EQ(At(5, 0), WHITE);

    m_surface->Fill(nullptr, 0);
    kaPrimitives::AALine(m_surface.get(), 3, 2, 3, 9, 255, 255, 255);
    // A vertical line from y 2 to 9 has 8 pixels.
    EXPECT_EQ(Drawn().size(), 8u);

    // A shallow line: full ends, and in every column between them two
    // neighbours whose shades add up to full.
    m_surface->Fill(nullptr, 0);
    // The end points are given right to left; both ends must still be full white.
    kaPrimitives::AALine(m_surface.get(), 20, 9, 2, 3, WHITE);
    EXPECT_EQ(At(2, 3), WHITE);
    EXPECT_EQ(At(20, 9), WHITE);
    for (int x = 3; x < 20; ++x)
    {
        int total = 0;
        int touched = 0;
        for (int y = 0; y < 24; ++y)
        {
            const Uint32 pixel = At(x, y);
            // The blue byte must equal the red byte, so the shade is grey.
            EXPECT_EQ(pixel & 0xFF, (pixel >> 16) & 0xFF) << "grey, not tinted";
            total += pixel & 0xFF;
            touched += pixel != 0;
        }
        // The two shades may round: they must add up to within 2 of 255.
        EXPECT_NEAR(total, 255, 2) << "column " << x;
        EXPECT_LE(touched, 2) << "column " << x;
    }

    // A steep one shades neighbours within each row instead.
    m_surface->Fill(nullptr, 0);
    // x changes by 5 and y by 19, so y is the longer axis.
    kaPrimitives::AALine(m_surface.get(), 9, 1, 4, 20, WHITE);
    EXPECT_EQ(At(9, 1), WHITE);
    EXPECT_EQ(At(4, 20), WHITE);
    for (int y = 2; y < 20; ++y)
    {
        int total = 0;
        int touched = 0;
        for (int x = 0; x < 32; ++x)
        {
            total += At(x, y) & 0xFF;
            touched += At(x, y) != 0;
        }
        EXPECT_NEAR(total, 255, 2) << "row " << y;
        EXPECT_LE(touched, 2) << "row " << y;
    }

    // A diagonal is a plain line; with alpha every pixel is blended.
    m_surface->Fill(nullptr, 0);
    // From 5,5 to 9,1 x and y change by 4 each: 5 pixels, and the middle one, 7,3, is half
    // blended.
    kaPrimitives::AALineAlpha(m_surface.get(), 5, 5, 9, 1, WHITE, 128);
    EXPECT_EQ(Drawn().size(), 5u);
    EXPECT_EQ(At(7, 3), 0x7F7F7Fu);
}

TEST(kaPrimitives, BezierCurvesAreCutIntoPowerOfTwoSegments)
{
    struct Case
    {
        int steps;
        size_t segments;
    };
    // A straight curve 131072 pixels long moves at least four pixels per
    // segment, so no segment is skipped.
    const int length = 131072;
    // The segment count is two to the power of steps, bounded to 2^1 at the low end (0 and 1 give
    // 2) and to 2^15 at the high end (15 and 20 both give 32768).
    for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{4, 16}, Case{15, 32768}, Case{20, 32768}})
    {
        SCOPED_TRACE(c.steps);
        std::vector<std::pair<int, int>> ends;
        // Control points at a third and two thirds of the way make the cubic a straight line run
        // at even speed, so the segments are of equal length.
        kaPrimitives::DoBezier(0, 0, length / 3, 0, 2 * length / 3, 0, length, 0, c.steps,
                               [&ends](int x1, int y1, int x2, int y2) {
                                   EXPECT_EQ(y1, 0);
                                   EXPECT_EQ(y2, 0);
                                   // Each segment starts where the one before ended, so the curve
                                   // has no gaps.
                                   if (!ends.empty())
                                   {
                                       EXPECT_EQ(ends.back().second, x1);
                                   }
                                   ends.push_back({x1, x2});
                               });
        ASSERT_EQ(ends.size(), c.segments);
        EXPECT_EQ(ends.front().first, 0);
        EXPECT_EQ(ends.back().second, length);
    }

    // A curve that never leaves its pixel has nothing to draw.
    int calls = 0;
    kaPrimitives::DoBezier(4, 4, 4, 4, 4, 4, 4, 4, 6, [&calls](int, int, int, int) { ++calls; });
    EXPECT_EQ(calls, 0);

    // A bent curve ends exactly on its end point and stays in its hull.
    kaGuiSurface surface("curve", SDL_SWSURFACE, 40, 40, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    surface.Fill(nullptr, 0);
    // The hull runs from y 2 to 37, so the untouched pixels at 20,39 and 20,0 lie outside it, and
    // the end points 2,37 and 37,37 must be drawn; the translucent antialiased curve is drawn over
    // the plain one.
    kaPrimitives::Bezier(&surface, 2, 37, 2, 2, 37, 2, 37, 37, 5, WHITE);
    kaPrimitives::AABezierAlpha(&surface, 2, 37, 2, 2, 37, 2, 37, 37, 5, 255, 255, 255, 200);
    surface.Lock();
    EXPECT_EQ(surface.GetPixel(2, 37), static_cast<long>(WHITE));
    EXPECT_EQ(surface.GetPixel(37, 37), static_cast<long>(WHITE));
    EXPECT_EQ(surface.GetPixel(20, 39), 0);
    EXPECT_EQ(surface.GetPixel(20, 0), 0);
    surface.Unlock();
}
}
