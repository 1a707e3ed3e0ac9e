/*
 * Reads a tile map in the FMP format, an IFF FORM of type FMAP, from a file or from memory.
 * Lengths and counts are checked against the bytes at hand, and the reader keeps blocks,
 * animations, up to MAX_LAYERS layers of cells and one kaGuiSurface per block graphic. MapLoad
 * reads the file, MapLoadFromMemory runs Decode, which finds the chunks and hands each to its
 * MapDecode method, and MapRelocate then wraps the converted graphics in surfaces. Any failure
 * ends in MapFreeMem, so the reader is either fully loaded or empty. Afterwards the game moves the
 * view, advances animations and draws the current layer and a tiled parallax picture.
 */
#include "tilemap/kaMapReader.h"

#include "engine/kaError.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaLittleEndian.h"
#include "oldgui/Exception.h"

#include <algorithm>
#include <cstring>
#include <new>

// Sections:
//   Local helpers
//   Loading and freeing
//   Finding the chunks
//   Decoding the chunks
//   Tile pictures
//   Cells, layers and the view
//   Animations
//   Drawing

// ==== Local helpers ====
namespace
{
// A chunk starts with a 4-byte id and a 4-byte big-endian length. The form adds its type "FMAP"
// after those 8 bytes.
const unsigned long CHUNK_HEADER = 8;
const unsigned long FORM_HEADER = 12;
const unsigned long PALETTE_BYTES = 256 * 3;
const unsigned long MIN_HEADER_BYTES = 24;
// Only the first 32 bytes of a block structure have a known meaning.
const int MIN_BLOCK_STRUCT = 32;
// One animation record: type, delay and count, then a byte not read here, then three 4-byte
// positions for the current, start and stop frame.
const unsigned long ANIM_RECORD = 16;
// Old maps address animation n as -16 * (n + 1); a value of -1 to -15
// addresses none, and neither does this cell.
const Sint16 NO_ANIM_CELL = -32768;

bool SameId(const Uint8* at, const char* id)
{
    return std::memcmp(at, id, 4) == 0;
}

// IFF lengths are big-endian whatever the map's own byte order: bytes 00 00 01 02 give 258.
Uint32 BigEndian32(const Uint8* at)
{
    return (static_cast<Uint32>(at[0]) << 24) | (static_cast<Uint32>(at[1]) << 16) |
           (static_cast<Uint32>(at[2]) << 8) | at[3];
}

// 0 marks a depth that MapDecodeMPHD refuses.
int BytesPerPixel(int depth)
{
    switch (depth)
    {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

// Returns false so that callers can write return Refuse(...). The warning is the only place that
// says why a map was refused.
bool Refuse(const char* reason)
{
    kaError::Warning("tile map refused: %s\n", reason);
    return false;
}
}

// ==== Loading and freeing ====
kaMapReader::kaMapReader()
    : m_errorCode(ERROR_NONE), m_mapType(0), m_littleEndian(true), m_mapWidth(0), m_mapHeight(0),
      m_blockWidth(0), m_blockHeight(0), m_blockDepth(0), m_blockStructSize(0), m_numBlockStructs(0),
      m_numBlockGraphics(0), m_palette(), m_layer(0), m_keyMode(KEY_UNSET), m_viewX(0), m_viewY(0),
      m_viewWidth(0), m_viewHeight(0)
{
}

kaMapReader::~kaMapReader()
{
    MapFreeMem();
}

// The two unnamed arguments are unused. After loading, the view is clamped to the map's size but
// never below three blocks: with 32-pixel blocks, a view smaller than 96 pixels grows to 96.
int kaMapReader::LoadMap(const char* name, int, int, int viewWidth, int viewHeight)
{
    m_viewX = 0;
    m_viewY = 0;
    m_viewWidth = viewWidth;
    m_viewHeight = viewHeight;
    if (MapLoad(name) != 0)
        return -1;
    m_viewWidth = std::max(std::min(viewWidth, GetMapWidth()), 3 * m_blockWidth);
    m_viewHeight = std::max(std::min(viewHeight, GetMapHeight()), 3 * m_blockHeight);
    return 0;
}

int kaMapReader::MapLoad(const char* name)
{
    MapFreeMem();
    SDL_RWops* file = name ? SDL_RWFromFile(name, "rb") : nullptr;
    if (!file)
    {
        m_errorCode = ERROR_FILE;
        return -1;
    }
    // A negative seek result means the size could not be told. An empty file is read as nothing
    // and then refused as malformed.
    const int size = SDL_RWseek(file, 0, RW_SEEK_END);
    if (size < 0 || static_cast<unsigned long>(size) > MAX_FILE_SIZE || SDL_RWseek(file, 0, RW_SEEK_SET) != 0)
    {
        SDL_RWclose(file);
        m_errorCode = ERROR_MALFORMED;
        Refuse("the file is larger than any map");
        return -1;
    }
    std::vector<Uint8> bytes;
    // A size that is allowed can still fail to allocate. That is reported as ERROR_MEMORY, not as
    // a refused map.
    try
    {
        bytes.resize(static_cast<size_t>(size));
    }
    catch (const std::bad_alloc&)
    {
        SDL_RWclose(file);
        m_errorCode = ERROR_MEMORY;
        return -1;
    }
    const bool read = size == 0 || SDL_RWread(file, bytes.data(), 1, size) == size;
    SDL_RWclose(file);
    if (!read)
    {
        m_errorCode = ERROR_FILE;
        return -1;
    }
    // Every part the reader keeps is copied out of these bytes, so they can go when this call
    // returns.
    return MapLoadFromMemory(bytes.data(), bytes.size());
}

int kaMapReader::MapLoadFromMemory(const unsigned char* data, unsigned long size)
{
    MapFreeMem();
    // ERROR_MALFORMED is the default. A null pointer or any refusal leaves it in place, and only a
    // full decode and relocation clears it.
    m_errorCode = ERROR_MALFORMED;
    try
    {
        if (data && Decode(data, size))
        {
            MapRelocate();
            m_errorCode = ERROR_NONE;
        }
    }
    catch (const std::bad_alloc&)
    {
        m_errorCode = ERROR_MEMORY;
    }
    catch (const GUI_Exception& error)
    {
        kaError::Warning("tile map: %s\n", error.GetMessage());
        m_errorCode = ERROR_MEMORY;
    }
    if (m_errorCode == ERROR_NONE)
        return 0;
    // Frees whatever was built before the failure, so no half-decoded layers or tiles remain.
    MapFreeMem();
    return -1;
}

void kaMapReader::MapFreeMem()
{
    for (kaGuiSurface* tile : m_tiles)
        tile->DecRef();
    // Assigning empty vectors, rather than calling clear(), also gives back their memory.
    m_tiles = std::vector<kaGuiSurface*>();
    m_graphics = std::vector<Uint8>();
    m_blocks = std::vector<sTileStructure>();
    m_anims = std::vector<sAnim>();
    m_animStarts = std::vector<sAnim>();
    m_animFrames = std::vector<int>();
    for (std::vector<Sint16>& layer : m_layers)
        layer = std::vector<Sint16>();
    m_parallax.Reset();
    std::memset(m_palette, 0, sizeof(m_palette));
    m_mapType = 0;
    m_littleEndian = true;
    m_mapWidth = 0;
    m_mapHeight = 0;
    m_blockWidth = 0;
    m_blockHeight = 0;
    m_blockDepth = 0;
    m_blockStructSize = 0;
    m_numBlockStructs = 0;
    m_numBlockGraphics = 0;
    m_layer = 0;
    m_keyMode = KEY_UNSET;
}

// ==== Finding the chunks ====
bool kaMapReader::Decode(const Uint8* data, unsigned long size)
{
    // Checked again here because MapLoadFromMemory can be called directly with any size.
    if (size > MAX_FILE_SIZE)
        return Refuse("the file is larger than any map");
    if (size < FORM_HEADER || !SameId(data, "FORM") || !SameId(data + 8, "FMAP"))
        return Refuse("not an FMP map");
    // The FORM length counts everything after its own 8 bytes, so a 1000-byte file must say 992.
    if (BigEndian32(data + 4) != size - 8)
        return Refuse("the FORM length is not the file's");

    sChunk header;
    sChunk palette;
    sChunk blocks;
    sChunk anims;
    sChunk graphics;
    sChunk layers[MAX_LAYERS];
    unsigned long at = FORM_HEADER;
    // Chunks are walked in order. A later chunk with the same id replaces the earlier one, and
    // unknown ids are skipped.
    while (at < size)
    {
        const unsigned long left = size - at;
        // A chunk of odd length may be followed by one pad byte.
        if (left == 1)
            break;
        if (left < CHUNK_HEADER)
            return Refuse("a chunk header is cut short");
        const Uint8* id = data + at;
        const unsigned long length = BigEndian32(data + at + 4);
        // Comparing against left - 8 keeps the test free of the sum at + 8 + length.
        if (length > left - CHUNK_HEADER)
            return Refuse("a chunk runs past the end of the file");
        sChunk chunk;
        chunk.data = data + at + CHUNK_HEADER;
        chunk.size = length;
        chunk.present = true;
        if (SameId(id, "MPHD"))
            header = chunk;
        else if (SameId(id, "CMAP"))
            palette = chunk;
        else if (SameId(id, "BKDT"))
            blocks = chunk;
        else if (SameId(id, "ANDT"))
            anims = chunk;
        else if (SameId(id, "BGFX"))
            graphics = chunk;
        else if (SameId(id, "BODY"))
            layers[0] = chunk;
        else if (std::memcmp(id, "LYR", 3) == 0 && id[3] >= '1' && id[3] <= '7')
            layers[id[3] - '0'] = chunk;
        at += CHUNK_HEADER + length;
    }

    if (!header.present)
        return Refuse("there is no map header");
    if (!layers[0].present)
        return Refuse("there is no layer 0");
    // MPHD is decoded first because the other chunks use its sizes, depth, type and byte order.
    // Each later decoder runs only if every earlier one succeeded.
    if (!MapDecodeMPHD(header) || !MapDecodeCMAP(palette) || !MapDecodeBKDT(blocks) || !MapDecodeANDT(anims) ||
        !MapDecodeBGFX(graphics))
        return false;
    // Layers 1 to 7 are optional. An absent layer stays an empty vector, which MapChangeLayer
    // refuses.
    for (int layer = 0; layer < MAX_LAYERS; ++layer)
    {
        if (layers[layer].present && !MapDecodeLayer(layer, layers[layer]))
            return false;
    }
    return true;
}

int kaMapReader::ReadShort(const Uint8* at) const
{
    // The header's byte order applies to every 16- and 32-bit value in the chunks. Values are
    // signed, so 0xFFFF reads as -1.
    const Uint16 value = m_littleEndian ? static_cast<Uint16>(kaLittleEndian::Decode(at, 2))
                                        : static_cast<Uint16>((at[0] << 8) | at[1]);
    return static_cast<Sint16>(value);
}

long kaMapReader::ReadLong(const Uint8* at) const
{
    const Uint32 value = m_littleEndian ? kaLittleEndian::DecodeUint32(at) : BigEndian32(at);
    return static_cast<Sint32>(value);
}

// ==== Decoding the chunks ====
bool kaMapReader::MapDecodeMPHD(const sChunk& chunk)
{
    // Headers have grown over the editor's versions; only the first 24 bytes
    // are always there and the fields after them are not needed here.
    if (chunk.size < MIN_HEADER_BYTES)
        return Refuse("the map header is too short");
    const Uint8* header = chunk.data;
    // A nonzero byte 2 means little-endian. It must be set before the ReadShort calls below.
    m_littleEndian = header[2] != 0;
    // 0: cells and block graphics as byte offsets; 1: as numbers; 2: numbers
    // with compressed layers.
    m_mapType = static_cast<Sint8>(header[3]);
    m_mapWidth = ReadShort(header + 4);
    m_mapHeight = ReadShort(header + 6);
    m_blockWidth = ReadShort(header + 12);
    m_blockHeight = ReadShort(header + 14);
    m_blockDepth = ReadShort(header + 16);
    m_blockStructSize = ReadShort(header + 18);
    m_numBlockStructs = ReadShort(header + 20);
    m_numBlockGraphics = ReadShort(header + 22);

    // The type is read as a signed byte, so 0xFF gives -1 and is refused.
    if (m_mapType < 0 || m_mapType > 2)
        return Refuse("unknown map type");
    if (m_mapWidth < 1 || m_mapHeight < 1 || static_cast<long>(m_mapWidth) * m_mapHeight > MAX_CELLS)
        return Refuse("the map size is out of bounds");
    if (m_blockWidth < 1 || m_blockHeight < 1 || m_blockWidth > MAX_BLOCK_SIZE || m_blockHeight > MAX_BLOCK_SIZE)
        return Refuse("the block size is out of bounds");
    if (BytesPerPixel(m_blockDepth) == 0)
        return Refuse("unknown block depth");
    // Each record is read up to byte 31.
    if (m_blockStructSize < MIN_BLOCK_STRUCT)
        return Refuse("block structures are too short");
    // Counts come from signed 16-bit fields, so any value of 0x8000 or more arrives negative.
    if (m_numBlockStructs < 0 || m_numBlockGraphics < 0)
        return Refuse("a block count is negative");
    return true;
}

bool kaMapReader::MapDecodeCMAP(const sChunk& chunk)
{
    if (!chunk.present)
    {
        // Without CMAP the palette stays all zero from MapFreeMem. Only an 8-bit map that has
        // graphics needs one.
        if (m_blockDepth == 8 && m_numBlockGraphics > 0)
            return Refuse("an 8-bit map without palette");
        return true;
    }
    if (chunk.size < PALETTE_BYTES)
        return Refuse("the palette is too short");
    MapCMAPtoPE(chunk.data, m_palette);
    return true;
}

void kaMapReader::MapCMAPtoPE(const Uint8* bytes, SDL_Color* palette)
{
    for (int i = 0; i < 256; ++i)
    {
        palette[i].r = bytes[i * 3];
        palette[i].g = bytes[i * 3 + 1];
        palette[i].b = bytes[i * 3 + 2];
        palette[i].unused = 0;
    }
}

// With no block structures, needed is 0 and a missing BKDT chunk is accepted.
bool kaMapReader::MapDecodeBKDT(const sChunk& chunk)
{
    const unsigned long long needed = static_cast<unsigned long long>(m_numBlockStructs) * m_blockStructSize;
    if (needed > 0 && (!chunk.present || chunk.size < needed))
        return Refuse("the block structures are cut short");
    const long graphicSize = static_cast<long>(m_blockWidth) * m_blockHeight * BytesPerPixel(m_blockDepth);
    // Type 0 maps give graphics as byte offsets into BGFX. Dividing by the size of one graphic
    // gives its number: with 16 x 16 blocks at 16 bits, one graphic is 512 bytes, so offset 1536
    // is graphic 3. Negative values become -1, which GetTileSurface answers with no tile.
    const auto graphic = [this, graphicSize](long value) {
        if (value < 0)
            return -1;
        return static_cast<int>(m_mapType == 0 ? value / graphicSize : value);
    };
    m_blocks.resize(static_cast<size_t>(m_numBlockStructs));
    for (int i = 0; i < m_numBlockStructs; ++i)
    {
        // needed was checked above, so every record lies inside the chunk.
        const Uint8* record = chunk.data + static_cast<size_t>(i) * m_blockStructSize;
        sTileStructure& block = m_blocks[static_cast<size_t>(i)];
        block.bgGraphic = graphic(ReadLong(record));
        block.fgGraphic = graphic(ReadLong(record + 4));
        block.fgGraphic2 = graphic(ReadLong(record + 8));
        block.fgGraphic3 = graphic(ReadLong(record + 12));
        block.user1 = static_cast<Uint32>(ReadLong(record + 16));
        block.user2 = static_cast<Uint32>(ReadLong(record + 20));
        block.user3 = static_cast<Uint16>(ReadShort(record + 24));
        block.user4 = static_cast<Uint16>(ReadShort(record + 26));
        block.user5 = record[28];
        block.user6 = record[29];
        block.user7 = record[30];
        block.flags = record[31];
    }
    return true;
}

bool kaMapReader::MapDecodeANDT(const sChunk& chunk)
{
    if (!chunk.present)
        return true;
    // The records stand at the end of the chunk, the first one last, and
    // before them a record of type ANIM_END; the frame lists come before it.
    std::vector<const Uint8*> records;
    // The walk goes backwards from the end in 16-byte steps up to ANIM_END. The record nearest the
    // end is pushed first and becomes animation 0.
    unsigned long end = chunk.size;
    for (;;)
    {
        if (end < ANIM_RECORD)
            return Refuse("the animation list has no end");
        const Uint8* record = chunk.data + end - ANIM_RECORD;
        if (static_cast<Sint8>(record[0]) == ANIM_END)
            break;
        if (static_cast<int>(records.size()) == MAX_ANIMS)
            return Refuse("too many animations");
        records.push_back(record);
        end -= ANIM_RECORD;
    }
    // Everything before the ANIM_END record is the frame list of 4-byte values. One to three
    // trailing bytes are ignored.
    const long long frameArea = static_cast<long long>(end - ANIM_RECORD);
    m_animFrames.reserve(static_cast<size_t>(frameArea / 4));
    for (long long at = 0; at + 4 <= frameArea; at += 4)
    {
        const long value = ReadLong(chunk.data + at);
        // Type 0 frames are byte offsets into the block structures: offset 64 with 32-byte
        // structures is block 2.
        const long block = value < 0 ? -1 : (m_mapType == 0 ? value / m_blockStructSize : value);
        m_animFrames.push_back(static_cast<int>(block));
    }
    // Old maps give positions as negative byte offsets from the chunk's end,
    // new ones as counts of 4-byte entries from its start; either must fall
    // on a whole entry.
    const auto position = [this, &chunk](long value) {
        // Type 0: with a 200-byte chunk, a value of -200 is position 0. Other types: a value of 3
        // is byte 12.
        return m_mapType == 0 ? static_cast<long long>(chunk.size) + value : 4ll * value;
    };
    for (const Uint8* record : records)
    {
        const long long current = position(ReadLong(record + 4));
        const long long start = position(ReadLong(record + 8));
        const long long stop = position(ReadLong(record + 12));
        // Once these checks pass, current lies in [start, stop) and stop lies within the frame
        // list. So every animation has at least one frame, and first + frame always indexes
        // m_animFrames.
        if (start < 0 || current < start || current >= stop || stop > frameArea || start % 4 != 0 ||
            current % 4 != 0 || stop % 4 != 0)
            return Refuse("an animation's frames lie outside the animation data");
        sAnim anim;
        anim.type = static_cast<Sint8>(record[0]);
        anim.delay = static_cast<Sint8>(record[1]);
        anim.count = static_cast<Sint8>(record[2]);
        anim.first = static_cast<size_t>(start / 4);
        anim.frameCount = static_cast<int>((stop - start) / 4);
        anim.frame = static_cast<int>((current - start) / 4);
        m_anims.push_back(anim);
    }
    // A copy of the decoded state is kept so MapInitAnims can restart every animation.
    m_animStarts = m_anims;
    return true;
}

bool kaMapReader::MapDecodeBGFX(const sChunk& chunk)
{
    const int bytesPerPixel = BytesPerPixel(m_blockDepth);
    const unsigned long long needed =
        static_cast<unsigned long long>(m_numBlockGraphics) * m_blockWidth * m_blockHeight * bytesPerPixel;
    if (needed > 0 && (!chunk.present || chunk.size < needed))
        return Refuse("the block graphics are cut short");
    m_graphics.assign(chunk.data, chunk.data + needed);
    // The file holds 15- and 16-bit pixels high byte first, 24-bit ones as
    // R, G, B and 32-bit ones as A, R, G, B: turn them into pixel values of
    // this machine.
    Uint8* pixel = m_graphics.data();
    Uint8* const end = pixel + needed;
    switch (bytesPerPixel)
    {
    case 2:
        for (; pixel < end; pixel += 2)
        {
            // A 16-bit pixel stored as 0x12 0x34 becomes the value 0x1234 in this machine's byte
            // order.
            const Uint16 value = static_cast<Uint16>((pixel[0] << 8) | pixel[1]);
            std::memcpy(pixel, &value, 2);
        }
        break;
    case 3:
        for (; pixel < end; pixel += 3)
        {
            // On a little-endian machine the bytes R, G, B are reversed, so reading them as a
            // value gives 0xRRGGBB.
            if (SDL_BYTEORDER == SDL_LIL_ENDIAN)
                std::swap(pixel[0], pixel[2]);
        }
        break;
    case 4:
        for (; pixel < end; pixel += 4)
        {
            // A, R, G, B becomes 0xAARRGGBB. Red then sits under MapRelocate's 0xFF0000 mask, and
            // alpha is given no mask.
            const Uint32 value = BigEndian32(pixel);
            std::memcpy(pixel, &value, 4);
        }
        break;
    default:
        break;
    }
    return true;
}

bool kaMapReader::MapDecodeLayer(int layer, const sChunk& chunk)
{
    const size_t count = static_cast<size_t>(m_mapWidth) * static_cast<size_t>(m_mapHeight);
    std::vector<Sint16>& cells = m_layers[layer];
    // A compressed layer finds its own length. Other layers must hold width x height 16-bit cells,
    // and any extra bytes are ignored.
    if (m_mapType == 2)
        return MapDecodeCompressedLayer(chunk, cells);
    if (chunk.size < count * 2)
        return Refuse("a layer is cut short");
    cells.resize(count);
    for (size_t i = 0; i < count; ++i)
        cells[i] = CellFromFile(ReadShort(chunk.data + i * 2));
    return true;
}

bool kaMapReader::MapDecodeCompressedLayer(const sChunk& chunk, std::vector<Sint16>& cells) const
{
    // 16-bit control words: n > 0 takes the next n values as they are, n < 0
    // repeats the next value -n times.
    const size_t count = static_cast<size_t>(m_mapWidth) * static_cast<size_t>(m_mapHeight);
    cells.reserve(count);
    unsigned long at = 0;
    while (cells.size() < count)
    {
        // Each step checks the room before it advances, so at never passes chunk.size and this
        // subtraction cannot wrap.
        if (chunk.size - at < 2)
            return Refuse("a compressed layer is cut short");
        const int control = ReadShort(chunk.data + at);
        at += 2;
        const size_t room = count - cells.size();
        if (control > 0)
        {
            const size_t literals = static_cast<size_t>(control);
            // With 10 cells still to fill, a control word of 3 takes the next three values, and a
            // word of -4 followed by 7 adds four cells of 7. A run that goes past the map is
            // refused.
            if (literals > room || (chunk.size - at) / 2 < literals)
                return Refuse("a compressed layer runs past its map or chunk");
            for (size_t i = 0; i < literals; ++i, at += 2)
                cells.push_back(CellFromFile(ReadShort(chunk.data + at)));
        }
        else if (control < 0)
        {
            const size_t run = static_cast<size_t>(-control);
            if (run > room || chunk.size - at < 2)
                return Refuse("a compressed layer runs past its map or chunk");
            cells.insert(cells.end(), run, CellFromFile(ReadShort(chunk.data + at)));
            at += 2;
        }
        else
        {
            return Refuse("a compressed layer holds a zero control word");
        }
    }
    // Two or more bytes left after the last cell are refused; a single odd byte is allowed.
    if (chunk.size - at >= 2)
        return Refuse("a compressed layer holds more cells than the map");
    return true;
}

Sint16 kaMapReader::CellFromFile(int value) const
{
    // Type 0 cells are byte offsets: 96 with 32-byte structures is block 2. A negative value -16(n
    // + 1) is animation n, stored as -1 - n, so -16 becomes -1 and -48 becomes -3.
    if (m_mapType != 0)
        return static_cast<Sint16>(value);
    if (value >= 0)
        return static_cast<Sint16>(value / m_blockStructSize);
    const int anim = -value / static_cast<int>(ANIM_RECORD) - 1;
    return anim < 0 ? NO_ANIM_CELL : static_cast<Sint16>(-1 - anim);
}

// ==== Tile pictures ====
void kaMapReader::MapRelocate()
{
    const int bytesPerPixel = BytesPerPixel(m_blockDepth);
    const size_t graphicSize = static_cast<size_t>(m_blockWidth) * m_blockHeight * bytesPerPixel;
    Uint32 rmask = 0;
    Uint32 gmask = 0;
    Uint32 bmask = 0;
    // The masks match the pixel values that BGFX decoding produced: 5-5-5 and 5-6-5 for 15 and 16
    // bits, and 0xRRGGBB for 24 and 32 bits. 8-bit tiles keep zero masks and get the palette
    // instead.
    switch (m_blockDepth)
    {
    case 15:
        rmask = 0x7C00;
        gmask = 0x03E0;
        bmask = 0x001F;
        break;
    case 16:
        rmask = 0xF800;
        gmask = 0x07E0;
        bmask = 0x001F;
        break;
    case 24:
    case 32:
        rmask = 0xFF0000;
        gmask = 0x00FF00;
        bmask = 0x0000FF;
        break;
    default:
        break;
    }
    m_tiles.reserve(static_cast<size_t>(m_numBlockGraphics));
    for (int i = 0; i < m_numBlockGraphics; ++i)
    {
        // Tile i's pixels begin at i x graphicSize in m_graphics.
        kaGuiSurface* tile = new kaGuiSurface("tile", m_graphics.data() + i * graphicSize, m_blockWidth,
                                              m_blockHeight, bytesPerPixel * 8, m_blockWidth * bytesPerPixel,
                                              rmask, gmask, bmask, 0);
        m_tiles.push_back(tile);
        if (bytesPerPixel == 1)
            SDL_SetColors(tile->GetSurface(), m_palette, 0, 256);
    }
    // Resetting the key mode makes the next draw set the colour keys on the new tiles.
    m_keyMode = KEY_UNSET;
}

kaGuiSurface* kaMapReader::GetTileSurface(int graphic) const
{
    if (graphic < 0 || graphic >= static_cast<int>(m_tiles.size()))
        return nullptr;
    return m_tiles[static_cast<size_t>(graphic)];
}

// ==== Cells, layers and the view ====
const sTileStructure* kaMapReader::BlockOfCell(int cell) const
{
    // A negative cell -1 - n stands for animation n and resolves to that animation's current
    // frame. A frame of -1 gives no block.
    int block = cell;
    if (cell < 0)
    {
        const size_t anim = static_cast<size_t>(-1 - cell);
        if (anim >= m_anims.size())
            return nullptr;
        const sAnim& played = m_anims[anim];
        block = m_animFrames[played.first + static_cast<size_t>(played.frame)];
    }
    if (block < 0 || block >= static_cast<int>(m_blocks.size()))
        return nullptr;
    return &m_blocks[static_cast<size_t>(block)];
}

const sTileStructure* kaMapReader::MapGetBlock(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_mapWidth || row >= m_mapHeight)
        return nullptr;
    return BlockOfCell(MapGetTile(column, row));
}

void kaMapReader::MapSetBlock(int column, int row, int block)
{
    // Writes to the current layer. A value of -1 - n places animation n there, and values outside
    // 16 bits are ignored.
    if (column < 0 || row < 0 || column >= m_mapWidth || row >= m_mapHeight || block < -32768 || block > 32767)
        return;
    m_layers[m_layer][static_cast<size_t>(row) * m_mapWidth + column] = static_cast<Sint16>(block);
}

int kaMapReader::MapGetTile(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_mapWidth || row >= m_mapHeight)
        return -1;
    return m_layers[m_layer][static_cast<size_t>(row) * m_mapWidth + column];
}

