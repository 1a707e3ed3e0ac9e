/*
 * Damages real FMP maps in chosen ways, by cutting them and by flipping bytes, and sends each
 * result through LoadDamaged. A refused load must return -1 with ERROR_MALFORMED and leave nothing
 * loaded; an accepted one is scrolled, drawn and animated by Exercise. The helpers edit the IFF
 * framing in place: a 12-byte FORM, length and FMAP header, then chunks of a 4-byte id, a
 * big-endian length and the data, while map fields inside chunks are little-endian. The last test
 * measures peak memory in a child process for maps whose animations share one frame range.
 */
#include "ChildPeakMemory.h"
#include "FuzzSeeds.h"
#include "engine/kaLittleEndian.h"
#include "engine/kaMapTestSupport.h"
#include "tilemap/kaMapReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Real maps cut, flipped and enlarged: each damaged file is either refused
// with error code 2 or loaded, and a loaded one can be drawn anywhere and
// animated. A read outside the file shows up under the address sanitizer.
namespace
{
// kaMapReaderTest's table gives these as 255 x 16 blocks with 24 block structures and no
// animations, an 8-bit map with 7 animations, and a 100 x 100 map with a second layer.
const char* const SMALL_24 = "genesis_level1_24bit.fmp";
const char* const ANIMATED_8 = "editor_test2_8bit_anims.fmp";
const char* const COMPRESSED_24 = "editor_iso_24bit_v10_rle.fmp";

// Bytes go through Uint8 first, so a char above 0x7F does not sign-extend into the high bits.
Uint32 Big32(const std::string& bytes, size_t at)
{
    return (static_cast<Uint32>(static_cast<Uint8>(bytes[at])) << 24) |
           (static_cast<Uint32>(static_cast<Uint8>(bytes[at + 1])) << 16) |
           (static_cast<Uint32>(static_cast<Uint8>(bytes[at + 2])) << 8) | static_cast<Uint8>(bytes[at + 3]);
}

// The four bytes at at must already exist; they are overwritten high byte first, as IFF lengths
// are stored.
void SetBig32(std::string& bytes, size_t at, Uint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// Negative values wrap through the cast, so -1 writes FF FF and -32768 writes 00 80.
void SetLittle16(std::string& bytes, size_t at, int value)
{
    kaLittleEndian::Encode(static_cast<Uint16>(value), reinterpret_cast<unsigned char*>(&bytes[at]), 2);
}

// Wraps through Uint32 the same way, so -8 writes F8 FF FF FF.
void SetLittle32(std::string& bytes, size_t at, long value)
{
    kaLittleEndian::Encode(static_cast<Uint32>(value), reinterpret_cast<unsigned char*>(&bytes[at]), 4);
}

// The place of a chunk's header in a whole file.
size_t ChunkAt(const std::string& bytes, const char* id)
{
    // Chunks start after the 12 bytes of FORM, its length and FMAP, and each takes 8 header bytes
    // plus its data, so a chunk of length 100 puts the next one 108 bytes on. On no match the test
    // fails but 0 is returned and the caller goes on with that offset.
    for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + Big32(bytes, at + 4))
    {
        if (bytes.compare(at, 4, id) == 0)
            return at;
    }
    ADD_FAILURE() << "no chunk " << id;
    return 0;
}

size_t DataOf(const std::string& bytes, const char* id)
{
    // Skips the 4-byte id and the 4-byte length.
    return ChunkAt(bytes, id) + 8;
}

void FixForm(std::string& bytes)
{
    // The FORM length counts everything after its own 8 bytes, so a 1000-byte file gets 992.
    // Damage that changes the size calls this, so that only the inner fault is tested and not a
    // mismatched outer frame.
    SetBig32(bytes, 4, static_cast<Uint32>(bytes.size() - 8));
}

// Takes bytes off the end of a chunk, keeping every length right.
void Shrink(std::string& bytes, const char* id, Uint32 by)
{
    const size_t at = ChunkAt(bytes, id);
    const Uint32 length = Big32(bytes, at + 4);
    // by must not exceed the chunk's length; the chunk's last bytes go, and any chunk after it
    // moves up.
    bytes.erase(at + 8 + length - by, by);
    SetBig32(bytes, at + 4, length - by);
    FixForm(bytes);
}

void SetHeaderField(std::string& bytes, size_t offset, int value)
{
    // Offsets are into MPHD's data as kaMapFileBuilder lays it out: width at 4, height 6, block
    // width 12, block height 14, depth 16, structure size 18, structure count 20, graphic count
    // 22. The value is always written little-endian, which suits the real maps used here.
    SetLittle16(bytes, DataOf(bytes, "MPHD") + offset, value);
}

// Anim record 0 is the last 16 bytes of the animation chunk.
size_t FirstAnimRecord(const std::string& bytes)
{
    const size_t at = ChunkAt(bytes, "ANDT");
    // Each record is 16 bytes: type, two delay bytes, a zero, then 32-bit current, start and end
    // at +4, +8 and +12, the offsets the cases below write.
    return at + 8 + Big32(bytes, at + 4) - 16;
}

// What a game does with a loaded map: draws it all over and animates it.
void Exercise(kaMapReader& reader)
{
    auto target = MakeRgbTarget(160, 120, 0);
    for (int layer = 0; layer < kaMapReader::MAX_LAYERS; ++layer)
    {
        // Layers the map lacks are refused with a negative result and skipped.
        if (reader.MapChangeLayer(layer) < 0)
            continue;
        for (int step = 0; step < 4; ++step)
        {
            // Positions 0, 1/3, 2/3 and the full map size; MapMoveTo keeps the view inside the
            // map, so the last step shows the far edge.
            reader.MapMoveTo(step * reader.GetMapWidth() / 3, step * reader.GetMapHeight() / 3);
            reader.MapDrawBG(target.get());
            reader.MapDrawBGT(target.get());
            reader.MapUpdateAnims();
        }
        // Looks up every cell's block, so a cell naming a missing block or animation is resolved
        // at least once.
        for (int row = 0; row < reader.GetMapHeightInBlocks(); ++row)
            for (int column = 0; column < reader.GetMapWidthInBlocks(); ++column)
                reader.MapGetBlock(column, row);
    }
}

// -1 with code 2, or 0 and a map that can be used.
bool LoadDamaged(const std::string& bytes)
{
    // A fresh reader for each load, so no earlier map is still held.
    kaMapReader reader;
    const int result = LoadBytes(reader, bytes);
    // Any nonzero result must be exactly -1 with ERROR_MALFORMED; a damaged file is never reported
    // as a file error.
    if (result != 0)
    {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(reader.GetErrorCode(), kaMapReader::ERROR_MALFORMED);
        EXPECT_FALSE(reader.IsLoaded());
        return false;
    }
    Exercise(reader);
    return true;
}

// One damage case: a label for traces, the real map it starts from, an edit made in place on the
// file's bytes, and whether the load must succeed.
struct sDamage
{
    const char* what;
    const char* file;
    std::function<void(std::string&)> damage;
    bool loads;
};
}

