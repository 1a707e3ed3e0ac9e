#include "PostgresScoreStore.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
// Each version's statements, run in one transaction with the version's
// row. Game names and recordings are kept as the bytes that came, which
// need not be text in the database's encoding.
const std::vector<std::vector<const char*>> MIGRATIONS = {
    {
        "CREATE TABLE scores ("
        " id BIGSERIAL PRIMARY KEY,"
        " game BYTEA NOT NULL,"
        " mode BIGINT NOT NULL,"
        " name TEXT NOT NULL,"
        " points BIGINT NOT NULL,"
        " entered TIMESTAMPTZ NOT NULL DEFAULT now())",
        "CREATE INDEX scores_by_table ON scores (game, mode, points DESC, id)",
        // A round's table is its day: empty for the verified table. A name
        // counts once a day in the daily dives.
        "CREATE TABLE rounds ("
        " id BIGSERIAL PRIMARY KEY,"
        " day TEXT NOT NULL,"
        " name TEXT NOT NULL,"
        " points BIGINT NOT NULL,"
        " level INTEGER NOT NULL,"
        " rules INTEGER NOT NULL,"
        " entered BIGINT NOT NULL DEFAULT floor(extract(epoch FROM now()))::BIGINT)",
        "CREATE INDEX rounds_by_table ON rounds (day, points DESC, id)",
        "CREATE UNIQUE INDEX rounds_once_a_day ON rounds (day, name) WHERE day <> ''",
        "CREATE TABLE recordings ("
        " round BIGINT PRIMARY KEY REFERENCES rounds (id),"
        " text BYTEA NOT NULL)",
        // Each address's submissions of the last minute, in milliseconds
        // of the database's clock, which every server shares. Not worth a
        // sync to disk each: a crash of the database forgets them.
        "CREATE UNLOGGED TABLE submission_limits ("
        " address BIGINT PRIMARY KEY,"
        " sent BIGINT[] NOT NULL,"
        " allowed BOOLEAN NOT NULL)",
    },
};
// Held while the tables are made, so that servers started together do not
// make them twice.
const char* const LOCK_SCHEMA = "SELECT pg_advisory_xact_lock(7305812394)";

// How many rounds of the table come before the round r, counted up to ten:
// fewer than ten, and r is among the best ten.
const std::string BEFORE_ROUND = "(SELECT COUNT(*) FROM (SELECT 1 FROM rounds b WHERE b.day = r.day AND"
                                 " b.points >= r.points AND (b.points > r.points OR b.id < r.id) LIMIT 10) AS ahead)";

const char* const INSERT_SCORE = "INSERT INTO scores (game, mode, name, points) VALUES ($1, $2, $3, $4)";
// A round and its recording; no row when the round did not count, the
// name's daily dive of that day having come first.
const char* const INSERT_ROUND =
    "WITH counted AS (INSERT INTO rounds (day, name, points, level, rules) VALUES ($1, $2, $3, $4, $5)"
    " ON CONFLICT DO NOTHING RETURNING id) INSERT INTO recordings (round, text) SELECT id, $6 FROM counted"
    " RETURNING round";
const std::string FORGET_RECORDINGS =
    "DELETE FROM recordings WHERE round IN (SELECT r.id FROM rounds r JOIN recordings k ON k.round = r.id"
    " WHERE r.entered < $1 AND " + BEFORE_ROUND + " >= 10)";
const char* const NOW_MILLISECONDS = "(extract(epoch FROM clock_timestamp()) * 1000)::BIGINT";
const std::string FORGET_LIMITS = std::string("DELETE FROM submission_limits WHERE cardinality(sent) = 0 OR"
                                              " sent[cardinality(sent)] < ") + NOW_MILLISECONDS + " - 60000";
const char* const BEST_SCORES =
    "SELECT name, points FROM scores WHERE game = $1 AND mode = $2 ORDER BY points DESC, id LIMIT $3";
