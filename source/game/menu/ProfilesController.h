#ifndef PROFILES_CONTROLLER_H
#define PROFILES_CONTROLLER_H

#include "game/ProfileStore.h"
#include "game/menu/MenuController.h"
#include "game/menu/QuestionController.h"

#include <memory>

class kaGuiToggleButton;

// The players panel over the main menu: a button per player, one for a new
// player, and Rename, Delete, Choose and Cancel. A player made, renamed or
// deleted (once the question is answered) is saved at once; Choose makes
// the lit player the current one, Cancel leaves the current one as it was.
class ProfilesController : public MenuController
{
public:
    explicit ProfilesController(GameMenu& menu);

    void Init() override;
    // Opens the panel over the main menu, the current player lit.
    void Open();
    bool IsOpen() const;
    // Button j shows player j; buttons past the last player are blank and
    // disabled; the selected player's button is lit.
    void ShowProfileButtons();
    kaGuiToggleButton* GetProfileButton(int index) const { return m_buttons[index]; }
    kaGuiToggleButton* GetNewProfileButton() const { return m_newProfile; }
    // Why the last click did nothing; empty while nothing was refused.
    const char* GetMessage() const;

private:
    void ProfileClicked(int index);
    void NewProfile();
    void Rename();
    void Delete();
    void DeleteAnswered(bool yes);
    void Choose();
    void Cancel();

    void Close();
    void Say(const char* message);

    kaGuiToggleButton* m_newProfile;
    kaGuiToggleButton* m_buttons[ProfileStore::MAX_PROFILES];
    GUI_Label* m_message;
    std::unique_ptr<QuestionController> m_deleteQuestion;
};

#endif
