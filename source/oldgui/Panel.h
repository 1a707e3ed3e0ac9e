#ifndef GUI_PANEL_H
#define GUI_PANEL_H

#include "oldgui/Container.h"

class GUI_Layout;

// A container that updates its children, routes events to them, may lay
// them out and may be dragged by a strip along its top.
class GUI_Panel : public GUI_Container
{
public:
    static constexpr int DRAG_STRIP_HEIGHT = 50;

    GUI_Panel(const char* name, int x, int y, int w, int h);
    ~GUI_Panel() override;

    void Update(int force) override;
    int Event(const SDL_Event* event, int xoffset, int yoffset) override;
    void UpdateLayout() override;

    void SetLayout(GUI_Layout* layout);
    void SetDragable(bool dragable) { m_dragable = dragable; }
    bool IsDragable() const { return m_dragable; }

private:
    void Drag(const SDL_Event* event, int xoffset, int yoffset);

    kaRefPtr<GUI_Layout> m_layout;
    int m_dragging;
    int m_grabX;
    int m_grabY;
    bool m_dragable;
};

#endif