const char* const BEST_ROUNDS =
    "SELECT r.name, r.points, r.level, r.rules, r.id, k.round IS NOT NULL FROM rounds r"
    " LEFT JOIN recordings k ON k.round = r.id WHERE r.day = $1 ORDER BY r.points DESC, r.id LIMIT $2";
const std::string WATCHED_RECORDING = "SELECT k.text FROM recordings k JOIN rounds r ON r.id = k.round"
                                      " WHERE k.round = $1 AND " + BEFORE_ROUND + " < 10";
// The address's row is locked by the conflict, so servers counting the
// same address at once count one after the other; the new time is the
// one row sent would have had.
const std::string RECENT = "ARRAY(SELECT t FROM unnest(s.sent) t WHERE t > EXCLUDED.sent[1] - 60000)";
const std::string COUNT_SUBMISSION =
    std::string("INSERT INTO submission_limits AS s (address, sent, allowed) VALUES ($1, ARRAY[") + NOW_MILLISECONDS +
    "], $2 > 0) ON CONFLICT (address) DO UPDATE SET allowed = cardinality(" + RECENT + ") < $2, sent = " + RECENT +
    " || CASE WHEN cardinality(" + RECENT + ") < $2 THEN EXCLUDED.sent ELSE '{}'::BIGINT[] END RETURNING allowed";

static_assert(ScoreStore::WATCHED_ROWS == 10, "the queries above count to ten");

// What every request runs is prepared once on each connection, so that
// the server parses and plans it once.
enum eStatement
{
    STATEMENT_INSERT_SCORE,
    STATEMENT_INSERT_ROUND,
    STATEMENT_COUNT_SUBMISSION,
    STATEMENT_BEST_SCORES,
    STATEMENT_BEST_ROUNDS,
    STATEMENT_WATCHED_RECORDING,
    STATEMENTS
};
const char* const STATEMENT_NAMES[STATEMENTS] = {"insert_score", "insert_round", "count_submission",
                                                  "best_scores",  "best_rounds",  "watched_recording"};
const char* StatementText(int statement)
{
    switch (statement)
    {
    case STATEMENT_INSERT_SCORE: return INSERT_SCORE;
    case STATEMENT_INSERT_ROUND: return INSERT_ROUND;
    case STATEMENT_COUNT_SUBMISSION: return COUNT_SUBMISSION.c_str();
    case STATEMENT_BEST_SCORES: return BEST_SCORES;
    case STATEMENT_BEST_ROUNDS: return BEST_ROUNDS;
    default: return WATCHED_RECORDING.c_str();
    }
}

typedef std::unique_ptr<PGresult, decltype(&PQclear)> Result;

// libpq's messages end in a line break and may go on with a hint.
std::string FirstLine(const char* message)
{
    const std::string text = message ? message : "";
    return text.substr(0, text.find('\n'));
}

long long Number(const PGresult* result, int row, int column)
{
    return std::strtoll(PQgetvalue(result, row, column), nullptr, 10);
}

std::string Text(const PGresult* result, int row, int column)
{
    return std::string(PQgetvalue(result, row, column), static_cast<size_t>(PQgetlength(result, row, column)));
}

// Why the statement failed, and what that means for the one who waits.
ScoreStore::eResult Failure(PGconn* connection, const PGresult* result, const char* what, std::string& why)
{
    const char* message = result ? PQresultErrorMessage(result) : "";
    why = std::string(what) + ": " + FirstLine(*message ? message : PQerrorMessage(connection));
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (PQstatus(connection) != CONNECTION_OK || !state)
        return ScoreStore::UNAVAILABLE;
    const std::string code = state;
    // The connection (08), an operator or a shutdown (57P), a read-only
    // replica (25006).
    if (code.compare(0, 2, "08") == 0 || code.compare(0, 3, "57P") == 0 || code == "25006")
        return ScoreStore::UNAVAILABLE;
    // Serialization, deadlock, a lock not had, too many connections.
    if (code == "40001" || code == "40P01" || code == "55P03" || code == "53300")
        return ScoreStore::BUSY;
    return ScoreStore::FAILED;
}
}

