/*
 * Tests the score server end to end. The game's OnlineRounds client submits recorded rounds and
 * fetches tables, daily tables and recordings over HTTP, and raw HttpConnection requests probe the
 * size limit. SetUp skips the test when TestStore reports something missing. It then opens a store
 * in a scratch folder and starts a ScoreServer with a temporary log and a today that always
 * returns the fixed date. Round plays a seeded round, and Forged rewrites one value in its text,
 * so the tests can show which check refuses it. The destructor stops the server before it closes
 * the log the server was given.
 */
#include "HttpConnection.h"
#include "ScoreServer.h"
#include "SeededRound.h"
#include "TestStore.h"
#include "board/PuzzleBoard.h"
#include "engine/kaFileTestSupport.h"
#include "game/HighscoreEntry.h"
#include "game/OnlineHighscores.h"
#include "game/OnlineRounds.h"
#include "game/ProfileStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The server in this process on 127.0.0.1 and a free port, checking
// rounds on one thread, whose today is a fixed day; the game's own client
// talks to it.
class RoundSubmissionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestStore::Missing().empty())
            GTEST_SKIP() << TestStore::Missing();
        // The fixed day is 2027-01-01, so yesterday in the daily test is 2026-12-31.
        ASSERT_TRUE(DailyDate::Parse("2027-01-01", m_today));
        std::string why;
        // Open returns null on failure and fills why. Error gives the location's own message.
        m_store = m_location.Open(why);
        ASSERT_TRUE(m_store) << m_location.Error() << why;
        ScoreServer::sConfig config;
        config.checkingThreads = 1;
        config.log = m_log;
        // The date is copied into a local, so the lambda captures it by value and does not reach
        // back into the fixture.
        const DailyDate today = m_today;
        config.today = [today] { return today; };
        m_server.reset(new ScoreServer(*m_store, config));
        // Port 0 leaves the choice of a free port to the system. Start returns the bound port, and
        // the assertion treats zero or less as failure, with why filled.
        m_port = m_server->Start("127.0.0.1", 0, why);
        ASSERT_GT(m_port, 0) << why;
    }

    ~RoundSubmissionTest() override
    {
        // The server is reset first because it was given m_log. Closing the file while the server
        // still exists would leave the server holding a closed FILE pointer.
        m_server.reset();
        std::fclose(m_log);
    }

    // Each call builds a fresh client for the server's address.
    OnlineRounds Game() const { return OnlineRounds(("http://127.0.0.1:" + std::to_string(m_port)).c_str()); }

    static RoundRecording Round(unsigned int seed)
    {
        return SeededRound::Play(seed, 10 * 60, 12 * 60);
    }

    // The round with the first value of its line of that word replaced.
    static RoundRecording Forged(const RoundRecording& round, const std::string& word, const std::string& value)
    {
        std::string text = round.ToText();
        // start is the index just past the newline, the word and the space. For outcome, that is
        // the found index plus 1 + 7 + 1 = 9. The value then runs to the next space or newline.
        // The word must appear on a line after the first, because the search looks for a newline
        // in front of it.
        const size_t start = text.find("\n" + word + " ") + word.size() + 2;
        text.replace(start, text.find_first_of(" \n", start) - start, value);
        RoundRecording forged;
        std::string error;
        // The forged text must still parse, so a refusal comes from the server's checks and not
        // from a broken recording.
        EXPECT_TRUE(forged.Parse(text, error)) << error;
        return forged;
    }

    DailyDate m_today;
    ScratchFolder m_folder;
    // Declared after m_folder, so the folder exists when the store path is built from it.
    TestStore m_location{m_folder / "scores.db"};
    std::unique_ptr<ScoreStore> m_store;
    // std::tmpfile gives a file with no name that is removed when it is closed.
    FILE* m_log = std::tmpfile();
    std::unique_ptr<ScoreServer> m_server;
    int m_port = -1;
};

