#ifndef KA_LITTLE_ENDIAN_H
#define KA_LITTLE_ENDIAN_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// Little-endian byte images of integers and floating-point numbers, the
// byte order of every file the engine, the game and the asset generator
// write, whatever the machine's own order. Header-only, so that the asset
// generator can use it without linking the engine.
class kaLittleEndian
{
public:
    // The low width bytes of value, width 1 to 8.
    static void Encode(uint64_t value, unsigned char* bytes, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }

    static uint64_t Decode(const unsigned char* bytes, size_t width)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
        return value;
    }

    static void EncodeUint32(uint32_t value, unsigned char* bytes) { Encode(value, bytes, 4); }
    static uint32_t DecodeUint32(const unsigned char* bytes) { return static_cast<uint32_t>(Decode(bytes, 4)); }
    // Through the two's complement image, so negative values come back.
    static void EncodeInt32(int32_t value, unsigned char* bytes) { EncodeUint32(static_cast<uint32_t>(value), bytes); }
    static int32_t DecodeInt32(const unsigned char* bytes) { return static_cast<int32_t>(DecodeUint32(bytes)); }

    // IEEE 754 bit images: 4 bytes for a float, 8 for a double.
    static void EncodeFloat(float value, unsigned char* bytes)
    {
        uint32_t image = 0;
        std::memcpy(&image, &value, sizeof(image));
        EncodeUint32(image, bytes);
    }

    static float DecodeFloat(const unsigned char* bytes)
    {
        const uint32_t image = DecodeUint32(bytes);
        float value = 0.0f;
        std::memcpy(&value, &image, sizeof(value));
        return value;
    }

    static void EncodeDouble(double value, unsigned char* bytes)
    {
        uint64_t image = 0;
        std::memcpy(&image, &value, sizeof(image));
        Encode(image, bytes, 8);
    }

    static double DecodeDouble(const unsigned char* bytes)
    {
        const uint64_t image = Decode(bytes, 8);
        double value = 0.0;
        std::memcpy(&value, &image, sizeof(value));
        return value;
    }

    // Appends the low width bytes of value to a byte string or vector.
    template <class Bytes>
    static void Append(Bytes& out, uint64_t value, size_t width)
    {
        unsigned char bytes[8];
        Encode(value, bytes, width);
        out.insert(out.end(), bytes, bytes + width);
    }

    template <class Bytes>
    static void AppendDouble(Bytes& out, double value)
    {
        unsigned char bytes[8];
        EncodeDouble(value, bytes);
        out.insert(out.end(), bytes, bytes + 8);
    }
};

#endif
