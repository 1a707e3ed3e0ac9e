#ifndef MARBLEGEN_TEXT_H
#define MARBLEGEN_TEXT_H

#include "Image.h"

#include <cstdint>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

// A TrueType font at one size, for baking UTF-8 text into pictures. Its
// measures are the game's: line height, line skip and ascent come out as the
// game's font library computes them. Its glyphs are drawn whole, also where
// they reach above the ascent or below the descent (the accent of a capital
// "Ś"), which the game's font library would cut off.
class Font
{
public:
    // One glyph of a line: its coverage and where it sits from the line's
    // left end and top.
    struct sGlyph
    {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<float> coverage;
    };

    Font(FT_Library library, const std::string& path, int size);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The advance of the whole line.
    int Width(const std::string& text) const;
    int Height() const { return m_ascent - m_descent + 1; }
    int Ascent() const { return m_ascent; }
    // The distance from one line's top to the next one's.
    int LineSkip() const { return m_lineSkip; }
    // The first character of text that the font has no glyph for, or that
    // is no character at all; 0 when it has them all.
    uint32_t MissingCharacter(const std::string& text) const;
    // The glyphs of the line as they are drawn.
    std::vector<sGlyph> Glyphs(const std::string& text) const;

private:
    // Calls back for each glyph of the line, loaded into the face's slot,
    // with the pen's place; returns the advance of the line.
    template <class Visit>
    int Walk(const std::string& text, bool render, Visit visit) const;

    FT_Face m_face;
    int m_ascent;
    int m_descent;
    int m_lineSkip;
};

struct TextStyle
{
    Color fill = Color{1, 1, 1, 1};
    // Second colour of a vertical gradient from the top to the bottom of the line.
    Color fillBottom = Color{1, 1, 1, 1};
    bool gradient = false;
    Color outline = Color{0, 0, 0, 0};
    float outlineWidth = 0;
    Color shadow = Color{0, 0, 0, 0};
    int shadowX = 2, shadowY = 2;
    Color glow = Color{0, 0, 0, 0};
    float glowRadius = 0;
};

enum class Align
{
    Left,
    Center,
    Right
};

// Bakes one line of text; (x, y) is the left, centre or right end of the
// line's top edge, as the alignment says.
void DrawText(Image& image, const Font& font, const std::string& text, float x, float y, Align align,
              const TextStyle& style);

#endif
