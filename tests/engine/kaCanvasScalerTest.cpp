#include "engine/kaCanvasScaler.h"
#include "engine/kaViewport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

SurfacePtr Make(int w, int h, int bits)
{
    const bool wide = bits == 32;
    return SurfacePtr(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bits, wide ? 0xFF0000 : 0xF800,
                                           wide ? 0x00FF00 : 0x07E0, wide ? 0x0000FF : 0x001F, 0),
                      SDL_FreeSurface);
}

Uint32 Get(const SDL_Surface* s, int x, int y)
{
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    return s->format->BytesPerPixel == 2 ? *reinterpret_cast<const Uint16*>(p) : *reinterpret_cast<const Uint32*>(p);
}

void Put(SDL_Surface* s, int x, int y, Uint32 pixel)
{
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    if (s->format->BytesPerPixel == 2)
        *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(pixel);
    else
        *reinterpret_cast<Uint32*>(p) = pixel;
}

void Rgb(const SDL_Surface* s, int x, int y, Uint8& r, Uint8& g, Uint8& b)
{
    SDL_GetRGB(Get(s, x, y), s->format, &r, &g, &b);
}

// A 16-bit canvas of 8 x 6 whose every pixel has a colour of its own.
SurfacePtr PatternCanvas()
{
    SurfacePtr canvas = Make(8, 6, 16);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            Put(canvas.get(), x, y, SDL_MapRGB(canvas->format, static_cast<Uint8>(x * 36), static_cast<Uint8>(y * 50),
                                                static_cast<Uint8>(255 - x * 30)));
    return canvas;
}
}

// Whole factors copy every canvas pixel into a square of its own colour:
// to the bit on a 16-bit display, to the canvas's precision on a 32-bit
// one; the bars keep what was there.
TEST(kaCanvasScaler, WholeFactorsMakeEachPixelASquareOfItsExactColour)
{
    const SurfacePtr canvas = PatternCanvas();
    for (int bits : {16, 32})
    {
        for (int factor : {1, 2, 3})
        {
            // Room for a bar of 5 on the left.
            SurfacePtr display = Make(8 * factor + 10, 6 * factor, bits);
            const Uint32 bar = SDL_MapRGB(display->format, 1, 2, 3);
            SDL_FillRect(display.get(), nullptr, bar);
            const kaViewport view(8, 6, display->w, display->h);
            ASSERT_EQ(view.GetWholeFactor(), factor);
            kaCanvasScaler scaler;
            ASSERT_TRUE(scaler.Draw(canvas.get(), display.get(), view));
            for (int y = 0; y < display->h; ++y)
            {
                for (int x = 0; x < display->w; ++x)
                {
                    const int inside = x - 5;
                    if (inside < 0 || inside >= 8 * factor)
                    {
                        ASSERT_EQ(Get(display.get(), x, y), bar) << bits << " bits, factor " << factor;
                        continue;
                    }
                    const int cx = inside / factor;
                    const int cy = y / factor;
                    // Every pixel of a square is the square's first.
                    ASSERT_EQ(Get(display.get(), x, y), Get(display.get(), 5 + cx * factor, cy * factor));
                    if (bits == 16)
                    {
                        ASSERT_EQ(Get(display.get(), x, y), Get(canvas.get(), cx, cy));
                        continue;
                    }
                    const Uint32 pixel = Get(display.get(), x, y);
                    const Uint32 source = Get(canvas.get(), cx, cy);
                    ASSERT_EQ(pixel >> 19 & 0x1F, source >> 11 & 0x1F) << "red";
                    ASSERT_EQ(pixel >> 10 & 0x3F, source >> 5 & 0x3F) << "green";
                    ASSERT_EQ(pixel >> 3 & 0x1F, source & 0x1F) << "blue";
                }
            }
        }
    }
}

