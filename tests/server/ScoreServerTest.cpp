/*
 * Runs a ScoreServer inside the test process against a fresh store and talks to it over HTTP, both
 * through the game's own OnlineHighscores client and through raw HttpConnection exchanges. SetUp
 * starts the server on port 0 and keeps the port it reports; the destructor stops the server
 * before closing the log file it writes to. The tests cover names and scores that come back
 * unchanged, the order and count of rows in the XML table, refused submissions, allowed methods,
 * the request log, the per-address submission limit, and many clients submitting at once.
 */
#include "HttpConnection.h"
#include "ScoreServer.h"
#include "TestStore.h"
#include "engine/kaFileTestSupport.h"
#include "game/HighscoreEntry.h"
#include "game/OnlineHighscores.h"
#include "game/ProfileStore.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const std::string GAME = "MarblefallV1.02";
const int ROWS = ProfileStore::TABLE_ROWS;

// The server in this process on 127.0.0.1 and a free port, with a store
// (TestStore) that lives as long as the test.
class ScoreServerTest : public testing::Test
{
protected:
    // The limit is a constructor argument so the load fixture can raise it to the number of
    // submissions it sends.
    explicit ScoreServerTest(int submissionsPerMinute = ScoreServer::SUBMISSIONS_PER_MINUTE)
        : m_submissionsPerMinute(submissionsPerMinute)
    {
    }

    void SetUp() override
    {
        // With no store of the chosen kind at hand, the test is skipped instead of failing.
        if (!TestStore::Missing().empty())
            GTEST_SKIP() << TestStore::Missing();
        std::string why;
        m_store = m_location.Open(why);
        ASSERT_TRUE(m_store) << m_location.Error() << why;
        ScoreServer::sConfig config;
        config.submissionsPerMinute = m_submissionsPerMinute;
        config.log = m_log;
        m_server.reset(new ScoreServer(*m_store, config));
        // Port 0 asks for any free port; Start returns the port it bound, or a value not above
        // zero with why filled in.
        m_port = m_server->Start("127.0.0.1", 0, why);
        ASSERT_GT(m_port, 0) << why;
    }

    ~ScoreServerTest() override
    {
        // The server goes first so it never writes to the log after fclose.
        m_server.reset();
        std::fclose(m_log);
    }

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    int Status(const std::string& target, const std::string& method = "GET") const
    {
        return HttpConnection::Exchange(m_port, target, method).status;
    }

    std::string Body(const std::string& target) const { return HttpConnection::Exchange(m_port, target).body; }

    static std::string Submission(const std::string& query)
    {
        return std::string(ScoreServer::SUBMIT_PATH) + "?" + query;
    }

    // What the game reads from the server's table, through its own client.
    bool GameFetch(int mode, HighscoreEntry* rows) const
    {
        return OnlineHighscores(Address().c_str()).Fetch(mode, rows);
    }

    // The server writes a request's line as it answers, so this waits, up
    // to a few seconds, for the lines it expects. The file is read beside
    // the server's stream, never moving where it writes.
    std::vector<std::string> LogLines(size_t expected)
    {
        std::vector<std::string> lines;
        // 500 tries 10 ms apart give up after about five seconds, returning whatever lines were
        // read by then.
        for (int attempt = 0; attempt < 500 && lines.size() < expected; ++attempt)
        {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // At most 64 KiB is read from offset 0; a failed or empty read leaves no text.
            std::string text(65536, '\0');
            const ssize_t got = pread(fileno(m_log), &text[0], text.size(), 0);
            text.resize(got > 0 ? static_cast<size_t>(got) : 0);
            lines.clear();
            // Only text ending in a newline counts, each line kept with its newline, so a line
            // still being written is left out.
            for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
                lines.push_back(text.substr(start, end - start + 1));
        }
        return lines;
    }

