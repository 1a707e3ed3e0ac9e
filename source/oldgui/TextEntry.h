#ifndef GUI_TEXT_ENTRY_H
#define GUI_TEXT_ENTRY_H

#include "engine/kaRefPtr.h"
#include "oldgui/Callback.h"
#include "oldgui/Widget.h"

#include <vector>

class GUI_Font;

// A one-line UTF-8 text field of a fixed maximum length in characters. A
// click gives it the keyboard focus; typed characters are appended,
// Backspace removes the last character (all its bytes) and Return gives the
// focus up. A character the font cannot draw, or one that draws nothing
// (controls, bidirectional and zero-width marks), is refused and the
// refusal callback called.
class GUI_TextEntry : public GUI_Widget
{
public:
    GUI_TextEntry(const char* name, int x, int y, int w, int h, GUI_Font* font, int maxLength);
    ~GUI_TextEntry() override;

    void Update(int force) override;
    void Clicked(int x, int y) override;
    int Event(const SDL_Event* event, int xoffset, int yoffset) override;

    // Called with the entry for each character refused.
    void SetRefusedCallback(GUI_Callback* callback) { m_refused.Assign(callback); }
    // A text longer than the maximum length is ignored.
    void SetText(const char* text);
    const char* GetText() const { return m_buffer.data(); }
    int GetMaxLength() const { return m_maxLength; }
    void SetFont(GUI_Font* font);
    void SetTextColor(int r, int g, int b);
    void SetNormalImage(GUI_Surface* image) { KeepImage(m_normal, image); }
    void SetHighlightImage(GUI_Surface* image) { KeepImage(m_highlight, image); }
    void SetFocusImage(GUI_Surface* image) { KeepImage(m_focus, image); }
    void SetCursorImage(GUI_Surface* image) { KeepImage(m_cursor, image); }

private:
    bool HandleKey(const SDL_keysym& key);
    void TextChanged();
    void DrawClipped(GUI_Surface* image, SDL_Rect source, SDL_Rect destination);

    kaRefPtr<GUI_Font> m_font;
    kaRefPtr<GUI_Callback> m_refused;
    SDL_Color m_textColor;
    kaRefPtr<GUI_Surface> m_normal;
    kaRefPtr<GUI_Surface> m_highlight;
    kaRefPtr<GUI_Surface> m_focus;
    kaRefPtr<GUI_Surface> m_cursor;
    int m_maxLength;
    int m_length;
    int m_textHeight;
    int m_cursorX;
    std::vector<char> m_buffer;
    // The text as last rendered; made again only when text, font or colour
    // change.
    kaRefPtr<GUI_Surface> m_rendered;
    bool m_renderedValid;
};

#endif
