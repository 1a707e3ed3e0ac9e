#ifndef KA_MAP_READER_H
#define KA_MAP_READER_H

#include "engine/kaRefPtr.h"
#include "engine/kaString.h"

#include <SDL.h>

#include <vector>

class kaGuiSurface;

// One block of a map as the editor stores it: the graphics it shows and the
// bits left to the game. Old maps store the graphics as byte offsets into the
// graphics data; they are turned into graphic numbers when read, and a
// number that names no graphic shows nothing.
struct sTileStructure
{
    int bgGraphic;
    int fgGraphic;
    int fgGraphic2;
    int fgGraphic3;
    Uint32 user1;
    Uint32 user2;
    Uint16 user3;
    Uint16 user4;
    Uint8 user5;
    Uint8 user6;
    Uint8 user7;
    // kaMapReader::TILE_* bits.
    Uint8 flags;
};

// Reads tile maps in the FMP format (a chunked binary file written by a tile
// map editor) and draws their layers, animated blocks and a parallax
// background onto a surface.
//
// Nothing in a file is trusted: every length, count, size and offset is
// checked against its chunk and against the limits below before it is used.
// A file that fails a check is refused whole (-1, error code 2); a cell or
// animation frame that names a block, animation or graphic the map does not
// have is drawn as nothing.
//
// Cells are kept as block numbers (0 and up) and as -1 - n for animation n,
// whatever the file's own encoding.
class kaMapReader
{
public:
    enum eError
    {
        ERROR_NONE = 0,
        ERROR_MEMORY = 1,
        ERROR_MALFORMED = 2,
        ERROR_FILE = 3
    };

    enum eTileFlag
    {
        TILE_TL = 0x01,
        TILE_TR = 0x02,
        TILE_BL = 0x04,
        TILE_BR = 0x08,
        // The editor's "background transparency" box.
        TILE_TRIGGER = 0x10
    };

    enum eAnimType
    {
        ANIM_END = -1,
        ANIM_NONE = 0,
        ANIM_LOOPF = 1,
        ANIM_LOOPR = 2,
        ANIM_ONCE = 3,
        ANIM_ONCEH = 4,
        ANIM_PPFF = 5,
        ANIM_PPRR = 6,
        // The return legs of the two ping-pongs and the end of ANIM_ONCE.
        ANIM_PPRF = 7,
        ANIM_PPFR = 8,
        ANIM_ONCES = 9
    };

    static constexpr int MAX_LAYERS = 8;
    // Limits beyond which a file is refused. The largest real maps are a few
    // megabytes with some tens of thousands of cells and blocks of at most
    // 64 pixels; cells are 16-bit, so no map can name more animations.
    static constexpr unsigned long MAX_FILE_SIZE = 64ul * 1024 * 1024;
    static constexpr long MAX_CELLS = 4l * 1024 * 1024;
    static constexpr int MAX_BLOCK_SIZE = 256;
    static constexpr int MAX_ANIMS = 32767;

    kaMapReader();
    ~kaMapReader();

    // Starts the view at the map's top left with the given size, narrowed to
    // the map but kept at least 3 blocks wide and high. The screen position
    // is not used: drawing always fills the target from its top-left corner.
    int LoadMap(const char* name, int x, int y, int viewWidth, int viewHeight);
    // Reads a plain file (never the data archive); 0, or -1 with the error
    // code set. A map held before is freed first.
    int MapLoad(const char* name);
    // The same for a whole file image in memory.
    int MapLoadFromMemory(const unsigned char* data, unsigned long size);
    void MapFreeMem();
    bool IsLoaded() const { return !m_layers[0].empty(); }
    int GetErrorCode() const { return m_errorCode; }

    // Draw the visible cells of the current layer over the whole target. The
    // first keys the tiles on pixel value 0, the second on the top-left
    // pixel of the first block graphic.
    void MapDrawBG(kaGuiSurface* target);
    void MapDrawBGT(kaGuiSurface* target);

    // Keeps the view inside the map.
    void MapMoveTo(int x, int y);
    int MapGetXPosition() const { return m_viewX; }
    int MapGetYPosition() const { return m_viewY; }
    int MapGetViewWidth() const { return m_viewWidth; }
    int MapGetViewHeight() const { return m_viewHeight; }
    // The layer number, or -1 (keeping the layer) for a number outside 0..7
    // or a layer the map does not have.
    int MapChangeLayer(int layer);
    int MapGetLayer() const { return m_layer; }

    // Puts every animation back to how the file left it.
    void MapInitAnims();
    // One step of every animation: each counts its delay down and, when it
    // has run out, moves to its next frame by its type.
    void MapUpdateAnims();

