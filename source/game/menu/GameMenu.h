#ifndef GAME_MENU_H
#define GAME_MENU_H

#include "engine/kaMenu.h"
#include "engine/kaRefPtr.h"
#include "game/RoundResult.h"

#include <map>
#include <memory>
#include <vector>

class CreditsController;
class GUI_Font;
class HelpController;
class HighscoreController;
class InGameController;
class kaGuiSurface;
class MainMenuController;
class MenuController;
class MenuHost;
class NameEntryController;
class NoticeController;
class OptionsController;
class ProfilesController;
class ProfileStore;
class QuestionController;
class ResultController;
class RoundRecording;

// All of the game's screens, panels and questions, one controller each,
// in the menu tree of the engine's GUI system. The game shows a screen and
// reacts to the game's own events only through this class; the screens ask
// the game for what they need through the host.
class GameMenu : public kaMenu
{
public:
    GameMenu(kaGui* gui, MenuHost& host, ProfileStore& store);
    ~GameMenu() override;

    // Builds the menu tree and every screen.
    int Init() override;

    // The game's screens, as its states show them.
    void ShowTitle();
    // The main menu; a first start gets a nameless player, whom the name
    // entry then asks the player to name.
    void ShowMainMenu();
    void ShowRound();
    // A round was closed, entering the local table at that row (-1: not),
    // with its recording (null for none).
    void RoundRecorded(int row, const RoundRecording* round);
    // The table as the last round left it.
    void ShowHighscores();
    // What the round that just ended came to, over the in-game frame.
    void ShowRoundResult(const RoundResult& result, int bestScoreBefore);
    void ShowCredits();
    void ScrollCredits(float frameFactor);

    // During a round: the frame of depth n (0 to 4), the frame's own
    // numbers over the HUD, "Back to menu?" over the round, and what closes
    // every panel and question over it when the game must end at once.
    void SetDepth(int n);
    void DrawOverFrame(kaGuiSurface* screen);
    void AskBackToMenu();
    void OpenOptionsOverRound();
    void CloseRoundPanels();
    // The options panel shows the options as they are now.
    void ShowOptions();

    // Once a frame: what follows the screens' finished exchanges with the
    // highscore server, and a save that failed, said once until one works.
    void Poll();
    // Makes the screen of that controller the active one.
    void ShowScreen(const MenuController& controller);
    // The game's font at that size, opened once; null when it cannot be.
    GUI_Font* GetFont(int pointSize);
    MenuHost& GetHost() const { return m_host; }
    ProfileStore& GetStore() const { return m_store; }

    MenuController& GetTitle() const { return *m_title; }
    MainMenuController& GetMainMenu() const { return *m_main; }
    CreditsController& GetCredits() const { return *m_credits; }
    HighscoreController& GetHighscore() const { return *m_highscore; }
    ProfilesController& GetProfiles() const { return *m_profiles; }
    HelpController& GetHelp() const { return *m_help; }
    NameEntryController& GetNameEntry() const { return *m_nameEntry; }
    OptionsController& GetOptions() const { return *m_options; }
    InGameController& GetInGame() const { return *m_inGame; }
    ResultController& GetResult() const { return *m_result; }
    NoticeController& GetNotice() const { return *m_notice; }

private:
    void ReleaseControllers();

    MenuHost& m_host;
    ProfileStore& m_store;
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
    ResultController* m_result;
    NoticeController* m_notice;
    bool m_saveFailureShown;
};

#endif
