#include "ScoreDatabase.h"
#include "ScoreServer.h"
#include "SubmissionLimiter.h"
#include "engine/kaFileTestSupport.h"
#include "game/HighscoreEntry.h"
#include "game/OnlineHighscores.h"
#include "game/ProfileStore.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <tinyxml.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const std::string GAME = "MarblefallV1.02";
const int ROWS = ProfileStore::TABLE_ROWS;

// The server in this process on 127.0.0.1 and a free port, with a database
// that lives as long as the test.
class ScoreServerTest : public testing::Test
{
protected:
    explicit ScoreServerTest(int submissionsPerMinute = ScoreServer::SUBMISSIONS_PER_MINUTE)
    {
        EXPECT_TRUE(m_database.Open(":memory:")) << m_database.GetError();
        ScoreServer::sConfig config;
        config.submissionsPerMinute = submissionsPerMinute;
        config.log = m_log;
        m_server.reset(new ScoreServer(m_database, config));
        m_port = m_server->Bind("127.0.0.1", 0);
        EXPECT_GT(m_port, 0);
        m_thread = std::thread([this] { m_server->Run(); });
    }

    ~ScoreServerTest() override
    {
        m_server->Stop();
        m_thread.join();
        std::fclose(m_log);
    }

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // A client that sends the target exactly as written.
    std::unique_ptr<httplib::Client> Client() const
    {
        std::unique_ptr<httplib::Client> client(new httplib::Client("127.0.0.1", m_port));
        client->set_url_encode(false);
        return client;
    }

    int Status(const std::string& target) const
    {
        const httplib::Result result = Client()->Get(target.c_str());
        return result ? result->status : -1;
    }

    std::string Body(const std::string& target) const
    {
        const httplib::Result result = Client()->Get(target.c_str());
        return result ? result->body : std::string();
    }

    static std::string Submission(const std::string& query)
    {
        return std::string(ScoreServer::SUBMIT_PATH) + "?" + query;
    }

    // What the game reads from the server's table, through its own client.
    bool GameFetch(int mode, HighscoreEntry* rows) const { return OnlineHighscores(Address().c_str()).Fetch(mode, rows); }

    // The server writes a request's line after its answer went out, so
    // this waits, up to a few seconds, for the lines it expects. The file
    // is read beside the server's stream, never moving where it writes.
    std::vector<std::string> LogLines(size_t expected)
    {
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 500 && lines.size() < expected; ++attempt)
        {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::string text(65536, '\0');
            const ssize_t got = pread(fileno(m_log), &text[0], text.size(), 0);
            text.resize(got > 0 ? static_cast<size_t>(got) : 0);
            lines.clear();
            for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
                lines.push_back(text.substr(start, end - start + 1));
        }
        return lines;
    }

    ScoreDatabase m_database;
    FILE* m_log = std::tmpfile();
    std::unique_ptr<ScoreServer> m_server;
    int m_port = -1;
    std::thread m_thread;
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
    EXPECT_STREQ(rows[3].GetName(), " ");
    ASSERT_TRUE(GameFetch(2, rows)) << "each game mode is a table of its own";
    EXPECT_STREQ(rows[0].GetName(), "Dee");
    EXPECT_STREQ(rows[1].GetName(), " ");
}

TEST_F(ScoreServerTest, NamesComeBackAsTheSameText)
{
    const OnlineHighscores game(Address().c_str());
    const std::string names[] = {"\"/><x a=\"", "Tom & Jerry", "<b>'quoted'</b>", "a=b#c d+e", "\xC3\xA9l\xE9ne",
                                 std::string(255, 'n')};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(game.Submit(names[i].c_str(), 100 - i, 1)) << names[i];
    HighscoreEntry rows[ROWS];
    ASSERT_TRUE(GameFetch(1, rows));
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(rows[i].GetName(), names[i].c_str());
}

TEST_F(ScoreServerTest, TheBestTenByScoreAndTheCountAskedForWithinBounds)
{
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(m_database.Add(GAME, 1, "p" + std::to_string(i), i));
    HighscoreEntry rows[ROWS];
    ASSERT_TRUE(GameFetch(1, rows));
    for (int i = 0; i < ROWS; ++i)
        EXPECT_EQ(rows[i].GetScore(), 119 - i);

    struct sCase
    {
        const char* count;
        size_t rows;
    };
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
        for (const TiXmlElement* row = document.FirstChildElement("entry")->FirstChildElement("player"); row;
             row = row->NextSiblingElement())
            ++players;
        EXPECT_EQ(players, c.rows);
    }
    EXPECT_EQ(Status(std::string(ScoreServer::FETCH_PATH) + "?fgame=" + GAME + "&fgamemode=1"), 200);
}

