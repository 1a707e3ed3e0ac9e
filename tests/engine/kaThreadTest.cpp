/*
 * Tests for kaThread and kaMutex over SDL threads. The worker functions take their shared state
 * through a void pointer, and their return value comes back through WaitThread's status argument.
 * Two workers count under one mutex to show mutual exclusion, and a Gate, a mutex held by the
 * test, keeps a worker blocked while KillThread is tried and while recursive locking is checked.
 */
#include "engine/kaMutex.h"
#include "engine/kaThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
struct ThreadRecord
{
    Uint32 ownId = 0;
};

int RecordOwnId(void* data)
{
    // This runs on the new thread, so it records that thread's id rather than the test's.
    static_cast<ThreadRecord*>(data)->ownId = kaThread::GetThreadId();
    return 42;
}

// Both threads count under the lock; a second thread inside the locked part
// shows up as overlapping entries or lost increments.
struct SharedCounter
{
    kaMutex mutex;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> failedCalls{0};
    long count = 0;
};

const int g_rounds = 20000;

int CountUnderLock(void* data)
{
    SharedCounter& shared = *static_cast<SharedCounter*>(data);
    for (int i = 0; i < g_rounds; ++i)
    {
        // Failures are counted rather than asserted, so the loop always finishes and reports them
        // afterwards.
        if (shared.mutex.Lock() != 0)
            ++shared.failedCalls;
        if (shared.inside.fetch_add(1) != 0)
            ++shared.overlaps;
        // The read and the write are separate steps, so without the lock the two threads would
        // lose increments.
        const long seen = shared.count;
        shared.count = seen + 1;
        shared.inside.fetch_sub(1);
        if (shared.mutex.Unlock() != 0)
            ++shared.failedCalls;
    }
    return 0;
}

struct Gate
{
    kaMutex mutex;
    std::atomic<bool> passed{false};
};

int PassGate(void* data)
{
    Gate& gate = *static_cast<Gate*>(data);
    gate.mutex.Lock();
    gate.passed = true;
    gate.mutex.Unlock();
    return 7;
}
}

TEST(kaThread, AStartedThreadRunsOnItsOwnIdAndHandsItsResultToTheWaiter)
{
    ThreadRecord record;
    SDL_Thread* thread = kaThread::CreateThread(RecordOwnId, &record);
    ASSERT_NE(thread, nullptr);
    const Uint32 id = kaThread::GetThreadId(thread);
    int status = 0;
    kaThread::WaitThread(thread, &status);

    EXPECT_EQ(status, 42);
    EXPECT_EQ(record.ownId, id);
    EXPECT_NE(record.ownId, kaThread::GetThreadId());

    ThreadRecord unwatched;
    SDL_Thread* second = kaThread::CreateThread(RecordOwnId, &unwatched);
    ASSERT_NE(second, nullptr);
    kaThread::WaitThread(second, nullptr);
    EXPECT_NE(unwatched.ownId, 0u);
}

TEST(kaThread, KillingReportsFailureAndTheThreadStillFinishes)
{
    Gate gate;
    // The test holds the lock, so the new thread blocks inside PassGate while KillThread is tried.
    ASSERT_EQ(gate.mutex.Lock(), 0);
    SDL_Thread* thread = kaThread::CreateThread(PassGate, &gate);
    ASSERT_NE(thread, nullptr);

    // KillThread returns false, and the blocked thread keeps going once the lock is released.
    EXPECT_FALSE(kaThread::KillThread(thread));
    gate.mutex.Unlock();
    int status = 0;
    kaThread::WaitThread(thread, &status);
    EXPECT_EQ(status, 7);
    EXPECT_TRUE(gate.passed);
}

TEST(kaMutex, LetsOneThreadAtATimeHoldTheLock)
{
    SharedCounter shared;
    SDL_Thread* first = kaThread::CreateThread(CountUnderLock, &shared);
    SDL_Thread* second = kaThread::CreateThread(CountUnderLock, &shared);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    kaThread::WaitThread(first, nullptr);
    kaThread::WaitThread(second, nullptr);

    EXPECT_EQ(shared.overlaps, 0);
    EXPECT_EQ(shared.failedCalls, 0);
    EXPECT_EQ(shared.count, 2L * g_rounds);
}

TEST(kaMutex, TheHoldingThreadMayLockAgain)
{
    kaMutex mutex;
    EXPECT_EQ(mutex.Lock(), 0);
    // The same thread locks twice without deadlock, and each lock needs its own Unlock.
    EXPECT_EQ(mutex.Lock(), 0);
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_EQ(mutex.Unlock(), 0);

    Gate gate;
    gate.mutex.Lock();
    gate.mutex.Lock();
    gate.mutex.Unlock();
    gate.mutex.Unlock();
    // After two locks and two unlocks, another thread can take the mutex, so the counts balanced.
    SDL_Thread* thread = kaThread::CreateThread(PassGate, &gate);
    ASSERT_NE(thread, nullptr);
    kaThread::WaitThread(thread, nullptr);
    EXPECT_TRUE(gate.passed);
}
