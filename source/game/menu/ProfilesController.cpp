#include "game/menu/ProfilesController.h"

#include "engine/kaGuiButton.h"
#include "engine/kaGuiToggleButton.h"
#include "game/PlayerProfile.h"
#include "game/menu/GameMenu.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/NameEntryController.h"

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
}

ProfilesController::ProfilesController(GameMenu& menu)
    : MenuController(menu, "profilesmenu"), m_newProfile(nullptr), m_buttons{}, m_opened{{}, -1, -1}
{
}

void ProfilesController::Init()
{
    kaMenuScreen* panel = MakeScreenOver(BACKGROUND, false);
    GUI_Font* font = m_menu.GetFont(POINT_SIZE);
    m_newProfile = new kaGuiToggleButton(Text(FACE_TOGGLE), 64, 64, font, Text(NEW_PLAYER_TEXT), nullptr);
    m_newProfile->SetClick(kaGuiCallback::Make([this] { NewProfile(); }).Get());
    panel->AddWidget(m_newProfile);
    m_newProfile->DecRef();
    const int height = m_newProfile->GetArea().h;
    for (int k = 0; k < ProfileStore::MAX_PROFILES; ++k)
    {
        m_buttons[k] = new kaGuiToggleButton(Text(FACE_TOGGLE), 64, 64 + (k + 1) * height, font, " ", nullptr);
        m_buttons[k]->SetClick(kaGuiCallback::Make([this, k] { ProfileClicked(k); }).Get());
        panel->AddWidget(m_buttons[k]);
        m_buttons[k]->DecRef();
    }
    AddButton(FACE_RENAME, 57, 338, [this] { Rename(); });
    AddButton(FACE_DELETE, 315, 339, [this] { Delete(); });
    AddButton(FACE_CHOOSE, 56, 382, [this] { Choose(); });
    AddButton(FACE_CANCEL, 316, 384, [this] { Cancel(); });
    m_deleteQuestion.reset(new QuestionController(DELETE_QUESTION, " ", [this](bool yes) { DeleteAnswered(yes); }));
}

void ProfilesController::Open()
{
    ProfileStore& store = Store();
    store.Save();
    store.SelectCurrentProfile();
    ShowProfileButtons();
    m_opened = store.GetPlayers();
    kaMenuScreen* main = m_menu.GetMainMenu().GetScreen();
    Centre(GetScreen(), main->GetWidth(), main->GetHeight());
    main->Open(GetScreen());
}

bool ProfilesController::IsOpen() const
{
    return GetScreen()->GetParent() == m_menu.GetMainMenu().GetScreen();
}

void ProfilesController::Close()
{
    m_menu.GetMainMenu().GetScreen()->Close(GetScreen());
}

void ProfilesController::ShowProfileButtons()
{
    if (!m_buttons[0])
        return;
    ProfileStore& store = Store();
    for (int j = 0; j < ProfileStore::MAX_PROFILES; ++j)
    {
        kaGuiToggleButton* button = m_buttons[j];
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
    for (int k = 0; k < ProfileStore::MAX_PROFILES; ++k)
    {
        if (k != index)
            m_buttons[k]->Off();
    }
    Store().SetSelectedIndex(index);
    m_buttons[index]->SetEnabled(true);
    m_buttons[index]->On();
}

void ProfilesController::NewProfile()
{
    // The button does its work on every click; it has no state to show.
    m_newProfile->Off();
    if (!Store().CanAddProfile())
        return;
    Store().AddProfile("");
    ShowProfileButtons();
    m_menu.GetNameEntry().OpenForSelectedProfile();
}

void ProfilesController::Rename()
{
    if (Store().GetProfileCount() == 0)
        return;
    const int selected = Store().GetSelectedIndex();
    m_menu.GetNameEntry().OpenForRename(selected >= 0 ? Store().GetProfile(selected).GetName().GetString() : "");
}

void ProfilesController::Delete()
{
    if (Store().GetSelectedIndex() >= 0)
        m_deleteQuestion->Ask(GetScreen());
}

void ProfilesController::DeleteAnswered(bool yes)
{
    if (yes)
    {
        Store().DeleteSelectedProfile();
        m_menu.GetMainMenu().ShowPlayerName();
    }
    else
    {
        Store().SelectCurrentProfile();
    }
    ShowProfileButtons();
}

void ProfilesController::Choose()
{
    const int selected = Store().GetSelectedIndex();
    if (selected < 0)
        return;
    Store().SelectProfile(Store().GetProfile(selected).GetName());
    m_menu.GetMainMenu().ShowPlayerName();
    Store().Save();
    Close();
}

void ProfilesController::Cancel()
{
    const int selected = Store().GetSelectedIndex();
    if (selected >= 0)
        m_buttons[selected]->Off();
    // What changed since the panel opened is dropped.
    Store().SetPlayers(m_opened);
    Store().SelectCurrentProfile();
    ShowProfileButtons();
    m_menu.GetMainMenu().ShowPlayerName();
    Close();
}
