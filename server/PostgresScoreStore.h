#ifndef POSTGRES_SCORE_STORE_H
#define POSTGRES_SCORE_STORE_H

#include "ScoreStore.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

// The server's store in a PostgreSQL database that several servers share:
// the tables, the recordings and the count of each address's submissions,
// so that the limit holds whichever server a submission reaches. Each
// thread that uses it borrows a connection of a pool; a connection lost
// with the server is made again when next borrowed. The tables are made,
// or brought to this program's version, at Open.
class PostgresScoreStore : public ScoreStore
{
public:
    // The schema this program writes, kept in schema_version.
    static constexpr int SCHEMA_VERSION = 1;
    // Waited for a connection to the server, each time one is made.
    static constexpr int CONNECT_SECONDS = 5;
    // After a connection could not be made, requests are refused at once
    // for this long rather than each waiting for another try.
    static constexpr std::chrono::milliseconds RETRY_AFTER{500};

    // connections: the most used at once, one for each thread that uses
    // the store.
    explicit PostgresScoreStore(int connections);
    ~PostgresScoreStore() override;

    // Connects with a libpq connection string (a postgresql:// URI or
    // key=value pairs) and makes or migrates the tables. False, with
    // GetError saying why, when it cannot.
    bool Open(const std::string& connection);

    eResult Add(const std::vector<sEntry>& entries, std::vector<sRound>& rounds, std::string& why) override;
    bool Best(const std::string& game, long long mode, int count, std::vector<sRow>& rows, std::string& why) override;
    bool BestRounds(const std::string& day, int count, std::vector<sRow>& rows, std::string& why) override;
    bool Recording(long long round, bool& found, std::string& text, std::string& why) override;
    eResult ForgetRecordings(long long enteredBefore, std::string& why) override;
    bool CountsSubmissions() const override { return true; }
    eResult CountSubmission(uint64_t address, int perMinute, bool& allowed, std::string& why) override;
    long long Count(const std::string& game, long long mode) override;
    long long CountRecordings() override;

    const std::string& GetError() const { return m_error; }

private:
    class Borrowed;
    struct sParams;

    // A connection that works, or null with why set.
    pg_conn* Borrow(std::string& why);
    void Return(pg_conn* connection);
    bool Migrate(pg_conn* connection);
    // Prepares what the requests run on a new connection.
    bool Prepare(pg_conn* connection, std::string& why);
    eResult AddAll(pg_conn* connection, const std::vector<sEntry>& entries, std::vector<sRound>& rounds,
                   std::string& why);
    long long CountOf(const char* sql, const sParams& params);

    int m_size;
    std::string m_connection;
    std::vector<pg_conn*> m_free;
    int m_made = 0;
    // Set by Open once the tables are there, before any other thread
    // borrows a connection.
    bool m_migrated = false;
    std::chrono::steady_clock::time_point m_retryAt{};
    std::string m_lastFailure;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::string m_error;
};

#endif