int kaMapReader::MapChangeLayer(int layer)
{
    // Only a layer that was present in the file can be chosen. An unloaded map has no layers, so
    // every choice is refused.
    if (layer < 0 || layer >= MAX_LAYERS || m_layers[layer].empty())
        return -1;
    m_layer = layer;
    return layer;
}

void kaMapReader::MapMoveTo(int x, int y)
{
    // Keeps the view inside the map. A map smaller than the view pins it at 0.
    m_viewX = std::min(std::max(x, 0), std::max(GetMapWidth() - m_viewWidth, 0));
    m_viewY = std::min(std::max(y, 0), std::max(GetMapHeight() - m_viewHeight, 0));
}

// ==== Animations ====
void kaMapReader::MapInitAnims()
{
    m_anims = m_animStarts;
}

void kaMapReader::MapUpdateAnims()
{
    for (sAnim& anim : m_anims)
    {
        // count holds the ticks still to wait. With a delay of 3, the frame moves on every fourth
        // call.
        if (anim.count > 0)
        {
            --anim.count;
            continue;
        }
        anim.count = anim.delay;
        StepAnim(anim);
    }
}

void kaMapReader::StepAnim(sAnim& anim)
{
    // Ping-pongs turn at the end frames without showing them twice; a
    // finished ANIM_ONCE shows its first frame again and stays there.
    const int last = anim.frameCount - 1;
    switch (anim.type)
    {
    case ANIM_LOOPF:
        anim.frame = anim.frame < last ? anim.frame + 1 : 0;
        break;
    case ANIM_LOOPR:
        anim.frame = anim.frame > 0 ? anim.frame - 1 : last;
        break;
    case ANIM_ONCE:
        if (anim.frame < last)
        {
            ++anim.frame;
            break;
        }
        anim.frame = 0;
        // ANIM_ONCES falls into the default case from then on.
        anim.type = ANIM_ONCES;
        break;
    case ANIM_ONCEH:
        anim.frame = std::min(anim.frame + 1, last);
        break;
    case ANIM_PPFF:
    case ANIM_PPFR:
        if (anim.frame < last)
        {
            ++anim.frame;
            break;
        }
        anim.frame = std::max(last - 1, 0);
        anim.type = anim.type == ANIM_PPFF ? ANIM_PPRF : ANIM_PPRR;
        break;
    case ANIM_PPRR:
    case ANIM_PPRF:
        if (anim.frame > 0)
        {
            --anim.frame;
            break;
        }
        anim.frame = std::min(1, last);
        anim.type = anim.type == ANIM_PPRR ? ANIM_PPFR : ANIM_PPFF;
        break;
    default:
        // ANIM_NONE, a finished ANIM_ONCE and types no editor writes.
        break;
    }
}