TEST_F(ScoreServerTest, HostileSubmissionsAreRefusedAndStoredNowhere)
{
    const std::string valid = "&fsurename=&fgame=" + GAME + "&fgamemode=1&fcompany=QUILLFAN";
    struct sCase
    {
        std::string query;
        int status;
    };
    const sCase cases[] = {
        {"fname=" + std::string(256, 'n') + "&fpoints=1" + valid, 400},
        {"fname=a%01b&fpoints=1" + valid, 400},
        {"fname=a%0Ab&fpoints=1" + valid, 400},
        {"fname=a%7Fb&fpoints=1" + valid, 400},
        {"fname=a%00b&fpoints=1" + valid, 400},
        {"fname=a" + valid, 400},
        {"fname=a&fpoints=" + valid, 400},
        {"fname=a&fpoints=12abc" + valid, 400},
        {"fname=a&fpoints=1.5" + valid, 400},
        {"fname=a&fpoints=-1" + valid, 400},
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
    EXPECT_EQ(m_database.Count(GAME, 1), 0);

    const httplib::Result posted =
        Client()->Post(Submission("fname=a&fpoints=1" + valid).c_str(), std::string(9000, 'b'), "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 413) << "bodies over 8 KB";
    EXPECT_EQ(m_database.Count(GAME, 1), 0);

    // The edges that are still fine.
    EXPECT_EQ(Status(Submission("fname=" + std::string(255, 'n') + "&fpoints=2000000000" + valid)), 200);
    EXPECT_EQ(Status(Submission("fname=&fpoints=0" + valid)), 200);
    EXPECT_EQ(m_database.Count(GAME, 1), 2);
}

TEST_F(ScoreServerTest, UnknownPathsAndMissingTablesAnswerPlainly)
{
    EXPECT_EQ(Status("/games/marblefall/hiscore/other.php?fgame=x"), 404);
    EXPECT_EQ(Status(std::string(ScoreServer::FETCH_PATH) + "?fgamemode=1"), 400);
    EXPECT_EQ(Status(std::string(ScoreServer::FETCH_PATH) + "?fgame=" + GAME + "&fgamemode=one"), 400);
    HighscoreEntry rows[ROWS];
    ASSERT_TRUE(GameFetch(7, rows)) << "an empty table is an entry without players";
    EXPECT_STREQ(rows[0].GetName(), " ");
}

TEST_F(ScoreServerTest, EachRequestIsOneLogLine)
{
    const OnlineHighscores game(Address().c_str());
    game.Submit("Ann\x1B[2J", 1, 1);
    game.Submit("Ann", 1, 1);
    HighscoreEntry rows[ROWS];
    GameFetch(1, rows);
    const std::vector<std::string> lines = LogLines(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(" 400 "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find('\x1B'), std::string::npos) << "nothing a terminal acts on";
    EXPECT_NE(lines[1].find("127.0.0.1 GET /games/marblefall/hiscore/update_highscore.php?fname=Ann&"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[1].find(" 200 "), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("get_highscore.php?&fgame=MarblefallV1.02&fgamemode=1&fmaxentries=10, 200"),
              std::string::npos)
        << lines[2];
}

TEST_F(ScoreServerTest, ThirtySubmissionsAMinuteFromOneAddress)
{
    const std::string query = Submission("fname=a&fpoints=1&fgame=" + GAME + "&fgamemode=1");
    for (int i = 0; i < ScoreServer::SUBMISSIONS_PER_MINUTE; ++i)
        ASSERT_EQ(Status(query), 200) << i;
    EXPECT_EQ(Status(query), 429);
    EXPECT_EQ(m_database.Count(GAME, 1), ScoreServer::SUBMISSIONS_PER_MINUTE);
    HighscoreEntry rows[ROWS];
    EXPECT_TRUE(GameFetch(1, rows)) << "reading the table is not limited";
}

TEST(SubmissionLimiter, CountsEachAddressWithinTheLastMinute)
{
    SubmissionLimiter limiter(2);
    const SubmissionLimiter::Clock::time_point start;
    const auto at = [&](int seconds) { return start + std::chrono::seconds(seconds); };
    EXPECT_TRUE(limiter.Allow("a", at(0)));
    EXPECT_TRUE(limiter.Allow("a", at(30)));
    EXPECT_FALSE(limiter.Allow("a", at(59)));
    EXPECT_TRUE(limiter.Allow("b", at(59))) << "addresses are counted apart";
    EXPECT_TRUE(limiter.Allow("a", at(60))) << "the first went out of the minute";
    EXPECT_FALSE(limiter.Allow("a", at(61)));
    EXPECT_TRUE(limiter.Allow("a", at(91)));
}

class ScoreServerLoad : public ScoreServerTest
{
protected:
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
            const std::unique_ptr<httplib::Client> client = Client();
            for (int i = 0; i < PER_THREAD; ++i)
            {
                const std::string query = Submission("fname=t" + std::to_string(t) + "%26%22" + std::to_string(i) +
                                                     "&fpoints=" + std::to_string(t * PER_THREAD + i) +
                                                     "&fgame=" + GAME + "&fgamemode=1");
                const httplib::Result result = client->Get(query.c_str());
                if (result && result->status == 200)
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
        const std::unique_ptr<httplib::Client> client = Client();
        while (submitting)
        {
            const httplib::Result result = client->Get(fetch.c_str());
            TiXmlDocument document;
            if (result)
                document.Parse(result->body.c_str());
            if (!result || document.Error() || !document.FirstChildElement("entry"))
                ++broken;
            ++reads;
        }
    });
    for (std::thread& client : clients)
        client.join();
    submitting = false;
    reader.join();

    EXPECT_EQ(failed, 0);
    EXPECT_EQ(accepted, THREADS * PER_THREAD);
    EXPECT_EQ(m_database.Count(GAME, 1), accepted.load());
    EXPECT_GT(reads, 0);
    EXPECT_EQ(broken, 0);
    HighscoreEntry rows[ROWS];
    ASSERT_TRUE(GameFetch(1, rows));
    EXPECT_EQ(rows[0].GetScore(), THREADS * PER_THREAD - 1);
    EXPECT_STREQ(rows[0].GetName(), ("t" + std::to_string(THREADS - 1) + "&\"" + std::to_string(PER_THREAD - 1)).c_str());
}
}
