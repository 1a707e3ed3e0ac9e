#ifndef VERIFY_POOL_H
#define VERIFY_POOL_H

#include "RoundVerifier.h"
#include "board/DailyDate.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Checks submitted rounds on a few threads of its own, each round within a
// limit of processor time, so that however many come, checking never takes
// the threads that answer requests. A few rounds may wait for a thread;
// more are turned away. The threads run at a lower priority than the
// server's other threads, so that a flood of rounds cannot slow a table
// fetch.
class VerifyPool
{
public:
    // Called on one of the pool's threads with the verdict.
    typedef std::function<void(const RoundVerifier::sVerdict&)> Done;
    typedef std::function<DailyDate()> Today;

    VerifyPool(int threads, size_t maxWaiting, double cpuSeconds, Today today);
    ~VerifyPool();
    VerifyPool(const VerifyPool&) = delete;
    VerifyPool& operator=(const VerifyPool&) = delete;

    // Queues the recording's text. False, without calling done, once
    // stopped or when the most rounds wait already.
    bool Add(std::string text, Done done);
    // Calls off the checks under way and the waiting ones, each told it
    // was stopped, and ends the threads.
    void Stop();

private:
    struct sWaiting
    {
        std::string text;
        Done done;
    };

    void Run();

    const size_t m_maxWaiting;
    const double m_cpuSeconds;
    const Today m_today;
    std::deque<sWaiting> m_waiting;
    bool m_stopping = false;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::thread> m_threads;
};

#endif
