/*
 * Runs the online highscore screen against a loopback HTTP peer, or against the scores program
 * itself. It covers sending round recordings, showing the online table, the daily dive's tables
 * and watching a row's recorded round. The fixture writes the peer's address into the settings
 * file at SetUp. Tests then set the peer's body or whole answer, click through the menus, and call
 * Settle to run frames until the screen's exchange ends. Afterwards they check the peer's requests
 * by request line, target, header and body, the labels on the screen, and whether the kept
 * submission files exist. DailyDiveFlow adds the daily dive from the main menu and records its
 * lines.
 */
#include "GameMenuTestSupport.h"
#include "LoopbackServer.h"
#include "ScoresProgram.h"

#include "board/DailyDate.h"
#include "board/PuzzleBoard.h"
#include "board/RoundRecording.h"
#include "engine/kaMessageBox.h"
#include "engine/kaPlatformTestSupport.h"
#include "game/DailyTable.h"
#include "game/OnlineHighscores.h"
#include "game/OnlineRounds.h"
#include "game/PlayerProfile.h"
#include "game/TextPattern.h"
#include "game/menu/ClickArea.h"
#include "game/menu/HelpController.h"
#include "game/menu/HighscoreController.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"
#include "game/PendingSubmission.h"
#include "game/menu/QuestionController.h"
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
// The depth shown is 5 × (level + 1), so levels 11, 0 and 3 show 60, 5 and 20 before the unit of
// text 316.
const char* const THREE_PLAYERS = "<?xml version=\"1.0\"?>\n<entry>"
                                  "<player name=\"Zed\" level=\"11\" rules=\"2\" round=\"7\">90000</player>"
                                  "<player name=\"Yoko\" level=\"0\" rules=\"2\" round=\"5\">80000</player>"
                                  "<player name=\"Xia\" level=\"3\" rules=\"2\" round=\"9\">70000</player>"
                                  "</entry>";
// A verdict that accepts the round.
const char* const STORED = "<?xml version=\"1.0\"?>\n<verdict result=\"stored\" round=\"12\" score=\"0\" "
                           "level=\"0\">the round replays to what it claims</verdict>";

// A verdict of the server's refusing a round for that reason.
std::string Refused(const std::string& reason)
{
    // For example, Refused("rate") gives a verdict with result "refused" and reason "rate", which
    // the status maps to text 339.
    return "<?xml version=\"1.0\"?>\n<verdict result=\"refused\" reason=\"" + reason + "\">why</verdict>";
}

// The game with its highscore server on a loopback peer, named in the
// settings file next to the save file as a player would name theirs.
class OnlineHighscoreFlow : public GameMenuTest
{
protected:
    void SetUp() override
    {
        GameMenuTest::SetUp();
        // The game is set up first, and only then is its settings file made to name this test's
        // peer.
        UseServer(m_server.Address());
    }

    static void UseServer(const std::string& address)
    {
        // The whole settings file is overwritten. Tests also call this in the middle of a game,
        // and the next exchange goes to the new address.
        WriteDiskFile("Marblefall.cfg", "highscore_server = " + address + "\n");
    }

    HighscoreController& Table() { return Menu().GetHighscore(); }

