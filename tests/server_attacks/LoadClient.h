#ifndef LOAD_CLIENT_H
#define LOAD_CLIENT_H

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <strings.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// Many HTTP exchanges at once from one thread: each of the slots makes its
// requests one after the other, each request from the address it names,
// and times it from the moment it starts (connecting, or sending on a
// connection kept from the slot's last request) to its whole answer.
class LoadClient
{
public:
    typedef std::chrono::steady_clock Clock;

    struct sRequest
    {
        std::string target;
        // An address of the loopback range.
        std::string from;
        // Asks to keep the connection for the slot's next request.
        bool keep = false;
    };

    struct sResult
    {
        // -1 when no whole answer came.
        int status = -1;
        double seconds = 0;
    };

    // Makes count requests, request i as make(i) says, with at most
    // concurrency under way; none is started after the time limit, and
    // those under way are given up a few seconds later. Results in the
    // order of i; a request never started keeps status -1.
    static std::vector<sResult> Run(int port, size_t count, size_t concurrency,
                                    const std::function<sRequest(size_t)>& make, Clock::duration limit)
    {
        std::vector<sResult> results(count);
        std::vector<sSlot> slots(concurrency);
        const int poller = epoll_create1(EPOLL_CLOEXEC);
        const Clock::time_point end = Clock::now() + limit;
        const Clock::time_point giveUp = end + std::chrono::seconds(5);
        size_t next = 0;
        size_t busy = 0;
        const auto start = [&](sSlot& slot) {
            while (next < count && Clock::now() < end)
            {
                slot.index = next++;
                slot.request = make(slot.index);
                slot.started = Clock::now();
                if (Begin(poller, port, slot))
                {
                    ++busy;
                    return;
                }
                Finish(poller, slot, results, -1);
            }
        };
        for (sSlot& slot : slots)
            start(slot);

        epoll_event events[256];
        while (busy > 0 && Clock::now() < giveUp)
        {
            const int ready = epoll_wait(poller, events, 256, 100);
            for (int e = 0; e < ready; ++e)
            {
                sSlot& slot = *static_cast<sSlot*>(events[e].data.ptr);
                const int status = Step(poller, slot, events[e].events);
                if (status == 0)
                    continue;
                Finish(poller, slot, results, status);
                --busy;
                start(slot);
            }
        }
        for (sSlot& slot : slots)
        {
            if (slot.socket >= 0)
                close(slot.socket);
        }
        close(poller);
        return results;
    }

    // The given share of the answered requests took at most this long, in
    // seconds; infinity when too few were answered to tell.
    static double Percentile(const std::vector<sResult>& results, double share)
    {
        std::vector<double> times;
        for (const sResult& result : results)
            times.push_back(result.status > 0 ? result.seconds : 1e9);
        if (times.empty())
            return 1e9;
        std::sort(times.begin(), times.end());
        const size_t at = static_cast<size_t>(share * static_cast<double>(times.size()) + 0.999999) - 1;
        return times[at < times.size() ? at : times.size() - 1];
    }

private:
    enum eStage
    {
        CONNECTING,
        READING,
    };

    struct sSlot
    {
        int socket = -1;
        // Whether the open socket may carry the next request.
        bool kept = false;
        eStage stage = CONNECTING;
        size_t index = 0;
        sRequest request;
        Clock::time_point started;
        std::string answer;
    };

    static bool Begin(int poller, int port, sSlot& slot)
    {
        slot.answer.clear();
        if (slot.socket >= 0 && slot.kept)
            return Send(poller, slot, EPOLL_CTL_MOD);
        if (slot.socket >= 0)
            close(slot.socket);
        slot.socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int yes = 1;
        setsockopt(slot.socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        setsockopt(slot.socket, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &yes, sizeof(yes));
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, slot.request.from.c_str(), &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<uint16_t>(port));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(slot.socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
            (connect(slot.socket, reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0 && errno != EINPROGRESS))
            return false;
        slot.stage = CONNECTING;
        return Watch(poller, slot, EPOLL_CTL_ADD, EPOLLOUT);
    }

    // The request is small enough to go in one write.
    static bool Send(int poller, sSlot& slot, int operation)
    {
        const std::string request = "GET " + slot.request.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                    (slot.request.keep ? "" : "Connection: close\r\n") + "\r\n";
        if (send(slot.socket, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return false;
        slot.stage = READING;
        return Watch(poller, slot, operation, EPOLLIN);
    }

    static bool Watch(int poller, sSlot& slot, int operation, uint32_t events)
    {
        epoll_event event{};
        event.events = events;
        event.data.ptr = &slot;
        return epoll_ctl(poller, operation, slot.socket, &event) == 0;
    }

    // The answer's status once it is whole, -1 when it failed, 0 while
    // it is under way.
    static int Step(int poller, sSlot& slot, uint32_t events)
    {
        if (slot.stage == CONNECTING)
        {
            int error = 0;
            socklen_t size = sizeof(error);
            getsockopt(slot.socket, SOL_SOCKET, SO_ERROR, &error, &size);
            if (error != 0 || !(events & EPOLLOUT))
                return -1;
            return Send(poller, slot, EPOLL_CTL_MOD) ? 0 : -1;
        }
        char chunk[16384];
        const ssize_t got = recv(slot.socket, chunk, sizeof(chunk), 0);
        if (got < 0)
            return errno == EAGAIN ? 0 : -1;
        slot.answer.append(chunk, static_cast<size_t>(got));
        const size_t end = slot.answer.find("\r\n\r\n");
        if (end == std::string::npos)
            return got == 0 ? -1 : 0;
        const std::string head = slot.answer.substr(0, end);
        const char* length = strcasestr(head.c_str(), "\r\nContent-Length:");
        const size_t needed = length ? std::strtoul(length + 17, nullptr, 10) : std::string::npos;
        if (needed == std::string::npos ? got != 0 : slot.answer.size() < end + 4 + needed)
            return got == 0 ? -1 : 0;
        slot.kept = slot.request.keep && !strcasestr(head.c_str(), "\r\nConnection: close");
        return slot.answer.size() > 12 ? std::atoi(slot.answer.c_str() + 9) : -1;
    }

    static void Finish(int poller, sSlot& slot, std::vector<sResult>& results, int status)
    {
        results[slot.index].status = status;
        results[slot.index].seconds = std::chrono::duration<double>(Clock::now() - slot.started).count();
        if (status > 0 && slot.kept)
            return;
        if (slot.socket >= 0)
        {
            epoll_ctl(poller, EPOLL_CTL_DEL, slot.socket, nullptr);
            close(slot.socket);
        }
        slot.socket = -1;
        slot.kept = false;
    }
};

#endif
