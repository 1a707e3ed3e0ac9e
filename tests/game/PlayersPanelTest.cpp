/*
 * Drives the players panel, the name entry and the notice through GameMenuTest's clicks, typed
 * text and key presses. It then checks the panel's rows, the messages shown and the profiles found
 * on disk. The PlayersPanel helpers open the panel, add or rename a player through the name entry,
 * read every row's caption, and load a fresh ProfileStore to list the saved names. Each helper
 * asserts that the entry opened and closed, so a step that went wrong fails where it happened. The
 * last test blocks the store's temporary file with a folder to make saves fail.
 */
#include "GameMenuTestSupport.h"

#include "engine/kaGuiTextEntry.h"
#include "engine/kaGuiToggleButton.h"
#include "game/PlayerProfile.h"
#include "game/ProfileStore.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/NameEntryController.h"
#include "game/menu/NoticeController.h"
#include "game/menu/ProfilesController.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// The players panel as a person uses it: clicks on its rows and buttons,
// names typed into the name entry, all through the frame loop.
class PlayersPanel : public GameMenuTest
{
protected:
    // Both are looked up through Menu() on each call, not held, so they always reach the menu's
    // current controllers.
    ProfilesController& Panel() { return Menu().GetProfiles(); }
    NameEntryController& Entry() { return Menu().GetNameEntry(); }

    // Clicks the profiles button on the main menu screen and requires the panel to be open
    // afterwards.
    void OpenPanel()
    {
        Click(Named(Menu().GetMainMenu().GetScreen(), "btn_profiles"));
        ASSERT_TRUE(Panel().IsOpen());
    }

    // A name counts as accepted when the entry closes, so a refused name fails here with the name
    // in the message. A failed ASSERT in a helper returns from the helper only; the calling test
    // goes on.
    void AddPlayer(const std::string& name)
    {
        Click(Panel().GetNewProfileButton());
        ASSERT_TRUE(Entry().IsOpen()) << name;
        Type(name);
        Click(Named(Entry().GetScreen(), "btn_name_ok"));
        ASSERT_FALSE(Entry().IsOpen()) << name;
    }

    // Selects the row, opens rename and presses backspace twenty times before typing. The entry
    // takes fourteen characters at most, as the width test shows, so this always empties it.
    void Rename(int row, const std::string& name)
    {
        Click(Panel().GetProfileButton(row));
        Click(Named(Panel().GetScreen(), "btn_rename"));
        ASSERT_TRUE(Entry().IsOpen());
        for (size_t i = 0; i < 20; ++i)
            PressKey(SDLK_BACKSPACE);
        Type(name);
        Click(Named(Entry().GetScreen(), "btn_name_ok"));
        ASSERT_FALSE(Entry().IsOpen());
    }

    // One caption per row button up to MAX_PROFILES. An empty row reads as a single blank, as the
    // delete test expects.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int k = 0; k < ProfileStore::MAX_PROFILES; ++k)
            rows.push_back(Panel().GetProfileButton(k)->GetText());
        return rows;
    }

    // A new store loaded from disk, so only what was actually saved shows, not what the running
    // store holds.
    static std::vector<std::string> SavedNames()
    {
        ProfileStore saved;
        saved.Load();
        std::vector<std::string> names;
        for (int i = 0; i < saved.GetProfileCount(); ++i)
            names.push_back(saved.GetProfile(i).GetName().GetString());
        return names;
    }
};
}

