/*
 * A push button that picks one of four images from its flags: disabled comes first, then a button
 * not under the pointer shows normal, and one under it shows pressed or highlight. The constructor
 * fills all four with placeholder images of the button's size, which the setters replace.
 */
#include "oldgui/Button.h"

#include "oldgui/Surface.h"

GUI_Button::GUI_Button(const char* name, int x, int y, int w, int h)
    : GUI_AbstractButton(name, x, y, w, h)
{
    m_type = TYPE_BUTTON;
    MakePlaceholders(w, h);
}

void GUI_Button::MakePlaceholders(int w, int h)
{
    GUI_Surface* images[] = {
        CreatePlaceholder("normal", w, h, 0xFF000000),
        CreatePlaceholder("highlight", w, h, 0xFFFFFF, 0xFF000000),
        CreatePlaceholder("pressed", w, h, 0xFFFFFF, 0x5050C0),
        CreatePlaceholder("disabled", w, h, 0xFF000000),
    };
    kaRefPtr<GUI_Surface>* holders[] = {&m_normal, &m_highlight, &m_pressed, &m_disabled};
    for (int i = 0; i < 4; ++i)
    {
        KeepImage(*holders[i], images[i]);
        // The reference from CreatePlaceholder is dropped once the holder keeps the image.
        images[i]->DecRef();
    }
}

GUI_Button::~GUI_Button() = default;

GUI_Surface* GUI_Button::GetCurrentImage()
{
    if (m_flags & GUI_FLAG_DISABLED)
        return m_disabled.Get();
    if (!(m_flags & GUI_FLAG_INSIDE))
        return m_normal.Get();
    // A disabled button shows the disabled image even while pressed under the pointer.
    return (m_flags & GUI_FLAG_PRESSED) ? m_pressed.Get() : m_highlight.Get();
}
