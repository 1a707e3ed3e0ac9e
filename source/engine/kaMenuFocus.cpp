/*
 * Keyboard focus is worked out over the topmost screen or dialog. Order walks the widget tree for
 * the widgets that can take focus and sorts them into reading order. Order is rebuilt on every
 * call, so the focus follows widgets that were added, hidden or moved. GetFocus picks the top's
 * first widget again whenever the top changes or the focused widget drops out of that order.
 * HandleKey turns keys into focus moves, presses and slider steps, while m_shown decides whether a
 * focused button looks lit and whether the frame is drawn. ReportMove has to run before Draw so
 * the display redraws both the old and the new frame area.
 */
#include "engine/kaMenuFocus.h"

#include "engine/kaGuiFocusArea.h"
#include "engine/kaMenuScreen.h"
#include "engine/kaMessageBox.h"
#include "engine/kaVideoSystem.h"
#include "oldgui/Container.h"
#include "oldgui/KnobTrack.h"
#include "oldgui/Surface.h"
#include "oldgui/Widget.h"

#include <algorithm>

namespace
{
// Widgets whose tops lie closer than this are on one row.
const int ROW_TOLERANCE = 16;
// A slider moves a sixteenth of its way per key.
const int SLIDER_STEPS = 16;
// Space between the widget and its frame, and the frame's thickness. A widget at (50, 40) sized
// 100 by 20 gets the frame (47, 37, 106, 26).
const int FRAME_GAP = 3;
const int FRAME_WIDTH = 2;

bool IsArea(const GUI_Widget* widget)
{
    return dynamic_cast<const kaGuiFocusArea*>(widget) != nullptr;
}

bool TakesFocus(const GUI_Widget* widget)
{
    const int type = widget->GetType();
    return type == GUI_Widget::TYPE_BUTTON || type == GUI_Widget::TYPE_TOGGLE_BUTTON ||
           type == GUI_Widget::TYPE_SLIDER || type == GUI_Widget::TYPE_TEXT_ENTRY || IsArea(widget);
}

void Collect(GUI_Widget* widget, std::vector<GUI_Widget*>& found)
{
    // A hidden widget hides its whole subtree from the keyboard.
    if (widget->GetFlags() & GUI_FLAG_HIDDEN)
        return;
    if (TakesFocus(widget))
    {
        const SDL_Rect area = kaMenuFocus::OnScreen(widget);
        // Parked out of sight is out of reach.
        if (!(widget->GetFlags() & GUI_FLAG_DISABLED) && area.x + area.w > 0 && area.y + area.h > 0)
            found.push_back(widget);
        // A widget that takes focus ends the descent, so widgets inside it are never collected.
        return;
    }
    if (GUI_Container* container = dynamic_cast<GUI_Container*>(widget))
    {
        for (int i = 0; i < container->GetWidgetCount(); ++i)
            Collect(container->GetWidget(i), found);
    }
}

GUI_Widget* BackOf(GUI_Widget* top)
{
    // Escape reaches a menu screen's back button or a message box's cancel button; any other top
    // has no way out.
    if (const kaMenuScreen* screen = dynamic_cast<const kaMenuScreen*>(top))
        return screen->GetBackButton();
    if (const kaMessageBox* box = dynamic_cast<const kaMessageBox*>(top))
        return box->GetCancelButton();
    return nullptr;
}

GUI_Widget* DefaultOf(GUI_Widget* top)
{
    const kaMenuScreen* screen = dynamic_cast<const kaMenuScreen*>(top);
    return screen ? screen->GetDefaultButton() : nullptr;
}

GUI_Widget* FirstOf(GUI_Widget* top, const std::vector<GUI_Widget*>& order)
{
    GUI_Widget* first = nullptr;
    if (const kaMenuScreen* screen = dynamic_cast<const kaMenuScreen*>(top))
        first = screen->GetFirstFocus();
    else if (const kaMessageBox* box = dynamic_cast<const kaMessageBox*>(top))
        first = box->GetCancelButton();
    // The preferred first widget counts only if the keyboard can reach it. Otherwise the first
    // widget in reading order is used, and null when there is none.
    if (first && std::find(order.begin(), order.end(), first) != order.end())
        return first;
    return order.empty() ? nullptr : order.front();
}

int CentreX(const SDL_Rect& r)
{
    return r.x + r.w / 2;
}

int CentreY(const SDL_Rect& r)
{
    return r.y + r.h / 2;
}

// How far apart two spans lie on one axis; 0 when they overlap.
long Gap(int start, int length, int otherStart, int otherLength)
{
    // The span starting at 0 with length 10 and the span starting at 15 give 5. The same span and
    // the one starting at 8 give 0.
    if (otherStart >= start + length)
        return otherStart - (start + length);
    if (start >= otherStart + otherLength)
        return start - (otherStart + otherLength);
    return 0;
}
}

