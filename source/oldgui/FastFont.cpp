/*
 * Copies fixed-width cells from one font image onto surfaces. The cell width is the image width
 * over 256 and the height is the whole image. GetTextSize sizes text from those two values,
 * RenderFast makes a 16-bit surface of that size and fills it through RenderText, and
 * RenderQuality returns the same as RenderFast.
 */
#include "oldgui/FastFont.h"

#include "engine/kaError.h"
#include "oldgui/Surface.h"

#include <algorithm>
#include <cstring>

GUI_FastFont::GUI_FastFont(const char* imageName)
    : GUI_Font(imageName), m_cellWidth(0), m_cellHeight(0)
{
    m_image.Adopt(new GUI_Surface(imageName, false));
    // A 2048-pixel image gives 8-pixel cells; leftover columns are never read.
    m_cellWidth = m_image->GetWidth() / 256;
    m_cellHeight = m_image->GetHeight();
}

GUI_FastFont::~GUI_FastFont() = default;

void GUI_FastFont::RenderText(GUI_Surface* target, const char* s, int x, int y)
{
    KA_VERIFY(s != nullptr);
    // An image narrower than 256 pixels has no cells to copy.
    if (m_cellWidth <= 0 || x >= target->GetWidth() || y >= target->GetHeight())
        return;
    // Characters past the target's right edge are dropped whole, not clipped mid-cell.
    const int fits = (target->GetWidth() - x) / m_cellWidth;
    const int count = std::min(static_cast<int>(std::strlen(s)), fits);
    for (int i = 0; i < count; ++i)
    {
        // Read as unsigned so codes above 127 pick the upper cells.
        const int code = static_cast<unsigned char>(s[i]);
        SDL_Rect cell{static_cast<Sint16>(code * m_cellWidth), 0, static_cast<Uint16>(m_cellWidth),
                      static_cast<Uint16>(m_cellHeight)};
        SDL_Rect at{static_cast<Sint16>(x + i * m_cellWidth), static_cast<Sint16>(y), 0, 0};
        m_image->Blit(&cell, target, &at);
    }
}

GUI_Surface* GUI_FastFont::RenderFast(const char* s, SDL_Color)
{
    KA_VERIFY(s != nullptr);
    const SDL_Rect size = GetTextSize(s);
    // Empty text yields no surface.
    if (size.w == 0 || size.h == 0)
        return nullptr;
    GUI_Surface* text = new GUI_Surface("text", SDL_SWSURFACE, size.w, size.h, 16, 0, 0, 0, 0);
    RenderText(text, s, 0, 0);
    return text;
}

GUI_Surface* GUI_FastFont::RenderQuality(const char* s, SDL_Color color)
{
    return RenderFast(s, color);
}

SDL_Rect GUI_FastFont::GetTextSize(const char* s)
{
    KA_VERIFY(s != nullptr);
    const int width = static_cast<int>(std::strlen(s)) * m_cellWidth;
    // Clamped to fit SDL_Rect's 16-bit width.
    return SDL_Rect{0, 0, static_cast<Uint16>(std::min(width, 65535)), static_cast<Uint16>(m_cellHeight)};
}
