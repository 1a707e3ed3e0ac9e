/*
 * Gives the one-line text field its drawing and its keyboard handling. The text is kept as UTF-8
 * in m_buffer, which holds m_maxLength characters of up to four bytes each plus the terminator;
 * m_length counts bytes, not characters. Every edit goes through TextChanged, which places the
 * cursor after the text and marks the rendering stale, so Update renders it again only after a
 * change. Keys reach HandleKey only while the entry has the focus: Clicked takes the focus and
 * Return gives it back.
 */
#include "oldgui/TextEntry.h"

#include "engine/kaError.h"
#include "engine/kaRefPtr.h"
#include "oldgui/Font.h"
#include "oldgui/Screen.h"
#include "oldgui/Surface.h"
#include "oldgui/Toolkit.h"
#include "oldgui/Utf8.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
const int CURSOR_WIDTH = 2;
// The most bytes UTF-8 needs for one character; with a maximum of 10 characters the buffer gets 10
// * 4 + 1 = 41 bytes.
const int MAX_CHARACTER_BYTES = 4;

// Decodes the whole text to count it, so the cost grows with the text on every typed key.
int CountCharacters(const char* text)
{
    std::vector<uint32_t> characters;
    GUI_Utf8::Decode(text, characters);
    return static_cast<int>(characters.size());
}
}

// A negative maximum length counts as 0. The buffer starts all zeros, so the text starts empty,
// and the placeholders serve until the Set...Image calls replace them.
GUI_TextEntry::GUI_TextEntry(const char* name, int x, int y, int w, int h, GUI_Font* font, int maxLength)
    : GUI_Widget(name, x, y, w, h), m_textColor{255, 255, 255, 0}, m_maxLength(std::max(maxLength, 0)), m_length(0),
      m_textHeight(0), m_cursorX(0), m_buffer(static_cast<size_t>(m_maxLength) * MAX_CHARACTER_BYTES + 1, '\0'),
      m_renderedValid(false)
{
    m_type = TYPE_TEXT_ENTRY;
    SetTransparent(true);
    m_font.Assign(font);
    if (m_font)
        m_textHeight = m_font->GetTextSize("TEST").h;
    m_normal.Adopt(CreatePlaceholder("normal", w, h, 0xFF000000));
    m_highlight.Adopt(CreatePlaceholder("highlight", w, h, 0xFFFFFF, 0xFF000000));
    m_focus.Adopt(CreatePlaceholder("focus", w, h, 0xFFFFFF, 0x5050C0));
    // At least one pixel high, so an entry without a font still gets a cursor image.
    m_cursor.Adopt(CreatePlaceholder("focus", CURSOR_WIDTH, std::max(m_textHeight, 1), 0));
}

GUI_TextEntry::~GUI_TextEntry() = default;

// Clips against the parent's whole extent from its origin. GUI_ClipRect moves the source by the
// same amounts, and nothing is drawn when no part is left.
void GUI_TextEntry::DrawClipped(GUI_Surface* image, SDL_Rect source, SDL_Rect destination)
{
    const SDL_Rect extent{0, 0, static_cast<Uint16>(m_parent->GetWidth()), static_cast<Uint16>(m_parent->GetHeight())};
    if (GUI_ClipRect(&source, &destination, &extent))
        m_parent->Draw(image, &source, &destination);
}

// Without a parent there is nothing to draw on. The focus image wins over the highlight image, and
// the highlight wins over the normal one.
void GUI_TextEntry::Update(int)
{
    if (!m_parent)
        return;
    GUI_Surface* background = m_normal.Get();
    if (m_flags & GUI_FLAG_HAS_FOCUS)
        background = m_focus.Get();
    else if (m_flags & GUI_FLAG_INSIDE)
        background = m_highlight.Get();
    DrawOnParent(background, nullptr, &m_area);

    // Empty text leaves no rendering, so the width is 0 and the height falls back to m_textHeight,
    // which still places the cursor.
    if (!m_renderedValid)
    {
        m_rendered.Reset();
        if (m_font && m_length > 0)
            m_rendered.Adopt(m_font->RenderQuality(m_buffer.data(), m_textColor));
        m_renderedValid = true;
    }
    const int textWidth = m_rendered ? m_rendered->GetWidth() : 0;
    const int textHeight = m_rendered ? m_rendered->GetHeight() : m_textHeight;
    const SDL_Rect text = AlignInArea(textWidth, textHeight);
    if (m_rendered)
        DrawClipped(m_rendered.Get(), SDL_Rect{0, 0, static_cast<Uint16>(textWidth), static_cast<Uint16>(textHeight)},
                    text);
    if (m_cursor)
    {
        const Uint16 cursorWidth = static_cast<Uint16>(m_cursor->GetWidth());
        const Uint16 cursorHeight = static_cast<Uint16>(m_textHeight);
        // The cursor stands m_cursorX to the right of where the text starts, as high as one line
        // of the font.
        DrawClipped(m_cursor.Get(), SDL_Rect{0, 0, cursorWidth, cursorHeight},
                    SDL_Rect{static_cast<Sint16>(text.x + m_cursorX), text.y, cursorWidth, cursorHeight});
    }
}

