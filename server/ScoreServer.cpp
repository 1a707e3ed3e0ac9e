/*
 * Serves the game's HTTP paths through a libmicrohttpd daemon on one event-loop thread, with each
 * connection carried by an sConnection that the daemon holds as its socket context from connect to
 * close. A request moves through the stages of sConnection: Check refuses it from its line and
 * headers, Receive counts or keeps its body, and Serve hands the work to other threads (reads to
 * m_calls, stores to m_writer, round checks to m_pool) after suspending the connection. Those
 * threads call Resume with the answer, and Handle queues it on the daemon's thread once the
 * connection is resumed. Shared across threads are the byte budget m_receiving, the count of
 * suspended connections that Stop waits on, and the flag Used logs the store's state by.
 */
#include "ScoreServer.h"

#include "ScoreQuery.h"
#include "TableAnswer.h"
#include "VerdictAnswer.h"
#include "board/PuzzleBoard.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// Sections:
//   Paths and connections
//   Starting and stopping
//   Connections
//   Requests
//   The old submissions and tables
//   Checked rounds
//   Answers

// ==== Paths and connections ====

const char* const ScoreServer::SUBMIT_PATH = "/games/marblefall/hiscore/update_highscore.php";
const char* const ScoreServer::FETCH_PATH = "/games/marblefall/hiscore/get_highscore.php";
const char* const ScoreServer::ROUND_SUBMIT_PATH = "/games/marblefall/rounds/submit";
const char* const ScoreServer::ROUND_TABLE_PATH = "/games/marblefall/rounds/table";
const char* const ScoreServer::DAILY_TABLE_PATH = "/games/marblefall/rounds/daily";
const char* const ScoreServer::RECORDING_PATH = "/games/marblefall/rounds/recording";
const char* const ScoreServer::RULES_PATH = "/games/marblefall/rounds/rules";

// One client connection, from its start to its end, with the request it
// is on.
struct ScoreServer::sConnection
{
    enum eStage
    {
        // The request line came; the header block is still coming.
        HEAD,
        // The header block passed; any body is being read.
        BODY,
        // The request waits for a check or the writer, the connection
        // suspended until its answer is ready.
        WAITING,
    };

    // The daemon's handle, used to suspend, resume and queue answers.
    MHD_Connection* connection = nullptr;
    // A copy of the client's address, read as a sockaddr by Limit to count submissions per
    // address.
    sockaddr_storage peer{};
    std::string address;
    // Its socket is the connection's descriptor; armed at connect and again after each request,
    // disarmed once a request is whole.
    RequestDeadlines::sWatch watch;
    // A request of it reached the handler.
    bool served = false;

    // The request under way, as its line named it.
    bool begun = false;
    // The whole target with its query, kept from the request line because the handler's path has
    // no query.
    std::string target;
    eStage stage = HEAD;
    // Bytes of a body that is not a recording, counted only to refuse one too long.
    size_t bodyBytes = 0;
    // The methods its path takes, for a refusal of another.
    const char* allow = "GET, HEAD";
    // A round's submission: the name it is for, its recording as it comes
    // and the share of the bytes all recordings may hold that it holds.
    bool round = false;
    std::string name;
    std::string recording;
    // Bytes counted in m_receiving for this connection until Release gives them back.
    size_t reserved = 0;
    // The answer a waiting request is given once resumed.
    int status = 500;
    std::string answer;
    const char* type = "text/plain";
};

namespace
{
// "-" when the address is missing or neither IPv4 nor IPv6.
std::string AddressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = "-";
    if (address && address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof(text));
    else if (address && address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof(text));
    return text;
}

// Any family other than IPv6 is copied at IPv4's size.
size_t AddressSize(const sockaddr* address)
{
    return address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

// A listening socket on the first of the host's addresses that takes it;
// -1 with why set when none does.
int Listen(const std::string& host, int port, std::string& why)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV because the port is passed as digits, so no service lookup is made.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (resolved != 0)
    {
        why = gai_strerror(resolved);
        return -1;
    }
    int listener = -1;
    // Each address is tried in turn until one binds and listens; why keeps the error of the last
    // one tried.
    for (const addrinfo* candidate = found; candidate && listener < 0; candidate = candidate->ai_next)
    {
        listener = socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC, candidate->ai_protocol);
        const int yes = 1;
        // SO_REUSEADDR lets a restarted server bind the port while old connections to it are still
        // closing.
        if (listener >= 0 && setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes)) == 0 &&
            bind(listener, candidate->ai_addr, candidate->ai_addrlen) == 0 &&
            listen(listener, ScoreServer::LISTEN_BACKLOG) == 0)
            break;
        why = std::strerror(errno);
        if (listener >= 0)
            close(listener);
        listener = -1;
    }
    freeaddrinfo(found);
    return listener;
}