// A statement's values, numbers and text as text, bytes as they are.
struct PostgresScoreStore::sParams
{
    sParams& Text(const std::string& text)
    {
        values.push_back(text);
        binary.push_back(0);
        return *this;
    }
    sParams& Number(long long number) { return Text(std::to_string(number)); }
    sParams& Bytes(const std::string& bytes)
    {
        values.push_back(bytes);
        binary.push_back(1);
        return *this;
    }

    PGresult* Run(PGconn* connection, const char* sql, int resultFormat = 0) const
    {
        Point();
        return PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr, pointers.data(),
                            lengths.data(), binary.data(), resultFormat);
    }

    PGresult* Run(PGconn* connection, eStatement statement, int resultFormat = 0) const
    {
        Point();
        return PQexecPrepared(connection, STATEMENT_NAMES[statement], static_cast<int>(values.size()),
                              pointers.data(), lengths.data(), binary.data(), resultFormat);
    }

    // Queues the statement in pipeline mode; false when it cannot be.
    bool Send(PGconn* connection, const char* sql) const
    {
        Point();
        return PQsendQueryParams(connection, sql, static_cast<int>(values.size()), nullptr, pointers.data(),
                                 lengths.data(), binary.data(), 0) == 1;
    }

    bool Send(PGconn* connection, eStatement statement) const
    {
        Point();
        return PQsendQueryPrepared(connection, STATEMENT_NAMES[statement], static_cast<int>(values.size()),
                                   pointers.data(), lengths.data(), binary.data(), 0) == 1;
    }

    void Point() const
    {
        pointers.clear();
        lengths.clear();
        for (const std::string& value : values)
        {
            pointers.push_back(value.data());
            lengths.push_back(static_cast<int>(value.size()));
        }
    }

    std::vector<std::string> values;
    std::vector<int> binary;
    mutable std::vector<const char*> pointers;
    mutable std::vector<int> lengths;
};

// A connection of the pool for as long as it lives.
class PostgresScoreStore::Borrowed
{
public:
    Borrowed(PostgresScoreStore& store, std::string& why) : m_store(store), m_connection(store.Borrow(why)) {}
    ~Borrowed()
    {
        if (m_connection)
            m_store.Return(m_connection);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    PGconn* Get() const { return m_connection; }

private:
    PostgresScoreStore& m_store;
    PGconn* m_connection;
};

PostgresScoreStore::PostgresScoreStore(int connections) : m_size(connections > 0 ? connections : 1) {}

PostgresScoreStore::~PostgresScoreStore()
{
    for (PGconn* connection : m_free)
        PQfinish(connection);
}

bool PostgresScoreStore::Open(const std::string& connection)
{
    m_connection = connection;
    std::string why;
    const Borrowed borrowed(*this, why);
    if (!borrowed.Get())
    {
        m_error = why;
        return false;
    }
    if (!Migrate(borrowed.Get()))
        return false;
    m_migrated = true;
    if (Prepare(borrowed.Get(), why))
        return true;
    m_error = why;
    return false;
}

bool PostgresScoreStore::Prepare(PGconn* connection, std::string& why)
{
    for (int statement = 0; statement < STATEMENTS; ++statement)
    {
        const Result prepared(PQprepare(connection, STATEMENT_NAMES[statement], StatementText(statement), 0, nullptr),
                              PQclear);
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
        {
            Failure(connection, prepared.get(), "cannot prepare", why);
            return false;
        }
    }
    return true;
}

PGconn* PostgresScoreStore::Borrow(std::string& why)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_returned.wait(lock, [this] { return !m_free.empty() || m_made < m_size; });
    if (!m_free.empty())
    {
        PGconn* connection = m_free.back();
        m_free.pop_back();
        if (PQstatus(connection) == CONNECTION_OK)
            return connection;
        // Lost with the server: made again below.
        PQfinish(connection);
        --m_made;
    }
    if (std::chrono::steady_clock::now() < m_retryAt)
    {
        why = m_lastFailure;
        m_returned.notify_one();
        return nullptr;
    }
    ++m_made;
    lock.unlock();
    // The connection string is read by libpq; a connection never waits
    // long for a server that does not answer, unless the string says so.
    const char* const keys[] = {"connect_timeout", "dbname", nullptr};
    const std::string seconds = std::to_string(CONNECT_SECONDS);
    const char* const values[] = {seconds.c_str(), m_connection.c_str(), nullptr};
    PGconn* connection = PQconnectdbParams(keys, values, 1);
    const bool connected = connection && PQstatus(connection) == CONNECTION_OK;
    if (connected)
    {
        // The notices of a table that is there already are nobody's news.
        PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
    }
    why = connection ? FirstLine(PQerrorMessage(connection)) : std::string("out of memory");
    // Before Open made the tables there is nothing to prepare.
    const bool prepared = connected && (!m_migrated || Prepare(connection, why));
    lock.lock();
    if (prepared)
        return connection;
    why = "cannot reach the PostgreSQL server: " + why;
    PQfinish(connection);
    --m_made;
    m_retryAt = std::chrono::steady_clock::now() + RETRY_AFTER;
    m_lastFailure = why;
    m_returned.notify_one();
    return nullptr;
}

