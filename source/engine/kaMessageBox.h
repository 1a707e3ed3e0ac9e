#ifndef KA_MESSAGE_BOX_H
#define KA_MESSAGE_BOX_H

#include "engine/kaGuiCallback.h"
#include "engine/kaMenuScreen.h"
#include "engine/kaRefPtr.h"
#include "engine/kaString.h"
#include "oldgui/Panel.h"

class GUI_Font;

// A question with an OK and a cancel button, shown as a dialog on a menu
// screen. Its result function is called once the box has closed; the box's
// state then tells which button was pressed.
class kaMessageBox : public GUI_Panel
{
public:
    static constexpr int TYPE_MESSAGE_BOX = 12;

    enum eState
    {
        STATE_NEW = 0,
        STATE_OPEN = 1,
        STATE_CANCELLED = 2,
        STATE_OK = 3
    };

    // An empty background name leaves the box without a picture. The
    // function, which may be null, gets the box. The text is not shown:
    // the question is part of the background picture.
    kaMessageBox(const kaString& background, const kaString& okButton, const kaString& cancelButton,
                 GUI_Callback::Function function, GUI_Font* font, const kaString& text, int x, int y, int w, int h);

    void Open(kaMenuScreen* screen);
    // Takes an open box away unanswered: the state becomes cancelled and
    // the result function is not called.
    void Close();
    // In place of the function given when the box was made.
    void SetResultAction(kaGuiCallback::Action action);
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }

    // For the keyboard: Escape and the first focus are the cancel button.
    GUI_Widget* GetCancelButton() const;

    // The buttons' functions: each gets the button, whose parent is the box.
    static void ClickedOkButton(void* button);
    static void ClickedCancleButton(void* button);

private:
    static kaMessageBox* BoxOf(void* button);
    void Finish(int state);
    void TakeOffScreen();

    int m_state;
    kaRefPtr<kaMenuScreen> m_screen;
    kaRefPtr<kaGuiCallback> m_result;
};

#endif
