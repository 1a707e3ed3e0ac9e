#ifndef GUI_IMAGE_HEADER_H
#define GUI_IMAGE_HEADER_H

#include <SDL.h>

// The picture size an image file gives in its header, read without decoding
// it: a decoder allocates whatever the header says, so a picture too large
// to hold is refused before it is decoded. PNG, JPEG, BMP and GIF headers are
// read; other formats are left to their decoders.
class GUI_ImageHeader
{
public:
    // The game's largest picture is a screen of 800 x 600; 16 million pixels
    // take 64 MB at 32 bits.
    static constexpr long long MAX_PIXELS = 16ll * 1024 * 1024;

    // Reads the header at the stream's position and puts the position back.
    explicit GUI_ImageHeader(SDL_RWops* stream);

    // A format whose header was read whole.
    bool IsKnown() const { return m_known; }
    long long GetWidth() const { return m_width; }
    long long GetHeight() const { return m_height; }
    // False only for a known header giving more than MAX_PIXELS.
    bool Fits() const
    {
        return !m_known || (m_width <= MAX_PIXELS && m_height <= MAX_PIXELS && m_width * m_height <= MAX_PIXELS);
    }

private:
    bool ReadPng(SDL_RWops* stream);
    bool ReadJpeg(SDL_RWops* stream);
    bool ReadBmp(SDL_RWops* stream);
    bool ReadGif(SDL_RWops* stream);

    bool m_known;
    long long m_width;
    long long m_height;
};

#endif
