#ifndef GUI_TEXT_FIT_H
#define GUI_TEXT_FIT_H

#include <string>
#include <vector>

class GUI_Font;

// Texts made to fit a width in pixels at a font, never cut inside a
// character.
class GUI_TextFit
{
public:
    // The text when it fits; otherwise its longest start that fits with an
    // ellipsis after it.
    static std::string Ellipsize(GUI_Font& font, const std::string& text, int width);
    // The text in lines that each fit the width, broken at blanks; a word
    // wider than a line is broken between its characters.
    static std::vector<std::string> Wrap(GUI_Font& font, const std::string& text, int width);

private:
    static int WidthOf(GUI_Font& font, const std::string& text);
};

#endif
