/*
 * Keeps a copy of the text, cut to 255 bytes, and renders it into a surface with the font's
 * quality renderer whenever the text, font or colour changes. On a forced update it draws that
 * surface, aligned in the widget's area and clipped to the parent. The reported size is the
 * rendered image's.
 */
#include "oldgui/Label.h"

#include "oldgui/Font.h"
#include "oldgui/Surface.h"
#include "oldgui/Toolkit.h"
#include "oldgui/Utf8.h"

#include <cstring>

// The colour starts as white.
GUI_Label::GUI_Label(const char* name, int x, int y, int w, int h, GUI_Font* font, const char* text)
    : GUI_Widget(name, x, y, w, h), m_textColor{255, 255, 255, 0}, m_text{}
{
    m_type = TYPE_LABEL;
    SetTransparent(true);
    m_font.Assign(font);
    // A null text becomes " ", which is not empty, so a label with a font always starts with an
    // image.
    CopyCut(m_text, text ? text : " ");
    Render();
}

GUI_Label::~GUI_Label() = default;

void GUI_Label::CopyCut(char (&to)[MAX_TEXT_LENGTH + 1], const char* text)
{
    const size_t length = GUI_Utf8::FitBytes(text, MAX_TEXT_LENGTH);
    std::memcpy(to, text, length);
    to[length] = '\0';
}

void GUI_Label::Render()
{
    m_image.Reset();
    // With an empty text or no font there is no image; Update then draws nothing, and the size is
    // 0.
    if (m_font && m_text[0])
        m_image.Adopt(m_font->RenderQuality(m_text, m_textColor));
}

void GUI_Label::Update(int force)
{
    if (!m_parent || !force || !m_image)
        return;
    SDL_Rect destination = AlignInArea(m_image->GetWidth(), m_image->GetHeight());
    SDL_Rect source{0, 0, static_cast<Uint16>(m_image->GetWidth()), static_cast<Uint16>(m_image->GetHeight())};
    const SDL_Rect extent{0, 0, static_cast<Uint16>(m_parent->GetWidth()), static_cast<Uint16>(m_parent->GetHeight())};
    // Clipping to the parent's extent draws only the visible part of a label that sticks out; a
    // label wholly outside draws nothing.
    if (GUI_ClipRect(&source, &destination, &extent))
        m_parent->Draw(m_image.Get(), &source, &destination);
}

int GUI_Label::GetWidth()
{
    return m_image ? m_image->GetWidth() : 0;
}

int GUI_Label::GetHeight()
{
    return m_image ? m_image->GetHeight() : 0;
}

void GUI_Label::SetText(const char* text)
{
    if (!text)
    {
        m_text[0] = '\0';
        m_image.Reset();
        MarkChanged();
        return;
    }
    char cut[MAX_TEXT_LENGTH + 1];
    CopyCut(cut, text);
    // Compares after cutting, so a longer text with the same first 255 bytes also skips the
    // render.
    if (std::strcmp(cut, m_text) == 0)
        return;
    std::memcpy(m_text, cut, sizeof(m_text));
    Render();
    MarkChanged();
}

void GUI_Label::SetFont(GUI_Font* font)
{
    if (m_font.Get() == font)
        return;
    m_font.Assign(font);
    if (m_image)
        Render();
    MarkChanged();
}

void GUI_Label::SetTextColor(int r, int g, int b)
{
    m_textColor = SDL_Color{static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), 0};
    if (m_image)
    {
        Render();
        MarkChanged();
    }
}

void GUI_Label::SetTextColor(Uint32 rgb)
{
    // For example, 0xFF8000 gives 255, 128, 0.
    SetTextColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void GUI_Label::SetAlpha(Uint8 alpha)
{
    if (m_image)
        m_image->SetAlpha(SDL_SRCALPHA, alpha);
}
