/*
 * Owns every menu controller and passes the game's events on to the right one. Init releases any
 * earlier controllers, then creates each one through Keep, which stores it in m_screens and
 * returns the typed pointer kept in a field. It runs their Init calls in creation order and makes
 * the title controller's screen the title screen. ReleaseControllers destroys them all and clears
 * the typed pointers with them. GetFont caches one font for each point size in m_fonts.
 */
#include "game/menu/GameMenu.h"

#include "engine/kaError.h"
#include "engine/kaGuiButton.h"
#include "engine/kaGuiTrueTypeFont.h"
#include "game/ProfileStore.h"
#include "game/TextPattern.h"
#include "game/menu/CreditsController.h"
#include "game/menu/HelpController.h"
#include "game/menu/HighscoreController.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/NameEntryController.h"
#include "game/menu/NoticeController.h"
#include "game/menu/OptionsController.h"
#include "game/menu/PictureController.h"
#include "game/menu/ProfilesController.h"
#include "game/menu/ResultController.h"
#include "oldgui/Exception.h"

namespace
{
const int FONT = 0;
const int TITLE_PICTURE = 205;
const int SAVE_FAILED_PATTERN = 311;

// m_screens takes ownership through unique_ptr. The returned pointer stays usable until m_screens
// is cleared.
template <class Controller>
Controller* Keep(std::vector<std::unique_ptr<MenuController>>& screens, Controller* controller)
{
    screens.emplace_back(controller);
    return controller;
}
}

GameMenu::GameMenu(kaGui* gui, MenuHost& host, ProfileStore& store)
    : kaMenu(gui), m_host(host), m_store(store), m_title(nullptr), m_main(nullptr), m_credits(nullptr),
      m_highscore(nullptr), m_profiles(nullptr), m_help(nullptr), m_status(nullptr), m_nameEntry(nullptr),
      m_options(nullptr), m_inGame(nullptr), m_result(nullptr), m_notice(nullptr), m_saveFailureShown(false)
{
}

GameMenu::~GameMenu()
{
    ReleaseControllers();
}

void GameMenu::ReleaseControllers()
{
    // The buttons' sounds go with the menu.
    kaGuiButton::SetGlobalClick(nullptr);
    kaGuiButton::SetGlobalMouseOver(nullptr);
    // Clearing the vector destroys the controllers, so every typed pointer is set to null below.
    m_screens.clear();
    m_title = m_status = nullptr;
    m_main = nullptr;
    m_credits = nullptr;
    m_highscore = nullptr;
    m_profiles = nullptr;
    m_help = nullptr;
    m_nameEntry = nullptr;
    m_options = nullptr;
    m_inGame = nullptr;
    m_result = nullptr;
    m_notice = nullptr;
}

int GameMenu::Init()
{
    ReleaseControllers();
    // The base menu is initialised first, and its result is what this function returns.
    const int result = kaMenu::Init();
    m_title = Keep(m_screens, new PictureController(*this, "titlemenu", TITLE_PICTURE));
    m_main = Keep(m_screens, new MainMenuController(*this));
    m_credits = Keep(m_screens, new CreditsController(*this));
    m_highscore = Keep(m_screens, new HighscoreController(*this));
    m_profiles = Keep(m_screens, new ProfilesController(*this));
    m_help = Keep(m_screens, new HelpController(*this));
    m_status = Keep(m_screens, new PictureController(*this, "statusmenu", -1));
    m_nameEntry = Keep(m_screens, new NameEntryController(*this));
    m_options = Keep(m_screens, new OptionsController(*this));
    m_inGame = Keep(m_screens, new InGameController(*this));
    m_result = Keep(m_screens, new ResultController(*this));
    m_notice = Keep(m_screens, new NoticeController(*this));
    // Every controller exists before any of them runs Init.
    for (auto& screen : m_screens)
        screen->Init();
    SetTitleScreen(m_title->GetScreen());
    return result;
}

void GameMenu::ShowScreen(const MenuController& controller)
{
    // A controller without a screen is ignored.
    if (controller.GetScreen())
        SetActiveScreen(controller.GetScreen());
}

void GameMenu::Poll()
{
    m_highscore->Poll();
    // A successful save resets the flag, so the next failure is shown again. A failure that lasts
    // is shown only once.
    if (m_store.GetSaveError().IsEmpty())
    {
        m_saveFailureShown = false;
    }
    else if (!m_saveFailureShown)
    {
        m_saveFailureShown = true;
        // {1} in the pattern is the file that failed and {2} is the reason.
        m_notice->Show(TextPattern::Fill(MenuController::Text(SAVE_FAILED_PATTERN),
                                         {m_store.GetSaveFailedAt().GetString(), m_store.GetSaveFailure().GetString()}));
    }
}

void GameMenu::ShowTitle()
{
    ShowScreen(*m_title);
}

void GameMenu::ShowMainMenu()
{
    ShowScreen(*m_main);
    m_main->GreetPlayer();
}

void GameMenu::ShowRound()
{
    ShowScreen(*m_inGame);
}

void GameMenu::RoundRecorded(int row, const RoundRecording* round)
{
    m_highscore->RoundRecorded(row, round);
}

void GameMenu::ShowHighscores()
{
    ShowScreen(*m_highscore);
}

void GameMenu::ShowRoundResult(const RoundResult& result, int bestScoreBefore)
{
    m_result->Show(result, bestScoreBefore);
}

void GameMenu::ShowCredits()
{
    // The lines are reset before the screen shows, so the credits always start from below.
    m_credits->ResetScroll();
    ShowScreen(*m_credits);
}

void GameMenu::ScrollCredits(float frameFactor)
{
    m_credits->Scroll(frameFactor);
}

void GameMenu::SetDepth(int n)
{
    m_inGame->SetPicture(n);
}

void GameMenu::DrawOverFrame(kaGuiSurface* screen)
{
    m_inGame->DrawOverFrame(screen);
}

void GameMenu::AskBackToMenu()
{
    m_inGame->AskBackToMenu();
}

void GameMenu::OpenOptionsOverRound()
{
    m_options->OpenOverRound();
}

void GameMenu::ShowOptions()
{
    m_options->ShowOptions();
}

void GameMenu::CloseRoundPanels()
{
    m_inGame->CloseQuestion();
    m_options->Close();
    m_result->Close();
}

GUI_Font* GameMenu::GetFont(int pointSize)
{
    // A failed open is cached as null too, so a missing font is tried only once for each size.
    auto found = m_fonts.find(pointSize);
    if (found != m_fonts.end())
        return found->second.Get();
    GUI_Font* font = nullptr;
    try
    {
        font = new kaGuiTrueTypeFont(MenuController::Text(FONT), pointSize);
    }
    catch (const GUI_Exception& error)
    {
        // Labels without a font stay empty; every button still works.
        kaError::Warning("%s\n", error.GetMessage());
    }
    // Adopt takes over the reference created by new; it also stores null after a failure.
    m_fonts[pointSize].Adopt(font);
    return font;
}
