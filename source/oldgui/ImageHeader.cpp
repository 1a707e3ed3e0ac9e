/*
 * Reads an image's width and height from the first bytes of a stream by trying a PNG, a JPEG, a
 * BMP and a GIF reader in turn. Each reader starts at the stream's original position, because the
 * constructor seeks back after every attempt; this also leaves the caller's stream where it was.
 * The first reader that succeeds sets m_known. The byte helpers widen to long long so that the
 * width-times-height product in Fits cannot overflow.
 */
#include "oldgui/ImageHeader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// True only when the whole count arrived, so a file shorter than a header counts as not this
// format.
bool ReadBytes(SDL_RWops* stream, Uint8* bytes, int count)
{
    return SDL_RWread(stream, bytes, 1, count) == count;
}

bool Skip(SDL_RWops* stream, int count)
{
    return SDL_RWseek(stream, count, RW_SEEK_CUR) >= 0;
}

long long Big16(const Uint8* at)
{
    // For example, the bytes 0x01 0x2C give 300.
    return (at[0] << 8) | at[1];
}

long long Big32(const Uint8* at)
{
    // The top byte is widened first so that a value of 0x80 or more does not shift into int's sign
    // bit: FF 00 00 00 gives 4278190080, not a negative number.
    return (static_cast<long long>(at[0]) << 24) | (at[1] << 16) | (at[2] << 8) | at[3];
}

long long Little16(const Uint8* at)
{
    return at[0] | (at[1] << 8);
}

long long LittleSigned32(const Uint8* at)
{
    // Assembled unsigned and then read as Sint32, so the bytes 38 FF FF FF give -200.
    return static_cast<Sint32>(static_cast<Uint32>(at[0]) | (static_cast<Uint32>(at[1]) << 8) |
                               (static_cast<Uint32>(at[2]) << 16) | (static_cast<Uint32>(at[3]) << 24));
}
}

GUI_ImageHeader::GUI_ImageHeader(SDL_RWops* stream)
    : m_known(false), m_width(0), m_height(0)
{
    // A null stream, or one whose position cannot be told, cannot be rewound, so nothing is read.
    // The header stays unknown, and Fits returns true.
    const int start = stream ? SDL_RWtell(stream) : -1;
    if (start < 0)
        return;
    bool (GUI_ImageHeader::*const readers[])(SDL_RWops*) = {&GUI_ImageHeader::ReadPng, &GUI_ImageHeader::ReadJpeg,
                                                            &GUI_ImageHeader::ReadBmp, &GUI_ImageHeader::ReadGif};
    for (auto reader : readers)
    {
        m_known = (this->*reader)(stream);
        // Runs after the successful attempt too, so the stream is always back at start.
        SDL_RWseek(stream, start, RW_SEEK_SET);
        if (m_known)
            return;
    }
    // Leaves a size of 0 x 0 when no reader recognised the header.
    m_width = 0;
    m_height = 0;
}

bool GUI_ImageHeader::ReadPng(SDL_RWops* stream)
{
    // The signature, then the first chunk, which must be the image header.
    Uint8 bytes[24];
    // 24 bytes: the 8-byte signature, the chunk's 4-byte length and 4-byte type, then the width
    // and height as big-endian 32-bit values.
    if (!ReadBytes(stream, bytes, sizeof(bytes)) || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    m_width = Big32(bytes + 16);
    m_height = Big32(bytes + 20);
    return true;
}

bool GUI_ImageHeader::ReadJpeg(SDL_RWops* stream)
{
    Uint8 bytes[5];
    // Every JPEG starts with the start-of-image marker FF D8.
    if (!ReadBytes(stream, bytes, 2) || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    // Segments up to the first frame header, which holds the size.
    for (;;)
    {
        Uint8 marker = 0;
        if (!ReadBytes(stream, &marker, 1) || marker != 0xFF)
            return false;
        // Any number of FF fill bytes may come before a marker code.
        while (marker == 0xFF)
        {
            if (!ReadBytes(stream, &marker, 1))
                return false;
        }
        // These markers have no length field: TEM, RST0 to RST7 and a repeated SOI.
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (standalone)
            continue;
        // The end of the image, or a scan with no frame header before it.
        if (marker == 0xD9 || marker == 0xDA || !ReadBytes(stream, bytes, 2) || Big16(bytes) < 2)
            return false;
        // The start-of-frame markers C0 to CF, except C4, C8 and CC, which are other segments.
        // Their payload is a precision byte, then the height, then the width, each big-endian.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            if (!ReadBytes(stream, bytes, 5))
                return false;
            m_height = Big16(bytes + 1);
            m_width = Big16(bytes + 3);
            return true;
        }
        // The length counts its own two bytes, so only the remainder is skipped; a length below 2
        // was rejected above.
        if (!Skip(stream, static_cast<int>(Big16(bytes)) - 2))
            return false;
    }
}

bool GUI_ImageHeader::ReadBmp(SDL_RWops* stream)
{
    // The 14-byte file header, the info header's 4-byte size at 14, then the width at 18 and the
    // height at 22.
    Uint8 bytes[26];
    if (!ReadBytes(stream, bytes, sizeof(bytes)) || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    // The oldest info header has 16-bit sizes; the others signed 32-bit ones,
    // a negative height standing for rows from the top.
    if (LittleSigned32(bytes + 14) == 12)
    {
        m_width = Little16(bytes + 18);
        m_height = Little16(bytes + 20);
    }
    else
    {
        // A top-down picture stores, for example, a height of -600; its absolute value 600 is what
        // gets allocated.
        m_width = std::llabs(LittleSigned32(bytes + 18));
        m_height = std::llabs(LittleSigned32(bytes + 22));
    }
    return true;
}

bool GUI_ImageHeader::ReadGif(SDL_RWops* stream)
{
    // 6 signature bytes, the screen's width at 6 and height at 8 (little-endian), and the packed
    // flags at 10.
    Uint8 bytes[13];
    if (!ReadBytes(stream, bytes, sizeof(bytes)) ||
        (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0))
        return false;
    m_width = Little16(bytes + 6);
    m_height = Little16(bytes + 8);
    // A global colour table holds 2^(n+1) entries of 3 bytes, with n the low 3 flag bits; n = 7
    // gives 3 << 8 = 768 bytes. If the skip fails, the screen size read so far is kept.
    if ((bytes[10] & 0x80) && !Skip(stream, 3 << ((bytes[10] & 7) + 1)))
        return true;
    // The decoder takes the first image, whose own size may exceed the
    // screen's; it skips extensions and, byte by byte, anything else.
    Uint8 introducer = 0;
    while (ReadBytes(stream, &introducer, 1) && introducer != ';')
    {
        if (introducer == ',')
        {
            // An image descriptor holds left, top, width and height; the larger of its size and
            // the screen's is kept.
            if (ReadBytes(stream, bytes, 8))
            {
                m_width = std::max(m_width, Little16(bytes + 4));
                m_height = std::max(m_height, Little16(bytes + 6));
            }
            return true;
        }
        if (introducer != '!')
            continue;
        Uint8 size = 0;
        // Skips the extension's label byte. The sub-blocks that follow each begin with a size
        // byte, and a size of 0 ends them.
        if (!Skip(stream, 1))
            return true;
        while (ReadBytes(stream, &size, 1) && size > 0)
        {
            if (!Skip(stream, size))
                return true;
        }
    }
    return true;
}
