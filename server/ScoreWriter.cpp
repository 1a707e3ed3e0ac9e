#include "ScoreWriter.h"

#include <vector>

ScoreWriter::ScoreWriter(ScoreDatabase& database, Report report)
    : m_database(database), m_report(std::move(report)), m_thread([this] { Run(); })
{
}

ScoreWriter::~ScoreWriter()
{
    Stop();
}

bool ScoreWriter::Add(const ScoreDatabase::sEntry& entry, Done done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || m_waiting.size() >= MAX_WAITING)
            return false;
        m_waiting.push_back(sWaiting{entry, std::move(done)});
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
    std::vector<ScoreDatabase::sEntry> entries;
    std::vector<Done> dones;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        if (m_waiting.empty())
            return;
        while (!m_waiting.empty() && entries.size() < MAX_BATCH)
        {
            entries.push_back(std::move(m_waiting.front().entry));
            dones.push_back(std::move(m_waiting.front().done));
            m_waiting.pop_front();
        }
        lock.unlock();

        std::string why;
        const ScoreDatabase::eResult result = m_database.Add(entries, why);
        Tell(result, why);
        for (const Done& done : dones)
            done(result);
        entries.clear();
        dones.clear();

        lock.lock();
    }
}

void ScoreWriter::Tell(ScoreDatabase::eResult result, const std::string& why)
{
    if (result == m_last && why == m_lastWhy)
        return;
    if (result == ScoreDatabase::STORED)
        m_report("submissions are stored again");
    else
        m_report("submissions are not stored: " + why);
    m_last = result;
    m_lastWhy = why;
}
