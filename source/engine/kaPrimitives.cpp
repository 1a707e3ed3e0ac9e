/*
 * Draws lines, rectangles and cubic curves on a kaGuiSurface, either opaque or blended with an
 * alpha. Rectangles and straight horizontal or vertical lines all go through FilledRect or
 * FilledRectAlpha, which sort and clip the corners with ClipRect. Line clips with ClipLine and
 * then walks its pixels with WalkLine. The antialiased line hands vertical, horizontal and
 * 45-degree cases to the plain routines and shades every other case with a fixed-point coverage
 * sum. Curves are cut up by DoBezier and drawn piece by piece with one of the line routines, and
 * each red, green and blue overload maps its bytes with GetMapRGB and calls the Uint32 form.
 */
#include "engine/kaPrimitives.h"

#include "engine/kaGuiSurface.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace
{
// Walks the pixels of a line from (x1, y1) to (x2, y2) over its longer axis,
// stepping the other coordinate whenever the accumulated shorter extent
// reaches the longer one.
template <class Plot>
void WalkLine(int x1, int y1, int x2, int y2, Plot plot)
{
    // These are pixel counts, not distances, because both ends are drawn: (0,0) to (3,1) gives nx
    // = 4 and ny = 2. The 64-bit difference keeps extreme coordinates from overflowing int.
    const long long nx = std::llabs(static_cast<long long>(x2) - x1) + 1;
    const long long ny = std::llabs(static_cast<long long>(y2) - y1) + 1;
    const int stepX = x2 >= x1 ? 1 : -1;
    const int stepY = y2 >= y1 ? 1 : -1;
    int x = x1;
    int y = y1;
    long long error = 0;
    // Trace for (0,0) to (3,1): error goes 2, then 4, which steps y and drops back to 0, then 2,
    // then 4. The plotted pixels are (0,0), (1,0), (2,1) and (3,1). The minor step after the last
    // plot is never drawn, so the walk ends exactly on the end point.
    if (nx >= ny)
    {
        for (long long i = 0; i < nx; ++i, x += stepX)
        {
            plot(x, y);
            error += ny;
            if (error >= nx)
            {
                error -= nx;
                y += stepY;
            }
        }
    }
    else
    {
        // The same walk with the axes swapped, for lines taller than wide. The x step comes after
        // the plot, so the first pixel is always (x1, y1).
        for (long long i = 0; i < ny; ++i, y += stepY)
        {
            plot(x, y);
            error += nx;
            if (error >= ny)
            {
                error -= ny;
                x += stepX;
            }
        }
    }
}

// Scales a coverage intensity of 0...255 by the line's alpha, truncating: intensity 128 with alpha
// 100 gives 12800 / 255 = 50. At alpha 255 the intensity passes through unchanged.
Uint8 Scaled(int intensity, Uint8 alpha)
{
    return static_cast<Uint8>(alpha < 255 ? intensity * alpha / 255 : intensity);
}
}

// Outcode of a point against inclusive edges: bit 1 is left, 2 is right, 8 is above the top and 4
// is below the bottom, and 0 means inside. Two ends that share a bit lie beyond the same edge.
int kaPrimitives::ClipEncode(int x, int y, int left, int top, int right, int bottom)
{
    int code = 0;
    if (x < left)
        code |= 1;
    else if (x > right)
        code |= 2;
    if (y < top)
        code |= 8;
    else if (y > bottom)
        code |= 4;
    return code;
}

