#include "RequestDeadlines.h"

#include <sys/socket.h>

RequestDeadlines::RequestDeadlines(Clock::duration allowed) : m_allowed(allowed), m_thread([this] { Run(); })
{
}

RequestDeadlines::~RequestDeadlines()
{
    Stop();
}

void RequestDeadlines::Arm(sWatch& watch)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (watch.armed)
        m_armed.erase(watch.place);
    watch.deadline = Clock::now() + m_allowed;
    watch.armed = true;
    watch.place = m_armed.insert(m_armed.end(), &watch);
    // The thread sleeps until the soonest deadline, which a new one at the
    // back never moves, unless the watch was alone.
    if (m_armed.size() == 1)
        m_wake.notify_one();
}

void RequestDeadlines::Disarm(sWatch& watch)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!watch.armed)
        return;
    m_armed.erase(watch.place);
    watch.armed = false;
}

bool RequestDeadlines::Expired(const sWatch& watch)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return watch.expired;
}

void RequestDeadlines::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void RequestDeadlines::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping)
    {
        if (m_armed.empty())
        {
            m_wake.wait(lock);
            continue;
        }
        sWatch& soonest = *m_armed.front();
        const Clock::time_point deadline = soonest.deadline;
        if (deadline > Clock::now())
        {
            m_wake.wait_until(lock, deadline);
            continue;
        }
        // The socket stays open while its watch is armed, so this is still
        // the connection's own.
        shutdown(soonest.socket, SHUT_RDWR);
        soonest.expired = true;
        soonest.armed = false;
        m_armed.pop_front();
    }
}