    int m_submissionsPerMinute;
    ScratchFolder m_folder;
    // Members are initialised in declaration order, so the folder exists before TestStore names a
    // file inside it.
    TestStore m_location{m_folder / "scores.db"};
    std::unique_ptr<ScoreStore> m_store;
    // tmpfile gives an anonymous file that is removed when closed.
    FILE* m_log = std::tmpfile();
    std::unique_ptr<ScoreServer> m_server;
    int m_port = -1;
};

TEST_F(ScoreServerTest, TheGameReadsBackWhatItSubmitted)
{
    const OnlineHighscores game(Address().c_str());
    EXPECT_TRUE(game.Submit("Ann", 1234, 1));
    EXPECT_TRUE(game.Submit("Bob", 5000, 1));
    EXPECT_TRUE(game.Submit("Cid", 1234, 1));
    EXPECT_TRUE(game.Submit("Dee", 9999, 2));

    HighscoreEntry rows[ROWS];
    ASSERT_TRUE(GameFetch(1, rows));
    EXPECT_STREQ(rows[0].GetName(), "Bob");
    EXPECT_EQ(rows[0].GetScore(), 5000);
    EXPECT_STREQ(rows[1].GetName(), "Ann") << "a tie goes to the earlier entry";
    EXPECT_STREQ(rows[2].GetName(), "Cid");
    // Rows past the stored entries come back with a single-space name.
    EXPECT_STREQ(rows[3].GetName(), " ");
    ASSERT_TRUE(GameFetch(2, rows)) << "each game mode is a table of its own";
    EXPECT_STREQ(rows[0].GetName(), "Dee");
    EXPECT_STREQ(rows[1].GetName(), " ");
}

TEST_F(ScoreServerTest, NamesComeBackAsTheSameText)
{
    const OnlineHighscores game(Address().c_str());
    // Quotes, angle brackets, ampersands, query separators, non-ASCII bytes and a 14-character
    // name must all survive URL encoding on the way in and XML on the way out.
    const std::string names[] = {"\"/><x a=\"", "Tom & Jerry",         "<b>'q'</b>",
                                 "a=b#c d+e",   "\xC3\x89l\xC3\xA8ne", std::string(14, 'n')};
    // Scores fall by one per name, so the fetched rows come back in the array's order.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(game.Submit(names[i].c_str(), 100 - i, 1)) << names[i];
    HighscoreEntry rows[ROWS];
    ASSERT_TRUE(GameFetch(1, rows));
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(rows[i].GetName(), names[i].c_str());
}

TEST_F(ScoreServerTest, TheBestTenByScoreAndTheCountAskedForWithinBounds)
{
    std::vector<ScoreStore::sEntry> entries;
    // 120 entries with points 0 to 119 go straight into the store, not through the server, so the
    // submission limit does not apply.
    for (int i = 0; i < 120; ++i)
        entries.push_back({GAME, 1, "p" + std::to_string(i), i});
    std::string why;
    std::vector<ScoreStore::sRound> rounds;
    ASSERT_EQ(m_store->Add(entries, rounds, why), ScoreStore::STORED) << why;
    HighscoreEntry rows[ROWS];
    ASSERT_TRUE(GameFetch(1, rows));
    for (int i = 0; i < ROWS; ++i)
        EXPECT_EQ(rows[i].GetScore(), 119 - i);

    struct sCase
    {
        const char* count;
        size_t rows;
    };
    // The asked count is clamped to 1..100 and a trailing comma is ignored; text that is not a
    // number, or nothing at all, gives 10. For example "0" and "-4" give 1, and "1000" and the
    // overflowing value give 100.
    const sCase cases[] = {{"10,", 10}, {"3", 3}, {"0", 1}, {"-4", 1}, {"1000", 100}, {"99999999999999999999", 100},
                           {"abc", 10}, {"", 10}};
    const std::string fetch = std::string(ScoreServer::FETCH_PATH) + "?&fgame=" + GAME + "&fgamemode=1&fmaxentries=";
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.count);
        const std::string answer = Body(fetch + c.count);
        TiXmlDocument document;
        document.Parse(answer.c_str());
        ASSERT_FALSE(document.Error()) << answer;
        size_t players = 0;
        // Counts the player elements under the root entry element.
        for (const TiXmlElement* row = document.FirstChildElement("entry")->FirstChildElement("player"); row;
             row = row->NextSiblingElement())
            ++players;
        EXPECT_EQ(players, c.rows);
    }
    // Leaving out fmaxentries still answers 200.
    EXPECT_EQ(Status(std::string(ScoreServer::FETCH_PATH) + "?fgame=" + GAME + "&fgamemode=1"), 200);
}

