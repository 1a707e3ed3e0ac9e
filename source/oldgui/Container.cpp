/*
 * Keeps children as raw pointers, one reference each, taken in AddWidget and dropped in
 * RemoveWidget or the destructor. Drawing goes upward: Draw, Fill and Erase move a rectangle into
 * the parent's coordinates through ToParent, which applies Adjust and subtracts the scroll
 * offsets; Draw and Erase also clip it to the container's area. With no parent nothing is drawn.
 * Events go downward: RouteEventToChild adds the container's position less its offsets to the
 * offsets it passes on, holding a reference to the child while it runs.
 */
#include "oldgui/Container.h"

#include "engine/kaError.h"
#include "engine/kaRefPtr.h"
#include "oldgui/Surface.h"
#include "oldgui/Toolkit.h"

#include <algorithm>

namespace
{
const size_t CHILD_CAPACITY_STEP = 16;
}

GUI_Container::GUI_Container(const char* name, int x, int y, int w, int h)
    : GUI_Widget(name, x, y, w, h), m_xoffset(0), m_yoffset(0), m_backgroundColor{0, 0, 0, 0}
{
    // Room for 16 children is reserved up front, and AddWidget grows it in steps of 16.
    m_children.reserve(CHILD_CAPACITY_STEP);
    SetTransparent(true);
}

GUI_Container::~GUI_Container()
{
    // Children are released last to first, each unparented before its reference is dropped.
    while (!m_children.empty())
    {
        GUI_Widget* child = m_children.back();
        m_children.pop_back();
        child->SetParent(nullptr);
        child->DecRef();
    }
}

SDL_Rect GUI_Container::ToParent(const SDL_Rect* dst) const
{
    SDL_Rect moved = Adjust(dst);
    moved.x = static_cast<Sint16>(moved.x - m_xoffset);
    moved.y = static_cast<Sint16>(moved.y - m_yoffset);
    return moved;
}

void GUI_Container::Draw(GUI_Surface* image, const SDL_Rect* src, const SDL_Rect* dst)
{
    KA_VERIFY(image != nullptr);
    if (!m_parent)
        return;
    SDL_Rect destination = ToParent(dst);
    SDL_Rect source = src ? *src : SDL_Rect{0, 0, static_cast<Uint16>(image->GetWidth()),
                                            static_cast<Uint16>(image->GetHeight())};
    // What lands is as large as the source, whatever size the destination
    // says; clipping a larger one would cut the wrong part of the image.
    destination.w = source.w;
    destination.h = source.h;
    // GUI_ClipRect trims source and destination together; when nothing is left inside the area,
    // nothing is drawn.
    if (GUI_ClipRect(&source, &destination, &m_area))
        m_parent->Draw(image, &source, &destination);
}

void GUI_Container::Fill(const SDL_Rect* area, SDL_Color color)
{
    if (!m_parent)
        return;
    const SDL_Rect moved = ToParent(area);
    m_parent->Fill(&moved, color);
}

void GUI_Container::Erase(const SDL_Rect* area)
{
    KA_VERIFY(area != nullptr);
    if (!m_parent)
        return;
    SDL_Rect moved = ToParent(area);
    if (!GUI_ClipRect(nullptr, &moved, &m_area))
        return;
    // A transparent container has the parent erase first, then lays any background image over
    // that.
    if (m_flags & GUI_FLAG_TRANSPARENT)
        m_parent->Erase(&moved);
    if (m_background)
        m_parent->TileImage(m_background.Get(), &moved, m_xoffset, m_yoffset);
    else if (!(m_flags & GUI_FLAG_TRANSPARENT))
        m_parent->Fill(&moved, m_backgroundColor);
}

void GUI_Container::AddWidget(GUI_Widget* widget)
{
    // A null widget or one already held changes nothing and takes no extra reference.
    if (!widget || ContainsWidget(widget))
        return;
    // The reference is taken before the old parent lets go, so the old parent's release cannot
    // free the widget.
    widget->IncRef();
    if (GUI_Drawable* previous = widget->GetParent())
        previous->RemoveWidget(widget);
    widget->SetParent(this);
    widget->ReportDamage();
    if (m_children.size() == m_children.capacity())
        m_children.reserve(m_children.capacity() + CHILD_CAPACITY_STEP);
    m_children.push_back(widget);
    UpdateLayout();
}

void GUI_Container::RemoveWidget(GUI_Widget* widget)
{
    KA_VERIFY(widget->GetParent() == this);
    widget->ReportDamage();
    widget->SetParent(nullptr);
    // Each entry equal to the widget is removed, with one reference dropped per entry.
    for (auto it = m_children.begin(); it != m_children.end();)
    {
        if (*it == widget)
        {
            it = m_children.erase(it);
            widget->DecRef();
        }
        else
        {
            ++it;
        }
    }
    UpdateLayout();
}

void GUI_Container::UpdateLayout()
{
}

bool GUI_Container::ContainsWidget(GUI_Widget* widget) const
{
    return std::find(m_children.begin(), m_children.end(), widget) != m_children.end();
}

GUI_Widget* GUI_Container::GetWidget(int index) const
{
    if (index < 0 || index >= GetWidgetCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)];
}

void GUI_Container::SetChildFlags(int bits)
{
    for (GUI_Widget* child : m_children)
        child->SetFlags(bits);
}

void GUI_Container::ClearChildFlags(int bits)
{
    for (GUI_Widget* child : m_children)
        child->ClearFlags(bits);
}

void GUI_Container::SetBackground(GUI_Surface* image)
{
    KeepImage(m_background, image);
}

void GUI_Container::SetBackgroundColor(SDL_Color color)
{
    m_backgroundColor = color;
    MarkChanged();
}

bool GUI_Container::RouteEventToChild(GUI_Widget* child, const SDL_Event* event, int xoffset, int yoffset)
{
    kaRefPtr<GUI_Widget> hold;
    hold.Assign(child);
    // A container at x 100 scrolled by 20 adds 80 to the x offset passed to the child.
    return child->Event(event, xoffset + m_area.x - m_xoffset, yoffset + m_area.y - m_yoffset) != 0;
}

bool GUI_Container::RouteEventToChildren(const SDL_Event* event, int xoffset, int yoffset)
{
    // By index, since a callback may add or remove children on the way.
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        // The first child that consumes the event stops the walk; later children never see it.
        if (RouteEventToChild(m_children[i], event, xoffset, yoffset))
            return true;
    }
    return false;
}