// The focus callback runs only when the entry gains the focus. The entry is redrawn in every case.
void GUI_TextEntry::Clicked(int, int)
{
    if (!(m_flags & GUI_FLAG_HAS_FOCUS))
    {
        CallFocusCallback();
        if (GUI_Screen* screen = GUI_GetScreen())
            screen->SetFocusWidget(this);
    }
    MarkChanged();
}

int GUI_TextEntry::Event(const SDL_Event* event, int xoffset, int yoffset)
{
    // A key the entry does not claim, such as Escape or Tab, goes on to the base widget.
    if (event->type == SDL_KEYDOWN && (m_flags & GUI_FLAG_HAS_FOCUS) && HandleKey(event->key.keysym))
        return 1;
    return GUI_Widget::Event(event, xoffset, yoffset);
}

bool GUI_TextEntry::HandleKey(const SDL_keysym& key)
{
    if (key.sym == SDLK_BACKSPACE)
    {
        // Backspace on empty text is still taken, so it goes nowhere else.
        if (m_length == 0)
            return true;
        // A whole character goes: half of one would draw as a broken one.
        m_length = static_cast<int>(GUI_Utf8::PreviousStart(m_buffer.data(), static_cast<size_t>(m_length)));
        m_buffer[static_cast<size_t>(m_length)] = '\0';
        TextChanged();
        return true;
    }
    if (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)
    {
        // The screen may hold the last reference.
        kaRefPtr<GUI_TextEntry> hold;
        // Keeps the entry alive through ClearFocusWidget and the callback.
        hold.Assign(this);
        if (GUI_Screen* screen = GUI_GetScreen())
            screen->ClearFocusWidget();
        CallUnfocusCallback();
        MarkChanged();
        return true;
    }
    // Keys of no character, and controls such as Escape and Tab, are the
    // screen's.
    const uint32_t character = key.unicode;
    // Returning false lets the screen have the key.
    if (character < 0x20 || character == 0x7F)
        return false;
    // Half a surrogate pair is no character; what draws nothing or only a
    // box would make a name that looks like another, or like none.
    if (GUI_Utf8::IsControlOrFormat(character) || (character >= 0xD800 && character <= 0xDFFF) ||
        (m_font && !m_font->HasCharacter(character)))
    {
        // The refusal callback is optional; the key is taken either way.
        if (m_refused)
            m_refused->Call(this);
        return true;
    }
    // The limit counts characters, not bytes: a maximum of 3 holds three 4-byte characters, 12
    // bytes. At most max - 1 characters are present here, so the new bytes and their terminator
    // always fit.
    if (CountCharacters(m_buffer.data()) >= m_maxLength)
        return true;
    std::string bytes;
    GUI_Utf8::Append(character, bytes);
    // The copy takes the terminator too, so the buffer stays terminated.
    std::memcpy(&m_buffer[static_cast<size_t>(m_length)], bytes.c_str(), bytes.size() + 1);
    m_length += static_cast<int>(bytes.size());
    TextChanged();
    return true;
}

void GUI_TextEntry::TextChanged()
{
    // The cursor always sits after the last character, so its place is the width of the whole
    // text.
    m_cursorX = m_font ? m_font->GetTextSize(m_buffer.data()).w : 0;
    m_renderedValid = false;
    MarkChanged();
}

void GUI_TextEntry::SetText(const char* text)
{
    KA_VERIFY(text != nullptr);
    const size_t length = std::strlen(text);
    // The text is taken only when its bytes leave room for the terminator and it has no more
    // characters than the maximum. With a maximum of 2, "abc" fits the 9 bytes but has 3
    // characters, so the old text stays.
    if (length < m_buffer.size() && CountCharacters(text) <= m_maxLength)
    {
        std::memcpy(m_buffer.data(), text, length + 1);
        m_length = static_cast<int>(length);
        TextChanged();
    }
    MarkChanged();
}

void GUI_TextEntry::SetFont(GUI_Font* font)
{
    if (m_font.Get() == font)
        return;
    m_font.Assign(font);
    // The height is measured again and the text re-rendered, because both the cursor place and the
    // rendering depend on the font.
    m_textHeight = m_font ? m_font->GetTextSize("TEST").h : 0;
    TextChanged();
}

void GUI_TextEntry::SetTextColor(int r, int g, int b)
{
    m_textColor = SDL_Color{static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), 0};
    // Only marks the rendering stale; the new colour shows when the entry is next drawn.
    m_renderedValid = false;
}