TEST_F(ScoreServerTest, HostileSubmissionsAreRefusedAndStoredNowhere)
{
    // Appended to most cases, this gives a valid game and mode, so the broken rule lies in fname
    // or fpoints.
    const std::string valid = "&fsurename=&fgame=" + GAME + "&fgamemode=1&fcompany=QUILLFAN";
    struct sCase
    {
        std::string query;
        int status;
    };
    // Refused with 400: a 15-byte name, names with the escaped bytes %01, %E2%80%AE or %FF, empty
    // or all-space names, points missing, empty, partly numeric, signed, fractional or too large,
    // a missing or non-numeric mode, and a missing or 300-byte game. A 9000-byte name makes the
    // target too long and draws 414 instead.
    const sCase cases[] = {
        {"fname=" + std::string(15, 'n') + "&fpoints=1" + valid, 400},
        {"fname=a%01b&fpoints=1" + valid, 400},
        {"fname=a%E2%80%AEb&fpoints=1" + valid, 400},
        {"fname=a%FFb&fpoints=1" + valid, 400},
        {"fname=&fpoints=1" + valid, 400},
        {"fname=%20%20&fpoints=1" + valid, 400},
        {"fname=a" + valid, 400},
        {"fname=a&fpoints=" + valid, 400},
        {"fname=a&fpoints=12abc" + valid, 400},
        {"fname=a&fpoints=abc=7" + valid, 400},
        {"fname=a&fpoints=1.5" + valid, 400},
        {"fname=a&fpoints=-1" + valid, 400},
        {"fname=a&fpoints=+1" + valid, 400},
        {"fname=a&fpoints=2000000001" + valid, 400},
        {"fname=a&fpoints=99999999999999999999999" + valid, 400},
        {"fpoints=1" + valid, 400},
        {"fname=a&fpoints=1&fgame=" + GAME, 400},
        {"fname=a&fpoints=1&fgame=" + GAME + "&fgamemode=x", 400},
        {"fname=a&fpoints=1&fgamemode=1", 400},
        {"fname=a&fpoints=1&fgamemode=1&fgame=" + std::string(300, 'g'), 400},
        {"fname=" + std::string(9000, 'n') + "&fpoints=1" + valid, 414},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.query.substr(0, 80));
        EXPECT_EQ(Status(Submission(c.query)), c.status);
    }
    // Not one refused submission reached the store.
    EXPECT_EQ(m_store->Count(GAME, 1), 0);

    // The edges that are still fine.
    EXPECT_EQ(Status(Submission("fname=" + std::string(14, 'n') + "&fpoints=2000000000" + valid)), 200);
    EXPECT_EQ(Status(Submission("fname=%20a%20&fpoints=0" + valid)), 200);
    EXPECT_EQ(m_store->Count(GAME, 1), 2);
    HighscoreEntry rows[ROWS];
    ASSERT_TRUE(GameFetch(1, rows));
    // Row 0 holds the 2000000000 entry, so row 1 is the zero-point one, with its name trimmed.
    EXPECT_STREQ(rows[1].GetName(), "a") << "stored trimmed";
}

