/*
 * Forwards drawing, erasing and filling to the parent, passing each rectangle through Adjust, so a
 * call climbs the tree one level at a time; without a parent nothing is drawn. Focus changes go
 * through the current screen and the two callbacks. The image helpers build placeholders and place
 * images by the alignment bits.
 */
#include "oldgui/Widget.h"

#include "oldgui/Callback.h"
#include "oldgui/Screen.h"
#include "oldgui/Surface.h"
#include "oldgui/Toolkit.h"

GUI_Widget::GUI_Widget(const char* name, int x, int y, int w, int h)
    : GUI_Drawable(name, x, y, w, h), m_parent(nullptr), m_type(TYPE_PLAIN)
{
}

GUI_Widget::~GUI_Widget() = default;

void GUI_Widget::Draw(GUI_Surface* image, const SDL_Rect* src, const SDL_Rect* dst)
{
    if (!m_parent)
        return;
    const SDL_Rect moved = Adjust(dst);
    m_parent->Draw(image, src, &moved);
}

void GUI_Widget::Erase(const SDL_Rect* area)
{
    if (!m_parent)
        return;
    const SDL_Rect moved = Adjust(area);
    m_parent->Erase(&moved);
}

void GUI_Widget::Fill(const SDL_Rect* area, SDL_Color color)
{
    if (!m_parent)
        return;
    const SDL_Rect moved = Adjust(area);
    m_parent->Fill(&moved, color);
}

void GUI_Widget::SetTransparent(bool transparent)
{
    if (transparent)
        SetFlags(GUI_FLAG_TRANSPARENT);
    else
        ClearFlags(GUI_FLAG_TRANSPARENT);
}

void GUI_Widget::SetEnabled(bool enabled)
{
    if (enabled)
        ClearFlags(GUI_FLAG_DISABLED);
    else
        SetFlags(GUI_FLAG_DISABLED);
}

void GUI_Widget::SetState(bool on)
{
    if (on)
        SetFlags(GUI_FLAG_TURNED_ON);
    else
        ClearFlags(GUI_FLAG_TURNED_ON);
}

void GUI_Widget::SetFocus(bool focus)
{
    GUI_Screen* screen = GUI_GetScreen();
    if (focus)
    {
        // The callback runs before the screen records the new focus widget. Gaining focus does not
        // check whether the widget already had it.
        CallFocusCallback();
        if (screen)
            screen->SetFocusWidget(this);
    }
    else if (m_flags & GUI_FLAG_HAS_FOCUS)
    {
        // The screen may hold the last reference.
        kaRefPtr<GUI_Widget> hold;
        // Held until return, because ClearFocusWidget may drop the screen's reference while the
        // unfocus callback and MarkChanged still use this widget.
        hold.Assign(this);
        if (screen)
            screen->ClearFocusWidget();
        CallUnfocusCallback();
        MarkChanged();
        return;
    }
    MarkChanged();
}

void GUI_Widget::SetFocusCallback(GUI_Callback* callback)
{
    m_focusCallback.Assign(callback);
}

void GUI_Widget::SetUnfocusCallback(GUI_Callback* callback)
{
    m_unfocusCallback.Assign(callback);
}

void GUI_Widget::KeepImage(kaRefPtr<GUI_Surface>& holder, GUI_Surface* image)
{
    // Passing the same image again neither reassigns it nor redraws.
    if (holder.Get() == image)
        return;
    holder.Assign(image);
    MarkChanged();
}

void GUI_Widget::CallFocusCallback()
{
    if (m_focusCallback)
        m_focusCallback->Call(this);
}

void GUI_Widget::CallUnfocusCallback()
{
    if (m_unfocusCallback)
        m_unfocusCallback->Call(this);
}

SDL_Rect GUI_Widget::AlignInArea(int tw, int th) const
{
    SDL_Rect placed{m_area.x, m_area.y, static_cast<Uint16>(tw), static_cast<Uint16>(th)};
    // Any bits other than the named ones centre the image. With area x 10, w 100 and an image 40
    // wide, right gives 70, left 10 and centred 40.
    switch (m_flags & GUI_FLAG_HORIZ_MASK)
    {
    case GUI_FLAG_HORIZ_RIGHT:
        placed.x = static_cast<Sint16>(m_area.x + m_area.w - tw);
        break;
    case GUI_FLAG_HORIZ_LEFT:
        break;
    default:
        placed.x = static_cast<Sint16>(m_area.x + (m_area.w - tw) / 2);
        break;
    }
    switch (m_flags & GUI_FLAG_VERT_MASK)
    {
    case GUI_FLAG_VERT_TOP:
        break;
    case GUI_FLAG_VERT_BOTTOM:
        placed.y = static_cast<Sint16>(m_area.y + m_area.h - th);
        break;
    default:
        placed.y = static_cast<Sint16>(m_area.y + (m_area.h - th) / 2);
        break;
    }
    return placed;
}

GUI_Surface* GUI_Widget::CreatePlaceholder(const char* name, int w, int h, Uint32 outer, Uint32 inner)
{
    GUI_Surface* image = CreatePlaceholder(name, w, h, outer);
    // The inner rectangle needs a pixel left after the 4-pixel border on both sides. So 20 x 12
    // gets an inner 12 x 4 at 4, 4, while 8 x 8 stays one colour.
    if (w > 8 && h > 8)
    {
        SDL_Rect inside{4, 4, static_cast<Uint16>(w - 8), static_cast<Uint16>(h - 8)};
        image->Fill(&inside, inner);
    }
    return image;
}

GUI_Surface* GUI_Widget::CreatePlaceholder(const char* name, int w, int h, Uint32 color)
{
    // 32 bits per pixel: red in 0x00FF0000, green 0x0000FF00, blue 0x000000FF and alpha in the top
    // byte.
    GUI_Surface* image =
        new GUI_Surface(name, SDL_SWSURFACE, w, h, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000);
    image->Fill(nullptr, color);
    return image;
}

void GUI_Widget::DrawOnParent(GUI_Surface* image, const SDL_Rect* src, const SDL_Rect* dst)
{
    // Unlike Draw, dst is used as given, without Adjust, and a null image draws nothing.
    if (m_parent && image)
        m_parent->Draw(image, src, dst);
}
