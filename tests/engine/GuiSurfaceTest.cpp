/*
 * Tests GUI_Surface in several areas. The image database loads each name once and shares it, and
 * loads from loose files or data archive members. Missing, broken and oversized images are refused
 * with a warning. The tests also cover colour keying, pixel access at every depth, nested locks,
 * fading, the water effect with its kept rows, recording and replaying drawing, and saving BMPs.
 * The fixture opens an 800 x 600 16-bit display and a pics folder in a scratch folder, and
 * TearDown clears the database before quitting video. The water tests reset the effect's static
 * state and seed kaMathRandom first, so every run plays the same frames.
 */
#include "oldgui/Surface.h"

#include "ChildPeakMemory.h"
#include "FuzzSeeds.h"
#include "engine/GuiImageTestSupport.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaMathRandom.h"
#include "engine/kaVideoSystem.h"
#include "oldgui/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// Loading converts to the display's format, so these tests open the
// 800 x 600 x 16 display on the dummy driver.
class GuiSurfaceDatabase : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(kaVideoSystem::GetInstance()->Init(800, 600, false, 16), nullptr);
        // mkdir is the POSIX call. The fixture's images are written into this pics folder.
        ASSERT_EQ(mkdir((m_scratch / "pics").c_str(), 0755), 0);
    }
    void TearDown() override
    {
        GUI_Surface::ClearSurfaceDatabase();
        kaVideoSystem::GetInstance()->Quit();
    }

    // Locks around the read, because GetPixel needs a lock.
    Uint32 FirstPixel(GUI_Surface* surface)
    {
        surface->Lock();
        const Uint32 pixel = surface->GetPixel(0, 0);
        surface->Unlock();
        return pixel;
    }

    // Packs 8-bit channels into 565 by keeping their top bits. For example, (255, 0, 0) becomes 31
    // << 11 = 0xF800.
    Uint32 Display565(Uint8 r, Uint8 g, Uint8 b) { return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); }

    ScratchFolder m_scratch;
};

TEST_F(GuiSurfaceDatabase, OneImagePerNameSharedAndSurvivingEitherUser)
{
    WriteDiskFile(m_scratch / "pics/red.bmp", BitmapBytes(4, 3, 255, 0, 0));
    WriteDiskFile(m_scratch / "pics/blue.bmp", BitmapBytes(4, 3, 0, 0, 255));
    ScopedWorkingFolder inside(m_scratch.Path());

    // Both orders of release are tried, because the shared image must outlive whichever user lets
    // go first.
    for (bool destroyFirst : {true, false})
    {
        GUI_Surface* first = new GUI_Surface("pics/red.bmp", false);
        // Loading the same name again must return a surface sharing the same SDL_Surface.
        GUI_Surface* second = GUI_SurfaceLoad("pics/red.bmp");
        GUI_Surface* other = new GUI_Surface("pics/blue.bmp", false);
        EXPECT_EQ(first->GetSurface(), second->GetSurface());
        EXPECT_NE(first->GetSurface(), other->GetSurface());
        EXPECT_TRUE(first->IsShared());
        EXPECT_EQ(first->GetWidth(), 4);
        EXPECT_EQ(first->GetHeight(), 3);
        // The file is 24-bit, but the loaded image has the display's 16 bits.
        EXPECT_EQ(first->GetSurface()->format->BitsPerPixel, 16);

        GUI_Surface* survivor = destroyFirst ? second : first;
        (destroyFirst ? first : second)->DecRef();
        EXPECT_EQ(FirstPixel(survivor), Display565(255, 0, 0));
        EXPECT_EQ(FirstPixel(other), Display565(0, 0, 255));
        survivor->DecRef();
        other->DecRef();
    }
}

