/*
 * Holds the controls table and renders it as aligned plain text. GetRows hands out the table with
 * its length, and Describe pads the keys column so that the descriptions line up.
 */
#include "game/GameKeys.h"

#include <algorithm>

namespace
{
// Rows with the same meaning share a text id, for example P and Start both use 1129.
const GameKeys::sRow ROWS[] = {
    {nullptr, "Keyboard", 0, 1121},
    {"Arrow keys", "Move the cursor on the board; in menus, move the focus", 1122, 1123},
    {"Space or Return", "Select a marble, or press a button", 1124, 1125},
    {"Arrow, with a marble selected", "Swap the marble with that neighbour", 1126, 1127},
    {"H", "Show a hint", 0, 1128},
    {"P", "Pause the round", 0, 1129},
    {"Escape", "Options, or back", 1130, 1131},
    {"Tab", "Move the focus to the next button", 1132, 1133},
    {"F11 or Alt+Return", "Switch between full screen and window", 1134, 1135},
    {nullptr, "Gamepad", 0, 1136},
    {"D-pad or stick", "Move, like the arrow keys", 1137, 1138},
    {"A", "Select, like Space", 0, 1139},
    {"B", "Back, like Escape", 0, 1140},
    {"Start", "Pause the round", 0, 1129},
    {"X", "Show a hint", 0, 1128},
};
const int ROW_COUNT = static_cast<int>(sizeof(ROWS) / sizeof(ROWS[0]));
// The width includes the two-space indent.
const size_t KEYS_WIDTH = 34;
}

const GameKeys::sRow* GameKeys::GetRows(int& count)
{
    count = ROW_COUNT;
    return ROWS;
}

std::string GameKeys::Describe()
{
    std::string text;
    for (const sRow& row : ROWS)
    {
        if (!row.keys)
        {
            // Each heading row prints as its text followed by a colon.
            text += std::string(row.does) + ":\n";
            continue;
        }
        std::string left = std::string("  ") + row.keys;
        // Pads the keys column to 34 characters, but always leaves at least two spaces: "  F11 or
        // Alt+Return" is padded to 34, while a 40-character entry grows to 42.
        left.resize(std::max(left.size() + 2, KEYS_WIDTH), ' ');
        text += left + row.does + "\n";
    }
    return text;
}
