#ifndef PROFILES_CONTROLLER_H
#define PROFILES_CONTROLLER_H

#include "engine/kaString.h"
#include "game/ProfileStore.h"
#include "game/menu/MenuController.h"

class kaGuiToggleButton;

// The players panel over the main menu: a button per player, one for a new
// player, and Rename, Delete, Choose and Cancel.
class ProfilesController : public MenuController
{
public:
    explicit ProfilesController(GameMenu& menu);

    void Init() override;
    // Opens the panel over the main menu, remembering the current choice
    // so that Cancel can go back to it.
    void Open();
    bool IsOpen() const;
    // Button j shows player j; buttons past the last player are blank and
    // disabled; the selected player's button is lit.
    void ShowProfileButtons();
    kaGuiToggleButton* GetProfileButton(int index) const { return m_buttons[index]; }
    kaGuiToggleButton* GetNewProfileButton() const { return m_newProfile; }

    static void DeleteAnswered(void* box);

private:
    static void ProfileClicked(void* button);
    static void NewProfile(void* button);
    static void Rename(void* button);
    static void Delete(void* button);
    static void Choose(void* button);
    static void Cancel(void* button);

    void Close();
    void ShowCurrentName();

    kaGuiToggleButton* m_newProfile;
    kaGuiToggleButton* m_buttons[ProfileStore::MAX_PROFILES];
    kaString m_rememberedName;
    int m_rememberedSelection;
};

#endif
