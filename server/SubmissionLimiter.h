#ifndef SUBMISSION_LIMITER_H
#define SUBMISSION_LIMITER_H

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>

// Lets each address send at most a given number of submissions within any
// minute. Safe to use from several threads at once.
class SubmissionLimiter
{
public:
    typedef std::chrono::steady_clock Clock;

    explicit SubmissionLimiter(int perMinute);

    // Counts a submission from the address at that time; false when the
    // address has used up its minute.
    bool Allow(const std::string& address, Clock::time_point now);

private:
    // Forgets addresses that sent nothing within the last minute.
    void Sweep(Clock::time_point now);

    int m_perMinute;
    std::map<std::string, std::deque<Clock::time_point>> m_recent;
    std::mutex m_mutex;
};

#endif
