#ifndef GUI_IMAGE_TEST_SUPPORT_H
#define GUI_IMAGE_TEST_SUPPORT_H

#include <SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

// The bytes of a 24-bit BMP file of one colour.
inline std::string BitmapBytes(int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    EXPECT_NE(image, nullptr);
    if (!image)
        return "";
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, r, g, b));
    std::string bytes(static_cast<size_t>(1024 + (w * 3 + 3) * h), '\0');
    SDL_RWops* out = SDL_RWFromMem(&bytes[0], static_cast<int>(bytes.size()));
    EXPECT_EQ(SDL_SaveBMP_RW(image, out, 0), 0);
    bytes.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(image);
    return bytes;
}

// The bytes of an 8-bit RGB PNG file of the given size, black. Pictures of
// up to a million pixels are whole; larger ones carry only a token of
// image data, enough for anything that reads their header.
inline std::string PngBytes(Uint32 width, Uint32 height)
{
    const auto big32 = [](Uint32 value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>((value >> 16) & 0xFF),
                           static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
    };
    const auto chunk = [&big32](const char* type, const std::string& data) {
        const std::string body = type + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        return big32(static_cast<Uint32>(data.size())) + body + big32(static_cast<Uint32>(crc));
    };
    const bool whole = static_cast<unsigned long long>(width) * height <= 1000000;
    const std::vector<Bytef> raw(whole ? static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)) : 1, 0);
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    EXPECT_EQ(compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", big32(width) + big32(height) + std::string("\x08\x02\0\0\0", 5)) +
           chunk("IDAT", std::string(packed.begin(), packed.begin() + static_cast<long>(packedSize))) +
           chunk("IEND", "");
}

#endif
