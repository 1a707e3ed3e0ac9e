#ifndef STORE_CALLS_H
#define STORE_CALLS_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs the requests' calls to the store on a few threads of its own, so
// that the event loop never waits for a database, which may be on another
// machine. A bounded number of calls may wait; more are turned away.
class StoreCalls
{
public:
    StoreCalls(int threads, size_t maxWaiting);
    ~StoreCalls();
    StoreCalls(const StoreCalls&) = delete;
    StoreCalls& operator=(const StoreCalls&) = delete;

    // Queues the call. False, without calling it, once stopped or when the
    // most calls wait already.
    bool Add(std::function<void()> call);
    // Runs the calls that wait, then ends the threads; Add refuses from
    // then on.
    void Stop();

private:
    void Run();

    const size_t m_maxWaiting;
    std::deque<std::function<void()>> m_waiting;
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::thread> m_threads;
};

#endif
