#ifndef KA_GUI_FOCUS_AREA_H
#define KA_GUI_FOCUS_AREA_H

#include "oldgui/Widget.h"

// An invisible place in the keyboard's order of a screen for something that
// is no widget, such as the puzzle board: while it has the focus, the
// arrows, Return and Space go on to the game instead of moving the focus.
class kaGuiFocusArea : public GUI_Widget
{
public:
    kaGuiFocusArea(const char* name, int x, int y, int w, int h);

    void Update(int force) override;
};

#endif
