/*
 * Checks how ScoreDatabase behaves when its SQLite file is not its alone: another connection
 * holding a write transaction, the file removed while open, and a folder that does not exist. Each
 * test gets a fresh database in a scratch folder. Add always writes a pair of mode-1 entries in
 * one call, so Count shows whether a write happened whole or not at all.
 */
#include "ScoreDatabase.h"
#include "engine/kaFileTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
const std::string GAME = "MarblefallV1.02";

// Another program's write lock on the database file, held until released.
class WriteLock
{
public:
    explicit WriteLock(const std::string& path)
    {
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so every other connection's write
        // waits or fails until Release; closing the connection in the destructor also ends the
        // open transaction.
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_connection), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() { sqlite3_close(m_connection); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    void Release() { EXPECT_EQ(sqlite3_exec(m_connection, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK); }

private:
    sqlite3* m_connection = nullptr;
};

class ScoreDatabaseTest : public testing::Test
{
protected:
    ScoreDatabaseTest() { EXPECT_TRUE(m_database.Open(m_path)) << m_database.GetError(); }

    ScoreDatabase::eResult Add(const std::string& name, std::string& why)
    {
        std::vector<ScoreStore::sRound> rounds;
        // Both names go in one call, so a refused Add must leave neither of the two rows behind.
        return m_database.Add({{GAME, 1, name, 10}, {GAME, 1, name + "2", 20}}, rounds, why);
    }

    ScratchFolder m_folder;
    std::string m_path = m_folder / "scores.db";
    ScoreDatabase m_database;
};

TEST_F(ScoreDatabaseTest, AWriteWaitsAWhileForAnotherProgramsLock)
{
    std::string why;
    {
        WriteLock lock(m_path);
        std::future<ScoreDatabase::eResult> adding = std::async(std::launch::async, [&] { return Add("waited", why); });
        // Releasing after a quarter of the allowed wait lets the queued Add finish inside its
        // wait, so it must answer STORED and not BUSY.
        std::this_thread::sleep_for(std::chrono::milliseconds(ScoreDatabase::WRITE_WAIT_MILLISECONDS / 4));
        lock.Release();
        EXPECT_EQ(adding.get(), ScoreDatabase::STORED) << why;
    }
    EXPECT_EQ(m_database.Count(GAME, 1), 2);

    {
        const WriteLock lock(m_path);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Add("refused", why), ScoreDatabase::BUSY);
        // BUSY must come only after the whole wait has passed, not at the first failed try.
        EXPECT_GE(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(ScoreDatabase::WRITE_WAIT_MILLISECONDS));
        EXPECT_NE(why.find("locked"), std::string::npos) << why;
    }
    EXPECT_EQ(m_database.Count(GAME, 1), 2) << "neither of the refused pair";
    EXPECT_EQ(Add("after", why), ScoreDatabase::STORED) << why;
    EXPECT_EQ(m_database.Count(GAME, 1), 4);
}

TEST_F(ScoreDatabaseTest, AFileDeletedUnderItIsNoLongerWritten)
{
    std::string why;
    ASSERT_EQ(Add("kept", why), ScoreDatabase::STORED) << why;
    // Removing the main file and its -wal and -shm companions leaves the open connection pointing
    // at a file no longer in the folder; Add must notice and answer UNAVAILABLE.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((m_path + suffix).c_str());
    EXPECT_EQ(Add("lost", why), ScoreDatabase::UNAVAILABLE);
    EXPECT_NE(why.find("deleted or moved"), std::string::npos) << why;
}

TEST(ScoreDatabase, RefusesAFileItCannotMake)
{
    ScratchFolder folder;
    ScoreDatabase database;
    // The subfolder "missing" is never made, so Open cannot create the file there.
    EXPECT_FALSE(database.Open(folder / "missing/scores.db"));
    EXPECT_NE(database.GetError().find("cannot open it"), std::string::npos) << database.GetError();
}
}
