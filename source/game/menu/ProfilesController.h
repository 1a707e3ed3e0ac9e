#ifndef PROFILES_CONTROLLER_H
#define PROFILES_CONTROLLER_H

#include "game/ProfileStore.h"
#include "game/menu/MenuController.h"
#include "game/menu/QuestionController.h"

#include <memory>

class kaGuiToggleButton;

// The players panel over the main menu: a button per player, one for a new
// player, and Rename, Delete, Choose and Cancel.
class ProfilesController : public MenuController
{
public:
    explicit ProfilesController(GameMenu& menu);

    void Init() override;
    // Opens the panel over the main menu, keeping the players as they are
    // so that Cancel can go back to them.
    void Open();
    bool IsOpen() const;
    // Button j shows player j; buttons past the last player are blank and
    // disabled; the selected player's button is lit.
    void ShowProfileButtons();
    kaGuiToggleButton* GetProfileButton(int index) const { return m_buttons[index]; }
    kaGuiToggleButton* GetNewProfileButton() const { return m_newProfile; }

private:
    void ProfileClicked(int index);
    void NewProfile();
    void Rename();
    void Delete();
    void DeleteAnswered(bool yes);
    void Choose();
    void Cancel();

    void Close();

    kaGuiToggleButton* m_newProfile;
    kaGuiToggleButton* m_buttons[ProfileStore::MAX_PROFILES];
    std::unique_ptr<QuestionController> m_deleteQuestion;
    // The players as the panel found them.
    ProfileStore::sPlayers m_opened;
};

#endif