// Between whole factors the picture is filtered: a flat canvas stays flat
// to the last pixel (no seams, no darkened edges), and an edge between two
// colours becomes a short ramp that never leaves their range.
TEST(kaCanvasScaler, OtherSizesAreSmoothWithoutSeamsOrOvershoot)
{
    SurfacePtr flat = Make(800, 600, 16);
    SDL_FillRect(flat.get(), nullptr, SDL_MapRGB(flat->format, 200, 100, 40));
    SurfacePtr edge = Make(800, 600, 16);
    SDL_FillRect(edge.get(), nullptr, 0);
    SDL_Rect right{400, 0, 400, 600};
    SDL_FillRect(edge.get(), &right, 0xFFFF);

    struct Size
    {
        int w, h;
    };
    for (const Size size : {Size{1200, 900}, Size{1920, 1080}, Size{700, 525}})
    {
        SurfacePtr display = Make(size.w, size.h, 32);
        const kaViewport view(800, 600, size.w, size.h);
        ASSERT_EQ(view.GetWholeFactor(), 0);
        const SDL_Rect& p = view.GetPicture();
        kaCanvasScaler scaler;

        ASSERT_TRUE(scaler.Draw(flat.get(), display.get(), view));
        const Uint32 first = Get(display.get(), p.x, p.y);
        EXPECT_EQ(first >> 19, Get(flat.get(), 0, 0) >> 11);
        for (int y = p.y; y < p.y + p.h; y += 3)
            for (int x = p.x; x < p.x + p.w; ++x)
                ASSERT_EQ(Get(display.get(), x, y), first) << x << "," << y;

        ASSERT_TRUE(scaler.Draw(edge.get(), display.get(), view));
        const int row = p.y + p.h / 2;
        int previous = 0;
        int between = 0;
        for (int x = p.x; x < p.x + p.w; ++x)
        {
            Uint8 r, g, b;
            Rgb(display.get(), x, row, r, g, b);
            ASSERT_EQ(r, g);
            ASSERT_GE(r, previous) << "the ramp only rises";
            previous = r;
            between += r != 0 && r != 255;
        }
        EXPECT_EQ(previous, 255);
        if (p.w > 800)
        {
            EXPECT_GE(between, 1) << "enlarged, the edge is smoothed";
        }
        EXPECT_LE(between, 3) << "the edge stays sharp";
    }
}

TEST(kaCanvasScaler, RefusesFormatsItCannotReadOrAPictureOutsideTheDisplay)
{
    const SurfacePtr canvas = PatternCanvas();
    SurfacePtr paletted(SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 12, 8, 0, 0, 0, 0), SDL_FreeSurface);
    kaCanvasScaler scaler;
    EXPECT_FALSE(scaler.Draw(canvas.get(), paletted.get(), kaViewport(8, 6, 16, 12)));
    SurfacePtr small = Make(8, 6, 32);
    EXPECT_FALSE(scaler.Draw(canvas.get(), small.get(), kaViewport(8, 6, 16, 12)));
    EXPECT_FALSE(scaler.Draw(canvas.get(), small.get(), kaViewport(4, 3, 8, 6)));
}

// Black, white and the pure colours keep their ends of the range: a white
// canvas is white on the display, not a grey of 248.
TEST(kaCanvasScaler, TheEndsOfEachChannelStayWhole)
{
    SurfacePtr canvas = Make(4, 3, 16);
    SurfacePtr display = Make(4, 3, 32);
    kaCanvasScaler scaler;
    const Uint32 cases[][2] = {{0x0000, 0x000000}, {0xFFFF, 0xFFFFFF}, {0xF800, 0xFF0000}, {0x07E0, 0x00FF00},
                               {0x001F, 0x0000FF}};
    for (const auto& c : cases)
    {
        SDL_FillRect(canvas.get(), nullptr, c[0]);
        ASSERT_TRUE(scaler.Draw(canvas.get(), display.get(), kaViewport(4, 3)));
        EXPECT_EQ(Get(display.get(), 2, 1), c[1]) << std::hex << c[0];
    }
}

