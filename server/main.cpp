// marblefall-scores: the reference highscore server for Marblefall.
//   marblefall-scores [--host ADDRESS] [--port PORT] [--db FILE]
// Serves until SIGINT or SIGTERM, logging one line per request.
#include "ScoreDatabase.h"
#include "ScoreServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>
#include <thread>

namespace
{
const char* const USAGE = "usage: marblefall-scores [--host ADDRESS] [--port PORT] [--db FILE]\n";

struct sOptions
{
    std::string host = "127.0.0.1";
    int port = 8090;
    std::string database = "marblefall-scores.db";
};

bool ReadOptions(int argc, char** argv, sOptions& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (option == "--host")
        {
            options.host = value;
        }
        else if (option == "--db")
        {
            options.database = value;
        }
        else if (option == "--port")
        {
            char* end = nullptr;
            const long port = std::strtol(value, &end, 10);
            if (*value == '\0' || *end != '\0' || port < 0 || port > 65535)
                return false;
            options.port = static_cast<int>(port);
        }
        else
        {
            return false;
        }
    }
    return true;
}
}

int main(int argc, char** argv)
{
    sOptions options;
    if (!ReadOptions(argc, argv, options))
    {
        std::fputs(USAGE, stderr);
        return 2;
    }

    // The stop signals are taken by one thread of their own, never in the
    // middle of a request; every thread made after this inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ScoreDatabase database;
    if (!database.Open(options.database))
    {
        std::fprintf(stderr, "marblefall-scores: cannot open the database %s: %s\n", options.database.c_str(),
                     database.GetError().c_str());
        return 1;
    }
    ScoreServer server(database, ScoreServer::sConfig());
    const int port = server.Bind(options.host, options.port);
    if (port < 0)
    {
        std::fprintf(stderr, "marblefall-scores: cannot listen on %s port %d\n", options.host.c_str(), options.port);
        return 1;
    }

    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    std::printf("marblefall-scores: serving http://%s:%d with the database %s\n", options.host.c_str(), port,
                options.database.c_str());
    std::fflush(stdout);
    const bool served = server.Run();
    // Wakes the waiter when the server stopped on its own.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::printf("marblefall-scores: stopped\n");
    return served ? 0 : 1;
}
