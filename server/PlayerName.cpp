#include "PlayerName.h"

#include <vector>

namespace
{
struct sRange
{
    char32_t first;
    char32_t last;
};

// Controls (C0, DEL, C1), every format character of Unicode 15 (soft
// hyphen, Arabic number signs, zero widths and joiners, bidi marks,
// embeddings, overrides and isolates, invisible operators, the byte order
// mark, interlinear annotation, shorthand and musical format controls,
// tags) and the line and paragraph separators.
const sRange HIDDEN[] = {
    {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

// The space separators, trimmed from both ends of a name.
bool IsBlank(char32_t c)
{
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool IsNoncharacter(char32_t c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}
}

bool PlayerName::Next(const std::string& text, size_t& at, char32_t& character)
{
    const unsigned char lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
    {
        character = lead;
        return true;
    }
    size_t length = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 1;
        character = lead & 0x1F;
        smallest = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 2;
        character = lead & 0x0F;
        smallest = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 3;
        character = lead & 0x07;
        smallest = 0x10000;
    }
    else
    {
        return false;
    }
    if (text.size() - at < length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return false;
        character = (character << 6) | (next & 0x3F);
    }
    if (character < smallest || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return false;
    at += length;
    return true;
}

bool PlayerName::IsHidden(char32_t character)
{
    if (IsNoncharacter(character))
        return true;
    for (const sRange& range : HIDDEN)
    {
        if (character >= range.first && character <= range.last)
            return true;
    }
    return false;
}

bool PlayerName::Clean(const std::string& text, std::string& name)
{
    // Where each character starts, to trim by characters rather than bytes.
    std::vector<size_t> starts;
    std::vector<bool> blanks;
    for (size_t at = 0; at < text.size();)
    {
        starts.push_back(at);
        char32_t character = 0;
        if (!Next(text, at, character) || IsHidden(character))
            return false;
        blanks.push_back(IsBlank(character));
    }
    size_t first = 0;
    size_t last = starts.size();
    while (first < last && blanks[first])
        ++first;
    while (last > first && blanks[last - 1])
        --last;
    if (first == last || last - first > MAX_CHARACTERS)
        return false;
    const size_t end = last < starts.size() ? starts[last] : text.size();
    name = text.substr(starts[first], end - starts[first]);
    return true;
}