    // Ends a round of that score with the in-game Quit button, answered
    // yes, and goes on to the table from the round's result.
    void PlayRoundScoring(int score)
    {
        // The score is set straight on the profile. Quit answered Yes ends the round, two frames
        // reach the result, and one more frame after Highscores reaches the table.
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
        // If the exchange is still running after 12 seconds, the ASSERT fails.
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

    // The depth defaults to " ", which is what a row without one shows; an empty row shows " " and
    // "0".
    void ExpectRowShown(int row, const char* name, const char* score, const char* depth = " ")
    {
        EXPECT_STREQ(Table().GetNameLabel(row)->GetText(), name) << "row " << row;
        EXPECT_STREQ(Table().GetScoreLabel(row)->GetText(), score) << "row " << row;
        EXPECT_STREQ(Table().GetDepthLabel(row)->GetText(), depth) << "row " << row;
    }

    // Ann finishes a round that enters the local table, ready to submit.
    void PlayRoundToSubmit()
    {
        StartWithPlayer("Ann");
        // The row at index 9 gets 1000 points, so a round of 1234 outscores it, enters the table
        // and enables Submit.
        Store().RowAt(9) = HighscoreEntry("Low", 1000, 1, 0);
        PlayRoundScoring(1234);
        ASSERT_EQ(State(), GameApplication::STATE_HIGHSCORE);
        ASSERT_FALSE(IsDisabled(Table().GetSubmitButton()));
    }

    // The recording a request carries, read back as the server reads it.
    static RoundRecording SentRound(const std::string& request)
    {
        // The request's body is parsed as a RoundRecording, and the EXPECT reports the parser's
        // error text.
        RoundRecording round;
        std::string error;
        EXPECT_TRUE(round.Parse(LoopbackServer::Body(request), error)) << error;
        return round;
    }

    void ExpectLocalRowsShown()
    {
        ExpectRowShown(0, "Quillon", "50000");
        ExpectRowShown(9, "Kip Nova", "5000");
    }

    // A flag test on the widget; other tests test GUI_FLAG_HIDDEN the same way.
    static bool IsDisabled(GUI_Widget* widget) { return widget->GetFlags() & GUI_FLAG_DISABLED; }

    LoopbackServer m_server;
    // A developer's own server setting must not leak into the test.
    ScopedVariable m_variable{OnlineHighscores::SERVER_VARIABLE, nullptr};
};

TEST_F(OnlineHighscoreFlow, SubmitSendsTheRoundsRecordingOnceForTheServerToCheck)
{
    PlayRoundToSubmit();
    m_server.SetBody(STORED);
    // The second click comes before any frame has run, so one request shows that the first click
    // already disabled the button.
    Click(Table().GetSubmitButton());
    Click(Table().GetSubmitButton());
    Settle();
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(330)) << "Checked by replay and entered online";
    const std::vector<std::string> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u) << "the first press disables the button";
    EXPECT_EQ(LoopbackServer::RequestLine(requests[0]),
              std::string("POST ") + OnlineRounds::SUBMIT_PATH + "name=Ann HTTP/1.0");
    // The header is compared with this string exactly.
    EXPECT_EQ(LoopbackServer::Header(requests[0], "User-Agent"), "TOLVEX(0.9/;p)");
    const RoundRecording sent = SentRound(requests[0]);
    ASSERT_TRUE(sent.HasOutcome()) << "the round as it ended";
    EXPECT_EQ(sent.GetRulesVersion(), PuzzleBoard::RULES_VERSION);
    EXPECT_FALSE(sent.IsDaily());
    EXPECT_GT(sent.GetFrameCount(), 0);
    EXPECT_TRUE(IsDisabled(Table().GetSubmitButton()));
    EXPECT_FALSE(Menu().GetHighscore().MaySubmit());
    // Once the round is stored, both kept files are gone.
    EXPECT_FALSE(PathExists(PendingSubmission::GetFileName()));
    EXPECT_FALSE(PathExists(PendingSubmission::GetRoundFileName()));
}

// Each of the server's answers to a round reaches the status line; a round
// refused for good is dropped, one refused for now is kept for Retry.
TEST_F(OnlineHighscoreFlow, EachVerdictOnARoundReachesTheScreen)
{
    struct sCase
    {
        const char* what;
        std::string answer;
        int text;
        bool kept;
    };
    // The practice verdict carries its own round and day attributes.
    const std::string practice = "<verdict result=\"practice\" round=\"3\" day=\"2026-12-13\">practice</verdict>";
    // Only text 339, for rate and busy, text 340, for storage and stopped, and an answer that is
    // not a verdict keep the round and enable Retry. Every other refusal, and an unknown reason,
    // drops the round.
    const sCase cases[] = {
        {"stored", STORED, 330, false},
        {"practice", practice, 331, false},
        {"another version", Refused("rules"), 310, false},
        {"replays otherwise", Refused("replay"), 332, false},
        {"damaged", Refused("damaged"), 333, false},
        {"a day that is over", Refused("day"), 334, false},
        {"another board", Refused("board"), 335, false},
        {"too slow to check", Refused("time"), 336, false},
        {"a name refused", Refused("name"), 337, false},
        {"too large", Refused("size"), 338, false},
        {"too many from here", Refused("rate"), 339, true},
        {"too many at once", Refused("busy"), 339, true},
        {"tables busy", Refused("storage"), 340, true},
        {"shutting down", Refused("stopped"), 340, true},
        {"a reason of a newer server", Refused("moon"), 341, false},
        {"no verdict", "<html>oops</html>", 306, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // TearDown, removing the save file and SetUp make each case a new game without the earlier
        // case's rows.
        TearDown();
        std::remove("Marblefall.dat");
        SetUp();
        PlayRoundToSubmit();
        m_server.SetBody(c.answer);
        Click(Table().GetSubmitButton());
        Settle();
        EXPECT_STREQ(Table().GetStatus(), MenuController::Text(c.text));
        // Whether the round was kept is shown by both its files existing, and the Retry button is
        // enabled only then.
        EXPECT_EQ(PathExists(PendingSubmission::GetFileName()), c.kept);
        EXPECT_EQ(PathExists(PendingSubmission::GetRoundFileName()), c.kept);
        EXPECT_EQ(IsDisabled(Table().GetRetryButton()), !c.kept) << "Retry shows for a round kept";
        // The kept round is removed so that the next case begins without one.
        PendingSubmission::Remove();
    }
}

// The whole way with the real server: the round is replayed, stored, and
// shows in the online table with its depth.
TEST_F(OnlineHighscoreFlow, ARoundSubmittedToTheRealServerShowsInTheOnlineTable)
{
    const std::string database = "MarblefallScoresTest.db";
    std::remove(database.c_str());
    ScoresProgram server(database);
    // A port of 0 means the scores program could not be started.
    ASSERT_NE(server.Port(), 0);
    UseServer(server.Address());
    PlayRoundToSubmit();
    Click(Table().GetSubmitButton());
    Settle();
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(330));

    Click(Table().GetShowOnlineButton());
    Settle();
    EXPECT_STREQ(Table().GetHeading(), MenuController::Text(308));
    // Ann's round of 0 points shows depth 5, that is level 0, and it is the only row.
    const std::string depth = "5 " + std::string(MenuController::Text(316));
    ExpectRowShown(0, "Ann", "0", depth.c_str());
    ExpectRowShown(1, " ", "0");
    std::remove(database.c_str());
}