SDL_Rect kaMenuFocus::OnScreen(GUI_Widget* widget)
{
    // Adds each parent's offset up the chain and stops at the first parent that is not a widget.
    SDL_Rect area = widget->GetArea();
    for (GUI_Widget* parent = dynamic_cast<GUI_Widget*>(widget->GetParent()); parent;
         parent = dynamic_cast<GUI_Widget*>(parent->GetParent()))
    {
        area.x = static_cast<Sint16>(area.x + parent->GetArea().x);
        area.y = static_cast<Sint16>(area.y + parent->GetArea().y);
    }
    return area;
}

std::vector<GUI_Widget*> kaMenuFocus::Order(GUI_Widget* top)
{
    std::vector<GUI_Widget*> found;
    if (!top)
        return found;
    if (GUI_Container* container = dynamic_cast<GUI_Container*>(top))
    {
        for (int i = 0; i < container->GetWidgetCount(); ++i)
            Collect(container->GetWidget(i), found);
    }
    // The sort is stable, so widgets with equal tops keep the order they had in their containers.
    std::stable_sort(found.begin(), found.end(),
                     [](GUI_Widget* a, GUI_Widget* b) { return OnScreen(a).y < OnScreen(b).y; });
    // Rows, then each row from the left.
    std::vector<GUI_Widget*> ordered;
    size_t rowStart = 0;
    // The loop runs one step past the end so the last row is flushed. A row ends at the first
    // widget whose top lies ROW_TOLERANCE or more below the row's first one. Tops 10, 20 and 30
    // give rows {10, 20} and {30}, because 30 - 10 = 20. An empty list inserts nothing.
    for (size_t i = 0; i <= found.size(); ++i)
    {
        if (i < found.size() && OnScreen(found[i]).y - OnScreen(found[rowStart]).y < ROW_TOLERANCE)
            continue;
        std::stable_sort(found.begin() + static_cast<long>(rowStart), found.begin() + static_cast<long>(i),
                         [](GUI_Widget* a, GUI_Widget* b) { return OnScreen(a).x < OnScreen(b).x; });
        ordered.insert(ordered.end(), found.begin() + static_cast<long>(rowStart),
                       found.begin() + static_cast<long>(i));
        rowStart = i;
    }
    return ordered;
}

GUI_Widget* kaMenuFocus::GetFocus(GUI_Widget* top)
{
    const std::vector<GUI_Widget*> order = Order(top);
    // The focus is picked again when the top changed or when the focused widget was hidden,
    // disabled or removed.
    if (top != m_top || std::find(order.begin(), order.end(), m_focus.Get()) == order.end())
    {
        m_top = top;
        MoveTo(FirstOf(top, order));
    }
    return m_focus.Get();
}

