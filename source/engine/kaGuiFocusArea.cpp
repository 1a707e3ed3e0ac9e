#include "engine/kaGuiFocusArea.h"

kaGuiFocusArea::kaGuiFocusArea(const char* name, int x, int y, int w, int h) : GUI_Widget(name, x, y, w, h)
{
    SetTransparent(true);
}

void kaGuiFocusArea::Update(int)
{
    // Nothing of its own to draw.
}
