/*
 * Decodes UTF-8 with DecodeOne, which Decode, FitBytes, NextStart and PreviousStart all share, so
 * every one of them splits a text, valid or not, at the same places. Decode collects the
 * characters and notes any replaced bytes, and ToFontText and FromUtf8OrLatin1 are built on it.
 * Append encodes the other way. Each text ends at its first zero byte.
 */
#include "oldgui/Utf8.h"

namespace
{
// Reads the character at s; length becomes the bytes it takes. An invalid
// sequence yields REPLACEMENT and covers its lead byte and as many of the
// following bytes as were still valid, so that one broken character is one
// replacement.
uint32_t DecodeOne(const unsigned char* s, size_t& length)
{
    const unsigned char lead = s[0];
    length = 1;
    if (lead < 0x80)
        return lead;
    int more = 0;
    uint32_t value = 0;
    // The allowed range of the second byte rules out overlong forms,
    // surrogates and values above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    // Leads 0xC0 and 0xC1 are left out because they could only start overlong forms of characters
    // below U+0080. They fall to the replacement branch with length 1, and so do stray
    // continuation bytes 0x80 to 0xBF and leads 0xF5 and above.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        more = 1;
        value = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        more = 2;
        value = lead & 0x0F;
        // E0 needs a second byte of at least A0, so E0 80 80 (an overlong U+0000) is replaced. ED
        // stops at 9F, which keeps out D800 to DFFF.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        more = 3;
        value = lead & 0x07;
        // F0 needs at least 90, so the value reaches U+10000. F4 stops at 8F, so F4 8F BF BF
        // (U+10FFFF) is the highest value accepted.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
    {
        return GUI_Utf8::REPLACEMENT;
    }
    for (int i = 1; i <= more; ++i)
    {
        // The text's ending zero is below 0x80 and fails this check, so a sequence cut short at
        // the end never reads past the terminator.
        const unsigned char next = s[i];
        if (next < low || next > high)
        {
            // For E2 82 41 the check fails at i = 2, so length is 2 and the 41 is decoded next as
            // a character of its own.
            length = static_cast<size_t>(i);
            return GUI_Utf8::REPLACEMENT;
        }
        value = (value << 6) | (next & 0x3F);
        // Only the second byte has the narrowed range; each later byte takes any continuation
        // byte.
        low = 0x80;
        high = 0xBF;
    }
    length = static_cast<size_t>(more) + 1;
    return value;
}

bool IsReplaced(const unsigned char* s, uint32_t character, size_t length)
{
    // A text may hold U+FFFD itself, written out in three valid bytes.
    return character == GUI_Utf8::REPLACEMENT && !(length == 3 && s[0] == 0xEF && s[1] == 0xBF && s[2] == 0xBD);
}
}

bool GUI_Utf8::Decode(const char* text, std::vector<uint32_t>& characters)
{
    characters.clear();
    bool valid = true;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s)
    {
        size_t length = 0;
        const uint32_t character = DecodeOne(s, length);
        if (IsReplaced(s, character, length))
            valid = false;
        characters.push_back(character);
        s += length;
    }
    return valid;
}

std::vector<uint16_t> GUI_Utf8::ToFontText(const char* text)
{
    std::vector<uint32_t> characters;
    Decode(text, characters);
    std::vector<uint16_t> font;
    font.reserve(characters.size() + 1);
    for (const uint32_t character : characters)
    {
        const bool fits = character <= 0xFFFF && character != 0xFEFF && character != 0xFFFE;
        font.push_back(static_cast<uint16_t>(fits ? character : REPLACEMENT));
    }
    font.push_back(0);
    return font;
}

size_t GUI_Utf8::FitBytes(const char* text, size_t maxBytes)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    size_t at = 0;
    while (s[at])
    {
        size_t length = 0;
        DecodeOne(s + at, length);
        // For h, C3 A9 with maxBytes 2, the h fits and at becomes 1. The two-byte character would
        // end at 3, so 1 is returned. Replaced runs count as whole units too, so a cut never falls
        // inside one.
        if (at + length > maxBytes)
            break;
        at += length;
    }
    return at;
}

size_t GUI_Utf8::NextStart(const char* text, size_t at)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    if (!s[at])
        return at;
    size_t length = 0;
    DecodeOne(s + at, length);
    return at + length;
}

size_t GUI_Utf8::PreviousStart(const char* text, size_t end)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    size_t at = 0;
    size_t previous = 0;
    // This walks forward from the start, because continuation bytes alone cannot show where a
    // broken run began. For h, C3 A9 and end 3, the starts are 0 and 1, so 1 is returned.
    while (at < end && s[at])
    {
        size_t length = 0;
        DecodeOne(s + at, length);
        previous = at;
        at += length;
    }
    return previous;
}

void GUI_Utf8::Append(uint32_t character, std::string& text)
{
    if (character < 0x80)
    {
        text += static_cast<char>(character);
    }
    else if (character < 0x800)
    {
        text += static_cast<char>(0xC0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
    else if (character < 0x10000)
    {
        if (character >= 0xD800 && character <= 0xDFFF)
            return;
        text += static_cast<char>(0xE0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
    else if (character <= 0x10FFFF)
    {
        text += static_cast<char>(0xF0 | (character >> 18));
        text += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
}

bool GUI_Utf8::IsControlOrFormat(uint32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || c == 0xFFFE ||
           (c >= 0xFFF9 && c <= 0xFFFB);
}

std::string GUI_Utf8::FromUtf8OrLatin1(const char* text)
{
    std::vector<uint32_t> characters;
    // Append turns each byte value below 0x100 into one or two bytes, so a Latin-1 E9 becomes C3
    // A9.
    if (Decode(text, characters))
        return text;
    std::string converted;
    for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(text); *byte; ++byte)
        Append(*byte, converted);
    return converted;
}
