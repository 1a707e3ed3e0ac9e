/*
 * Stores a solid-or-clear mask in 32-pixel column strips and tests two masks for contact.
 * Single-bit access clips to the mask. Bits32 gathers 32 consecutive columns of one row even when
 * they straddle two strips or lie off the edge. Overlap ANDs such words from both masks over their
 * common area.
 */
#include "engine/kaBitmask.h"

#include <cstddef>

// Negative sizes become 0, giving an empty mask; a width of 33 needs two strips, so 2 × height
// words.
kaBitmask::kaBitmask(int width, int height)
    : m_width(width > 0 ? width : 0), m_height(height > 0 ? height : 0),
      m_bits(static_cast<std::size_t>((m_width + 31) / 32) * m_height, 0u)
{
}

bool kaBitmask::GetBit(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    return (m_bits[y + (x / 32) * m_height] >> (x % 32)) & 1u;
}

void kaBitmask::SetBit(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_bits[y + (x / 32) * m_height] |= 1u << (x % 32);
}

void kaBitmask::ClearBit(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_bits[y + (x / 32) * m_height] &= ~(1u << (x % 32));
}

unsigned int kaBitmask::Bits32(int x, int y) const
{
    if (y < 0 || y >= m_height)
        return 0;
    const int strips = (m_width + 31) / 32;
    // Floor division, so negative columns land in strips before the first: x = -5 gives strip -1
    // and shift 27, and bit i of the result is column x + i.
    const int strip = x >= 0 ? x / 32 : -((31 - x) / 32);
    const int shift = x - strip * 32;
    const auto word = [&](int index) { return index >= 0 && index < strips ? m_bits[y + index * m_height] : 0u; };
    unsigned int bits = word(strip) >> shift;
    // Skipped at shift 0, where shifting a 32-bit word by 32 would be undefined.
    if (shift != 0)
        bits |= word(strip + 1) << (32 - shift);
    return bits;
}

bool kaBitmask::Overlap(const kaBitmask& other, int offsetX, int offsetY, int& x, int& y) const
{
    const int left = offsetX > 0 ? offsetX : 0;
    const int top = offsetY > 0 ? offsetY : 0;
    const int right = offsetX + other.m_width < m_width ? offsetX + other.m_width : m_width;
    const int bottom = offsetY + other.m_height < m_height ? offsetY + other.m_height : m_height;
    for (int column = left; column < right; column += 32)
    {
        unsigned int common = 0;
        // ORing over every common row first shows whether any column of this strip touches at all;
        // its lowest set bit is then the leftmost touching column, searched row by row below.
        for (int row = top; row < bottom; ++row)
            common |= Bits32(column, row) & other.Bits32(column - offsetX, row - offsetY);
        if (!common)
            continue;
        int bit = 0;
        while (!((common >> bit) & 1u))
            ++bit;
        for (int row = top; row < bottom; ++row)
        {
            if (((Bits32(column, row) & other.Bits32(column - offsetX, row - offsetY)) >> bit) & 1u)
            {
                x = column + bit;
                y = row;
                return true;
            }
        }
    }
    return false;
}