TEST_F(OnlineHighscoreFlow, ShowOnlineFillsTheRowsAndShowLocalReadsTheSavedOnesBack)
{
    ShowThreeOnline();
    const std::vector<std::string> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Showing online asks for ten rows.
    EXPECT_EQ(LoopbackServer::Target(requests[0]), std::string(OnlineRounds::TABLE_PATH) + "count=10");
    EXPECT_TRUE(Table().IsOnlineShown());
    EXPECT_STREQ(Table().GetHeading(), MenuController::Text(308)) << "Online table";
    const std::string unit = MenuController::Text(316);
    ExpectRowShown(0, "Zed", "90000", ("60 " + unit).c_str());
    ExpectRowShown(1, "Yoko", "80000", ("5 " + unit).c_str());
    ExpectRowShown(2, "Xia", "70000", ("20 " + unit).c_str());
    for (int row = 3; row < ProfileStore::TABLE_ROWS; ++row)
        ExpectRowShown(row, " ", "0");
    // Reset is hidden in the online view, since the rows there are not the player's.
    EXPECT_TRUE(Table().GetResetButton()->GetFlags() & GUI_FLAG_HIDDEN);

    Click(Table().GetShowLocalButton());
    EXPECT_FALSE(Table().IsOnlineShown());
    EXPECT_STREQ(Store().RowAt(0).GetName(), "Quillon") << "read back from the save file";
    ExpectLocalRowsShown();
    // Going back to the local rows reads the save file and sends nothing to the server.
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
    // The refused case has no answer because its address is an unused port. The others set the
    // peer's whole HTTP answer through SetAnswer, status line included.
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
        // The screen stays in the online view but shows the local rows under heading 307, and both
        // Retry and Show local stay usable.
        EXPECT_TRUE(Table().IsOnlineShown());
        EXPECT_STREQ(Table().GetStatus(), MenuController::Text(306)) << "Could not reach...";
        EXPECT_STREQ(Table().GetHeading(), MenuController::Text(307)) << "the local rows are what shows";
        EXPECT_FALSE(IsDisabled(Table().GetRetryButton()));
        EXPECT_FALSE(IsDisabled(Table().GetShowLocalButton())) << "the player can go back";
        ExpectLocalRowsShown();
        EXPECT_STREQ(Store().RowAt(0).GetName(), "Quillon");
        // Show local runs between cases, so each click on Show online starts from the local view.
        Click(Table().GetShowLocalButton());
    }
}

TEST_F(OnlineHighscoreFlow, OpeningTheScreenAgainFetchesTheOnlineTableAgain)
{
    ShowThreeOnline();
    LeaveTable();
    EXPECT_EQ(State(), GameApplication::STATE_MAIN_MENU);
    EXPECT_STREQ(Store().RowAt(0).GetName(), "Quillon") << "leaving reloads the local rows";
    // The view is remembered, so opening the table again fetches the online rows again.
    EXPECT_TRUE(Table().IsOnlineShown()) << "the view is remembered";

    // Wim has level 1, so the depth shown is 10.
    m_server.SetBody("<entry><player name=\"Wim\" level=\"1\">123</player></entry>");
    OpenTableFromMainMenu();
    Settle();
    EXPECT_EQ(m_server.Requests().size(), 2u);
    ExpectRowShown(0, "Wim", "123", ("10 " + std::string(MenuController::Text(316))).c_str());
    ExpectRowShown(1, " ", "0");
    EXPECT_FALSE(IsDisabled(Table().GetShowLocalButton()));
    // While the online view shows, Show online is disabled and Show local is enabled.
    EXPECT_TRUE(IsDisabled(Table().GetShowOnlineButton()));
}

