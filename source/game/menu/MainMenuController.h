#ifndef MAIN_MENU_CONTROLLER_H
#define MAIN_MENU_CONTROLLER_H

#include "game/menu/MenuController.h"

class kaGuiButton;

// The main menu: Play, Players, Help, Highscore, Options, Credits and Quit,
// and the current player's name.
class MainMenuController : public MenuController
{
public:
    explicit MainMenuController(GameMenu& menu);

    void Init() override;
    // Shows the name on the name plate.
    void ShowProfileName(const char* name);
    const char* GetShownName() const;
    // The button that opens the options over the main menu.
    kaGuiButton* GetOptionsButton() const { return m_optionsButton; }

private:
    static void Play(void* button);
    static void Profiles(void* button);
    static void Help(void* button);
    static void Highscore(void* button);
    static void Credits(void* button);
    static void Quit(void* button);

    GUI_Label* m_nameLabel;
    kaGuiButton* m_optionsButton;
};

#endif
