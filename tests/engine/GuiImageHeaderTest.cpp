/*
 * Tests GUI_ImageHeader, which reads an image's width and height from the start of a stream
 * without decoding it and reports whether that size fits under MAX_PIXELS. Small helpers build
 * PNG, BMP, JPEG and GIF bytes with chosen sizes, and the PNG and BMP bytes come from
 * GuiImageTestSupport.h. Each case is placed after three padding bytes, and the stream must end up
 * back at offset 3. This checks that the header is read from the current position and that the
 * stream is put back there. Known inputs that fit are kept as fuzz seeds.
 */
#include "oldgui/ImageHeader.h"

#include "FuzzSeeds.h"
#include "engine/GuiImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Two bytes with the low byte first, as the GIF size fields are stored.
std::string Little16(int value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Two bytes with the high byte first, as the JPEG segment lengths and sizes are stored.
std::string Big16(int value)
{
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

// A JPEG's start: an application segment, then the frame header of the
// given kind (0xC0 baseline, 0xC2 progressive) with the picture's size.
std::string JpegBytes(int frameMarker, int width, int height)
{
    std::string bytes = "\xFF\xD8";
    // The length of 16 counts its own two bytes plus the 14 payload bytes that follow.
    bytes += "\xFF\xE0" + Big16(16) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    // The length of 17 is 2 length bytes + 1 precision byte + 2 for height + 2 for width + 12
    // filler bytes. Height is written before width.
    bytes += "\xFF" + std::string(1, static_cast<char>(frameMarker)) + Big16(17) + '\x08' + Big16(height) +
             Big16(width) + std::string(12, '\x01');
    return bytes + "\xFF\xD9";
}

// A GIF with the given screen, an extension block, then its first image.
std::string GifBytes(int screenWidth, int screenHeight, int width, int height)
{
    // The screen's width and height follow the six-byte signature.
    std::string bytes = "GIF89a" + Little16(screenWidth) + Little16(screenHeight) + std::string("\x80\0\0", 3);
    bytes += std::string(6, '\0');
    bytes += "\x21\xF9\x04" + std::string(4, '\0') + '\0';
    // In the image descriptor, left and top are 0 and then come the image's own width and height,
    // which may differ from the screen's.
    bytes += "\x2C" + Little16(0) + Little16(0) + Little16(width) + Little16(height) + '\0';
    return bytes + std::string("\x02\x02\x44\x01\x00\x3B", 6);
}

// A BMP whose info header is patched to the given size.
std::string BmpBytes(long width, long height)
{
    // BitmapBytes gives a real 2 x 2 BMP, whose width and height are then overwritten at byte
    // offsets 18 and 22, four bytes each with the low byte first.
    std::string bytes = BitmapBytes(2, 2, 0, 0, 0);
    for (int i = 0; i < 4; ++i)
    {
        // A negative value is written as two's complement through the cast. For example, -30000 is
        // written as the low four bytes 0xFFFF8AD0.
        bytes[18 + static_cast<size_t>(i)] = static_cast<char>((static_cast<unsigned long>(width) >> (8 * i)) & 0xFF);
        bytes[22 + static_cast<size_t>(i)] = static_cast<char>((static_cast<unsigned long>(height) >> (8 * i)) & 0xFF);
    }
    return bytes;
}
}

TEST(GUI_ImageHeader, ReadsTheSizeOfEachFormatWithoutDecoding)
{
    const long long most = GUI_ImageHeader::MAX_PIXELS;
    const struct
    {
        const char* what;
        std::string bytes;
        bool known;
        long long width;
        long long height;
        bool fits;
    } cases[] = {
        {"PNG", PngHeaderBytes(3, 2), true, 3, 2, true},
        {"PNG at the limit", PngHeaderBytes(4096, 4096), true, 4096, 4096, true},
        {"PNG one row past the limit", PngHeaderBytes(4096, 4097), true, 4096, 4097, false},
        {"PNG of 16000 x 16000", PngHeaderBytes(16000, 16000), true, 16000, 16000, false},
        {"PNG of the largest size its fields hold", PngHeaderBytes(0xFFFFFFFFu, 0xFFFFFFFFu), true, 0xFFFFFFFFll,
         0xFFFFFFFFll, false},
        {"PNG one pixel wide and very tall", PngHeaderBytes(1, static_cast<Uint32>(most + 1)), true, 1, most + 1, false},
        {"BMP", BitmapBytes(5, 7, 0, 0, 0), true, 5, 7, true},
        {"BMP of 30000 rows from the top", BmpBytes(30000, -30000), true, 30000, 30000, false},
        {"BMP with the oldest header",
         "BM" + std::string(12, '\0') + std::string("\x0C\0\0\0", 4) + Little16(300) + Little16(200) +
             std::string(8, '\0'),
         true, 300, 200, true},
        {"baseline JPEG", JpegBytes(0xC0, 640, 480), true, 640, 480, true},
        {"progressive JPEG of 20000 x 20000", JpegBytes(0xC2, 20000, 20000), true, 20000, 20000, false},
        {"JPEG scanned before its frame header", "\xFF\xD8\xFF\xDA" + Big16(8) + std::string(6, '\0'), false, 0, 0,
         true},
        {"GIF", GifBytes(10, 10, 10, 10), true, 10, 10, true},
        {"GIF whose first image outgrows its screen", GifBytes(10, 10, 40000, 40000), true, 40000, 40000, false},
        {"GIF of a huge screen and no image", "GIF87a" + Little16(65535) + Little16(65535) + std::string(3, '\0') +
                                                  ";",
         true, 65535, 65535, false},
        {"a format read by its decoder alone", std::string(18, '\0') + "TRUEVISION-XFILE.", false, 0, 0, true},
        {"nothing", "", false, 0, 0, true},
        {"a PNG signature alone", std::string("\x89PNG\r\n\x1a\n", 8), false, 0, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The header is read from where the stream stands, which it is put
        // back to.
        const std::string bytes = "pad" + c.bytes;
        // The stream reads the padded copy straight from memory, which must outlive the stream
        // until SDL_RWclose.
        SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_NE(stream, nullptr);
        SDL_RWseek(stream, 3, RW_SEEK_SET);
        const GUI_ImageHeader header(stream);
        // Reading the header must leave the stream where it found it, at offset 3.
        EXPECT_EQ(SDL_RWtell(stream), 3);
        SDL_RWclose(stream);
        EXPECT_EQ(header.IsKnown(), c.known);
        EXPECT_EQ(header.GetWidth(), c.width);
        EXPECT_EQ(header.GetHeight(), c.height);
        EXPECT_EQ(header.Fits(), c.fits);
        // Only inputs that are recognised and fit are saved as seeds for the image_header fuzzer.
        if (c.fits && c.known)
            KeepFuzzSeed("image_header", std::string(c.what) + ".img", c.bytes);
    }
}