TEST_F(OnlineHighscoreFlow, ARoundAfterTheOnlineViewGoesIntoTheLocalTable)
{
    ShowThreeOnline();
    LeaveTable();

    // A score of 46000 falls below Quillon's 50000 and above the row that held place 1. Ann goes
    // into that place, and Osric moves down to row 2 in the saved file.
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
    ExpectRowShown(0, "Zed", "90000", ("60 " + std::string(MenuController::Text(316))).c_str());
    EXPECT_STREQ(Store().RowAt(0).GetName(), "Quillon") << "the online rows are the screen's own";

    // Quitting saves the local rows only.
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
    // Four names are sent: one far wider than its column; one starting with two bytes that are not
    // UTF-8; one with a sequence in its middle that must not show as it is; and a valid UTF-8 name
    // with a negative score.
    m_server.SetBody("<entry><player name=\"" + std::string(60, 'W') +
                     "\">900</player>"
                     "<player name=\"\xFF\xFE" "broken\">800</player>"
                     "<player name=\"evil\xE2\x80\xAEtxt\">700</player>"
                     "<player name=\"Zo\xC3\xAB\">-5</player></entry>");
    Click(Table().GetShowOnlineButton());
    Settle();
    const std::string longName = Table().GetNameLabel(0)->GetText();
    // The last three bytes shown are the ellipsis, and everything before them is W.
    EXPECT_EQ(longName.substr(longName.size() - 3), "\xE2\x80\xA6") << "cut with an ellipsis";
    EXPECT_EQ(longName.find_first_not_of('W'), longName.size() - 3);
    GUI_Font* font = Menu().GetFont(20);
    ASSERT_NE(font, nullptr);
    // At font size 20 the cut name fits the 176-pixel column, and one more W before the ellipsis
    // would not, so the cut keeps as many Ws as fit.
    EXPECT_LE(font->GetTextSize(longName.c_str()).w, 176) << "within the name column";
    EXPECT_GT(font->GetTextSize((longName.substr(0, longName.size() - 3) + "W\xE2\x80\xA6").c_str()).w, 176)
        << "and no shorter than it must be";
    const std::string depth = "5 " + std::string(MenuController::Text(316));
    // Each of the two bad bytes becomes the same three-byte sequence, and so does the sequence in
    // the middle of the third name.
    ExpectRowShown(1, "\xEF\xBF\xBD\xEF\xBF\xBD" "broken", "800", depth.c_str());
    ExpectRowShown(2, "evil\xEF\xBF\xBDtxt", "700", depth.c_str());
    // A negative score shows as 0.
    ExpectRowShown(3, "Zo\xC3\xAB", "0", depth.c_str());
}

TEST_F(OnlineHighscoreFlow, AnEmptyOnlineTableSaysSo)
{
    StartWithPlayer("Ann");
    OpenTableFromMainMenu();
    m_server.SetBody("<entry></entry>");
    Click(Table().GetShowOnlineButton());
    Settle();
    // An empty table gives status 309 under the online heading.
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(309));
    EXPECT_STREQ(Table().GetHeading(), MenuController::Text(308));
}

TEST_F(OnlineHighscoreFlow, ARoundThatCouldNotBeSentIsKeptRetriedAndSentOnce)
{
    PlayRoundToSubmit();
    // With the address pointing at an unused port, Submit fails with text 306 and keeps both
    // files.
    UseServer("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    Click(Table().GetSubmitButton());
    Settle();
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(306));
    ASSERT_FALSE(IsDisabled(Table().GetRetryButton()));
    EXPECT_TRUE(PathExists(PendingSubmission::GetFileName())) << "kept for later";
    EXPECT_TRUE(PathExists(PendingSubmission::GetRoundFileName())) << "with its recording";

    // The server is back: Retry sends the kept round, and it is gone.
    UseServer(m_server.Address());
    // The peer counts only this Retry, because the failed send went to the unused port.
    m_server.SetBody(STORED);
    Click(Table().GetRetryButton());
    Settle();
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(330));
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_TRUE(SentRound(m_server.Requests()[0]).HasOutcome());
    EXPECT_FALSE(PathExists(PendingSubmission::GetFileName()));
    EXPECT_FALSE(PathExists(PendingSubmission::GetRoundFileName()));
}

