#include "game/menu/ProfilesController.h"

#include "engine/kaGuiButton.h"
#include "engine/kaGuiToggleButton.h"
#include "game/GameApplication.h"
#include "game/PlayerProfile.h"
#include "game/menu/GameMenu.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/NameEntryController.h"
#include "game/menu/QuestionController.h"

namespace
{
const int BACKGROUND = 11;
const int FACE_TOGGLE = 14;
const int NEW_PLAYER_TEXT = 232;
const int FACE_RENAME = 42;
const int FACE_DELETE = 44;
const int FACE_CHOOSE = 43;
const int FACE_CANCEL = 45;
const int POINT_SIZE = 24;

GameMenu& Menu()
{
    return *MenuController::App()->GetMenu();
}

ProfilesController& Self()
{
    return Menu().GetProfiles();
}

ProfileStore& Store()
{
    return *MenuController::App()->GetStore();
}
}

ProfilesController::ProfilesController(GameMenu& menu)
    : MenuController(menu, "profilesmenu"), m_newProfile(nullptr), m_buttons{}, m_rememberedSelection(-1)
{
}

void ProfilesController::Init()
{
    kaMenuScreen* panel = MakeScreenOver(BACKGROUND, false);
    GUI_Font* font = m_menu.GetFont(POINT_SIZE);
    m_newProfile = new kaGuiToggleButton(Text(FACE_TOGGLE), 64, 64, font, Text(NEW_PLAYER_TEXT), &NewProfile);
    panel->AddWidget(m_newProfile);
    m_newProfile->DecRef();
    const int height = m_newProfile->GetArea().h;
    for (int k = 0; k < ProfileStore::MAX_PROFILES; ++k)
    {
        m_buttons[k] = new kaGuiToggleButton(Text(FACE_TOGGLE), 64, 64 + (k + 1) * height, font, " ", &ProfileClicked);
        panel->AddWidget(m_buttons[k]);
        m_buttons[k]->DecRef();
    }
    AddButton(FACE_RENAME, 57, 338, &Rename);
    AddButton(FACE_DELETE, 315, 339, &Delete);
    AddButton(FACE_CHOOSE, 56, 382, &Choose);
    AddButton(FACE_CANCEL, 316, 384, &Cancel);
}

void ProfilesController::Open()
{
    ProfileStore* store = Application().GetStore();
    store->Save();
    store->ShowProfiles();
    m_rememberedSelection = store->GetSelectedIndex();
    m_rememberedName = m_rememberedSelection >= 0 ? store->GetProfile(m_rememberedSelection).GetName() : kaString("");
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

void ProfilesController::ShowCurrentName()
{
    const PlayerProfile* profile = Application().GetCurrentProfile();
    m_menu.GetMainMenu().ShowProfileName(profile ? profile->GetName().GetString() : "");
}

void ProfilesController::ShowProfileButtons()
{
    if (!m_buttons[0])
        return;
    ProfileStore* store = Application().GetStore();
    for (int j = 0; j < ProfileStore::MAX_PROFILES; ++j)
    {
        kaGuiToggleButton* button = m_buttons[j];
        const bool used = j < store->GetProfileCount();
        button->SetText(used ? store->GetProfile(j).GetName().GetString() : " ");
        button->SetEnabled(used);
        if (used && j == store->GetSelectedIndex())
            button->On();
        else
            button->Off();
    }
}

void ProfilesController::ProfileClicked(void* clicked)
{
    ProfilesController& self = Self();
    for (int k = 0; k < ProfileStore::MAX_PROFILES; ++k)
    {
        if (self.m_buttons[k] != clicked)
        {
            self.m_buttons[k]->Off();
            continue;
        }
        Store().SetSelectedIndex(k);
        self.m_buttons[k]->SetEnabled(true);
        self.m_buttons[k]->On();
    }
}

void ProfilesController::NewProfile(void*)
{
    // The button does its work on every click; it has no state to show.
    Self().m_newProfile->Off();
    if (Store().CanAddProfile())
        Store().AddProfile("");
}

void ProfilesController::Rename(void*)
{
    if (Store().GetProfileCount() == 0)
        return;
    const int selected = Store().GetSelectedIndex();
    Menu().GetNameEntry().OpenForRename(selected >= 0 ? Store().GetProfile(selected).GetName().GetString() : "");
}

void ProfilesController::Delete(void*)
{
    if (Store().GetSelectedIndex() >= 0)
        Menu().GetDeleteQuestion().Ask(Self().GetScreen());
}

void ProfilesController::DeleteAnswered(void* box)
{
    if (QuestionController::IsYes(box))
    {
        Store().DeleteSelectedProfile();
        Self().ShowCurrentName();
    }
    else
    {
        Store().ShowProfiles();
    }
}

void ProfilesController::Choose(void*)
{
    const int selected = Store().GetSelectedIndex();
    if (selected < 0)
        return;
    ProfilesController& self = Self();
    Store().SelectProfile(Store().GetProfile(selected).GetName());
    self.ShowCurrentName();
    Store().Save();
    self.Close();
}

void ProfilesController::Cancel(void*)
{
    ProfilesController& self = Self();
    const int selected = Store().GetSelectedIndex();
    if (selected >= 0)
        self.m_buttons[selected]->Off();
    // What changed since the panel opened is dropped.
    Store().Load();
    if (!self.m_rememberedName.IsEmpty())
        Store().SelectProfile(self.m_rememberedName);
    Store().ShowProfiles();
    self.ShowCurrentName();
    self.Close();
}
