/*
 * Runs the players panel that opens over the main menu. Init builds a new-player toggle, one
 * toggle per profile slot, four action buttons, a message label and a delete question. Every
 * action works on the ProfileStore from Store(), and ShowProfileButtons redraws the slot buttons
 * from the store's profiles and selected index. A slot click only moves the selected index; Choose
 * makes that profile current and saves, while Open and Cancel put the selection back on the
 * current profile. Close removes the panel from the main menu screen and calls GreetPlayer on the
 * main menu.
 */
#include "game/menu/ProfilesController.h"

#include "engine/kaGuiButton.h"
#include "engine/kaGuiToggleButton.h"
#include "game/PlayerProfile.h"
#include "game/menu/GameMenu.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/NameEntryController.h"
#include "oldgui/Label.h"

#include <cstring>

namespace
{
const int BACKGROUND = 11;
const int FACE_TOGGLE = 14;
const int NEW_PLAYER_TEXT = 232;
const int FACE_RENAME = 42;
const int FACE_DELETE = 44;
const int FACE_CHOOSE = 43;
const int FACE_CANCEL = 45;
const int DELETE_QUESTION = 48;
const int POINT_SIZE = 24;
const int MESSAGE_POINT_SIZE = 16;
const int MESSAGE_X = 40;
const int MESSAGE_Y = 434;
const int MESSAGE_WIDTH = 500;
const Uint32 MESSAGE_COLOUR = 0xFFB060;
const int EIGHT_PLAYERS_TEXT = 303;
}

ProfilesController::ProfilesController(GameMenu& menu)
    : MenuController(menu, "profilesmenu"), m_newProfile(nullptr), m_buttons{}, m_message(nullptr)
{
}

void ProfilesController::Init()
{
    kaMenuScreen* panel = MakeScreenOver(BACKGROUND, false);
    GUI_Font* font = m_menu.GetFont(POINT_SIZE);
    m_newProfile = new kaGuiToggleButton(Text(FACE_TOGGLE), 64, 64, font, Text(NEW_PLAYER_TEXT), nullptr);
    m_newProfile->SetClick(kaGuiCallback::Make([this] { NewProfile(); }).Get());
    panel->AddWidget(m_newProfile);
    // Our reference from new is dropped once the panel has the widget, so the widget lives as long
    // as the panel keeps it; m_newProfile stays a plain pointer.
    m_newProfile->DecRef();
    // The new-player button's height is the row step: slot k sits at y 64 + (k + 1) * height, so a
    // height of 30 puts slot 0 at 94 and slot 1 at 124.
    const int height = m_newProfile->GetArea().h;
    for (int k = 0; k < ProfileStore::MAX_PROFILES; ++k)
    {
        m_buttons[k] = new kaGuiToggleButton(Text(FACE_TOGGLE), 64, 64 + (k + 1) * height, font, " ", nullptr);
        // k is captured by value, so each button reports its own slot.
        m_buttons[k]->SetClick(kaGuiCallback::Make([this, k] { ProfileClicked(k); }).Get());
        panel->AddWidget(m_buttons[k]);
        m_buttons[k]->DecRef();
    }
    AddButton(FACE_RENAME, 57, 338, [this] { Rename(); });
    AddButton(FACE_DELETE, 315, 339, [this] { Delete(); });
    AddButton(FACE_CHOOSE, 56, 382, [this] { Choose(); });
    // Cancel also serves as the panel's back button.
    panel->SetBackButton(AddButton(FACE_CANCEL, 316, 384, [this] { Cancel(); }));
    // In the panel's strip under the buttons.
    m_message = AddLabel(MESSAGE_X, MESSAGE_Y, MESSAGE_WIDTH, 0, MESSAGE_POINT_SIZE, " ", MESSAGE_COLOUR, 0);
    // The question's text is a single space; the answer goes to DeleteAnswered.
    m_deleteQuestion.reset(new QuestionController(DELETE_QUESTION, " ", [this](bool yes) { DeleteAnswered(yes); }));
}

void ProfilesController::Open()
{
    // The selection goes back to the current player first, so a slot clicked on an earlier visit
    // without Choose is not lit again.
    Store().SelectCurrentProfile();
    ShowProfileButtons();
    Say("");
    kaMenuScreen* main = m_menu.GetMainMenu().GetScreen();
    Centre(GetScreen(), main->GetWidth(), main->GetHeight());
    main->Open(GetScreen());
}

