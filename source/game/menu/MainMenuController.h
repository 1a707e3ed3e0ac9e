#ifndef MAIN_MENU_CONTROLLER_H
#define MAIN_MENU_CONTROLLER_H

#include "game/menu/MenuController.h"

// The main menu: Play, Daily dive, Players, Help, Highscore, Options,
// Credits and Quit, and the current player's name.
class MainMenuController : public MenuController
{
public:
    explicit MainMenuController(GameMenu& menu);

    void Init() override;
    // On showing the menu: a first start gets a nameless player, whom the
    // name entry then asks the player to name; the plate shows the name.
    void GreetPlayer();
    // Shows the current player's name on the name plate.
    void ShowPlayerName();
    const char* GetShownName() const;
    // Today's daily dive, said under the board to count or be practice.
    void DailyDive();

private:
    void Play();
    void Profiles();
    void Help();
    void Highscore();
    void Options();
    void Credits();
    void Quit();

    GUI_Label* m_nameLabel;
};

#endif