TEST(kaMapDamage, DamagedRealMapsAreRefusedOrLoadSafely)
{
    // Every case edits a fresh copy of its file. The cases before the blank line must be refused;
    // those after it must load and survive Exercise.
    const sDamage cases[] = {
        {"FORM length one short", SMALL_24, [](std::string& b) { SetBig32(b, 4, Big32(b, 4) - 1); }, false},
        {"FORM length one long", SMALL_24, [](std::string& b) { SetBig32(b, 4, Big32(b, 4) + 1); }, false},
        {"cut after the FORM header", SMALL_24, [](std::string& b) { b.resize(12); }, false},
        {"cut inside the last chunk, FORM length fixed", SMALL_24,
         [](std::string& b) {
             // The last 100 bytes lie in the final chunk, so its length now runs past the file's
             // end.
             b.resize(b.size() - 100);
             FixForm(b);
         },
         false},
        {"cut inside a chunk header", SMALL_24,
         [](std::string& b) {
             // Keeps BODY's id and one byte of its length, leaving the chunk header itself
             // incomplete.
             b.resize(ChunkAt(b, "BODY") + 5);
             FixForm(b);
         },
         false},
        {"not FMAP", SMALL_24, [](std::string& b) { b[8] = 'X'; }, false},
        {"header length 4 GiB", SMALL_24, [](std::string& b) { SetBig32(b, ChunkAt(b, "MPHD") + 4, 0xFFFFFFFF); },
         false},
        {"header length 20", SMALL_24, [](std::string& b) { SetBig32(b, ChunkAt(b, "MPHD") + 4, 20); }, false},
        {"no header", SMALL_24, [](std::string& b) { b[ChunkAt(b, "MPHD")] = 'X'; }, false},
        {"no layer 0", SMALL_24, [](std::string& b) { b[ChunkAt(b, "BODY")] = 'X'; }, false},
        {"map width 0", SMALL_24, [](std::string& b) { SetHeaderField(b, 4, 0); }, false},
        {"map width -1", SMALL_24, [](std::string& b) { SetHeaderField(b, 4, -1); }, false},
        {"map width 32767", SMALL_24, [](std::string& b) { SetHeaderField(b, 4, 32767); }, false},
        {"map of 32767 x 32767", SMALL_24,
         [](std::string& b) {
             // 32767 x 32767 is about a billion cells, far more than the small file holds.
             SetHeaderField(b, 4, 32767);
             SetHeaderField(b, 6, 32767);
         },
         false},
        {"block width 0", SMALL_24, [](std::string& b) { SetHeaderField(b, 12, 0); }, false},
        {"block height -8", SMALL_24, [](std::string& b) { SetHeaderField(b, 14, -8); }, false},
        {"block width 10000", SMALL_24, [](std::string& b) { SetHeaderField(b, 12, 10000); }, false},
        {"block depth 7", SMALL_24, [](std::string& b) { SetHeaderField(b, 16, 7); }, false},
        {"block depth 32 over 24-bit graphics", SMALL_24, [](std::string& b) { SetHeaderField(b, 16, 32); }, false},
        {"block structures of 16 bytes", SMALL_24, [](std::string& b) { SetHeaderField(b, 18, 16); }, false},
        {"block structures of 32767 bytes", SMALL_24, [](std::string& b) { SetHeaderField(b, 18, 32767); }, false},
        {"32767 block structures", SMALL_24, [](std::string& b) { SetHeaderField(b, 20, 32767); }, false},
        {"-1 block structures", SMALL_24, [](std::string& b) { SetHeaderField(b, 20, -1); }, false},
        {"32767 block graphics", SMALL_24, [](std::string& b) { SetHeaderField(b, 22, 32767); }, false},
        {"map type 3", SMALL_24, [](std::string& b) { b[DataOf(b, "MPHD") + 3] = 3; }, false},
        {"map type -1", SMALL_24, [](std::string& b) { b[DataOf(b, "MPHD") + 3] = static_cast<char>(0xFF); },
         false},
        {"big-endian flag on a little-endian map", SMALL_24, [](std::string& b) { b[DataOf(b, "MPHD") + 2] = 0; },
         false},
        {"block structures cut short", SMALL_24, [](std::string& b) { Shrink(b, "BKDT", 32); }, false},
        {"block graphics cut short", SMALL_24, [](std::string& b) { Shrink(b, "BGFX", 1); }, false},
        {"layer 0 cut short", SMALL_24, [](std::string& b) { Shrink(b, "BODY", 2); }, false},
        {"palette cut short", ANIMATED_8, [](std::string& b) { Shrink(b, "CMAP", 3); }, false},
        {"8-bit map without palette", ANIMATED_8, [](std::string& b) { b[ChunkAt(b, "CMAP")] = 'X'; }, false},
        {"animations without end record", ANIMATED_8,
         [](std::string& b) {
             // Erases the frame lists and the end record in front of animation 0's record, leaving
             // ANDT 16 bytes long with only that record.
             const size_t at = ChunkAt(b, "ANDT");
             const Uint32 length = Big32(b, at + 4);
             b.erase(at + 8, length - 16);
             SetBig32(b, at + 4, 16);
             FixForm(b);
         },
         false},
        {"animation starting before its chunk", ANIMATED_8,
         [](std::string& b) { SetLittle32(b, FirstAnimRecord(b) + 8, -100000); }, false},
        {"animation ending in its records", ANIMATED_8,
         [](std::string& b) { SetLittle32(b, FirstAnimRecord(b) + 12, -8); }, false},
        {"animation ending past 2 GiB", ANIMATED_8,
         [](std::string& b) { SetLittle32(b, FirstAnimRecord(b) + 12, 0x7FFFFFFF); }, false},
        {"animation frame before its start", ANIMATED_8,
         [](std::string& b) { SetLittle32(b, FirstAnimRecord(b) + 4, -436); }, false},
        {"animation frame between entries", ANIMATED_8,
         [](std::string& b) { SetLittle32(b, FirstAnimRecord(b) + 4, -430); }, false},
        {"compressed layer with a zero control word", COMPRESSED_24,
         [](std::string& b) { SetLittle16(b, DataOf(b, "BODY"), 0); }, false},
        {"compressed run past the map", COMPRESSED_24,
         [](std::string& b) { SetLittle16(b, DataOf(b, "BODY"), -32768); }, false},
        {"compressed literals past the chunk", COMPRESSED_24,
         [](std::string& b) {
             // Cuts LYR1 to 2 bytes, then makes them a control word asking for 100 literal cells,
             // 200 bytes the chunk no longer has.
             Shrink(b, "LYR1", Big32(b, ChunkAt(b, "LYR1") + 4) - 2);
             SetLittle16(b, DataOf(b, "LYR1"), 100);
         },
         false},
        {"compressed layer cut short", COMPRESSED_24, [](std::string& b) { Shrink(b, "BODY", 2); }, false},
        {"compressed layer with cells to spare", COMPRESSED_24,
         [](std::string& b) {
             // Appends control word 1 and cell 5: one literal cell after the layer is already
             // full.
             const size_t at = ChunkAt(b, "LYR1");
             b.insert(at + 8 + Big32(b, at + 4), "\x01\x00\x05\x00", 4);
             SetBig32(b, at + 4, Big32(b, at + 4) + 4);
             FixForm(b);
         },
         false},
        {"unknown chunk running past the end", SMALL_24,
         [](std::string& b) {
             // A 12-byte JUNK chunk whose length field, 8 bytes from the end, becomes 1000 though
             // only 4 data bytes follow.
             b += kaMapFileBuilder::Chunk("JUNK", "abcd");
             SetBig32(b, b.size() - 8, 1000);
             FixForm(b);
         },
         false},

        {"unknown chunk at the end", SMALL_24,
         [](std::string& b) {
             // A well-formed unknown chunk at the end must be skipped, not refused.
             b += kaMapFileBuilder::Chunk("JUNK", "abcd");
             FixForm(b);
         },
         true},
        {"a pad byte at the end", SMALL_24,
         [](std::string& b) {
             // One byte after the last chunk, too short for a chunk header, must still load.
             b += '\0';
             FixForm(b);
         },
         true},
        {"cells naming blocks and animations that do not exist", SMALL_24,
         [](std::string& b) {
             // The first 40 cells alternate 32767 and values counting up from -32768, far past the
             // 24 block structures, and this map has no animations.
             const size_t at = DataOf(b, "BODY");
             for (int i = 0; i < 40; ++i)
                 SetLittle16(b, at + static_cast<size_t>(i) * 2, i % 2 ? 32767 : -32768 + i);
         },
         true},
        {"block graphics at 2 GiB", SMALL_24,
         [](std::string& b) {
             // The 32-bit graphic field opens each 32-byte structure; all 24 of this map's blocks
             // get 0x7FFFFFFF.
             const size_t at = DataOf(b, "BKDT");
             for (size_t block = 0; block < 24; ++block)
                 SetLittle32(b, at + block * 32, 0x7FFFFFFF);
         },
         true},
        {"negative block graphics", SMALL_24,
         [](std::string& b) {
             // -5 in every block's graphic field.
             const size_t at = DataOf(b, "BKDT");
             for (size_t block = 0; block < 24; ++block)
                 SetLittle32(b, at + block * 32, -5);
         },
         true},
        {"fewer block graphics than the file holds", SMALL_24, [](std::string& b) { SetHeaderField(b, 22, 3); },
         true},
        {"no block structures", SMALL_24, [](std::string& b) { SetHeaderField(b, 20, 0); }, true},
        {"animation frames naming missing blocks", ANIMATED_8,
         [](std::string& b) {
             // ANDT opens with the frame lists, so its first 40 32-bit entries become -32 and
             // 0x7FFFFFF0 by turns.
             const size_t at = DataOf(b, "ANDT");
             for (size_t entry = 0; entry < 40; ++entry)
                 SetLittle32(b, at + entry * 4, entry % 2 ? 0x7FFFFFF0 : -32);
         },
         true},
        {"animation delays of -128 and 127", ANIMATED_8,
         [](std::string& b) {
             // Animation 0's two delay bytes become 0x80, -128 if read as signed; record - 15 is
             // the delay byte of the record before it, animation 1's, set to 127.
             const size_t record = FirstAnimRecord(b);
             b[record + 1] = static_cast<char>(0x80);
             b[record + 2] = static_cast<char>(0x80);
             b[record - 15] = 127;
         },
         true},
        {"animation types no editor writes", ANIMATED_8,
         [](std::string& b) {
             // Type 100 on animation 0, and 0x80 in the type byte of animation 1, whose record
             // comes 16 bytes before.
             const size_t record = FirstAnimRecord(b);
             b[record] = 100;
             b[record - 16] = static_cast<char>(0x80);
         },
         true},
        {"compressed cells naming a missing animation", COMPRESSED_24,
         [](std::string& b) { SetLittle16(b, DataOf(b, "LYR1") + 2, -32768); }, true},
    };
    for (const sDamage& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.file << ": " << c.what);
        // A fresh copy for each case, so edits never add up.
        std::string bytes = ReadRealMap(c.file);
        // The helpers read past the 12-byte FORM header, so a shorter file would break them.
        ASSERT_GT(bytes.size(), 12u);
        c.damage(bytes);
        EXPECT_EQ(LoadDamaged(bytes), c.loads);
    }
}