// Only the blocks of the canvas that changed are drawn again, so a second
// frame must still come out as a first frame would, whether a change lies
// inside a block, at the edge between two or at the canvas's; a display
// that lost the picture gets all of it back once forgotten.
TEST(kaCanvasScaler, ALaterFrameComesOutAsAFirstFrameWould)
{
    const struct
    {
        int width, height;
    } sizes[] = {{40, 30}, {80, 60}, {120, 90}, {52, 39}, {100, 75}, {60, 40}, {30, 20}};
    for (const auto& size : sizes)
    {
        for (int bits : {16, 32})
        {
            SurfacePtr canvas = Make(40, 30, 16);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    Put(canvas.get(), x, y, SDL_MapRGB(canvas->format, static_cast<Uint8>(x * 6), static_cast<Uint8>(y * 8),
                                                        static_cast<Uint8>(255 - x * 5)));
            const SurfacePtr display = Make(size.width, size.height, bits);
            const kaViewport view(40, 30, display->w, display->h);
            kaCanvasScaler scaler;
            ASSERT_TRUE(scaler.Draw(canvas.get(), display.get(), view));
            // Inside the second block, at the end of the first, at the
            // corners.
            Put(canvas.get(), 17, 3, SDL_MapRGB(canvas->format, 255, 255, 255));
            Put(canvas.get(), 15, 10, SDL_MapRGB(canvas->format, 255, 0, 0));
            Put(canvas.get(), 39, 29, 0);
            Put(canvas.get(), 0, 0, 0);
            ASSERT_TRUE(scaler.Draw(canvas.get(), display.get(), view));

            const SurfacePtr fresh = Make(size.width, size.height, bits);
            kaCanvasScaler first;
            ASSERT_TRUE(first.Draw(canvas.get(), fresh.get(), view));
            auto same = [&](const char* when) {
                for (int y = 0; y < display->h; ++y)
                    for (int x = 0; x < display->w; ++x)
                        ASSERT_EQ(Get(display.get(), x, y), Get(fresh.get(), x, y))
                            << when << " at " << x << "," << y << " of " << size.width << "x" << size.height << ", "
                            << bits << " bits";
            };
            same("after a change");

            // The bars are the video system's, so only the picture is lost.
            SDL_Rect picture = view.GetPicture();
            SDL_FillRect(display.get(), &picture, SDL_MapRGB(display->format, 9, 9, 9));
            scaler.Forget();
            ASSERT_TRUE(scaler.Draw(canvas.get(), display.get(), view));
            same("after forgetting");
        }
    }
}