bool ProfilesController::IsOpen() const
{
    // The panel counts as open only while its screen is a child of the main menu screen.
    return GetScreen()->GetParent() == m_menu.GetMainMenu().GetScreen();
}

void ProfilesController::Close()
{
    m_menu.GetMainMenu().GetScreen()->Close(GetScreen());
    // With the last player deleted, the next one is asked for at once.
    m_menu.GetMainMenu().GreetPlayer();
}

void ProfilesController::Say(const char* message)
{
    // An empty message is stored as a single space; GetMessage maps that space back to an empty
    // string.
    m_message->SetText(*message ? message : " ");
}

const char* ProfilesController::GetMessage() const
{
    const char* text = m_message->GetText();
    return std::strcmp(text, " ") == 0 ? "" : text;
}

void ProfilesController::ShowProfileButtons()
{
    // Before Init the slot buttons are null, so there is nothing to show yet.
    if (!m_buttons[0])
        return;
    ProfileStore& store = Store();
    for (int j = 0; j < ProfileStore::MAX_PROFILES; ++j)
    {
        kaGuiToggleButton* button = m_buttons[j];
        // Profiles fill the slots from 0 up; with 3 profiles, slots 0 to 2 show names and every
        // later slot is blank.
        const bool used = j < store.GetProfileCount();
        button->SetText(used ? store.GetProfile(j).GetName().GetString() : " ");
        button->SetEnabled(used);
        if (used && j == store.GetSelectedIndex())
            button->On();
        else
            button->Off();
    }
}

void ProfilesController::ProfileClicked(int index)
{
    // Every other slot is switched off, so at most one slot stays lit.
    for (int k = 0; k < ProfileStore::MAX_PROFILES; ++k)
    {
        if (k != index)
            m_buttons[k]->Off();
    }
    Store().SetSelectedIndex(index);
    m_buttons[index]->SetEnabled(true);
    m_buttons[index]->On();
    Say("");
}

void ProfilesController::NewProfile()
{
    // The button does its work on every click; it has no state to show.
    m_newProfile->Off();
    // With the store full, the refusal is shown in the message label and nothing is added.
    if (!Store().CanAddProfile())
    {
        Say(Text(EIGHT_PLAYERS_TEXT));
        return;
    }
    Say("");
    // The new profile has an empty name; its slot is drawn before name entry opens for the store's
    // selected profile.
    Store().AddProfile("");
    ShowProfileButtons();
    m_menu.GetNameEntry().OpenForSelectedProfile();
}

void ProfilesController::Rename()
{
    // With no profiles, Rename does nothing.
    if (Store().GetProfileCount() == 0)
        return;
    const int selected = Store().GetSelectedIndex();
    // With no selection, name entry opens with an empty name.
    m_menu.GetNameEntry().OpenForRename(selected >= 0 ? Store().GetProfile(selected).GetName().GetString() : "");
}

void ProfilesController::Delete()
{
    // The question is asked only while a profile is selected; the answer arrives later through
    // DeleteAnswered.
    if (Store().GetSelectedIndex() >= 0)
        m_deleteQuestion->Ask(GetScreen());
}

void ProfilesController::DeleteAnswered(bool yes)
{
    // On no, nothing is deleted or saved; the selection is still reset and the buttons redrawn.
    if (yes)
        Store().DeleteSelectedProfile();
    // The current player is lit again; when that was the one deleted, the
    // first player takes its place.
    Store().SelectCurrentProfile();
    if (yes)
        Store().Save();
    m_menu.GetMainMenu().ShowPlayerName();
    ShowProfileButtons();
}

void ProfilesController::Choose()
{
    const int selected = Store().GetSelectedIndex();
    if (selected < 0)
        return;
    // The selected profile becomes current by its name, and the main menu shows it before the
    // store is saved and the panel closes.
    Store().SelectProfile(Store().GetProfile(selected).GetName());
    m_menu.GetMainMenu().ShowPlayerName();
    Store().Save();
    Close();
}

void ProfilesController::Cancel()
{
    // Cancel drops any slot clicked since Open and saves nothing.
    Store().SelectCurrentProfile();
    ShowProfileButtons();
    Close();
}
