#ifndef MARBLEGEN_LETTERING_H
#define MARBLEGEN_LETTERING_H

#include "Image.h"
#include "Text.h"

#include <string>
#include <vector>

class Kit;
class LanguageFile;

enum class Face
{
    Bold,
    Regular
};

// Puts one language's words onto one picture. Every text is measured before
// it is drawn: one too wide for its room is set smaller, down to a floor;
// one that does not fit even there, or has a character the font lacks,
// stops the build with a message that names the text, the language and the
// picture.
class Lettering
{
public:
    Lettering(Kit& kit, const LanguageFile& language, const std::string& picture);

    const std::string& Text(int id) const;
    const Font& FontOf(Face face, int size) const;

    // The largest size from size down to floor at which the text of id is
    // at most width wide.
    int Fit(int id, Face face, int size, int floor, float width) const;
    // Fits the text of id and draws it as one line, its top at y and x its
    // left end, centre or right end as the alignment says; returns the size.
    int Line(Image& image, int id, Face face, int size, int floor, float x, float y, float width, Align align,
             const TextStyle& style) const;
    // The largest size from size down to floor at which the text of id,
    // broken into lines at its blanks, is at most width wide and height
    // high.
    int FitBlock(int id, Face face, int size, int floor, float width, float height) const;
    // Draws the text of id broken into lines at most width wide, from the
    // top y down; returns the height the lines take.
    float Block(Image& image, int id, Face face, int size, float x, float y, float width, Align align,
                const TextStyle& style) const;
    // The height the text of id takes as Block draws it.
    float BlockHeight(int id, Face face, int size, float width) const;
    // Stops the build: the text of id does not fit, for the reason why.
    [[noreturn]] void Fail(int id, const std::string& why) const;

private:
    std::vector<std::string> Wrap(const std::string& text, const Font& font, float width) const;
    void CheckCharacters(int id, const Font& font) const;

    Kit& m_kit;
    const LanguageFile& m_language;
    std::string m_picture;
};

#endif
