#ifndef PLAYER_NAME_H
#define PLAYER_NAME_H

#include <cstddef>
#include <string>

// The rule for a name in a table every player sees: valid UTF-8, 1 to 14
// characters once the blanks around it are trimmed (what the game's name
// entry allows), and nothing that is not drawn as text: no control
// characters, no format characters (bidi overrides and isolates, zero
// widths, tags), no line or paragraph separators, no noncharacters.
class PlayerName
{
public:
    static constexpr size_t MAX_CHARACTERS = 14;

    // The name as it is stored and shown, trimmed; false when the text is
    // no acceptable name.
    static bool Clean(const std::string& text, std::string& name);

    // Decodes the UTF-8 character at text[at] and moves at past it. False
    // for a byte that starts no well-formed character (overlong, surrogate,
    // past U+10FFFF or cut short), with at moved past that one byte.
    static bool Next(const std::string& text, size_t& at, char32_t& character);

    // Characters that a player's name may not hold.
    static bool IsHidden(char32_t character);
};

#endif