TEST_F(RoundSubmissionTest, ATrueRoundIsStoredShownAndServedToWatch)
{
    const RoundRecording round = Round(11);
    ASSERT_GT(round.GetOutcome().score, 0);
    const OnlineRounds::sVerdict verdict = Game().Submit(round, "Ann Lee");
    // On failure, the stream prints the verdict's reason and text.
    ASSERT_EQ(verdict.result, OnlineRounds::sVerdict::STORED) << verdict.reason << ": " << verdict.text;
    EXPECT_GT(verdict.round, 0);
    EXPECT_EQ(verdict.score, round.GetOutcome().score);
    EXPECT_EQ(verdict.level, round.GetOutcome().level);

    std::vector<OnlineRounds::sRow> rows;
    ASSERT_TRUE(Game().FetchTable(rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].name.GetString(), "Ann Lee");
    EXPECT_EQ(rows[0].score, round.GetOutcome().score);
    EXPECT_EQ(rows[0].level, round.GetOutcome().level);
    EXPECT_EQ(rows[0].rules, PuzzleBoard::RULES_VERSION);
    EXPECT_EQ(rows[0].round, verdict.round);

    RoundRecording watched;
    std::string why;
    // The fetched recording must match the submitted one exactly.
    ASSERT_EQ(Game().FetchRecording(rows[0].round, watched, why), OnlineRounds::FETCHED) << why;
    EXPECT_EQ(watched.ToText(), round.ToText());
    // An id one past the only stored round must be reported as not kept.
    EXPECT_EQ(Game().FetchRecording(rows[0].round + 1, watched, why), OnlineRounds::NOT_KEPT);
    EXPECT_EQ(why, "the server no longer keeps that round");

    // The old table, which older games still submit to, is another one.
    HighscoreEntry old[ProfileStore::TABLE_ROWS];
    ASSERT_TRUE(OnlineHighscores(("http://127.0.0.1:" + std::to_string(m_port)).c_str()).Fetch(1, old));
    // The new round does not reach the old table, whose first row keeps a single-space name.
    EXPECT_STREQ(old[0].GetName(), " ");

    std::vector<int> versions;
    ASSERT_TRUE(Game().FetchRulesVersions(versions));
    // Only the rules version that this build plays is offered.
    EXPECT_EQ(versions, std::vector<int>{PuzzleBoard::RULES_VERSION});
}