void PostgresScoreStore::Return(PGconn* connection)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(connection);
    }
    m_returned.notify_one();
}

bool PostgresScoreStore::Migrate(PGconn* connection)
{
    const auto run = [&](const char* sql, const sParams& params) {
        Result result(params.Run(connection, sql), PQclear);
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return result;
        Failure(connection, result.get(), "cannot make the tables", m_error);
        return Result(nullptr, PQclear);
    };
    const sParams none;
    if (!run("BEGIN", none) || !run(LOCK_SCHEMA, none) ||
        !run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", none))
        return false;
    const Result found = run("SELECT COALESCE(MAX(version), 0) FROM schema_version", none);
    if (!found)
        return false;
    const long long version = Number(found.get(), 0, 0);
    if (version > SCHEMA_VERSION)
    {
        m_error = "its tables are of version " + std::to_string(version) + ", newer than this program's " +
                  std::to_string(SCHEMA_VERSION);
        run("ROLLBACK", none);
        return false;
    }
    for (long long next = version + 1; next <= SCHEMA_VERSION; ++next)
    {
        for (const char* sql : MIGRATIONS[static_cast<size_t>(next - 1)])
        {
            if (!run(sql, none))
                return false;
        }
        if (!run("INSERT INTO schema_version (version) VALUES ($1)", sParams().Number(next)))
            return false;
    }
    return static_cast<bool>(run("COMMIT", none));
}

PostgresScoreStore::eResult PostgresScoreStore::Add(const std::vector<sEntry>& entries, std::vector<sRound>& rounds,
                                                    std::string& why)
{
    const Borrowed borrowed(*this, why);
    PGconn* connection = borrowed.Get();
    if (!connection)
        return UNAVAILABLE;
    // The batch goes to the server in one go, its statements' answers read
    // after: one round trip however many wait.
    if (PQenterPipelineMode(connection) != 1)
        return Failure(connection, nullptr, "cannot store", why);
    const eResult result = AddAll(connection, entries, rounds, why);
    // Whatever answers are left, up to the sync, are read, so that the
    // connection can be used again; two nulls in a row: none is left.
    for (int nulls = 0; nulls < 2 && PQstatus(connection) == CONNECTION_OK;)
    {
        PGresult* left = PQgetResult(connection);
        const bool synced = left && PQresultStatus(left) == PGRES_PIPELINE_SYNC;
        nulls = left ? 0 : nulls + 1;
        PQclear(left);
        if (synced)
            break;
    }
    PQexitPipelineMode(connection);
    if (result != STORED && PQstatus(connection) == CONNECTION_OK && PQtransactionStatus(connection) != PQTRANS_IDLE)
        PQclear(PQexec(connection, "ROLLBACK"));
    return result;
}

PostgresScoreStore::eResult PostgresScoreStore::AddAll(PGconn* connection, const std::vector<sEntry>& entries,
                                                       std::vector<sRound>& rounds, std::string& why)
{
    const sParams none;
    bool sent = none.Send(connection, "BEGIN");
    for (const sEntry& entry : entries)
        sent = sent && sParams().Bytes(entry.game).Number(entry.mode).Text(entry.name).Number(entry.points).Send(
                           connection, STATEMENT_INSERT_SCORE);
    for (const sRound& round : rounds)
        sent = sent && sParams()
                           .Text(round.day)
                           .Text(round.name)
                           .Number(round.points)
                           .Number(round.level)
                           .Number(round.rules)
                           .Bytes(round.recording)
                           .Send(connection, STATEMENT_INSERT_ROUND);
    sent = sent && none.Send(connection, "COMMIT");
    // Ends the pipeline even when a statement could not be queued.
    if (PQpipelineSync(connection) != 1 || !sent)
        return Failure(connection, nullptr, "cannot store", why);

    // Each statement's answer, then the null that ends it. The first that
    // failed says why; the ones after it were not run.
    const auto answer = [&](ExecStatusType expected, Result& kept) {
        kept.reset(PQgetResult(connection));
        PQclear(PQgetResult(connection));
        return PQresultStatus(kept.get()) == expected;
    };
    Result result(nullptr, PQclear);
    if (!answer(PGRES_COMMAND_OK, result))
        return Failure(connection, result.get(), "cannot store", why);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (!answer(PGRES_COMMAND_OK, result))
            return Failure(connection, result.get(), "cannot store", why);
    }
    for (sRound& round : rounds)
    {
        if (!answer(PGRES_TUPLES_OK, result))
            return Failure(connection, result.get(), "cannot store", why);
        round.counted = PQntuples(result.get()) == 1;
        round.id = round.counted ? Number(result.get(), 0, 0) : 0;
    }
    // Acknowledged only once the server has committed.
    if (!answer(PGRES_COMMAND_OK, result))
        return Failure(connection, result.get(), "cannot store", why);
    return STORED;
}

