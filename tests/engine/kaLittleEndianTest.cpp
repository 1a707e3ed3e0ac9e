/*
 * Checks kaLittleEndian's encoders and decoders against byte images written by hand. Each integer
 * case is encoded at its width, compared with its image and decoded back. The same bytes are also
 * read as signed and unsigned 32-bit values, floats and doubles are checked as bit images, and
 * Append grows a byte vector.
 */
#include "engine/kaLittleEndian.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Wraps raw bytes in a std::string so gtest can compare them with a literal image and print both
// on failure.
std::string Bytes(const unsigned char* bytes, size_t count)
{
    return std::string(reinterpret_cast<const char*>(bytes), count);
}
}

TEST(kaLittleEndian, IntegersAreWrittenLowByteFirstAndReadBack)
{
    struct Case
    {
        uint64_t value;
        size_t width;
        std::string image;
    };
    const Case cases[] = {
        {0x7F, 1, "\x7F"},
        {0xABCD, 2, "\xCD\xAB"},
        {0x12345678, 4, "\x78\x56\x34\x12"},
        {0xFFFFFFFFu, 4, "\xFF\xFF\xFF\xFF"},
        {0x0102030405060708ull, 8, "\x08\x07\x06\x05\x04\x03\x02\x01"},
        // Only the low bytes are written.
        {0x1122334455ull, 4, "\x55\x44\x33\x22"},
    };
    for (const Case& c : cases)
    {
        // Labels a failure with the case's width; the three 4-byte cases share a label.
        SCOPED_TRACE(c.image.size());
        unsigned char bytes[8] = {};
        kaLittleEndian::Encode(c.value, bytes, c.width);
        EXPECT_EQ(Bytes(bytes, c.width), c.image);
        // Shifting a 64-bit value by 64 is undefined, so width 8 takes the full mask. Width 4
        // gives (1 << 32) - 1, so 0x1122334455 decodes as 0x22334455.
        const uint64_t mask = c.width == 8 ? ~0ull : (1ull << (8 * c.width)) - 1;
        EXPECT_EQ(kaLittleEndian::Decode(bytes, c.width), c.value & mask);
    }

    unsigned char bytes[4];
    // In two's complement -2 is 0xFFFFFFFE, so the same four bytes read back as -2 signed and
    // 0xFFFFFFFE unsigned.
    kaLittleEndian::EncodeInt32(-2, bytes);
    EXPECT_EQ(Bytes(bytes, 4), std::string("\xFE\xFF\xFF\xFF"));
    EXPECT_EQ(kaLittleEndian::DecodeInt32(bytes), -2);
    EXPECT_EQ(kaLittleEndian::DecodeUint32(bytes), 0xFFFFFFFEu);
}

TEST(kaLittleEndian, FloatsAreTheirBitImagesLowByteFirst)
{
    unsigned char bytes[8];
    kaLittleEndian::EncodeFloat(1.5f, bytes);
    EXPECT_EQ(Bytes(bytes, 4), std::string("\x00\x00\xC0\x3F", 4));
    EXPECT_EQ(kaLittleEndian::DecodeFloat(bytes), 1.5f);
    kaLittleEndian::EncodeDouble(-90.25, bytes);
    EXPECT_EQ(Bytes(bytes, 8), std::string("\x00\x00\x00\x00\x00\x90\x56\xC0", 8));
    EXPECT_EQ(kaLittleEndian::DecodeDouble(bytes), -90.25);

    // Appends go after the existing 0xAA in call order, 1 + 2 + 8 bytes in all.
    std::vector<unsigned char> out{0xAA};
    kaLittleEndian::Append(out, 0x0201, 2);
    kaLittleEndian::AppendDouble(out, -90.25);
    EXPECT_EQ(out, (std::vector<unsigned char>{0xAA, 0x01, 0x02, 0, 0, 0, 0, 0, 0x90, 0x56, 0xC0}));
}