TEST_F(OnlineHighscoreFlow, ARoundLeftUnsentIsSentOnceWhenTheGameComesBack)
{
    PlayRoundToSubmit();
    UseServer("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    Click(Table().GetSubmitButton());
    Settle();
    ASSERT_TRUE(PathExists(PendingSubmission::GetFileName()));

    // The game ends with the round unsent and starts again.
    TearDown();
    // TearDown and SetUp leave the kept files on disk, so this works as a restart; the address is
    // changed back in between.
    UseServer(m_server.Address());
    m_server.SetBody(STORED);
    SetUp();
    GoTo(GameApplication::STATE_MAIN_MENU);
    OpenTableFromMainMenu();
    // Opening the table sends the kept round without a click, as a POST with its recording.
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(LoopbackServer::RequestLine(m_server.Requests()[0]),
              std::string("POST ") + OnlineRounds::SUBMIT_PATH + "name=Ann HTTP/1.0");
    EXPECT_FALSE(PathExists(PendingSubmission::GetFileName()));
    LeaveTable();
    OpenTableFromMainMenu();
    // Once sent, the round is not sent again when the table opens a second time.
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
            // A fresh game is set up for the dripping server.
            std::remove("Marblefall.dat");
            SetUp();
            // The peer sends the three rows through Drip.
            m_server.Drip(THREE_PLAYERS, 50);
        }
        else
        {
            // Hold keeps the request open without answering.
            m_server.Hold();
        }
        StartWithPlayer("Ann");
        OpenTableFromMainMenu();
        Click(Table().GetShowOnlineButton());
        ASSERT_TRUE(Table().IsExchanging());
        std::vector<double> frames;
        // For 1.5 seconds every frame is timed on its own while the exchange is running.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < end)
        {
            const auto start = std::chrono::steady_clock::now();
            app->RunFrame();
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        EXPECT_TRUE(Table().IsExchanging()) << "the server still holds the exchange";
        EXPECT_STREQ(Table().GetStatus(), MenuController::Text(317)) << "the screen says it is asking";
        // A frame that waited for the server would take its ten seconds'
        // time-out; on a busy machine an odd frame may still take a few
        // hundred milliseconds.
        std::sort(frames.begin(), frames.end());
        const double slowest = frames.back();
        // After sorting, index size × 9 / 10 is the ninetieth percentile: with 400 frames it is
        // index 360, so 360 frames are no slower than it.
        const double ninetieth = frames[frames.size() * 9 / 10];
        EXPECT_LT(ninetieth, 50.0) << frames.size() << " frames, the slowest " << slowest << " ms";
        EXPECT_LT(slowest, 1000.0) << frames.size() << " frames, nine in ten within " << ninetieth << " ms";
        // The frame times are printed whether the test passes or fails.
        std::printf("%zu frames, nine in ten within %.1f ms, the slowest %.1f ms\n", frames.size(), ninetieth, slowest);
    }
}

// A score kept unsent by an older game, without a recording, still reaches
// the old table it was meant for.
TEST_F(OnlineHighscoreFlow, AnOlderGamesUnsentScoreGoesToTheOldTable)
{
    // A kept score with a name, points and mode but no recording file.
    PendingSubmission old;
    old.name = "Ann";
    old.points = 1234;
    old.mode = 1;
    ASSERT_TRUE(old.Save());
    // The peer answers with a plain "ok" body.
    m_server.SetBody("ok");
    StartWithPlayer("Ann");
    OpenTableFromMainMenu();
    ASSERT_EQ(m_server.Requests().size(), 1u);
    // The old table takes the score as a GET, with name, points and mode in its query.
    EXPECT_EQ(LoopbackServer::RequestLine(m_server.Requests()[0]),
              std::string("GET ") + OnlineHighscores::SUBMIT_PATH +
                  "fname=Ann&fsurename=&fgame=MarblefallV1.02&fpoints=1234&fgamemode=1&fcompany=QUILLFAN HTTP/1.0");
    // On success the status is text 305 and the kept file is removed.
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(305));
    EXPECT_FALSE(PathExists(PendingSubmission::GetFileName()));
}

namespace
{
// The line under the board, and the day table's heading, for today.
std::string ForToday(int pattern)
{
    // Fill puts today's date text into the pattern at its one slot.
    return TextPattern::Fill(MenuController::Text(pattern), {DailyDate::Today().ToText()});
}

// A recording of a round of that many frames and no move, as a server
// keeps it for a row to be watched.
std::string RecordingOfFrames(int frames)
{
    // One AddFrame of 1.0 per frame and no move; ToText is the text form the peer sends back for a
    // row.
    RoundRecording round(4711);
    for (int i = 0; i < frames; ++i)
        round.AddFrame(1.0f);
    return round.ToText();
}

// Only Zed has a round id, 7, so only row 0 can be watched. Levels 2 and 0 show depths 15 and 5.
const char* const WATCHABLE_ROW = "<entry><player name=\"Zed\" level=\"2\" rules=\"1\" round=\"7\">900</player>"
                                  "<player name=\"Yoko\" level=\"0\" rules=\"1\">800</player></entry>";
}

