#ifndef GUI_LAYOUT_H
#define GUI_LAYOUT_H

#include "oldgui/Object.h"

class GUI_Container;

// Places a container's children whenever they change.
class GUI_Layout : public GUI_Object
{
public:
    explicit GUI_Layout(const char* name);

    virtual void Layout(GUI_Container* container);
};

#endif