TEST_F(ScoreServerTest, OnlyGetAndHeadOnTheTwoPaths)
{
    const std::string submit = Submission("fname=Ann&fpoints=5&fgame=" + GAME + "&fgamemode=1");
    const std::string fetch = std::string(ScoreServer::FETCH_PATH) + "?fgame=" + GAME + "&fgamemode=1";
    struct sCase
    {
        std::string method;
        std::string target;
        int status;
    };
    // HEAD answers as GET would but with no body; other methods on the two paths get 405 with an
    // Allow header; any other path gets 404 whatever the method.
    const sCase cases[] = {
        {"HEAD", submit, 200},      {"HEAD", fetch, 200},
        {"POST", submit, 405},      {"PUT", fetch, 405},
        {"DELETE", submit, 405},    {"GET", "/games/marblefall/hiscore/other.php?fgame=x", 404},
        {"POST", "/anything", 404},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.method + " " + c.target);
        const HttpConnection::sAnswer answer = HttpConnection::Exchange(m_port, c.target, c.method);
        EXPECT_EQ(answer.status, c.status);
        if (c.method == "HEAD")
        {
            EXPECT_EQ(answer.body, "");
        }
        if (c.status == 405)
        {
            EXPECT_EQ(HttpConnection::Header(answer.head, "Allow"), "GET, HEAD");
        }
    }
    // The zero count also shows that the POST, PUT and DELETE cases stored nothing.
    EXPECT_EQ(m_store->Count(GAME, 1), 0) << "HEAD stores nothing";
    EXPECT_EQ(Status(submit), 200);
    EXPECT_EQ(m_store->Count(GAME, 1), 1);
}

TEST_F(ScoreServerTest, UnknownPathsAndMissingTablesAnswerPlainly)
{
    EXPECT_EQ(Status(std::string(ScoreServer::FETCH_PATH) + "?fgamemode=1"), 400);
    EXPECT_EQ(Status(std::string(ScoreServer::FETCH_PATH) + "?fgame=" + GAME + "&fgamemode=one"), 400);
    HighscoreEntry rows[ROWS];
    ASSERT_TRUE(GameFetch(7, rows)) << "an empty table is an entry without players";
    EXPECT_STREQ(rows[0].GetName(), " ");
}

