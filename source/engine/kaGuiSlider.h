#ifndef KA_GUI_SLIDER_H
#define KA_GUI_SLIDER_H

#include "oldgui/Callback.h"
#include "oldgui/Slider.h"

class kaGuiSurface;

// A slider whose track is the picture file B.png and whose knob is
// B_button.png; it takes the track's size. Positions map to values of any
// range.
class kaGuiSlider : public GUI_Slider
{
public:
    // The size a slider keeps when its track cannot be loaded.
    static constexpr int MISSING_TRACK_WIDTH = 200;
    static constexpr int MISSING_TRACK_HEIGHT = 20;

    // The function, which may be null, is called with the slider whenever
    // the knob is moved by the mouse.
    kaGuiSlider(const char* fileName, int x, int y, GUI_Callback::Function function);

    // The knob's place as a value from min to max; min at the left end.
    float GetValue(float min, float max) const;
    // Moves the knob to where value stands between min and max, without
    // calling back. A value within 0.0005 of 0 puts it at the left end.
    void SetValue(float min, float max, float value);

    GUI_Surface* GetKnobSurface() const { return GetKnobImage(); }
    GUI_Surface* GetBackgroundSurface() const { return GetBackgroundImage(); }
    void SetKnobSurface(kaGuiSurface* surface);
    void SetBackgroundSurface(kaGuiSurface* surface);

private:
    // How far the knob travels.
    int Travel() const;
};

#endif
