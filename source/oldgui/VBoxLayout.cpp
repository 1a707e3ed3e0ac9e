/*
 * Sets each child's position from the container's width and height only, top to bottom in index
 * order. Children wider than the container, or taller together, get negative offsets.
 */
#include "oldgui/VBoxLayout.h"

#include "oldgui/Container.h"

GUI_VBoxLayout::GUI_VBoxLayout(const char* name)
    : GUI_Layout(name)
{
}

void GUI_VBoxLayout::Layout(GUI_Container* container)
{
    const SDL_Rect outer = container->GetArea();
    const int count = container->GetWidgetCount();
    int freeHeight = outer.h;
    for (int i = 0; i < count; ++i)
        freeHeight -= container->GetWidget(i)->GetArea().h;
    int top = freeHeight / 2;
    for (int i = 0; i < count; ++i)
    {
        GUI_Widget* child = container->GetWidget(i);
        const SDL_Rect area = child->GetArea();
        child->SetPosition((outer.w - area.w) / 2, top);
        top += area.h;
    }
}