TEST_F(ScoreServerTest, EachRequestIsOneShortLogLine)
{
    const OnlineHighscores game(Address().c_str());
    // The name carries an ESC byte, which the server refuses with 400; its log line must not
    // contain that byte.
    game.Submit("Ann\x1B[2J", 1, 1);
    game.Submit("Ann", 1, 1);
    HighscoreEntry rows[ROWS];
    GameFetch(1, rows);
    // Every byte of it written as \xNN would be four times as long.
    EXPECT_EQ(Status(std::string(ScoreServer::FETCH_PATH) + "?fgame=" + std::string(8000, '\x01')), 400);
    // Four requests give four lines in answer order: the refused name, Ann's submission, the
    // game's fetch and the long refused fetch.
    const std::vector<std::string> lines = LogLines(4);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find(" 400 "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find('\x1B'), std::string::npos) << "nothing a terminal acts on";
    EXPECT_NE(lines[1].find("127.0.0.1 GET /games/marblefall/hiscore/update_highscore.php?fname=Ann&"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[1].find(" 200 "), std::string::npos) << lines[1];
    // The fetch line keeps the client's query as sent, leading & and trailing comma included,
    // followed by the status.
    EXPECT_NE(lines[2].find("get_highscore.php?&fgame=MarblefallV1.02&fgamemode=1&fmaxentries=10, 200"),
              std::string::npos)
        << lines[2];
    // The 8000 0x01 bytes are logged as \x01 escapes but cut short with "...", which keeps the
    // line under 400 bytes.
    EXPECT_NE(lines[3].find("\\x01\\x01... 400 "), std::string::npos) << lines[3].substr(0, 100);
    EXPECT_LT(lines[3].size(), 400u);
}

TEST_F(ScoreServerTest, ThirtySubmissionsAMinuteFromOneAddress)
{
    const std::string query = Submission("fname=a&fpoints=1&fgame=" + GAME + "&fgamemode=1");
    for (int i = 0; i < ScoreServer::SUBMISSIONS_PER_MINUTE; ++i)
        ASSERT_EQ(Status(query), 200) << i;
    EXPECT_EQ(Status(query), 429);
    EXPECT_EQ(m_store->Count(GAME, 1), ScoreServer::SUBMISSIONS_PER_MINUTE);
    HighscoreEntry rows[ROWS];
    EXPECT_TRUE(GameFetch(1, rows)) << "reading the table is not limited";
    EXPECT_EQ(HttpConnection::Exchange(m_port, query, "GET", "127.0.0.2").status, 200) << "another address";
}

class ScoreServerLoad : public ScoreServerTest
{
protected:
    // 8 threads times 500 gives 4000 submissions, and the limit is raised to exactly that so the
    // rate limit refuses none.
    static constexpr int THREADS = 8;
    static constexpr int PER_THREAD = 500;
    ScoreServerLoad() : ScoreServerTest(THREADS * PER_THREAD) {}
};

// Submissions from several clients at once while the table is read: every
// accepted one is stored and every answer is whole XML.
TEST_F(ScoreServerLoad, NoAcceptedSubmissionIsLostUnderLoad)
{
    std::atomic<int> accepted(0);
    std::atomic<int> failed(0);
    std::atomic<bool> submitting(true);
    std::vector<std::thread> clients;
    for (int t = 0; t < THREADS; ++t)
    {
        clients.emplace_back([&, t] {
            // Each client from an address of its own, like players.
            const std::string from = "127.0.1." + std::to_string(t + 1);
            for (int i = 0; i < PER_THREAD; ++i)
            {
                // The name t<t>&"<i> (as %26%22) and points t*500+i make every submission
                // distinct; the highest is 7*500+499 = 3999, from thread 7.
                const std::string query =
                    Submission("fname=t" + std::to_string(t) + "%26%22" + std::to_string(i) +
                               "&fpoints=" + std::to_string(t * PER_THREAD + i) + "&fgame=" + GAME + "&fgamemode=1");
                if (HttpConnection::Exchange(m_port, query, "GET", from).status == 200)
                    ++accepted;
                else
                    ++failed;
            }
        });
    }
    int reads = 0;
    int broken = 0;
    std::thread reader([&] {
        const std::string fetch =
            std::string(ScoreServer::FETCH_PATH) + "?&fgame=" + GAME + "&fgamemode=1&fmaxentries=100,";
        // The reader keeps fetching until every client has joined, so its reads overlap the
        // writes.
        while (submitting)
        {
            const HttpConnection::sAnswer answer = HttpConnection::Exchange(m_port, fetch);
            TiXmlDocument document;
            document.Parse(answer.body.c_str());
            // A read counts as broken on a status other than 200, XML that fails to parse, or no
            // entry root.
            if (answer.status != 200 || document.Error() || !document.FirstChildElement("entry"))
                ++broken;
            ++reads;
        }
    });
    for (std::thread& client : clients)
        client.join();
    // submitting is atomic because the reader thread polls it; reads and broken are read only
    // after the join.
    submitting = false;
    reader.join();

    EXPECT_EQ(failed, 0);
    EXPECT_EQ(accepted, THREADS * PER_THREAD);
    // The stored count must equal the number of 200 answers: no accepted submission went missing.
    EXPECT_EQ(m_store->Count(GAME, 1), accepted.load());
    EXPECT_GT(reads, 0);
    EXPECT_EQ(broken, 0);
    HighscoreEntry rows[ROWS];
    ASSERT_TRUE(GameFetch(1, rows));
    // The top row is thread 7's last submission, 3999, with its name decoded back to t7&"499.
    EXPECT_EQ(rows[0].GetScore(), THREADS * PER_THREAD - 1);
    EXPECT_STREQ(rows[0].GetName(),
                 ("t" + std::to_string(THREADS - 1) + "&\"" + std::to_string(PER_THREAD - 1)).c_str());
}
}
