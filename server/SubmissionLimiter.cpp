/*
 * Turns each address into a 64-bit key and keeps, per key, six ten-second counts. The entries sit
 * in a list ordered by when each key was last seen, with a hash map from key to list position.
 * Allow moves the key to the front or makes room at the back, clears the counts that left the
 * minute, and counts the submission if the total is below the limit.
 */
#include "SubmissionLimiter.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace
{
const std::chrono::seconds BUCKET_LENGTH(10);

// IPv4 addresses live above every IPv6 prefix in use, so the two never
// meet in one key.
const uint64_t IPV4_KEYS = 0xFFFFFFFF00000000ull;
// The ::ffff:0:0/96 prefix of an IPv4-mapped IPv6 address, so such an address gets the same key as
// the plain IPv4 one.
const unsigned char MAPPED_IPV4[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

// Reads the bytes as one big-endian number: bytes 0x01, 0x02 with count 2 give 0x0102.
uint64_t BigEndian(const unsigned char* bytes, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}
}

SubmissionLimiter::SubmissionLimiter(int perMinute, size_t capacity)
    : m_perMinute(perMinute), m_capacity(capacity > 0 ? capacity : 1)
{
    m_byKey.reserve(m_capacity);
}

uint64_t SubmissionLimiter::KeyOf(const sockaddr& address)
{
    if (address.sa_family == AF_INET6)
    {
        const unsigned char* bytes = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr.s6_addr;
        if (std::memcmp(bytes, MAPPED_IPV4, sizeof(MAPPED_IPV4)) == 0)
            return IPV4_KEYS | BigEndian(bytes + 12, 4);
        return BigEndian(bytes, 8);
    }
    if (address.sa_family == AF_INET)
    {
        const in_addr& ipv4 = reinterpret_cast<const sockaddr_in&>(address).sin_addr;
        return IPV4_KEYS | BigEndian(reinterpret_cast<const unsigned char*>(&ipv4.s_addr), 4);
    }
    // Other families share one count.
    return 0;
}

bool SubmissionLimiter::Allow(const sockaddr& address, Clock::time_point now)
{
    const uint64_t key = KeyOf(address);
    // The ten-second span of the steady clock this submission falls in.
    const long long bucket = now.time_since_epoch() / BUCKET_LENGTH;
    std::lock_guard<std::mutex> lock(m_mutex);

    const auto found = m_byKey.find(key);
    if (found != m_byKey.end())
    {
        // splice moves the node to the front without invalidating the iterator the map holds for
        // it.
        m_recent.splice(m_recent.begin(), m_recent, found->second);
    }
    else
    {
        if (m_byKey.size() >= m_capacity)
        {
            m_byKey.erase(m_recent.back().key);
            m_recent.pop_back();
        }
        m_recent.push_front(sAddress{key, bucket, {}});
        m_byKey.emplace(key, m_recent.begin());
    }

    sAddress& entry = m_recent.front();
    // The ten-second counts that went out of the minute start again at 0.
    for (long long past = entry.bucket + 1; past <= bucket && past <= entry.bucket + BUCKETS; ++past)
        entry.counts[past % BUCKETS] = 0;
    // With the newest count in bucket 100 and now in 103, the loop above cleared the slots of 101
    // to 103 and kept those of 98 to 100; after a gap of six or more buckets all six are cleared.
    if (bucket > entry.bucket)
        entry.bucket = bucket;

    long long sent = 0;
    for (uint32_t count : entry.counts)
        sent += count;
    // A refused submission is not counted, yet it still made the address the most recently seen; a
    // limit of 0 or less refuses every one.
    if (sent >= m_perMinute)
        return false;
    ++entry.counts[entry.bucket % BUCKETS];
    return true;
}

size_t SubmissionLimiter::Size()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_byKey.size();
}
