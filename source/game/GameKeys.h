#ifndef GAME_KEYS_H
#define GAME_KEYS_H

#include <string>

// The keys and gamepad buttons and what they do: one table that
// `marblefall --help` prints and whose texts are the language file's, from
// which the help's controls page is lettered.
class GameKeys
{
public:
    struct sRow
    {
        // Null for the heading of a section.
        const char* keys;
        const char* does;
        // The language file's ids of the two texts; 0 where the key is
        // written as it stands (a letter, a button's name).
        int keysText;
        int doesText;
    };

    static const sRow* GetRows(int& count);
    // The table as the usage text shows it: a heading line, then a line
    // per key.
    static std::string Describe();
};

#endif