// ==== Drawing ====
void kaMapReader::SetTileKeys(eKeyMode mode)
{
    // Setting a key undoes the tiles' run-length encoding, so it is done
    // only when the kind of drawing changes.
    if (mode == m_keyMode || m_tiles.empty())
        return;
    // KEY_ZERO keys out pixel value 0 with RLE acceleration. KEY_FIRST_PIXEL keys out, in every
    // tile, the colour of tile 0's top-left pixel, without RLE.
    Uint32 key = 0;
    Uint32 flags = SDL_SRCCOLORKEY | SDL_RLEACCEL;
    if (mode == KEY_FIRST_PIXEL)
    {
        // SDL surfaces must be locked before their pixels are read.
        m_tiles[0]->Lock();
        key = static_cast<Uint32>(m_tiles[0]->GetPixel(0, 0));
        m_tiles[0]->Unlock();
        flags = SDL_SRCCOLORKEY;
    }
    for (kaGuiSurface* tile : m_tiles)
        SDL_SetColorKey(tile->GetSurface(), flags, key);
    m_keyMode = mode;
}

void kaMapReader::MapDrawBG(kaGuiSurface* target)
{
    SetTileKeys(KEY_ZERO);
    DrawLayer(target);
}

void kaMapReader::MapDrawBGT(kaGuiSurface* target)
{
    SetTileKeys(KEY_FIRST_PIXEL);
    DrawLayer(target);
}

