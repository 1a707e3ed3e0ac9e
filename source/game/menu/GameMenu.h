#ifndef GAME_MENU_H
#define GAME_MENU_H

#include "engine/kaMenu.h"
#include "engine/kaRefPtr.h"
#include "game/ProfileStoreView.h"

#include <map>
#include <memory>
#include <vector>

class GameApplication;
class GUI_Font;
class CreditsController;
class HelpController;
class HighscoreController;
class InGameController;
class MainMenuController;
class MenuController;
class NameEntryController;
class OptionsController;
class ProfilesController;
class QuestionController;

// All of the game's screens, panels and questions, one controller each,
// in the menu tree of the engine's GUI system. Shows the store's data.
class GameMenu : public kaMenu, public ProfileStoreView
{
public:
    GameMenu(kaGui* gui, GameApplication& application);
    ~GameMenu() override;

    // Builds the menu tree and every screen.
    int Init() override;
    // Makes the screen of that name the active one.
    void ShowScreen(const char* screenName);
    // The game's font at that size, opened once; null when it cannot be.
    GUI_Font* GetFont(int pointSize);
    GameApplication& GetApplication() const { return m_application; }

    void ShowTable(int highlightRow) override;
    void ShowProfileButtons() override;
    void OpenNameEntry() override;

    MainMenuController& GetMainMenu() const { return *m_main; }
    CreditsController& GetCredits() const { return *m_credits; }
    HighscoreController& GetHighscore() const { return *m_highscore; }
    ProfilesController& GetProfiles() const { return *m_profiles; }
    HelpController& GetHelp() const { return *m_help; }
    NameEntryController& GetNameEntry() const { return *m_nameEntry; }
    OptionsController& GetOptions() const { return *m_options; }
    InGameController& GetInGame() const { return *m_inGame; }
    QuestionController& GetDeleteQuestion() const { return *m_deleteQuestion; }
    QuestionController& GetResetQuestion() const { return *m_resetQuestion; }
    QuestionController& GetBackToMenuQuestion() const { return *m_backToMenuQuestion; }

private:
    void ReleaseControllers();

    GameApplication& m_application;
    std::map<int, kaRefPtr<GUI_Font>> m_fonts;
    std::vector<std::unique_ptr<MenuController>> m_screens;
    MenuController* m_title;
    MainMenuController* m_main;
    CreditsController* m_credits;
    HighscoreController* m_highscore;
    ProfilesController* m_profiles;
    HelpController* m_help;
    MenuController* m_status;
    NameEntryController* m_nameEntry;
    OptionsController* m_options;
    InGameController* m_inGame;
    std::unique_ptr<QuestionController> m_deleteQuestion;
    std::unique_ptr<QuestionController> m_resetQuestion;
    std::unique_ptr<QuestionController> m_backToMenuQuestion;
};

#endif