PostgresScoreStore::eResult PostgresScoreStore::ForgetRecordings(long long enteredBefore, std::string& why)
{
    const Borrowed borrowed(*this, why);
    if (!borrowed.Get())
        return UNAVAILABLE;
    const Result forgot(sParams().Number(enteredBefore).Run(borrowed.Get(), FORGET_RECORDINGS.c_str()), PQclear);
    if (PQresultStatus(forgot.get()) != PGRES_COMMAND_OK)
        return Failure(borrowed.Get(), forgot.get(), "cannot forget", why);
    // Addresses not seen for a minute have nothing left to count.
    const Result limits(PQexec(borrowed.Get(), FORGET_LIMITS.c_str()), PQclear);
    if (PQresultStatus(limits.get()) != PGRES_COMMAND_OK)
        return Failure(borrowed.Get(), limits.get(), "cannot forget", why);
    return STORED;
}

PostgresScoreStore::eResult PostgresScoreStore::CountSubmission(uint64_t address, int perMinute, bool& allowed,
                                                                std::string& why)
{
    const Borrowed borrowed(*this, why);
    if (!borrowed.Get())
        return UNAVAILABLE;
    const Result counted(sParams()
                             .Number(static_cast<long long>(address))
                             .Number(perMinute)
                             .Run(borrowed.Get(), STATEMENT_COUNT_SUBMISSION),
                         PQclear);
    if (PQresultStatus(counted.get()) != PGRES_TUPLES_OK || PQntuples(counted.get()) != 1)
        return Failure(borrowed.Get(), counted.get(), "cannot count submissions", why);
    allowed = PQgetvalue(counted.get(), 0, 0)[0] == 't';
    return STORED;
}