bool kaMenuFocus::HandleKey(GUI_Widget* top, const SDL_keysym& key)
{
    GUI_Widget* focus = GetFocus(top);
    const std::vector<GUI_Widget*> order = Order(top);
    const bool area = focus && IsArea(focus);
    const bool entry = focus && focus->GetType() == GUI_Widget::TYPE_TEXT_ENTRY;
    const bool wasShown = m_shown;
    switch (key.sym)
    {
    case SDLK_TAB:
    {
        Show();
        // The first Tab after the mouse was used only shows the frame and does not move the focus.
        if (order.empty() || !wasShown)
            return true;
        const long at = std::find(order.begin(), order.end(), focus) - order.begin();
        const long count = static_cast<long>(order.size());
        // Stepping count - 1 forward is one step back: with 4 widgets and the focus at 0,
        // Shift+Tab gives (0 + 3) % 4 = 3. GetFocus has put the focus into a non-empty order, so
        // at is a real index.
        const long step = (key.mod & KMOD_SHIFT) ? count - 1 : 1;
        MoveTo(order[static_cast<size_t>((at + step) % count)]);
        return true;
    }
    case SDLK_ESCAPE:
        if (GUI_Widget* back = BackOf(top))
        {
            Press(back);
            return true;
        }
        // With no way out, Escape goes on to the game.
        return false;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (entry)
        {
            if (GUI_Widget* ok = DefaultOf(top))
                Press(ok);
            // Return in a text entry is always used up, even when the screen has no default
            // button.
            return true;
        }
        // A focus area lets Return go on to its own handling.
        if (!focus || area)
            return false;
        Show();
        Press(focus);
        return true;
    case SDLK_SPACE:
        // Space in a text entry is typed, not a press.
        if (!focus || area || entry)
            return false;
        Show();
        Press(focus);
        return true;
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT:
    {
        if (area)
            return false;
        const bool across = key.sym == SDLK_LEFT || key.sym == SDLK_RIGHT;
        const int sign = key.sym == SDLK_RIGHT || key.sym == SDLK_DOWN ? 1 : -1;
        Show();
        // As with Tab, the first arrow only shows the frame.
        if (!wasShown)
            return true;
        if (across && focus && focus->GetType() == GUI_Widget::TYPE_SLIDER)
        {
            GUI_KnobTrack* slider = static_cast<GUI_KnobTrack*>(focus);
            // A travel of 100 steps by 6. A travel under 16 still steps by 1 because of the max.
            slider->MoveBy(sign * std::max(1, slider->GetTravel() / SLIDER_STEPS));
            return true;
        }
        // Left and Right are used up in a text entry without moving the focus; Up and Down still
        // leave it.
        if (across && entry)
            return true;
        if (GUI_Widget* next = Nearest(order, across ? sign : 0, across ? 0 : sign))
            MoveTo(next);
        return true;
    }
    default:
        return false;
    }
}

GUI_Widget* kaMenuFocus::Nearest(const std::vector<GUI_Widget*>& order, int dx, int dy) const
{
    if (!m_focus)
        return nullptr;
    const SDL_Rect from = OnScreen(m_focus.Get());
    GUI_Widget* best = nullptr;
    long bestCost = 0;
    for (GUI_Widget* widget : order)
    {
        if (widget == m_focus.Get())
            continue;
        const SDL_Rect to = OnScreen(widget);
        const long along = static_cast<long>(dx) * (CentreX(to) - CentreX(from)) +
                           static_cast<long>(dy) * (CentreY(to) - CentreY(from));
        // A widget level with the focus, or behind it, is never chosen.
        if (along <= 0)
            continue;
        // Straight ahead first; a step aside counts double. A widget that
        // shares a row (or column) with the focused one lies straight ahead.
        const long aside = dx != 0 ? Gap(from.y, from.h, to.y, to.h) : Gap(from.x, from.w, to.x, to.w);
        // A widget 40 ahead and 10 aside costs 60, so it beats one 70 ahead in line.
        const long cost = along + 2 * aside;
        // Ties keep the earlier widget in reading order.
        if (!best || cost < bestCost)
        {
            best = widget;
            bestCost = cost;
        }
    }
    return best;
}

