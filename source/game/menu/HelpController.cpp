/*
 * Shows the help picture and uses m_context to decide where Continue leads. ShowBeforeRound sets
 * OPENED_BY_PLAY, and Continue then starts the round and sets the context back. From any other
 * opening, Continue returns to the main menu. Don't show again clears the current profile's help
 * flag and continues the same way.
 */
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
}

HelpController::HelpController(GameMenu& menu)
    : MenuController(menu, "Help"), m_picture(nullptr), m_context(OPENED_FROM_MENU)
{
}

void HelpController::Init()
{
    MakeScreen(800, 600, true);
    m_picture = AddPicture(PICTURE, 0, 0, 800, 600);
    GetScreen()->SetBackButton(AddButton(FACE_CONTINUE, 424, 541, [this] { Continue(); }));
    AddButton(FACE_DONT_SHOW, 138, 542, [this] { DontShowAgain(); });
    // A rebuilt menu starts out as opened from the menu.
    m_context = OPENED_FROM_MENU;
}

void HelpController::ShowBeforeRound()
{
    m_context = OPENED_BY_PLAY;
    kaRefPtr<kaGuiSurface> picture;
    // The picture is loaded again each time before the screen shows.
    picture.Adopt(kaGuiSurface::Load(Text(PICTURE)));
    m_picture->SetImage(picture.Get());
    m_menu.ShowScreen(*this);
}

void HelpController::Continue()
{
    if (m_context == OPENED_FROM_MENU)
    {
        Host().ShowMainMenu();
        return;
    }
    // Set back before the round starts, so a later opening from the main menu leads back to it.
    m_context = OPENED_FROM_MENU;
    Host().StartRound();
}

void HelpController::DontShowAgain()
{
    // With no current profile nothing is stored, but the help still continues.
    if (PlayerProfile* profile = Store().GetCurrentProfile())
        profile->SetHelpFlag(false);
    Continue();
}
