// A pattern from a language file, filled with values: whatever its bytes,
// the text holds only the pattern's own bytes and whole values, never more
// than the pattern's length times the longest value.
#include "game/TextPattern.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string pattern(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> values = {"/home/ann/.local/share/marblefall", "{1}{2}", ""};
    const std::string text = TextPattern::Fill(pattern, values);
    if (text.size() > pattern.size() * (values[0].size() + 1))
        std::abort();
    for (const int number : TextPattern::Placeholders(pattern))
        if (number < 1 || number > 9)
            std::abort();
    return 0;
}
