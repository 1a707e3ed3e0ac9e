#include "game/menu/HelpController.h"

#include "engine/kaFiniteStateMachine.h"
#include "engine/kaGuiPicture.h"
#include "engine/kaGuiSurface.h"
#include "game/GameApplication.h"
#include "game/PlayerProfile.h"
#include "game/menu/GameMenu.h"

namespace
{
const int PICTURE = 24;
const int FACE_CONTINUE = 26;
const int FACE_DONT_SHOW = 25;

HelpController& Self()
{
    return MenuController::App()->GetMenu()->GetHelp();
}
}

HelpController::HelpController(GameMenu& menu)
    : MenuController(menu, "Help"), m_picture(nullptr), m_context(OPENED_FROM_MENU)
{
}

void HelpController::Init()
{
    MakeScreen(800, 600, true);
    m_picture = AddPicture(PICTURE, 0, 0, 800, 600);
    AddButton(FACE_CONTINUE, 424, 541, &Continue);
    AddButton(FACE_DONT_SHOW, 138, 542, &DontShowAgain);
    m_context = OPENED_FROM_MENU;
}

void HelpController::ShowBeforeRound()
{
    m_context = OPENED_BY_PLAY;
    kaRefPtr<kaGuiSurface> picture;
    picture.Adopt(kaGuiSurface::Load(Text(PICTURE)));
    m_picture->SetImage(picture.Get());
    m_menu.ShowScreen(GetScreenName());
}

void HelpController::Continue(void*)
{
    HelpController& self = Self();
    kaFiniteStateMachine* states = App()->GetStateMachine();
    if (self.m_context == OPENED_FROM_MENU)
    {
        states->StateTransition(GameApplication::STATE_MAIN_MENU);
        return;
    }
    self.m_context = OPENED_FROM_MENU;
    states->StateTransition(GameApplication::STATE_ARCADE_INIT);
}

void HelpController::DontShowAgain(void* button)
{
    if (PlayerProfile* profile = App()->GetCurrentProfile())
        profile->SetHelpFlag(false);
    Continue(button);
}
