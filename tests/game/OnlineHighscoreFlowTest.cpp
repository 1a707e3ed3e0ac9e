#include "GameMenuTestSupport.h"
#include "LoopbackServer.h"

#include "engine/kaMessageBox.h"
#include "engine/kaPlatformTestSupport.h"
#include "game/OnlineHighscores.h"
#include "game/PlayerProfile.h"
#include "game/menu/HighscoreController.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/QuestionController.h"
#include "game/menu/ResultController.h"
#include "oldgui/Label.h"

#include <cstdlib>
#include <string>

namespace
{
const char* const THREE_PLAYERS = "<?xml version=\"1.0\"?>\n<entry>"
                                  "<player name=\"Zed\">90000</player>"
                                  "<player name=\"Yoko\">80000</player>"
                                  "<player name=\"Xia\">70000</player>"
                                  "</entry>";

// The game with its highscore server on a loopback peer, named in the
// settings file next to the save file as a player would name theirs.
class OnlineHighscoreFlow : public GameMenuTest
{
protected:
    void SetUp() override
    {
        GameMenuTest::SetUp();
        UseServer(m_server.Address());
    }

    static void UseServer(const std::string& address)
    {
        WriteDiskFile("Marblefall.cfg", "highscore_server = " + address + "\n");
    }

    HighscoreController& Table() { return Menu().GetHighscore(); }

    // Ends a round of that score with the in-game Quit button, answered
    // yes, and goes on to the table from the round's result.
    void PlayRoundScoring(int score)
    {
        StartRound();
        app->GetCurrentProfile()->SetRoundScore(score);
        Click(Named(Menu().GetInGame().GetScreen(), "btn_ig_quit"));
        Click(Named(Menu().GetInGame().GetScreen(), "btn_yes"));
        Frames(2);
        Click(Named(Menu().GetResult().GetScreen(), "btn_result_scores"));
        Frames(1);
    }

    void OpenTableFromMainMenu()
    {
        Click(Named(Menu().GetMainMenu().GetScreen(), "btn_highscore"));
        app->RunFrame();
        ASSERT_EQ(Menu().GetActiveMenuScreen(), Table().GetScreen());
    }

    // The player Ann looks at the online table of three players.
    void ShowThreeOnline()
    {
        StartWithPlayer("Ann");
        OpenTableFromMainMenu();
        m_server.SetBody(THREE_PLAYERS);
        Click(Table().GetShowOnlineButton());
    }

    void LeaveTable()
    {
        Click(Named(Table().GetScreen(), "btn_hs_back"));
        app->RunFrame();
    }

    void ExpectRowShown(int row, const char* name, const char* score)
    {
        EXPECT_STREQ(Table().GetNameLabel(row)->GetText(), name) << "row " << row;
        EXPECT_STREQ(Table().GetScoreLabel(row)->GetText(), score) << "row " << row;
    }

    void ExpectLocalRowsShown()
    {
        ExpectRowShown(0, "Quillon", "50000");
        ExpectRowShown(9, "Kip Nova", "5000");
    }

    static bool IsDisabled(GUI_Widget* widget) { return widget->GetFlags() & GUI_FLAG_DISABLED; }

    LoopbackServer m_server;
    // A developer's own server setting must not leak into the test.
    ScopedVariable m_variable{OnlineHighscores::SERVER_VARIABLE, nullptr};
};

TEST_F(OnlineHighscoreFlow, SubmitSendsTheRoundOnceWithThePlayersValues)
{
    StartWithPlayer("Ann");
    Store().RowAt(9) = HighscoreEntry("Low", 1000, 1, 0);
    PlayRoundScoring(1234);
    ASSERT_EQ(State(), GameApplication::STATE_HIGHSCORE);
    ASSERT_FALSE(IsDisabled(Table().GetSubmitButton()));
    EXPECT_EQ(Table().GetGameMode(), 1);

    m_server.SetBody("ok");
    Click(Table().GetSubmitButton());
    Click(Table().GetSubmitButton());
    const std::vector<std::string> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u) << "the first press disables the button";
    EXPECT_EQ(LoopbackServer::RequestLine(requests[0]),
              std::string("GET ") + OnlineHighscores::SUBMIT_PATH +
                  "fname=Ann&fsurename=&fgame=MarblefallV1.02&fpoints=1234&fgamemode=1&fcompany=QUILLFAN HTTP/1.0");
    EXPECT_EQ(LoopbackServer::Header(requests[0], "User-Agent"), "TOLVEX(0.9/;p)");
    EXPECT_TRUE(IsDisabled(Table().GetSubmitButton()));
    EXPECT_FALSE(Menu().GetHighscore().MaySubmit());
}