// Adds the daily dive to OnlineHighscoreFlow. DiveAndQuit plays one dive from the main menu, quits
// it, and records the line under the board in m_lines and the result's daily line in m_results, in
// the order the dives were played.
class DailyDiveFlow : public OnlineHighscoreFlow
{
protected:
    // Daily dive from the main menu, Quit round answered yes, and the
    // result's Highscores.
    void DiveAndQuit()
    {
        // The daily dive goes from the main menu straight to STATE_ARCADE, without the help first.
        Click(Named(Menu().GetMainMenu().GetScreen(), "btn_daily"));
        app->RunFrame();
        ASSERT_EQ(State(), GameApplication::STATE_ARCADE);
        // The line is read right after the round starts, before Quit.
        m_lines.push_back(Menu().GetInGame().GetLine());
        Click(Named(Menu().GetInGame().GetScreen(), "btn_ig_quit"));
        Click(Named(Menu().GetInGame().GetScreen(), "btn_yes"));
        Frames(2);
        ASSERT_TRUE(Menu().GetResult().IsOpen());
        // The result's daily line is read before going on to the table.
        m_results.push_back(Menu().GetResult().GetDailyLine());
        Click(Named(Menu().GetResult().GetScreen(), "btn_result_scores"));
        Frames(1);
        ASSERT_EQ(State(), GameApplication::STATE_HIGHSCORE);
    }

    std::vector<std::string> m_lines;
    std::vector<std::string> m_results;
};

// With the real server: the day's first dive counts here and there, the
// second is practice in both, and each is said so before, after and on the
// day's table.
TEST_F(DailyDiveFlow, TheFirstDailyDiveCountsAndTheSecondIsPractice)
{
    const std::string database = "MarblefallScoresDaily.db";
    std::remove(database.c_str());
    ScoresProgram server(database);
    ASSERT_NE(server.Port(), 0);
    UseServer(server.Address());
    StartWithPlayer("Ann");
    // Today's date is taken once, for the local and online daily tables read at the end.
    const DailyDate today = DailyDate::Today();

    DiveAndQuit();
    EXPECT_TRUE(Table().IsDailyShown());
    // The table after a dive shows today's local daily rows under heading 345.
    EXPECT_EQ(Table().GetHeading(), ForToday(345));
    ExpectRowShown(0, "Ann", "0", ("5 " + std::string(MenuController::Text(316))).c_str());
    Click(Table().GetSubmitButton());
    Settle();
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(330));
    LeaveTable();

    DiveAndQuit();
    Click(Table().GetSubmitButton());
    Settle();
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(331)) << "the server's word: practice";

    EXPECT_EQ(m_lines, (std::vector<std::string>{ForToday(342), ForToday(343)}));
    EXPECT_EQ(m_results, (std::vector<std::string>{MenuController::Text(344), MenuController::Text(353)}));
    DailyTable local;
    std::string error;
    ASSERT_TRUE(local.Load(DailyTable::GetFileName(), error)) << error;
    // Only the counted dive is in the local daily table; practice is not kept.
    ASSERT_EQ(local.GetRows(today).size(), 1u) << "practice is not kept";
    EXPECT_EQ(local.GetRows(today)[0].name, "Ann");
    std::vector<OnlineRounds::sRow> online;
    // The daily table is fetched from the server directly, bypassing the screen.
    ASSERT_TRUE(OnlineRounds(server.Address().c_str()).FetchDaily(today, online));
    ASSERT_EQ(online.size(), 1u) << "the server counted the first dive only";
    EXPECT_STREQ(online[0].name.GetString(), "Ann");

    // The day's online table, and the usual table back with Highscores.
    Click(Table().GetShowOnlineButton());
    // The day's online table shows under heading 346.
    Settle();
    EXPECT_EQ(Table().GetHeading(), ForToday(346));
    ExpectRowShown(0, "Ann", "0", ("5 " + std::string(MenuController::Text(316))).c_str());
    // Show best goes back to the usual online table, heading 308. The dives are not in it, so its
    // first row is empty.
    Click(Table().GetShowBestButton());
    Settle();
    EXPECT_FALSE(Table().IsDailyShown());
    EXPECT_STREQ(Table().GetHeading(), MenuController::Text(308));
    ExpectRowShown(0, " ", "0");
    std::remove(database.c_str());
}

