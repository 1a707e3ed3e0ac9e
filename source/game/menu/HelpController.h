#ifndef HELP_CONTROLLER_H
#define HELP_CONTROLLER_H

#include "game/menu/MenuController.h"

class kaGuiButton;
class kaGuiPicture;

// The rules of the game on one picture, with Continue and Don't show again,
// and the keys and gamepad buttons on a second one; a button in the title
// band turns from one page to the other. Opened by Play, it leads into the
// round; opened from the main menu, back to it. It opens at the rules.
class HelpController : public MenuController
{
public:
    enum eContext
    {
        OPENED_BY_PLAY = 0,
        OPENED_FROM_MENU = 2
    };

    explicit HelpController(GameMenu& menu);

    void Init() override;
    // Shows the help before the first round of a player who has not yet
    // turned it off.
    void ShowBeforeRound();
    int GetContext() const { return m_context; }
    bool IsShowingControls() const;

private:
    void Continue();
    void DontShowAgain();
    void ShowPage(bool controls);

    kaGuiPicture* m_picture;
    kaGuiButton* m_toControls;
    kaGuiButton* m_toRules;
    kaGuiButton* m_dontShow;
    int m_context;
};

#endif
