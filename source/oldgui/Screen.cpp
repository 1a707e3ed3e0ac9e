/*
 * Roots a widget tree that draws onto its surface. Update blits the background over the surface,
 * updates the contents and then flushes pending updates. Draw and Fill go straight to the surface
 * and do nothing while it is null, and Event gives the contents the first chance at each event.
 * The focus widget is held by reference and has its focus flag set or cleared as the focus
 * changes. The screen's area follows the size of the surface.
 */
#include "oldgui/Screen.h"

#include "engine/kaError.h"
#include "engine/kaRefPtr.h"
#include "oldgui/Surface.h"
#include "oldgui/Widget.h"

GUI_Screen::GUI_Screen(const char* name, GUI_Surface* surface)
    : GUI_Drawable(name, 0, 0, 0, 0), m_backgroundColor(0)
{
    SetSurface(surface);
}

GUI_Screen::~GUI_Screen()
{
    ClearFocusWidget();
    // The contents may outlive the screen; they must not point back to it.
    Keep(m_contents, nullptr);
}

void GUI_Screen::Update(int force)
{
    if (m_background && m_surface)
        m_background->Blit(nullptr, m_surface.Get(), nullptr);
    if (m_contents)
        m_contents->DoUpdate(force);
    FlushUpdates();
}

void GUI_Screen::Draw(GUI_Surface* image, const SDL_Rect* src, const SDL_Rect* dst)
{
    KA_VERIFY(image != nullptr);
    if (!m_surface)
        return;
    // SDL writes the clipped rectangle back, so it gets copies.
    SDL_Rect source = src ? *src : SDL_Rect{};
    SDL_Rect destination = dst ? *dst : SDL_Rect{};
    image->Blit(src ? &source : nullptr, m_surface.Get(), dst ? &destination : nullptr);
}

void GUI_Screen::Fill(const SDL_Rect* area, SDL_Color color)
{
    if (!m_surface)
        return;
    SDL_Rect copy = area ? *area : SDL_Rect{};
    m_surface->Fill(area ? &copy : nullptr, m_surface->MapRGB(color.r, color.g, color.b));
}

int GUI_Screen::Event(const SDL_Event* event, int xoffset, int yoffset)
{
    if (m_contents)
    {
        // A callback may replace the contents while they handle the event.
        kaRefPtr<GUI_Widget> hold = m_contents;
        // A nonzero result is passed back as it is, and the event ends here.
        if (const int consumed = hold->Event(event, xoffset, yoffset))
            return consumed;
    }
    return GUI_Drawable::Event(event, xoffset, yoffset);
}

void GUI_Screen::RemoveWidget(GUI_Widget* widget)
{
    if (widget && widget == m_contents.Get())
        Keep(m_contents, nullptr);
}

// Does nothing in the base screen. GUI_RealScreen overrides it to pass its queued rectangles on.
void GUI_Screen::FlushUpdates()
{
}

void GUI_Screen::UpdateRect(const SDL_Rect*)
{
}

void GUI_Screen::SetBackground(GUI_Surface* image)
{
    if (m_background.Get() == image)
        return;
    m_background.Assign(image);
    MarkChanged();
}

void GUI_Screen::SetBackgroundColor(SDL_Color color)
{
    if (!m_surface)
        return;
    const Uint32 mapped = m_surface->MapRGB(color.r, color.g, color.b);
    // Mapped values are compared, so two colours that map to the same pixel in this format count
    // as no change.
    if (mapped == m_backgroundColor)
        return;
    m_backgroundColor = mapped;
    MarkChanged();
}

void GUI_Screen::SetFocusWidget(GUI_Widget* widget)
{
    KA_VERIFY(widget != nullptr);
    if (widget == m_focusWidget.Get())
        return;
    // Losing the focus may let go of the new widget's last other holder.
    kaRefPtr<GUI_Widget> hold;
    hold.Assign(widget);
    // The old widget's focus flag is cleared before the new widget's flag is set.
    ClearFocusWidget();
    m_focusWidget = hold;
    widget->SetFlags(GUI_FLAG_HAS_FOCUS);
}

void GUI_Screen::ClearFocusWidget()
{
    if (!m_focusWidget)
        return;
    // Held until its flags are cleared.
    kaRefPtr<GUI_Widget> old = m_focusWidget;
    m_focusWidget.Reset();
    old->ClearFlags(GUI_FLAG_HAS_FOCUS);
}

void GUI_Screen::SetSurface(GUI_Surface* surface)
{
    m_surface.Assign(surface);
    // A null surface leaves a 0 x 0 area.
    m_area.w = static_cast<Uint16>(surface ? surface->GetWidth() : 0);
    m_area.h = static_cast<Uint16>(surface ? surface->GetHeight() : 0);
}