void kaMenuFocus::MoveTo(GUI_Widget* widget)
{
    GUI_Widget* old = m_focus.Get();
    if (old == widget)
        return;
    if (old)
    {
        // The widget losing focus gives up its text cursor or its lit button face.
        if (old->GetType() == GUI_Widget::TYPE_TEXT_ENTRY)
            old->SetFocus(false);
        else if (old->GetType() == GUI_Widget::TYPE_BUTTON || old->GetType() == GUI_Widget::TYPE_TOGGLE_BUTTON)
            old->ClearFlags(GUI_FLAG_INSIDE);
    }
    m_focus.Assign(widget);
    if (!widget)
        return;
    if (widget->GetType() == GUI_Widget::TYPE_TEXT_ENTRY)
        widget->SetFocus(true);
    else if (m_shown && (widget->GetType() == GUI_Widget::TYPE_BUTTON ||
                         widget->GetType() == GUI_Widget::TYPE_TOGGLE_BUTTON))
        widget->SetFlags(GUI_FLAG_INSIDE);
}

void kaMenuFocus::Show()
{
    m_shown = true;
    GUI_Widget* focus = m_focus.Get();
    if (focus && (focus->GetType() == GUI_Widget::TYPE_BUTTON || focus->GetType() == GUI_Widget::TYPE_TOGGLE_BUTTON))
        focus->SetFlags(GUI_FLAG_INSIDE);
}

void kaMenuFocus::Press(GUI_Widget* widget)
{
    const int type = widget->GetType();
    // Sliders, text entries and focus areas are never pressed this way.
    if (type != GUI_Widget::TYPE_BUTTON && type != GUI_Widget::TYPE_TOGGLE_BUTTON)
        return;
    // The button's work may close the screen it is on.
    kaRefPtr<GUI_Widget> hold;
    hold.Assign(widget);
    widget->Clicked(0, 0);
}

SDL_Rect kaMenuFocus::FrameOf(GUI_Widget* top)
{
    // Through GetFocus this can move the focus when the top has changed, so FrameOf is not a pure
    // read.
    GUI_Widget* focus = m_shown ? GetFocus(top) : nullptr;
    if (!focus || IsArea(focus))
        return SDL_Rect{0, 0, 0, 0};
    const SDL_Rect area = OnScreen(focus);
    return SDL_Rect{static_cast<Sint16>(area.x - FRAME_GAP), static_cast<Sint16>(area.y - FRAME_GAP),
                    static_cast<Uint16>(area.w + 2 * FRAME_GAP), static_cast<Uint16>(area.h + 2 * FRAME_GAP)};
}

void kaMenuFocus::ReportMove(GUI_Widget* top)
{
    const SDL_Rect frame = FrameOf(top);
    // An unchanged frame invalidates nothing. While nothing is shown, both frames are empty and
    // compare equal.
    if (frame.x == m_reported.x && frame.y == m_reported.y && frame.w == m_reported.w && frame.h == m_reported.h)
        return;
    // The old place is cleared and the new one drawn. The first time, the old rect is the empty
    // {0, 0, 0, 0}.
    kaVideoSystem::GetInstance()->Invalidate(m_reported);
    kaVideoSystem::GetInstance()->Invalidate(frame);
    m_reported = frame;
}

void kaMenuFocus::Draw(GUI_Widget* top, GUI_Surface* screen)
{
    if (!screen)
        return;
    const SDL_Rect frame = FrameOf(top);
    // Width 0 is FrameOf's empty result: no frame, or a focus area.
    if (frame.w == 0)
        return;
    const Uint32 colour = screen->MapRGB(255, 200, 64);
    // Four strips FRAME_WIDTH thick along the edges (top, bottom, left, right) leave the widget
    // inside untouched.
    SDL_Rect edges[4] = {{frame.x, frame.y, frame.w, FRAME_WIDTH},
                         {frame.x, static_cast<Sint16>(frame.y + frame.h - FRAME_WIDTH), frame.w, FRAME_WIDTH},
                         {frame.x, frame.y, FRAME_WIDTH, frame.h},
                         {static_cast<Sint16>(frame.x + frame.w - FRAME_WIDTH), frame.y, FRAME_WIDTH, frame.h}};
    for (SDL_Rect& edge : edges)
        screen->Fill(&edge, colour);
}
