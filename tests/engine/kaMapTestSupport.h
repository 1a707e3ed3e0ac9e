#ifndef KA_MAP_TEST_SUPPORT_H
#define KA_MAP_TEST_SUPPORT_H

#include "engine/kaFileTestSupport.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaMapFileBuilder.h"
#include "tilemap/kaMapReader.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Real maps written by the editor and by other projects; the build points
// MARBLEFALL_FMP_DIR at them.
inline std::string RealMapPath(const std::string& file)
{
    return std::string(MARBLEFALL_FMP_DIR) + "/" + file;
}

inline std::string ReadRealMap(const std::string& file)
{
    const std::string bytes = ReadDiskFile(RealMapPath(file));
    EXPECT_NE(bytes, "<missing>") << "the real maps are not at " << MARBLEFALL_FMP_DIR;
    return bytes;
}

inline int LoadBytes(kaMapReader& reader, const std::string& bytes)
{
    return reader.MapLoadFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// A 32-bit target (0xRRGGBB pixels) filled with one colour.
inline std::unique_ptr<kaGuiSurface> MakeRgbTarget(int w, int h, Uint32 fill)
{
    std::unique_ptr<kaGuiSurface> target(
        new kaGuiSurface("target", SDL_SWSURFACE, w, h, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0));
    target->Fill(nullptr, fill);
    return target;
}

inline Uint32 RgbAt(kaGuiSurface* surface, int x, int y)
{
    surface->Lock();
    const Uint32 pixel = static_cast<Uint32>(surface->GetPixel(x, y));
    surface->Unlock();
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->GetSurface()->format, &r, &g, &b);
    return (static_cast<Uint32>(r) << 16) | (static_cast<Uint32>(g) << 8) | b;
}

inline Uint32 RawAt(kaGuiSurface* surface, int x, int y)
{
    surface->Lock();
    const Uint32 pixel = static_cast<Uint32>(surface->GetPixel(x, y));
    surface->Unlock();
    return pixel;
}

// A 24-bit map (of 4 x 4 blocks unless said otherwise) whose graphics are
// solid colours: graphic 0 black (the editor's blank), then red, green, blue
// and white. Block n shows graphic n; blocks 1 and up carry the flags given.
inline kaMapFileBuilder ColourMap(int width, int height, Uint8 flags = 0, int blockWidth = 4, int blockHeight = 4)
{
    kaMapFileBuilder map;
    map.depth = 24;
    map.blockWidth = blockWidth;
    map.blockHeight = blockHeight;
    map.width = width;
    map.height = height;
    for (Uint32 colour : {0x000000u, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu})
    {
        map.blocks.push_back({static_cast<int>(map.graphics.size()), map.blocks.empty() ? Uint8(0) : flags});
        map.AddSolidGraphic(colour);
    }
    map.layers.push_back(std::vector<int>(static_cast<size_t>(width * height), 0));
    return map;
}

// One animation of WindowAnimData: its type and its window of the entry
// list, as the first entry, the number of entries and the current one.
struct sWindowAnim
{
    int type;
    int first;
    int count;
    int current;
};

// Animation data written the way a file may, not only the editor's way: one
// list of entries (block numbers, little-endian) and animations that each
// take a window of it, so that they may share or overlap their frames.
// Map type 0 addresses windows in bytes back from the chunk's end and blocks
// by byte offset; the others in entries and block numbers.
inline std::string WindowAnimData(const std::vector<int>& entries, const std::vector<sWindowAnim>& anims,
                                  int mapType)
{
    const auto append32 = [](std::string& out, long value) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((static_cast<Uint32>(value) >> (8 * i)) & 0xFF);
    };
    std::string data;
    for (int block : entries)
        append32(data, mapType == 0 ? block * kaMapFileBuilder::BLOCK_STRUCT : block);
    data += static_cast<char>(0xFF);
    data += std::string(15, '\0');
    const long size = static_cast<long>(data.size() + 16 * anims.size());
    for (size_t i = anims.size(); i-- > 0;)
    {
        const sWindowAnim& anim = anims[i];
        data += {static_cast<char>(anim.type), 0, 0, 0};
        for (long entry : {anim.current, anim.first, anim.first + anim.count})
            append32(data, mapType == 0 ? 4 * entry - size : entry);
    }
    return data;
}

// The map with the chunk added at its end.
inline std::string WithChunk(const kaMapFileBuilder& map, const char* id, const std::string& data)
{
    std::string bytes = map.Bytes() + kaMapFileBuilder::Chunk(id, data);
    const Uint32 form = static_cast<Uint32>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + static_cast<size_t>(i)] = static_cast<char>((form >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

#endif
