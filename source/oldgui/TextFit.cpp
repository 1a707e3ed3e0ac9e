/*
 * Fits UTF-8 text to a width in pixels at a font. Each candidate is measured through WidthOf, and
 * text is cut only at character starts found by GUI_Utf8. Ellipsize drops one character at a time
 * from the end; Wrap fills lines word by word and breaks a word only when it is too long for a
 * line.
 */
#include "oldgui/TextFit.h"

#include "oldgui/Font.h"
#include "oldgui/Utf8.h"

namespace
{
const char* const ELLIPSIS = "\xE2\x80\xA6";
}

int GUI_TextFit::WidthOf(GUI_Font& font, const std::string& text)
{
    // Empty text measures 0 without asking the font.
    return text.empty() ? 0 : font.GetTextSize(text.c_str()).w;
}

std::string GUI_TextFit::Ellipsize(GUI_Font& font, const std::string& text, int width)
{
    if (WidthOf(font, text) <= width)
        return text;
    size_t end = text.size();
    while (end > 0)
    {
        end = GUI_Utf8::PreviousStart(text.c_str(), end);
        const std::string cut = text.substr(0, end) + ELLIPSIS;
        if (WidthOf(font, cut) <= width)
            return cut;
    }
    // Returned even when the ellipsis alone is wider than width.
    return ELLIPSIS;
}

std::vector<std::string> GUI_TextFit::Wrap(GUI_Font& font, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t blank = text.find(' ', at);
        const std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
        at = blank == std::string::npos ? text.size() : blank + 1;
        // Words are joined with one blank, as they were split.
        const std::string joined = line.empty() ? word : line + " " + word;
        if (WidthOf(font, joined) <= width)
        {
            line = joined;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        // The word starts a line; one too long for a line of its own is
        // broken between characters.
        line.clear();
        for (size_t c = 0; c < word.size();)
        {
            const size_t next = GUI_Utf8::NextStart(word.c_str(), c);
            const std::string character = word.substr(c, next - c);
            // The first character of a line is placed even when it alone is too wide, so every
            // line gets at least one character and the loop always moves on.
            if (!line.empty() && WidthOf(font, line + character) > width)
            {
                lines.push_back(line);
                line.clear();
            }
            line += character;
            c = next;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