void kaMapReader::DrawLayer(kaGuiSurface* target)
{
    if (!target || !IsLoaded())
        return;
    const std::vector<Sint16>& cells = m_layers[m_layer];
    // The view position gives the first cell and how far it hangs over the edge. With 32-pixel
    // blocks and m_viewX at 70, drawing starts at column 2, shifted 6 pixels left. Two extra
    // columns and rows cover the part cells at both edges, capped at the map's end.
    const int firstColumn = m_viewX / m_blockWidth;
    const int firstRow = m_viewY / m_blockHeight;
    const int left = -(m_viewX % m_blockWidth);
    const int top = -(m_viewY % m_blockHeight);
    const int columns = std::min(target->GetWidth() / m_blockWidth + 2, m_mapWidth - firstColumn);
    const int rows = std::min(target->GetHeight() / m_blockHeight + 2, m_mapHeight - firstRow);
    for (int r = 0; r < rows; ++r)
    {
        const Sint16* row = cells.data() + static_cast<size_t>(firstRow + r) * m_mapWidth + firstColumn;
        for (int c = 0; c < columns; ++c)
        {
            const sTileStructure* block = BlockOfCell(row[c]);
            // Only the block's background graphic is drawn. A cell with no block or no graphic
            // leaves the target as it was.
            kaGuiSurface* tile = block ? GetTileSurface(block->bgGraphic) : nullptr;
            if (!tile)
                continue;
            SDL_Rect to{static_cast<Sint16>(left + c * m_blockWidth), static_cast<Sint16>(top + r * m_blockHeight),
                        0, 0};
            tile->Blit(nullptr, target, &to);
        }
    }
}

