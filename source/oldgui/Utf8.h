#ifndef GUI_UTF8_H
#define GUI_UTF8_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Every text is UTF-8, while the font library draws 16-bit characters.
// These turn one into the other and find where characters begin, so that
// no text is ever cut inside a character.
class GUI_Utf8
{
public:
    // Stands for every run of bytes that is no character.
    static const uint32_t REPLACEMENT = 0xFFFD;

    // The characters of text. A byte that begins no valid sequence, or a
    // sequence cut short, overlong, a surrogate or above U+10FFFF, becomes
    // one REPLACEMENT, and decoding goes on after it. False when text held
    // any such bytes.
    static bool Decode(const char* text, std::vector<uint32_t>& characters);
    // The text as the font library's characters, ending with 0. Characters
    // beyond U+FFFF, which it cannot take, and the byte-order marks U+FEFF
    // and U+FFFE, which would make it read the rest of the text
    // byte-swapped, become REPLACEMENT.
    static std::vector<uint16_t> ToFontText(const char* text);
    // The length of the longest start of text that takes at most maxBytes
    // and ends after a whole character.
    static size_t FitBytes(const char* text, size_t maxBytes);
    // Where the character that ends at byte end begins; 0 for end 0.
    static size_t PreviousStart(const char* text, size_t end);
};

#endif
