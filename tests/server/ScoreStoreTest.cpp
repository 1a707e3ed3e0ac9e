/*
 * Tests the ScoreStore interface directly on whichever store TestStore picks, then behaviour that
 * only the PostgreSQL store has: several servers making the tables at once, refusing tables with a
 * newer schema, and a submission limit shared between stores. Best reads up to 100 mode-1 rows of
 * a game. The PostgreSQL fixture adds Another, a second store on the same location, and Ask, which
 * runs SQL over its own libpq connection to set up or inspect rows directly.
 */
#include "PostgresScoreStore.h"
#include "ScoreServer.h"
#include "TestStore.h"
#include "engine/kaFileTestSupport.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
const std::string GAME = "MarblefallV1.02";

// A store of the kind the tests run on (TestStore), empty.
class ScoreStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestStore::Missing().empty())
            GTEST_SKIP() << TestStore::Missing();
        std::string why;
        m_store = m_location.Open(why);
        ASSERT_TRUE(m_store) << m_location.Error() << why;
    }

    std::vector<ScoreStore::sRow> Best(const std::string& game)
    {
        std::vector<ScoreStore::sRow> rows;
        std::string why;
        EXPECT_TRUE(m_store->Best(game, 1, 100, rows, why)) << why;
        return rows;
    }

    ScratchFolder m_folder;
    TestStore m_location{m_folder / "scores.db"};
    std::unique_ptr<ScoreStore> m_store;
};

// A game's name is any bytes but control characters, which need not be
// text in the database's encoding; ties go to the earlier entry, also
// across transactions.
TEST_F(ScoreStoreTest, OldTablesKeepTheirGameByItsBytesAndTiesToTheEarlier)
{
    // The two game names differ only in their last byte and must stay two separate tables.
    const std::string latin1 = "Marble\xe9";
    const std::string other = "Marble\xe8";
    std::vector<ScoreStore::sRound> none;
    std::string why;
    ASSERT_EQ(m_store->Add({{latin1, 1, "First", 50}, {other, 1, "Other", 70}, {latin1, 1, "Low", 10}}, none, why),
              ScoreStore::STORED)
        << why;
    // Second ties First at 50 but arrives in a later Add, so it ranks below; Mode2 goes to mode 2
    // and is absent from Best's mode-1 rows.
    ASSERT_EQ(m_store->Add({{latin1, 1, "Second", 50}, {latin1, 2, "Mode2", 90}}, none, why), ScoreStore::STORED)
        << why;
    const std::vector<ScoreStore::sRow> rows = Best(latin1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "First");
    EXPECT_EQ(rows[1].name, "Second");
    EXPECT_EQ(rows[2].name, "Low");
    EXPECT_EQ(rows[2].points, 10);
    EXPECT_EQ(Best(other).size(), 1u);
    EXPECT_EQ(m_store->Count(latin1, 1), 3);
    EXPECT_EQ(m_store->Count(latin1, 2), 1);
}

// Of each table, the best ten rounds' recordings are served and kept;
// the others' are kept a day, to be forgotten after it.
TEST_F(ScoreStoreTest, TheBestTenRoundsOfEachTableAreWatchedAndTheRestForgotten)
{
    // Twelve rounds v0..v11 with points 100..111 and no day set here, then the same dated round
    // twice.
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
    // An Add with no entries stores only the rounds, setting each round's counted flag and id.
    ASSERT_EQ(m_store->Add({}, rounds, why), ScoreStore::STORED) << why;
    EXPECT_TRUE(rounds[12].counted);
    EXPECT_FALSE(rounds[13].counted) << "a name's second dive of a day is practice";
    // A round that is not counted gets no id.
    EXPECT_EQ(rounds[13].id, 0);

    std::vector<ScoreStore::sRow> rows;
    // The 12 undated rounds come back by points, v11 first; rows[9] is v2 at 102, the tenth best,
    // and from rows[10] on the round id is 0.
    ASSERT_TRUE(m_store->BestRounds("", 100, rows, why)) << why;
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].name, "v11");
    EXPECT_EQ(rows[9].round, rounds[2].id);
    EXPECT_EQ(rows[10].round, 0) << "past the best ten nothing is watched";
    const auto served = [this, &why](long long id) {
        bool found = false;
        std::string text;
        EXPECT_TRUE(m_store->Recording(id, found, text, why)) << why;
        return found ? text : std::string("-");
    };
    // v2, the tenth best, is served; v1, the eleventh, is not.
    EXPECT_EQ(served(rounds[2].id), "round 2");
    EXPECT_EQ(served(rounds[1].id), "-");
    EXPECT_EQ(served(rounds[12].id), "daily") << "the best of its own table";

    // The current time in seconds since the epoch, the unit ForgetRecordings is given here.
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    // With a cutoff a day back every recording is newer, so all 13 counted rounds keep theirs.
    ASSERT_EQ(m_store->ForgetRecordings(now - 24 * 60 * 60, why), ScoreStore::STORED) << why;
    EXPECT_EQ(m_store->CountRecordings(), 13) << "none is a day old";
    // With a cutoff past now only the kept ones remain: 13 - 2 = 11, those of v0 and v1 being
    // gone.
    ASSERT_EQ(m_store->ForgetRecordings(now + 1, why), ScoreStore::STORED) << why;
    EXPECT_EQ(m_store->CountRecordings(), 11) << "the best ten and the day's best";
    EXPECT_EQ(served(rounds[2].id), "round 2");
}

