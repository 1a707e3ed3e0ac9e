#ifndef HIGHSCORE_CONTROLLER_H
#define HIGHSCORE_CONTROLLER_H

#include "game/ProfileStore.h"
#include "game/menu/MenuController.h"

class kaGuiButton;

// The highscore table of ten rows with the current player's statistics
// below it; Back, Reset table, and the buttons of the online table: Submit,
// Show online and Show local, of which only one of the last two shows.
class HighscoreController : public MenuController
{
public:
    explicit HighscoreController(GameMenu& menu);

    void Init() override;
    // Opens the screen from the main menu.
    void Show();
    // Brings the labels up to date with the store's rows and the current
    // player, the given row (or none, -1) highlighted.
    void ShowTable(int highlightRow);
    // A round has just entered the local table: it may be sent once.
    void AllowSubmit();
    // Back to the local view before a round is entered into the table.
    void LeaveOnlineView();

    int GetGameMode() const { return m_gameMode; }
    void SetGameMode(int mode) { m_gameMode = mode; }
    bool IsOnlineShown() const { return m_onlineShown; }
    kaGuiButton* GetSubmitButton() const { return m_submit; }
    kaGuiButton* GetShowOnlineButton() const { return m_showOnline; }
    kaGuiButton* GetShowLocalButton() const { return m_showLocal; }
    kaGuiButton* GetResetButton() const { return m_reset; }
    GUI_Label* GetNameLabel(int row) const { return m_names[row]; }
    GUI_Label* GetScoreLabel(int row) const { return m_scores[row]; }
    GUI_Label* GetStatistic(int index) const { return m_statistics[index]; }

    static void ResetAnswered(void* box);

private:
    static void Back(void* button);
    static void Submit(void* button);
    static void ShowOnline(void* button);
    static void ShowLocal(void* button);
    static void Reset(void* button);

    void ShowOnlineView(bool online);
    // Switches to the online view and fills the rows from the server; with
    // no usable answer the local rows stay in view.
    void ShowOnlineTable();
    void DisallowSubmit();

    kaGuiButton* m_submit;
    kaGuiButton* m_showOnline;
    kaGuiButton* m_showLocal;
    kaGuiButton* m_reset;
    GUI_Label* m_ranks[ProfileStore::TABLE_ROWS];
    GUI_Label* m_names[ProfileStore::TABLE_ROWS];
    GUI_Label* m_scores[ProfileStore::TABLE_ROWS];
    GUI_Label* m_statistics[4];
    int m_gameMode;
    bool m_onlineShown;
};

#endif
