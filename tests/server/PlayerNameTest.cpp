/*
 * Tests PlayerName::Clean, which takes the text a player sent and either stores a trimmed name in
 * its output or refuses the text. Each case pairs a text with the expected name, or with null when
 * the text must be refused. The accepted cases show that blanks at either end are trimmed and that
 * markup characters pass unchanged. The refused cases cover empty or blank text, more than
 * fourteen characters, invalid byte sequences and the kinds of character the section comments
 * name.
 */
#include "PlayerName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct sCase
{
    // A std::string, so that a case can hold zero bytes and any byte value.
    std::string text;
    // The stored name; null when the text is refused.
    const char* name;
};

TEST(PlayerName, ValidUtf8OfOneToFourteenVisibleCharactersTrimmed)
{
    // The limit counts characters, not bytes, and applies after trimming. Fourteen characters pass
    // even when padded or several bytes long, while fifteen characters fail.
    const sCase cases[] = {
        {"Ann", "Ann"},
        {"  Ann Lee \xC2\xA0", "Ann Lee"},
        {"\xE3\x80\x80"
         "Ann",
         "Ann"},
        {std::string(14, 'n'), "nnnnnnnnnnnnnn"},
        // Fourteen characters of two, three and four bytes.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5"
         "\xF0\x9F\x8E\xB2\xF0\x9F\x8E\xB2\xF0\x9F\x8E\xB2",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5"
         "\xF0\x9F\x8E\xB2\xF0\x9F\x8E\xB2\xF0\x9F\x8E\xB2"},
        {"  " + std::string(14, 'n') + "   ", "nnnnnnnnnnnnnn"},
        {"<b>&amp;\"'", "<b>&amp;\"'"},
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},

        // Lengths.
        {"", nullptr},
        {"   ", nullptr},
        {"\xC2\xA0\xE2\x80\x83", nullptr},
        {std::string(15, 'n'), nullptr},
        {std::string(255, 'n'), nullptr},
        {"e\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC"
         "\x81",
         nullptr},

        // Not UTF-8.
        {"\xFF\xFE"
         "broken",
         nullptr},
        {"caf\xE9", nullptr},
        {"\xC3", nullptr},
        {"\xE6\x97", nullptr},
        {"\xC0\xAF", nullptr},
        {"\xE0\x80\xAF", nullptr},
        {"\xED\xA0\x80", nullptr},
        {"\xF4\x90\x80\x80", nullptr},
        {"\xF8\x88\x80\x80\x80", nullptr},
        {"a\x80", nullptr},

        // Controls, format characters, separators, noncharacters.
        {"a\tb", nullptr},
        {"a\x1B[2J", nullptr},
        {"a\x7F", nullptr},
        {std::string("a\0b", 3), nullptr},
        {"a\xC2\x85", nullptr},
        {"a\xC2\x9B"
         "31m",
         nullptr},
        {"a\xE2\x80\xA8"
         "b",
         nullptr},
        {"a\xE2\x80\xA9"
         "b",
         nullptr},
        {"evil\xE2\x80\xAE"
         "txt.exe",
         nullptr},
        {"a\xE2\x80\xAA"
         "b",
         nullptr},
        {"a\xE2\x81\xA6"
         "b",
         nullptr},
        {"a\xE2\x81\xA9"
         "b",
         nullptr},
        {"a\xE2\x80\x8B"
         "b",
         nullptr},
        {"a\xE2\x80\x8D"
         "b",
         nullptr},
        {"a\xC2\xAD"
         "b",
         nullptr},
        {"\xEF\xBB\xBF"
         "Ann",
         nullptr},
        {"a\xF3\xA0\x80\x81", nullptr},
        {"a\xEF\xBF\xBE", nullptr},
        {"a\xEF\xB7\x90", nullptr},
        {"a\xF4\x8F\xBF\xBF", nullptr},
    };
    for (const sCase& c : cases)
    {
        // PrintToString shows a failing case's bytes escaped, because many of them cannot be
        // printed.
        SCOPED_TRACE(testing::PrintToString(c.text));
        // name starts as a marker. Only accepted texts check it, so what Clean leaves in it on
        // refusal is not tested.
        std::string name = "unchanged";
        const bool accepted = PlayerName::Clean(c.text, name);
        EXPECT_EQ(accepted, c.name != nullptr);
        if (c.name)
        {
            EXPECT_EQ(name, c.name);
        }
    }
}
}
