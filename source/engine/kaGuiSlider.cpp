/*
 * Builds a slider from a track picture and a knob picture whose name has "_button" inserted before
 * the extension, and sizes it to the track. Knob positions in pixels map to values of any range.
 * GetValue and SetValue both scale by Travel, the track's width less the knob's width, which is
 * the knob's rightmost position.
 */
#include "engine/kaGuiSlider.h"

#include "engine/kaFile.h"
#include "engine/kaGuiCallback.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaString.h"

#include <algorithm>
#include <cmath>

kaGuiSlider::kaGuiSlider(const char* fileName, int x, int y, GUI_Callback::Function function)
    : GUI_Slider(fileName, x, y, 1, 1)
{
    const kaString knobName = kaFile::InsertBeforeExtention(fileName, "_button");
    kaRefPtr<kaGuiSurface> track;
    track.Adopt(kaGuiSurface::Load(fileName));
    kaRefPtr<kaGuiSurface> knob;
    knob.Adopt(kaGuiSurface::Load(knobName));

    if (track)
        SetSize(track->GetWidth(), track->GetHeight());
    else
        SetSize(MISSING_TRACK_WIDTH, MISSING_TRACK_HEIGHT);
    // What could not be loaded stays a placeholder the slider can show.
    MakePlaceholders(GetArea().w, GetArea().h, GetArea().h);
    if (track)
        SetBackgroundImage(track.Get());
    if (knob)
        SetKnobImage(knob.Get());
    SetMovedCallback(kaGuiCallback::Make(function, this).Get());
    SetEnabled(true);
    // A page step is a tenth of the knob's width in pixels, rounded down; e.g. a 30-pixel knob
    // moves 3 pixels per page.
    SetPageStep(GetKnobImage()->GetWidth() / 10);
}

int kaGuiSlider::Travel() const
{
    return GetArea().w - GetKnobImage()->GetWidth();
}

float kaGuiSlider::GetValue(float min, float max) const
{
    const int travel = Travel();
    // A knob at the left end, or a knob as wide as the track, reads as min.
    if (GetPosition() <= 0 || travel <= 0)
        return min;
    // Example: min 0, max 100, a 200-pixel track and a 20-pixel knob give a travel of 180, so
    // position 90 reads 0 + 100 · 90 / 180 = 50. The fabs makes the spread the same whichever of
    // min and max is larger.
    return min + std::fabs(min - max) * static_cast<float>(GetPosition()) / static_cast<float>(travel);
}

void kaGuiSlider::SetValue(float min, float max, float value)
{
    const float range = std::fabs(max - min);
    if ((value > -0.0005f && value < 0.0005f) || range <= 0.0f)
    {
        SetPosition(0);
        return;
    }
    // A negative min is shifted so that min sits at the left end. Example: min −1, max 1 and value
    // 0.5 give 1.5 / 2, so three quarters of the travel.
    if (min < 0.0f)
        value += std::fabs(min);
    const int travel = std::max(Travel(), 0);
    // Out-of-range values stop at the track's ends instead of drawing the
    // knob beside it.
    const float position = std::fabs(value) / range * static_cast<float>(travel);
    // The cast drops the fraction, so positions round toward the left.
    SetPosition(std::min(static_cast<int>(position), travel));
}

void kaGuiSlider::SetKnobSurface(kaGuiSurface* surface)
{
    SetKnobImage(surface);
}

void kaGuiSlider::SetBackgroundSurface(kaGuiSurface* surface)
{
    SetBackgroundImage(surface);
}
