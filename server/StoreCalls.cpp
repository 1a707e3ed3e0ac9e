/*
 * Runs queued calls on a fixed set of threads: Add appends under m_mutex and wakes one thread,
 * each Run takes calls from the front and runs them unlocked, and Stop sets m_stopping, wakes all
 * threads and joins them.
 */
#include "StoreCalls.h"

StoreCalls::StoreCalls(int threads, size_t maxWaiting) : m_maxWaiting(maxWaiting)
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Run(); });
}

StoreCalls::~StoreCalls()
{
    Stop();
}

bool StoreCalls::Add(std::function<void()> call)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || m_waiting.size() >= m_maxWaiting)
            return false;
        m_waiting.push_back(std::move(call));
    }
    m_wake.notify_one();
    return true;
}

void StoreCalls::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
    {
        if (thread.joinable())
            thread.join();
    }
}

void StoreCalls::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        // A thread ends only when stopping and nothing waits, so calls queued before Stop still
        // run.
        if (m_waiting.empty())
            return;
        std::function<void()> call = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        // Run unlocked, so the threads run calls side by side and may finish them in any order.
        call();
        lock.lock();
    }
}