TEST(kaMapDamage, EveryCutOfARealMapIsRefusedOrLoadsSafely)
{
    for (const char* file : {SMALL_24, ANIMATED_8, COMPRESSED_24})
    {
        const std::string whole = ReadRealMap(file);
        // The step is 1 + size / 211, about 211 cuts per file starting at 0 bytes; a 10,000-byte
        // file is cut every 48 bytes, 209 times.
        for (size_t length = 0; length < whole.size(); length += 1 + whole.size() / 211)
        {
            SCOPED_TRACE(testing::Message() << file << " cut to " << length << " bytes");
            std::string bytes = whole.substr(0, length);
            // Without FixForm the FORM length still names the whole file, so every cut must be
            // refused.
            EXPECT_FALSE(LoadDamaged(bytes)) << "the FORM length no longer fits";
            // Below 12 bytes there is no FORM length to correct.
            if (length < 12)
                continue;
            FixForm(bytes);
            // With the FORM length matching, refusing and loading are both allowed; only
            // LoadDamaged's own checks count.
            LoadDamaged(bytes);
        }
    }
}

// Every byte of the headers, the block structures' first records, the
// animation records and the compressed layers' first control words, flipped.
TEST(kaMapDamage, FlippedBytesAreRefusedOrLoadSafely)
{
    const struct
    {
        const char* file;
        const char* chunk;
        size_t bytes;
        bool fromEnd;
    } areas[] = {
        {SMALL_24, "MPHD", 48, false},     {SMALL_24, "BKDT", 72, false},
        {ANIMATED_8, "MPHD", 48, false},   {ANIMATED_8, "ANDT", 144, true},
        {ANIMATED_8, "ANDT", 24, false},   {COMPRESSED_24, "MPHD", 48, false},
        {COMPRESSED_24, "BODY", 24, false}, {COMPRESSED_24, "LYR1", 24, false},
    };
    for (const auto& area : areas)
    {
        const std::string whole = ReadRealMap(area.file);
        // at is the chunk header, so an area not counted from the end starts with the 8 header
        // bytes, and a fromEnd area ends where the chunk's data ends.
        const size_t at = ChunkAt(whole, area.chunk);
        const size_t end = at + 8 + Big32(whole, at + 4);
        const size_t first = area.fromEnd ? end - area.bytes : at;
        // Also stops at the file's end, should an area run past it.
        for (size_t i = first; i < first + area.bytes && i < whole.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << area.file << " byte " << i << " of chunk " << area.chunk);
            std::string bytes = whole;
            // ~ inverts all eight bits, so every byte gets a value other than its own.
            bytes[i] = static_cast<char>(~bytes[i]);
            // Either outcome is allowed, as long as it meets LoadDamaged's checks.
            LoadDamaged(bytes);
        }
    }
}

