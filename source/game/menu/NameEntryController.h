#ifndef NAME_ENTRY_CONTROLLER_H
#define NAME_ENTRY_CONTROLLER_H

#include "game/menu/MenuController.h"

class kaGuiTextEntry;

// The panel that asks for a player's name, over the main menu or over the
// players panel.
class NameEntryController : public MenuController
{
public:
    static constexpr int MAX_NAME_LENGTH = 14;

    explicit NameEntryController(GameMenu& menu);

    void Init() override;
    // For a player just made: the entry starts with the player's name.
    void OpenForSelectedProfile();
    // For renaming the selected player from the players panel.
    void OpenForRename(const char* name);
    bool IsOpen() const;
    kaGuiTextEntry* GetEntry() const { return m_entry; }
    // Why the last name was refused; empty while none was.
    const char* GetMessage() const;

private:
    void Accept();
    void Cancel();

    void Open(const char* text);
    void Close();
    void Say(const char* message);

    kaGuiTextEntry* m_entry;
    GUI_Label* m_message;
    bool m_overProfiles;
};

#endif
