#ifndef SCORE_WRITER_H
#define SCORE_WRITER_H

#include "ScoreDatabase.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Stores accepted submissions from a thread of its own: whatever waits is
// written in one transaction, so that many submissions share one sync to
// disk, and the threads that serve requests never wait for the disk.
class ScoreWriter
{
public:
    // Submissions that may wait at once; more are turned away.
    static constexpr size_t MAX_WAITING = 4096;
    // Submissions written in one transaction at most.
    static constexpr size_t MAX_BATCH = 512;

    // Called on the writer's thread once the entry is stored or not.
    typedef std::function<void(ScoreDatabase::eResult)> Done;
    // Told one line whenever storing starts to fail, fails otherwise, or
    // works again.
    typedef std::function<void(const std::string&)> Report;

    ScoreWriter(ScoreDatabase& database, Report report);
    ~ScoreWriter();
    ScoreWriter(const ScoreWriter&) = delete;
    ScoreWriter& operator=(const ScoreWriter&) = delete;

    // Queues the entry. False, without calling done, once stopped or when
    // too many wait.
    bool Add(const ScoreDatabase::sEntry& entry, Done done);
    // Stores what waits, then ends the thread; Add refuses from then on.
    void Stop();

private:
    struct sWaiting
    {
        ScoreDatabase::sEntry entry;
        Done done;
    };

    void Run();
    void Tell(ScoreDatabase::eResult result, const std::string& why);

    ScoreDatabase& m_database;
    Report m_report;
    ScoreDatabase::eResult m_last = ScoreDatabase::STORED;
    std::string m_lastWhy;
    std::deque<sWaiting> m_waiting;
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

#endif