TEST_F(OnlineHighscoreFlow, ShowOnlineFillsTheRowsAndShowLocalReadsTheSavedOnesBack)
{
    ShowThreeOnline();
    const std::vector<std::string> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(LoopbackServer::Target(requests[0]),
              std::string(OnlineHighscores::FETCH_PATH) + "&fgame=MarblefallV1.02&fgamemode=1&fmaxentries=10,");
    EXPECT_TRUE(Table().IsOnlineShown());
    ExpectRowShown(0, "Zed", "90000");
    ExpectRowShown(2, "Xia", "70000");
    for (int row = 3; row < ProfileStore::TABLE_ROWS; ++row)
        ExpectRowShown(row, " ", "0");
    EXPECT_TRUE(Table().GetResetButton()->GetFlags() & GUI_FLAG_HIDDEN);

    Click(Table().GetShowLocalButton());
    EXPECT_FALSE(Table().IsOnlineShown());
    EXPECT_STREQ(Store().RowAt(0).GetName(), "Quillon") << "read back from the save file";
    ExpectLocalRowsShown();
    EXPECT_EQ(m_server.Requests().size(), 1u);
}

TEST_F(OnlineHighscoreFlow, AFetchWithoutUsableAnswerLeavesTheLocalRows)
{
    struct sCase
    {
        const char* what;
        bool refused;
        std::string answer;
    };
    const sCase cases[] = {
        {"refused", true, ""},
        {"empty body", false, "HTTP/1.0 200 OK\r\n\r\n"},
        {"error page", false, "HTTP/1.0 500 Oops\r\n\r\n<html>broken</html>"},
        {"cut short", false, "HTTP/1.0 200 OK\r\n\r\n<entry><player name=\"a\">1</pla"},
    };
    StartWithPlayer("Ann");
    OpenTableFromMainMenu();
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        UseServer(c.refused ? "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort())
                            : m_server.Address());
        m_server.SetAnswer(c.answer);
        Click(Table().GetShowOnlineButton());
        EXPECT_TRUE(Table().IsOnlineShown());
        EXPECT_FALSE(IsDisabled(Table().GetShowLocalButton())) << "the player can go back";
        ExpectLocalRowsShown();
        EXPECT_STREQ(Store().RowAt(0).GetName(), "Quillon");
        Click(Table().GetShowLocalButton());
    }
}

TEST_F(OnlineHighscoreFlow, OpeningTheScreenAgainFetchesTheOnlineTableAgain)
{
    ShowThreeOnline();
    LeaveTable();
    EXPECT_EQ(State(), GameApplication::STATE_MAIN_MENU);
    EXPECT_STREQ(Store().RowAt(0).GetName(), "Quillon") << "leaving reloads the local rows";
    EXPECT_TRUE(Table().IsOnlineShown()) << "the view is remembered";

    m_server.SetBody("<entry><player name=\"Wim\">123</player></entry>");
    OpenTableFromMainMenu();
    EXPECT_EQ(m_server.Requests().size(), 2u);
    ExpectRowShown(0, "Wim", "123");
    ExpectRowShown(1, " ", "0");
    EXPECT_FALSE(IsDisabled(Table().GetShowLocalButton()));
    EXPECT_TRUE(IsDisabled(Table().GetShowOnlineButton()));
}

TEST_F(OnlineHighscoreFlow, ARoundAfterTheOnlineViewGoesIntoTheLocalTable)
{
    ShowThreeOnline();
    LeaveTable();

    PlayRoundScoring(46000);
    EXPECT_FALSE(Table().IsOnlineShown());
    ExpectRowShown(0, "Quillon", "50000");
    ExpectRowShown(1, "Ann", "46000");
    ProfileStore saved;
    saved.Load();
    EXPECT_STREQ(saved.RowAt(1).GetName(), "Ann");
    EXPECT_STREQ(saved.RowAt(2).GetName(), "Osric");
}

TEST_F(OnlineHighscoreFlow, EndingTheGameWhileTheOnlineTableShowsKeepsTheLocalTable)
{
    ShowThreeOnline();
    ExpectRowShown(0, "Zed", "90000");
    EXPECT_STREQ(Store().RowAt(0).GetName(), "Quillon") << "the online rows are the screen's own";

    app->Quit();
    ProfileStore saved;
    saved.Load();
    EXPECT_STREQ(saved.RowAt(0).GetName(), "Quillon");
    EXPECT_STREQ(saved.RowAt(9).GetName(), "Kip Nova");
}
}