bool kaPrimitives::ClipLine(kaGuiSurface* surface, int& x1, int& y1, int& x2, int& y2)
{
    const SDL_Rect& clip = surface->GetSurface()->clip_rect;
    const int left = clip.x;
    const int top = clip.y;
    // The clip edges are made inclusive, so x = 10 with w = 20 gives left 10 and right 29.
    const int right = clip.x + clip.w - 1;
    const int bottom = clip.y + clip.h - 1;
    // Each end needs at most two moves; rounding must not keep it going.
    for (int moves = 0; moves < 8; ++moves)
    {
        const int code1 = ClipEncode(x1, y1, left, top, right, bottom);
        const int code2 = ClipEncode(x2, y2, left, top, right, bottom);
        if (!code1 && !code2)
            return true;
        if (code1 & code2)
            return false;
        // From here on end 1 is always the outside end. Because of this swap, the ends may come
        // back to the caller in the other order.
        if (!code1)
        {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int code = code1 ? code1 : code2;
        // A vertical line never reaches the left or right branch, because both of its ends would
        // share that bit and be rejected above. The placeholder slope 1.0 therefore only meets the
        // x1 != x2 test below.
        const double slope =
            x1 == x2 ? 1.0 : (static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1);
        if (code & 1)
        {
            // Moves end 1 onto the left edge along the line, with the y offset truncated toward
            // zero. For example, (-10, 0) to (10, 20) with left 0 has slope 1, so end 1 becomes
            // (0, 10).
            y1 = static_cast<int>(y1 + std::trunc(slope * (static_cast<double>(left) - x1)));
            x1 = left;
        }
        else if (code & 2)
        {
            y1 = static_cast<int>(y1 + std::trunc(slope * (static_cast<double>(right) - x1)));
            x1 = right;
        }
        else
        {
            // Top and bottom are only reached when no left or right bit is set, since those are
            // tried first.
            const int edge = (code & 4) ? bottom : top;
            if (x1 != x2)
            {
                if (slope == 0.0)
                    return false;
                x1 = static_cast<int>(x1 + std::trunc((static_cast<double>(edge) - y1) / slope));
            }
            y1 = edge;
        }
    }
    return false;
}

bool kaPrimitives::ClipRect(kaGuiSurface* surface, int& x1, int& y1, int& x2, int& y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const SDL_Rect& clip = surface->GetSurface()->clip_rect;
    // The corners are sorted first, then each is clamped to the inclusive edges. A rectangle lying
    // wholly outside ends with x1 > x2 or y1 > y2 and is refused.
    x1 = x1 < clip.x ? clip.x : x1;
    y1 = y1 < clip.y ? clip.y : y1;
    x2 = x2 > clip.x + clip.w - 1 ? clip.x + clip.w - 1 : x2;
    y2 = y2 > clip.y + clip.h - 1 ? clip.y + clip.h - 1 : y2;
    return x1 <= x2 && y1 <= y2;
}

void kaPrimitives::HLine(kaGuiSurface* surface, int x1, int x2, int y, Uint32 color)
{
    // A one-pixel-high rectangle, so the clipping and either order of x1 and x2 come from
    // FilledRect.
    FilledRect(surface, x1, y, x2, y, color);
}

void kaPrimitives::HLine(kaGuiSurface* surface, int x1, int x2, int y, Uint8 r, Uint8 g, Uint8 b)
{
    HLine(surface, x1, x2, y, surface->GetMapRGB(r, g, b));
}

void kaPrimitives::VLine(kaGuiSurface* surface, int x, int y1, int y2, Uint32 color)
{
    FilledRect(surface, x, y1, x, y2, color);
}

void kaPrimitives::VLine(kaGuiSurface* surface, int x, int y1, int y2, Uint8 r, Uint8 g, Uint8 b)
{
    VLine(surface, x, y1, y2, surface->GetMapRGB(r, g, b));
}

void kaPrimitives::Line(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color)
{
    // Clipping first keeps every walked pixel inside the clip rectangle, because the walk stays
    // within the box of its two clipped ends. A line lying wholly outside never locks the surface.
    if (!ClipLine(surface, x1, y1, x2, y2))
        return;
    surface->Lock();
    WalkLine(x1, y1, x2, y2, [surface, color](int x, int y) { surface->PutPixelX(x, y, color); });
    surface->Unlock();
}

void kaPrimitives::Line(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b)
{
    Line(surface, x1, y1, x2, y2, surface->GetMapRGB(r, g, b));
}

void kaPrimitives::DoLine(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color, PlotFunction plot)
{
    // No clipping and no lock: the plot function gets every pixel of the walk and must deal with
    // pixels outside the surface.
    WalkLine(x1, y1, x2, y2, [surface, color, plot](int x, int y) { plot(surface, x, y, color); });
}

void kaPrimitives::DoLine(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b,
                          PlotFunction plot)
{
    DoLine(surface, x1, y1, x2, y2, surface->GetMapRGB(r, g, b), plot);
}

void kaPrimitives::LineAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color, Uint8 alpha)
{
    surface->Lock();
    WalkLine(x1, y1, x2, y2,
             [surface, color, alpha](int x, int y) { surface->PutPixelAlpha(x, y, color, alpha); });
    surface->Unlock();
}

void kaPrimitives::LineAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b,
                             Uint8 alpha)
{
    LineAlpha(surface, x1, y1, x2, y2, surface->GetMapRGB(r, g, b), alpha);
}