    // The block a cell of the current layer shows (for an animated cell the
    // animation's current one); null outside the map or when it names none.
    const sTileStructure* MapGetBlock(int column, int row) const;
    // block 0 and up is that block, -1 - n is animation n. Ignored outside
    // the map.
    void MapSetBlock(int column, int row, int block);
    // What MapSetBlock stores: the block number, or -1 - n for animation n;
    // -1 outside the map.
    int MapGetTile(int column, int row) const;

    int GetMapWidth() const { return m_mapWidth * m_blockWidth; }
    int GetMapHeight() const { return m_mapHeight * m_blockHeight; }
    int GetMapWidthInBlocks() const { return m_mapWidth; }
    int GetMapHeightInBlocks() const { return m_mapHeight; }
    int GetMapBlockWidth() const { return m_blockWidth; }
    int GetMapBlockHeight() const { return m_blockHeight; }
    int GetMapBPP() const { return m_blockDepth; }
    int GetNumBlockStructures() const { return static_cast<int>(m_blocks.size()); }
    int GetNumBlockGraphics() const { return static_cast<int>(m_tiles.size()); }
    int GetNumAnims() const { return static_cast<int>(m_anims.size()); }
    // The surface of one block graphic; null for a number the map lacks.
    kaGuiSurface* GetTileSurface(int graphic) const;

    // Keeps the image name and loads it (see RestoreParallax).
    void CreateParallax(const char* imageName);
    // Loads the image through the image database again, after a map was
    // loaded; an image that cannot be loaded is warned about and not drawn.
    void RestoreParallax();
    // Tiles the image over the target, scrolled by half the view position.
    void DrawParallax(kaGuiSurface* target);

private:
    // A chunk's place in the file image.
    struct sChunk
    {
        const Uint8* data = nullptr;
        unsigned long size = 0;
        bool present = false;
    };

    // An animation's frames are a window into m_animFrames: animations may
    // share or overlap their ranges, and copying each range would let a
    // small file ask for its size squared.
    struct sAnim
    {
        int type;
        int delay;
        int count;
        size_t first;
        int frameCount;
        int frame;
    };

    enum eKeyMode
    {
        KEY_UNSET,
        KEY_ZERO,
        KEY_FIRST_PIXEL
    };

    kaMapReader(const kaMapReader&) = delete;
    kaMapReader& operator=(const kaMapReader&) = delete;

    bool Decode(const Uint8* data, unsigned long size);
    bool MapDecodeMPHD(const sChunk& chunk);
    bool MapDecodeCMAP(const sChunk& chunk);
    bool MapDecodeBKDT(const sChunk& chunk);
    bool MapDecodeANDT(const sChunk& chunk);
    bool MapDecodeBGFX(const sChunk& chunk);
    // BODY is layer 0, LYR1 to LYR7 the layers 1 to 7.
    bool MapDecodeLayer(int layer, const sChunk& chunk);
    bool MapDecodeCompressedLayer(const sChunk& chunk, std::vector<Sint16>& cells) const;
    Sint16 CellFromFile(int value) const;
    static void StepAnim(sAnim& anim);
    // Wraps each block graphic in a surface.
    void MapRelocate();
    static void MapCMAPtoPE(const Uint8* bytes, SDL_Color* palette);

    // Chunk-internal numbers follow the header's byte-order flag.
    int ReadShort(const Uint8* at) const;
    long ReadLong(const Uint8* at) const;

    const sTileStructure* BlockOfCell(int cell) const;
    void SetTileKeys(eKeyMode mode);
    void DrawLayer(kaGuiSurface* target);

    int m_errorCode;
    int m_mapType;
    bool m_littleEndian;
    int m_mapWidth;
    int m_mapHeight;
    int m_blockWidth;
    int m_blockHeight;
    int m_blockDepth;
    int m_blockStructSize;
    int m_numBlockStructs;
    int m_numBlockGraphics;
    SDL_Color m_palette[256];
    std::vector<sTileStructure> m_blocks;
    std::vector<sAnim> m_anims;
    // The animation data's frame entries as block numbers, in file order; a
    // frame naming no block shows nothing.
    std::vector<int> m_animFrames;
    // As the file left them, for MapInitAnims.
    std::vector<sAnim> m_animStarts;
    // Every block graphic in the machine's pixel order, back to back.
    std::vector<Uint8> m_graphics;
    std::vector<Sint16> m_layers[MAX_LAYERS];
    int m_layer;
    std::vector<kaGuiSurface*> m_tiles;
    eKeyMode m_keyMode;
    int m_viewX;
    int m_viewY;
    int m_viewWidth;
    int m_viewHeight;
    kaString m_parallaxName;
    kaRefPtr<kaGuiSurface> m_parallax;
};

#endif
