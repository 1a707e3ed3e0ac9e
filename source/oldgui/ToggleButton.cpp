/*
 * Draws a button with four images, chosen by the on/off flag and by whether the pointer is inside.
 * A click flips the flag and redraws before the base button handles the click.
 */
#include "oldgui/ToggleButton.h"

#include "oldgui/Surface.h"

GUI_ToggleButton::GUI_ToggleButton(const char* name, int x, int y, int w, int h)
    : GUI_AbstractButton(name, x, y, w, h)
{
    m_type = TYPE_TOGGLE_BUTTON;
    MakePlaceholders(w, h);
}

void GUI_ToggleButton::MakePlaceholders(int w, int h)
{
    GUI_Surface* images[] = {
        CreatePlaceholder("off0", w, h, 0xFF000000, 0x7F0000),
        CreatePlaceholder("off1", w, h, 0xFFFFFF, 0x7F0000),
        CreatePlaceholder("on0", w, h, 0xFF000000, 0x007F00),
        CreatePlaceholder("on1", w, h, 0xFFFFFF, 0x007F00),
    };
    kaRefPtr<GUI_Surface>* holders[] = {&m_offNormal, &m_offHighlight, &m_onNormal, &m_onHighlight};
    // Each image is handed to KeepImage, and then the reference it was made with is dropped.
    for (int i = 0; i < 4; ++i)
    {
        KeepImage(*holders[i], images[i]);
        images[i]->DecRef();
    }
}

GUI_ToggleButton::~GUI_ToggleButton() = default;

void GUI_ToggleButton::Clicked(int x, int y)
{
    // Straight in the flag word: the state is not a change to report.
    m_flags ^= GUI_FLAG_TURNED_ON;
    // The image for the new state is drawn.
    MarkChanged();
    GUI_AbstractButton::Clicked(x, y);
}

GUI_Surface* GUI_ToggleButton::GetCurrentImage()
{
    const bool on = (m_flags & GUI_FLAG_TURNED_ON) != 0;
    // While the pointer is inside, a highlight image is used in either state.
    if (m_flags & GUI_FLAG_INSIDE)
        return (on ? m_onHighlight : m_offHighlight).Get();
    return (on ? m_onNormal : m_offNormal).Get();
}
