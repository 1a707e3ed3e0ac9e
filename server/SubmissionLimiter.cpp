#include "SubmissionLimiter.h"

namespace
{
const std::chrono::minutes WINDOW(1);
// The address map is swept once it holds this many addresses.
const size_t SWEEP_AT = 1024;
}

SubmissionLimiter::SubmissionLimiter(int perMinute) : m_perMinute(perMinute)
{
}

bool SubmissionLimiter::Allow(const std::string& address, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_recent.size() >= SWEEP_AT)
        Sweep(now);
    std::deque<Clock::time_point>& times = m_recent[address];
    while (!times.empty() && now - times.front() >= WINDOW)
        times.pop_front();
    if (static_cast<int>(times.size()) >= m_perMinute)
        return false;
    times.push_back(now);
    return true;
}

void SubmissionLimiter::Sweep(Clock::time_point now)
{
    for (auto it = m_recent.begin(); it != m_recent.end();)
    {
        if (it->second.empty() || now - it->second.back() >= WINDOW)
            it = m_recent.erase(it);
        else
            ++it;
    }
}
