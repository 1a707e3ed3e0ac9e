/*
 * A two-button dialog that opens on a kaMenuScreen and reports its answer through a callback. A
 * button's static handler finds its box through the button's parent. Finish then takes the box off
 * its screen, stores OK or cancelled and calls the result callback. Close does the same without
 * the callback. The state runs NEW, OPEN, then OK or CANCELLED, and only an OPEN box can finish,
 * so a second click or a late Close does nothing.
 */
#include "engine/kaMessageBox.h"

#include "engine/kaGuiButton.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaString.h"

#include <utility>

kaMessageBox::kaMessageBox(const kaString& background, const kaString& okButton, const kaString& cancelButton,
                           GUI_Callback::Function function, GUI_Font* font, const kaString&, int x, int y, int w,
                           int h)
    : GUI_Panel("MBox", x, y, w, h), m_state(STATE_NEW)
{
    m_type = TYPE_MESSAGE_BOX;
    if (!background.IsEmpty())
    {
        kaRefPtr<kaGuiSurface> picture;
        picture.Adopt(kaGuiSurface::Load(background));
        SetBackground(picture.Get());
    }
    // The buttons sit at fixed positions inside the box. OK is added first and cancel second,
    // which is what GetCancelButton relies on. The text argument is not used.
    GUI_Widget* ok = new kaGuiButton(okButton, 45, 139, font, " ", &ClickedOkButton);
    GUI_Widget* cancel = new kaGuiButton(cancelButton, 249, 138, font, " ", &ClickedCancleButton);
    AddWidget(ok);
    AddWidget(cancel);
    ok->DecRef();
    cancel->DecRef();
    // The callback is handed the box itself, not the button that was pressed.
    m_result = kaGuiCallback::Make(function, this);
}

GUI_Widget* kaMessageBox::GetCancelButton() const
{
    // Added second, after OK.
    return GetWidgetCount() > 1 ? GetWidget(1) : nullptr;
}

void kaMessageBox::SetResultAction(kaGuiCallback::Action action)
{
    m_result = kaGuiCallback::Make(std::move(action));
}

void kaMessageBox::Open(kaMenuScreen* screen)
{
    if (!screen)
        return;
    m_screen.Assign(screen);
    // The screen's flag is cleared first, so the screen's Open sees it enabled and records that
    // this box disabled it.
    screen->ClearFlags(GUI_FLAG_DISABLED);
    screen->Open(this);
    m_state = STATE_OPEN;
}

kaMessageBox* kaMessageBox::BoxOf(void* button)
{
    GUI_Widget* widget = static_cast<GUI_Widget*>(button);
    GUI_Drawable* parent = widget ? widget->GetParent() : nullptr;
    // The parent is only a GUI_Drawable. The type check keeps a button on any other panel from
    // being cast, so its click finds no box and does nothing.
    GUI_Widget* box = dynamic_cast<GUI_Widget*>(parent);
    return box && box->GetType() == TYPE_MESSAGE_BOX ? static_cast<kaMessageBox*>(box) : nullptr;
}

void kaMessageBox::ClickedOkButton(void* button)
{
    if (kaMessageBox* box = BoxOf(button))
        box->Finish(STATE_OK);
}

void kaMessageBox::ClickedCancleButton(void* button)
{
    if (kaMessageBox* box = BoxOf(button))
        box->Finish(STATE_CANCELLED);
}

void kaMessageBox::Finish(int state)
{
    if (m_state != STATE_OPEN)
        return;
    // Closing takes the box off its screen, and the result function may
    // let go of it: it stays until this is over.
    kaRefPtr<kaMessageBox> hold;
    hold.Assign(this);
    TakeOffScreen();
    // The state is set after leaving the screen and before the callback, so the callback can read
    // OK or cancelled with GetState.
    m_state = state;
    if (m_result)
        m_result->Call(this);
}

void kaMessageBox::Close()
{
    if (m_state != STATE_OPEN)
        return;
    kaRefPtr<kaMessageBox> hold;
    hold.Assign(this);
    TakeOffScreen();
    m_state = STATE_CANCELLED;
}

void kaMessageBox::TakeOffScreen()
{
    if (!m_screen)
        return;
    m_screen->ClearFlags(GUI_FLAG_DISABLED);
    m_screen->Close(this);
    // Dropping the screen reference makes a second TakeOffScreen a no-op.
    m_screen.Reset();
}