void kaPrimitives::Rect(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color)
{
    // Four opaque lines; each corner is drawn twice, which opaque writes do not show.
    HLine(surface, x1, x2, y1, color);
    HLine(surface, x1, x2, y2, color);
    VLine(surface, x1, y1, y2, color);
    VLine(surface, x2, y1, y2, color);
}

void kaPrimitives::Rect(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b)
{
    Rect(surface, x1, y1, x2, y2, surface->GetMapRGB(r, g, b));
}

void kaPrimitives::FilledRect(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color)
{
    if (!ClipRect(surface, x1, y1, x2, y2))
        return;
    // Widths are inclusive, so corners 5 and 9 give a width of 5. The corners are already clipped
    // before the casts to SDL_Rect's 16-bit fields.
    SDL_Rect rect{static_cast<Sint16>(x1), static_cast<Sint16>(y1), static_cast<Uint16>(x2 - x1 + 1),
                  static_cast<Uint16>(y2 - y1 + 1)};
    surface->Fill(&rect, color);
}

void kaPrimitives::FilledRect(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b)
{
    FilledRect(surface, x1, y1, x2, y2, surface->GetMapRGB(r, g, b));
}

void kaPrimitives::HLineAlpha(kaGuiSurface* surface, int x1, int x2, int y, Uint32 color, Uint8 alpha)
{
    FilledRectAlpha(surface, x1, y, x2, y, color, alpha);
}

void kaPrimitives::HLineAlpha(kaGuiSurface* surface, int x1, int x2, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 alpha)
{
    HLineAlpha(surface, x1, x2, y, surface->GetMapRGB(r, g, b), alpha);
}

void kaPrimitives::VLineAlpha(kaGuiSurface* surface, int x, int y1, int y2, Uint32 color, Uint8 alpha)
{
    FilledRectAlpha(surface, x, y1, x, y2, color, alpha);
}

void kaPrimitives::VLineAlpha(kaGuiSurface* surface, int x, int y1, int y2, Uint8 r, Uint8 g, Uint8 b, Uint8 alpha)
{
    VLineAlpha(surface, x, y1, y2, surface->GetMapRGB(r, g, b), alpha);
}

void kaPrimitives::RectAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color, Uint8 alpha)
{
    // Only y is sorted here: HLineAlpha sorts x through ClipRect, and the sides do not depend on
    // the order of x.
    if (y1 > y2)
        std::swap(y1, y2);
    HLineAlpha(surface, x1, x2, y1, color, alpha);
    // A one-row rectangle is a single line; drawing the bottom as well would blend that row twice.
    if (y2 == y1)
        return;
    HLineAlpha(surface, x1, x2, y2, color, alpha);
    // The sides leave out the corners, which the top and bottom already
    // blended; a corner blended twice would stand out.
    if (y2 - y1 < 2)
        return;
    // Covers rows y1 + 1 to y2 - 1, so y1 = 0 and y2 = 4 gives sides on rows 1 to 3.
    VLineAlpha(surface, x1, y1 + 1, y2 - 1, color, alpha);
    // A one-column rectangle has its single side blended only once.
    if (x2 != x1)
        VLineAlpha(surface, x2, y1 + 1, y2 - 1, color, alpha);
}

void kaPrimitives::RectAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b,
                             Uint8 alpha)
{
    RectAlpha(surface, x1, y1, x2, y2, surface->GetMapRGB(r, g, b), alpha);
}

void kaPrimitives::FilledRectAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color,
                                   Uint8 alpha)
{
    if (!ClipRect(surface, x1, y1, x2, y2))
        return;
    // At full alpha the opaque fill is used instead of blending each pixel.
    if (alpha == 255)
    {
        FilledRect(surface, x1, y1, x2, y2, color);
        return;
    }
    surface->Lock();
    for (int y = y1; y <= y2; ++y)
    {
        for (int x = x1; x <= x2; ++x)
            surface->PutPixelAlpha(x, y, color, alpha);
    }
    surface->Unlock();
}

void kaPrimitives::FilledRectAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g,
                                   Uint8 b, Uint8 alpha)
{
    FilledRectAlpha(surface, x1, y1, x2, y2, surface->GetMapRGB(r, g, b), alpha);
}

void kaPrimitives::AALine(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color)
{
    AALineAlpha(surface, x1, y1, x2, y2, color, 255);
}

void kaPrimitives::AALine(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b)
{
    AALine(surface, x1, y1, x2, y2, surface->GetMapRGB(r, g, b));
}

