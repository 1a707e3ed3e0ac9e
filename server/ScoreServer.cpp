#include "ScoreServer.h"

#include "ScoreQuery.h"
#include "TableAnswer.h"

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

const char* const ScoreServer::SUBMIT_PATH = "/games/marblefall/hiscore/update_highscore.php";
const char* const ScoreServer::FETCH_PATH = "/games/marblefall/hiscore/get_highscore.php";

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
        // The submission waits for the writer, the connection suspended.
        STORING,
    };

    MHD_Connection* connection = nullptr;
    sockaddr_storage peer{};
    std::string address;
    RequestDeadlines::sWatch watch;
    // A request of it reached the handler.
    bool served = false;

    // The request under way, as its line named it.
    bool begun = false;
    std::string target;
    eStage stage = HEAD;
    size_t bodyBytes = 0;
    ScoreDatabase::eResult stored = ScoreDatabase::FAILED;
};

namespace
{
std::string AddressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = "-";
    if (address && address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof(text));
    else if (address && address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof(text));
    return text;
}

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
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (resolved != 0)
    {
        why = gai_strerror(resolved);
        return -1;
    }
    int listener = -1;
    for (const addrinfo* candidate = found; candidate && listener < 0; candidate = candidate->ai_next)
    {
        listener = socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC, candidate->ai_protocol);
        const int yes = 1;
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
    const rlim_t room = files.rlim_cur > 64 ? files.rlim_cur - 64 : 1;
    return room < ScoreServer::MAX_CONNECTIONS ? static_cast<unsigned>(room) : ScoreServer::MAX_CONNECTIONS;
}

const char* Header(MHD_Connection* connection, const char* name)
{
    return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
}
}

ScoreServer::ScoreServer(ScoreDatabase& database, const sConfig& config)
    : m_database(database), m_limiter(config.submissionsPerMinute), m_log(config.log),
      m_writer(database, [this](const std::string& line) { m_log.Note("-", line); }),
      m_deadlines(std::chrono::seconds(REQUEST_SECONDS))
{
}

ScoreServer::~ScoreServer()
{
    Stop();
}

int ScoreServer::Start(const std::string& host, int port, std::string& why)
{
    const int listener = Listen(host, port, why);
    if (listener < 0)
        return -1;
    const int bound = BoundPort(listener);
    // One thread serves every connection from its event loop; the writer
    // and the deadlines have threads of their own.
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
    if (!m_daemon)
    {
        why = "the HTTP daemon did not start";
        close(listener);
        return -1;
    }
    return bound;
}