// Reads the port back so that a port of 0, which lets the system choose, is reported as the port
// actually bound.
int BoundPort(int listener)
{
    sockaddr_storage address{};
    socklen_t size = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                               : reinterpret_cast<sockaddr_in&>(address).sin_port);
}

// As many connections as the open-file limit leaves room for, past the
// database's files, the log and the daemon's own.
unsigned ConnectionLimit()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return ScoreServer::MAX_CONNECTIONS;
    // Example: a limit of 1024 leaves 960 connections, held to MAX_CONNECTIONS; a limit of 50
    // leaves 1.
    const rlim_t room = files.rlim_cur > 64 ? files.rlim_cur - 64 : 1;
    return room < ScoreServer::MAX_CONNECTIONS ? static_cast<unsigned>(room) : ScoreServer::MAX_CONNECTIONS;
}

// Null when the request has no such header.
const char* Header(MHD_Connection* connection, const char* name)
{
    return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
}

// The query of a request target: what follows its "?".
std::string QueryOf(const std::string& target)
{
    // Example: "/t?day=2026-03-01" gives "day=2026-03-01"; a target without "?" gives "".
    const size_t question = target.find('?');
    return question == std::string::npos ? std::string() : target.substr(question + 1);
}

// The paths served, and whether each takes POST rather than GET and HEAD.
struct sPath
{
    const char* path;
    bool post;
};

// Check compares the request path with these exactly; the query never takes part.
const sPath PATHS[] = {
    {ScoreServer::SUBMIT_PATH, false},     {ScoreServer::FETCH_PATH, false},     {ScoreServer::ROUND_SUBMIT_PATH, true},
    {ScoreServer::ROUND_TABLE_PATH, false}, {ScoreServer::DAILY_TABLE_PATH, false}, {ScoreServer::RECORDING_PATH, false},
    {ScoreServer::RULES_PATH, false},
};

// A refused round, as the game reads it.
std::string RefusedRound(const char* reason, const std::string& text)
{
    // Only reason and text are set; the other fields of the verdict keep their defaults.
    VerdictAnswer::sVerdict verdict;
    verdict.reason = reason;
    verdict.text = text;
    return VerdictAnswer::Write(verdict);
}
}

// ==== Starting and stopping ====

ScoreServer::ScoreServer(ScoreStore& store, const sConfig& config)
    : m_store(store), m_perMinute(config.submissionsPerMinute), m_limiter(config.submissionsPerMinute),
      m_log(config.log),
      m_writer(store, [this](const std::string& line) { m_log.Note("-", line); }),
      m_pool(config.checkingThreads > 0 ? config.checkingThreads
                                        : std::max(1, static_cast<int>(std::thread::hardware_concurrency())),
             ROUNDS_WAITING, config.replaySeconds, config.today),
      m_calls(CALL_THREADS, CALLS_WAITING), m_deadlines(std::chrono::seconds(REQUEST_SECONDS))
{
}

// Stop runs here so the worker threads end before the members they call into are destroyed.
ScoreServer::~ScoreServer()
{
    Stop();
}

