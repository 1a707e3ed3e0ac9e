/*
 * Shows a surface centred in the widget's area and passes drawing and events on to an optional
 * caption widget. ImageArea gives the centred rectangle. Update draws that rectangle on the parent
 * after Adjust, and Erase uses it to repaint the part of the image under an erased area. The
 * caption gets events before the picture and is released when it is removed or when the picture is
 * destroyed.
 */
#include "oldgui/Picture.h"

#include "oldgui/Surface.h"
#include "oldgui/Toolkit.h"

GUI_Picture::GUI_Picture(const char* name, int x, int y, int w, int h)
    : GUI_Widget(name, x, y, w, h)
{
    m_type = TYPE_PICTURE;
    SetTransparent(true);
}

GUI_Picture::GUI_Picture(const char* name, int x, int y, int w, int h, GUI_Surface* image)
    : GUI_Picture(name, x, y, w, h)
{
    SetImage(image);
}

GUI_Picture::~GUI_Picture()
{
    // The caption may outlive the picture; it must not point back to it.
    Keep(m_caption, nullptr);
}

SDL_Rect GUI_Picture::ImageArea() const
{
    const int w = m_image->GetWidth();
    const int h = m_image->GetHeight();
    // Centring by halves: a 200 x 100 area with a 120 x 60 image puts the image at (40, 20). An
    // image larger than the area gets negative offsets.
    return SDL_Rect{static_cast<Sint16>((m_area.w - w) / 2), static_cast<Sint16>((m_area.h - h) / 2),
                    static_cast<Uint16>(w), static_cast<Uint16>(h)};
}

void GUI_Picture::Update(int force)
{
    // The image is drawn only on a forced update. The caption is passed the same force either way.
    if (force && m_image)
    {
        const SDL_Rect area = ImageArea();
        const SDL_Rect placed = Adjust(&area);
        DrawOnParent(m_image.Get(), nullptr, &placed);
    }
    if (m_caption)
        m_caption->DoUpdate(force);
}

void GUI_Picture::Erase(const SDL_Rect* area)
{
    // A transparent picture first lets the base class erase. The part of the image that lies
    // inside the erased area is then painted over that.
    if (m_flags & GUI_FLAG_TRANSPARENT)
        GUI_Widget::Erase(area);
    if (!m_image || !area)
        return;
    SDL_Rect destination = ImageArea();
    // The source starts as the whole image. GUI_ClipRect cuts both rectangles to the area and
    // reports whether anything is left.
    SDL_Rect source{0, 0, destination.w, destination.h};
    if (GUI_ClipRect(&source, &destination, area))
        Draw(m_image.Get(), &source, &destination);
}

int GUI_Picture::Event(const SDL_Event* event, int xoffset, int yoffset)
{
    // The caption lies in the picture's coordinates, so the picture's position is added to the
    // offsets.
    if (m_caption && m_caption->Event(event, xoffset + m_area.x, yoffset + m_area.y))
        return 1;
    return GUI_Widget::Event(event, xoffset, yoffset);
}

void GUI_Picture::RemoveWidget(GUI_Widget* widget)
{
    if (widget && widget == m_caption.Get())
        Keep(m_caption, nullptr);
}

void GUI_Picture::SetImage(GUI_Surface* image)
{
    if (m_image.Get() == image)
        return;
    // The first image is the picture's own; only a change is redrawn.
    const bool first = !m_image;
    m_image.Assign(image);
    // Pictures are mostly whole screens drawn again and again.
    if (image)
        image->DropUnusedColorKey();
    // Setting the first image marks nothing changed, so a picture built with an image is not
    // redrawn for it.
    if (!first)
        MarkChanged();
}
