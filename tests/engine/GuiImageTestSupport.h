#ifndef GUI_IMAGE_TEST_SUPPORT_H
#define GUI_IMAGE_TEST_SUPPORT_H

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/kaFileTestSupport.h"

#include <string>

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

// The bytes of an 8-bit RGB PNG file of the given size whose image data is
// the zlib stream given.
inline std::string PngFile(Uint32 width, Uint32 height, const std::string& imageData)
{
    const auto big32 = [](Uint32 value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>((value >> 16) & 0xFF),
                           static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
    };
    const auto chunk = [&big32](const char* type, const std::string& data) {
        const std::string body = type + data;
        return big32(static_cast<Uint32>(data.size())) + body + big32(static_cast<Uint32>(Crc(body)));
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", big32(width) + big32(height) + std::string("\x08\x02\0\0\0", 5)) +
           chunk("IDAT", imageData) + chunk("IEND", "");
}

// A whole PNG file of the given size, black. Its rows are zeros packed
// without packing them all, so even a picture of a thousand million pixels
// is made in a second.
inline std::string PngBytes(Uint32 width, Uint32 height)
{
    // Each row is its filter byte and three bytes a pixel.
    const sPackedZeros rows = PackZeros(static_cast<unsigned long long>(height) * (1 + 3ull * width));
    std::string adler;
    for (int shift = 24; shift >= 0; shift -= 8)
        adler += static_cast<char>((rows.adler >> shift) & 0xFF);
    return PngFile(width, height, "\x78\x01" + rows.packed + adler);
}

// A PNG file whose header gives the size but whose image data is one zero
// byte, enough for anything that reads the header only.
inline std::string PngHeaderBytes(Uint32 width, Uint32 height)
{
    return PngFile(width, height, std::string("\x78\x01\x63\x00\x00\x00\x01\x00\x01", 9));
}

#endif