TEST_F(GuiSurfaceDatabase, LooseFileWinsAndArchiveMembersDecodeWithOrWithoutTypeHint)
{
    const std::string green = BitmapBytes(2, 2, 0, 255, 0);
    // both.bmp exists in the archive and on disk, and the red loose file must win. nodot has no
    // extension, so it is decoded without a type hint and must come out 5 x 1 and white (0xFFFF).
    DataArchive archive(m_scratch / "data.dat", {{"pics/both.bmp", green},
                                                 {"pics/only.bmp", green},
                                                 {"pics/nodot", BitmapBytes(5, 1, 255, 255, 255)}});
    WriteDiskFile(m_scratch / "pics/both.bmp", BitmapBytes(2, 2, 255, 0, 0));
    ScopedWorkingFolder inside(m_scratch.Path());

    GUI_Surface both("pics/both.bmp", false);
    GUI_Surface only("pics/only.bmp", false);
    GUI_Surface noDot("pics/nodot", false);
    EXPECT_EQ(FirstPixel(&both), Display565(255, 0, 0));
    EXPECT_EQ(FirstPixel(&only), Display565(0, 255, 0));
    EXPECT_EQ(noDot.GetWidth(), 5);
    EXPECT_EQ(FirstPixel(&noDot), 0xFFFFu);
}

TEST_F(GuiSurfaceDatabase, AMissingOrBrokenImageThrowsNamingItAndWarnsOncePerName)
{
    DataArchive archive(m_scratch / "data.dat", {{"pics/broken.png", "not an image at all"}});
    // The file begins like a BMP but holds no valid header.
    WriteDiskFile(m_scratch / "pics/garbage.bmp", "BMxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
    ScopedWorkingFolder inside(m_scratch.Path());

    // The empty name is among the cases. Each failure's message must contain the name it was asked
    // for.
    for (const char* name : {"pics/missing.png", "pics/garbage.bmp", "pics/broken.png", ""})
    {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        // Each name is tried twice. The warning must appear once, with no second "could not be
        // loaded" after it.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            try
            {
                GUI_Surface surface(name, false);
                ADD_FAILURE() << "loaded an image that is not there";
            }
            catch (const GUI_Exception& failure)
            {
                EXPECT_NE(std::strstr(failure.GetMessage(), name), nullptr) << failure.GetMessage();
            }
        }
        const std::string warnings = testing::internal::GetCapturedStderr();
        const std::string warning = std::string("image ") + name + " could not be loaded";
        const size_t first = warnings.find(warning);
        EXPECT_NE(first, std::string::npos) << warnings;
        EXPECT_EQ(warnings.find("could not be loaded", first + warning.size()), std::string::npos) << warnings;
    }

    // A name far longer than any message field is cut, not overrun.
    const std::string longName = "pics/" + std::string(300, 'n') + ".png";
    testing::internal::CaptureStderr();
    EXPECT_THROW(GUI_Surface(longName.c_str(), false), GUI_Exception);
    // The warning from the first attempt is discarded.
    testing::internal::GetCapturedStderr();
    try
    {
        GUI_Surface surface(longName.c_str(), false);
    }
    catch (const GUI_Exception& failure)
    {
        // The message is cut to exactly 127 characters.
        EXPECT_EQ(std::strlen(failure.GetMessage()), 127u);
    }
}

