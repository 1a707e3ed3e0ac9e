#ifndef HIGHSCORE_CONTROLLER_H
#define HIGHSCORE_CONTROLLER_H

#include "board/DailyDate.h"
#include "game/HighscoreEntry.h"
#include "game/OnlineExchange.h"
#include "game/OnlineRounds.h"
#include "game/ProfileStore.h"
#include "game/menu/MenuController.h"
#include "game/menu/QuestionController.h"

#include <memory>
#include <string>

class ClickArea;
class kaGuiButton;
class RoundRecording;

// The highscore table of ten rows with the current player's statistics
// below it; Back, Reset table, and the buttons of the online table: Submit,
// Show online and Show local, of which only one of the last two shows. The
// online rows are the screen's own, the server's table of rounds it checked
// by replay, each with its depth: the local table is never touched by them.
// Submit sends the round's recording for the server to check. Exchanges
// with the server run beside the frame loop; a line under the table says
// how they go, with Retry when one failed. A round sent is kept in a file
// until a server answered for it, and sent again when the screen opens
// next.
// Its other view is the table of a day's daily dives, local or online,
// shown after a daily dive and switched to with Daily dive; Highscores
// switches back. A row of an online table whose recording the server keeps
// can be clicked to watch its round.
class HighscoreController : public MenuController
{
public:
    // What the round closed last was as a daily dive.
    enum eDailyRound
    {
        DAILY_NONE,
        DAILY_COUNTED,
        DAILY_PRACTICE
    };

    explicit HighscoreController(GameMenu& menu);

    void Init() override;
    // Opens the screen from the main menu.
    void Show();
    // A round was closed: the local view comes back, and a round that
    // entered the table at that row (-1 for none) is highlighted and, with
    // its recording, may be sent once.
    void RoundRecorded(int row, const RoundRecording* round);
    // Whether the current player's daily dive of that day would count on
    // this machine.
    bool DailyDiveCounts(const DailyDate& day) const;
    eDailyRound GetLastRoundDaily() const { return m_lastRoundDaily; }
    // The table of today's daily dives, or the usual one.
    void ShowDailyView(bool daily);
    bool IsDailyShown() const { return m_dailyView; }
    // Fetches the recording of that row of the online table and plays it
    // back, or says why it cannot.
    void Watch(int row);
    // Brings the labels up to date with the rows in view and the current
    // player, the given row (or none, -1) highlighted.
    void ShowTable(int highlightRow);
    // Once a frame: what follows a finished exchange.
    void Poll();
    bool IsExchanging() const { return m_exchange.IsBusy(); }
    const char* GetStatus() const;
    const char* GetHeading() const;

    int GetGameMode() const { return m_gameMode; }
    bool IsOnlineShown() const { return m_onlineShown; }
    bool MaySubmit() const { return m_maySubmit; }
    kaGuiButton* GetSubmitButton() const { return m_submit; }
    kaGuiButton* GetShowOnlineButton() const { return m_showOnline; }
    kaGuiButton* GetShowLocalButton() const { return m_showLocal; }
    kaGuiButton* GetResetButton() const { return m_reset; }
    kaGuiButton* GetRetryButton() const { return m_retry; }
    kaGuiButton* GetShowDailyButton() const { return m_showDaily; }
    kaGuiButton* GetShowBestButton() const { return m_showBest; }
    ClickArea* GetRowArea(int row) const { return m_rowAreas[row]; }
    GUI_Label* GetNameLabel(int row) const { return m_names[row]; }
    GUI_Label* GetScoreLabel(int row) const { return m_scores[row]; }
    GUI_Label* GetDepthLabel(int row) const { return m_depths[row]; }
    GUI_Label* GetStatistic(int index) const { return m_statistics[index]; }

private:
    enum eExchange
    {
        EXCHANGE_NONE,
        EXCHANGE_SUBMIT,
        EXCHANGE_FETCH
    };

    void Back();
    void Submit();
    void ShowLocal();
    void Retry();
    // Sends the round kept in the file, if there is one and nothing else is
    // under way; true when it was started.
    bool SendPending();
    // What follows the server's verdict on a round sent.
    void Answered(const OnlineRounds::sVerdict& verdict);
    void Fetch();
    void Failed(eExchange exchange);
    // Retry in Submit's place, or Submit back as it was.
    void ShowRetry(bool shown);
    void Say(const char* text);
    void Reset();
    void ResetAnswered(bool yes);

    void ShowOnlineView(bool online);
    // Switches to the online view and fills the rows from the server once
    // it answers; without a usable answer the local rows stay in view.
    void ShowOnlineTable();
    // Notes a finished daily dive in the local daily table; true when it
    // counted.
    bool RecordDaily(const RoundRecording& round);
    // The local rows of the day in view.
    void LoadDailyRows();
    // What follows the server's answer to a recording asked for.
    void Fetched(OnlineRounds::eFetch result, const RoundRecording& round, const std::string& player);
    // Reset shows on the usual local table only.
    void ShowResetButton();
    void AllowSubmit();
    void DisallowSubmit();
    const HighscoreEntry& RowInView(int row) const;

    kaGuiButton* m_submit;
    kaGuiButton* m_showOnline;
    kaGuiButton* m_showLocal;
    kaGuiButton* m_reset;
    kaGuiButton* m_retry;
    kaGuiButton* m_showDaily;
    kaGuiButton* m_showBest;
    ClickArea* m_rowAreas[ProfileStore::TABLE_ROWS];
    GUI_Label* m_heading;
    GUI_Label* m_status;
    GUI_Label* m_ranks[ProfileStore::TABLE_ROWS];
    GUI_Label* m_names[ProfileStore::TABLE_ROWS];
    GUI_Label* m_scores[ProfileStore::TABLE_ROWS];
    GUI_Label* m_depths[ProfileStore::TABLE_ROWS];
    GUI_Label* m_statistics[4];
    std::unique_ptr<QuestionController> m_resetQuestion;
    // The recording of the round that may be sent.
    std::unique_ptr<RoundRecording> m_round;
    HighscoreEntry m_onlineRows[ProfileStore::TABLE_ROWS];
    // The round number of each online row, by which its recording is
    // fetched; 0 for one that cannot be watched.
    long long m_onlineRounds[ProfileStore::TABLE_ROWS];
    HighscoreEntry m_dailyRows[ProfileStore::TABLE_ROWS];
    int m_dailyCount;
    bool m_dailyView;
    // The day whose dives the daily view shows.
    DailyDate m_day;
    eDailyRound m_lastRoundDaily;
    int m_gameMode;
    bool m_onlineShown;
    // The online rows came from the server and are the ones in view.
    bool m_onlineRowsShown;
    // How many of them the server sent.
    int m_onlineCount;
    // The round just entered into the local table may still be sent.
    bool m_maySubmit;
    OnlineExchange m_exchange;
    // What Retry does again.
    eExchange m_failed;
    // The online table is wanted once the exchange under way is over.
    bool m_fetchWanted;
};

#endif
