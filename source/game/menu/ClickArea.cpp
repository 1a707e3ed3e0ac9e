#include "game/menu/ClickArea.h"

#include <utility>

ClickArea::ClickArea(const char* name, int x, int y, int w, int h, Action action)
    : GUI_Widget(name, x, y, w, h), m_action(std::move(action))
{
    SetTransparent(true);
}

void ClickArea::Update(int)
{
    // Nothing of its own to draw: what it covers shows through.
}

void ClickArea::Clicked(int, int)
{
    if (m_action)
        m_action();
}