void ScoreServer::Stop()
{
    if (!m_daemon)
        return;
    m_writer.Stop();
    // The daemon may not stop while a connection is suspended; every one
    // was resumed by now and is answered within moments.
    for (int wait = 0; m_suspended > 0 && wait < 1000; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    m_deadlines.Stop();
}

// ==== Connections ====

void ScoreServer::OnConnection(void* self, MHD_Connection* connection, void** context,
                               MHD_ConnectionNotificationCode code)
{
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
        server.m_deadlines.Arm(started->watch);
        *context = started;
        return;
    }
    sConnection* closed = static_cast<sConnection*>(*context);
    if (!closed)
        return;
    // Disarmed before the daemon closes the socket.
    server.m_deadlines.Disarm(closed->watch);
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

void* ScoreServer::OnRequestLine(void*, const char* target, MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    sConnection* owner = info ? static_cast<sConnection*>(info->socket_context) : nullptr;
    if (owner)
    {
        owner->begun = true;
        // Enough to tell a line that is too long.
        owner->target.assign(target, std::min(std::strlen(target), MAX_REQUEST_BYTES + 1));
        owner->stage = sConnection::HEAD;
        owner->bodyBytes = 0;
    }
    return owner;
}

MHD_Result ScoreServer::OnRequest(void* self, MHD_Connection*, const char* path, const char* method, const char*,
                                  const char*, size_t* bodySize, void** context)
{
    sConnection* connection = static_cast<sConnection*>(*context);
    if (!connection)
        return MHD_NO;
    return static_cast<ScoreServer*>(self)->Handle(*connection, path, method, bodySize);
}

void ScoreServer::OnRequestDone(void* self, MHD_Connection*, void** context, MHD_RequestTerminationCode)
{
    // The connection waits for its next request, given the same time.
    if (sConnection* connection = static_cast<sConnection*>(*context))
        static_cast<ScoreServer*>(self)->m_deadlines.Arm(connection->watch);
}

// ==== Requests ====

MHD_Result ScoreServer::Handle(sConnection& connection, const char* path, const char* method, size_t* bodySize)
{
    switch (connection.stage)
    {
    case sConnection::HEAD:
        // The header block is whole: the clock stops until it is answered.
        m_deadlines.Disarm(connection.watch);
        connection.served = true;
        connection.begun = false;
        connection.stage = sConnection::BODY;
        return Check(connection, path, method);
    case sConnection::BODY:
        if (*bodySize > 0)
        {
            // A body is never kept: it is counted and dropped. One without
            // a length is found too long only while it comes, when the
            // daemon can give no answer any more: the connection is closed.
            connection.bodyBytes += *bodySize;
            *bodySize = 0;
            if (connection.bodyBytes <= MAX_REQUEST_BYTES)
                return MHD_YES;
            m_log.Note(connection.address, "closed: a request body over 8 KB");
            return MHD_NO;
        }
        {
            const size_t question = connection.target.find('?');
            const std::string query =
                question == std::string::npos ? std::string() : connection.target.substr(question + 1);
            if (std::strcmp(path, FETCH_PATH) == 0)
                return Fetch(connection, query, method);
            return Submit(connection, query, method);
        }
    case sConnection::STORING: --m_suspended; return Stored(connection, method);
    }
    return MHD_NO;
}

MHD_Result ScoreServer::Check(sConnection& connection, const char* path, const char* method)
{
    MHD_Connection* http = connection.connection;
    if (connection.target.size() > MAX_REQUEST_BYTES)
        return Refuse(connection, method, 414, "request lines may be at most 8 KB");
    const MHD_ConnectionInfo* head = MHD_get_connection_info(http, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    if (head && head->header_size > MAX_REQUEST_BYTES)
        return Refuse(connection, method, 431, "header blocks may be at most 8 KB");
    if (Header(http, MHD_HTTP_HEADER_CONTENT_ENCODING))
        return Refuse(connection, method, 415, "request bodies may not be encoded");
    const char* transfer = Header(http, MHD_HTTP_HEADER_TRANSFER_ENCODING);
    if (transfer && strcasecmp(transfer, "chunked") != 0)
        return Refuse(connection, method, 501, "the only transfer coding taken is chunked");
    if (std::strcmp(path, SUBMIT_PATH) != 0 && std::strcmp(path, FETCH_PATH) != 0)
        return Refuse(connection, method, 404, "no such path");
    if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0)
        return Refuse(connection, method, 405, "only GET and HEAD are taken here");
    const char* length = Header(http, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (length && (std::strlen(length) > 18 || std::strtoull(length, nullptr, 10) > MAX_REQUEST_BYTES))
        return Refuse(connection, method, 413, "request bodies may be at most 8 KB");
    return MHD_YES;
}

MHD_Result ScoreServer::Fetch(sConnection& connection, const std::string& query, const char* method)
{
    ScoreQuery::sTableRequest request;
    std::string why;
    if (!ScoreQuery(query).ReadTableRequest(request, why))
        return Refuse(connection, method, 400, why);
    std::vector<ScoreDatabase::sRow> rows;
    if (!m_database.Best(request.game, request.mode, request.count, rows, why))
    {
        m_log.Note("-", "tables are not read: " + why);
        return Refuse(connection, method, 503, "the tables cannot be read now; try again later");
    }
    return Answer(connection, method, 200, TableAnswer::Write(rows), "text/xml");
}

MHD_Result ScoreServer::Submit(sConnection& connection, const std::string& query, const char* method)
{
    const bool head = std::strcmp(method, "HEAD") == 0;
    // HEAD is answered as GET would be, but counts and stores nothing.
    if (!head && !m_limiter.Allow(reinterpret_cast<const sockaddr&>(connection.peer), SubmissionLimiter::Clock::now()))
        return Refuse(connection, method, 429, "too many submissions from this address; try again in a minute");
    ScoreQuery::sSubmission submission;
    std::string why;
    if (!ScoreQuery(query).ReadSubmission(submission, why))
        return Refuse(connection, method, 400, why);
    if (head)
        return Answer(connection, method, 200, "ok\n");

    connection.stage = sConnection::STORING;
    ++m_suspended;
    MHD_suspend_connection(connection.connection);
    sConnection* waiting = &connection;
    const bool queued = m_writer.Add({submission.game, submission.mode, submission.name, submission.points},
                                     [waiting](ScoreDatabase::eResult result) {
                                         waiting->stored = result;
                                         MHD_resume_connection(waiting->connection);
                                     });
    if (!queued)
    {
        connection.stored = ScoreDatabase::BUSY;
        MHD_resume_connection(connection.connection);
    }
    return MHD_YES;
}

MHD_Result ScoreServer::Stored(sConnection& connection, const char* method)
{
    switch (connection.stored)
    {
    case ScoreDatabase::STORED: return Answer(connection, method, 200, "ok\n");
    case ScoreDatabase::BUSY: return Refuse(connection, method, 503, "the table is busy; try again in a moment");
    case ScoreDatabase::UNAVAILABLE:
        return Refuse(connection, method, 503, "submissions cannot be stored now; try again later");
    case ScoreDatabase::FAILED: break;
    }
    return Answer(connection, method, 500, "not stored\n");
}

MHD_Result ScoreServer::Refuse(sConnection& connection, const char* method, int status, const std::string& why)
{
    return Answer(connection, method, status, "refused: " + why + "\n");
}

MHD_Result ScoreServer::Answer(sConnection& connection, const char* method, int status, const std::string& body,
                               const char* type)
{
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    if (status == 405)
        MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    const MHD_Result queued = MHD_queue_response(connection.connection, static_cast<unsigned>(status), response);
    MHD_destroy_response(response);
    m_log.Request(connection.address, method, connection.target, status, body.size());
    return queued;
}
