#ifndef MENU_CONTROLLER_H
#define MENU_CONTROLLER_H

#include "engine/kaGuiCallback.h"
#include "engine/kaMenuScreen.h"
#include "engine/kaRefPtr.h"

class GameMenu;
class MenuHost;
class ProfileStore;
class GUI_Label;
class kaGuiButton;
class kaGuiPicture;

// Builds one of the game's screens or panels, keeps the widgets it changes
// later and holds what its buttons do: each button calls a member function
// of the controller that made it. Pictures, button faces, fonts and texts
// are named by language ids.
class MenuController
{
public:
    MenuController(GameMenu& menu, const char* screenName);
    virtual ~MenuController();
    MenuController(const MenuController&) = delete;
    MenuController& operator=(const MenuController&) = delete;

    // Builds the screen anew; the old one goes first.
    virtual void Init() = 0;

    kaMenuScreen* GetScreen() const { return m_screen.Get(); }
    const char* GetScreenName() const { return m_screenName; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    // The text or file name under a language id.
    static const char* Text(int id);
    // Whether the language file has the id at all: Text gives the first
    // entry's text for one it lacks.
    static bool HasText(int id);

protected:
    // What the screens ask of the game, and what it remembers.
    MenuHost& Host() const;
    ProfileStore& Store() const;
    // A new empty screen of that size in place of the old one. A page is
    // one of the menu's screens; a panel is opened over one of them.
    kaMenuScreen* MakeScreen(int w, int h, bool page);
    // A page or panel sized to its background picture.
    kaMenuScreen* MakeScreenOver(int backgroundId, bool page);
    kaGuiButton* AddButton(int faceId, int x, int y, kaGuiCallback::Action action);
    kaGuiPicture* AddPicture(int imageId, int x, int y, int w, int h);
    // A label in the game's font at that size; 0 as width or height sizes
    // it for the text "TEST".
    GUI_Label* AddLabel(int x, int y, int w, int h, int pointSize, const char* text, Uint32 rgb, int align);
    // Puts a panel at the middle of the area it opens over.
    static void Centre(GUI_Widget* panel, int areaWidth, int areaHeight);

    GameMenu& m_menu;

private:
    const char* m_screenName;
    kaRefPtr<kaMenuScreen> m_screen;
    int m_width;
    int m_height;
};

#endif
