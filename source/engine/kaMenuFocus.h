#ifndef KA_MENU_FOCUS_H
#define KA_MENU_FOCUS_H

#include "engine/kaRefPtr.h"

#include <SDL.h>

#include <vector>

class GUI_Surface;
class GUI_Widget;

// The keyboard's way through the menu. One widget of the topmost screen or
// dialog has the focus: Tab and Shift+Tab go through the widgets in
// reading order, the arrows to the nearest one that way, Return or Space
// press the focused one, Left and Right move a focused slider, and Escape
// presses the screen's way out. A text entry takes the keys it types, and
// Return presses its screen's default button. The focus shows as a frame
// once a key was used, until the mouse is.
class kaMenuFocus
{
public:
    // The widgets of top that the keyboard reaches: buttons, toggles,
    // sliders, text entries and focus areas that are shown, enabled and on
    // the screen, in reading order (rows from the top, each from the left).
    static std::vector<GUI_Widget*> Order(GUI_Widget* top);
    // Where the widget lies on the screen.
    static SDL_Rect OnScreen(GUI_Widget* widget);

    // The key's work when it is the menu's: true when it was used up, false
    // when it goes on (to a text entry, to the game).
    bool HandleKey(GUI_Widget* top, const SDL_keysym& key);
    // The mouse was used: the frame goes until the next key.
    void PointerUsed() { m_shown = false; }
    // The focused widget of top; the top's first one when the focus lay
    // elsewhere.
    GUI_Widget* GetFocus(GUI_Widget* top);
    bool IsShown() const { return m_shown; }
    // The frame around the focused widget, when shown.
    void Draw(GUI_Widget* top, GUI_Surface* screen);
    // Before the frame is drawn: tells the display where the frame was
    // and where it will be, when it moved, came or went.
    void ReportMove(GUI_Widget* top);

private:
    void MoveTo(GUI_Widget* widget);
    // The nearest widget from the focused one in the direction (dx, dy).
    GUI_Widget* Nearest(const std::vector<GUI_Widget*>& order, int dx, int dy) const;
    void Press(GUI_Widget* widget);
    // The frame shows from now on, and a focused button its lit face.
    void Show();
    // The frame's place on the screen; empty when none is drawn.
    SDL_Rect FrameOf(GUI_Widget* top);

    kaRefPtr<GUI_Widget> m_focus;
    // The top the focus belongs to; compared, never followed.
    const GUI_Widget* m_top = nullptr;
    bool m_shown = false;
    // Where the frame was last reported.
    SDL_Rect m_reported{0, 0, 0, 0};
};

#endif
