#include "HttpConnection.h"
#include "ScoreServer.h"
#include "TestStore.h"

#include <benchmark/benchmark.h>
#include <microhttpd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// Requests per second of the highscore server over loopback, each client
// making a connection per request as the game does, beside the floor: the
// same exchange with a daemon whose handler only answers "ok". A submission
// is answered once it is on disk (committed, on PostgreSQL); with many
// clients at once, submissions that arrive together share one sync.
namespace
{
const std::string GAME = "MarblefallV1.02";
const int CLIENTS = 16;

// A bare daemon on 127.0.0.1 and a free port until destroyed.
class Floor
{
public:
    Floor()
    {
        m_daemon =
            MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD, 0, nullptr, nullptr, &Answer, nullptr, MHD_OPTION_END);
        m_port = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
    }
    ~Floor() { MHD_stop_daemon(m_daemon); }
    int Port() const { return m_port; }

private:
    static MHD_Result Answer(void*, MHD_Connection* connection, const char*, const char*, const char*, const char*,
                             size_t*, void**)
    {
        static char ok[] = "ok\n";
        MHD_Response* response = MHD_create_response_from_buffer(3, ok, MHD_RESPMEM_PERSISTENT);
        const MHD_Result queued = MHD_queue_response(connection, 200, response);
        MHD_destroy_response(response);
        return queued;
    }

    MHD_Daemon* m_daemon;
    int m_port;
};

// The scores server on a database file of its own, removed afterwards, or
// as many servers as asked on one PostgreSQL database of their own in the
// cluster that scripts/postgresql.sh run gives (TestStore), each with its
// own connections as separate programs would have.
class Scores
{
public:
    explicit Scores(int postgresqlServers = 0)
        : m_location(m_folder.Path() + "/scores.db", postgresqlServers > 0)
    {
        for (int i = 0; i < std::max(1, postgresqlServers); ++i)
        {
            std::string why;
            m_stores.push_back(m_location.Open(why));
            if (!m_stores.back())
            {
                m_error = m_location.Error() + why;
                return;
            }
            ScoreServer::sConfig config;
            config.submissionsPerMinute = 1 << 30;
            config.log = nullptr;
            m_servers.emplace_back(new ScoreServer(*m_stores.back(), config));
            m_ports.push_back(m_servers.back()->Start("127.0.0.1", 0, why));
        }
    }
    ~Scores() { m_servers.clear(); }
    ScoreStore& Store() { return *m_stores[0]; }
    // Request i's server, in turn.
    int Port(int i) const { return m_ports[static_cast<size_t>(i) % m_ports.size()]; }
    const std::string& Error() const { return m_error; }

private:
    // A folder of its own, removed with what is in it.
    class Folder
    {
    public:
        Folder()
        {
            char path[] = "/tmp/marblefall-bench-XXXXXX";
            m_path = mkdtemp(path) ? path : "/tmp";
        }
        ~Folder()
        {
            for (const char* suffix : {"", "-wal", "-shm"})
                std::remove((m_path + "/scores.db" + suffix).c_str());
            rmdir(m_path.c_str());
        }
        const std::string& Path() const { return m_path; }

    private:
        std::string m_path;
    };

    Folder m_folder;
    TestStore m_location;
    std::vector<std::unique_ptr<ScoreStore>> m_stores;
    std::vector<std::unique_ptr<ScoreServer>> m_servers;
    std::vector<int> m_ports;
    std::string m_error;
};

const std::string SUBMIT = std::string(ScoreServer::SUBMIT_PATH) + "?fname=Ann&fsurename=&fgame=" + GAME +
                           "&fpoints=1234&fgamemode=1&fcompany=QUILLFAN";
const std::string FETCH = std::string(ScoreServer::FETCH_PATH) + "?&fgame=" + GAME + "&fgamemode=1&fmaxentries=10,";

// Made by the first thread before the timed loop and removed by it after;
// every thread starts and ends the loop together, so the others look
// them up only inside it.
std::unique_ptr<Floor> g_floor;
std::unique_ptr<Scores> g_scores;

// Requests from each client thread, from an address of its own, taking
// every second one from the other target when there is one.
void Exchange(benchmark::State& state, int (*port)(int), const std::string& target, const std::string& other = "")
{
    const std::string from = "127.0.7." + std::to_string(state.thread_index() + 1);
    int i = state.thread_index();
    for (auto _ : state)
    {
        const std::string& now = !other.empty() && i % 2 == 1 ? other : target;
        const HttpConnection::sAnswer answer = HttpConnection::Exchange(port(i++), now, "GET", from);
        if (answer.status != 200)
        {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(answer.body.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// Made by the first thread before the timed loop, SQLite's one server or
// that many on PostgreSQL; false, the benchmark skipped, without a cluster.
bool StartScores(benchmark::State& state, int postgresqlServers)
{
    if (postgresqlServers > 0 && !TestStore::Cluster())
    {
        state.SkipWithError("no PostgreSQL cluster: run under scripts/postgresql.sh run");
        return false;
    }
    if (state.thread_index() != 0)
        return true;
    g_scores.reset(new Scores(postgresqlServers));
    // The best ten are read from a table that holds 10,000 rows.
    std::vector<ScoreStore::sEntry> rows;
    for (int i = 0; i < 10000; ++i)
        rows.push_back({GAME, 1, "p" + std::to_string(i), (i * 7919) % 100000});
    std::vector<ScoreStore::sRound> rounds;
    std::string why;
    if (!g_scores->Error().empty() || g_scores->Store().Add(rows, rounds, why) != ScoreStore::STORED)
    {
        state.SkipWithError("the servers did not start");
        return false;
    }
    return true;
}

int FloorPort(int)
{
    return g_floor->Port();
}

int ScoresPort(int i)
{
    return g_scores->Port(i);
}

void StopScores(benchmark::State& state)
{
    if (state.thread_index() == 0)
        g_scores.reset();
}

void BM_HttpFloor(benchmark::State& state)
{
    if (state.thread_index() == 0)
        g_floor.reset(new Floor);
    Exchange(state, FloorPort, "/ok");
    if (state.thread_index() == 0)
        g_floor.reset();
}
BENCHMARK(BM_HttpFloor)->UseRealTime();
BENCHMARK(BM_HttpFloor)->UseRealTime()->Threads(CLIENTS);

// Each on SQLite (0) and on one and on two servers sharing PostgreSQL.
void BM_ScoresFetch(benchmark::State& state)
{
    if (StartScores(state, static_cast<int>(state.range(0))))
        Exchange(state, ScoresPort, FETCH);
    StopScores(state);
}
BENCHMARK(BM_ScoresFetch)->ArgName("postgresql_servers")->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Threads(1)->Threads(CLIENTS);

void BM_ScoresSubmit(benchmark::State& state)
{
    if (StartScores(state, static_cast<int>(state.range(0))))
        Exchange(state, ScoresPort, SUBMIT);
    StopScores(state);
}
BENCHMARK(BM_ScoresSubmit)->ArgName("postgresql_servers")->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Threads(1)->Threads(CLIENTS);

// Submissions and fetches in turn.
void BM_ScoresMixed(benchmark::State& state)
{
    if (StartScores(state, static_cast<int>(state.range(0))))
        Exchange(state, ScoresPort, SUBMIT, FETCH);
    StopScores(state);
}
BENCHMARK(BM_ScoresMixed)->ArgName("postgresql_servers")->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Threads(1)->Threads(CLIENTS);
}
