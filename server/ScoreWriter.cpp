/*
 * Queues entries and rounds from any thread and stores them from one thread of its own. Add and
 * AddRound push onto two deques under m_mutex and wake Run. Run takes up to MAX_BATCH of what
 * waits and hands it to the store in one Add call without the lock, then calls each done. Between
 * batches it asks the store to forget old recordings.
 */
#include "ScoreWriter.h"

#include <vector>

ScoreWriter::ScoreWriter(ScoreStore& store, Report report)
    : m_store(store), m_report(std::move(report)), m_thread([this] { Run(); })
{
}

ScoreWriter::~ScoreWriter()
{
    Stop();
}

bool ScoreWriter::Add(const ScoreStore::sEntry& entry, Done done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The cap counts entries and rounds together, so waiting rounds also use up the entries'
        // room.
        if (m_stopping || m_waiting.size() + m_waitingRounds.size() >= MAX_WAITING)
            return false;
        m_waiting.push_back(sWaiting{entry, std::move(done)});
    }
    m_wake.notify_one();
    return true;
}

bool ScoreWriter::AddRound(ScoreStore::sRound round, RoundDone done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Rounds hold their recordings, so they have a small cap of their own as well as the
        // shared one.
        if (m_stopping || m_waitingRounds.size() >= MAX_WAITING_ROUNDS ||
            m_waiting.size() + m_waitingRounds.size() >= MAX_WAITING)
            return false;
        m_waitingRounds.push_back(sWaitingRound{std::move(round), std::move(done)});
    }
    m_wake.notify_one();
    return true;
}

void ScoreWriter::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void ScoreWriter::Run()
{
    std::vector<ScoreStore::sEntry> entries;
    std::vector<Done> dones;
    std::vector<ScoreStore::sRound> rounds;
    std::vector<RoundDone> roundDones;
    // Starting at now makes the first wait end at once, so old recordings are forgotten as soon as
    // the writer starts.
    std::chrono::steady_clock::time_point nextForget = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_wake.wait_until(lock, nextForget,
                          [this] { return m_stopping || !m_waiting.empty() || !m_waitingRounds.empty(); });
        // Once stopping, no forgetting is started, so shutdown only drains what waits.
        if (!m_stopping && std::chrono::steady_clock::now() >= nextForget)
        {
            lock.unlock();
            Forget();
            nextForget = std::chrono::steady_clock::now() + FORGET_EVERY;
            lock.lock();
        }
        // Returns only when stopping and both deques are empty, so everything queued before Stop
        // is still stored.
        if (m_waiting.empty() && m_waitingRounds.empty())
        {
            if (m_stopping)
                return;
            continue;
        }
        // Entries are taken before rounds: with 600 entries and 10 rounds waiting, the first batch
        // holds 512 entries and the rounds go in the next pass, which starts at once because the
        // wait's condition already holds.
        while (!m_waiting.empty() && entries.size() + rounds.size() < MAX_BATCH)
        {
            entries.push_back(std::move(m_waiting.front().entry));
            dones.push_back(std::move(m_waiting.front().done));
            m_waiting.pop_front();
        }
        while (!m_waitingRounds.empty() && entries.size() + rounds.size() < MAX_BATCH)
        {
            rounds.push_back(std::move(m_waitingRounds.front().round));
            roundDones.push_back(std::move(m_waitingRounds.front().done));
            m_waitingRounds.pop_front();
        }
        // The store and the callbacks run without the lock, so Add never waits for the disk.
        lock.unlock();

        std::string why;
        const ScoreStore::eResult result = m_store.Add(entries, rounds, why);
        Tell(result, why);
        // Every item of the batch gets the same result, since the store stores all of them or
        // none.
        for (const Done& done : dones)
            done(result);
        for (size_t i = 0; i < rounds.size(); ++i)
            roundDones[i](result, rounds[i]);
        entries.clear();
        dones.clear();
        rounds.clear();
        roundDones.clear();

        lock.lock();
    }
}

void ScoreWriter::Forget()
{
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string why;
    const ScoreStore::eResult result = m_store.ForgetRecordings(now - KEEP_RECORDING_SECONDS, why);
    // A failure is only reported; the next try comes FORGET_EVERY later.
    if (result != ScoreStore::STORED)
        m_report("old recordings are not forgotten: " + why);
}

void ScoreWriter::Tell(ScoreStore::eResult result, const std::string& why)
{
    // Only a change of result or reason is reported, so a store that keeps failing the same way
    // gives one line, not one per batch.
    if (result == m_last && why == m_lastWhy)
        return;
    if (result == ScoreStore::STORED)
        m_report("submissions are stored again");
    else
        m_report("submissions are not stored: " + why);
    m_last = result;
    m_lastWhy = why;
}
