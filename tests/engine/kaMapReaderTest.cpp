/*
 * Loads the sample maps and maps made with kaMapFileBuilder, and checks what kaMapReader makes of
 * them. Most tests build or read a file and load it with LoadBytes or LoadMap. They then read
 * cells back with MapGetTile and MapGetBlock, step animations with MapUpdateAnims and
 * MapInitAnims, and draw into an RGB target to compare pixels. Built maps are run under all three
 * map types where the encoding matters. A fixture starts the video system for the parallax tests
 * and runs them inside a scratch working folder.
 */
#include "FuzzSeeds.h"
#include "engine/kaMapTestSupport.h"
#include "engine/kaVideoSystem.h"
#include "tilemap/kaMapReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Fill colour of the targets, so pixels left undrawn or keyed out can be told apart.
const Uint32 BACKGROUND = 0x123456;

// The graphic a cell's block shows, -1 for none.
int GraphicAt(const kaMapReader& reader, int column, int row)
{
    const sTileStructure* block = reader.MapGetBlock(column, row);
    return block ? block->bgGraphic : -1;
}

// What opaque drawing leaves of a tile's pixel over BACKGROUND: pixel value 0
// lets it show through.
Uint32 DrawnRgb(kaGuiSurface* tile, int x, int y)
{
    return RawAt(tile, x, y) == 0 ? BACKGROUND : RgbAt(tile, x, y);
}
}

TEST(kaMapReader, RealMapsLoadWithTheSizesTheirHeadersGive)
{
    const struct
    {
        const char* file;
        int width, height, blockWidth, blockHeight, depth;
        int blocks, graphics, anims;
        bool secondLayer;
    } maps[] = {
        {"editor_iso_24bit_v10_rle.fmp", 100, 100, 64, 31, 24, 17, 36, 0, true},
        {"editor_smooth_24bit.fmp", 100, 100, 32, 32, 24, 49, 49, 0, false},
        {"editor_test2_8bit_anims.fmp", 50, 50, 32, 32, 8, 174, 165, 7, false},
        {"editor_test_8bit_v03.fmp", 100, 100, 16, 16, 8, 102, 81, 8, false},
        {"genesis_level1_24bit.fmp", 255, 16, 24, 8, 24, 24, 24, 0, false},
        {"genesis_level3_8bit.fmp", 160, 16, 24, 8, 8, 9, 9, 0, false},
    };
    for (const auto& m : maps)
    {
        SCOPED_TRACE(m.file);
        kaMapReader reader;
        // Also hands each real map's bytes to KeepFuzzSeed under fmp.
        KeepFuzzSeed("fmp", m.file, ReadDiskFile(RealMapPath(m.file)));
        // The last two arguments are the view size, as TheViewStaysInsideTheMap shows.
        ASSERT_EQ(reader.LoadMap(RealMapPath(m.file).c_str(), 0, 0, 800, 600), 0);
        EXPECT_EQ(reader.GetErrorCode(), kaMapReader::ERROR_NONE);
        EXPECT_EQ(reader.GetMapWidthInBlocks(), m.width);
        EXPECT_EQ(reader.GetMapHeightInBlocks(), m.height);
        EXPECT_EQ(reader.GetMapBlockWidth(), m.blockWidth);
        EXPECT_EQ(reader.GetMapBlockHeight(), m.blockHeight);
        // Pixel size is blocks times block size, so the first genesis map is 255 * 24 = 6120 wide.
        EXPECT_EQ(reader.GetMapWidth(), m.width * m.blockWidth);
        EXPECT_EQ(reader.GetMapHeight(), m.height * m.blockHeight);
        EXPECT_EQ(reader.GetMapBPP(), m.depth);
        EXPECT_EQ(reader.GetNumBlockStructures(), m.blocks);
        EXPECT_EQ(reader.GetNumBlockGraphics(), m.graphics);
        EXPECT_EQ(reader.GetNumAnims(), m.anims);
        // Only the isometric map has a second layer; in the others layer 1 is refused with -1.
        EXPECT_EQ(reader.MapChangeLayer(1), m.secondLayer ? 1 : -1);
    }
}