// ==== PostgreSQL's own ====

// The tests below are for the store several servers share; the SQLite
// store is never shared.
class PostgresScoreStoreTest : public ScoreStoreTest
{
protected:
    void SetUp() override
    {
        // Runs only when the tests are set to the PostgreSQL store.
        if (!TestStore::Postgresql())
            GTEST_SKIP() << "a test of the PostgreSQL store: set MARBLEFALL_TEST_STORE=postgresql";
        ScoreStoreTest::SetUp();
    }

    std::unique_ptr<ScoreStore> Another()
    {
        std::string why;
        std::unique_ptr<ScoreStore> store = m_location.Open(why);
        EXPECT_TRUE(store) << why;
        return store;
    }

    // The first value the query answers, as text; "" when none.
    std::string Ask(const std::string& sql)
    {
        PGconn* connection = PQconnectdb(m_location.Location().c_str());
        PGresult* result = PQexec(connection, sql.c_str());
        const std::string value =
            PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
        // Commands such as INSERT and UPDATE pass this check with PGRES_COMMAND_OK and return "".
        EXPECT_TRUE(PQresultStatus(result) == PGRES_TUPLES_OK || PQresultStatus(result) == PGRES_COMMAND_OK)
            << PQerrorMessage(connection);
        PQclear(result);
        PQfinish(connection);
        return value;
    }
};

// Servers started together make the tables once between them, and one
// of an older program refuses tables it does not know.
TEST_F(PostgresScoreStoreTest, TheTablesAreMadeOnceAndTheirVersionKept)
{
    // A location of its own, which no store has opened yet, for the four threads below to open
    // together.
    TestStore empty(m_folder / "unused");
    std::vector<std::thread> starting;
    std::vector<std::string> errors(4);
    for (size_t i = 0; i < errors.size(); ++i)
    {
        starting.emplace_back([&, i] {
            PostgresScoreStore store(ScoreServer::STORE_THREADS);
            if (!store.Open(empty.Location()))
                errors[i] = store.GetError();
        });
    }
    for (std::thread& thread : starting)
        thread.join();
    for (const std::string& error : errors)
        EXPECT_EQ(error, "");
    // string_agg joins every version row, so a duplicate row from two racing servers would show as
    // two values joined by a comma.
    EXPECT_EQ(Ask("SELECT string_agg(version::TEXT, ',') FROM schema_version"),
              std::to_string(PostgresScoreStore::SCHEMA_VERSION));

    // A version row one above this program's SCHEMA_VERSION makes a later Open fail.
    Ask("INSERT INTO schema_version (version) VALUES (" + std::to_string(PostgresScoreStore::SCHEMA_VERSION + 1) + ")");
    PostgresScoreStore older(ScoreServer::STORE_THREADS);
    EXPECT_FALSE(older.Open(m_location.Location()));
    EXPECT_NE(older.GetError().find("newer than this program's"), std::string::npos) << older.GetError();
}

// Each server counts an address's submissions in the shared store, so
// servers together allow what one does.
TEST_F(PostgresScoreStoreTest, SubmissionsAreCountedForEveryServerOnTheStore)
{
    const std::unique_ptr<ScoreStore> second = Another();
    ASSERT_TRUE(second);
    ScoreStore* servers[] = {m_store.get(), second.get()};
    const uint64_t address = 0xFFFFFFFF7F000001ull;
    std::string why;
    bool allowed = false;
    // Alternating between the two stores, all the limit's submissions are allowed; then each store
    // refuses the next one, since both count in the same rows.
    for (int i = 0; i < ScoreServer::SUBMISSIONS_PER_MINUTE; ++i)
    {
        ASSERT_EQ(servers[i % 2]->CountSubmission(address, ScoreServer::SUBMISSIONS_PER_MINUTE, allowed, why),
                  ScoreStore::STORED)
            << why;
        ASSERT_TRUE(allowed) << i;
    }
    for (ScoreStore* server : servers)
    {
        ASSERT_EQ(server->CountSubmission(address, ScoreServer::SUBMISSIONS_PER_MINUTE, allowed, why),
                  ScoreStore::STORED);
        EXPECT_FALSE(allowed);
    }
    ASSERT_EQ(second->CountSubmission(address + 1, ScoreServer::SUBMISSIONS_PER_MINUTE, allowed, why),
              ScoreStore::STORED);
    EXPECT_TRUE(allowed) << "another address";

    // A minute on, the address may send again, and the clean-up keeps
    // only those seen within it.
    Ask("UPDATE submission_limits SET sent = ARRAY(SELECT t - 61000 FROM unnest(sent) t) WHERE address = " +
        std::to_string(static_cast<long long>(address)));
    // ForgetRecordings also drops submission_limits rows with nothing recent, so only the row for
    // address + 1 remains.
    ASSERT_EQ(m_store->ForgetRecordings(0, why), ScoreStore::STORED) << why;
    EXPECT_EQ(Ask("SELECT COUNT(*) FROM submission_limits"), "1");
    ASSERT_EQ(m_store->CountSubmission(address, ScoreServer::SUBMISSIONS_PER_MINUTE, allowed, why),
              ScoreStore::STORED);
    EXPECT_TRUE(allowed);
}
}
