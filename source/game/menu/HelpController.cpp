#include "game/menu/HelpController.h"

#include "engine/kaGuiButton.h"
#include "engine/kaGuiPicture.h"
#include "engine/kaGuiSurface.h"
#include "game/PlayerProfile.h"
#include "game/ProfileStore.h"
#include "game/menu/GameMenu.h"
#include "game/menu/MenuHost.h"

namespace
{
const int PICTURE = 24;
const int FACE_CONTINUE = 26;
const int FACE_DONT_SHOW = 25;
const int CONTROLS_PICTURE = 407;
const int FACE_TO_CONTROLS = 408;
const int FACE_TO_RULES = 409;
// In the pictures' title band, right of the title.
const int PAGE_BUTTON_X = 620;
const int PAGE_BUTTON_Y = 21;
}

HelpController::HelpController(GameMenu& menu)
    : MenuController(menu, "Help"), m_picture(nullptr), m_toControls(nullptr), m_toRules(nullptr),
      m_dontShow(nullptr), m_context(OPENED_FROM_MENU)
{
}

void HelpController::Init()
{
    MakeScreen(800, 600, true);
    m_picture = AddPicture(PICTURE, 0, 0, 800, 600);
    GetScreen()->SetBackButton(AddButton(FACE_CONTINUE, 424, 541, [this] { Continue(); }));
    m_dontShow = AddButton(FACE_DONT_SHOW, 138, 542, [this] { DontShowAgain(); });
    m_toControls = AddButton(FACE_TO_CONTROLS, PAGE_BUTTON_X, PAGE_BUTTON_Y, [this] { ShowPage(true); });
    m_toRules = AddButton(FACE_TO_RULES, PAGE_BUTTON_X, PAGE_BUTTON_Y, [this] { ShowPage(false); });
    ShowPage(false);
    m_context = OPENED_FROM_MENU;
}

void HelpController::ShowPage(bool controls)
{
    kaRefPtr<kaGuiSurface> picture;
    picture.Adopt(kaGuiSurface::Load(Text(controls ? CONTROLS_PICTURE : PICTURE)));
    m_picture->SetImage(picture.Get());
    // One page button at a time, leading to the other page.
    kaGuiButton* shown = controls ? m_toRules : m_toControls;
    kaGuiButton* hidden = controls ? m_toControls : m_toRules;
    shown->SetEnabled(true);
    shown->ClearFlags(GUI_FLAG_HIDDEN);
    hidden->SetEnabled(false);
    hidden->SetFlags(GUI_FLAG_HIDDEN);
    // The keys turn back from where they turned; the rules page starts at
    // its first button below, as it did with one page.
    GetScreen()->SetFirstFocus(controls ? m_toRules : m_dontShow);
}

bool HelpController::IsShowingControls() const
{
    return (m_toRules->GetFlags() & GUI_FLAG_HIDDEN) == 0;
}

void HelpController::ShowBeforeRound()
{
    m_context = OPENED_BY_PLAY;
    ShowPage(false);
    m_menu.ShowScreen(*this);
}

void HelpController::Continue()
{
    ShowPage(false);
    if (m_context == OPENED_FROM_MENU)
    {
        Host().ShowMainMenu();
        return;
    }
    m_context = OPENED_FROM_MENU;
    Host().StartRound();
}

void HelpController::DontShowAgain()
{
    if (PlayerProfile* profile = Store().GetCurrentProfile())
        profile->SetHelpFlag(false);
    Continue();
}