// The cells, graphics and colours were read out of the files by hand; the
// editor's block structures often show another graphic than their own
// number (block 159 of the animation map shows graphic 2).
TEST(kaMapReader, ADrawnViewShowsTheGraphicOfEachCellsBlock)
{
    const struct
    {
        const char* file;
        int layer, column, row, graphic;
        int pixelX, pixelY;
        Uint32 rgb;
    } cells[] = {
        {"editor_test2_8bit_anims.fmp", 0, 14, 18, 2, 0, 0, 0x9285A9},
        {"editor_test2_8bit_anims.fmp", 0, 20, 25, 1, 0, 0, 0xAAA2C3},
        {"editor_test_8bit_v03.fmp", 0, 57, 60, 31, 0, 0, 0xD8D0A0},
        {"genesis_level1_24bit.fmp", 0, 194, 0, 9, 2, 1, 0xF8F6F8},
        {"genesis_level3_8bit.fmp", 0, 130, 5, 2, 6, 0, 0xF8F6F8},
        {"editor_iso_24bit_v10_rle.fmp", 0, 3, 13, 2, 30, 0, 0x424258},
        {"editor_iso_24bit_v10_rle.fmp", 1, 1, 17, 1, 30, 0, 0x2FA705},
        {"editor_smooth_24bit.fmp", 0, 31, 16, 22, 0, 0, 0x000080},
    };
    for (const auto& c : cells)
    {
        SCOPED_TRACE(testing::Message() << c.file << " layer " << c.layer << " cell " << c.column << ", " << c.row);
        kaMapReader reader;
        ASSERT_EQ(reader.LoadMap(RealMapPath(c.file).c_str(), 0, 0, 320, 240), 0);
        ASSERT_EQ(reader.MapChangeLayer(c.layer), c.layer);
        const int bw = reader.GetMapBlockWidth();
        const int bh = reader.GetMapBlockHeight();
        // Puts the cell 37 and 29 pixels in from the view's corner when MapMoveTo need not clamp;
        // left and top below use the position actually taken, so clamping near an edge does no
        // harm.
        reader.MapMoveTo(c.column * bw - 37, c.row * bh - 29);
        EXPECT_EQ(GraphicAt(reader, c.column, c.row), c.graphic);

        auto target = MakeRgbTarget(320, 240, BACKGROUND);
        reader.MapDrawBG(target.get());
        const int left = c.column * bw - reader.MapGetXPosition();
        const int top = c.row * bh - reader.MapGetYPosition();
        EXPECT_EQ(RgbAt(target.get(), left + c.pixelX, top + c.pixelY), c.rgb);

        // Every pixel of the cell is the graphic's, or shows through where
        // the graphic's pixel value is 0.
        kaGuiSurface* tile = reader.GetTileSurface(c.graphic);
        ASSERT_NE(tile, nullptr);
        int wrong = 0;
        for (int y = 0; y < bh; ++y)
        {
            for (int x = 0; x < bw; ++x)
            {
                // Skips the cell's pixels that fall outside the 320 x 240 target.
                if (left + x < 0 || top + y < 0 || left + x >= 320 || top + y >= 240)
                    continue;
                // Each mismatching pixel adds 1.
                wrong += RgbAt(target.get(), left + x, top + y) != DrawnRgb(tile, x, y);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Animation 0 of the editor's map loops forward over the blocks that show
// graphics 40 to 43 with a delay of 2, animation 2 over nine blocks with a
// delay of 3: a frame lasts delay + 1 updates.
TEST(kaMapReader, TheEditorMapsBlockAnimationsLoopForwardAtTheirDelay)
{
    kaMapReader reader;
    ASSERT_EQ(reader.LoadMap(RealMapPath("editor_test2_8bit_anims.fmp").c_str(), 0, 0, 800, 600), 0);
    // Cells hold -1 - n for animation n, so -1 is animation 0 and -3 is animation 2.
    EXPECT_EQ(reader.MapGetTile(20, 23), -1) << "animation 0";
    EXPECT_EQ(reader.MapGetTile(20, 20), -3) << "animation 2";
    const int first[] = {40, 41, 42, 43};
    const int second[] = {93, 94, 95, 112, 113, 114, 130, 131, 132};
    for (int update = 0; update < 40; ++update)
    {
        SCOPED_TRACE(testing::Message() << update << " updates");
        // Delay 2 gives 3 updates per frame and delay 3 gives 4, so after 7 updates the first
        // animation is at 42 and the second at 94.
        EXPECT_EQ(GraphicAt(reader, 20, 23), first[(update / 3) % 4]);
        EXPECT_EQ(GraphicAt(reader, 20, 20), second[(update / 4) % 9]);
        reader.MapUpdateAnims();
    }

    auto target = MakeRgbTarget(64, 64, BACKGROUND);
    // Makes cell (20, 23) the view's top-left block without clamping on this 1600 x 1600 map, so
    // target pixel (16, 16) is the graphic's pixel (16, 16).
    reader.MapMoveTo(20 * 32, 23 * 32);
    reader.MapDrawBG(target.get());
    const int shown = GraphicAt(reader, 20, 23);
    EXPECT_EQ(RgbAt(target.get(), 16, 16), DrawnRgb(reader.GetTileSurface(shown), 16, 16));

    // Puts every animation back on its first frame.
    reader.MapInitAnims();
    EXPECT_EQ(GraphicAt(reader, 20, 23), 40);
    EXPECT_EQ(GraphicAt(reader, 20, 20), 93);
}

TEST(kaMapReader, EveryAnimationTypeStepsByItsRule)
{
    // Blocks 1 to 3 show graphics 1 to 3; each animation runs over them.
    const struct
    {
        // In the expected lists ONCE falls back to its first frame after one run, ONCEH stays on
        // its last, and an unknown type such as 42 never leaves its current frame.
        int type;
        int delay;
        int current;
        std::vector<int> shown;
    } anims[] = {
        {kaMapReader::ANIM_NONE, 0, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {kaMapReader::ANIM_LOOPF, 0, 0, {1, 2, 3, 1, 2, 3, 1, 2, 3}},
        {kaMapReader::ANIM_LOOPR, 0, 2, {3, 2, 1, 3, 2, 1, 3, 2, 1}},
        {kaMapReader::ANIM_ONCE, 0, 0, {1, 2, 3, 1, 1, 1, 1, 1, 1}},
        {kaMapReader::ANIM_ONCEH, 0, 0, {1, 2, 3, 3, 3, 3, 3, 3, 3}},
        {kaMapReader::ANIM_PPFF, 0, 0, {1, 2, 3, 2, 1, 2, 3, 2, 1}},
        {kaMapReader::ANIM_PPRR, 0, 2, {3, 2, 1, 2, 3, 2, 1, 2, 3}},
        {kaMapReader::ANIM_LOOPF, 2, 0, {1, 1, 1, 2, 2, 2, 3, 3, 3}},
        {42, 0, 1, {2, 2, 2, 2, 2, 2, 2, 2, 2}},
    };
    // One cell per animation in a 9 x 1 map; cell i holds -1 - i, animation i.
    kaMapFileBuilder file = ColourMap(static_cast<int>(std::size(anims)), 1);
    for (size_t i = 0; i < std::size(anims); ++i)
    {
        // current indexes the frames, so LOOPR and PPRR start on block 3.
        file.anims.push_back({anims[i].type, anims[i].delay, {1, 2, 3}, anims[i].current});
        file.layers[0][i] = -1 - static_cast<int>(i);
    }
    for (int mapType : {0, 1, 2})
    {
        SCOPED_TRACE(testing::Message() << "map type " << mapType);
        file.mapType = mapType;
        kaMapReader reader;
        ASSERT_EQ(LoadBytes(reader, file.Bytes()), 0);
        // Two passes of nine updates, the second after MapInitAnims.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (size_t step = 0; step < anims[0].shown.size(); ++step)
            {
                for (size_t i = 0; i < std::size(anims); ++i)
                    EXPECT_EQ(GraphicAt(reader, static_cast<int>(i), 0), anims[i].shown[step])
                        << "animation type " << anims[i].type << " after " << step << " updates";
                reader.MapUpdateAnims();
            }
            // A finished single run starts over too.
            reader.MapInitAnims();
        }
    }
}

// Animations are windows into one list of frames, which a file may let them
// share or overlap: each still steps through its own window only.
TEST(kaMapReader, AnimationsSharingOrOverlappingFramesKeepToTheirOwn)
{
    // The shared list of block numbers; entry 0 lies in no window below.
    const std::vector<int> entries = {1, 1, 2, 3, 4};
    const struct
    {
        // The expected lists read the fields as first entry, count and starting entry: {LOOPF, 2,
        // 3, 3} starts at entry 3 and loops over entries 2 to 4, showing blocks 3, 4, 2.
        sWindowAnim anim;
        std::vector<int> shown;
    } anims[] = {
        {{kaMapReader::ANIM_LOOPF, 1, 3, 1}, {1, 2, 3, 1, 2, 3}},
        {{kaMapReader::ANIM_LOOPF, 2, 3, 3}, {3, 4, 2, 3, 4, 2}},
        {{kaMapReader::ANIM_LOOPR, 1, 3, 1}, {1, 3, 2, 1, 3, 2}},
        {{kaMapReader::ANIM_PPFF, 1, 4, 1}, {1, 2, 3, 4, 3, 2}},
        {{kaMapReader::ANIM_NONE, 4, 1, 4}, {4, 4, 4, 4, 4, 4}},
    };
    std::vector<sWindowAnim> windows;
    kaMapFileBuilder file = ColourMap(static_cast<int>(std::size(anims)), 1);
    for (size_t i = 0; i < std::size(anims); ++i)
    {
        windows.push_back(anims[i].anim);
        file.layers[0][i] = -1 - static_cast<int>(i);
    }
    for (int mapType : {0, 1, 2})
    {
        SCOPED_TRACE(testing::Message() << "map type " << mapType);
        file.mapType = mapType;
        kaMapReader reader;
        // The file gets an ANDT chunk that WindowAnimData builds from the shared entries in this
        // map type's numbering.
        ASSERT_EQ(LoadBytes(reader, WithChunk(file, "ANDT", WindowAnimData(entries, windows, mapType))), 0);
        ASSERT_EQ(reader.GetNumAnims(), static_cast<int>(std::size(anims)));
        for (size_t step = 0; step < anims[0].shown.size(); ++step)
        {
            for (size_t i = 0; i < std::size(anims); ++i)
                EXPECT_EQ(GraphicAt(reader, static_cast<int>(i), 0), anims[i].shown[step])
                    << "animation " << i << " after " << step << " updates";
            reader.MapUpdateAnims();
        }
    }
}

TEST(kaMapReader, PixelsOfEveryDepthBecomeThisMachinesValues)
{
    const struct
    {
        int depth;
        Uint32 filePixel;
        int targetDepth;
        Uint32 rmask, gmask, bmask;
        Uint32 expected;
    } depths[] = {
        {8, 7, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456},
        {15, 0x1234, 16, 0x7C00, 0x03E0, 0x001F, 0x1234},
        {16, 0xF81F, 16, 0xF800, 0x07E0, 0x001F, 0xF81F},
        {16, 0x1234, 16, 0xF800, 0x07E0, 0x001F, 0x1234},
        {24, 0x123456, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456},
        {32, 0xFF123456, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456},
    };
    for (const auto& d : depths)
    {
        SCOPED_TRACE(testing::Message() << d.depth << " bits, pixel " << std::hex << d.filePixel);
        kaMapFileBuilder file;
        file.depth = d.depth;
        file.width = 2;
        file.blocks = {{0, 0}, {1, 0}};
        file.AddSolidGraphic(0);
        file.AddSolidGraphic(d.filePixel);
        file.layers = {{0, 1}};
        // Palette entry 7's colour sits at bytes 21 to 23, three bytes per entry.
        if (d.depth == 8)
        {
            file.palette.assign(768, 0);
            file.palette[21] = 0x12;
            file.palette[22] = 0x34;
            file.palette[23] = 0x56;
        }
        kaMapReader reader;
        ASSERT_EQ(LoadBytes(reader, file.Bytes()), 0);
        // A target at the case's depth and masks; the file's pixel must come out in this layout.
        std::unique_ptr<kaGuiSurface> target(
            new kaGuiSurface("target", SDL_SWSURFACE, 8, 4, d.targetDepth, d.rmask, d.gmask, d.bmask, 0));
        // Pixel value 1 marks places nothing was drawn.
        target->Fill(nullptr, 1);
        reader.MapDrawBG(target.get());
        // Cell 1 covers x 4 to 7 of the 8 x 4 target, so (5, 2) lies inside it; the mask drops
        // bits outside the colour masks, such as the 32-bit pixel's alpha.
        EXPECT_EQ(RawAt(target.get(), 5, 2) & (d.rmask | d.gmask | d.bmask), d.expected);
        EXPECT_EQ(RawAt(target.get(), 1, 2), 1u) << "graphic 0 is all 0 and keyed";
    }
}

TEST(kaMapReader, MapTypesAndByteOrdersHoldTheSameCells)
{
    // A 5 x 3 map; cells -1 and -2 sit at columns 2 and 3 of row 1.
    kaMapFileBuilder file = ColourMap(5, 3);
    file.anims.push_back({kaMapReader::ANIM_LOOPF, 0, {2, 3}, 0});
    file.anims.push_back({kaMapReader::ANIM_LOOPF, 0, {4}, 0});
    // Runs of 1s and 4s and lone cells exercise both kinds of control word in type 2.
    file.layers[0] = {0, 1, 1, 1, 2, 3, 3, -1, -2, 4, 4, 4, 4, 4, 0};
    file.layers.push_back({4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1});
    for (int mapType : {0, 1, 2})
    {
        for (bool littleEndian : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "map type " << mapType << (littleEndian ? "" : ", big-endian"));
            file.mapType = mapType;
            file.littleEndian = littleEndian;
            kaMapReader reader;
            ASSERT_EQ(LoadBytes(reader, file.Bytes()), 0);
            for (int layer = 0; layer < 2; ++layer)
            {
                ASSERT_EQ(reader.MapChangeLayer(layer), layer);
                std::vector<int> cells;
                for (int i = 0; i < 15; ++i)
                    cells.push_back(reader.MapGetTile(i % 5, i / 5));
                EXPECT_EQ(cells, file.layers[static_cast<size_t>(layer)]);
            }
            reader.MapChangeLayer(0);
            EXPECT_EQ(GraphicAt(reader, 2, 1), 2) << "animation 0 at its first frame";
            EXPECT_EQ(GraphicAt(reader, 3, 1), 4);
        }
    }
}

TEST(kaMapReader, CellsNamingNothingAreDrawnAsNothing)
{
    kaMapFileBuilder file = ColourMap(6, 1);
    // Added after ColourMap's blocks; its graphic 99 does not exist.
    file.blocks.push_back({99, 0});
    file.anims.push_back({kaMapReader::ANIM_LOOPF, 0, {99}, 0});
    // A block, a block past the structures, one whose graphic is missing, an
    // animation of a missing block and a missing animation.
    file.layers[0] = {1, 77, 5, -1, -9, 1};
    kaMapReader reader;
    ASSERT_EQ(LoadBytes(reader, file.Bytes()), 0);
    // Only column 2, the block whose graphic is missing, still yields a structure.
    for (int column = 1; column < 5; ++column)
        EXPECT_EQ(reader.MapGetBlock(column, 0) == nullptr, column != 2) << column;
    auto target = MakeRgbTarget(24, 4, BACKGROUND);
    reader.MapDrawBG(target.get());
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(RgbAt(target.get(), column * 4 + 1, 1), column % 5 == 0 ? 0xFF0000u : BACKGROUND) << column;
    // Three updates of an animation over the missing block 99, which must run without failing.
    for (int update = 0; update < 3; ++update)
        reader.MapUpdateAnims();
}

// Graphic 0 is green here, so the two kinds of drawing key different pixels.
TEST(kaMapReader, OpaqueDrawingKeysZeroAndTransparentDrawingTheFirstGraphicsCorner)
{
    kaMapFileBuilder file = ColourMap(2, 1);
    file.graphics[0].assign(16, 0x00FF00);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            file.graphics[1][static_cast<size_t>(y * 4 + x)] = x < 2 ? 0x000000 : 0x00FF00;
    file.layers[0] = {1, 2};
    kaMapReader reader;
    ASSERT_EQ(LoadBytes(reader, file.Bytes()), 0);
    // Drawing twice shows that neither kind of drawing changes what the other keys.
    for (int pass = 0; pass < 2; ++pass)
    {
        auto target = MakeRgbTarget(8, 4, BACKGROUND);
        reader.MapDrawBG(target.get());
        // Opaque drawing treats black as pixel value 0 and lets BACKGROUND through, while green is
        // drawn.
        EXPECT_EQ(RgbAt(target.get(), 0, 0), BACKGROUND);
        EXPECT_EQ(RgbAt(target.get(), 3, 0), 0x00FF00u);

        target = MakeRgbTarget(8, 4, BACKGROUND);
        // Transparent drawing keys graphic 0's green corner instead, so black is drawn and green
        // shows through.
        reader.MapDrawBGT(target.get());
        EXPECT_EQ(RgbAt(target.get(), 0, 0), 0x000000u);
        EXPECT_EQ(RgbAt(target.get(), 3, 0), BACKGROUND);
        EXPECT_EQ(RgbAt(target.get(), 5, 0), BACKGROUND) << "green block 2 is all key colour";
    }
}

TEST(kaMapReader, TheViewStaysInsideTheMap)
{
    kaMapReader reader;
    // 255 x 16 blocks of 24 x 8 pixels: 6120 x 128.
    ASSERT_EQ(reader.LoadMap(RealMapPath("genesis_level1_24bit.fmp").c_str(), 0, 0, 800, 600), 0);
    EXPECT_EQ(reader.MapGetViewWidth(), 800);
    EXPECT_EQ(reader.MapGetViewHeight(), 128) << "narrowed to the map";
    // Negative positions clamp to 0.
    reader.MapMoveTo(-5, -5);
    EXPECT_EQ(reader.MapGetXPosition(), 0);
    EXPECT_EQ(reader.MapGetYPosition(), 0);
    reader.MapMoveTo(100000, 100000);
    EXPECT_EQ(reader.MapGetXPosition(), 6120 - 800) << "the last column can be seen";
    EXPECT_EQ(reader.MapGetYPosition(), 0);
    reader.MapMoveTo(77, 3);
    EXPECT_EQ(reader.MapGetXPosition(), 77);

    // Views stay at least 3 blocks wide and high, even past a smaller map.
    kaMapFileBuilder tiny = ColourMap(2, 2);
    // 2 x 2 blocks of 4 x 4 pixels make an 8 x 8 map; the 1000 x 1 view request becomes 12 x 12,
    // three blocks each way.
    const std::string bytes = tiny.Bytes();
    ScratchFolder scratch;
    WriteDiskFile(scratch / "tiny.fmp", bytes);
    ASSERT_EQ(reader.LoadMap((scratch / "tiny.fmp").c_str(), 0, 0, 1000, 1), 0);
    EXPECT_EQ(reader.MapGetViewWidth(), 12);
    EXPECT_EQ(reader.MapGetViewHeight(), 12);
    // The view is larger than the map, so any position clamps to 0.
    reader.MapMoveTo(5, 5);
    EXPECT_EQ(reader.MapGetXPosition(), 0);
    EXPECT_EQ(reader.MapGetYPosition(), 0);
}

TEST(kaMapReader, ChangingToALayerOutsideTheMapKeepsTheLayer)
{
    kaMapReader reader;
    ASSERT_EQ(reader.LoadMap(RealMapPath("editor_iso_24bit_v10_rle.fmp").c_str(), 0, 0, 800, 600), 0);
    ASSERT_EQ(reader.MapChangeLayer(1), 1);
    // The map has layers 0 and 1 only, so each of these is refused.
    for (int layer : {8, -1, 2, 7, 100})
    {
        EXPECT_EQ(reader.MapChangeLayer(layer), -1) << layer;
        EXPECT_EQ(reader.MapGetLayer(), 1);
    }
    EXPECT_EQ(reader.MapChangeLayer(0), 0);
}

TEST(kaMapReader, SetBlockAndGetTileSpeakTheSameNumbers)
{
    kaMapFileBuilder file = ColourMap(3, 2);
    file.anims.push_back({kaMapReader::ANIM_LOOPF, 0, {3}, 0});
    file.anims.push_back({kaMapReader::ANIM_LOOPF, 0, {4}, 0});
    kaMapReader reader;
    ASSERT_EQ(LoadBytes(reader, file.Bytes()), 0);
    reader.MapSetBlock(1, 1, 2);
    reader.MapSetBlock(2, 1, -2);
    reader.MapSetBlock(0, 0, 40000);
    // Column 3 and column -1 are outside the 3 x 2 map, so these two calls change nothing.
    reader.MapSetBlock(3, 0, 1);
    reader.MapSetBlock(-1, 0, 1);
    EXPECT_EQ(reader.MapGetTile(1, 1), 2);
    EXPECT_EQ(reader.MapGetTile(2, 1), -2) << "animation 1";
    EXPECT_EQ(GraphicAt(reader, 2, 1), 4);
    EXPECT_EQ(reader.MapGetTile(0, 0), 0) << "a number no cell can hold";
    EXPECT_EQ(reader.MapGetTile(3, 0), -1) << "outside the map";
    EXPECT_EQ(reader.MapGetBlock(3, 0), nullptr);
    EXPECT_EQ(reader.MapGetBlock(0, -1), nullptr);
}

TEST(kaMapReader, FilesThatCannotBeOpenedOrAreNoMapsAreRefusedWithTheirCode)
{
    ScratchFolder scratch;
    WriteDiskFile(scratch / "text.fmp", "just some text, no map at all");
    WriteDiskFile(scratch / "empty.fmp", "");
    kaMapReader reader;
    const struct
    {
        std::string path;
        int code;
    } files[] = {
        {scratch / "missing.fmp", kaMapReader::ERROR_FILE},
        {scratch / "text.fmp", kaMapReader::ERROR_MALFORMED},
        {scratch / "empty.fmp", kaMapReader::ERROR_MALFORMED},
    };
    for (const auto& f : files)
    {
        // A map held before is gone after a failed load.
        ASSERT_EQ(reader.MapLoad(RealMapPath("genesis_level3_8bit.fmp").c_str()), 0);
        EXPECT_EQ(reader.LoadMap(f.path.c_str(), 0, 0, 100, 100), -1) << f.path;
        EXPECT_EQ(reader.GetErrorCode(), f.code) << f.path;
        EXPECT_FALSE(reader.IsLoaded());
        // After the failure the reader reports no graphics and no blocks.
        EXPECT_EQ(reader.GetNumBlockGraphics(), 0);
        EXPECT_EQ(reader.MapGetBlock(0, 0), nullptr);
    }
    // A null path counts as a file error, not a malformed map.
    EXPECT_EQ(reader.MapLoad(nullptr), -1);
    EXPECT_EQ(reader.GetErrorCode(), kaMapReader::ERROR_FILE);
}

namespace
{
class kaMapReaderParallax : public testing::Test
{
protected:
    void SetUp() override
    {
        // The video system comes up first, at 64 x 48 and 16 bits, before the image is written.
        ASSERT_NE(kaVideoSystem::GetInstance()->Init(64, 48, false, 16), nullptr);
        // 8 x 4: the left half red, the right half blue, one white pixel at
        // (3, 1).
        SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        ASSERT_NE(image, nullptr);
        SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 0, 0, 255));
        SDL_Rect left{0, 0, 4, 4};
        SDL_FillRect(image, &left, SDL_MapRGB(image->format, 255, 0, 0));
        SDL_Rect dot{3, 1, 1, 1};
        SDL_FillRect(image, &dot, SDL_MapRGB(image->format, 255, 255, 255));
        // inside makes the scratch folder the working folder, so the tests name the image by its
        // bare file name.
        ASSERT_EQ(SDL_SaveBMP(image, (scratch / "sky-map-test.bmp").c_str()), 0);
        SDL_FreeSurface(image);
    }

    // Undoes SetUp's Init after each test.
    void TearDown() override { kaVideoSystem::GetInstance()->Quit(); }

    // Declared before inside, so the folder exists when inside is built and is still there when
    // inside, destroyed first, leaves it.
    ScratchFolder scratch;
    ScopedWorkingFolder inside{scratch.Path()};
};
}

TEST_F(kaMapReaderParallax, TheImageIsTiledAtHalfTheViewPosition)
{
    kaMapReader reader;
    reader.CreateParallax("sky-map-test.bmp");
    auto target = MakeRgbTarget(20, 10, BACKGROUND);
    reader.DrawParallax(target.get());
    EXPECT_EQ(RgbAt(target.get(), 0, 0), BACKGROUND) << "nothing without a map";

    WriteDiskFile(scratch / "wide.fmp", ColourMap(40, 20).Bytes());
    // A 40 x 20 map of 4 x 4 blocks, 160 x 80 pixels, seen through a 16 x 16 view.
    ASSERT_EQ(reader.LoadMap("wide.fmp", 0, 0, 16, 16), 0);
    reader.RestoreParallax();
    // Half of (6, 2) is (3, 1), the image's white pixel.
    reader.MapMoveTo(6, 2);
    reader.DrawParallax(target.get());
    // Shifted by (3, 1): the white pixel lands on (0, 0) and repeats every
    // 8 x 4 pixels.
    for (int y : {0, 4, 8})
        for (int x : {0, 8, 16})
            EXPECT_EQ(RgbAt(target.get(), x, y), 0xFFFFFFu) << x << ", " << y;
    // Target (x, y) shows image ((x + 3) % 8, (y + 1) % 4): (1, 0) takes (4, 1) and (19, 9) takes
    // (6, 2), both blue, while (6, 9) takes (1, 2), red.
    EXPECT_EQ(RgbAt(target.get(), 1, 0), 0x0000FFu);
    EXPECT_EQ(RgbAt(target.get(), 19, 9), 0x0000FFu);
    EXPECT_EQ(RgbAt(target.get(), 6, 9), 0xFF0000u);
}

TEST_F(kaMapReaderParallax, AMissingImageIsWarnedAboutAndNotDrawn)
{
    WriteDiskFile(scratch / "wide.fmp", ColourMap(40, 20).Bytes());
    kaMapReader reader;
    ASSERT_EQ(reader.LoadMap("wide.fmp", 0, 0, 16, 16), 0);
    // gtest's stderr capture collects the warning CreateParallax prints.
    testing::internal::CaptureStderr();
    reader.CreateParallax("no-such-sky.bmp");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("no-such-sky.bmp"), std::string::npos) << warnings;
    auto target = MakeRgbTarget(20, 10, BACKGROUND);
    // No image was loaded, so the target keeps BACKGROUND.
    reader.DrawParallax(target.get());
    EXPECT_EQ(RgbAt(target.get(), 5, 5), BACKGROUND);
}
