/*
 * Runs a vertical knob track in which a click on the track moves the knob one page step towards
 * the point.
 */
#include "oldgui/ScrollBar.h"

GUI_ScrollBar::GUI_ScrollBar(const char* name, int x, int y, int w, int h)
    : GUI_KnobTrack(name, x, y, w, h, AXIS_VERTICAL)
{
    m_type = TYPE_SCROLL_BAR;
}

void GUI_ScrollBar::TrackReleased(int point)
{
    if (point < m_position)
        m_position = Clamp(m_position - GetPageStep());
    else if (point >= m_position + KnobLength())
        m_position = Clamp(m_position + GetPageStep());
    Moved();
}
