#ifndef LOOPBACK_SERVER_H
#define LOOPBACK_SERVER_H

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// An HTTP peer on 127.0.0.1 and a port the system picks, for tests of what
// goes over the wire: it takes one connection after another, keeps the raw
// bytes of each request and answers with the raw bytes the test gave it,
// headers and all, or holds the connection open without a word.
class LoopbackServer
{
public:
    LoopbackServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        const int yes = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        EXPECT_EQ(bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(listen(m_listener, 8), 0);
        socklen_t size = sizeof(address);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        EXPECT_EQ(pipe(m_stop), 0);
        SetBody("");
        m_thread = std::thread([this] { Serve(); });
    }

    ~LoopbackServer()
    {
        const char byte = 0;
        EXPECT_EQ(write(m_stop[1], &byte, 1), 1);
        m_thread.join();
        close(m_listener);
        close(m_stop[0]);
        close(m_stop[1]);
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return m_port; }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // The raw response to every request from now on.
    void SetAnswer(const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = bytes;
        m_hold = false;
        m_dripMs = 0;
    }
    // A plain 200 answer with that body, ended by closing the connection.
    void SetBody(const std::string& body) { SetAnswer("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + body); }
    // Reads each request and then says nothing until the client gives up.
    void Hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = true;
    }
    // Answers with that body a byte at a time, the interval apart.
    void Drip(const std::string& body, int intervalMs)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + body;
        m_hold = false;
        m_dripMs = intervalMs;
    }

    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    // The target of a request's request line.
    static std::string Target(const std::string& request)
    {
        const size_t first = request.find(' ');
        const size_t second = request.find(' ', first + 1);
        return first == std::string::npos || second == std::string::npos
                   ? std::string()
                   : request.substr(first + 1, second - first - 1);
    }
    static std::string RequestLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }
    static std::string Body(const std::string& request)
    {
        const size_t end = request.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : request.substr(end + 4);
    }
    // The value of a header line, "" when it is not there.
    static std::string Header(const std::string& request, const std::string& name)
    {
        const std::string head = request.substr(0, request.find("\r\n\r\n"));
        size_t start = head.find("\r\n");
        while (start != std::string::npos)
        {
            start += 2;
            const size_t end = std::min(head.find("\r\n", start), head.size());
            const std::string line = head.substr(start, end - start);
            if (line.size() > name.size() && line[name.size()] == ':' &&
                strncasecmp(line.c_str(), name.c_str(), name.size()) == 0)
                return line.substr(line.find_first_not_of(' ', name.size() + 1));
            start = end < head.size() ? end : std::string::npos;
        }
        return std::string();
    }

    // A port on 127.0.0.1 where nothing listens: connecting is refused.
    static int UnusedPort()
    {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t size = sizeof(address);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
        close(probe);
        return ntohs(address.sin_port);
    }

private:
    static sockaddr_in Loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // Waits for the socket to be readable; false once the server stops.
    bool WaitFor(int socket) const
    {
        pollfd waits[2] = {{socket, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        while (poll(waits, 2, -1) < 0)
        {
        }
        return !(waits[1].revents & POLLIN);
    }

    // Waits the interval unless the server is stopped meanwhile.
    bool Sleep(int ms) const
    {
        pollfd stop = {m_stop[0], POLLIN, 0};
        return poll(&stop, 1, ms) == 0;
    }

    void Serve()
    {
        while (WaitFor(m_listener))
        {
            const int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::string request;
            const bool whole = ReadRequest(connection, request);
            std::string answer;
            bool hold = false;
            int dripMs = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request);
                answer = m_answer;
                hold = m_hold;
                dripMs = m_dripMs;
            }
            if (whole && hold)
            {
                // Until the client hangs up or the test ends.
                char byte = 0;
                while (WaitFor(connection) && recv(connection, &byte, 1, 0) > 0)
                {
                }
            }
            else if (whole)
            {
                size_t sent = 0;
                while (sent < answer.size())
                {
                    const size_t piece = dripMs > 0 ? 1 : answer.size() - sent;
                    const ssize_t written = send(connection, answer.data() + sent, piece, MSG_NOSIGNAL);
                    if (written <= 0)
                        break;
                    sent += static_cast<size_t>(written);
                    if (dripMs > 0 && !Sleep(dripMs))
                        break;
                }
            }
            close(connection);
        }
    }

    // The head up to the blank line and as many body bytes as it announces.
    bool ReadRequest(int connection, std::string& request) const
    {
        size_t needed = std::string::npos;
        char chunk[4096];
        while (request.size() < needed)
        {
            if (!WaitFor(connection))
                return false;
            const ssize_t got = recv(connection, chunk, sizeof(chunk), 0);
            if (got <= 0)
                return false;
            request.append(chunk, static_cast<size_t>(got));
            const size_t end = request.find("\r\n\r\n");
            if (needed == std::string::npos && end != std::string::npos)
            {
                const std::string length = Header(request, "Content-Length");
                needed = end + 4 + (length.empty() ? 0 : std::strtoul(length.c_str(), nullptr, 10));
            }
        }
        return true;
    }

    int m_listener = -1;
    int m_port = 0;
    int m_stop[2] = {-1, -1};
    mutable std::mutex m_mutex;
    std::string m_answer;
    bool m_hold = false;
    int m_dripMs = 0;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

#endif
