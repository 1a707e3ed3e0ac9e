// marblefall-scores: the reference highscore server for Marblefall.
//   marblefall-scores [--host ADDRESS] [--port PORT] [--db FILE | --db postgresql://... | --pg CONNINFO]
// Serves until SIGINT or SIGTERM, logging one line per request.
#include "PostgresScoreStore.h"
#include "ScoreDatabase.h"
#include "ScoreServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace
{
const char* const USAGE =
    "usage: marblefall-scores [--host ADDRESS] [--port PORT] [--db FILE | --db postgresql://... | --pg CONNINFO]\n";

struct sOptions
{
    std::string host = "127.0.0.1";
    int port = 8090;
    std::string database = "marblefall-scores.db";
    // A libpq connection string when the tables are in PostgreSQL.
    std::string postgresql;
};

bool IsPostgresqlUri(const std::string& value)
{
    return value.compare(0, 13, "postgresql://") == 0 || value.compare(0, 11, "postgres://") == 0;
}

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
        else if (option == "--db" && IsPostgresqlUri(value))
        {
            options.postgresql = value;
        }
        else if (option == "--db")
        {
            options.database = value;
        }
        else if (option == "--pg")
        {
            options.postgresql = value;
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

// Every connection is an open file: take all the system allows.
void RaiseOpenFileLimit()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max)
    {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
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

    // The stop signals are waited for below, never taken in the middle of
    // a request; every thread made after this inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    RaiseOpenFileLimit();

    // The connection string may hold a password: it is never printed.
    std::unique_ptr<ScoreStore> store;
    std::string used = "the database " + options.database;
    if (options.postgresql.empty())
    {
        std::unique_ptr<ScoreDatabase> database(new ScoreDatabase());
        if (!database->Open(options.database))
        {
            std::fprintf(stderr, "marblefall-scores: cannot use %s: %s\n", used.c_str(), database->GetError().c_str());
            return 1;
        }
        store = std::move(database);
    }
    else
    {
        used = "a PostgreSQL database";
        std::unique_ptr<PostgresScoreStore> database(new PostgresScoreStore(ScoreServer::STORE_THREADS));
        if (!database->Open(options.postgresql))
        {
            std::fprintf(stderr, "marblefall-scores: cannot use %s: %s\n", used.c_str(), database->GetError().c_str());
            return 1;
        }
        store = std::move(database);
    }
    ScoreServer server(*store, ScoreServer::sConfig());
    std::string why;
    const int port = server.Start(options.host, options.port, why);
    if (port < 0)
    {
        std::fprintf(stderr, "marblefall-scores: cannot listen on %s port %d: %s\n", options.host.c_str(), options.port,
                     why.c_str());
        return 1;
    }
    std::printf("marblefall-scores: serving http://%s:%d with %s\n", options.host.c_str(), port, used.c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    std::printf("marblefall-scores: stopped\n");
    return 0;
}