void kaPrimitives::AALineAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color, Uint8 alpha)
{
    // Sorting so that y only grows keeps dy non-negative, so the minor step of the x-major walk is
    // always +1 in y.
    if (y1 > y2)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const long long dx = static_cast<long long>(x2) - x1;
    const long long dy = static_cast<long long>(y2) - y1;
    const long long adx = std::llabs(dx);
    // Vertical, horizontal and exact 45-degree lines cover whole pixels, so they use the unshaded
    // routines. Only at full alpha does the diagonal go to the clipping Line.
    if (dx == 0)
    {
        VLineAlpha(surface, x1, y1, y2, color, alpha);
        return;
    }
    if (dy == 0)
    {
        HLineAlpha(surface, x1, x2, y1, color, alpha);
        return;
    }
    if (adx == dy)
    {
        if (alpha == 255)
            Line(surface, x1, y1, x2, y2, color);
        else
            LineAlpha(surface, x1, y1, x2, y2, color, alpha);
        return;
    }

    const int stepX = dx > 0 ? 1 : -1;
    surface->Lock();
    const auto plain = [surface, color, alpha](int x, int y) {
        if (alpha == 255)
            surface->PutPixel(x, y, color);
        else
            surface->PutPixelAlpha(x, y, color, alpha);
    };
    const auto shaded = [surface, color, alpha](int x, int y, int intensity) {
        surface->PutPixelAlpha(x, y, color, Scaled(intensity, alpha));
    };
    // The two end pixels get the line's full alpha; only the pixels between them are split by
    // coverage.
    plain(x1, y1);
    // The fraction of the minor step sits in the top 16 bits, so the sum
    // wraps exactly when the minor coordinate moves on.
    Uint32 error = 0;
    int x = x1;
    int y = y1;
    if (dy > adx)
    {
        // This is the minor extent over the major one as a 16-bit fraction, shifted into the top
        // half. With adx = 3 and dy = 10 it is 19660 << 16. After the first step, error >> 24 is
        // 76, so the pixel on the line gets 179 and its neighbour toward x2 gets 76. The fourth
        // addition wraps.
        const Uint32 step = static_cast<Uint32>(((static_cast<unsigned long long>(adx) << 16) / dy) << 16);
        // Runs over the dy - 1 rows strictly between the ends, which plain draws.
        for (long long i = 1; i < dy; ++i)
        {
            const Uint32 previous = error;
            error += step;
            // An unsigned sum that is no larger than before has wrapped past 2^32, which is when
            // the column moves on.
            if (error <= previous)
                x += stepX;
            ++y;
            // The top 8 bits give the next column's share of the pixel; the two shares in a row
            // add up to 255.
            const int weight = static_cast<int>(error >> 24);
            shaded(x, y, 255 - weight);
            shaded(x + stepX, y, weight);
        }
    }
    else
    {
        // The same scheme for lines wider than tall. Here the shaded pair is the row at y and the
        // row below it, since y only grows.
        const Uint32 step = static_cast<Uint32>(((static_cast<unsigned long long>(dy) << 16) / adx) << 16);
        for (long long i = 1; i < adx; ++i)
        {
            const Uint32 previous = error;
            error += step;
            if (error <= previous)
                ++y;
            x += stepX;
            const int weight = static_cast<int>(error >> 24);
            shaded(x, y, 255 - weight);
            shaded(x, y + 1, weight);
        }
    }
    plain(x2, y2);
    surface->Unlock();
}

void kaPrimitives::AALineAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b,
                               Uint8 alpha)
{
    AALineAlpha(surface, x1, y1, x2, y2, surface->GetMapRGB(r, g, b), alpha);
}

