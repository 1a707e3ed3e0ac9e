#ifndef TEST_STORE_H
#define TEST_STORE_H

#include "PostgresScoreStore.h"
#include "ScoreDatabase.h"
#include "ScoreServer.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// Where the server tests keep their tables. SQLite, a file in the test's
// folder; or, when MARBLEFALL_TEST_STORE=postgresql, a schema of its own
// in the cluster that MARBLEFALL_TEST_POSTGRESQL names (scripts/test.sh
// starts a throwaway one), left there for the cluster's end.
class TestStore
{
public:
    static bool Postgresql()
    {
        const char* store = std::getenv("MARBLEFALL_TEST_STORE");
        return store && std::strcmp(store, "postgresql") == 0;
    }

    // Why the tests of this store cannot run; "" when they can.
    static std::string Missing()
    {
        if (Postgresql() && !Cluster())
            return "no PostgreSQL cluster to test on: MARBLEFALL_TEST_POSTGRESQL is not set (scripts/test.sh "
                   "starts one and sets it)";
        return "";
    }

    // The cluster's address, a postgresql:// URI; null when none.
    static const char* Cluster()
    {
        const char* cluster = std::getenv("MARBLEFALL_TEST_POSTGRESQL");
        return cluster && *cluster ? cluster : nullptr;
    }

    explicit TestStore(const std::string& file, bool postgresql = Postgresql()) : m_postgresql(postgresql)
    {
        if (!postgresql)
        {
            m_location = file;
            return;
        }
        if (!Cluster())
            return;
        static std::atomic<int> made(0);
        const std::string schema = "test_" + std::to_string(getpid()) + "_" + std::to_string(made++);
        PGconn* admin = PQconnectdb(Cluster());
        PGresult* created = PQexec(admin, ("CREATE SCHEMA " + schema).c_str());
        m_error = PQresultStatus(created) == PGRES_COMMAND_OK ? "" : PQerrorMessage(admin);
        PQclear(created);
        PQfinish(admin);
        const std::string cluster = Cluster();
        m_location = cluster + (cluster.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
    }

    // What the program's --db takes.
    const std::string& Location() const { return m_location; }
    // Why the schema could not be made; "" when it was.
    const std::string& Error() const { return m_error; }

    // A store on it, made or opened; null with why set when it cannot be.
    std::unique_ptr<ScoreStore> Open(std::string& why) const
    {
        if (m_postgresql)
        {
            std::unique_ptr<PostgresScoreStore> store(new PostgresScoreStore(ScoreServer::STORE_THREADS));
            if (store->Open(m_location))
                return std::unique_ptr<ScoreStore>(store.release());
            why = store->GetError();
            return nullptr;
        }
        std::unique_ptr<ScoreDatabase> store(new ScoreDatabase());
        if (store->Open(m_location))
            return std::unique_ptr<ScoreStore>(store.release());
        why = store->GetError();
        return nullptr;
    }

private:
    bool m_postgresql;
    std::string m_location;
    std::string m_error;
};

#endif
