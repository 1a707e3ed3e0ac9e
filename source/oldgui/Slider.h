#ifndef GUI_SLIDER_H
#define GUI_SLIDER_H

#include "oldgui/KnobTrack.h"

// A horizontal slider: the knob is dragged, or jumps to centre on a click
// on the track.
class GUI_Slider : public GUI_KnobTrack
{
public:
    GUI_Slider(const char* name, int x, int y, int w, int h);

protected:
    void TrackReleased(int point) override;
};

#endif