// Returns the port bound, or -1 with why set.
int ScoreServer::Start(const std::string& host, int port, std::string& why)
{
    const int listener = Listen(host, port, why);
    if (listener < 0)
        return -1;
    const int bound = BoundPort(listener);
    // One thread serves every connection from its event loop; the writer,
    // the checks and the deadlines have threads of their own.
    m_daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, &ScoreServer::OnRequest, this,
        MHD_OPTION_LISTEN_SOCKET, listener,
        // What a connection holds at most, sent and to send.
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, CONNECTION_MEMORY,
        MHD_OPTION_CONNECTION_LIMIT, ConnectionLimit(),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, CONNECTIONS_PER_ADDRESS,
        // The daemon's own clock only for what the deadlines do not
        // watch (an answer the client does not read), so that they are
        // the ones that end a connection still sending its request.
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(2 * REQUEST_SECONDS),
        MHD_OPTION_URI_LOG_CALLBACK, &ScoreServer::OnRequestLine, this,
        MHD_OPTION_NOTIFY_CONNECTION, &ScoreServer::OnConnection, this,
        MHD_OPTION_NOTIFY_COMPLETED, &ScoreServer::OnRequestDone, this,
        MHD_OPTION_END);
    // The daemon did not take the listening socket, so it is closed here.
    if (!m_daemon)
    {
        why = "the HTTP daemon did not start";
        close(listener);
        return -1;
    }
    return bound;
}

