#include "game/menu/GameMenu.h"

#include "engine/kaError.h"
#include "engine/kaGuiButton.h"
#include "engine/kaGuiTrueTypeFont.h"
#include "game/menu/CreditsController.h"
#include "game/menu/HelpController.h"
#include "game/menu/HighscoreController.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/NameEntryController.h"
#include "game/menu/OptionsController.h"
#include "game/menu/PictureController.h"
#include "game/menu/ProfilesController.h"
#include "game/menu/QuestionController.h"
#include "oldgui/Exception.h"

namespace
{
const int FONT = 0;
const int TITLE_PICTURE = 205;
const int DELETE_QUESTION = 48;
const int RESET_QUESTION = 93;
const int BACK_TO_MENU_QUESTION = 51;

template <class Controller>
Controller* Keep(std::vector<std::unique_ptr<MenuController>>& screens, Controller* controller)
{
    screens.emplace_back(controller);
    return controller;
}
}

GameMenu::GameMenu(kaGui* gui, GameApplication& application)
    : kaMenu(gui), m_application(application), m_title(nullptr), m_main(nullptr), m_credits(nullptr), m_highscore(nullptr),
      m_profiles(nullptr), m_help(nullptr), m_status(nullptr), m_nameEntry(nullptr), m_options(nullptr),
      m_inGame(nullptr)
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
    m_deleteQuestion.reset();
    m_resetQuestion.reset();
    m_backToMenuQuestion.reset();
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
}

int GameMenu::Init()
{
    ReleaseControllers();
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
    m_deleteQuestion.reset(new QuestionController(DELETE_QUESTION, " ", &ProfilesController::DeleteAnswered));
    m_resetQuestion.reset(new QuestionController(RESET_QUESTION, " ", &HighscoreController::ResetAnswered));
    m_backToMenuQuestion.reset(
        new QuestionController(BACK_TO_MENU_QUESTION, "Back To Menu?", &InGameController::BackToMenuAnswered));
    for (auto& screen : m_screens)
        screen->Init();
    SetTitleScreen(m_title->GetScreen());
    return result;
}

void GameMenu::ShowScreen(const char* screenName)
{
    for (auto& screen : m_screens)
    {
        if (screen->GetScreen() && screen->GetScreen()->CheckName(screenName) == 0)
        {
            SetActiveScreen(screen->GetScreen());
            return;
        }
    }
}

GUI_Font* GameMenu::GetFont(int pointSize)
{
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
    m_fonts[pointSize].Adopt(font);
    return font;
}

void GameMenu::ShowTable(int highlightRow)
{
    if (m_highscore)
        m_highscore->ShowTable(highlightRow);
}

void GameMenu::ShowProfileButtons()
{
    if (m_profiles)
        m_profiles->ShowProfileButtons();
}

void GameMenu::OpenNameEntry()
{
    if (m_nameEntry)
        m_nameEntry->OpenForSelectedProfile();
}
