#ifndef SUBMISSION_LIMITER_H
#define SUBMISSION_LIMITER_H

#include <chrono>
#include <cstdint>
#include <list>
#include <mutex>
#include <unordered_map>

struct sockaddr;

// Lets each address send at most a given number of submissions a minute,
// an IPv6 address counted with its whole /64 (what one subscriber gets).
// Each address's minute is six ten-second counts, moved on when the
// address is next seen, so a submission counts for 50 to 60 seconds and a
// check costs the same however many addresses are held. At most capacity
// addresses are held; the one seen longest ago makes room for a new one.
// Safe to use from several threads at once.
class SubmissionLimiter
{
public:
    typedef std::chrono::steady_clock Clock;
    static constexpr size_t DEFAULT_CAPACITY = 65536;

    explicit SubmissionLimiter(int perMinute, size_t capacity = DEFAULT_CAPACITY);

    // Counts a submission from the address at that time; false when the
    // address has used up its minute.
    bool Allow(const sockaddr& address, Clock::time_point now);

    // Addresses held.
    size_t Size();

    // The number an address is counted by, its /64 for IPv6.
    static uint64_t KeyOf(const sockaddr& address);

private:
    static constexpr int BUCKETS = 6;

    struct sAddress
    {
        uint64_t key;
        // The ten seconds the newest count is for.
        long long bucket;
        uint32_t counts[BUCKETS];
    };

    int m_perMinute;
    size_t m_capacity;
    // Most recently seen first.
    std::list<sAddress> m_recent;
    std::unordered_map<uint64_t, std::list<sAddress>::iterator> m_byKey;
    std::mutex m_mutex;
};

#endif
