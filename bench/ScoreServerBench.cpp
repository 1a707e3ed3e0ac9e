#include "HttpConnection.h"
#include "ScoreDatabase.h"
#include "ScoreServer.h"

#include <benchmark/benchmark.h>
#include <microhttpd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

// Requests per second of the highscore server over loopback, each client
// making a connection per request as the game does, beside the floor: the
// same exchange with a daemon whose handler only answers "ok". A submission
// is answered once it is on disk; with many clients at once, submissions
// that arrive together share one sync.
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

// The scores server on a database file of its own, removed afterwards.
class Scores
{
public:
    Scores()
    {
        char path[] = "/tmp/marblefall-bench-XXXXXX";
        const int descriptor = mkstemp(path);
        if (descriptor >= 0)
            close(descriptor);
        m_path = path;
        m_database.Open(m_path);
        ScoreServer::sConfig config;
        config.submissionsPerMinute = 1 << 30;
        config.log = nullptr;
        m_scores.reset(new ScoreServer(m_database, config));
        std::string why;
        m_port = m_scores->Start("127.0.0.1", 0, why);
    }
    ~Scores()
    {
        m_scores.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((m_path + suffix).c_str());
    }
    ScoreDatabase& Database() { return m_database; }
    int Port() const { return m_port; }

private:
    std::string m_path;
    ScoreDatabase m_database;
    std::unique_ptr<ScoreServer> m_scores;
    int m_port;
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
void Exchange(benchmark::State& state, int (*port)(), const std::string& target, const std::string& other = "")
{
    const std::string from = "127.0.7." + std::to_string(state.thread_index() + 1);
    int i = 0;
    for (auto _ : state)
    {
        const std::string& now = !other.empty() && ++i % 2 == 0 ? other : target;
        const HttpConnection::sAnswer answer = HttpConnection::Exchange(port(), now, "GET", from);
        if (answer.status != 200)
        {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(answer.body.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void StartScores(benchmark::State& state)
{
    if (state.thread_index() != 0)
        return;
    g_scores.reset(new Scores);
    // The best ten are read from a table that holds 10,000 rows.
    std::vector<ScoreDatabase::sEntry> rows;
    for (int i = 0; i < 10000; ++i)
        rows.push_back({GAME, 1, "p" + std::to_string(i), (i * 7919) % 100000});
    std::vector<ScoreStore::sRound> rounds;
    std::string why;
    g_scores->Database().Add(rows, rounds, why);
}

int FloorPort()
{
    return g_floor->Port();
}

int ScoresPort()
{
    return g_scores->Port();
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

void BM_ScoresFetch(benchmark::State& state)
{
    StartScores(state);
    Exchange(state, ScoresPort, FETCH);
    StopScores(state);
}
BENCHMARK(BM_ScoresFetch)->UseRealTime();
BENCHMARK(BM_ScoresFetch)->UseRealTime()->Threads(CLIENTS);

void BM_ScoresSubmit(benchmark::State& state)
{
    StartScores(state);
    Exchange(state, ScoresPort, SUBMIT);
    StopScores(state);
}
BENCHMARK(BM_ScoresSubmit)->UseRealTime();
BENCHMARK(BM_ScoresSubmit)->UseRealTime()->Threads(CLIENTS);

// Submissions and fetches in turn.
void BM_ScoresMixed(benchmark::State& state)
{
    StartScores(state);
    Exchange(state, ScoresPort, SUBMIT, FETCH);
    StopScores(state);
}
BENCHMARK(BM_ScoresMixed)->UseRealTime();
BENCHMARK(BM_ScoresMixed)->UseRealTime()->Threads(CLIENTS);
}
