#ifndef GUI_SCROLL_BAR_H
#define GUI_SCROLL_BAR_H

#include "oldgui/KnobTrack.h"

// A vertical scroll bar: the knob is dragged, or moves one page step towards
// a click on the track.
class GUI_ScrollBar : public GUI_KnobTrack
{
public:
    GUI_ScrollBar(const char* name, int x, int y, int w, int h);

protected:
    void TrackReleased(int point) override;
};

#endif
