/*
 * Base layout: Layout places nothing, leaving the children where they are.
 */
#include "oldgui/Layout.h"

GUI_Layout::GUI_Layout(const char* name)
    : GUI_Object(name)
{
}

void GUI_Layout::Layout(GUI_Container*)
{
}
