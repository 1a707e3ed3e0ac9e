/*
 * Checks that the key table used by the command-line usage and by the help's controls page matches
 * the language file's texts. The usage is checked to place its keyboard list after the options and
 * before the gamepad list, and to hold a few sample rows with their exact padding.
 */
#include "GameMenuTestSupport.h"

#include "engine/kaLanguageDatabase.h"
#include "game/CommandLine.h"
#include "game/GameKeys.h"

#include <string>

namespace
{
using GameKeysTest = GameMenuTest;
}

// The usage's keys and the help's controls page say the same: the page is
// lettered from the language file's texts that the table names.
TEST_F(GameKeysTest, EveryRowSaysWhatTheLanguageFileSays)
{
    int count = 0;
    const GameKeys::sRow* rows = GameKeys::GetRows(count);
    ASSERT_GT(count, 0);
    kaLanguageDatabase* language = kaLanguageDatabase::GetInstance();
    for (int i = 0; i < count; ++i)
    {
        const GameKeys::sRow& row = rows[i];
        EXPECT_STREQ(language->GetString(row.doesText).GetString(), row.does) << row.doesText;
        // A row with keysText zero has no keys text to compare.
        if (row.keysText)
        {
            EXPECT_STREQ(language->GetString(row.keysText).GetString(), row.keys) << row.keysText;
        }
    }
}

TEST(GameKeys, TheUsageListsTheKeysAfterTheOptions)
{
    const std::string usage = CommandLine::Usage("marblefall");
    // The found positions are compared below to fix the order of the three sections.
    const size_t options = usage.find("  --replay FILE");
    const size_t keyboard = usage.find("\nKeyboard:\n  Arrow keys ");
    const size_t pad = usage.find("\nGamepad:\n  D-pad or stick ");
    ASSERT_NE(options, std::string::npos) << usage;
    ASSERT_NE(keyboard, std::string::npos) << usage;
    ASSERT_NE(pad, std::string::npos) << usage;
    EXPECT_LT(options, keyboard);
    EXPECT_LT(keyboard, pad);
    for (const char* line : {"\n  F11 or Alt+Return               Switch between full screen and window\n",
                             "\n  Start                           Pause the round\n",
                             "\n  Arrow, with a marble selected   Swap the marble with that neighbour\n"})
        EXPECT_NE(usage.find(line), std::string::npos) << line << " in\n" << usage;
}