void kaMapReader::CreateParallax(const char* imageName)
{
    // The name outlives MapFreeMem, which drops the picture, so RestoreParallax can load it again
    // once a map is in.
    m_parallaxName = imageName;
    RestoreParallax();
}

void kaMapReader::RestoreParallax()
{
    if (!IsLoaded() || m_parallaxName.IsEmpty())
        return;
    m_parallax.Reset();
    try
    {
        // A picture that fails to load is only warned about. The map still draws, without a
        // parallax.
        m_parallax.Adopt(new kaGuiSurface(m_parallaxName.GetString(), false));
    }
    catch (const GUI_Exception& error)
    {
        kaError::Warning("parallax image %s: %s\n", m_parallaxName.GetString(), error.GetMessage());
    }
}

void kaMapReader::DrawParallax(kaGuiSurface* target)
{
    if (!m_parallax || !target)
        return;
    const int width = m_parallax->GetWidth();
    const int height = m_parallax->GetHeight();
    if (width < 1 || height < 1)
        return;
    // The picture scrolls at half the view's speed and repeats to fill the target. With a
    // 256-pixel-wide picture and m_viewX at 600, the first copy starts at x = -44.
    for (int y = -((m_viewY / 2) % height); y < target->GetHeight(); y += height)
    {
        for (int x = -((m_viewX / 2) % width); x < target->GetWidth(); x += width)
        {
            SDL_Rect to{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
            m_parallax->Blit(nullptr, target, &to);
        }
    }
}
