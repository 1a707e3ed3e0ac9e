#ifndef GUI_KNOB_TRACK_H
#define GUI_KNOB_TRACK_H

#include "oldgui/Widget.h"

// A knob on a track along one axis, dragged with the mouse; what a slider
// and a scroll bar share. Positions count pixels from the track's start.
class GUI_KnobTrack : public GUI_Widget
{
public:
    enum eAxis
    {
        AXIS_HORIZONTAL,
        AXIS_VERTICAL
    };

    GUI_KnobTrack(const char* name, int x, int y, int w, int h, eAxis axis);
    ~GUI_KnobTrack() override;

    void Update(int force) override;
    void Erase(const SDL_Rect* area) override;
    int Event(const SDL_Event* event, int xoffset, int yoffset) override;

    int GetPosition() const { return m_position; }
    // Not clamped, and the moved callback is not called.
    void SetPosition(int position);
    int GetPageStep() const { return m_pageStep; }
    void SetPageStep(int step) { m_pageStep = step; }
    void SetMovedCallback(GUI_Callback* callback);
    // Moves the knob that far along the track, as a drag would, calling the
    // moved callback when it moved.
    void MoveBy(int distance);
    // How far the knob can travel.
    int GetTravel() const { return TrackLength() - KnobLength(); }
    void SetBackgroundImage(GUI_Surface* image) { KeepImage(m_background, image); }
    void SetKnobImage(GUI_Surface* image) { KeepImage(m_knob, image); }
    GUI_Surface* GetBackgroundImage() const { return m_background.Get(); }
    GUI_Surface* GetKnobImage() const { return m_knob.Get(); }
    bool IsDragging() const { return m_dragging != 0; }

protected:
    // A release on the track away from a drag, at point along the axis.
    virtual void TrackReleased(int point) = 0;
    // Stand-ins for both images: the track w x h, the knob a square.
    void MakePlaceholders(int w, int h, int knobSize);
    int KnobLength() const;
    int TrackLength() const;
    // position limited to the track, minus the knob.
    int Clamp(int position) const;
    void Moved();

    int m_position;

private:
    const eAxis m_axis;
    kaRefPtr<GUI_Surface> m_background;
    kaRefPtr<GUI_Surface> m_knob;
    kaRefPtr<GUI_Callback> m_moved;
    int m_dragging;
    int m_grabPoint;
    int m_grabPosition;
    int m_pageStep;
};

#endif
