#ifndef REQUEST_DEADLINES_H
#define REQUEST_DEADLINES_H

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

// Gives each connection a fixed time to send a whole request, however
// slowly its bytes come: a thread of its own shuts down the socket of every
// connection past its deadline, which makes the server close it as one the
// client ended. Safe to use from several threads at once.
class RequestDeadlines
{
public:
    typedef std::chrono::steady_clock Clock;

    // One connection's place in the watch, owned by the connection.
    struct sWatch
    {
        int socket = -1;
        Clock::time_point deadline;
        bool armed = false;
        // Set once its socket was shut down for taking too long.
        bool expired = false;
        std::list<sWatch*>::iterator place;
    };

    explicit RequestDeadlines(Clock::duration allowed);
    ~RequestDeadlines();
    RequestDeadlines(const RequestDeadlines&) = delete;
    RequestDeadlines& operator=(const RequestDeadlines&) = delete;

    // The connection starts to wait for a whole request: its time runs
    // from now.
    void Arm(sWatch& watch);
    // A whole request came, or the connection ends. A connection must be
    // disarmed before its socket is closed.
    void Disarm(sWatch& watch);
    // Whether the watch ran out; read under the lock the watch keeps.
    bool Expired(const sWatch& watch);
    // Ends the thread; no socket is shut down afterwards.
    void Stop();

private:
    void Run();

    const Clock::duration m_allowed;
    // Every armed watch by deadline, soonest first: all get the same time,
    // so arming adds at the back.
    std::list<sWatch*> m_armed;
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

#endif