void kaPrimitives::DoBezier(int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2, int y2, int steps,
                            const SegmentFunction& segment)
{
    // steps of 0 becomes 2 pieces and steps of 20 becomes 32768 pieces. h is the parameter step,
    // for example 1/8 when steps is 3.
    steps = steps < 1 ? 1 : (steps > 15 ? 15 : steps);
    const int count = 1 << steps;
    const double h = 1.0 / count;
    const double h2 = h * h;
    const double h3 = h2 * h;
    // The curve as a t^3 + b t^2 + c t + start, stepped by forward
    // differences.
    const double ax = -x1 + 3.0 * cx1 - 3.0 * cx2 + x2;
    const double ay = -y1 + 3.0 * cy1 - 3.0 * cy2 + y2;
    const double bx = 3.0 * x1 - 6.0 * cx1 + 3.0 * cx2;
    const double by = 3.0 * y1 - 6.0 * cy1 + 3.0 * cy2;
    const double cx = 3.0 * (cx1 - x1);
    const double cy = 3.0 * (cy1 - y1);
    double fx = x1;
    double fy = y1;
    // These are the first, second and third forward differences at t = 0 for step h. Adding them
    // in this order moves the point by the cubic's exact increment, up to floating-point rounding.
    double dfx = ax * h3 + bx * h2 + cx * h;
    double dfy = ay * h3 + by * h2 + cy * h;
    double ddfx = 6.0 * ax * h3 + 2.0 * bx * h2;
    double ddfy = 6.0 * ay * h3 + 2.0 * by * h2;
    const double dddfx = 6.0 * ax * h3;
    const double dddfy = 6.0 * ay * h3;
    int lastX = x1;
    int lastY = y1;
    for (int i = 1; i <= count; ++i)
    {
        fx += dfx;
        fy += dfy;
        dfx += ddfx;
        dfy += ddfy;
        ddfx += dddfx;
        ddfy += dddfy;
        // The sums drift a little; the curve still ends on its end point.
        const int nextX = i == count ? x2 : static_cast<int>(fx);
        const int nextY = i == count ? y2 : static_cast<int>(fy);
        // A point on the same pixel as the last one is merged into it. A curve whose points all
        // stay on its start pixel therefore never calls segment.
        if (nextX == lastX && nextY == lastY)
            continue;
        segment(lastX, lastY, nextX, nextY);
        // The next piece starts exactly where this one ended.
        lastX = nextX;
        lastY = nextY;
    }
}

void kaPrimitives::Bezier(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2, int y2,
                          int steps, Uint32 color)
{
    // Each piece is an opaque Line, which clips it; the shape of the curve comes from DoBezier
    // alone.
    DoBezier(x1, y1, cx1, cy1, cx2, cy2, x2, y2, steps,
             [surface, color](int ax, int ay, int bx, int by) { Line(surface, ax, ay, bx, by, color); });
}

void kaPrimitives::Bezier(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2, int y2,
                          int steps, Uint8 r, Uint8 g, Uint8 b)
{
    Bezier(surface, x1, y1, cx1, cy1, cx2, cy2, x2, y2, steps, surface->GetMapRGB(r, g, b));
}

void kaPrimitives::BezierAlpha(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2,
                               int y2, int steps, Uint32 color, Uint8 alpha)
{
    DoBezier(x1, y1, cx1, cy1, cx2, cy2, x2, y2, steps, [surface, color, alpha](int ax, int ay, int bx, int by) {
        LineAlpha(surface, ax, ay, bx, by, color, alpha);
    });
}

void kaPrimitives::BezierAlpha(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2,
                               int y2, int steps, Uint8 r, Uint8 g, Uint8 b, Uint8 alpha)
{
    BezierAlpha(surface, x1, y1, cx1, cy1, cx2, cy2, x2, y2, steps, surface->GetMapRGB(r, g, b), alpha);
}

void kaPrimitives::AABezier(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2,
                            int y2, int steps, Uint32 color)
{
    // Each piece goes through AALine, so pieces that are vertical, horizontal or exactly 45
    // degrees are drawn unshaded.
    DoBezier(x1, y1, cx1, cy1, cx2, cy2, x2, y2, steps,
             [surface, color](int ax, int ay, int bx, int by) { AALine(surface, ax, ay, bx, by, color); });
}

void kaPrimitives::AABezier(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2,
                            int y2, int steps, Uint8 r, Uint8 g, Uint8 b)
{
    AABezier(surface, x1, y1, cx1, cy1, cx2, cy2, x2, y2, steps, surface->GetMapRGB(r, g, b));
}

void kaPrimitives::AABezierAlpha(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2,
                                 int y2, int steps, Uint32 color, Uint8 alpha)
{
    // Pieces are antialiased and blended with the given alpha through AALineAlpha.
    DoBezier(x1, y1, cx1, cy1, cx2, cy2, x2, y2, steps, [surface, color, alpha](int ax, int ay, int bx, int by) {
        AALineAlpha(surface, ax, ay, bx, by, color, alpha);
    });
}

void kaPrimitives::AABezierAlpha(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2,
                                 int y2, int steps, Uint8 r, Uint8 g, Uint8 b, Uint8 alpha)
{
    AABezierAlpha(surface, x1, y1, cx1, cy1, cx2, cy2, x2, y2, steps, surface->GetMapRGB(r, g, b), alpha);
}
