#ifndef SCORE_WRITER_H
#define SCORE_WRITER_H

#include "ScoreStore.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Stores accepted submissions and checked rounds from a thread of its own:
// whatever waits is written in one transaction, so that many share one
// sync to disk, and the threads that serve requests or check rounds never
// wait for the disk. Now and then it also lets the store forget the
// recordings of rounds that are a day old and not among the best ten.
class ScoreWriter
{
public:
    // Submissions that may wait at once, and rounds among them, which hold
    // their recordings; more are turned away.
    static constexpr size_t MAX_WAITING = 4096;
    static constexpr size_t MAX_WAITING_ROUNDS = 64;
    // Written in one transaction at most.
    static constexpr size_t MAX_BATCH = 512;
    // How long a recording outside the best ten is kept, and how often the
    // old ones are looked for.
    static constexpr long long KEEP_RECORDING_SECONDS = 24 * 60 * 60;
    static constexpr std::chrono::minutes FORGET_EVERY{60};

    // Called on the writer's thread once the entry or round is stored or
    // not; a round's counted mark and number are set when it was.
    typedef std::function<void(ScoreStore::eResult)> Done;
    typedef std::function<void(ScoreStore::eResult, const ScoreStore::sRound&)> RoundDone;
    // Told one line whenever storing starts to fail, fails otherwise, or
    // works again.
    typedef std::function<void(const std::string&)> Report;

    ScoreWriter(ScoreStore& store, Report report);
    ~ScoreWriter();
    ScoreWriter(const ScoreWriter&) = delete;
    ScoreWriter& operator=(const ScoreWriter&) = delete;

    // Queues the entry or round. False, without calling done, once stopped
    // or when too many wait.
    bool Add(const ScoreStore::sEntry& entry, Done done);
    bool AddRound(ScoreStore::sRound round, RoundDone done);
    // Stores what waits, then ends the thread; Add refuses from then on.
    void Stop();

private:
    struct sWaiting
    {
        ScoreStore::sEntry entry;
        Done done;
    };
    struct sWaitingRound
    {
        ScoreStore::sRound round;
        RoundDone done;
    };

    void Run();
    void Forget();
    void Tell(ScoreStore::eResult result, const std::string& why);

    ScoreStore& m_store;
    Report m_report;
    ScoreStore::eResult m_last = ScoreStore::STORED;
    std::string m_lastWhy;
    std::deque<sWaiting> m_waiting;
    std::deque<sWaitingRound> m_waitingRounds;
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

#endif
