#include "FuzzSeeds.h"
#include "oldgui/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
const uint32_t R = GUI_Utf8::REPLACEMENT;
}

TEST(GUI_Utf8, DecodesValidTextAndReplacesEachBrokenCharacterOnce)
{
    struct Case
    {
        const char* text;
        std::vector<uint32_t> characters;
        bool valid;
    };
    const Case cases[] = {
        {"", {}, true},
        {"Abc", {'A', 'b', 'c'}, true},
        // Two, three and four bytes: é, Ł, Ж, €, a fish beyond U+FFFF.
        {"\xC3\xA9\xC5\x81\xD0\x96\xE2\x82\xAC\xF0\x9F\x90\x9F", {0xE9, 0x141, 0x416, 0x20AC, 0x1F41F}, true},
        // The edges of each length.
        {"\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF},
         true},
        // U+FFFD written out is a character like any other.
        {"a\xEF\xBF\xBD", {'a', R}, true},
        // A stray continuation byte, and bytes that never begin anything.
        {"a\x80z", {'a', R, 'z'}, false},
        {"\xC0\xAF\xC1\xBF\xF5\xFF", {R, R, R, R, R, R}, false},
        // Overlong forms, a surrogate and a value above U+10FFFF.
        {"\xE0\x80\xAF", {R, R, R}, false},
        {"\xED\xA0\x80", {R, R, R}, false},
        {"\xF4\x90\x80\x80", {R, R, R, R}, false},
        // A character cut short is one replacement, wherever it ends.
        {"ab\xE2\x82", {'a', 'b', R}, false},
        {"\xF0\x9F\x90z", {R, 'z'}, false},
        {"\xC3", {R}, false},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> characters{42};
        EXPECT_EQ(GUI_Utf8::Decode(c.text, characters), c.valid) << c.text;
        EXPECT_EQ(characters, c.characters) << c.text;
    }
}

TEST(GUI_Utf8, FontTextEndsWithZeroAndReplacesWhatTheFontLibraryMisreads)
{
    EXPECT_EQ(GUI_Utf8::ToFontText(""), (std::vector<uint16_t>{0}));
    EXPECT_EQ(GUI_Utf8::ToFontText("\xC3\xA9t\xC3\xA9"), (std::vector<uint16_t>{0xE9, 't', 0xE9, 0}));
    // Beyond 16 bits, and the two byte-order marks that would make the
    // library swap the bytes of everything after them.
    EXPECT_EQ(GUI_Utf8::ToFontText("a\xF0\x9F\x90\x9F" "b\xEF\xBB\xBF" "c\xEF\xBF\xBE" "d"),
              (std::vector<uint16_t>{'a', 0xFFFD, 'b', 0xFFFD, 'c', 0xFFFD, 'd', 0}));
    EXPECT_EQ(GUI_Utf8::ToFontText("\x80"), (std::vector<uint16_t>{0xFFFD, 0}));
}

TEST(GUI_Utf8, CutsAndStepsBackOnlyBetweenWholeCharacters)
{
    struct Case
    {
        const char* text;
        size_t maxBytes;
        size_t fits;
    };
    // "añ€🐟": 1, 2, 3 and 4 bytes.
    const char* mixed = "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x90\x9F";
    const Case cuts[] = {
        {mixed, 0, 0}, {mixed, 1, 1}, {mixed, 2, 1}, {mixed, 3, 3}, {mixed, 5, 3}, {mixed, 6, 6},
        {mixed, 9, 6}, {mixed, 10, 10}, {mixed, 99, 10}, {"", 5, 0},
        // Broken bytes count one by one, as they are replaced.
        {"a\x80\x80", 2, 2}, {"\xE2\x82z", 1, 0}, {"\xE2\x82z", 2, 2},
    };
    for (const Case& c : cuts)
        EXPECT_EQ(GUI_Utf8::FitBytes(c.text, c.maxBytes), c.fits) << c.text << " in " << c.maxBytes;

    const size_t starts[][2] = {{0, 0}, {1, 0}, {3, 1}, {6, 3}, {10, 6}};
    for (const auto& step : starts)
        EXPECT_EQ(GUI_Utf8::PreviousStart(mixed, step[0]), step[1]) << "from " << step[0];
    EXPECT_EQ(GUI_Utf8::PreviousStart("ab\xE2\x82", 4), 2u) << "a character cut short goes whole";
    KeepFuzzSeed("utf8", "mixed.txt", std::string(mixed) + " \xD0\x96\xC5\x81 ok");
}
