#ifndef KA_BITMASK_H
#define KA_BITMASK_H

#include <vector>

// One bit per pixel of an image frame, set where the frame is solid. Bits are
// kept in column strips 32 pixels wide: bit (x, y) is bit x mod 32 of word
// y + (x / 32) * height, so testing a strip against another is one word per
// row.
class kaBitmask
{
public:
    kaBitmask(int width, int height);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::vector<unsigned int>& GetWords() const { return m_bits; }

    // Outside the mask a bit reads as clear and writes are ignored.
    bool GetBit(int x, int y) const;
    void SetBit(int x, int y);
    void ClearBit(int x, int y);

    // Tests this mask against other placed with its top-left corner at
    // (offsetX, offsetY) in this mask's coordinates. On contact, x and y
    // receive the first common solid pixel (leftmost column, then topmost
    // row) in this mask's coordinates and the result is true.
    bool Overlap(const kaBitmask& other, int offsetX, int offsetY, int& x, int& y) const;

private:
    // The 32 bits of row y starting at column x (bits past the edge clear).
    unsigned int Bits32(int x, int y) const;

    int m_width;
    int m_height;
    std::vector<unsigned int> m_bits;
};

#endif