TEST_F(DailyDiveFlow, PlayAgainAfterADailyDiveDivesAgainOnTheDaysBoard)
{
    StartWithPlayer("Ann");
    Click(Named(Menu().GetMainMenu().GetScreen(), "btn_daily"));
    app->RunFrame();
    Click(Named(Menu().GetInGame().GetScreen(), "btn_ig_quit"));
    Click(Named(Menu().GetInGame().GetScreen(), "btn_yes"));
    Frames(2);
    // Again after a daily dive starts another dive on the same day's board.
    Click(Named(Menu().GetResult().GetScreen(), "btn_again"));
    app->RunFrame();
    ASSERT_EQ(State(), GameApplication::STATE_ARCADE);
    // The line shows 343, as for a second dive of the day.
    EXPECT_EQ(Menu().GetInGame().GetLine(), ForToday(343));
    Click(Named(Menu().GetInGame().GetScreen(), "btn_ig_quit"));
    Click(Named(Menu().GetInGame().GetScreen(), "btn_yes"));
    Frames(2);
    Click(Named(Menu().GetResult().GetScreen(), "btn_result_scores"));
    Frames(1);

    // What goes to the server names the day and was played on its board.
    m_server.SetBody("<verdict result=\"practice\" round=\"3\">practice</verdict>");
    // The peer answers with a practice verdict.
    Click(Table().GetSubmitButton());
    Settle();
    ASSERT_EQ(m_server.Requests().size(), 1u);
    const RoundRecording sent = SentRound(m_server.Requests()[0]);
    EXPECT_TRUE(sent.IsDaily());
    EXPECT_EQ(sent.GetDailyDate(), DailyDate::Today());
    // The recording carries today's date and the day's seed, not a seed of its own.
    EXPECT_EQ(sent.GetSeed(), DailyDate::Today().GetSeed());
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(331));

    // Play, after it, is a round of its own again.
    LeaveTable();
    // Play shows the help first, and its Continue starts the round.
    Click(Named(Menu().GetMainMenu().GetScreen(), "btn_play"));
    Click(Named(Menu().GetHelp().GetScreen(), "btn_help_continue"));
    app->RunFrame();
    ASSERT_EQ(State(), GameApplication::STATE_ARCADE);
    // An ordinary round has no line under the board.
    EXPECT_EQ(Menu().GetInGame().GetLine(), "");
}

// A row of the online table is watched at the recorded pace, faster while
// F is held, and the table comes back at its end or on Escape; the player's
// own numbers stay as they were.
TEST_F(OnlineHighscoreFlow, AWatchedRoundPlaysToItsEndAndTheTableComesBack)
{
    StartWithPlayer("Ann");
    OpenTableFromMainMenu();
    // A local row has no recording, so clicking it sends no request.
    Click(Table().GetRowArea(0));
    EXPECT_TRUE(m_server.Requests().empty()) << "local rows are not for watching";
    m_server.SetBody(WATCHABLE_ROW);
    Click(Table().GetShowOnlineButton());
    Settle();
    // Once the online table shows, status 352 is shown.
    EXPECT_STREQ(Table().GetStatus(), MenuController::Text(352));
    // Yoko's row has no round id, so its area is disabled.
    EXPECT_TRUE(Table().GetRowArea(1)->GetFlags() & GUI_FLAG_DISABLED) << "a row without its recording";
    PlayerProfile* player = app->GetCurrentProfile();
    // The score and play time are set before any watching, so the end of the test can tell whether
    // the watched rounds touched them.
    player->SetRoundScore(321);
    const double playTime = player->GetPlayTime();

    struct sCase
    {
        const char* what;
        SDLKey key;
        int fewestFrames;
        int mostFrames;
    };
    const int frames = 120;
    // At the recorded pace a round takes 120 to 124 frames. With F or Right held it takes 30 to
    // 34, a quarter. Escape ends it within 1 to 3 frames.
    const sCase cases[] = {
        {"at the recorded pace", SDLK_UNKNOWN, frames, frames + 4},
        {"with F held", SDLK_f, frames / 4, frames / 4 + 4},
        {"with Right held", SDLK_RIGHT, frames / 4, frames / 4 + 4},
        {"left with Escape", SDLK_ESCAPE, 1, 3},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_server.SetBody(RecordingOfFrames(frames));
        Click(Table().GetRowArea(0));
        Settle();
        // Up to three frames are allowed for the loaded round to start.
        for (int i = 0; i < 3 && State() != GameApplication::STATE_ARCADE; ++i)
            app->RunFrame();
        ASSERT_EQ(State(), GameApplication::STATE_ARCADE);
        // The recording is asked for by Zed's round id, 7.
        EXPECT_EQ(LoopbackServer::Target(m_server.Requests().back()),
                  std::string(OnlineRounds::RECORDING_PATH) + "round=7");
        EXPECT_NE(Menu().GetInGame().GetLine().find("Zed"), std::string::npos);
        // The key is pressed here and stays held until the release pushed at the end of the case.
        if (c.key != SDLK_UNKNOWN)
            PressKey(c.key);
        // The count starts at 1 for the frame that started the round and is capped at 240 frames.
        int played = 1;
        while (State() != GameApplication::STATE_HIGHSCORE && played < 2 * frames)
        {
            app->RunFrame();
            ++played;
        }
        EXPECT_GE(played, c.fewestFrames);
        EXPECT_LE(played, c.mostFrames);
        ASSERT_EQ(Menu().GetActiveMenuScreen(), Table().GetScreen());
        EXPECT_STREQ(Table().GetHeading(), MenuController::Text(308)) << "the online table it was opened from";
        ExpectRowShown(0, "Zed", "900", ("15 " + std::string(MenuController::Text(316))).c_str());
        // The release means the next case starts with no key held; for the first case the key is
        // SDLK_UNKNOWN.
        SDL_Event release{};
        release.type = SDL_KEYUP;
        release.key.keysym.sym = c.key;
        Push(release);
        app->RunFrame();
    }
    // Watching left the player's score and play time as they were.
    EXPECT_EQ(player->GetRoundScore(), 321) << "someone else's round is not the player's";
    EXPECT_EQ(player->GetPlayTime(), playTime);
}

