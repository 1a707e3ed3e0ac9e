#ifndef KA_MENU_H
#define KA_MENU_H

#include "engine/kaGuiObject.h"
#include "engine/kaMenuFocus.h"
#include "engine/kaRefPtr.h"

#include <SDL.h>

class GUI_CardStack;
class GUI_Panel;
class GUI_Widget;
class kaGui;
class kaMenuScreen;
class kaMusic;
class kaSound;

// The whole menu: a full-screen panel as the GUI screen's contents, holding
// a card stack of menu screens of which one, the active one, is shown and
// gets the events. The sounds and music are kept here for the game, which
// plays them.
class kaMenu : public kaGuiObject
{
public:
    explicit kaMenu(kaGui* gui);
    ~kaMenu() override;

    // Builds the menu tree on the GUI system's current screen; 0 on success.
    virtual int Init();
    virtual void Quit();
    using kaGuiObject::Update;
    // Routes the event through the widget tree; non-zero when a widget
    // consumed it. A key press first goes to the keyboard's focus, which
    // may use it up.
    virtual int Update(SDL_Event* event);
    // Draws the active screen. A screen or dialog that appeared since the
    // last frame first has its faces follow where the pointer is now.
    void Draw(kaGuiSurface* surface) override;
    // Before a frame draws only what changed: brings the faces under the
    // pointer and the focus frame up to date, so that the display learns
    // what they change before anything is drawn.
    void Prepare();

    void AddMenuScreen(kaMenuScreen* screen);
    void DeleteMenuScreen(kaMenuScreen* screen);
    // Shows the screen (after its Init); null shows nothing new.
    void SetActiveScreen(kaMenuScreen* screen);
    kaMenuScreen* GetActiveMenuScreen() const { return m_activeScreen; }
    void SetTitleScreen(kaMenuScreen* screen) { m_titleScreen = screen; }
    kaMenuScreen* GetTitleScreen() const { return m_titleScreen; }
    // The dialog on top of the active screen, or the screen itself.
    GUI_Widget* GetTopmost() const;
    kaMenuFocus& GetFocus() { return m_focus; }
    GUI_CardStack* GetMenuPageList() const { return m_pages.Get(); }

    void SetButtonSound(kaSound* sound);
    void SetDisabledSound(kaSound* sound);
    void SetSliderSound(kaSound* sound);
    void SetMusik(kaMusic* music);
    kaSound* GetButtonSound() const { return m_buttonSound.Get(); }
    kaSound* GetDisabledSound() const { return m_disabledSound.Get(); }
    kaSound* GetSliderSound() const { return m_sliderSound.Get(); }
    kaMusic* GetMusik() const { return m_music.Get(); }

private:
    void FollowPointer();

    kaGui* m_gui;
    kaRefPtr<GUI_CardStack> m_pages;
    kaRefPtr<GUI_Panel> m_panel;
    kaMenuScreen* m_titleScreen;
    kaMenuScreen* m_activeScreen;
    // What was on top when the faces last followed the pointer; compared,
    // never followed.
    const GUI_Widget* m_pointerTop;
    kaMenuFocus m_focus;
    kaRefPtr<kaSound> m_buttonSound;
    kaRefPtr<kaSound> m_disabledSound;
    kaRefPtr<kaSound> m_sliderSound;
    kaRefPtr<kaMusic> m_music;
};

#endif
