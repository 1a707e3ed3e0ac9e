// Image headers (PNG, JPEG, BMP, GIF), read from memory before any image is
// decoded; the stream must be left where it was.
#include "oldgui/ImageHeader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!stream)
        return 0;
    const GUI_ImageHeader header(stream);
    if (SDL_RWtell(stream) != 0 || (!header.IsKnown() && (header.GetWidth() != 0 || header.GetHeight() != 0)))
        std::abort();
    SDL_RWclose(stream);
    return 0;
}