TEST_F(RoundSubmissionTest, AForgedRoundIsRefusedWithItsReasonAndStoredNowhere)
{
    const RoundRecording round = Round(12);
    struct sCase
    {
        const char* what;
        RoundRecording forged;
        const char* reason;
        const char* text;
    };
    // Each case changes one field of a true round. A higher score or another seed fails the
    // replay, while another rules number gets its own reason.
    const sCase cases[] = {
        {"score raised by one", Forged(round, "outcome", std::to_string(round.GetOutcome().score + 1)), "replay",
         "the round does not replay to the score it claims"},
        {"seed changed", Forged(round, "seed", std::to_string(round.GetSeed() + 1)), "replay",
         "the round does not replay to the score it claims"},
        {"other rules", Forged(round, "rules", std::to_string(PuzzleBoard::RULES_VERSION + 1)), "rules",
         "this server runs another version of the game"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const OnlineRounds::sVerdict verdict = Game().Submit(c.forged, "Eve");
        EXPECT_EQ(verdict.result, OnlineRounds::sVerdict::REFUSED);
        EXPECT_EQ(verdict.reason, c.reason);
        EXPECT_EQ(verdict.text, c.text);
        // IsOtherVersion must be true only for the rules refusal.
        EXPECT_EQ(verdict.IsOtherVersion(), std::string(c.reason) == "rules");
    }
    // rows starts with one entry, so an empty result proves that FetchTable clears the vector
    // rather than appending to it.
    std::vector<OnlineRounds::sRow> rows{OnlineRounds::sRow()};
    ASSERT_TRUE(Game().FetchTable(rows));
    EXPECT_TRUE(rows.empty());
    // Nothing from the refused rounds was kept as a recording.
    EXPECT_EQ(m_store->CountRecordings(), 0);

    // A true round with an empty name is refused for the name alone.
    const OnlineRounds::sVerdict nameless = Game().Submit(round, "");
    EXPECT_EQ(nameless.result, OnlineRounds::sVerdict::REFUSED);
    EXPECT_EQ(nameless.reason, "name");
}

// Today's and yesterday's dives count, the first of a name each day; later
// ones that day are checked but practice.
TEST_F(RoundSubmissionTest, TheFirstDailyDiveOfANameADayCounts)
{
    // With today fixed at 2027-01-01, yesterday is 2026-12-31, and old falls two days back, which
    // the server refuses for its day.
    const DailyDate yesterday = m_today.Previous();
    const RoundRecording first = SeededRound::PlayDaily(m_today, 10 * 60, 12 * 60);
    const RoundRecording second = SeededRound::PlayDaily(m_today, 5 * 60, 12 * 60);
    const RoundRecording late = SeededRound::PlayDaily(yesterday, 10 * 60, 12 * 60);
    const RoundRecording old = SeededRound::PlayDaily(yesterday.Previous(), 10 * 60, 12 * 60);

    const OnlineRounds::sVerdict counted = Game().Submit(first, "Ann");
    EXPECT_EQ(counted.result, OnlineRounds::sVerdict::STORED) << counted.text;
    EXPECT_EQ(counted.day, "2027-01-01");
    const OnlineRounds::sVerdict practice = Game().Submit(second, "Ann");
    EXPECT_EQ(practice.result, OnlineRounds::sVerdict::PRACTICE) << practice.text;
    EXPECT_EQ(practice.text, "only the first daily dive of a name each day counts: this one was practice");
    // The same recording under another name counts, because the one-counted-dive limit applies to
    // each name separately.
    EXPECT_EQ(Game().Submit(second, "Bob").result, OnlineRounds::sVerdict::STORED);
    EXPECT_EQ(Game().Submit(late, "Ann").result, OnlineRounds::sVerdict::STORED) << "yesterday's dive, for the west";
    const OnlineRounds::sVerdict refused = Game().Submit(old, "Ann");
    EXPECT_EQ(refused.result, OnlineRounds::sVerdict::REFUSED);
    EXPECT_EQ(refused.reason, "day");

    // Today's table holds Ann's first dive and Bob's. The names are sorted because the test does
    // not check row order.
    std::vector<OnlineRounds::sRow> today;
    ASSERT_TRUE(Game().FetchDaily(m_today, today));
    ASSERT_EQ(today.size(), 2u);
    std::vector<std::string> names{today[0].name.GetString(), today[1].name.GetString()};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob"}));
    for (const OnlineRounds::sRow& row : today)
        EXPECT_EQ(row.score, std::string(row.name.GetString()) == "Ann" ? first.GetOutcome().score
                                                                        : second.GetOutcome().score);
    std::vector<OnlineRounds::sRow> before;
    // Yesterday's table holds only Ann's late dive.
    ASSERT_TRUE(Game().FetchDaily(yesterday, before));
    ASSERT_EQ(before.size(), 1u);
    std::vector<OnlineRounds::sRow> verified;
    // Counted daily dives must not appear in the verified table.
    ASSERT_TRUE(Game().FetchTable(verified));
    EXPECT_TRUE(verified.empty()) << "daily dives have tables of their own";
}

// A recording announced over the limit is refused before a byte of it is
// sent; one that comes without a length is cut off once past it.
TEST_F(RoundSubmissionTest, ARecordingOverTheLimitIsRefusedUnread)
{
    // The player's name travels in the query string of the submit path.
    const std::string target = std::string(ScoreServer::ROUND_SUBMIT_PATH) + "?name=Ann";
    HttpConnection announced(m_port);
    // Only the headers are sent, announcing one byte more than the limit. The server must answer
    // 413 without waiting for a body.
    ASSERT_TRUE(announced.Send("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                               std::to_string(ScoreServer::MAX_RECORDING_BYTES + 1) + "\r\n\r\n"));
    const HttpConnection::sAnswer answer = announced.Read(2000);
    EXPECT_EQ(answer.status, 413);
    OnlineRounds::sVerdict verdict;
    // The 413 body is still a verdict that the game can read, and its reason is size.
    ASSERT_TRUE(OnlineRounds::ReadVerdict(answer.body.data(), answer.body.size(), verdict)) << answer.body;
    EXPECT_EQ(verdict.reason, "size");

    HttpConnection chunked(m_port);
    ASSERT_TRUE(chunked.Send("POST " + target +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // Each chunk header is the piece length in hex followed by CRLF. For 16000 bytes, that header
    // is 3e80.
    const std::string piece(16000, 'x');
    char size[16];
    std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
    bool refused = false;
    // Chunks are sent until two pieces past the limit or until a send fails. sent counts only body
    // bytes.
    for (size_t sent = 0; sent <= ScoreServer::MAX_RECORDING_BYTES + 2 * piece.size() && !refused;
         sent += piece.size())
        refused = !chunked.Send(size + piece + "\r\n");
    // Either a send failed or the connection ends within the wait.
    EXPECT_TRUE(refused || chunked.Ends(2000)) << "the connection is closed";
    EXPECT_EQ(m_store->CountRecordings(), 0);
}
}