bool PostgresScoreStore::Best(const std::string& game, long long mode, int count, std::vector<sRow>& rows,
                              std::string& why)
{
    const Borrowed borrowed(*this, why);
    if (!borrowed.Get())
        return false;
    const Result best(sParams().Bytes(game).Number(mode).Number(count).Run(borrowed.Get(), STATEMENT_BEST_SCORES), PQclear);
    if (PQresultStatus(best.get()) != PGRES_TUPLES_OK)
    {
        Failure(borrowed.Get(), best.get(), "cannot read", why);
        return false;
    }
    for (int i = 0; i < PQntuples(best.get()); ++i)
    {
        sRow row;
        row.name = Text(best.get(), i, 0);
        row.points = Number(best.get(), i, 1);
        rows.push_back(row);
    }
    return true;
}

bool PostgresScoreStore::BestRounds(const std::string& day, int count, std::vector<sRow>& rows, std::string& why)
{
    const Borrowed borrowed(*this, why);
    if (!borrowed.Get())
        return false;
    const Result best(sParams().Text(day).Number(count).Run(borrowed.Get(), STATEMENT_BEST_ROUNDS), PQclear);
    if (PQresultStatus(best.get()) != PGRES_TUPLES_OK)
    {
        Failure(borrowed.Get(), best.get(), "cannot read", why);
        return false;
    }
    for (int i = 0; i < PQntuples(best.get()); ++i)
    {
        sRow row;
        row.name = Text(best.get(), i, 0);
        row.points = Number(best.get(), i, 1);
        row.level = static_cast<int>(Number(best.get(), i, 2));
        row.rules = static_cast<int>(Number(best.get(), i, 3));
        // Only the best ten are watched, and only while their recording is
        // kept.
        if (i < WATCHED_ROWS && PQgetvalue(best.get(), i, 5)[0] == 't')
            row.round = Number(best.get(), i, 4);
        rows.push_back(row);
    }
    return true;
}

bool PostgresScoreStore::Recording(long long round, bool& found, std::string& text, std::string& why)
{
    const Borrowed borrowed(*this, why);
    if (!borrowed.Get())
        return false;
    // The recording's bytes come as they are.
    const Result watched(sParams().Number(round).Run(borrowed.Get(), STATEMENT_WATCHED_RECORDING, 1), PQclear);
    if (PQresultStatus(watched.get()) != PGRES_TUPLES_OK)
    {
        Failure(borrowed.Get(), watched.get(), "cannot read", why);
        return false;
    }
    found = PQntuples(watched.get()) == 1;
    if (found)
        text = Text(watched.get(), 0, 0);
    return true;
}

long long PostgresScoreStore::Count(const std::string& game, long long mode)
{
    return CountOf("SELECT COUNT(*) FROM scores WHERE game = $1 AND mode = $2", sParams().Bytes(game).Number(mode));
}

long long PostgresScoreStore::CountRecordings()
{
    return CountOf("SELECT COUNT(*) FROM recordings", sParams());
}

long long PostgresScoreStore::CountOf(const char* sql, const sParams& params)
{
    std::string why;
    const Borrowed borrowed(*this, why);
    if (!borrowed.Get())
        return 0;
    const Result count(params.Run(borrowed.Get(), sql), PQclear);
    return PQresultStatus(count.get()) == PGRES_TUPLES_OK && PQntuples(count.get()) == 1 ? Number(count.get(), 0, 0)
                                                                                         : 0;
}
