// Several server programs on one PostgreSQL database, as behind a load
// balancer: nothing acknowledged is lost whichever of them took it or
// died, the address limit holds across them, and a database that goes
// away and comes back is answered with 503 meanwhile and used again.
#include "HttpConnection.h"
#include "ScoreServer.h"
#include "ScoresProgram.h"
#include "StrictXml.h"
#include "TestStore.h"
#include "engine/kaFileTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
const int THREADS = 8;
const int PER_THREAD = 1000;

// Values are joined into the query without escaping, so the games and names passed here are plain
// letters and digits. The mode defaults to 1, the only mode Fetch asks for.
std::string Submission(const std::string& game, const std::string& name, long long points, long long mode = 1)
{
    return std::string(ScoreServer::SUBMIT_PATH) + "?fname=" + name + "&fgame=" + game +
           "&fpoints=" + std::to_string(points) + "&fgamemode=" + std::to_string(mode);
}

std::string Fetch(const std::string& game)
{
    // Every fetch asks for game mode 1 and at most 100 entries, so the whole table of up to 8000
    // submissions is never returned.
    return std::string(ScoreServer::FETCH_PATH) + "?fgame=" + game + "&fgamemode=1&fmaxentries=100";
}

// Thread t's address for its submission i: at most 25 a minute each, under
// the limit.
std::string From(int t, int i)
{
    return "127." + std::to_string(40 + t) + "." + std::to_string(i / 25) + "." + std::to_string(i % 25 + 1);
}

// Two programs on one database.
class ScoresInstances : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestStore::Postgresql())
            GTEST_SKIP() << "servers share a PostgreSQL database only: set MARBLEFALL_TEST_STORE=postgresql";
        if (!TestStore::Missing().empty())
            GTEST_SKIP() << TestStore::Missing();
        // The location must have been made without error before any program is started on it.
        ASSERT_EQ(m_location.Error(), "");
        Start(m_location.Location());
    }

    // Each new program is constructed before reset destroys the one it replaces. This is how the
    // database test moves both servers onto its own cluster after SetUp. A port above 0 is taken
    // as the sign that a program came up. A failed ASSERT returns from Start, so the next program
    // is not started.
    void Start(const std::string& location)
    {
        for (std::unique_ptr<ScoresProgram>& program : m_programs)
        {
            program.reset(new ScoresProgram(location));
            ASSERT_GT(program->Port(), 0);
        }
    }

    // Even i reach program 0 and odd i reach program 1, so callers spread requests by passing a
    // counter. Port(i + t) shifts each thread's start so that both servers are busy from the first
    // request.
    int Port(int i) const { return m_programs[i % 2]->Port(); }

    // A line counts once however often the text appears in it.
    size_t LinesWith(ScoresProgram& program, const std::string& text)
    {
        size_t count = 0;
        for (const std::string& line : program.Lines())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // Members are built in declaration order, so the folder exists before m_location is made from
    // a path inside it. The programs are declared last, so they are destroyed first, before the
    // store and folder go away.
    ScratchFolder m_folder;
    TestStore m_location{m_folder / "unused"};
    std::unique_ptr<ScoresProgram> m_programs[2];
};

TEST_F(ScoresInstances, SubmissionsSpreadOverBothAreAllKeptAndEveryAnswerIsWhole)
{
    const std::string game = "SpreadV1.02";
    // A submission counts as accepted only if it gets status 200 with the body exactly "ok\n".
    // Anything else, including failures from the reader thread, adds to broken.
    std::atomic<int> accepted(0);
    std::atomic<int> broken(0);
    std::atomic<bool> submitting(true);
    std::vector<std::thread> clients;
    for (int t = 0; t < THREADS; ++t)
    {
        // t is captured by value because the loop variable changes while the thread runs; the
        // counters and Port are captured by reference.
        clients.emplace_back([&, t] {
            for (int i = 0; i < PER_THREAD; ++i)
            {
                // The points t * PER_THREAD + i differ for every submission and run from 0 to
                // 7999, so the best entry must be 7999.
                const HttpConnection::sAnswer answer = HttpConnection::Exchange(
                    Port(i + t), Submission(game, "t" + std::to_string(t), t * PER_THREAD + i), "GET", From(t, i));
                if (answer.status == 200 && answer.body == "ok\n")
                    ++accepted;
                else
                    ++broken;
            }
        });
    }
    // reads is a plain int because only the reader thread writes it, and the main thread reads it
    // after join.
    int reads = 0;
    std::thread reader([&] {
        // The reader alternates servers through Port(reads) until the clients are done. Any fetch
        // that is not 200, or whose body StrictXml rejects, counts as broken.
        for (; submitting; ++reads)
        {
            const HttpConnection::sAnswer answer = HttpConnection::Exchange(Port(reads), Fetch(game));
            std::vector<std::string> names;
            std::string error;
            if (answer.status != 200 || !StrictXml::Read(answer.body, names, error))
                ++broken;
        }
    });
    for (std::thread& client : clients)
        client.join();
    // This is cleared only after every client has joined, so the reader runs through the whole
    // burst.
    submitting = false;
    reader.join();

    EXPECT_EQ(broken, 0);
    EXPECT_EQ(accepted, THREADS * PER_THREAD);
    EXPECT_GT(reads, 0);
    std::string why;
    // The store is opened directly rather than through a server, so the count of 8000 rows in mode
    // 1 does not depend on either program.
    const std::unique_ptr<ScoreStore> store = m_location.Open(why);
    ASSERT_TRUE(store) << why;
    EXPECT_EQ(store->Count(game, 1), THREADS * PER_THREAD);
    const std::string best = HttpConnection::Exchange(Port(1), Fetch(game)).body;
    // The highest points, 7999, must appear as an element's text in a table fetched from program
    // 1.
    EXPECT_NE(best.find(">" + std::to_string(THREADS * PER_THREAD - 1) + "<"), std::string::npos) << best;
}

