#ifndef HTTP_CONNECTION_H
#define HTTP_CONNECTION_H

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

// One TCP connection to a server on 127.0.0.1, made from any address of
// the loopback range, for tests and benchmarks that say exactly what goes
// over the wire: it sends raw bytes and reads whole answers, waiting at
// most a given time for each.
class HttpConnection
{
public:
    struct sAnswer
    {
        // -1 when no whole answer came.
        int status = -1;
        std::string head;
        std::string body;
    };

    explicit HttpConnection(int port, const std::string& from = "127.0.0.1")
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local = Address(from, 0);
        sockaddr_in server = Address("127.0.0.1", port);
        const int yes = 1;
        setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        // Neither connecting nor sending to a server that stopped taking
        // bytes waits long.
        const timeval wait = {2, 0};
        setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
            connect(m_socket, reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0)
        {
            close(m_socket);
            m_socket = -1;
        }
    }
    ~HttpConnection()
    {
        if (m_socket >= 0)
            close(m_socket);
    }
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    bool Connected() const { return m_socket >= 0; }
    int Socket() const { return m_socket; }

    // False once the server stopped taking bytes.
    bool Send(const std::string& bytes)
    {
        size_t sent = 0;
        while (m_socket >= 0 && sent < bytes.size())
        {
            const ssize_t written = send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            sent += static_cast<size_t>(written);
        }
        return m_socket >= 0;
    }

    // One whole answer: the head and as much body as it announces, or all
    // up to the end of the connection when it announces no length.
    sAnswer Read(int milliseconds = 5000)
    {
        sAnswer answer;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        size_t end = std::string::npos;
        size_t needed = std::string::npos;
        for (;;)
        {
            if (end == std::string::npos && (end = m_pending.find("\r\n\r\n")) != std::string::npos)
            {
                answer.head = m_pending.substr(0, end + 4);
                m_pending.erase(0, end + 4);
                const std::string length = Header(answer.head, "Content-Length");
                if (!length.empty())
                    needed = std::strtoul(length.c_str(), nullptr, 10);
            }
            if (end != std::string::npos && needed != std::string::npos && m_pending.size() >= needed)
            {
                answer.body = m_pending.substr(0, needed);
                m_pending.erase(0, needed);
                break;
            }
            const int got = Receive(deadline);
            if (got < 0)
                return sAnswer();
            if (got == 0)
            {
                if (end == std::string::npos)
                    return sAnswer();
                answer.body.swap(m_pending);
                break;
            }
        }
        answer.status = answer.head.size() > 12 ? std::atoi(answer.head.c_str() + 9) : -1;
        return answer;
    }

    // Whether the server ends the connection within the time; what it
    // sends meanwhile is dropped.
    bool Ends(int milliseconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        int got = 0;
        while ((got = Receive(deadline)) > 0)
            m_pending.clear();
        return got == 0 || (got < 0 && errno != ETIMEDOUT);
    }

    // A request on a connection of its own, as the game makes them.
    static sAnswer Exchange(int port, const std::string& target, const std::string& method = "GET",
                            const std::string& from = "127.0.0.1")
    {
        HttpConnection connection(port, from);
        connection.Send(method + " " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        return connection.Read();
    }

    // The value of a header line of an answer's head, "" when it is not
    // there.
    static std::string Header(const std::string& head, const std::string& name)
    {
        size_t start = head.find("\r\n");
        while (start != std::string::npos && start + 2 < head.size())
        {
            start += 2;
            const size_t end = head.find("\r\n", start);
            const std::string line = head.substr(start, end - start);
            if (line.size() > name.size() && line[name.size()] == ':' &&
                strncasecmp(line.c_str(), name.c_str(), name.size()) == 0)
                return line.substr(line.find_first_not_of(' ', name.size() + 1));
            start = end;
        }
        return std::string();
    }

private:
    static sockaddr_in Address(const std::string& text, int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, text.c_str(), &address.sin_addr);
        return address;
    }

    // Bytes read onto the pending ones: their count, 0 at the end of the
    // connection, -1 on an error or at the deadline (errno ETIMEDOUT).
    int Receive(std::chrono::steady_clock::time_point deadline)
    {
        if (m_socket < 0)
            return -1;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait = {m_socket, POLLIN, 0};
        if (poll(&wait, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0) <= 0)
        {
            errno = ETIMEDOUT;
            return -1;
        }
        char chunk[16384];
        const ssize_t got = recv(m_socket, chunk, sizeof(chunk), 0);
        if (got > 0)
            m_pending.append(chunk, static_cast<size_t>(got));
        return static_cast<int>(got);
    }

    int m_socket = -1;
    std::string m_pending;
};

#endif
