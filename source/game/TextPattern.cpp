/*
 * Fills and inspects patterns in which {1} to {9} stand for values. Both functions walk the
 * pattern one byte at a time and ask PlaceholderAt whether a three-byte placeholder starts there.
 */
#include "game/TextPattern.h"

#include <algorithm>

namespace
{
// The value number of a placeholder at the pattern's position, else 0.
int PlaceholderAt(const std::string& pattern, size_t at)
{
    // The size test makes sure three bytes remain. "{10}" is not a placeholder, because its third
    // byte is '0', not '}'.
    if (at + 2 < pattern.size() && pattern[at] == '{' && pattern[at + 1] >= '1' && pattern[at + 1] <= '9' &&
        pattern[at + 2] == '}')
        return pattern[at + 1] - '0';
    return 0;
}
}

std::string TextPattern::Fill(const std::string& pattern, const std::vector<std::string>& values)
{
    std::string text;
    for (size_t at = 0; at < pattern.size(); ++at)
    {
        const int number = PlaceholderAt(pattern, at);
        if (number > 0 && static_cast<size_t>(number) <= values.size())
        {
            text += values[static_cast<size_t>(number) - 1];
            // Skips the digit and the closing brace. The inserted value is never scanned, since
            // only the pattern is read.
            at += 2;
        }
        else
        {
            text += pattern[at];
        }
    }
    return text;
}

std::vector<int> TextPattern::Placeholders(const std::string& pattern)
{
    std::vector<int> numbers;
    for (size_t at = 0; at < pattern.size(); ++at)
    {
        // Placeholders are counted whether or not values exist for them: "{2} {1} {2}" gives 1, 2,
        // 2.
        if (const int number = PlaceholderAt(pattern, at))
            numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}
