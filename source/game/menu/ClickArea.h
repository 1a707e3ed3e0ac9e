#ifndef CLICK_AREA_H
#define CLICK_AREA_H

#include "oldgui/Widget.h"

#include <functional>

// An invisible part of a screen that does something when clicked, such as
// a row of a table of labels. Disabled, it lets clicks through.
class ClickArea : public GUI_Widget
{
public:
    typedef std::function<void()> Action;

    ClickArea(const char* name, int x, int y, int w, int h, Action action);

    void Update(int force) override;
    void Clicked(int x, int y) override;

private:
    Action m_action;
};

#endif
