#include "engine/kaGuiSurface.h"
#include "engine/kaMapFileBuilder.h"
#include "tilemap/kaMapReader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// A full 800 x 600 view of a 16-bit map drawn onto a 16-bit surface of that
// size, to be read beside BM_FullScreenBlit of the same run. The map is 100
// x 100 blocks of 63 patterned graphics, some pixels 0 so the keyed blit
// has holes to skip, viewed off the block grid so the edge blocks are cut.
namespace
{
std::string PatternedMap(int blockSize)
{
    kaMapFileBuilder map;
    map.mapType = 1;
    map.depth = 16;
    map.width = 100;
    map.height = 100;
    map.blockWidth = blockSize;
    map.blockHeight = blockSize;
    map.AddSolidGraphic(0);
    map.blocks.push_back({0, 0});
    for (int g = 1; g < 64; ++g)
    {
        std::vector<Uint32> pixels;
        for (int y = 0; y < blockSize; ++y)
            for (int x = 0; x < blockSize; ++x)
                pixels.push_back((x + y) % 7 == 0 ? 0 : static_cast<Uint32>((g * 1021 + x * 37 + y * 101) | 1));
        map.graphics.push_back(pixels);
        map.blocks.push_back({g, 0});
    }
    std::vector<int> cells;
    for (int i = 0; i < map.width * map.height; ++i)
        cells.push_back(1 + (i * 7919) % 63);
    map.layers.push_back(cells);
    return map.Bytes();
}
}

static void BM_DrawFullScreenMapView16(benchmark::State& state)
{
    const std::string bytes = PatternedMap(static_cast<int>(state.range(0)));
    kaMapReader reader;
    if (reader.MapLoadFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 0)
    {
        state.SkipWithError("the map did not load");
        return;
    }
    std::unique_ptr<kaGuiSurface> screen(
        new kaGuiSurface("bench", SDL_SWSURFACE, 800, 600, 16, 0xF800, 0x07E0, 0x001F, 0));
    reader.MapMoveTo(37, 21);
    for (auto _ : state)
    {
        reader.MapDrawBG(screen.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
}
BENCHMARK(BM_DrawFullScreenMapView16)->Arg(16)->Arg(32);
