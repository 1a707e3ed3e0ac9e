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
#include "game/PendingSubmission.h"
#include "game/menu/ResultController.h"
#include "oldgui/Font.h"
#include "oldgui/Label.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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
        Settle();
    }

    // Frames until the exchange with the server is over, for at most as
    // long as the client waits for a server.
    void Settle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(12);
        while (Table().IsExchanging() && std::chrono::steady_clock::now() < end)
        {
            app->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(Table().IsExchanging());
        app->RunFrame();
    }

    // The player Ann looks at the online table of three players.
    void ShowThreeOnline()
    {
        StartWithPlayer("Ann");
        OpenTableFromMainMenu();
        m_server.SetBody(THREE_PLAYERS);
        Click(Table().GetShowOnlineButton());
        Settle();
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
    Settle();
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(305)) << "Sent";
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
    EXPECT_STREQ(Table().GetHeading(), MenuController::Text(308)) << "Online table";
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
        Settle();
        EXPECT_TRUE(Table().IsOnlineShown());
        EXPECT_STREQ(Table().GetStatus(), MenuController::Text(306)) << "Could not reach...";
        EXPECT_STREQ(Table().GetHeading(), MenuController::Text(307)) << "the local rows are what shows";
        EXPECT_FALSE(IsDisabled(Table().GetRetryButton()));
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
    Settle();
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

// Whatever names a server sends, each stays in its column and shows what
// it is.
TEST_F(OnlineHighscoreFlow, NamesFromTheServerAreShownSafely)
{
    StartWithPlayer("Ann");
    OpenTableFromMainMenu();
    m_server.SetBody("<entry><player name=\"" + std::string(60, 'W') +
                     "\">900</player>"
                     "<player name=\"\xFF\xFE" "broken\">800</player>"
                     "<player name=\"evil\xE2\x80\xAEtxt\">700</player>"
                     "<player name=\"Zo\xC3\xAB\">-5</player></entry>");
    Click(Table().GetShowOnlineButton());
    Settle();
    const std::string longName = Table().GetNameLabel(0)->GetText();
    EXPECT_EQ(longName.substr(longName.size() - 3), "\xE2\x80\xA6") << "cut with an ellipsis";
    EXPECT_EQ(longName.find_first_not_of('W'), longName.size() - 3);
    GUI_Font* font = Menu().GetFont(20);
    ASSERT_NE(font, nullptr);
    EXPECT_LE(font->GetTextSize(longName.c_str()).w, 176) << "within the name column";
    EXPECT_GT(font->GetTextSize((longName.substr(0, longName.size() - 3) + "W\xE2\x80\xA6").c_str()).w, 176)
        << "and no shorter than it must be";
    ExpectRowShown(1, "\xEF\xBF\xBD\xEF\xBF\xBD" "broken", "800");
    ExpectRowShown(2, "evil\xEF\xBF\xBDtxt", "700");
    ExpectRowShown(3, "Zo\xC3\xAB", "0");
}

TEST_F(OnlineHighscoreFlow, AnEmptyOnlineTableSaysSo)
{
    StartWithPlayer("Ann");
    OpenTableFromMainMenu();
    m_server.SetBody("<entry></entry>");
    Click(Table().GetShowOnlineButton());
    Settle();
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(309));
    EXPECT_STREQ(Table().GetHeading(), MenuController::Text(308));
}

TEST_F(OnlineHighscoreFlow, AScoreThatCouldNotBeSentIsKeptRetriedAndSentOnce)
{
    StartWithPlayer("Ann");
    Store().RowAt(9) = HighscoreEntry("Low", 1000, 1, 0);
    PlayRoundScoring(1234);
    UseServer("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    Click(Table().GetSubmitButton());
    Settle();
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(306));
    ASSERT_FALSE(IsDisabled(Table().GetRetryButton()));
    EXPECT_TRUE(PathExists(PendingSubmission::GetFileName())) << "kept for later";

    // The server is back: Retry sends the kept round, and it is gone.
    UseServer(m_server.Address());
    m_server.SetBody("ok");
    Click(Table().GetRetryButton());
    Settle();
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(305));
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_NE(LoopbackServer::Target(m_server.Requests()[0]).find("fpoints=1234"), std::string::npos);
    EXPECT_FALSE(PathExists(PendingSubmission::GetFileName()));
}

TEST_F(OnlineHighscoreFlow, ARoundLeftUnsentIsSentOnceWhenTheGameComesBack)
{
    StartWithPlayer("Ann");
    Store().RowAt(9) = HighscoreEntry("Low", 1000, 1, 0);
    PlayRoundScoring(1234);
    UseServer("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    Click(Table().GetSubmitButton());
    Settle();
    ASSERT_TRUE(PathExists(PendingSubmission::GetFileName()));

    // The game ends with the round unsent and starts again.
    TearDown();
    UseServer(m_server.Address());
    m_server.SetBody("ok");
    SetUp();
    GoTo(GameApplication::STATE_MAIN_MENU);
    OpenTableFromMainMenu();
    EXPECT_EQ(m_server.Requests().size(), 1u);
    EXPECT_FALSE(PathExists(PendingSubmission::GetFileName()));
    LeaveTable();
    OpenTableFromMainMenu();
    EXPECT_EQ(m_server.Requests().size(), 1u) << "sent once";
}

TEST_F(OnlineHighscoreFlow, FramesGoOnWhileAServerHoldsOrDripsItsAnswer)
{
    for (bool drip : {false, true})
    {
        SCOPED_TRACE(drip ? "a server that drips its answer" : "a server that never answers");
        if (drip)
        {
            // Leaving the game gives the held exchange up.
            TearDown();
            std::remove("Marblefall.dat");
            SetUp();
            m_server.Drip(THREE_PLAYERS, 50);
        }
        else
        {
            m_server.Hold();
        }
        StartWithPlayer("Ann");
        OpenTableFromMainMenu();
        Click(Table().GetShowOnlineButton());
        ASSERT_TRUE(Table().IsExchanging());
        std::vector<double> frames;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < end)
        {
            const auto start = std::chrono::steady_clock::now();
            app->RunFrame();
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        EXPECT_TRUE(Table().IsExchanging()) << "the server still holds the exchange";
        // A frame that waited for the server would take seconds; on a busy
        // machine an odd frame may still take longer than most.
        std::sort(frames.begin(), frames.end());
        const double slowest = frames.back();
        const double ninetieth = frames[frames.size() * 9 / 10];
        EXPECT_LT(ninetieth, 50.0) << frames.size() << " frames, the slowest " << slowest << " ms";
        EXPECT_LT(slowest, 250.0) << frames.size() << " frames, nine in ten within " << ninetieth << " ms";
        std::printf("%zu frames, nine in ten within %.1f ms, the slowest %.1f ms\n", frames.size(), ninetieth, slowest);
    }
}
