#include "ScoreDatabase.h"
#include "ScoreServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

// Requests per second of the highscore server over loopback, one client
// making a connection per request as the game does, beside the floor: the
// same HTTP exchange with a handler that only answers "ok".
namespace
{
const std::string GAME = "MarblefallV1.02";

// Serves on 127.0.0.1 and a free port until destroyed.
class RunningServer
{
public:
    explicit RunningServer(httplib::Server& server) : m_server(server)
    {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~RunningServer()
    {
        m_server.stop();
        m_thread.join();
    }
    int Port() const { return m_port; }

private:
    httplib::Server& m_server;
    int m_port;
    std::thread m_thread;
};

// The scores server on a database file of its own, removed afterwards.
class ScoresFixture
{
public:
    ScoresFixture()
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
        m_port = m_scores->Bind("127.0.0.1", 0);
        m_thread = std::thread([this] { m_scores->Run(); });
    }
    ~ScoresFixture()
    {
        m_scores->Stop();
        m_thread.join();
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
    std::thread m_thread;
};

void Exchange(benchmark::State& state, int port, const std::string& target)
{
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    for (auto _ : state)
    {
        const httplib::Result result = client.Get(target.c_str());
        if (!result || result->status != 200)
        {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(result->body.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HttpFloor(benchmark::State& state)
{
    httplib::Server server;
    server.Get("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok\n", "text/plain");
    });
    RunningServer running(server);
    Exchange(state, running.Port(), "/ok");
}
BENCHMARK(BM_HttpFloor)->UseRealTime();

void BM_ScoresSubmit(benchmark::State& state)
{
    ScoresFixture scores;
    Exchange(state, scores.Port(),
             std::string(ScoreServer::SUBMIT_PATH) + "?fname=Ann&fsurename=&fgame=" + GAME +
                 "&fpoints=1234&fgamemode=1&fcompany=QUILLFAN");
}
BENCHMARK(BM_ScoresSubmit)->UseRealTime();

// The best ten of a table that holds 10,000 rows.
void BM_ScoresFetch(benchmark::State& state)
{
    ScoresFixture scores;
    for (int i = 0; i < 10000; ++i)
        scores.Database().Add(GAME, 1, "p" + std::to_string(i), (i * 7919) % 100000);
    Exchange(state, scores.Port(),
             std::string(ScoreServer::FETCH_PATH) + "?&fgame=" + GAME + "&fgamemode=1&fmaxentries=10,");
}
BENCHMARK(BM_ScoresFetch)->UseRealTime();
}