// Animations that all name one large frame range once copied it each: a
// 262 KB map took 2 GB (and a 4.7 MB one 23 GB). The range is held once,
// whoever names it.
TEST(kaMapDamage, AnimationsSharingOneLargeFrameRangeHoldItOnce)
{
    // Builds a 4 x 4 map of type 1 whose cells alternate animations 0 and 1, with anims animations
    // that all cover the same entries, every frame block 1.
    const auto sharedRange = [](int entries, int anims) {
        kaMapFileBuilder map = ColourMap(4, 4);
        map.mapType = 1;
        for (size_t i = 0; i < map.layers[0].size(); ++i)
            map.layers[0][i] = i % 2 ? -1 : -2;
        return WithChunk(map, "ANDT",
                         WindowAnimData(std::vector<int>(static_cast<size_t>(entries) + 1, 1),
                                        std::vector<sWindowAnim>(static_cast<size_t>(anims),
                                                                 {kaMapReader::ANIM_LOOPF, 1, entries, 1}),
                                        1));
    };
    // 262,144 four-byte entries make the 1 MB range; holding a copy per animation would mean about
    // 1 GB for 1,000 animations, against the 64 MiB limit below.
    const struct
    {
        const char* what;
        std::string bytes;
        int anims;
    } cases[] = {
        {"8,192 animations over one 128 KB range",
         ReadDiskFile(FuzzSeedPath("fmp", "map-shared-animation-ranges.fmp")), 8192},
        {"1,000 animations over one 1 MB range", sharedRange(262144, 1000), 1000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // PeakGrowthInChild runs the load in a child process and reports its peak memory growth;
        // the assertion below reads -1 as the load failing there.
        const long long growth = PeakGrowthInChild([&c] {
            kaMapReader reader;
            if (LoadBytes(reader, c.bytes) != 0 || reader.GetNumAnims() != c.anims)
                return false;
            // In the built map cell 0 is -2, animation 1, whose frames are all block 1, so graphic
            // 1 shows the animation was resolved through the shared range.
            const sTileStructure* shown = reader.MapGetBlock(0, 0);
            if (!shown || shown->bgGraphic != 1)
                return false;
            Exercise(reader);
            return true;
        });
        ASSERT_NE(growth, -1) << "the map did not load with its animations in the child";
        // 64ll << 20 is 64 MiB.
        EXPECT_LT(growth, 64ll << 20) << "bytes taken for a " << c.bytes.size() << "-byte map";
    }
}
