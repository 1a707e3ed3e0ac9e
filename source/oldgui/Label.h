#ifndef GUI_LABEL_H
#define GUI_LABEL_H

#include "oldgui/Widget.h"

class GUI_Font;

// One line of text, rendered when it changes and placed in the area by the
// alignment bits.
class GUI_Label : public GUI_Widget
{
public:
    static constexpr int MAX_TEXT_LENGTH = 255;

    // A null text is " ". Texts are cut to at most MAX_TEXT_LENGTH bytes,
    // after the last whole UTF-8 character that fits.
    GUI_Label(const char* name, int x, int y, int w, int h, GUI_Font* font, const char* text);
    ~GUI_Label() override;

    void Update(int force) override;
    // The rendered text's size; 0 without text.
    int GetWidth() override;
    int GetHeight() override;

    // Null empties the label.
    void SetText(const char* text);
    const char* GetText() const { return m_text; }
    void SetFont(GUI_Font* font);
    void SetTextColor(int r, int g, int b);
    void SetTextColor(Uint32 rgb);
    // Reaches only images made with alpha, which rendered text is not.
    void SetAlpha(Uint8 alpha);

private:
    // Never cuts a character in two, which would draw as a broken one.
    static void CopyCut(char (&to)[MAX_TEXT_LENGTH + 1], const char* text);
    void Render();

    kaRefPtr<GUI_Surface> m_image;
    kaRefPtr<GUI_Font> m_font;
    SDL_Color m_textColor;
    char m_text[MAX_TEXT_LENGTH + 1];
};

#endif
