/*
 * A container that keeps the index of its one shown child: Update draws only that child, and Event
 * offers the event to it before the container's own handling. ShownChild resets an index that no
 * longer fits to 0; Next and Prev call it first, so they always step from a valid index.
 */
#include "oldgui/CardStack.h"

GUI_CardStack::GUI_CardStack(const char* name, int x, int y, int w, int h)
    : GUI_Container(name, x, y, w, h), m_index(0)
{
    m_type = TYPE_CARD_STACK;
}

GUI_Widget* GUI_CardStack::ShownChild()
{
    if (m_index < 0 || m_index >= GetWidgetCount())
        m_index = 0;
    return GetWidget(m_index);
}

void GUI_CardStack::Update(int force)
{
    // A change on the stack itself, such as a new shown child, forces that child to redraw fully.
    if (m_flags & GUI_FLAG_CHANGED)
    {
        m_flags &= ~GUI_FLAG_CHANGED;
        force = 1;
    }
    if (GUI_Widget* shown = ShownChild())
        shown->DoUpdate(force);
}

int GUI_CardStack::Event(const SDL_Event* event, int xoffset, int yoffset)
{
    if (GUI_Widget* shown = ShownChild())
    {
        if (RouteEventToChild(shown, event, xoffset, yoffset))
            return 1;
    }
    return GUI_Container::Event(event, xoffset, yoffset);
}

void GUI_CardStack::Next()
{
    const int count = GetWidgetCount();
    if (count == 0)
        return;
    ShownChild();
    // With 3 children, Next from 2 gives 0, and Prev from 0 gives (0 + 3 - 1) % 3 = 2.
    m_index = (m_index + 1) % count;
    MarkChanged();
}

void GUI_CardStack::Prev()
{
    const int count = GetWidgetCount();
    if (count == 0)
        return;
    ShownChild();
    m_index = (m_index + count - 1) % count;
    MarkChanged();
}

void GUI_CardStack::ShowIndex(int index)
{
    if (index < 0 || index >= GetWidgetCount())
        return;
    m_index = index;
    MarkChanged();
}

void GUI_CardStack::Show(const char* name)
{
    for (int i = 0; i < GetWidgetCount(); ++i)
    {
        // CheckName returns 0 on a match; the first matching child wins.
        if (GetWidget(i)->CheckName(name) == 0)
        {
            m_index = i;
            MarkChanged();
            return;
        }
    }
}
