#ifndef SCORE_SERVER_H
#define SCORE_SERVER_H

#include "RequestDeadlines.h"
#include "RequestLog.h"
#include "ScoreDatabase.h"
#include "ScoreWriter.h"
#include "SubmissionLimiter.h"

#include <microhttpd.h>

#include <atomic>
#include <cstdio>
#include <string>

// The reference highscore server: takes the game's score submissions and
// answers its table requests on the two paths the game uses, with the
// game's queries and answer format, over libmicrohttpd's event loop. It
// trusts nothing that comes in: each connection holds a bounded amount of
// memory and gets a few seconds to send a whole request, each address only
// a few connections and so many submissions a minute, and a request line,
// header block or body over 8 KB, a compressed body, any method but GET
// and HEAD, or a value that breaks the rules is refused and stored nowhere.
class ScoreServer
{
public:
    static const char* const SUBMIT_PATH;
    static const char* const FETCH_PATH;
    // The most a request line, a header block or a body may take.
    static constexpr size_t MAX_REQUEST_BYTES = 8192;
    // All a connection may hold at once: what it sent and what it is sent.
    static constexpr size_t CONNECTION_MEMORY = 16384;
    // Time a connection has to send a whole request, however it sends it.
    static constexpr int REQUEST_SECONDS = 5;
    static constexpr unsigned CONNECTIONS_PER_ADDRESS = 4;
    static constexpr unsigned MAX_CONNECTIONS = 4096;
    static constexpr int LISTEN_BACKLOG = 1024;
    static constexpr int SUBMISSIONS_PER_MINUTE = 30;

    struct sConfig
    {
        int submissionsPerMinute = SUBMISSIONS_PER_MINUTE;
        // One line per request goes here; none when null.
        FILE* log = stdout;
    };

    ScoreServer(ScoreDatabase& database, const sConfig& config);
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    // Listens on host (a name or a numeric address) and port, 0 for any
    // free port, and serves from threads of its own. Returns the port, or
    // -1 with why set when it cannot.
    int Start(const std::string& host, int port, std::string& why);
    // Ends serving from any thread: submissions already taken are stored
    // and answered, then every connection is closed, whoever holds it.
    void Stop();

private:
    struct sConnection;

    // The daemon's calls.
    static void OnConnection(void* self, MHD_Connection* connection, void** context,
                             MHD_ConnectionNotificationCode code);
    static void* OnRequestLine(void* self, const char* target, MHD_Connection* connection);
    static MHD_Result OnRequest(void* self, MHD_Connection* connection, const char* path, const char* method,
                                const char* version, const char* body, size_t* bodySize, void** context);
    static void OnRequestDone(void* self, MHD_Connection* connection, void** context, MHD_RequestTerminationCode how);

    MHD_Result Handle(sConnection& connection, const char* path, const char* method, size_t* bodySize);
    // What can be refused before any of the body is read.
    MHD_Result Check(sConnection& connection, const char* path, const char* method);
    MHD_Result Fetch(sConnection& connection, const std::string& query, const char* method);
    MHD_Result Submit(sConnection& connection, const std::string& query, const char* method);
    MHD_Result Stored(sConnection& connection, const char* method);
    MHD_Result Answer(sConnection& connection, const char* method, int status, const std::string& body,
                      const char* type = "text/plain");
    MHD_Result Refuse(sConnection& connection, const char* method, int status, const std::string& why);

    ScoreDatabase& m_database;
    SubmissionLimiter m_limiter;
    RequestLog m_log;
    ScoreWriter m_writer;
    RequestDeadlines m_deadlines;
    MHD_Daemon* m_daemon = nullptr;
    // Connections waiting for the writer, which the daemon may not be
    // stopped with.
    std::atomic<int> m_suspended{0};
};

#endif
