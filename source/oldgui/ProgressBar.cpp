/*
 * Draws a bar split at a fraction of its width, straight onto the parent: the empty image to the
 * right of the split and the left part of the full image up to the split. SetPosition stores the
 * fraction and marks the widget changed, and drawing happens only on a forced Update. Both images
 * start as generated placeholders until SetImage1 and SetImage2 replace them.
 */
#include "oldgui/ProgressBar.h"

#include "oldgui/Surface.h"

#include <algorithm>

GUI_ProgressBar::GUI_ProgressBar(const char* name, int x, int y, int w, int h)
    : GUI_Widget(name, x, y, w, h), m_position(0.5)
{
    m_type = TYPE_PROGRESS_BAR;
    SetTransparent(true);
    m_image1.Adopt(CreatePlaceholder("1", w, h, 0xFFFFFF, 0xFF000000));
    m_image2.Adopt(CreatePlaceholder("2", w, h, 0xFFFFFF, 0x4040FF));
}

GUI_ProgressBar::~GUI_ProgressBar() = default;

void GUI_ProgressBar::Update(int force)
{
    if (!m_parent || !force)
        return;
    const int width = m_area.w;
    // A position outside 0 ... 1 would ask for negative widths.
    const int split = std::max(0, std::min(static_cast<int>(width * m_position), width));
    // The empty image is drawn from the split to its own right edge: 70 columns starting at column
    // 30 for a 100-wide image.
    const int emptyWidth = m_image1->GetWidth() - split;
    if (emptyWidth > 0)
    {
        const SDL_Rect source{static_cast<Sint16>(split), 0, static_cast<Uint16>(emptyWidth),
                              static_cast<Uint16>(m_image1->GetHeight())};
        const SDL_Rect destination{static_cast<Sint16>(m_area.x + split), m_area.y, source.w, source.h};
        m_parent->Draw(m_image1.Get(), &source, &destination);
    }
    // The full image's share is counted back from the bar's right end. With split 30 in a 100-wide
    // bar, a 100-wide image gives 30 columns and an 80-wide one gives only 10.
    const int fullWidth = split + m_image2->GetWidth() - width;
    if (fullWidth > 0)
    {
        const SDL_Rect source{0, 0, static_cast<Uint16>(fullWidth), static_cast<Uint16>(m_image2->GetHeight())};
        const SDL_Rect destination{m_area.x, m_area.y, source.w, source.h};
        m_parent->Draw(m_image2.Get(), &source, &destination);
    }
}

void GUI_ProgressBar::SetPosition(double position)
{
    if (position == m_position)
        return;
    m_position = position;
    MarkChanged();
}
