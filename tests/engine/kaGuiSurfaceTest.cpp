/*
 * Exercises kaGuiSurface pixel access, alpha blending, rotation and scaling, and the kaBitmask
 * collision masks it builds. MakeSurface creates a software surface in one of FORMATS and fills
 * all of it, and Pixels reads the whole image row by row under a lock, so tests compare complete
 * images against an expected vector. Clipped writers honour the SDL clip rectangle and the X
 * variants ignore it. The transform tests draw a 3 x 2 picture of distinct colours and require
 * every drawing path to put each source pixel on the same target pixel; the bitmask tests pin down
 * the word layout, overlap offsets and frame slicing.
 */
#include "engine/kaGuiSurface.h"

#include "engine/kaBitmask.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct sFormat
{
    int depth;
    Uint32 rmask, gmask, bmask, amask;
};

// Five layouts: 8-bit, 16-bit with 5-6-5 masks, 24-bit in both byte orders, and 32-bit, the only
// one with an alpha mask. Later tests pick them by index: 0 for 8-bit, 1 for 16-bit, 3 for 24-bit
// with red in the low byte, 4 for 32-bit.
const sFormat FORMATS[] = {{8, 0xE0, 0x1C, 0x03, 0},
                           {16, 0xF800, 0x07E0, 0x001F, 0},
                           {24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
                           {24, 0x0000FF, 0x00FF00, 0xFF0000, 0},
                           {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}};

// The null rectangle fills the whole surface, so every pixel starts as fill.
std::unique_ptr<kaGuiSurface> MakeSurface(const sFormat& f, int w, int h, Uint32 fill = 0)
{
    std::unique_ptr<kaGuiSurface> surface(
        new kaGuiSurface("test", SDL_SWSURFACE, w, h, f.depth, f.rmask, f.gmask, f.bmask, f.amask));
    surface->Fill(nullptr, fill);
    return surface;
}

std::vector<long> Pixels(kaGuiSurface& surface)
{
    std::vector<long> pixels;
    surface.Lock();
    for (int y = 0; y < surface.GetHeight(); ++y)
        for (int x = 0; x < surface.GetWidth(); ++x)
            pixels.push_back(surface.GetPixel(x, y));
    surface.Unlock();
    return pixels;
}

TEST(kaGuiSurface, ClippedWritesStayInsideTheClipRectangleAndUnclippedOnesDoNot)
{
    for (const sFormat& f : FORMATS)
    {
        SCOPED_TRACE(testing::Message() << f.depth << " bits, red mask " << f.rmask);
        auto surface = MakeSurface(f, 8, 6);
        // Covers x 2 to 5 and y 1 to 3; the four white writes that follow land just left, right,
        // above and below it and must leave those pixels 0, while (2, 1) and (5, 3) are its
        // corners.
        SDL_Rect clip{2, 1, 4, 3};
        SDL_SetClipRect(surface->GetSurface(), &clip);
        const Uint32 white = surface->GetMapRGB(255, 255, 255);
        const Uint32 blue = surface->GetMapRGB(0, 0, 255);
        surface->Lock();
        surface->PutPixel(1, 1, white);
        surface->PutPixel(6, 2, white);
        surface->PutPixel(3, 0, white);
        surface->PutPixel(3, 4, white);
        surface->PutPixel(2, 1, white);
        surface->PutPixel(5, 3, 0, 0, 255);
        // The X writers ignore the clip rectangle and reach the image's corners.
        surface->PutPixelX(0, 0, white);
        surface->PutPixelX(7, 5, blue);
        EXPECT_EQ(surface->GetPixel(2, 1), static_cast<long>(white));
        EXPECT_EQ(surface->GetPixel(5, 3), static_cast<long>(blue));
        EXPECT_EQ(surface->GetPixel(0, 0), static_cast<long>(white));
        EXPECT_EQ(surface->GetPixel(7, 5), static_cast<long>(blue));
        for (auto outside : {std::make_pair(1, 1), std::make_pair(6, 2), std::make_pair(3, 0), std::make_pair(3, 4)})
            EXPECT_EQ(surface->GetPixel(outside.first, outside.second), 0);
        // Reads outside the image return 0.
        EXPECT_EQ(surface->GetPixel(8, 0), 0);
        EXPECT_EQ(surface->GetPixel(0, -1), 0);
        surface->Unlock();
    }

    // Each fixed-depth writer puts the value where GetPixel reads it.
    auto deep = MakeSurface(FORMATS[4], 2, 2);
    auto high = MakeSurface(FORMATS[1], 2, 2);
    auto low = MakeSurface(FORMATS[0], 2, 2);
    auto packed = MakeSurface(FORMATS[3], 2, 2);
    deep->PutPixel32(1, 1, 0x80112233);
    high->PutPixel16(1, 1, 0xBEEF);
    low->PutPixel8(1, 1, 0x5A);
    packed->PutPixel24(1, 1, 0x00ABCDEF);
    EXPECT_EQ(deep->GetPixel(1, 1), 0x80112233L);
    EXPECT_EQ(high->GetPixel(1, 1), 0xBEEFL);
    EXPECT_EQ(low->GetPixel(1, 1), 0x5AL);
    EXPECT_EQ(packed->GetPixel(1, 1), 0xABCDEFL);
    // Red sits in the low bits of this format, so its byte comes first.
    const Uint8* bytes = static_cast<const Uint8*>(packed->GetSurface()->pixels) + packed->GetSurface()->pitch + 3;
    EXPECT_EQ(bytes[0], 0xEF);
    EXPECT_EQ(bytes[2], 0xAB);
}

TEST(kaGuiSurface, RowOffsetsFromCalcYPitchAddressTheRowInTheDepthsUnits)
{
    for (const sFormat& f : FORMATS)
    {
        SCOPED_TRACE(f.depth);
        auto surface = MakeSurface(f, 7, 5);
        SDL_Rect clip{1, 1, 5, 3};
        SDL_SetClipRect(surface->GetSurface(), &clip);
        const int pitch = surface->GetSurface()->pitch;
        const int bytes = surface->GetSurface()->format->BytesPerPixel;
        // Rows 0 and 4 lie outside the clip rows 1 to 3 and give -1. Row 3 gives its byte offset
        // for 1- and 3-byte depths and otherwise the offset in pixel units, so a 16-bit row of
        // pitch p is 3 * p / 2.
        EXPECT_EQ(surface->CalcYPitch(0), -1);
        EXPECT_EQ(surface->CalcYPitch(4), -1);
        EXPECT_EQ(surface->CalcYPitch(3), (bytes == 1 || bytes == 3) ? 3L * pitch : 3L * pitch / bytes);

        const Uint32 white = surface->GetMapRGB(255, 255, 255);
        // PutPixel takes the row offset from CalcYPitch in place of y; only (2, 3) is inside the
        // clip, as x 0 and 6 lie outside columns 1 to 5 and the -1 for row 4 writes nothing.
        surface->PutPixel(2, surface->CalcYPitch(3), white);
        surface->PutPixel(0, surface->CalcYPitch(3), white);
        surface->PutPixel(6, surface->CalcYPitch(2), white);
        surface->PutPixel(2, surface->CalcYPitch(4), white);
        std::vector<long> expected(7 * 5, 0);
        expected[3 * 7 + 2] = white;
        EXPECT_EQ(Pixels(*surface), expected);
    }
}

TEST(kaGuiSurface, AlphaWritesBlendEachChannel)
{
    struct Case
    {
        sFormat format;
        Uint32 old;
        Uint32 drawn;
        Uint8 alpha;
        Uint32 expected;
    };
    const sFormat rgb565 = FORMATS[1];
    const sFormat argb = FORMATS[4];
    const sFormat rgb = {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    // Each channel is blended on its own, alpha included where the format has one: alpha 0 keeps
    // the old value, 255 gives the drawn value exactly, and halfway rounds down, so 16-bit red 0
    // and 31 at alpha 128 give 15 whichever is drawn over which. At alpha 64 the 32-bit channel
    // 0x10 under 0x90 moves a quarter of the 0x80 gap to 0x30.
    const Case cases[] = {
        {rgb565, 0x0000, 0xFFFF, 128, (15 << 11) | (31 << 5) | 15},
        {rgb565, 0xFFFF, 0x0000, 128, (15 << 11) | (31 << 5) | 15},
        {rgb565, 0x1234, 0xFFFF, 0, 0x1234},
        {rgb565, 0x1234, 0xABCD, 255, 0xABCD},
        {argb, 0x00000000, 0xFFFFFFFF, 128, 0x7F7F7F7F},
        {argb, 0x10203040, 0x90A0B0C0, 64, 0x30405060},
        {rgb, 0x00000000, 0xFFFFFFFF, 128, 0x007F7F7F},
        {rgb, 0x00FFFFFF, 0x00000000, 128, 0x007F7F7F},
        {argb, 0x01020304, 0xFFFFFFFF, 255, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.old << " " << c.drawn << " " << std::dec << int(c.alpha));
        auto surface = MakeSurface(c.format, 2, 1, c.old);
        surface->Lock();
        surface->PutPixelAlpha(1, 0, c.drawn, c.alpha);
        EXPECT_EQ(surface->GetPixel(1, 0), static_cast<long>(c.expected));
        EXPECT_EQ(surface->GetPixel(0, 0), static_cast<long>(c.old));
        surface->Unlock();
    }

    // Palette and three-byte images blend their colours too; outside the
    // clip rectangle nothing changes.
    for (const sFormat& f : {FORMATS[0], FORMATS[2]})
    {
        auto surface = MakeSurface(f, 3, 1);
        SDL_Rect clip{0, 0, 2, 1};
        SDL_SetClipRect(surface->GetSurface(), &clip);
        surface->Lock();
        // White at alpha 128 over black should come out near 127; the 8-bit case allows 32 either
        // way since its colour comes back through GetRGBA from the stored pixel value. Pixel 2
        // lies outside the clip, so even alpha 255 leaves it 0.
        surface->PutPixelAlpha(1, 0, 255, 255, 255, 128);
        surface->PutPixelAlpha(2, 0, 255, 255, 255, 255);
        Uint8 r = 0, g = 0, b = 0, a = 0;
        surface->GetRGBA(static_cast<Uint32>(surface->GetPixel(1, 0)), r, g, b, a);
        EXPECT_NEAR(r, 127, f.depth == 8 ? 32 : 0);
        EXPECT_NEAR(g, 127, f.depth == 8 ? 32 : 0);
        EXPECT_GT(r, 0);
        EXPECT_LT(r, 255);
        EXPECT_EQ(surface->GetPixel(2, 0), 0);
        surface->Unlock();
    }
}

// A 3 x 2 picture of distinct colours drawn into a 10 x 10 background.
class kaGuiSurfaceTransform : public testing::Test
{
protected:
    kaGuiSurfaceTransform()
        : m_source(MakeSurface(FORMATS[1], 3, 2)), m_target(MakeSurface(FORMATS[1], 10, 10, BACKGROUND))
    {
        m_source->Lock();
        for (int v = 0; v < 2; ++v)
            for (int u = 0; u < 3; ++u)
                m_source->PutPixelX(u, v, Source(u, v));
        m_source->Unlock();
    }

    // Every value is distinct and differs from BACKGROUND, so each source pixel can be found in
    // the target.
    static Uint32 Source(int u, int v) { return 0x1000 + 16 * v + u; }

    static constexpr Uint32 BACKGROUND = 0x0841;
    std::unique_ptr<kaGuiSurface> m_source;
    std::unique_ptr<kaGuiSurface> m_target;
};

TEST_F(kaGuiSurfaceTransform, QuarterTurnsLandOnWholePixelsInEveryPath)
{
    struct Case
    {
        float angle;
        // Where source pixel (u, v) lands, drawn at (4, 5) about (0, 0).
        int (*x)(int u, int v);
        int (*y)(int u, int v);
        kaRect box;
    };
    // At 90 degrees, for example, source (2, 1) lands at (3 - 1, 5 + 2) = (2, 7). Each expected
    // box reaches one pixel past the written pixels on every side, and -90 must land like 270.
    const Case cases[] = {
        {0.0f, [](int u, int) { return 4 + u; }, [](int, int v) { return 5 + v; }, {3, 4, 7, 7}},
        {90.0f, [](int, int v) { return 3 - v; }, [](int u, int) { return 5 + u; }, {1, 4, 4, 8}},
        {180.0f, [](int u, int) { return 3 - u; }, [](int, int v) { return 4 - v; }, {0, 2, 4, 5}},
        {270.0f, [](int, int v) { return 4 + v; }, [](int u, int) { return 4 - u; }, {3, 1, 6, 5}},
        {-90.0f, [](int, int v) { return 4 + v; }, [](int u, int) { return 4 - u; }, {3, 1, 6, 5}},
    };
    // Every case runs through all four flag combinations, and each must give the same box and
    // pixels.
    const int paths[] = {0, kaGuiSurface::TRANSFORM_SAFE, kaGuiSurface::TRANSFORM_TEXTUREMAP,
                         kaGuiSurface::TRANSFORM_TEXTUREMAP | kaGuiSurface::TRANSFORM_SAFE};
    for (const Case& c : cases)
    {
        for (int flags : paths)
        {
            SCOPED_TRACE(testing::Message() << c.angle << " degrees, flags " << flags);
            m_target->Fill(nullptr, BACKGROUND);
            m_source->Lock();
            m_target->Lock();
            const kaRect box = m_source->Transform(m_target.get(), c.angle, 1.0f, 1.0f, 0, 0, 4, 5, flags);
            m_target->Unlock();
            m_source->Unlock();
            EXPECT_EQ(box.x1, c.box.x1);
            EXPECT_EQ(box.y1, c.box.y1);
            EXPECT_EQ(box.x2, c.box.x2);
            EXPECT_EQ(box.y2, c.box.y2);
            std::vector<long> expected(100, BACKGROUND);
            for (int v = 0; v < 2; ++v)
                for (int u = 0; u < 3; ++u)
                    expected[c.y(u, v) * 10 + c.x(u, v)] = Source(u, v);
            EXPECT_EQ(Pixels(*m_target), expected);
        }
    }
}

TEST_F(kaGuiSurfaceTransform, TextureMappingCoversTheSamePixelsAsTheNearestPath)
{
    auto nearest = MakeSurface(FORMATS[1], 10, 10, BACKGROUND);
    for (float angle : {17.0f, 45.0f, 133.0f, 301.5f})
    {
        for (float scale : {0.7f, 1.0f, 2.5f})
        {
            SCOPED_TRACE(testing::Message() << angle << " degrees at " << scale);
            nearest->Fill(nullptr, BACKGROUND);
            m_target->Fill(nullptr, BACKGROUND);
            SDL_Rect clip{1, 1, 8, 8};
            SDL_SetClipRect(m_target->GetSurface(), &clip);
            SDL_SetClipRect(nearest->GetSurface(), &clip);
            m_source->Lock();
            // Flags 0 is the nearest-pixel path. Both calls draw with y scale 1.5 times x scale,
            // source point (1, 1) at (5, 5), into targets clipped to 1..8, and must write the same
            // pixels.
            const kaRect a = m_source->Transform(nearest.get(), angle, scale, scale * 1.5f, 1, 1, 5, 5, 0);
            const kaRect b = m_source->Transform(m_target.get(), angle, scale, scale * 1.5f, 1, 1, 5, 5,
                                                 kaGuiSurface::TRANSFORM_TEXTUREMAP);
            m_source->Unlock();
            EXPECT_EQ(a.x1, b.x1);
            EXPECT_EQ(a.x2, b.x2);
            EXPECT_GE(a.x1, 1);
            EXPECT_LE(a.y2, 8);
            EXPECT_EQ(Pixels(*m_target), Pixels(*nearest));
            EXPECT_NE(Pixels(*m_target), std::vector<long>(100, BACKGROUND));
        }
    }
}

TEST_F(kaGuiSurfaceTransform, TransformSurfaceHoldsExactlyTheTurnedPicture)
{
    m_source->Lock();
    // The result is a new surface sized to the turned picture, owned by the caller: a quarter turn
    // of 3 x 2 is 2 x 3 with source (u, v) at (1 - v, u), named "scaled" and returned unlocked.
    std::unique_ptr<kaGuiSurface> turned(m_source->TransformSurface(BACKGROUND, 90.0f, 1.0f, 1.0f, 0));
    std::unique_ptr<kaGuiSurface> same(m_source->TransformSurface(BACKGROUND, 0.0f, 1.0f, 1.0f, 0));
    m_source->Unlock();
    ASSERT_EQ(turned->GetWidth(), 2);
    ASSERT_EQ(turned->GetHeight(), 3);
    EXPECT_STREQ(turned->GetName(), "scaled");
    EXPECT_FALSE(turned->IsLocked());
    turned->Lock();
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 3; ++u)
            EXPECT_EQ(turned->GetPixel(1 - v, u), static_cast<long>(Source(u, v)));
    turned->Unlock();
    ASSERT_EQ(same->GetWidth(), 3);
    ASSERT_EQ(same->GetHeight(), 2);
    EXPECT_EQ(Pixels(*same), Pixels(*m_source));
}

TEST(kaGuiSurfaceTransformSmooth, DoublingKeepsFlatColourAndBlendsEdgesInOrder)
{
    const int smooth = kaGuiSurface::TRANSFORM_SMOOTH;
    for (int flags : {smooth, smooth | kaGuiSurface::TRANSFORM_SAFE})
    {
        SCOPED_TRACE(flags);
        // Left half black, right half white.
        auto source = MakeSurface(FORMATS[4], 8, 4, 0xFF000000);
        SDL_Rect right{4, 0, 4, 4};
        source->Fill(&right, 0xFFFFFFFF);
        source->Lock();
        std::unique_ptr<kaGuiSurface> doubled(source->TransformSurface(0, 0.0f, 2.0f, 2.0f, flags));
        source->Unlock();
        ASSERT_EQ(doubled->GetWidth(), 16);
        ASSERT_EQ(doubled->GetHeight(), 8);
        const std::vector<long> pixels = Pixels(*doubled);
        for (int y = 0; y < 8; ++y)
        {
            // Each row of the doubled image starts black and ends white, blue never falls from
            // left to right and green always equals it, so the edge between the halves is blended
            // in order with the colour channels alike.
            EXPECT_EQ(pixels[y * 16] & 0xFFFFFF, 0) << y;
            EXPECT_EQ(pixels[y * 16 + 15] & 0xFFFFFF, 0xFFFFFF) << y;
            for (int x = 1; x < 16; ++x)
            {
                const long blue = pixels[y * 16 + x] & 0xFF;
                EXPECT_GE(blue, pixels[y * 16 + x - 1] & 0xFF) << x << "," << y;
                EXPECT_EQ((pixels[y * 16 + x] >> 8) & 0xFF, blue) << "channels blended alike";
            }
        }
    }

    // Into another depth the colour goes through RGBA.
    auto red = MakeSurface(FORMATS[1], 4, 4, 0xF800);
    auto target = MakeSurface(FORMATS[4], 12, 12, 0);
    red->Lock();
    // Source point (2, 2) lands on (6, 6); the flat 16-bit red there comes out as opaque full red
    // in the 32-bit target.
    red->Transform(target.get(), 30.0f, 2.0f, 2.0f, 2, 2, 6, 6, kaGuiSurface::TRANSFORM_SMOOTH);
    red->Unlock();
    target->Lock();
    EXPECT_EQ(target->GetPixel(6, 6), 0xFFFF0000L);
    target->Unlock();
}

TEST(kaBitmask, BitsLiveInColumnStripsOfThirtyTwo)
{
    // Bits sit in 32-column strips, two strips of three words for 40 x 3. The word is strip *
    // height + y and the bit x % 32, so (33, 2) is bit 1 of word 2 + 1 * 3 = 5, (0, 1) bit 0 of
    // word 1 and (31, 0) bit 31 of word 0; writes at x 40 and -1 change nothing.
    kaBitmask mask(40, 3);
    ASSERT_EQ(mask.GetWords().size(), 6u);
    mask.SetBit(33, 2);
    mask.SetBit(0, 1);
    mask.SetBit(31, 0);
    mask.SetBit(40, 0);
    mask.SetBit(-1, 0);
    EXPECT_EQ(mask.GetWords()[2 + 1 * 3], 1u << 1);
    EXPECT_EQ(mask.GetWords()[1], 1u);
    EXPECT_EQ(mask.GetWords()[0], 1u << 31);
    EXPECT_TRUE(mask.GetBit(33, 2));
    EXPECT_FALSE(mask.GetBit(33, 1));
    EXPECT_FALSE(mask.GetBit(40, 0));
    mask.ClearBit(33, 2);
    EXPECT_EQ(mask.GetWords()[5], 0u);
}

TEST(kaBitmask, OverlapReportsTheFirstCommonPixel)
{
    // A: a 70 x 4 mask with two solid pixels; B: a 5 x 3 solid block.
    kaBitmask a(70, 4);
    a.SetBit(34, 2);
    a.SetBit(65, 1);
    kaBitmask b(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            b.SetBit(x, y);
    struct Case
    {
        int offsetX, offsetY;
        bool hit;
        int x, y;
    };
    // Offsets place B's top-left pixel in A's coordinates, and the contact comes back in A's
    // coordinates. At (30, 0) B covers x 30 to 34 and y 0 to 2, reaching A's (34, 2); at (35, 0)
    // it starts one column past that pixel and at (30, 3) one row below it.
    const Case cases[] = {
        {30, 0, true, 34, 2}, {34, 2, true, 34, 2}, {35, 0, false, 0, 0}, {30, 3, false, 0, 0},
        {62, -1, true, 65, 1}, {61, 1, true, 65, 1}, {66, 0, false, 0, 0}, {-3, 0, false, 0, 0},
        {30, -1, false, 0, 0}, {70, 1, false, 0, 0}, {31, 2, true, 34, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offsetX << "," << c.offsetY);
        int x = -1;
        int y = -1;
        EXPECT_EQ(a.Overlap(b, c.offsetX, c.offsetY, x, y), c.hit);
        if (c.hit)
        {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
    // Seen from the other side the contact is in B's coordinates.
    int x = -1;
    int y = -1;
    // With A placed at (-30, 0) in B's coordinates, A's pixel (34, 2) sits at B's (4, 2).
    EXPECT_TRUE(b.Overlap(a, -30, 0, x, y));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 2);
}

TEST(kaGuiSurface, CollisionBitmasksAreBuiltOnceFromTheFrameLayout)
{
    // Four 3 x 2 frames, two to a row; every frame has one solid pixel at a
    // place of its own.
    auto strip = MakeSurface(FORMATS[1], 6, 4, 0xF81F);
    strip->Lock();
    strip->PutPixelX(0, 0, 0x1111);
    strip->PutPixelX(5, 1, 0x2222);
    strip->PutPixelX(1, 2, 0x3333);
    strip->PutPixelX(4, 3, 0x4444);
    strip->Unlock();
    // A 3 x 2 frame, two frames to a row, four frames, and the colour that counts as empty; every
    // other pixel is solid. Frame 1 covers x 3 to 5 of the top row, so (5, 1) is its local (2, 1).
    // The surface comes back unlocked.
    std::vector<kaBitmask*>& masks = strip->CreateCollisionBitmasks(3, 2, 2, 4, 0xF81F);
    ASSERT_EQ(masks.size(), 4u);
    EXPECT_FALSE(strip->IsLocked());
    const int solid[4][2] = {{0, 0}, {2, 1}, {1, 0}, {1, 1}};
    for (int frame = 0; frame < 4; ++frame)
    {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(masks[frame]->GetBit(x, y), x == solid[frame][0] && y == solid[frame][1])
                    << "frame " << frame << " at " << x << "," << y;
    }
    const std::vector<kaBitmask*> first = masks;
    // A second call with another layout builds nothing: it returns the stored list, the object
    // GetCollBitmaskList returns, holding the same masks.
    std::vector<kaBitmask*>& again = strip->CreateCollisionBitmasks(2, 2, 3, 6, 0);
    EXPECT_EQ(&again, &strip->GetCollBitmaskList());
    EXPECT_EQ(again, first);

    // Only frames inside the image get masks: none for a frame larger than
    // the image, none past its last full row, none for a row of no frames.
    auto small = MakeSurface(FORMATS[1], 2, 2, 0x1234);
    EXPECT_TRUE(small->CreateCollisionBitmasks(3, 3, 1, 1, 0).empty());
    auto rows = MakeSurface(FORMATS[1], 4, 5, 0x1234);
    // A 4 x 5 image holds two full rows of 2 x 2 frames, so of the nine asked for only four get
    // masks; with key 0 and every pixel 0x1234, all their pixels are solid.
    const std::vector<kaBitmask*>& inside = rows->CreateCollisionBitmasks(2, 2, 2, 9, 0);
    ASSERT_EQ(inside.size(), 4u);
    EXPECT_TRUE(inside[3]->GetBit(1, 1));
    auto none = MakeSurface(FORMATS[1], 2, 2);
    EXPECT_TRUE(none->CreateCollisionBitmasks(1, 1, 0, 4, 0).empty());
}

TEST(kaGuiSurface, CopiesShareTheImageWithoutFreeingIt)
{
    auto original = MakeSurface(FORMATS[1], 4, 4, 0x1234);
    original->CreateCollisionBitmasks(2, 2, 2, 4, 0);
    {
        // A copy points at the same SDL surface, is marked shared and gets no collision masks, and
        // assignment shares likewise; after both are destroyed the original's pixels still read
        // back and it keeps its four masks.
        kaGuiSurface copy(*original);
        EXPECT_EQ(copy.GetSurface(), original->GetSurface());
        EXPECT_TRUE(copy.IsShared());
        EXPECT_TRUE(copy.GetCollBitmaskList().empty());
        kaGuiSurface assigned("other", SDL_SWSURFACE, 2, 2, 16, 0xF800, 0x07E0, 0x001F, 0);
        assigned = copy;
        EXPECT_EQ(assigned.GetSurface(), original->GetSurface());
    }
    original->Lock();
    EXPECT_EQ(original->GetPixel(3, 3), 0x1234);
    original->Unlock();
    EXPECT_EQ(original->GetCollBitmaskList().size(), 4u);
}
}
