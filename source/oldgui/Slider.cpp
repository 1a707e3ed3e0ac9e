/*
 * Runs a horizontal knob track in which a click on the track centres the knob on the point.
 */
#include "oldgui/Slider.h"

GUI_Slider::GUI_Slider(const char* name, int x, int y, int w, int h)
    : GUI_KnobTrack(name, x, y, w, h, AXIS_HORIZONTAL)
{
    m_type = TYPE_SLIDER;
}

void GUI_Slider::TrackReleased(int point)
{
    // With a knob 20 long, a click at 80 asks for position 70 before Clamp.
    m_position = Clamp(point - KnobLength() / 2);
    Moved();
}
