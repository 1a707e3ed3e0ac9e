#ifndef SCORE_SERVER_H
#define SCORE_SERVER_H

#include "RequestDeadlines.h"
#include "RequestLog.h"
#include "RoundVerifier.h"
#include "ScoreQuery.h"
#include "ScoreStore.h"
#include "ScoreWriter.h"
#include "StoreCalls.h"
#include "SubmissionLimiter.h"
#include "VerifyPool.h"
#include "board/DailyDate.h"
#include "board/RoundRecording.h"

#include <microhttpd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>

// The reference highscore server, over libmicrohttpd's event loop:
// - the game's two old paths, GET with the old queries and answer, on
//   tables of names and numbers that nobody checks;
// - rounds that it checks by replaying their recordings with the game's
//   own rules (a POST of the recording), the verified table and a daily
//   table per day of those rounds, the recordings of each table's best
//   ten, and the rules versions it checks.
// It trusts nothing that comes in: each connection holds a bounded amount
// of memory and gets a few seconds to send a whole request, each address
// only a few connections and so many submissions a minute, and a request
// line, header block or body over its limit, a compressed body, a method a
// path does not take, or a value that breaks the rules is refused and
// stored nowhere. Rounds are checked on threads of their own, a few at a
// time with a few waiting, each within a limit of processor time, and the
// store is read on threads of its own too, never by the event loop but to
// count a round's address.
class ScoreServer
{
public:
    static const char* const SUBMIT_PATH;
    static const char* const FETCH_PATH;
    // POST: the recording, with the player's name in the query ("name").
    static const char* const ROUND_SUBMIT_PATH;
    // GET: the verified table ("count" rows, 10 by default, 100 at most).
    static const char* const ROUND_TABLE_PATH;
    // GET: a day's daily dives ("day" and "count").
    static const char* const DAILY_TABLE_PATH;
    // GET: the recording of a round among its table's best ten ("round").
    static const char* const RECORDING_PATH;
    // GET: the rules versions whose rounds are checked.
    static const char* const RULES_PATH;
    // The most a request line, a header block or a body other than a
    // recording may take.
    static constexpr size_t MAX_REQUEST_BYTES = 8192;
    static constexpr size_t MAX_RECORDING_BYTES = RoundRecording::MAX_SUBMITTED_SIZE;
    // All the recordings coming in at once hold at most this.
    static constexpr size_t MAX_RECEIVING_BYTES = 8u << 20;
    // All a connection may hold at once of what it sent and what it is
    // sent, besides a recording it sends.
    static constexpr size_t CONNECTION_MEMORY = 16384;
    // Time a connection has to send a whole request, however it sends it.
    static constexpr int REQUEST_SECONDS = 5;
    static constexpr unsigned CONNECTIONS_PER_ADDRESS = 4;
    static constexpr unsigned MAX_CONNECTIONS = 4096;
    static constexpr int LISTEN_BACKLOG = 1024;
    static constexpr int SUBMISSIONS_PER_MINUTE = 30;
    // Rounds that may wait for a checking thread.
    static constexpr size_t ROUNDS_WAITING = 32;
    // Processor time a round's check may take: many times what the longest
    // recording a round may have takes.
    static constexpr double REPLAY_SECONDS = 5.0;
    // Threads that call the store for requests, and calls that may wait
    // for one.
    static constexpr int CALL_THREADS = 2;
    static constexpr size_t CALLS_WAITING = 1024;
    // Threads that use the store at once: those, the event loop (counting
    // rounds before their recordings are read) and the writer.
    static constexpr int STORE_THREADS = CALL_THREADS + 2;

    struct sConfig
    {
        int submissionsPerMinute = SUBMISSIONS_PER_MINUTE;
        // Threads that check rounds; one per processor by default.
        int checkingThreads = 0;
        double replaySeconds = REPLAY_SECONDS;
        // Today in UTC, for the daily dives.
        std::function<DailyDate()> today = DailyDate::Today;
        // One line per request goes here; none when null.
        FILE* log = stdout;
    };

    ScoreServer(ScoreStore& store, const sConfig& config);
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    // Listens on host (a name or a numeric address) and port, 0 for any
    // free port, and serves from threads of its own. Returns the port, or
    // -1 with why set when it cannot.
    int Start(const std::string& host, int port, std::string& why);
    // Ends serving from any thread: checks under way are called off,
    // submissions already taken are stored and answered, then every
    // connection is closed, whoever holds it.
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

    MHD_Result Handle(sConnection& connection, const char* path, const char* method, const char* body,
                      size_t* bodySize);
    // What can be refused before any of the body is read; false once it
    // was.
    bool Check(sConnection& connection, const char* path, const char* method, MHD_Result& result);
    bool CheckRound(sConnection& connection, const char* method, MHD_Result& result);
    // Takes a piece of the body: kept for a recording, counted and dropped
    // otherwise. False when the connection is to be closed.
    bool Receive(sConnection& connection, const char* body, size_t size);
    MHD_Result Serve(sConnection& connection, const char* path, const char* method);

    MHD_Result Fetch(sConnection& connection, const std::string& query, const char* method);
    MHD_Result Submit(sConnection& connection, const std::string& query, const char* method);
    // Hands a counted, valid submission of a suspended connection to the
    // writer.
    void Store(sConnection& connection, const ScoreQuery::sSubmission& submission);
    MHD_Result SubmitRound(sConnection& connection);
    MHD_Result FetchRounds(sConnection& connection, const std::string& query, const char* method, bool daily);
    MHD_Result FetchRecording(sConnection& connection, const std::string& query, const char* method);
    // The round's verdict, on a checking thread; a round that passed goes
    // on to the writer.
    void Checked(sConnection& connection, const RoundVerifier::sVerdict& verdict);
    void Stored(sConnection& connection, ScoreStore::eResult result, const ScoreStore::sRound& round);

    enum eLimit
    {
        ALLOWED,
        LIMITED,
        // The store that counts submissions cannot be reached.
        UNCOUNTED,
    };
    // Counts a submission from the connection's address, in the store
    // when it counts them for every server that shares it. Safe from any
    // thread.
    eLimit Limit(sConnection& connection);
    // Notes whether a call to the store worked; why is logged once when
    // it starts to fail. Returns worked. Safe from any thread.
    bool Used(bool worked, const std::string& why);
    // Suspends the connection and makes the call, which resumes it, on a
    // thread of the store's calls.
    MHD_Result Call(sConnection& connection, std::function<void(sConnection&)> call);

    // Suspends the connection until Resume, which gives its answer.
    void Suspend(sConnection& connection);
    void Resume(sConnection& connection, int status, const std::string& body, const char* type);
    MHD_Result Answer(sConnection& connection, const char* method, int status, const std::string& body,
                      const char* type = "text/plain");
    MHD_Result Refuse(sConnection& connection, const char* method, int status, const std::string& why);
    void Release(sConnection& connection);

    ScoreStore& m_store;
    int m_perMinute;
    SubmissionLimiter m_limiter;
    // The last call to the store failed.
    std::atomic<bool> m_storeFailing{false};
    RequestLog m_log;
    ScoreWriter m_writer;
    VerifyPool m_pool;
    StoreCalls m_calls;
    RequestDeadlines m_deadlines;
    MHD_Daemon* m_daemon = nullptr;
    // Connections waiting for a check or the writer, which the daemon may
    // not be stopped with.
    std::atomic<int> m_suspended{0};
    // Bytes of recordings being received.
    std::atomic<size_t> m_receiving{0};
};

#endif