// The early return makes a second call, such as Stop followed by the destructor, do nothing.
void ScoreServer::Stop()
{
    if (!m_daemon)
        return;
    // Checks are called off and answered; what passed before waits for
    // the writer, which stores it.
    m_pool.Stop();
    m_calls.Stop();
    m_writer.Stop();
    // The daemon may not stop while a connection is suspended; every one
    // was resumed by now and is answered within moments.
    for (int wait = 0; m_suspended > 0 && wait < 1000; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    // The deadlines stop last, after the daemon no longer arms or disarms watches.
    m_deadlines.Stop();
}

// ==== Connections ====

void ScoreServer::OnConnection(void* self, MHD_Connection* connection, void** context,
                               MHD_ConnectionNotificationCode code)
{
    // Called at both ends of a connection; *context carries the sConnection between the two calls.
    ScoreServer& server = *static_cast<ScoreServer*>(self);
    if (code == MHD_CONNECTION_NOTIFY_STARTED)
    {
        sConnection* started = new sConnection;
        started->connection = connection;
        const MHD_ConnectionInfo* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        if (peer && peer->client_addr)
        {
            std::memcpy(&started->peer, peer->client_addr, AddressSize(peer->client_addr));
            started->address = AddressText(peer->client_addr);
        }
        const MHD_ConnectionInfo* socket = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        started->watch.socket = socket ? socket->connect_fd : -1;
        // The clock starts at connect, so a client that never sends a request line is closed too.
        server.m_deadlines.Arm(started->watch);
        *context = started;
        return;
    }
    sConnection* closed = static_cast<sConnection*>(*context);
    if (!closed)
        return;
    // Disarmed before the daemon closes the socket.
    server.m_deadlines.Disarm(closed->watch);
    // Gives back any reservation of a recording cut off mid-body.
    server.Release(*closed);
    // Logged when no request reached the handler, or when the last one began (begun set by
    // OnRequestLine) and never reached Handle.
    if (!closed->served || closed->begun)
    {
        server.m_log.Note(closed->address,
                          server.m_deadlines.Expired(closed->watch)
                              ? "closed: no whole request within " + std::to_string(REQUEST_SECONDS) + " s"
                              : std::string("closed before a whole request"));
    }
    delete closed;
    *context = nullptr;
}

// The daemon's request-line callback; the pointer it returns becomes the request's context that
// OnRequest receives.
void* ScoreServer::OnRequestLine(void*, const char* target, MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    sConnection* owner = info ? static_cast<sConnection*>(info->socket_context) : nullptr;
    if (owner)
    {
        owner->begun = true;
        // Enough to tell a line that is too long.
        owner->target.assign(target, std::min(std::strlen(target), MAX_REQUEST_BYTES + 1));
        // The sConnection serves every request of a kept-alive connection, so the request's state
        // starts over here.
        owner->stage = sConnection::HEAD;
        owner->bodyBytes = 0;
        owner->round = false;
        owner->allow = "GET, HEAD";
    }
    return owner;
}

// The daemon calls this several times for one request: once with the headers, once per body chunk,
// once with no bytes at the end, and again after a resume.
MHD_Result ScoreServer::OnRequest(void* self, MHD_Connection*, const char* path, const char* method, const char*,
                                  const char* body, size_t* bodySize, void** context)
{
    sConnection* connection = static_cast<sConnection*>(*context);
    // No sConnection was found for the request line; MHD_NO makes the daemon close the connection.
    if (!connection)
        return MHD_NO;
    return static_cast<ScoreServer*>(self)->Handle(*connection, path, method, body, bodySize);
}

// Frees the recording and its reservation, which a refused or finished round may still hold.
void ScoreServer::OnRequestDone(void* self, MHD_Connection*, void** context, MHD_RequestTerminationCode)
{
    // The connection waits for its next request, given the same time.
    if (sConnection* connection = static_cast<sConnection*>(*context))
    {
        ScoreServer& server = *static_cast<ScoreServer*>(self);
        server.Release(*connection);
        server.m_deadlines.Arm(connection->watch);
    }
}

// Swapping with an empty string frees the recording's memory, which clear would keep.
void ScoreServer::Release(sConnection& connection)
{
    m_receiving -= connection.reserved;
    connection.reserved = 0;
    std::string().swap(connection.recording);
}

// ==== Requests ====

MHD_Result ScoreServer::Handle(sConnection& connection, const char* path, const char* method, const char* body,
                               size_t* bodySize)
{
    // The stage decides which of the daemon's calls this is.
    switch (connection.stage)
    {
    case sConnection::HEAD:
    {
        // begun goes false so the close notice knows this request reached the handler.
        connection.served = true;
        connection.begun = false;
        connection.stage = sConnection::BODY;
        // A refused request is answered at once: its clock stops. Any
        // other keeps it until its whole body came.
        MHD_Result result = MHD_YES;
        // Check returns false when it has already queued an answer.
        if (!Check(connection, path, method, result))
            m_deadlines.Disarm(connection.watch);
        return result;
    }
    case sConnection::BODY:
        if (*bodySize > 0)
        {
            // Setting the size to 0 tells the daemon the chunk was taken; MHD_NO closes the
            // connection.
            const bool taken = Receive(connection, body, *bodySize);
            *bodySize = 0;
            return taken ? MHD_YES : MHD_NO;
        }
        // A call with no body bytes means the whole request came, so its clock stops.
        m_deadlines.Disarm(connection.watch);
        return Serve(connection, path, method);
    case sConnection::WAITING:
        // Matches the count Suspend made; reached only after Resume stored the answer.
        --m_suspended;
        return Answer(connection, method, connection.status, connection.answer, connection.type);
    }
    return MHD_NO;
}

// The checks run in order, sizes and codings before path and method. Example: a GET with
// Content-Length 9000 gets 413; one with 20 digits of length is refused unread, since more than 18
// characters are not passed to strtoull.
bool ScoreServer::Check(sConnection& connection, const char* path, const char* method, MHD_Result& result)
{
    MHD_Connection* http = connection.connection;
    const sPath* served = nullptr;
    // The paths differ, so at most one matches.
    for (const sPath& candidate : PATHS)
    {
        if (std::strcmp(path, candidate.path) == 0)
            served = &candidate;
    }
    const char* transfer = Header(http, MHD_HTTP_HEADER_TRANSFER_ENCODING);
    const MHD_ConnectionInfo* head = MHD_get_connection_info(http, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    if (connection.target.size() > MAX_REQUEST_BYTES)
        result = Refuse(connection, method, 414, "request lines may be at most 8 KB");
    else if (head && head->header_size > MAX_REQUEST_BYTES)
        result = Refuse(connection, method, 431, "header blocks may be at most 8 KB");
    else if (Header(http, MHD_HTTP_HEADER_CONTENT_ENCODING))
        result = Refuse(connection, method, 415, "request bodies may not be encoded");
    else if (transfer && strcasecmp(transfer, "chunked") != 0)
        result = Refuse(connection, method, 501, "the only transfer coding taken is chunked");
    else if (!served)
        result = Refuse(connection, method, 404, "no such path");
    else if (served->post ? std::strcmp(method, "POST") != 0
                          : std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0)
    {
        // Kept for the Allow header Answer adds to a 405.
        connection.allow = served->post ? "POST" : "GET, HEAD";
        result = Refuse(connection, method, 405, served->post ? "only POST is taken here" : "only GET and HEAD are taken here");
    }
    else if (served->post)
        return CheckRound(connection, method, result);
    else
    {
        const char* length = Header(http, MHD_HTTP_HEADER_CONTENT_LENGTH);
        // No length passes: a body without one is counted in Receive as it comes.
        if (!length || (std::strlen(length) <= 18 && std::strtoull(length, nullptr, 10) <= MAX_REQUEST_BYTES))
            return true;
        result = Refuse(connection, method, 413, "request bodies may be at most 8 KB");
    }
    return false;
}

// True when the round may send its recording; otherwise result holds the answer already queued,
// written as an XML verdict.
bool ScoreServer::CheckRound(sConnection& connection, const char* method, MHD_Result& result)
{
    // Everything that can refuse a round before its recording is read: a
    // recording announced too long is never read, nor one from an address
    // past its submissions.
    const char* length = Header(connection.connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
    // 0 when the length is absent or too long to read, so a chunked recording reserves nothing
    // here.
    const size_t announced =
        length && std::strlen(length) <= 18 ? static_cast<size_t>(std::strtoull(length, nullptr, 10)) : 0;
    std::string why;
    if (length && (std::strlen(length) > 18 || announced > MAX_RECORDING_BYTES))
        result = Answer(connection, method, 413,
                        RefusedRound("size", "a recording may be at most " + std::to_string(MAX_RECORDING_BYTES / 1024) +
                                                 " KB"),
                        "text/xml");
    else if (!ScoreQuery(QueryOf(connection.target)).ReadRoundName(connection.name, why))
        result = Answer(connection, method, 400, RefusedRound("name", why), "text/xml");
    else if (const eLimit limit = Limit(connection); limit != ALLOWED)
        result = limit == LIMITED
                     ? Answer(connection, method, 429,
                              RefusedRound("rate", "too many submissions from this address; try again in a minute"),
                              "text/xml")
                     : Answer(connection, method, 503,
                              RefusedRound("storage", "rounds cannot be stored now; try again later"), "text/xml");
    else if (m_receiving.fetch_add(announced) + announced > MAX_RECEIVING_BYTES)
    {
        m_receiving -= announced;
        result = Answer(connection, method, 503,
                        RefusedRound("busy", "too many rounds are coming in; try again in a moment"), "text/xml");
    }
    else
    {
        // round makes Receive keep the body; the reserve avoids growing the string as chunks come.
        connection.round = true;
        connection.reserved = announced;
        connection.recording.reserve(announced);
        return true;
    }
    return false;
}

bool ScoreServer::Receive(sConnection& connection, const char* body, size_t size)
{
    // A body is never kept but a recording: it is counted and dropped. One
    // without a length is found too long only while it comes, when the
    // daemon can give no answer any more: the connection is closed.
    if (!connection.round)
    {
        connection.bodyBytes += size;
        if (connection.bodyBytes <= MAX_REQUEST_BYTES)
            return true;
        m_log.Note(connection.address, "closed: a request body over 8 KB");
        return false;
    }
    // The recording is checked against its limit before any more budget is taken.
    const size_t total = connection.recording.size() + size;
    if (total > MAX_RECORDING_BYTES)
    {
        m_log.Note(connection.address, "closed: a recording over " + std::to_string(MAX_RECORDING_BYTES / 1024) + " KB");
        return false;
    }
    // A body longer than announced, or one without a length, reserves the extra bytes as they
    // come.
    if (total > connection.reserved)
    {
        const size_t more = total - connection.reserved;
        if (m_receiving.fetch_add(more) + more > MAX_RECEIVING_BYTES)
        {
            m_receiving -= more;
            m_log.Note(connection.address, "closed: too many recordings coming in at once");
            return false;
        }
        connection.reserved = total;
    }
    connection.recording.append(body, size);
    return true;
}

// Reached only for a path Check found in PATHS, so the last case is the rules path.
MHD_Result ScoreServer::Serve(sConnection& connection, const char* path, const char* method)
{
    const std::string query = QueryOf(connection.target);
    if (std::strcmp(path, FETCH_PATH) == 0)
        return Fetch(connection, query, method);
    if (std::strcmp(path, SUBMIT_PATH) == 0)
        return Submit(connection, query, method);
    // The round path takes POST only, so it needs neither query nor method here.
    if (std::strcmp(path, ROUND_SUBMIT_PATH) == 0)
        return SubmitRound(connection);
    if (std::strcmp(path, ROUND_TABLE_PATH) == 0 || std::strcmp(path, DAILY_TABLE_PATH) == 0)
        return FetchRounds(connection, query, method, std::strcmp(path, DAILY_TABLE_PATH) == 0);
    if (std::strcmp(path, RECORDING_PATH) == 0)
        return FetchRecording(connection, query, method);
    // Answers the rules version of PuzzleBoard as a short XML document.
    return Answer(connection, method, 200,
                  "<?xml version=\"1.0\"?>\n<rules>\n<version>" + std::to_string(PuzzleBoard::RULES_VERSION) +
                      "</version>\n</rules>\n",
                  "text/xml");
}

// ==== The old submissions and tables ====

MHD_Result ScoreServer::Fetch(sConnection& connection, const std::string& query, const char* method)
{
    ScoreQuery::sTableRequest request;
    std::string why;
    if (!ScoreQuery(query).ReadTableRequest(request, why))
        return Refuse(connection, method, 400, why);
    // The request is captured by value because the call runs on another thread after this returns.
    return Call(connection, [this, request](sConnection& waiting) {
        std::vector<ScoreStore::sRow> rows;
        std::string failure;
        // Used logs the store's change between failing and working.
        if (!Used(m_store.Best(request.game, request.mode, request.count, rows, failure), failure))
            Resume(waiting, 503, "refused: the tables cannot be read now; try again later\n", "text/plain");
        else
            Resume(waiting, 200, TableAnswer::Write(rows), "text/xml");
    });
}

MHD_Result ScoreServer::Submit(sConnection& connection, const std::string& query, const char* method)
{
    ScoreQuery::sSubmission submission;
    std::string why;
    // Read now, but a refusal is answered only after the submission is counted.
    const bool valid = ScoreQuery(query).ReadSubmission(submission, why);
    // HEAD is answered as GET would be, but counts and stores nothing.
    if (std::strcmp(method, "HEAD") == 0)
        return valid ? Answer(connection, method, 200, "ok\n") : Refuse(connection, method, 400, why);
    // A submission is counted before it is read, so that one refused
    // counts too.
    return Call(connection, [this, submission, valid, why](sConnection& waiting) {
        switch (Limit(waiting))
        {
        case LIMITED:
            Resume(waiting, 429, "refused: too many submissions from this address; try again in a minute\n",
                   "text/plain");
            return;
        case UNCOUNTED:
            Resume(waiting, 503, "refused: submissions cannot be stored now; try again later\n", "text/plain");
            return;
        case ALLOWED: break;
        }
        if (!valid)
            Resume(waiting, 400, "refused: " + why + "\n", "text/plain");
        else
            Store(waiting, submission);
    });
}

void ScoreServer::Store(sConnection& connection, const ScoreQuery::sSubmission& submission)
{
    sConnection* waiting = &connection;
    // The writer answers through the callback; the connection is still suspended by Call until one
    // of these Resume calls.
    const bool queued = m_writer.Add({submission.game, submission.mode, submission.name, submission.points},
                                     [this, waiting](ScoreStore::eResult result) {
                                         switch (result)
                                         {
                                         case ScoreStore::STORED: Resume(*waiting, 200, "ok\n", "text/plain"); break;
                                         case ScoreStore::BUSY:
                                             Resume(*waiting, 503, "refused: the table is busy; try again in a moment\n",
                                                    "text/plain");
                                             break;
                                         case ScoreStore::UNAVAILABLE:
                                             Resume(*waiting, 503,
                                                    "refused: submissions cannot be stored now; try again later\n",
                                                    "text/plain");
                                             break;
                                         case ScoreStore::FAILED:
                                             Resume(*waiting, 500, "not stored\n", "text/plain");
                                             break;
                                         }
                                     });
    // The writer's queue is full, so the connection is answered at once.
    if (!queued)
        Resume(connection, 503, "refused: the table is busy; try again in a moment\n", "text/plain");
}

// ==== Checked rounds ====

MHD_Result ScoreServer::SubmitRound(sConnection& connection)
{
    // The waiting rounds are bounded by the pool, which holds the
    // recording from here on.
    std::string recording;
    // Taken out of the connection before Release, which would free it; Release then gives back the
    // reservation, and the pool bounds the recordings from here on.
    recording.swap(connection.recording);
    Release(connection);
    // Suspended before the pool gets the round, since its callback may resume the connection from
    // another thread before Add returns.
    Suspend(connection);
    sConnection* waiting = &connection;
    if (!m_pool.Add(std::move(recording),
                    [this, waiting](const RoundVerifier::sVerdict& verdict) { Checked(*waiting, verdict); }))
        Resume(connection, 503, RefusedRound("busy", "too many rounds are being checked; try again in a moment"),
               "text/xml");
    // No answer is queued now; Handle queues it once the connection is resumed.
    return MHD_YES;
}

void ScoreServer::Checked(sConnection& connection, const RoundVerifier::sVerdict& verdict)
{
    if (verdict.reason != RoundVerifier::PASSED)
    {
        VerdictAnswer::sVerdict answer;
        answer.reason = RoundVerifier::Code(verdict.reason);
        answer.text = RoundVerifier::Text(verdict);
        answer.day = verdict.day;
        // A damaged recording is the client's error (400), a stopped check the server's (503), any
        // other refusal 422.
        const int status = verdict.reason == RoundVerifier::DAMAGED   ? 400
                           : verdict.reason == RoundVerifier::STOPPED ? 503
                                                                      : 422;
        Resume(connection, status, VerdictAnswer::Write(answer), "text/xml");
        return;
    }
    ScoreStore::sRound round;
    round.day = verdict.day;
    // The name was read from the query in CheckRound before the body came.
    round.name = connection.name;
    round.points = verdict.points;
    round.level = verdict.level;
    round.rules = verdict.rules;
    round.recording = verdict.recording;
    sConnection* waiting = &connection;
    // Stored answers once the round is written; a full queue is answered at once with 503.
    if (!m_writer.AddRound(std::move(round), [this, waiting](ScoreStore::eResult result, const ScoreStore::sRound& kept) {
            Stored(*waiting, result, kept);
        }))
        Resume(connection, 503, RefusedRound("busy", "the tables are busy; try again in a moment"), "text/xml");
}

void ScoreServer::Stored(sConnection& connection, ScoreStore::eResult result, const ScoreStore::sRound& round)
{
    if (result != ScoreStore::STORED)
    {
        const bool busy = result == ScoreStore::BUSY;
        // FAILED gives 500; BUSY and UNAVAILABLE give 503 with their own texts.
        Resume(connection, result == ScoreStore::FAILED ? 500 : 503,
               RefusedRound("storage", busy ? "the tables are busy; try again in a moment"
                                            : "rounds cannot be stored now; try again later"),
               "text/xml");
        return;
    }
    VerdictAnswer::sVerdict answer;
    // An uncounted round was a repeat daily dive; the store gives it id 0.
    answer.result = round.counted ? "stored" : "practice";
    answer.round = round.id;
    answer.score = round.points;
    answer.level = round.level;
    answer.day = round.day;
    // The verified table is the one with an empty day.
    answer.text = !round.counted       ? "only the first daily dive of a name each day counts: this one was practice"
                  : round.day.empty() ? "the round is in the verified table"
                                       : "the daily dive counts in the table of " + round.day;
    Resume(connection, 200, VerdictAnswer::Write(answer), "text/xml");
}

MHD_Result ScoreServer::FetchRounds(sConnection& connection, const std::string& query, const char* method, bool daily)
{
    const ScoreQuery values(query);
    std::string day;
    std::string why;
    if (daily)
    {
        DailyDate date;
        if (!values.ReadDay(date, why))
            return Refuse(connection, method, 400, why);
        // The daily table's day in text form, which is the rounds table's day; the verified table
        // keeps an empty day.
        day = date.ToText();
    }
    // Defaults to 10 rows and is held to 1..100 by ReadRowCount.
    const int count = values.ReadRoundCount();
    return Call(connection, [this, day, count](sConnection& waiting) {
        std::vector<ScoreStore::sRow> rows;
        std::string failure;
        if (!Used(m_store.BestRounds(day, count, rows, failure), failure))
            Resume(waiting, 503, "refused: the tables cannot be read now; try again later\n", "text/plain");
        else
            Resume(waiting, 200, TableAnswer::Write(rows), "text/xml");
    });
}

MHD_Result ScoreServer::FetchRecording(sConnection& connection, const std::string& query, const char* method)
{
    long long round = 0;
    std::string why;
    if (!ScoreQuery(query).ReadRound(round, why))
        return Refuse(connection, method, 400, why);
    return Call(connection, [this, round](sConnection& waiting) {
        bool found = false;
        std::string recording;
        std::string failure;
        if (!Used(m_store.Recording(round, found, recording, failure), failure))
            Resume(waiting, 503, "refused: the recordings cannot be read now; try again later\n", "text/plain");
        else if (!found)
            Resume(waiting, 404, "refused: no round of that number is among its table's best ten\n", "text/plain");
        else
            Resume(waiting, 200, recording, "text/plain");
    });
}

// ==== The store ====

ScoreServer::eLimit ScoreServer::Limit(sConnection& connection)
{
    // peer holds a copied sockaddr of the client's family, so it is read as one.
    const sockaddr& peer = reinterpret_cast<const sockaddr&>(connection.peer);
    // When the store does not count submissions, the limiter in memory decides; otherwise the
    // store keeps the count under the address's key.
    if (!m_store.CountsSubmissions())
        return m_limiter.Allow(peer, SubmissionLimiter::Clock::now()) ? ALLOWED : LIMITED;
    bool allowed = false;
    std::string why;
    const bool counted =
        m_store.CountSubmission(SubmissionLimiter::KeyOf(peer), m_perMinute, allowed, why) == ScoreStore::STORED;
    // A count that could not be stored gives UNCOUNTED, answered with 503 rather than letting the
    // submission through.
    if (!Used(counted, why))
        return UNCOUNTED;
    return allowed ? ALLOWED : LIMITED;
}

bool ScoreServer::Used(bool worked, const std::string& why)
{
    // Said when it starts to fail and when it works again, not for every
    // request that finds it so.
    const bool failed = m_storeFailing.exchange(!worked);
    if (worked && failed)
        m_log.Note("-", "the store works again");
    else if (!worked && !failed)
        m_log.Note("-", "the store cannot be used: " + why);
    return worked;
}

MHD_Result ScoreServer::Call(sConnection& connection, std::function<void(sConnection&)> call)
{
    // Suspended first, since the call may resume the connection from its thread before Add
    // returns; a full queue resumes it at once with 503.
    Suspend(connection);
    sConnection* waiting = &connection;
    if (!m_calls.Add([waiting, call] { call(*waiting); }))
        Resume(connection, 503, "refused: the tables are busy; try again in a moment\n", "text/plain");
    return MHD_YES;
}

// ==== Answers ====

void ScoreServer::Suspend(sConnection& connection)
{
    // The stage makes Handle queue the stored answer once the daemon calls again.
    connection.stage = sConnection::WAITING;
    ++m_suspended;
    MHD_suspend_connection(connection.connection);
}

void ScoreServer::Resume(sConnection& connection, int status, const std::string& body, const char* type)
{
    // May run on any thread: it only stores the answer and resumes; the daemon's thread queues it
    // in Handle.
    connection.status = status;
    connection.answer = body;
    connection.type = type;
    MHD_resume_connection(connection.connection);
}

MHD_Result ScoreServer::Refuse(sConnection& connection, const char* method, int status, const std::string& why)
{
    return Answer(connection, method, status, "refused: " + why + "\n");
}

MHD_Result ScoreServer::Answer(sConnection& connection, const char* method, int status, const std::string& body,
                               const char* type)
{
    // MUST_COPY lets the daemon keep its own copy, so body can be a temporary and the response is
    // released right after queueing.
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    // A 405 names the methods its path takes, set by Check.
    if (status == 405)
        MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, connection.allow);
    const MHD_Result queued = MHD_queue_response(connection.connection, static_cast<unsigned>(status), response);
    MHD_destroy_response(response);
    m_log.Request(connection.address, method, connection.target, status, body.size());
    // body can be connection.answer itself, so it is freed only after it was copied and logged.
    std::string().swap(connection.answer);
    return queued;
}
