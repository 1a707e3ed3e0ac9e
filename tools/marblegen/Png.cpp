/*
 * Turns a top-to-bottom buffer of 8-bit RGB or RGBA pixels into a complete PNG file held in
 * memory. Encode filters each row against the one above, deflates the result with zlib at a fixed
 * level, and wraps it in the signature and the IHDR, IDAT and IEND chunks that PutChunk frames.
 * The two public functions only choose the channel count.
 */
#include "Png.h"

#include <stdexcept>
#include <zlib.h>

namespace
{
// Writes v big-endian, most significant byte first, as PNG requires for lengths, sizes and
// checksums.
void PutU32(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutU32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the four type bytes and the data, but not the length.
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                            static_cast<uInt>(body.size()))));
}

std::string Encode(int width, int height, const std::vector<uint8_t>& pixels, int channels)
{
    const size_t stride = static_cast<size_t>(width) * channels;
    // Each row starts with its filter type; "up" (2) suits the smooth
    // gradients of the pictures.
    std::string raw;
    raw.reserve((stride + 1) * height);
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(2);
        for (size_t i = 0; i < stride; ++i)
        {
            // Each byte is stored minus the byte above it, wrapping mod 256, so 10 under 200 is
            // stored as 66; the first row subtracts 0 and stays unchanged.
            const uint8_t above = y > 0 ? pixels[(y - 1) * stride + i] : 0;
            raw.push_back(static_cast<char>(static_cast<uint8_t>(pixels[y * stride + i] - above)));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw std::runtime_error("png: compression failed");
    packed.resize(packedSize);

    std::string header;
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    // Bit depth 8; colour type 2 is RGB, 6 RGB with alpha.
    header.push_back(8);
    header.push_back(channels == 4 ? 6 : 2);
    // Compression, filter and interlace methods, all 0.
    header += std::string("\x00\x00\x00", 3);

    std::string out("\x89PNG\r\n\x1a\n", 8);
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", std::string());
    return out;
}
}

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb)
{
    return Encode(width, height, rgb, 3);
}

std::string EncodePngWithAlpha(int width, int height, const std::vector<uint8_t>& rgba)
{
    return Encode(width, height, rgba, 4);
}
