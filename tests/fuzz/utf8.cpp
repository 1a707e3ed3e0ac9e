// Text from outside (language files, saved names) as UTF-8: decoded for the
// font, cut and stepped back. Whatever the bytes, the font text ends at its
// one 0 and holds no byte-order mark, and every cut ends on a character.
#include "oldgui/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* s = text.c_str();
    const size_t length = text.find('\0') == std::string::npos ? size : text.find('\0');

    std::vector<uint32_t> characters;
    GUI_Utf8::Decode(s, characters);
    const std::vector<uint16_t> font = GUI_Utf8::ToFontText(s);
    if (characters.size() > length || font.size() != characters.size() + 1 || font.back() != 0)
        std::abort();
    for (size_t i = 0; i + 1 < font.size(); ++i)
        if (font[i] == 0 || font[i] == 0xFEFF || font[i] == 0xFFFE)
            std::abort();

    for (size_t maxBytes : {size_t(0), size_t(1), length / 2, length})
    {
        const size_t fits = GUI_Utf8::FitBytes(s, maxBytes);
        std::vector<uint32_t> start;
        GUI_Utf8::Decode(text.substr(0, fits).c_str(), start);
        if (fits > maxBytes || start.size() > characters.size() ||
            !std::equal(start.begin(), start.end(), characters.begin()))
            std::abort();
    }
    size_t end = length;
    size_t steps = 0;
    while (end > 0)
    {
        const size_t previous = GUI_Utf8::PreviousStart(s, end);
        if (previous >= end)
            std::abort();
        end = previous;
        ++steps;
    }
    if (steps != characters.size())
        std::abort();
    return 0;
}
