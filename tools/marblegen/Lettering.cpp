/*
 * Letters one language's texts onto one picture. Each text is fetched by id, its characters are
 * checked against the font, and sizes are tried from the requested one down to a floor. The chosen
 * size is then drawn through DrawText. Every failure goes through Fail, which throws naming the
 * language, the id, the caption and the picture. The kit and language are held by reference, so
 * they must outlive the Lettering.
 */
#include "Lettering.h"

#include "Generator.h"
#include "LanguageFile.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

Lettering::Lettering(Kit& kit, const LanguageFile& language, const std::string& picture)
    : m_kit(kit), m_language(language), m_picture(picture)
{
}

const std::string& Lettering::Text(int id) const
{
    return m_language.Caption(id);
}

const Font& Lettering::FontOf(Face face, int size) const
{
    // Any face other than Bold gets the regular font.
    return face == Face::Bold ? m_kit.Bold(size) : m_kit.Regular(size);
}

void Lettering::Fail(int id, const std::string& why) const
{
    throw std::runtime_error(m_language.Name() + " text " + std::to_string(id) + " \"" + Text(id) + "\" in " +
                             m_picture + ": " + why);
}

void Lettering::CheckCharacters(int id, const Font& font) const
{
    // A non-zero result is the first code point the font lacks; it is shown as, for example,
    // U+00E9.
    if (const uint32_t missing = font.MissingCharacter(Text(id)))
    {
        char code[16];
        std::snprintf(code, sizeof(code), "U+%04X", static_cast<unsigned>(missing));
        Fail(id, std::string("the font has no ") + code);
    }
}

int Lettering::Fit(int id, Face face, int size, int floor, float width) const
{
    // Characters are checked only in the font at the starting size.
    CheckCharacters(id, FontOf(face, size));
    // Counting down from size, the first size that fits is the largest one. Size 20 with floor 14
    // tries 20, 19 and so on down to 14 before Fail throws.
    for (int s = size; s >= floor; --s)
    {
        if (FontOf(face, s).Width(Text(id)) <= width)
            return s;
    }
    Fail(id, std::to_string(FontOf(face, floor).Width(Text(id))) + " px wide at " + std::to_string(floor) +
                 " pt, the smallest allowed, where there is room for " + std::to_string(static_cast<int>(width)) +
                 " px");
}

int Lettering::Line(Image& image, int id, Face face, int size, int floor, float x, float y, float width, Align align,
                    const TextStyle& style) const
{
    const int fitted = Fit(id, face, size, floor, width);
    const Font& font = FontOf(face, fitted);
    // A smaller size keeps the middle of the line where the full size had it.
    const float top = y + (FontOf(face, size).Height() - font.Height()) / 2.0f;
    DrawText(image, font, Text(id), x, top, align, style);
    return fitted;
}

std::vector<std::string> Lettering::Wrap(const std::string& text, const Font& font, float width) const
{
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    // Splits on whitespace, so runs of blanks and line breaks become single spaces. A word wider
    // than width still gets a line of its own.
    while (words >> word)
    {
        if (!lines.empty() && font.Width(lines.back() + " " + word) <= width)
            lines.back() += " " + word;
        else
            lines.push_back(word);
    }
    return lines;
}

float Lettering::BlockHeight(int id, Face face, int size, float width) const
{
    const Font& font = FontOf(face, size);
    const size_t lines = Wrap(Text(id), font, width).size();
    // Height is one line skip per line after the first, plus one font height. Three lines with
    // skip 18 and height 16 take 52 px; empty text takes 0.
    return lines == 0 ? 0.0f : static_cast<float>((lines - 1) * font.LineSkip() + font.Height());
}

int Lettering::FitBlock(int id, Face face, int size, int floor, float width, float height) const
{
    CheckCharacters(id, FontOf(face, size));
    for (int s = size; s >= floor; --s)
    {
        const Font& font = FontOf(face, s);
        bool fits = BlockHeight(id, face, s, width) <= height;
        for (const std::string& line : Wrap(Text(id), font, width))
            fits = fits && font.Width(line) <= width;
        if (fits)
            return s;
    }
    Fail(id, "takes " + std::to_string(static_cast<int>(BlockHeight(id, face, floor, width))) + " px at " +
                 std::to_string(floor) + " pt, the smallest allowed, in lines of " +
                 std::to_string(static_cast<int>(width)) + " px, where there is room for " +
                 std::to_string(static_cast<int>(height)) + " px");
}

float Lettering::Block(Image& image, int id, Face face, int size, float x, float y, float width, Align align,
                       const TextStyle& style) const
{
    // Draws at the given size without fitting; the size is expected to come from FitBlock.
    CheckCharacters(id, FontOf(face, size));
    const Font& font = FontOf(face, size);
    float line = y;
    for (const std::string& text : Wrap(Text(id), font, width))
    {
        DrawText(image, font, text, x, line, align, style);
        line += static_cast<float>(font.LineSkip());
    }
    // Wraps again to measure, with the same font and width, so the returned height matches the
    // lines drawn.
    return BlockHeight(id, face, size, width);
}
