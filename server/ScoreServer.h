#ifndef SCORE_SERVER_H
#define SCORE_SERVER_H

#include "ScoreDatabase.h"
#include "SubmissionLimiter.h"

#include <httplib.h>

#include <cstdio>
#include <mutex>
#include <string>

// The reference highscore server: takes the game's score submissions and
// answers its table requests on the two paths the game uses, with the
// game's queries and answer format. It trusts nothing that comes in: bad
// values are refused with 400 and stored nowhere, requests over 8 KB are
// refused, and each address may submit only so often.
class ScoreServer
{
public:
    static const char* const SUBMIT_PATH;
    static const char* const FETCH_PATH;
    static constexpr size_t MAX_REQUEST_BYTES = 8192;
    static constexpr size_t MAX_TEXT_BYTES = 255;
    static constexpr long long MAX_POINTS = 2000000000;
    static constexpr long long DEFAULT_ENTRIES = 10;
    static constexpr long long MAX_ENTRIES = 100;
    static constexpr int SUBMISSIONS_PER_MINUTE = 30;

    struct sConfig
    {
        int submissionsPerMinute = SUBMISSIONS_PER_MINUTE;
        // One line per request goes here; none when null.
        FILE* log = stdout;
    };

    ScoreServer(ScoreDatabase& database, const sConfig& config);
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    // Listens on host and port, 0 for any free port. Returns the port, or
    // -1 when it cannot listen there.
    int Bind(const std::string& host, int port);
    // Serves until Stop is called; false when it could not serve.
    bool Run();
    // Ends Run from any thread; requests under way are answered first.
    void Stop();

    // The XML answer the game reads for these rows, names escaped so that
    // they come back as the same text.
    static std::string TableAnswer(const std::vector<ScoreDatabase::sRow>& rows);

private:
    void Submit(const httplib::Request& request, httplib::Response& response);
    void Fetch(const httplib::Request& request, httplib::Response& response);
    void Log(const httplib::Request& request, const httplib::Response& response);

    ScoreDatabase& m_database;
    SubmissionLimiter m_limiter;
    FILE* m_log;
    std::mutex m_logMutex;
    httplib::Server m_server;
};

#endif
