#ifndef GUI_UTF8_H
#define GUI_UTF8_H

#include <cstddef>
#include <cstdint>
#include <string>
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
    // Where the character after the one at byte at begins; at itself at
    // the text's end.
    static size_t NextStart(const char* text, size_t at);
    // Appends the character's bytes to text; nothing for a surrogate or a
    // value above U+10FFFF.
    static void Append(uint32_t character, std::string& text);
    // Characters that draw nothing of their own but change what is around
    // them: C0 and C1 controls, DEL, bidirectional overrides, embeddings and
    // isolates, zero-width characters, line and paragraph separators and
    // byte-order marks. A name with one can look like another or turn the
    // text around it.
    static bool IsControlOrFormat(uint32_t character);
    // Text as it is when it is valid UTF-8; otherwise its bytes read as
    // Latin-1, as files written before names were UTF-8 hold them.
    static std::string FromUtf8OrLatin1(const char* text);
};

#endif