// A picture is refused before it is decoded when its member or its header
// says it is too large, from the archive as from a loose file: a member
// declaring 4 GB of zeros once cost 4.2 GB to refuse, under an old unrelated
// SDL message, and a 16000 x 16000 PNG loaded at 1.25 GB. Each is loaded in
// a child process, whose peak memory is the measure.
TEST_F(GuiSurfaceDatabase, TooLargeImagesAreRefusedUndecodedSayingWhy)
{
    const std::string path = m_scratch / "data.dat";
    WriteZip(path, {{"pics/small.png", PngBytes(3, 2)}});
    // As the hostile archives have them: the bomb deflated, pictures stored.
    const sPackedZeros bomb = PackZeros(4294967000ull);
    AppendRawMember(path, "pics/bomb.png", Z_DEFLATED, bomb.packed, 4294967000ul, bomb.crc);
    // The two large PNGs are stored uncompressed (method 0). They pass the member size check but
    // are refused by their headers.
    const std::string png16k = PngBytes(16000, 16000);
    const std::string png30k = PngBytes(30000, 30000);
    AppendRawMember(path, "pics/png16k.png", 0, png16k, png16k.size(), Crc(png16k));
    AppendRawMember(path, "pics/png30k.png", 0, png30k, png30k.size(), Crc(png30k));
    DataArchive archive(path);
    WriteDiskFile(m_scratch / "pics/png16k-loose.png", png16k);
    // A file holding only a PNG header of 30000 x 30000, taken from the fuzz seed folder.
    WriteDiskFile(m_scratch / "pics/png30kh-loose.png",
                  ReadDiskFile(FuzzSeedPath("image_header", "png-30000-header-only.png")));
    ScopedWorkingFolder inside(m_scratch.Path());

    // 16777216 pixels is 4096 x 4096.
    const std::string larger = ", more than 16777216";
    const struct
    {
        const char* name;
        std::string reason;
    } cases[] = {
        {"pics/bomb.png", "its data archive member declares 4294967000 bytes, more than the 67108864 a picture may have"},
        {"pics/png16k.png", "its header gives 16000 x 16000 pixels" + larger},
        {"pics/png30k.png", "its header gives 30000 x 30000 pixels" + larger},
        {"pics/png16k-loose.png", "its header gives 16000 x 16000 pixels" + larger},
        {"pics/png30kh-loose.png", "its header gives 30000 x 30000 pixels" + larger},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The stale error must not turn up in any warning.
        SDL_SetError("an earlier failure");
        testing::internal::CaptureStderr();
        // The warning tells whether it was refused, so the memory is
        // measured whatever came of it.
        const long long growth = PeakGrowthInChild([&c] {
            try
            {
                GUI_Surface refused(c.name, false);
            }
            catch (const GUI_Exception&)
            {
            }
            return true;
        });
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(warnings, std::string("image ") + c.name + " could not be loaded: " + c.reason + "\n");
        ASSERT_NE(growth, -1) << "the child did not end normally";
        EXPECT_LT(growth, 64ll << 20) << "bytes taken to load it";
    }
    // The small picture in the same archive must still load as 3 pixels wide and black.
    GUI_Surface small("pics/small.png", false);
    EXPECT_EQ(small.GetWidth(), 3);
    EXPECT_EQ(FirstPixel(&small), 0u);
}

TEST_F(GuiSurfaceDatabase, SetAlphaActsOnlyWhenAlphaWasAskedFor)
{
    WriteDiskFile(m_scratch / "pics/plain.bmp", BitmapBytes(2, 2, 10, 20, 30));
    WriteDiskFile(m_scratch / "pics/alpha.bmp", BitmapBytes(2, 2, 10, 20, 30));
    ScopedWorkingFolder inside(m_scratch.Path());

    GUI_Surface plain("pics/plain.bmp", false);
    GUI_Surface alpha("pics/alpha.bmp", true);
    EXPECT_FALSE(plain.HasAlpha());
    EXPECT_TRUE(alpha.HasAlpha());
    // An image loaded without alpha ignores SetAlpha and keeps its flags and a per-surface alpha
    // of 255, whereas the one loaded with alpha takes 100.
    plain.SetAlpha(SDL_SRCALPHA, 100);
    alpha.SetAlpha(SDL_SRCALPHA, 100);
    EXPECT_FALSE(plain.GetSurface()->flags & SDL_SRCALPHA);
    EXPECT_EQ(plain.GetSurface()->format->alpha, 255);
    EXPECT_TRUE(alpha.GetSurface()->flags & SDL_SRCALPHA);
    EXPECT_EQ(alpha.GetSurface()->format->alpha, 100);
}

