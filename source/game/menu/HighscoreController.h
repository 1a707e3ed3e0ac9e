#ifndef HIGHSCORE_CONTROLLER_H
#define HIGHSCORE_CONTROLLER_H

#include "game/HighscoreEntry.h"
#include "game/ProfileStore.h"
#include "game/menu/MenuController.h"
#include "game/menu/QuestionController.h"

#include <memory>

class kaGuiButton;

// The highscore table of ten rows with the current player's statistics
// below it; Back, Reset table, and the buttons of the online table: Submit,
// Show online and Show local, of which only one of the last two shows. The
// online rows are the screen's own: the local table is never touched by
// them.
class HighscoreController : public MenuController
{
public:
    explicit HighscoreController(GameMenu& menu);

    void Init() override;
    // Opens the screen from the main menu.
    void Show();
    // A round was closed: the local view comes back, and a round that
    // entered the table at that row (-1 for none) is highlighted and may be
    // sent once.
    void RoundRecorded(int row);
    // Brings the labels up to date with the rows in view and the current
    // player, the given row (or none, -1) highlighted.
    void ShowTable(int highlightRow);

    int GetGameMode() const { return m_gameMode; }
    bool IsOnlineShown() const { return m_onlineShown; }
    bool MaySubmit() const { return m_maySubmit; }
    kaGuiButton* GetSubmitButton() const { return m_submit; }
    kaGuiButton* GetShowOnlineButton() const { return m_showOnline; }
    kaGuiButton* GetShowLocalButton() const { return m_showLocal; }
    kaGuiButton* GetResetButton() const { return m_reset; }
    GUI_Label* GetNameLabel(int row) const { return m_names[row]; }
    GUI_Label* GetScoreLabel(int row) const { return m_scores[row]; }
    GUI_Label* GetStatistic(int index) const { return m_statistics[index]; }

private:
    void Back();
    void Submit();
    void ShowLocal();
    void Reset();
    void ResetAnswered(bool yes);

    void ShowOnlineView(bool online);
    // Switches to the online view and fills the rows from the server; with
    // no usable answer the local rows stay in view.
    void ShowOnlineTable();
    void AllowSubmit();
    void DisallowSubmit();
    const HighscoreEntry& RowInView(int row) const;

    kaGuiButton* m_submit;
    kaGuiButton* m_showOnline;
    kaGuiButton* m_showLocal;
    kaGuiButton* m_reset;
    GUI_Label* m_ranks[ProfileStore::TABLE_ROWS];
    GUI_Label* m_names[ProfileStore::TABLE_ROWS];
    GUI_Label* m_scores[ProfileStore::TABLE_ROWS];
    GUI_Label* m_statistics[4];
    std::unique_ptr<QuestionController> m_resetQuestion;
    HighscoreEntry m_onlineRows[ProfileStore::TABLE_ROWS];
    int m_gameMode;
    bool m_onlineShown;
    // The online rows came from the server and are the ones in view.
    bool m_onlineRowsShown;
    // The round just entered into the local table may still be sent.
    bool m_maySubmit;
};

#endif
