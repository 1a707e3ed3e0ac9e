/*
 * Builds the main menu page and turns each of its buttons into a request, either to another
 * controller reached through the GameMenu or to the MenuHost when the game changes state. Init
 * builds the page and keeps the name label, which GreetPlayer and ShowPlayerName later refill from
 * the profile store, so Init must run before either. Play and DailyDive first ready the in-game
 * controller's Quit button and the line under the board, and only then start the round.
 */
#include "game/menu/MainMenuController.h"

#include "board/DailyDate.h"
#include "game/PlayerProfile.h"
#include "game/ProfileStore.h"
#include "game/TextPattern.h"
#include "game/menu/CreditsController.h"
#include "game/menu/GameMenu.h"
#include "game/menu/HelpController.h"
#include "game/menu/HighscoreController.h"
#include "game/menu/InGameController.h"
#include "game/menu/MenuHost.h"
#include "game/menu/NameEntryController.h"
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
const int FACE_DAILY = 411;
const int DAILY_COUNTS_TEXT = 342;
const int DAILY_PRACTICE_TEXT = 343;
const Uint32 NAME_COLOUR = 0xC0E0FF;
}

MainMenuController::MainMenuController(GameMenu& menu) : MenuController(menu, "startmenu"), m_nameLabel(nullptr) {}

void MainMenuController::Init()
{
    MakeScreenOver(BACKGROUND, true);
    AddPicture(LEFT_PANEL, 25, 200, 293, 394);
    AddPicture(RIGHT_PANEL, 318, 10, 389, 583);
    // The buttons stand 56 pixels apart, from y 16 down to 408, each click calling one member of
    // this controller.
    AddButton(FACE_PLAY, 387, 16, [this] { Play(); });
    AddButton(FACE_DAILY, 383, 72, [this] { DailyDive(); });
    AddButton(FACE_PROFILES, 381, 128, [this] { Profiles(); });
    AddButton(FACE_HELP, 386, 184, [this] { Help(); });
    AddButton(FACE_HIGHSCORE, 382, 240, [this] { Highscore(); });
    AddButton(FACE_OPTIONS, 386, 296, [this] { Options(); });
    AddButton(FACE_CREDITS, 380, 352, [this] { Credits(); });
    AddButton(FACE_QUIT, 381, 408, [this] { Quit(); });
    const PlayerProfile* profile = Store().GetCurrentProfile();
    // Width and height 0 size the plate for one line of 24-point text; with no current profile it
    // starts empty.
    m_nameLabel = AddLabel(135, 285, 0, 0, 24, profile ? profile->GetName().GetString() : "", NAME_COLOUR, 0);
}

void MainMenuController::GreetPlayer()
{
    ProfileStore& store = Store();
    // Only a store with no current profile and no profiles at all counts as a first start;
    // profiles without a current one make no new player.
    if (!store.GetCurrentProfile() && store.GetProfileCount() == 0)
    {
        store.AddProfile("");
        m_menu.GetNameEntry().OpenForSelectedProfile();
    }
    // Runs in both cases, so on a first start the plate shows the empty name until the name
    // entry's Accept shows the chosen one.
    ShowPlayerName();
}

void MainMenuController::ShowPlayerName()
{
    const PlayerProfile* profile = Store().GetCurrentProfile();
    m_nameLabel->SetText(profile ? profile->GetName().GetString() : "");
}

const char* MainMenuController::GetShownName() const
{
    return m_nameLabel->GetText();
}

void MainMenuController::Play()
{
    m_menu.GetInGame().EnableQuitButton();
    // An empty line clears any daily dive text left under the board by an earlier round.
    m_menu.GetInGame().SetLine("");
    const PlayerProfile* profile = Store().GetCurrentProfile();
    // With the player's help flag set, the help screen comes first and the round starts from it;
    // without a profile the round starts at once.
    if (profile && profile->GetHelpFlag())
        m_menu.GetHelp().ShowBeforeRound();
    else
        Host().StartRound();
}

void MainMenuController::DailyDive()
{
    m_menu.GetInGame().EnableQuitButton();
    // Whether this dive counts is said before its first move.
    const DailyDate today = DailyDate::Today();
    // The highscore controller decides whether today's dive counts; the chosen text gets today's
    // date as its one fill-in.
    const int line = m_menu.GetHighscore().DailyDiveCounts(today) ? DAILY_COUNTS_TEXT : DAILY_PRACTICE_TEXT;
    m_menu.GetInGame().SetLine(TextPattern::Fill(Text(line), {today.ToText()}));
    // The line is set before the dive starts, so it is there from the first move.
    Host().StartDailyDive(today);
}

void MainMenuController::Profiles()
{
    m_menu.GetProfiles().Open();
}

void MainMenuController::Help()
{
    m_menu.ShowScreen(m_menu.GetHelp());
}

void MainMenuController::Highscore()
{
    m_menu.GetHighscore().Show();
}

void MainMenuController::Options()
{
    m_menu.GetOptions().OpenOverMainMenu();
}

void MainMenuController::Credits()
{
    // The credits background is set before the host switches to the credits.
    m_menu.GetCredits().SetBackgroundPicture();
    Host().ShowCredits();
}

void MainMenuController::Quit()
{
    Host().RequestQuit();
}
