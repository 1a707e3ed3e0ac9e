/*
 * Drives SubmissionLimiter::Allow with made-up times to check three rules. Each address gets at
 * most the constructor's limit within a sliding minute. IPv6 peers are grouped by their first 64
 * bits, while IPv4-mapped ones count as the IPv4 address itself. The table of addresses stays at
 * its capacity by forgetting the one seen longest ago. Peer turns address text into the sockaddr
 * that Allow takes, and At turns seconds into clock points, so no test waits in real time.
 */
#include "SubmissionLimiter.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <string>

namespace
{
// A socket address for an IPv4 or IPv6 address text.
class Peer
{
public:
    explicit Peer(const std::string& text)
    {
        if (text.find(':') == std::string::npos)
        {
            sockaddr_in& ipv4 = reinterpret_cast<sockaddr_in&>(m_address);
            ipv4.sin_family = AF_INET;
            EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &ipv4.sin_addr), 1) << text;
        }
        else
        {
            sockaddr_in6& ipv6 = reinterpret_cast<sockaddr_in6&>(m_address);
            ipv6.sin6_family = AF_INET6;
            EXPECT_EQ(inet_pton(AF_INET6, text.c_str(), &ipv6.sin6_addr), 1) << text;
        }
    }
    operator const sockaddr&() const { return reinterpret_cast<const sockaddr&>(m_address); }

private:
    sockaddr_storage m_address{};
};

// The clock's default time point; every time in these tests is an offset from it.
const SubmissionLimiter::Clock::time_point START;

SubmissionLimiter::Clock::time_point At(int seconds)
{
    return START + std::chrono::seconds(seconds);
}

TEST(SubmissionLimiter, CountsEachAddressWithinTheLastMinute)
{
    SubmissionLimiter limiter(2);
    EXPECT_TRUE(limiter.Allow(Peer("10.0.0.1"), At(0)));
    EXPECT_TRUE(limiter.Allow(Peer("10.0.0.1"), At(30)));
    EXPECT_FALSE(limiter.Allow(Peer("10.0.0.1"), At(59)));
    EXPECT_TRUE(limiter.Allow(Peer("10.0.0.2"), At(59))) << "addresses are counted apart";
    // The window holds only times under 60 seconds old: at 60 the entry from 0 drops out, leaving
    // the one from 30.
    EXPECT_TRUE(limiter.Allow(Peer("10.0.0.1"), At(60))) << "the first went out of the minute";
    // Refusals are not counted: had the refused try at 59 been kept, 60 would have seen 30 and 59
    // and been refused; here 61 sees 30 and 60.
    EXPECT_FALSE(limiter.Allow(Peer("10.0.0.1"), At(61)));
    EXPECT_TRUE(limiter.Allow(Peer("10.0.0.1"), At(91)));
    EXPECT_FALSE(limiter.Allow(Peer("10.0.0.1"), At(92)));
    EXPECT_TRUE(limiter.Allow(Peer("10.0.0.1"), At(3600))) << "a long silence forgets everything";
    EXPECT_TRUE(limiter.Allow(Peer("10.0.0.1"), At(3601)));
    EXPECT_FALSE(limiter.Allow(Peer("10.0.0.1"), At(3602)));
}

TEST(SubmissionLimiter, AnIpv6SubscriberIsCountedByItsSlash64)
{
    struct sCase
    {
        const char* first;
        const char* second;
        bool shared;
    };
    const sCase cases[] = {
        {"2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:ffff", true},
        {"2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {"::ffff:10.0.0.1", "10.0.0.1", true},
        {"::ffff:10.0.0.1", "::ffff:10.0.0.2", false},
        {"10.0.0.1", "10.0.0.2", false},
        {"::1", "::2", true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        SubmissionLimiter limiter(1);
        EXPECT_TRUE(limiter.Allow(Peer(c.first), At(0)));
        EXPECT_EQ(limiter.Allow(Peer(c.second), At(1)), !c.shared);
    }
}

TEST(SubmissionLimiter, HoldsAtMostItsCapacityForgettingTheLongestUnseenFirst)
{
    SubmissionLimiter limiter(1, 1000);
    ASSERT_TRUE(limiter.Allow(Peer("10.1.0.0"), At(0)));
    ASSERT_TRUE(limiter.Allow(Peer("10.1.0.1"), At(0)));
    // Seen again, though refused: no longer the longest unseen.
    ASSERT_FALSE(limiter.Allow(Peer("10.1.0.0"), At(1)));
    for (int i = 2; i < 1000; ++i)
        ASSERT_TRUE(limiter.Allow(Peer("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256)), At(2)));
    EXPECT_EQ(limiter.Size(), 1000u);
    ASSERT_TRUE(limiter.Allow(Peer("10.2.0.0"), At(3)));
    EXPECT_EQ(limiter.Size(), 1000u);
    EXPECT_FALSE(limiter.Allow(Peer("10.1.0.0"), At(4))) << "still counted";
    EXPECT_TRUE(limiter.Allow(Peer("10.1.0.1"), At(4))) << "dropped to make room";
}
}