TEST_F(ScoresInstances, OneAddressHasItsThirtyAMinuteAcrossBoth)
{
    const std::string game = "LimitV1.02";
    // The submissions from one address alternate between the two servers. The next one is refused
    // with 429 on either server, so the limit is expected to hold across both. Bob, from another
    // address, is still accepted.
    for (int i = 0; i < ScoreServer::SUBMISSIONS_PER_MINUTE; ++i)
        ASSERT_EQ(HttpConnection::Exchange(Port(i), Submission(game, "Ann", i), "GET", "127.39.0.1").status, 200) << i;
    EXPECT_EQ(HttpConnection::Exchange(Port(0), Submission(game, "Ann", 30), "GET", "127.39.0.1").status, 429);
    EXPECT_EQ(HttpConnection::Exchange(Port(1), Submission(game, "Ann", 31), "GET", "127.39.0.1").status, 429);
    EXPECT_EQ(HttpConnection::Exchange(Port(1), Submission(game, "Bob", 1), "GET", "127.39.0.2").status, 200);
}

// Each submission has a game mode of its own, so that each acknowledged
// one can be looked for.
TEST_F(ScoresInstances, AKilledServerLosesNoAcknowledgedSubmission)
{
    const std::string game = "KillV1.02";
    // The vector has 2000 slots, and -1 marks one that has not been answered. Slot i is written
    // only by thread i % 8, so no two threads share a slot.
    std::vector<int> statuses(THREADS * PER_THREAD / 4, -1);
    std::atomic<int> answered(0);
    std::vector<std::thread> clients;
    for (int t = 0; t < THREADS; ++t)
    {
        clients.emplace_back([&, t] {
            // Thread t takes every eighth index starting at t; for example, thread 3 takes 3, 11,
            // 19 and so on.
            for (size_t i = t; i < statuses.size(); i += THREADS)
            {
                const int n = static_cast<int>(i);
                // n is both the points and the game mode, so each acknowledged submission can be
                // found alone with Count(game, n). n / THREADS counts the thread's own
                // submissions, which keeps each address at 25.
                statuses[i] =
                    HttpConnection::Exchange(Port(n), Submission(game, "k", n, n), "GET", From(t, n / THREADS)).status;
                ++answered;
            }
        });
    }
    // A quarter of the burst in, however fast this machine stores.
    for (int wait = 0; wait < 1000 && answered < static_cast<int>(statuses.size()) / 4; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The pid is read before Stop. SIGKILL gives program 0 no chance to finish, so even-numbered
    // requests sent after it fail while program 1 keeps answering.
    const pid_t killed = m_programs[0]->Pid();
    m_programs[0]->Stop(SIGKILL);
    for (std::thread& client : clients)
        client.join();
    // This is checked only after every client has joined: an ASSERT that returns with threads
    // still joinable would end the process.
    ASSERT_GT(killed, 0);

    std::string why;
    const std::unique_ptr<ScoreStore> store = m_location.Open(why);
    ASSERT_TRUE(store) << why;
    int acknowledged = 0;
    int lost = 0;
    for (size_t i = 0; i < statuses.size(); ++i)
    {
        if (statuses[i] != 200)
            continue;
        ++acknowledged;
        // Only submissions answered with 200 are looked for, and each must be stored exactly once
        // in its own mode.
        lost += store->Count(game, static_cast<long long>(i)) == 1 ? 0 : 1;
    }
    EXPECT_EQ(lost, 0);
    // All 1000 odd indices go to program 1, and some even ones go to program 0 before the kill, so
    // the acknowledged count should exceed 1000.
    EXPECT_GT(acknowledged, static_cast<int>(statuses.size()) / 2) << "the other server went on";
    EXPECT_LT(acknowledged, static_cast<int>(statuses.size())) << "the kill came during the burst";
}

// A cluster of the test's own, stopped and started again under the
// servers.
class ThrowawayCluster
{
public:
    // The first line printed by the script's "start" is kept as the address for the servers. The
    // destructor runs "stop". Copying is deleted so that only one object stops the cluster.
    explicit ThrowawayCluster(const std::string& folder) : m_folder(folder) { m_address = Run("start"); }
    ~ThrowawayCluster() { Run("stop"); }
    ThrowawayCluster(const ThrowawayCluster&) = delete;
    ThrowawayCluster& operator=(const ThrowawayCluster&) = delete;

    const std::string& Address() const { return m_address; }
    // The script path and the folder are each wrapped in single quotes. All output is read. A
    // non-zero exit status, or -1 when popen fails, is reported with EXPECT so the test goes on.
    // The result is only the first line of the output.
    std::string Run(const char* command)
    {
        FILE* script = popen(("'" MARBLEFALL_POSTGRESQL_SCRIPT "' " + std::string(command) + " '" + m_folder + "'").c_str(),
                             "r");
        std::string output;
        char buffer[256];
        while (script && std::fgets(buffer, sizeof(buffer), script))
            output += buffer;
        const int status = script ? pclose(script) : -1;
        EXPECT_EQ(status, 0) << command;
        // With no newline, find gives npos and substr returns the whole output; with no output it
        // returns "".
        return output.substr(0, output.find('\n'));
    }

private:
    std::string m_folder;
    std::string m_address;
};

TEST_F(ScoresInstances, ADatabaseThatGoesAwayIsSaidOnceAndUsedAgainWhenBack)
{
    ScratchFolder folder;
    // The cluster is started before Start, so both programs from SetUp are replaced by ones that
    // use the cluster's address.
    ThrowawayCluster cluster(folder.Path());
    ASSERT_NE(cluster.Address(), "");
    Start(cluster.Address());
    const std::string game = "AwayV1.02";
    // This "Before" entry is stored while the cluster is up, and the final table must still show
    // it.
    ASSERT_EQ(HttpConnection::Exchange(Port(0), Submission(game, "Before", 1)).status, 200);

    cluster.Run("stop");
    // Six submissions and six fetches alternate over the servers, giving each program three of
    // each, so each should log six 503 answers.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(HttpConnection::Exchange(Port(i), Submission(game, "Away", i), "GET", "127.38.0.1").status, 503);
        EXPECT_EQ(HttpConnection::Exchange(Port(i), Fetch(game)).status, 503);
    }
    for (std::unique_ptr<ScoresProgram>& program : m_programs)
    {
        // Each program must log the failure exactly once, although it answered six requests while
        // the store was away.
        EXPECT_EQ(LinesWith(*program, "the store cannot be used: "), 1u) << "said once, not for every request";
        EXPECT_EQ(LinesWith(*program, " 503 "), 6u);
    }

    cluster.Run("start");
    for (int i = 0; i < 2; ++i)
    {
        int status = 0;
        // Each server gets up to 100 tries, 50 ms apart, which is about 5 s, to reach the
        // restarted cluster. Each try comes from a new address, 127.38.1.(attempt + 1), so retries
        // do not run into the per-address limit.
        for (int attempt = 0; attempt < 100 && status != 200; ++attempt)
        {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            status = HttpConnection::Exchange(Port(i), Submission(game, "After" + std::to_string(i), 2 + i),
                                              "GET", "127.38.1." + std::to_string(attempt + 1))
                         .status;
        }
        EXPECT_EQ(status, 200) << "server " << i << " without a restart";
        EXPECT_FALSE(m_programs[i]->WaitForLine("the store works again", 1000).empty());
    }
    // A table fetched from program 0 must hold, in quotes, the name stored before the outage and
    // the names stored through each server after it.
    const std::string table = HttpConnection::Exchange(Port(0), Fetch(game)).body;
    for (const char* name : {"Before", "After0", "After1"})
        EXPECT_NE(table.find(std::string("\"") + name + "\""), std::string::npos) << table;
}
}
