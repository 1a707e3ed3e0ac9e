#include "game/menu/MainMenuController.h"

#include "engine/kaFiniteStateMachine.h"
#include "engine/kaGuiButton.h"
#include "game/GameApplication.h"
#include "game/PlayerProfile.h"
#include "game/ProfileStore.h"
#include "game/menu/CreditsController.h"
#include "game/menu/GameMenu.h"
#include "game/menu/HelpController.h"
#include "game/menu/HighscoreController.h"
#include "game/menu/InGameController.h"
#include "game/menu/OptionsController.h"
#include "game/menu/ProfilesController.h"
#include "oldgui/Label.h"

namespace
{
const int BACKGROUND = 12;
const int LEFT_PANEL = 8;
const int RIGHT_PANEL = 9;
const int FACE_PLAY = 35;
const int FACE_PROFILES = 38;
const int FACE_HELP = 40;
const int FACE_HIGHSCORE = 37;
const int FACE_OPTIONS = 41;
const int FACE_CREDITS = 36;
const int FACE_QUIT = 39;
const Uint32 NAME_COLOUR = 0xC0E0FF;

GameMenu& Menu()
{
    return *MenuController::App()->GetMenu();
}
}

MainMenuController::MainMenuController(GameMenu& menu)
    : MenuController(menu, "startmenu"), m_nameLabel(nullptr), m_optionsButton(nullptr)
{
}

void MainMenuController::Init()
{
    MakeScreenOver(BACKGROUND, true);
    AddPicture(LEFT_PANEL, 25, 200, 293, 394);
    AddPicture(RIGHT_PANEL, 318, 10, 389, 583);
    AddButton(FACE_PLAY, 387, 20, &Play);
    AddButton(FACE_PROFILES, 381, 88, &Profiles);
    AddButton(FACE_HELP, 386, 150, &Help);
    AddButton(FACE_HIGHSCORE, 382, 218, &Highscore);
    m_optionsButton = AddButton(FACE_OPTIONS, 386, 282, &OptionsController::Open);
    AddButton(FACE_CREDITS, 380, 349, &Credits);
    AddButton(FACE_QUIT, 381, 407, &Quit);
    const PlayerProfile* profile = Application().GetCurrentProfile();
    m_nameLabel = AddLabel(135, 285, 0, 0, 24, profile ? profile->GetName().GetString() : "", NAME_COLOUR, 0);
}

void MainMenuController::ShowProfileName(const char* name)
{
    m_nameLabel->SetText(name);
}

const char* MainMenuController::GetShownName() const
{
    return m_nameLabel->GetText();
}

void MainMenuController::Play(void*)
{
    Menu().GetInGame().EnableQuitButton();
    const PlayerProfile* profile = App()->GetCurrentProfile();
    if (profile && profile->GetHelpFlag())
        Menu().GetHelp().ShowBeforeRound();
    else
        App()->GetStateMachine()->StateTransition(GameApplication::STATE_ARCADE_INIT);
}

void MainMenuController::Profiles(void*)
{
    Menu().GetProfiles().Open();
}

void MainMenuController::Help(void*)
{
    Menu().ShowScreen(Menu().GetHelp().GetScreenName());
}

void MainMenuController::Highscore(void*)
{
    Menu().GetHighscore().Show();
}

void MainMenuController::Credits(void*)
{
    Menu().GetCredits().SetBackgroundPicture();
    App()->GetStateMachine()->StateTransition(GameApplication::STATE_CREDITS);
}

void MainMenuController::Quit(void*)
{
    App()->RequestQuit();
}
