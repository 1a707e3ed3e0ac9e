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
        std::this_thread::sleep_for(std::chrono::milliseconds(ScoreDatabase::WRITE_WAIT_MILLISECONDS / 4));
        lock.Release();
        EXPECT_EQ(adding.get(), ScoreDatabase::STORED) << why;
    }
    EXPECT_EQ(m_database.Count(GAME, 1), 2);

    {
        const WriteLock lock(m_path);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Add("refused", why), ScoreDatabase::BUSY);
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
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((m_path + suffix).c_str());
    EXPECT_EQ(Add("lost", why), ScoreDatabase::UNAVAILABLE);
    EXPECT_NE(why.find("deleted or moved"), std::string::npos) << why;
}

// Of each table, the best ten rounds' recordings are served and kept;
// the others' are kept a day, to be forgotten after it.
TEST_F(ScoreDatabaseTest, TheBestTenRoundsOfEachTableAreWatchedAndTheRestForgotten)
{
    std::vector<ScoreStore::sRound> rounds;
    for (int i = 0; i < 12; ++i)
    {
        ScoreStore::sRound round;
        round.name = "v" + std::to_string(i);
        round.points = 100 + i;
        round.recording = "round " + std::to_string(i);
        rounds.push_back(round);
    }
    ScoreStore::sRound daily;
    daily.day = "2027-01-01";
    daily.name = "v0";
    daily.points = 1;
    daily.recording = "daily";
    rounds.push_back(daily);
    rounds.push_back(daily);
    std::string why;
    ASSERT_EQ(m_database.Add({}, rounds, why), ScoreDatabase::STORED) << why;
    EXPECT_TRUE(rounds[12].counted);
    EXPECT_FALSE(rounds[13].counted) << "a name's second dive of a day is practice";
    EXPECT_EQ(rounds[13].id, 0);

    std::vector<ScoreStore::sRow> rows;
    ASSERT_TRUE(m_database.BestRounds("", 100, rows, why)) << why;
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].name, "v11");
    EXPECT_EQ(rows[9].round, rounds[2].id);
    EXPECT_EQ(rows[10].round, 0) << "past the best ten nothing is watched";
    const auto served = [this, &why](long long id) {
        bool found = false;
        std::string text;
        EXPECT_TRUE(m_database.Recording(id, found, text, why)) << why;
        return found ? text : std::string("-");
    };
    EXPECT_EQ(served(rounds[2].id), "round 2");
    EXPECT_EQ(served(rounds[1].id), "-");
    EXPECT_EQ(served(rounds[12].id), "daily") << "the best of its own table";

    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    ASSERT_EQ(m_database.ForgetRecordings(now - 24 * 60 * 60, why), ScoreDatabase::STORED) << why;
    EXPECT_EQ(m_database.CountRecordings(), 13) << "none is a day old";
    ASSERT_EQ(m_database.ForgetRecordings(now + 1, why), ScoreDatabase::STORED) << why;
    EXPECT_EQ(m_database.CountRecordings(), 11) << "the best ten and the day's best";
    EXPECT_EQ(served(rounds[2].id), "round 2");
}

TEST(ScoreDatabase, RefusesAFileItCannotMake)
{
    ScratchFolder folder;
    ScoreDatabase database;
    EXPECT_FALSE(database.Open(folder / "missing/scores.db"));
    EXPECT_NE(database.GetError().find("cannot open it"), std::string::npos) << database.GetError();
}
}