// Closing the window while a round is watched ends the game as in any
// round, but someone else's round goes into no table of the player's.
TEST_F(OnlineHighscoreFlow, ClosingTheGameWhileWatchingKeepsThePlayersTable)
{
    StartWithPlayer("Ann");
    OpenTableFromMainMenu();
    m_server.SetBody(WATCHABLE_ROW);
    Click(Table().GetShowOnlineButton());
    Settle();
    // 99999 would top the table if the watched round counted for Ann.
    app->GetCurrentProfile()->SetRoundScore(99999);
    m_server.SetBody(RecordingOfFrames(120));
    Click(Table().GetRowArea(0));
    Settle();
    Frames(3);
    ASSERT_NE(app->GetBoard(), nullptr) << "the round is being watched";
    // SDL_QUIT is the event that closing the window gives.
    SDL_Event closed{};
    closed.type = SDL_QUIT;
    Push(closed);
    app->RunFrame();
    EXPECT_TRUE(app->IsQuitRequested());
    app->Quit();
    ProfileStore saved;
    saved.Load();
    EXPECT_STREQ(saved.RowAt(0).GetName(), "Quillon");
    // Every row of the saved table is checked for Ann.
    for (int row = 0; row < ProfileStore::TABLE_ROWS; ++row)
        EXPECT_STRNE(saved.RowAt(row).GetName(), "Ann") << "row " << row;
}

// What the server sends for a row to watch may be no round this game can
// play: the screen says why and stays.
TEST_F(OnlineHighscoreFlow, ARoundThatCannotBeWatchedIsSaidSo)
{
    std::string otherRules = RecordingOfFrames(10);
    // "rules 1" is seven characters, and it is replaced by "rules 99".
    otherRules.replace(otherRules.find("rules 1"), 7, "rules 99");
    const std::string ok = "HTTP/1.0 200 OK\r\n\r\n";
    struct sCase
    {
        const char* what;
        std::string answer;
        int text;
    };
    // HTTP errors give text 349; an answer that cannot be read or is too large gives 350; another
    // rules version gives 351; an unreachable server gives 306.
    const sCase cases[] = {
        {"no longer kept", "HTTP/1.0 404 Not Found\r\n\r\nno such round", 349},
        {"refused", "HTTP/1.0 503 Busy\r\n\r\n", 349},
        {"garbage", ok + "<html>oops</html>", 350},
        {"cut short", ok + RecordingOfFrames(10).substr(0, 30), 350},
        {"larger than any recording", ok + std::string(OnlineRounds::MAX_RECORDING_ANSWER + 1, 'f'), 350},
        {"another rules version", ok + otherRules, 351},
        {"no answer", "", 306},
    };
    StartWithPlayer("Ann");
    OpenTableFromMainMenu();
    m_server.SetBody(WATCHABLE_ROW);
    Click(Table().GetShowOnlineButton());
    Settle();
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // This case comes last because it points the settings at an unused port and no later case
        // points them back.
        if (c.answer.empty())
            UseServer("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
        m_server.SetAnswer(c.answer);
        Click(Table().GetRowArea(0));
        Settle();
        EXPECT_EQ(Menu().GetActiveMenuScreen(), Table().GetScreen());
        // In every case the table stays on screen and no board is made.
        EXPECT_EQ(app->GetBoard(), nullptr) << "no round started";
        EXPECT_STREQ(Table().GetStatus(), MenuController::Text(c.text));
        ExpectRowShown(0, "Zed", "900", ("15 " + std::string(MenuController::Text(316))).c_str());
    }
}