TEST_F(PlayersPanel, EightPlayersFitEachKeptInTheSaveFile)
{
    StartWithPlayer("P1");
    OpenPanel();
    // Adding players 2 to MAX_PROFILES after the starting one fills every row.
    for (int i = 2; i <= ProfileStore::MAX_PROFILES; ++i)
        AddPlayer("P" + std::to_string(i));
    const std::vector<std::string> eight = {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"};
    EXPECT_EQ(Rows(), eight);
    EXPECT_EQ(SavedNames(), eight) << "each name is saved when it is given";

    // A ninth is not made, and the panel says why.
    EXPECT_STREQ(Panel().GetMessage(), "");
    // With every row taken, the new-profile button opens no entry and sets the panel's message
    // instead.
    Click(Panel().GetNewProfileButton());
    EXPECT_FALSE(Entry().IsOpen());
    EXPECT_EQ(Store().GetProfileCount(), ProfileStore::MAX_PROFILES);
    EXPECT_STREQ(Panel().GetMessage(), MenuController::Text(303));
}

TEST_F(PlayersPanel, AConfirmedDeleteStaysDeletedAfterCancel)
{
    StartWithPlayer("Ann");
    OpenPanel();
    AddPlayer("Bob");
    AddPlayer("Cy");
    // Row 1 is selected, deleted and confirmed. The rows after it move up, and the freed last row
    // shows a blank.
    Click(Panel().GetProfileButton(1));
    Click(Named(Panel().GetScreen(), "btn_delete"));
    Click(Named(Panel().GetScreen(), "btn_yes"));
    EXPECT_EQ(Rows(), std::vector<std::string>({"Ann", "Cy", " ", " ", " ", " ", " ", " "}));
    // Cancel closes the panel but does not undo a confirmed delete, because the delete was already
    // saved.
    Click(Named(Panel().GetScreen(), "btn_prof_cancel"));
    EXPECT_FALSE(Panel().IsOpen());
    EXPECT_EQ(SavedNames(), std::vector<std::string>({"Ann", "Cy"}));
    OpenPanel();
    EXPECT_EQ(Rows(), std::vector<std::string>({"Ann", "Cy", " ", " ", " ", " ", " ", " "}));

    // Deleting the current player makes the first one current; deleting
    // the last asks for a new name once the panel is closed.
    ASSERT_STREQ(app->GetCurrentProfile()->GetName().GetString(), "Cy");
    // Cy, added last, is current and now sits in row 1. The first pass deletes the current player,
    // and the main menu then shows Ann. The second pass deletes row 0, the last player left.
    for (int row : {1, 0})
    {
        Click(Panel().GetProfileButton(row));
        Click(Named(Panel().GetScreen(), "btn_delete"));
        Click(Named(Panel().GetScreen(), "btn_yes"));
        if (row == 1)
        {
            EXPECT_STREQ(Menu().GetMainMenu().GetShownName(), "Ann");
        }
    }
    EXPECT_EQ(Store().GetProfileCount(), 0);
    Click(Named(Panel().GetScreen(), "btn_prof_cancel"));
    // The entry opens only once the panel is closed, not when the last player is deleted.
    EXPECT_TRUE(Entry().IsOpen()) << "a game always has a player";
}

TEST_F(PlayersPanel, RefusedNamesSayWhyAndKeepTheEntryOpen)
{
    // With no saved players, reaching the main menu opens the name entry by itself.
    GoTo(GameApplication::STATE_MAIN_MENU);
    ASSERT_TRUE(Entry().IsOpen());
    GUI_Widget* ok = Named(Entry().GetScreen(), "btn_name_ok");
    Click(ok);
    EXPECT_TRUE(Entry().IsOpen()) << "OK on a first start with no name";
    EXPECT_STREQ(Entry().GetMessage(), MenuController::Text(300));
    // Three blanks. The three backspaces below remove them before "Ann " is typed.
    Type("   ");
    Click(ok);
    EXPECT_STREQ(Entry().GetMessage(), MenuController::Text(300)) << "blanks are no name";
    PressKey(SDLK_BACKSPACE);
    PressKey(SDLK_BACKSPACE);
    PressKey(SDLK_BACKSPACE);
    Type("Ann ");
    Click(ok);
    ASSERT_FALSE(Entry().IsOpen());
    EXPECT_STREQ(app->GetCurrentProfile()->GetName().GetString(), "Ann") << "the blank at the end is left out";

    OpenPanel();
    // A freshly opened entry carries no message left over from the refusals on the earlier one.
    Click(Panel().GetNewProfileButton());
    EXPECT_STREQ(Entry().GetMessage(), "") << "a fresh entry says nothing";
    Type("Ann");
    Click(Named(Entry().GetScreen(), "btn_name_ok"));
    // A name already held by a player keeps the entry open and shows a different message from the
    // empty-name one.
    EXPECT_TRUE(Entry().IsOpen());
    EXPECT_STREQ(Entry().GetMessage(), MenuController::Text(301));
}

TEST_F(PlayersPanel, RenameChangesExactlyTheSelectedPlayer)
{
    StartWithPlayer("P1");
    OpenPanel();
    for (int i = 2; i <= ProfileStore::MAX_PROFILES; ++i)
        AddPlayer("P" + std::to_string(i));
    Rename(2, "P3x");
    EXPECT_EQ(Rows(), std::vector<std::string>({"P1", "P2", "P3x", "P4", "P5", "P6", "P7", "P8"}));
    Rename(6, "Seven");
    EXPECT_EQ(Rows(), std::vector<std::string>({"P1", "P2", "P3x", "P4", "P5", "P6", "Seven", "P8"}));
}

// Names are typed as SDL's 16-bit Unicode of each key and kept as UTF-8.
TEST_F(PlayersPanel, NamesInAnyLettersAreTypedKeptAndReadBack)
{
    // Each entry pairs the 16-bit codes typed with the UTF-8 bytes expected back. Codes from 0x80
    // to 0x7FF take two bytes each, so 0xEB becomes C3 AB.
    const struct
    {
        std::vector<Uint16> typed;
        const char* name;
    } names[] = {
        {{'Z', 'o', 0xEB, ' ', 'M', 0xFC, 'l', 'l', 'e', 'r'}, "Zo\xC3\xAB M\xC3\xBCller"},
        {{0x141, 'u', 'k', 'a', 's', 'z'}, "\xC5\x81ukasz"},
        {{0x41C, 0x438, 0x440}, "\xD0\x9C\xD0\xB8\xD1\x80"},
    };
    GoTo(GameApplication::STATE_MAIN_MENU);
    for (const auto& name : names)
    {
        // The first name goes into the entry that the first start opens by itself. Later names
        // need the panel's new-profile button.
        if (!Entry().IsOpen())
        {
            OpenPanel();
            Click(Panel().GetNewProfileButton());
        }
        TypeCharacters(name.typed);
        EXPECT_STREQ(Entry().GetMessage(), "");
        Click(Named(Entry().GetScreen(), "btn_name_ok"));
        ASSERT_FALSE(Entry().IsOpen()) << name.name;
        // Choose closes the panel, so the next pass finds the main menu and opens the panel again.
        if (Panel().IsOpen())
            Click(Named(Panel().GetScreen(), "btn_choose"));
    }
    // Three profiles, in the order typed, read back from disk.
    ProfileStore saved;
    saved.Load();
    ASSERT_EQ(saved.GetProfileCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(saved.GetProfile(i).GetName().GetString(), names[i].name);
}

TEST_F(PlayersPanel, ACharacterTheFontCannotDrawIsRefusedWithAMessage)
{
    GoTo(GameApplication::STATE_MAIN_MENU);
    ASSERT_TRUE(Entry().IsOpen());
    // A Chinese character, and a right-to-left override that would turn
    // the rest of a name around.
    TypeCharacters({'A', 0x4E2D, 'B', 0x202E, 'C'});
    // The message shows as soon as the characters are typed, before OK is pressed.
    EXPECT_STREQ(Entry().GetMessage(), MenuController::Text(302));
    Click(Named(Entry().GetScreen(), "btn_name_ok"));
    ASSERT_FALSE(Entry().IsOpen());
    // Only the two refused characters are left out; the letters around them are kept in order.
    EXPECT_STREQ(app->GetCurrentProfile()->GetName().GetString(), "ABC");
}

TEST_F(PlayersPanel, TheEntryTakesFourteenCharactersOfAnyWidth)
{
    GoTo(GameApplication::STATE_MAIN_MENU);
    // Twenty two-byte letters are typed. The entry keeps fourteen, counting characters rather than
    // bytes, so the name is 28 bytes long.
    TypeCharacters(std::vector<Uint16>(20, 0x141));
    Click(Named(Entry().GetScreen(), "btn_name_ok"));
    std::string fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen += "\xC5\x81";
    EXPECT_STREQ(app->GetCurrentProfile()->GetName().GetString(), fourteen.c_str());
}

// A save that fails is said on screen once, naming where and why; after a
// save that works, the next failure is said again.
TEST_F(PlayersPanel, ASaveThatFailsIsSaidOnScreenOnce)
{
    // A folder standing at the store's temporary file name makes every save fail with EISDIR until
    // it is removed.
    ASSERT_EQ(mkdir("Marblefall.dat.tmp", 0755), 0);
    StartWithPlayer("Ann");
    // A frame has to run for the failure to reach the notice.
    app->RunFrame();
    NoticeController& notice = Menu().GetNotice();
    ASSERT_TRUE(notice.IsOpen());
    const std::string message = notice.GetMessage();
    EXPECT_NE(message.find("Marblefall.dat.tmp"), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(EISDIR)), std::string::npos) << message;
    // The notice's OK button has the name btn_name_ok, the same as the entry's.
    Click(Named(notice.GetScreen(), "btn_name_ok"));
    EXPECT_FALSE(notice.IsOpen());

    OpenPanel();
    AddPlayer("Bo");
    app->RunFrame();
    EXPECT_FALSE(notice.IsOpen()) << "the same failure is said once";

    // With the folder gone the next save works. That clears the failure, so a later failure is
    // shown again.
    ASSERT_EQ(rmdir("Marblefall.dat.tmp"), 0);
    AddPlayer("Cy");
    app->RunFrame();
    EXPECT_FALSE(notice.IsOpen());
    EXPECT_EQ(SavedNames(), std::vector<std::string>({"Ann", "Bo", "Cy"})) << "nothing was lost";
    ASSERT_EQ(mkdir("Marblefall.dat.tmp", 0755), 0);
    AddPlayer("Di");
    app->RunFrame();
    EXPECT_TRUE(notice.IsOpen()) << "a new failure after one that worked";
    // Return closes the notice just as its OK button does.
    PressKey(SDLK_RETURN);
    EXPECT_FALSE(notice.IsOpen()) << "Return is OK";
}
