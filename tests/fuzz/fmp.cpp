// FMP tile maps: read from memory; a map that loads is drawn on every layer
// it has, animated and probed cell by cell.
#include "engine/kaGuiSurface.h"
#include "tilemap/kaMapReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kaGuiSurface* target =
        new kaGuiSurface("target", SDL_SWSURFACE, 96, 64, 16, 0xF800, 0x07E0, 0x001F, 0);
    kaMapReader reader;
    if (reader.MapLoadFromMemory(data, size) != 0)
        return 0;
    for (int layer = 0; layer < kaMapReader::MAX_LAYERS; ++layer)
    {
        if (reader.MapChangeLayer(layer) < 0)
            continue;
        reader.MapDrawBG(target);
        reader.MapUpdateAnims();
        reader.MapMoveTo(reader.GetMapWidth(), reader.GetMapHeight());
        reader.MapDrawBGT(target);
        for (int row = -1; row <= reader.GetMapHeightInBlocks() && row < 64; ++row)
            for (int column = -1; column <= reader.GetMapWidthInBlocks() && column < 64; ++column)
                reader.MapGetBlock(column, row);
    }
    return 0;
}
