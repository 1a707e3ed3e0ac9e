/*
 * Runs RoundVerifier::Check for queued recordings on threads at a raised nice value. Add queues
 * text and callback under m_mutex, and Run takes jobs and checks them unlocked. Stop sets
 * m_stopping, which guards the queue, and the atomic m_stop, which each check is handed and can
 * read while the lock is free.
 */
#include "VerifyPool.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Added to a checking thread's nice value: the scheduler then gives the
// threads that answer requests the processor first.
const int CHECK_NICENESS = 10;
}

VerifyPool::VerifyPool(int threads, size_t maxWaiting, double cpuSeconds, Today today)
    : m_maxWaiting(maxWaiting), m_cpuSeconds(cpuSeconds), m_today(std::move(today))
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Run(); });
}

VerifyPool::~VerifyPool()
{
    Stop();
}

bool VerifyPool::Add(std::string text, Done done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || m_waiting.size() >= m_maxWaiting)
            return false;
        m_waiting.push_back(sWaiting{std::move(text), std::move(done)});
    }
    m_wake.notify_one();
    return true;
}

void VerifyPool::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stop = true;
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
    {
        if (thread.joinable())
            thread.join();
    }
}

void VerifyPool::Run()
{
    // Linux keeps a nice value for each thread.
    const pid_t thread = static_cast<pid_t>(syscall(SYS_gettid));
    // The thread's own id is passed, so each pool thread lowers its own priority as it starts.
    setpriority(PRIO_PROCESS, static_cast<id_t>(thread), getpriority(PRIO_PROCESS, static_cast<id_t>(thread)) +
                                                              CHECK_NICENESS);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        // Returns only when stopping and nothing waits, so rounds still waiting at Stop are handed
        // to Check as well, with m_stop already set.
        if (m_waiting.empty())
            return;
        sWaiting job = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        // m_today is asked anew for each round as its check starts; done runs on this thread,
        // without the lock.
        job.done(RoundVerifier::Check(job.text, m_today(), m_cpuSeconds, m_stop));
        lock.lock();
    }
}