// What changed comes out as a few rectangles that cover every changed
// pixel: none for a frame like the last, the whole canvas for the first
// frame and past half of it, few for scattered changes, and only where the
// frame said it drew.
TEST(kaCanvasScaler, ChangedRectanglesCoverEveryChangedPixelAndAreFew)
{
    struct Case
    {
        const char* what;
        std::vector<SDL_Rect> painted;
        // Where the frame drew, when it says; none means nowhere.
        bool touchedGiven;
        std::vector<SDL_Rect> touched;
        size_t rectangles;
        bool whole;
    };
    const Case cases[] = {
        {"nothing changed", {}, false, {}, 0, false},
        {"one pixel", {{37, 50, 1, 1}}, false, {}, 1, false},
        {"one button", {{100, 100, 120, 40}}, false, {}, 1, false},
        {"two far apart", {{0, 0, 10, 10}, {300, 200, 10, 10}}, false, {}, 2, false},
        {"forty bubbles", {}, false, {}, 8, false},
        {"most of the canvas", {{0, 0, 800, 350}}, false, {}, 1, true},
        {"outside what the frame drew", {{0, 0, 10, 10}}, true, {{100, 100, 50, 50}}, 0, false},
        {"inside what the frame drew", {{100, 100, 10, 10}}, true, {{96, 96, 50, 50}}, 1, false},
        {"a frame that drew nowhere", {{0, 0, 10, 10}}, true, {}, 0, false},
        {"in two parts apart, not between", {{100, 100, 10, 10}, {300, 100, 10, 10}, {500, 100, 10, 10}}, true,
         {{96, 96, 50, 50}, {496, 96, 50, 50}}, 2, false},
        {"in two parts sharing a block", {{100, 100, 4, 4}, {104, 100, 4, 4}}, true,
         {{100, 100, 4, 4}, {104, 100, 4, 4}}, 1, false},
    };
    for (const Case& c : cases)
    {
        SurfacePtr canvas = Make(800, 600, 16);
        SurfacePtr display = Make(800, 600, 16);
        SDL_FillRect(canvas.get(), nullptr, 0);
        const kaViewport view(800, 600);
        kaCanvasScaler scaler;
        ASSERT_TRUE(scaler.Draw(canvas.get(), display.get(), view));
        ASSERT_EQ(scaler.GetChanged().size(), 1u) << "the first frame is whole";
        std::vector<SDL_Rect> painted = c.painted;
        if (painted.empty() && c.rectangles == 8)
        {
            for (int i = 0; i < 40; ++i)
                painted.push_back(SDL_Rect{static_cast<Sint16>((i * 173) % 780), static_cast<Sint16>((i * 97) % 580), 12, 12});
        }
        for (SDL_Rect rect : painted)
            SDL_FillRect(canvas.get(), &rect, 0xFFFF);
        ASSERT_TRUE(scaler.Draw(canvas.get(), display.get(), view, c.touchedGiven ? &c.touched : nullptr));
        const std::vector<SDL_Rect>& changed = scaler.GetChanged();
        EXPECT_EQ(changed.size(), c.rectangles) << c.what;
        if (c.whole)
        {
            ASSERT_EQ(changed.size(), 1u) << c.what;
            EXPECT_EQ(changed[0].w * changed[0].h, 800 * 600) << c.what;
        }
        long area = 0;
        for (const SDL_Rect& rect : changed)
            area += rect.w * rect.h;
        if (!c.whole && !painted.empty())
        {
            EXPECT_LT(area, 800 * 600 / 2) << c.what;
        }
        // Every changed pixel the frame drew lies in a rectangle, and the
        // display shows it.
        for (int y = 0; y < 600; ++y)
        {
            for (int x = 0; x < 800; ++x)
            {
                if (Get(canvas.get(), x, y) == 0)
                    continue;
                bool drawn = !c.touchedGiven;
                for (const SDL_Rect& rect : c.touched)
                    drawn = drawn || (x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h);
                bool covered = false;
                for (const SDL_Rect& rect : changed)
                    covered = covered || (x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h);
                ASSERT_EQ(covered, drawn) << c.what << " at " << x << "," << y;
                if (drawn)
                {
                    ASSERT_EQ(Get(display.get(), x, y), 0xFFFFu) << c.what << " at " << x << "," << y;
                }
            }
        }
    }
}

// A rectangle drawn again though unchanged, as over the debug outlines,
// comes from the canvas but is not counted as changed.
TEST(kaCanvasScaler, RedrawRestoresTheDisplayWithoutCountingAsChanged)
{
    SurfacePtr canvas = Make(64, 48, 16);
    SurfacePtr display = Make(64, 48, 16);
    SDL_FillRect(canvas.get(), nullptr, 0x1234);
    const kaViewport view(64, 48);
    kaCanvasScaler scaler;
    ASSERT_TRUE(scaler.Draw(canvas.get(), display.get(), view));
    SDL_Rect scribble{20, 20, 8, 8};
    SDL_FillRect(display.get(), &scribble, 0xFFFF);
    scaler.Redraw(scribble);
    ASSERT_TRUE(scaler.Draw(canvas.get(), display.get(), view));
    EXPECT_TRUE(scaler.GetChanged().empty());
    EXPECT_EQ(Get(display.get(), 24, 24), 0x1234u);
}
