/*
 * A widget that keeps a knob position in pixels along one axis and draws the background with the
 * knob over it, offset by that position. Mouse presses, drags and releases become position
 * changes. A derived class decides what a release on the track away from a drag does, through
 * TrackReleased. User moves pass through Clamp and then Moved, which marks the widget changed and
 * calls the moved callback; SetPosition writes the position directly.
 */
#include "oldgui/KnobTrack.h"

#include "engine/kaError.h"
#include "engine/kaRefPtr.h"
#include "oldgui/Callback.h"
#include "oldgui/Surface.h"

#include <algorithm>

// The page step defaults to a tenth of the height, so a height of 200 gives 20.
GUI_KnobTrack::GUI_KnobTrack(const char* name, int x, int y, int w, int h, eAxis axis)
    : GUI_Widget(name, x, y, w, h), m_position(0), m_axis(axis), m_dragging(0), m_grabPoint(0), m_grabPosition(0),
      m_pageStep(h / 10)
{
    SetTransparent(true);
    // The placeholder knob is a w x w square, so a vertical track 20 wide gets a 20 x 20 knob.
    MakePlaceholders(w, h, w);
}

void GUI_KnobTrack::MakePlaceholders(int w, int h, int knobSize)
{
    GUI_Surface* background = CreatePlaceholder("bg", w, h, 0xFFFFFF, 0xFF000000);
    GUI_Surface* knob = CreatePlaceholder("knob", knobSize, knobSize, 0xFFFFFF, 0x4040FF);
    SetBackgroundImage(background);
    SetKnobImage(knob);
    background->DecRef();
    knob->DecRef();
}

GUI_KnobTrack::~GUI_KnobTrack() = default;

int GUI_KnobTrack::KnobLength() const
{
    return m_axis == AXIS_HORIZONTAL ? m_knob->GetWidth() : m_knob->GetHeight();
}

int GUI_KnobTrack::TrackLength() const
{
    return m_axis == AXIS_HORIZONTAL ? m_area.w : m_area.h;
}

int GUI_KnobTrack::Clamp(int position) const
{
    // For a 200-pixel track and a 20-pixel knob, the range is 0..180: 190 becomes 180 and -5
    // becomes 0. A knob longer than the track pins the position at 0.
    return std::max(0, std::min(position, TrackLength() - KnobLength()));
}

void GUI_KnobTrack::Moved()
{
    MarkChanged();
    if (m_moved)
        m_moved->Call(this);
}

void GUI_KnobTrack::Update(int force)
{
    // Draws only on a forced update.
    if (!m_parent || !force)
        return;
    DrawOnParent(m_background.Get(), nullptr, &m_area);
    SDL_Rect knob = m_area;
    // The knob moves along one axis only; its other coordinate stays at the track's edge.
    if (m_axis == AXIS_HORIZONTAL)
        knob.x = static_cast<Sint16>(knob.x + m_position);
    else
        knob.y = static_cast<Sint16>(knob.y + m_position);
    DrawOnParent(m_knob.Get(), nullptr, &knob);
}

void GUI_KnobTrack::Erase(const SDL_Rect* area)
{
    KA_VERIFY(m_parent != nullptr);
    KA_VERIFY(area != nullptr);
    if (m_flags & GUI_FLAG_TRANSPARENT)
        GUI_Widget::Erase(area);
    if (m_background)
        TileImage(m_background.Get(), area, 0, 0);
}

int GUI_KnobTrack::Event(const SDL_Event* event, int xoffset, int yoffset)
{
    const bool motion = event->type == SDL_MOUSEMOTION;
    if (!motion && event->type != SDL_MOUSEBUTTONDOWN && event->type != SDL_MOUSEBUTTONUP)
        return GUI_Widget::Event(event, xoffset, yoffset);
    const int x = (motion ? event->motion.x : event->button.x) - xoffset;
    const int y = (motion ? event->motion.y : event->button.y) - yoffset;
    const bool inside = Contains(x, y);
    const int point = m_axis == AXIS_HORIZONTAL ? x - m_area.x : y - m_area.y;

    if (event->type == SDL_MOUSEBUTTONDOWN && inside)
    {
        // A press on the knob starts a drag and records where it was grabbed, so the knob then
        // moves by the mouse's distance instead of jumping its start to the pointer. A press
        // elsewhere on the track is consumed here and acted on at release.
        if (point >= m_position && point < m_position + KnobLength())
        {
            m_dragging = 1;
            m_grabPoint = point;
            m_grabPosition = m_position;
        }
        return 1;
    }
    if (motion && m_dragging)
    {
        // Grabbed at point 50 with the knob at 40, a mouse now at 70 gives 40 + 70 - 50 = 60
        // before clamping.
        m_position = Clamp(m_grabPosition + point - m_grabPoint);
        Moved();
        return 1;
    }
    if (event->type == SDL_MOUSEBUTTONUP)
    {
        // A release ends the drag even outside the widget, without a track action.
        if (m_dragging)
        {
            m_dragging = 0;
        }
        else if (inside)
        {
            // The callback may let go of the widget's last holder.
            kaRefPtr<GUI_KnobTrack> hold;
            hold.Assign(this);
            TrackReleased(point);
            return 1;
        }
    }
    return GUI_Widget::Event(event, xoffset, yoffset);
}

void GUI_KnobTrack::SetPosition(int position)
{
    m_position = position;
    MarkChanged();
}

void GUI_KnobTrack::MoveBy(int distance)
{
    const int position = Clamp(m_position + distance);
    // An unchanged position, such as pushing against either end, calls no callback.
    if (position == m_position)
        return;
    m_position = position;
    Moved();
}

void GUI_KnobTrack::SetMovedCallback(GUI_Callback* callback)
{
    m_moved.Assign(callback);
}
