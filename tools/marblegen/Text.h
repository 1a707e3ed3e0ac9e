#ifndef MARBLEGEN_TEXT_H
#define MARBLEGEN_TEXT_H

#include "Image.h"

#include <SDL_ttf.h>

#include <string>

// A TrueType font at one size, for baking text into pictures.
class Font
{
public:
    Font(const std::string& path, int size);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int Width(const std::string& text) const;
    int Height() const;
    TTF_Font* Handle() const { return m_font; }

private:
    TTF_Font* m_font;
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
