#ifndef KA_MOUSE_H
#define KA_MOUSE_H

#include "engine/kaRefPtr.h"

#include <SDL.h>

class kaGuiSurface;
class kaSprite;

// Mouse position and buttons over SDL's mouse state, with edge detection for
// button releases. Button queries use the state taken at the last Update,
// so every query within one frame sees the same buttons.
// An optional cursor sprite follows the pointer; it is shown and hidden with
// the system cursor.
class kaMouse
{
public:
    // Takes over the cursor sprite, which may be null.
    explicit kaMouse(kaSprite* cursor = nullptr);
    // Shows the system cursor again.
    virtual ~kaMouse();

    // Moves the cursor sprite to the pointer and reads the button state
    // from SDL; frameFactor is not used.
    void Update(float frameFactor);
    void Draw(kaGuiSurface* surface);
    kaSprite* GetCursor() const { return m_cursor.Get(); }
    // The button mask for this update, bit (button - 1) per button.
    void TakeButtonState(int mask);

    void GetPosition(int& x, int& y) const;
    void GetRelativePosition(int& dx, int& dy) const;
    void WarpToPosition(int x, int y);
    // SDL's button masks at this moment, 0 to 255.
    int GetButtonState() const;
    int GetRelativeButtonState() const;

    // Buttons 1 left, 2 middle, 3 right, 4 and 5 wheel; others give false.
    bool IsButtonDown(int button) const;
    // True exactly once per release, on the first call after the button
    // went up, provided an earlier call saw it down.
    bool IsButtonUp(int button);

    void ShowCursor();
    void HideCursor();

private:
    kaMouse(const kaMouse&) = delete;
    kaMouse& operator=(const kaMouse&) = delete;

    enum
    {
        BUTTON_COUNT = 6
    };

    static bool IsValidButton(int button) { return button >= 1 && button < BUTTON_COUNT; }

    // Set while a button has been seen down and not yet reported released;
    // index 0 is not used.
    Uint8 m_seenDown[BUTTON_COUNT];
    kaRefPtr<kaSprite> m_cursor;
    int m_buttonState;
};

#endif