TEST_F(GuiSurfaceDatabase, EveryConstructorKeysOnMagenta)
{
    // Four 16-bit pixels a row for two rows, so the pitch is 8 bytes.
    Uint16 pixels[4 * 2] = {};
    WriteDiskFile(m_scratch / "pics/key.bmp", BitmapBytes(2, 2, 1, 2, 3));
    ScopedWorkingFolder inside(m_scratch.Path());

    GUI_Surface created("created", SDL_SWSURFACE, 4, 2, 16, 0xF800, 0x07E0, 0x001F, 0);
    // The surface wraps the caller's buffer with a pitch of 8 instead of allocating its own
    // pixels.
    GUI_Surface wrapped("wrapped", pixels, 4, 2, 16, 8, 0xF800, 0x07E0, 0x001F, 0);
    GUI_Surface adopted("adopted", SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    GUI_Surface loaded("pics/key.bmp", false);
    for (GUI_Surface* surface : {&created, &wrapped, &adopted, &loaded})
    {
        SCOPED_TRACE(surface->GetName());
        EXPECT_TRUE(surface->GetSurface()->flags & SDL_SRCCOLORKEY);
        // Each surface keys on magenta mapped through its own format, whatever its depth.
        EXPECT_EQ(surface->GetColorKey(), surface->MapRGB(255, 0, 255));
        EXPECT_EQ(surface->GetSurface()->format->colorkey, surface->MapRGB(255, 0, 255));
    }

    // The wrapped pixels stay the caller's and see the surface's writes.
    wrapped.Lock();
    EXPECT_TRUE(wrapped.DrawPixel(3, 1, 255, 255, 255));
    wrapped.Unlock();
    // Pixel (3, 1) is at index 1 * 4 + 3 = 7, and white in 565 is 0xFFFF.
    EXPECT_EQ(pixels[7], 0xFFFF);

    try
    {
        GUI_Surface impossible("impossible", SDL_SWSURFACE, -5, 16, 16, 0xF800, 0x07E0, 0x001F, 0);
        ADD_FAILURE() << "made a surface of negative width";
    }
    catch (const GUI_Exception& failure)
    {
        // A negative width fails allocation. The message gives f=0 because SDL_SWSURFACE is 0.
        EXPECT_STREQ(failure.GetMessage(), "failed to allocate surface (f=0, w=-5, h=16, d=16)");
    }
}

TEST(GuiSurface, PixelsReadBackAtEveryDepthAndNothingIsWrittenOutsideTheImage)
{
    struct Case
    {
        int depth;
        Uint32 rmask, gmask, bmask;
    };
    // Depth 8 uses 3-3-2 masks, and 24 and 32 use 8 bits a channel.
    const Case cases[] = {{8, 0xE0, 0x1C, 0x03},
                          {16, 0xF800, 0x07E0, 0x001F},
                          {24, 0xFF0000, 0x00FF00, 0x0000FF},
                          {32, 0x00FF0000, 0x0000FF00, 0x000000FF}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        GUI_Surface surface("pixels", SDL_SWSURFACE, 5, 3, c.depth, c.rmask, c.gmask, c.bmask, 0);
        surface.Fill(nullptr, 0);
        surface.Lock();
        EXPECT_TRUE(surface.DrawPixel(4, 2, 255, 255, 255));
        // With width 5 and height 3, x 5, x -1 and y 3 lie outside, and DrawPixel returns false
        // for each.
        EXPECT_FALSE(surface.DrawPixel(5, 0, 255, 255, 255));
        EXPECT_FALSE(surface.DrawPixel(-1, 0, 255, 255, 255));
        EXPECT_FALSE(surface.DrawPixel(0, 3, 255, 255, 255));
        EXPECT_EQ(surface.GetPixel(4, 2), surface.MapRGB(255, 255, 255));
        EXPECT_EQ(surface.GetPixel(3, 2), 0u);
        // Reading outside the image returns 0.
        EXPECT_EQ(surface.GetPixel(5, 2), 0u);
        Uint8 r = 0, g = 0, b = 0;
        surface.GetPixel(4, 2, r, g, b);
        EXPECT_EQ(r, 255);
        // Green is not checked here.
        EXPECT_EQ(b, 255);
        surface.Unlock();
        EXPECT_FALSE(surface.IsLocked());
    }

    // Three-byte pixels are kept low byte first.
    GUI_Surface packed("packed", SDL_SWSURFACE, 2, 1, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    packed.Lock();
    packed.DrawPixel(1, 0, 0x12, 0x34, 0x56);
    // The second pixel starts 3 bytes in.
    const Uint8* bytes = static_cast<const Uint8*>(packed.GetSurface()->pixels) + 3;
    // 0x123456 is stored as the bytes 0x56, 0x34, 0x12.
    EXPECT_EQ(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16), 0x123456);
    EXPECT_EQ(packed.GetPixel(1, 0), 0x123456u);
    packed.Unlock();
}

TEST(GuiSurface, LocksNestSoRoutinesThatLockForThemselvesWorkInsideACallersLock)
{
    GUI_Surface surface("nested", SDL_SWSURFACE, 2, 2, 16, 0xF800, 0x07E0, 0x001F, 0);
    surface.Fill(nullptr, 0xFFFF);
    surface.Lock();
    // FadeToBlack locks and unlocks for itself, and inside the caller's lock that nests. The
    // surface stays locked until the caller's own Unlock.
    surface.FadeToBlack(0.0f);
    EXPECT_TRUE(surface.IsLocked());
    EXPECT_EQ(surface.GetPixel(1, 1), 0u);
    surface.Unlock();
    EXPECT_FALSE(surface.IsLocked());
}

TEST(GuiSurfaceDeathTest, PixelAccessNeedsALock)
{
    GUI_Surface surface("unlocked", SDL_SWSURFACE, 2, 2, 16, 0xF800, 0x07E0, 0x001F, 0);
    // Reading or unlocking without a lock hits an assertion whose text contains m_bIsLocked.
    EXPECT_DEATH(surface.GetPixel(0, 0), "m_bIsLocked");
    EXPECT_DEATH(surface.Unlock(), "m_bIsLocked");
}

TEST(GuiSurface, FadeToBlackDarkensSixteenBitImagesThroughTheirPitch)
{
    struct Case
    {
        float factor;
        Uint16 expected;
    };
    // White is (31, 63, 31); a factor of 1 keeps 15/16 of each channel.
    const Case cases[] = {{0.0f, 0x0000}, {1.0f, (29 << 11) | (59 << 5) | 29}, {-3.0f, 0x0000},
                          {0.5f, (15 << 11) | (31 << 5) | 15}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.factor);
        // An odd width leaves padding at the end of every row.
        GUI_Surface surface("fade", SDL_SWSURFACE, 3, 4, 16, 0xF800, 0x07E0, 0x001F, 0);
        // Three 16-bit pixels are 6 bytes, so a pitch above 6 means padding. A loop that ignored
        // pitch would misplace every row after the first.
        ASSERT_GT(surface.GetSurface()->pitch, 6);
        surface.Fill(nullptr, 0xFFFF);
        surface.FadeToBlack(c.factor);
        // FadeToBlack releases its own lock.
        EXPECT_FALSE(surface.IsLocked());
        surface.Lock();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(surface.GetPixel(x, y), c.expected) << x << "," << y;
        surface.Unlock();
    }

    // The same level on another 16-bit layout is darkened by that layout.
    GUI_Surface first("565", SDL_SWSURFACE, 2, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    GUI_Surface second("555", SDL_SWSURFACE, 2, 1, 16, 0x7C00, 0x03E0, 0x001F, 0);
    first.Fill(nullptr, 0xFFFF);
    // 555 white is 0x7FFF. A factor of 1 takes each 5-bit channel from 31 to 29.
    second.Fill(nullptr, 0x7FFF);
    first.FadeToBlack(1.0f);
    second.FadeToBlack(1.0f);
    second.Lock();
    EXPECT_EQ(second.GetPixel(1, 0), static_cast<Uint32>((29 << 10) | (29 << 5) | 29));
    second.Unlock();

    GUI_Surface deep("deep", SDL_SWSURFACE, 3, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    deep.Fill(nullptr, 0xFFFFFF);
    deep.FadeToBlack(0.0f);
    EXPECT_FALSE(deep.IsLocked());
    deep.Lock();
    // Even at 0, the 32-bit surface is left as it was, unlike the 16-bit ones above.
    EXPECT_EQ(deep.GetPixel(2, 1), 0xFFFFFFu);
    deep.Unlock();
}

namespace
{
// Every pixel, row after row.
std::vector<Uint32> Snapshot(GUI_Surface& surface)
{
    // Pixels are stored row after row, so pixel (x, y) is at index y * width + x.
    std::vector<Uint32> pixels;
    surface.Lock();
    for (int y = 0; y < surface.GetHeight(); ++y)
        for (int x = 0; x < surface.GetWidth(); ++x)
            pixels.push_back(surface.GetPixel(x, y));
    surface.Unlock();
    return pixels;
}

// Red rising along the rows and green down the columns, so that a row
// pushed sideways shows.
void PaintRamps(GUI_Surface& surface)
{
    surface.Lock();
    for (int y = 0; y < surface.GetHeight(); ++y)
        for (int x = 0; x < surface.GetWidth(); ++x)
            surface.DrawPixel(x, y, static_cast<Uint8>(x * 6), static_cast<Uint8>(y * 20), 0);
    surface.Unlock();
}
}

TEST(GuiSurface, WaterEffectShiftsWholeRowsLeftAndEndsItsLines)
{
    const int width = 40;
    const int height = 12;
    GUI_Surface surface("water", SDL_SWSURFACE, width, height, 16, 0xF800, 0x07E0, 0x001F, 0);
    GUI_Surface deep("deep", SDL_SWSURFACE, width, height, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    PaintRamps(surface);
    // The 32-bit surface is expected to come through every frame unchanged.
    deep.Fill(nullptr, 0x123456);
    const std::vector<Uint32> deepBefore = Snapshot(deep);

    GUI_Surface::ResetWaterEffect();
    kaMathRandom::Seed(1);
    bool started = false;
    bool shifted = false;
    // The loop stops once lines have started and then all of them have ended, or after 20000
    // frames.
    for (int frame = 0; frame < 20000 && !(started && GUI_Surface::GetWaterLines().empty()); ++frame)
    {
        const std::vector<Uint32> before = Snapshot(surface);
        GUI_Surface::WaterEffect(&surface, 1.0f, 1, 4, 3.0f);
        GUI_Surface::WaterEffect(&deep, 1.0f, 1, 4, 3.0f);
        EXPECT_FALSE(surface.IsLocked());
        // The fourth argument caps the lines at 4.
        ASSERT_LE(GUI_Surface::GetWaterLines().size(), 4u);
        started = started || !GUI_Surface::GetWaterLines().empty();
        const std::vector<Uint32> after = Snapshot(surface);
        for (int y = 0; y < height; ++y)
        {
            const Uint32* was = &before[y * width];
            const Uint32* now = &after[y * width];
            if (std::equal(was, was + width, now))
                continue;
            // A touched row is the old row moved left, its tail left as it was.
            int shift = 1;
            // Finds the smallest shift at which the new row starts with the old row from that
            // offset.
            while (shift < width && !std::equal(was + shift, was + width, now))
                ++shift;
            ASSERT_LT(shift, width) << "row " << y << " is not a left shift";
            // The last pixels of a shifted row keep their old values. For example, with a shift of
            // 3, now[0..36] is was[3..39] and now[37..39] is still was[37..39].
            EXPECT_TRUE(std::equal(was + width - shift, was + width, now + width - shift));
            shifted = true;
        }
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(shifted);
    EXPECT_TRUE(GUI_Surface::GetWaterLines().empty());
    EXPECT_EQ(Snapshot(deep), deepBefore);
}

// Restoring the kept rows before each frame gives back the picture as
// drawn, and what was kept is exactly the rows the water changed.
TEST(GuiSurface, RestoringTheRowsTheWaterKeptGivesBackThePictureAsDrawn)
{
    const int width = 40;
    const int height = 12;
    GUI_Surface surface("water", SDL_SWSURFACE, width, height, 16, 0xF800, 0x07E0, 0x001F, 0);
    PaintRamps(surface);
    const std::vector<Uint32> drawn = Snapshot(surface);

    GUI_Surface::ResetWaterEffect();
    kaMathRandom::Seed(1);
    bool pushed = false;
    for (int frame = 0; frame < 3000; ++frame)
    {
        // Restoring before each frame must give back the picture as drawn and empty the kept rows.
        GUI_Surface::RestoreWaterRows(&surface);
        ASSERT_EQ(Snapshot(surface), drawn) << "frame " << frame;
        EXPECT_TRUE(GUI_Surface::GetKeptWaterRows().empty());
        // The last argument makes the effect keep the rows it changes so they can be restored.
        GUI_Surface::WaterEffect(&surface, 1.0f, 2, 4, 3.0f, true);
        const std::vector<Uint32> after = Snapshot(surface);
        const std::vector<int>& kept = GUI_Surface::GetKeptWaterRows();
        for (int y = 0; y < height; ++y)
        {
            const bool changed = !std::equal(&drawn[y * width], &drawn[y * width] + width, &after[y * width]);
            const bool wasKept = std::find(kept.begin(), kept.end(), y) != kept.end();
            ASSERT_EQ(wasKept, changed) << "frame " << frame << ", row " << y;
            pushed = pushed || changed;
        }
        // No row may be kept twice.
        EXPECT_EQ(std::set<int>(kept.begin(), kept.end()).size(), kept.size()) << "a row kept twice";
    }
    EXPECT_TRUE(pushed);
    GUI_Surface::ResetWaterEffect();
    EXPECT_TRUE(GUI_Surface::GetKeptWaterRows().empty());
}

// Drawn again from a recording, the ops give inside the parts what drawing
// them gave, with the alpha each was drawn with, and nothing outside.
TEST(GuiSurface, ARecordingDrawsAgainOnlyInsideItsParts)
{
    GUI_Surface sprite("sprite", SDL_SWSURFACE, 6, 6, 16, 0xF800, 0x07E0, 0x001F, 0);
    sprite.Fill(nullptr, 0x07E0);
    SDL_Rect hole{2, 2, 2, 2};
    // The hole is magenta, the key colour, so it stays transparent when blitted.
    sprite.Fill(&hole, sprite.MapRGB(255, 0, 255));
    const auto drawFrame = [&sprite](GUI_Surface* target) {
        target->Fill(nullptr, 0x001F);
        SDL_Rect bar{0, 8, 30, 3};
        target->Fill(&bar, 0xF800);
        // The first blit is drawn at alpha 128, and the alpha is then turned off. Replay must use
        // the alpha that each blit was drawn with.
        SDL_SetAlpha(sprite.GetSurface(), SDL_SRCALPHA, 128);
        SDL_Rect at{3, 1, 0, 0};
        sprite.Blit(nullptr, target, &at);
        SDL_SetAlpha(sprite.GetSurface(), 0, 255);
        SDL_Rect corner{1, 1, 4, 4};
        SDL_Rect later{20, 5, 0, 0};
        sprite.Blit(&corner, target, &later);
    };
    GUI_Surface whole("whole", SDL_SWSURFACE, 30, 12, 16, 0xF800, 0x07E0, 0x001F, 0);
    drawFrame(&whole);

    GUI_Surface replayed("replayed", SDL_SWSURFACE, 30, 12, 16, 0xF800, 0x07E0, 0x001F, 0);
    replayed.Fill(nullptr, 0);
    std::vector<GUI_DrawOp> ops;
    // While recording, drawing aimed at replayed is stored as ops instead of being drawn. The 4
    // ops are two fills and two blits.
    GUI_Surface::RecordDrawing(&replayed, &ops);
    drawFrame(&replayed);
    GUI_Surface::RecordDrawing(nullptr, nullptr);
    ASSERT_EQ(ops.size(), 4u);
    replayed.Lock();
    EXPECT_EQ(replayed.GetPixel(0, 0), 0u) << "recording draws nothing";
    replayed.Unlock();

    // The second part covers x 18 to 29 and y 4 to 7. It takes in rows 5 to 7 of the 4 x 4 blit at
    // (20, 5) and leaves out its row 8.
    const std::vector<SDL_Rect> parts = {{0, 0, 8, 12}, {18, 4, 12, 4}};
    GUI_Surface::ReplayDrawing(&replayed, ops, parts);
    // Replay must leave the sprite's alpha flag off, as it was.
    EXPECT_EQ(sprite.GetSurface()->flags & SDL_SRCALPHA, 0u) << "the sprite's own alpha is left as it was";
    whole.Lock();
    replayed.Lock();
    for (int y = 0; y < 12; ++y)
    {
        for (int x = 0; x < 30; ++x)
        {
            bool inside = false;
            for (const SDL_Rect& part : parts)
                inside = inside || (x >= part.x && x < part.x + part.w && y >= part.y && y < part.y + part.h);
            // Pixels outside every part must stay 0, from the first fill before recording.
            EXPECT_EQ(replayed.GetPixel(x, y), inside ? whole.GetPixel(x, y) : 0u) << x << "," << y;
        }
    }
    replayed.Unlock();
    whole.Unlock();
}

TEST(GuiSurface, SaveBMPWritesTheGivenNameOrTheScreenshot)
{
    ScratchFolder scratch;
    GUI_Surface surface("shot", SDL_SWSURFACE, 6, 5, 16, 0xF800, 0x07E0, 0x001F, 0);
    surface.Fill(nullptr, 0x07E0);

    EXPECT_TRUE(surface.SaveBMP((scratch / "named.bmp").c_str()));
    {
        ScopedWorkingFolder inside(scratch.Path());
        // A null or empty name writes screenshot.bmp in the working folder.
        EXPECT_TRUE(surface.SaveBMP(nullptr));
        EXPECT_TRUE(surface.SaveBMP(""));
    }
    for (const char* name : {"named.bmp", "screenshot.bmp"})
    {
        SDL_Surface* written = SDL_LoadBMP((scratch / name).c_str());
        ASSERT_NE(written, nullptr) << name;
        EXPECT_EQ(written->w, 6);
        EXPECT_EQ(written->h, 5);
        Uint32 first = 0;
        std::memcpy(&first, written->pixels, written->format->BytesPerPixel);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(first, written->format, &r, &g, &b);
        EXPECT_EQ(r, 0) << name;
        // Green 0x07E0 read back through 8 bits is at least 63 << 2 = 252.
        EXPECT_GE(g, 252) << name;
        EXPECT_EQ(b, 0) << name;
        SDL_FreeSurface(written);
    }
    // A path into a folder that does not exist makes SaveBMP return false.
    EXPECT_FALSE(surface.SaveBMP((scratch / "no/such/folder.bmp").c_str()));
}
}
