/*
 * Tests TextPattern, which fills numbered placeholders in a text with values and lists the
 * placeholder numbers that a text uses. The cases cover values placed in another order, a
 * placeholder used twice, values that look like placeholders and braces that are not placeholders.
 * A pattern is also kept as a seed.
 */
#include "FuzzSeeds.h"
#include "game/TextPattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TextPattern, FillsEachPlaceholderOnceWithItsValue)
{
    struct Case
    {
        const char* pattern;
        std::vector<std::string> values;
        const char* text;
    };
    // Numbering starts at one, so {1} takes the first value, and {3} with only two values stays as
    // written. Only a brace, a number and a closing brace with no spaces count, and {0}, {10},
    // {x}, {} and { 1} are all left alone.
    const Case cases[] = {
        {"The game could not be saved in {1}: {2}", {"/home/ann", "disk full"},
         "The game could not be saved in /home/ann: disk full"},
        // A translation puts the values where its grammar wants them.
        {"{2} \xE2\x80\x93 {1}", {"folder", "reason"}, "reason \xE2\x80\x93 folder"},
        {"{1}.{2}.{3}", {"1", "05", "09"}, "1.05.09"},
        {"{1}\xC3\x97", {"2"}, "2\xC3\x97"},
        {"{1}{1}", {"ab"}, "abab"},
        // Values are not read as patterns again.
        {"{1} and {2}", {"{2}", "x"}, "{2} and x"},
        // Placeholders without a value and other braces stay as written.
        {"{3} of {1}", {"a", "b"}, "{3} of a"},
        {"{0} {10} {x} {} { 1} {1", {"a"}, "{0} {10} {x} {} { 1} {1"},
        {"", {"a"}, ""},
        {"no values", {}, "no values"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextPattern::Fill(c.pattern, c.values), c.text) << c.pattern;
    KeepFuzzSeed("text_pattern", "save-failed.txt", "The game could not be saved in {1}: {2}");
}

TEST(TextPattern, PlaceholdersAreListedSortedOnceForEachUse)
{
    // Numbers come back sorted with one entry for each use, so a text that uses {2} twice lists 2
    // twice.
    EXPECT_EQ(TextPattern::Placeholders("Saved in {1}: {2}"), (std::vector<int>{1, 2}));
    EXPECT_EQ(TextPattern::Placeholders("{2} {1} {2}"), (std::vector<int>{1, 2, 2}));
    // {0}, {x} and {10} give no entries, so a text that only holds them lists nothing.
    EXPECT_EQ(TextPattern::Placeholders("{0} {x} {10} plain"), (std::vector<int>{}));
    EXPECT_EQ(TextPattern::Placeholders(""), (std::vector<int>{}));
}
