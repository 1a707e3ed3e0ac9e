#ifndef HELP_CONTROLLER_H
#define HELP_CONTROLLER_H

#include "game/menu/MenuController.h"

class kaGuiPicture;

// The rules of the game on one picture, with Continue and Don't show again.
// Opened by Play, it leads into the round; opened from the main menu, back
// to it.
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

private:
    void Continue();
    void DontShowAgain();

    kaGuiPicture* m_picture;
    int m_context;
};

#endif
