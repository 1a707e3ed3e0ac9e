#ifndef GUI_VBOX_LAYOUT_H
#define GUI_VBOX_LAYOUT_H

#include "oldgui/Layout.h"

// Stacks the children one below the other without spacing, centred across
// and with the free height split equally above and below.
class GUI_VBoxLayout : public GUI_Layout
{
public:
    explicit GUI_VBoxLayout(const char* name);

    void Layout(GUI_Container* container) override;
};

#endif
