#ifndef KA_MENU_SCREEN_H
#define KA_MENU_SCREEN_H

#include "engine/kaRefPtr.h"
#include "oldgui/Panel.h"

#include <vector>

// One page of the menu, which can show panels over itself as modal dialogs:
// while a dialog is open only the dialog's widgets react to the mouse.
class kaMenuScreen : public GUI_Panel
{
public:
    static constexpr int TYPE_MENU_SCREEN = 11;

    kaMenuScreen(const char* name, int x, int y, int w, int h);

    // Called whenever the menu makes this screen the active one.
    virtual void Init();

    // While a dialog is open only the dialog on top gets the events; what
    // lies below forgets the pointer, so a click on the dialog can never
    // also land on a widget under it.
    int Event(const SDL_Event* event, int xoffset, int yoffset) override;

    // Disables the screen and its children, adds the dialog on top and lets
    // it be dragged by its top strip. Dialogs may be opened over dialogs.
    void Open(GUI_Panel* dialog);
    // Enables again what the dialog's opening disabled and takes the dialog
    // away.
    void Close(GUI_Panel* dialog);
    // The dialog opened last and still open; null when there is none.
    GUI_Panel* GetDialog() const;

    // For the keyboard: the screen's way out, which Escape presses (Back,
    // Cancel, Close); the button Return presses while a text entry has the
    // focus (OK); and the widget the focus starts on (the first in reading
    // order when none is set). Each must be a widget of this screen.
    void SetBackButton(GUI_Widget* button) { m_backButton.Assign(button); }
    void SetDefaultButton(GUI_Widget* button) { m_defaultButton.Assign(button); }
    void SetFirstFocus(GUI_Widget* widget) { m_firstFocus.Assign(widget); }
    GUI_Widget* GetBackButton() const { return m_backButton.Get(); }
    GUI_Widget* GetDefaultButton() const { return m_defaultButton.Get(); }
    GUI_Widget* GetFirstFocus() const { return m_firstFocus.Get(); }

private:
    struct sOpenDialog
    {
        GUI_Panel* dialog;
        bool screenDisabled;
        std::vector<kaRefPtr<GUI_Widget>> disabled;
    };

    std::vector<sOpenDialog> m_dialogs;
    kaRefPtr<GUI_Widget> m_backButton;
    kaRefPtr<GUI_Widget> m_defaultButton;
    kaRefPtr<GUI_Widget> m_firstFocus;
};

#endif
