/*
 * Draws the panel's background and then its children, passes events to the children before the
 * container, applies a layout when one is set and, when dragging is enabled, moves the panel by
 * its top strip. Drag runs ahead of child routing on each event, so a press on the strip starts a
 * drag even when a child also takes that press. The grab offset stored on the press is used by
 * later motion events until the button is released.
 */
#include "oldgui/Panel.h"

#include "engine/kaRefPtr.h"
#include "oldgui/Layout.h"
#include "oldgui/Surface.h"

GUI_Panel::GUI_Panel(const char* name, int x, int y, int w, int h)
    : GUI_Container(name, x, y, w, h), m_dragging(0), m_grabX(-1), m_grabY(-1), m_dragable(false)
{
    m_type = TYPE_PANEL;
}

GUI_Panel::~GUI_Panel() = default;

void GUI_Panel::Update(int force)
{
    // A change to the panel itself forces every child to redraw as well.
    if (m_flags & GUI_FLAG_CHANGED)
    {
        m_flags &= ~GUI_FLAG_CHANGED;
        force = 1;
    }
    if (m_background)
        DrawOnParent(m_background.Get(), nullptr, &m_area);
    // By index, since a child's update may change the children.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->DoUpdate(force);
}

void GUI_Panel::Drag(const SDL_Event* event, int xoffset, int yoffset)
{
    switch (event->type)
    {
    case SDL_MOUSEBUTTONDOWN:
    {
        const int x = event->button.x - xoffset;
        const int y = event->button.y - yoffset;
        // Only a press inside the top DRAG_STRIP_HEIGHT rows starts a drag. Removing the offsets
        // first puts x and y in the parent's coordinates.
        if (x >= m_area.x && x < m_area.x + m_area.w && y >= m_area.y && y < m_area.y + DRAG_STRIP_HEIGHT)
        {
            m_dragging = 1;
            // The grab point is kept relative to the panel: a panel at (100, 40) pressed at (130,
            // 60) stores (30, 20).
            m_grabX = x - m_area.x;
            m_grabY = y - m_area.y;
        }
        break;
    }
    case SDL_MOUSEBUTTONUP:
        m_dragging = 0;
        break;
    case SDL_MOUSEMOTION:
    {
        if (!m_dragging || !m_parent)
            break;
        // The new corner keeps the grab point under the pointer: with a grab of (30, 20), motion
        // to (200, 90) gives (170, 70).
        const int x = event->motion.x - xoffset - m_grabX;
        const int y = event->motion.y - yoffset - m_grabY;
        // A move that would put any part of the panel outside the parent is ignored whole, so the
        // panel stops at the edge instead of sliding along it.
        if (x >= 0 && y >= 0 && x + m_area.w <= m_parent->GetWidth() && y + m_area.h <= m_parent->GetHeight())
            SetPosition(x, y);
        break;
    }
    default:
        break;
    }
}

int GUI_Panel::Event(const SDL_Event* event, int xoffset, int yoffset)
{
    // A child's callback may let go of the panel's last holder.
    kaRefPtr<GUI_Panel> hold;
    hold.Assign(this);
    // A disabled panel is not dragged but still routes events.
    if (m_dragable && !(m_flags & GUI_FLAG_DISABLED))
        Drag(event, xoffset, yoffset);
    if (RouteEventToChildren(event, xoffset, yoffset))
        return 1;
    return GUI_Container::Event(event, xoffset, yoffset);
}

void GUI_Panel::UpdateLayout()
{
    if (m_layout)
        m_layout->Layout(this);
}

void GUI_Panel::SetLayout(GUI_Layout* layout)
{
    if (m_layout.Get() == layout)
        return;
    m_layout.Assign(layout);
    // The layout is applied at once, so the children are placed before the next redraw.
    UpdateLayout();
    MarkChanged();
}
