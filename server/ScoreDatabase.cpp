/*
 * Keeps scores, rounds and round recordings in one SQLite file through two connections: a writer
 * that makes the schema and runs every insert and delete, and a reader for the table and recording
 * queries. Open must run first, since it makes the tables and indexes and prepares the statements
 * that later calls reuse. Writing methods hold m_writeMutex and reading ones m_readMutex, so one
 * thread at a time uses each connection and its cached statements, and a Reset object returns a
 * statement to its start when the call ends. Write failures go through WriteFailure, which rolls
 * back and turns SQLite's code into the store's result.
 */
#include "ScoreDatabase.h"

#include <sqlite3.h>

#include <string>

namespace
{
// entered is filled by SQLite from CURRENT_TIMESTAMP as text; only the other four columns are
// inserted.
const char* const CREATE_SCORES = "CREATE TABLE IF NOT EXISTS scores ("
                                  " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                  " game TEXT NOT NULL,"
                                  " mode INTEGER NOT NULL,"
                                  " name TEXT NOT NULL,"
                                  " points INTEGER NOT NULL,"
                                  " entered TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)";
// The index follows BEST_SCORES's order (points down, then id), so a table's best rows are read
// from the index without sorting.
const char* const CREATE_SCORES_INDEX =
    "CREATE INDEX IF NOT EXISTS scores_by_table ON scores (game, mode, points DESC, id)";
// A round's table is its day: empty for the verified table. A name counts
// once a day in the daily dives.
const char* const CREATE_ROUNDS = "CREATE TABLE IF NOT EXISTS rounds ("
                                  " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                  " day TEXT NOT NULL,"
                                  " name TEXT NOT NULL,"
                                  " points INTEGER NOT NULL,"
                                  " level INTEGER NOT NULL,"
                                  " rules INTEGER NOT NULL,"
                                  " entered INTEGER NOT NULL DEFAULT (CAST(strftime('%s', 'now') AS INTEGER)))";
// Serves BEST_ROUNDS and the counting in BEFORE_ROUND, both of which walk a day's rounds in
// points-down, id-up order.
const char* const CREATE_ROUNDS_INDEX = "CREATE INDEX IF NOT EXISTS rounds_by_table ON rounds (day, points DESC, id)";
// The partial index leaves the verified table (day '') out, so a name may enter it any number of
// times.
const char* const CREATE_DAILY_INDEX =
    "CREATE UNIQUE INDEX IF NOT EXISTS rounds_once_a_day ON rounds (day, name) WHERE day <> ''";
// One recording per round, keyed by the round's id; ForgetRecordings deletes rows here while the
// round itself stays.
const char* const CREATE_RECORDINGS = "CREATE TABLE IF NOT EXISTS recordings ("
                                      " round INTEGER PRIMARY KEY,"
                                      " text TEXT NOT NULL)";

// How many rounds of the table come before the round r, counted up to ten:
// fewer than ten, and r is among the best ten. Only rounds of at least its
// points are looked at, so that a round near the top costs a few steps of
// the index.
const std::string BEFORE_ROUND = "(SELECT COUNT(*) FROM (SELECT 1 FROM rounds b WHERE b.day = r.day AND"
                                 " b.points >= r.points AND (b.points > r.points OR b.id < r.id) LIMIT 10))";

const char* const INSERT_SCORE = "INSERT INTO scores (game, mode, name, points) VALUES (?, ?, ?, ?)";
// A second daily round of a name and day meets the unique index and inserts nothing without an
// error; AddRound tells this from the change count.
const char* const INSERT_ROUND =
    "INSERT INTO rounds (day, name, points, level, rules) VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING";
const char* const INSERT_RECORDING = "INSERT INTO recordings (round, text) VALUES (?, ?)";
// Only old rounds with at least ten rounds before them lose their recording. Example: day rounds
// 50 (id 1), 50 (id 2), 40 (id 3); for id 2 the count takes id 1 only, since an equal score counts
// when its id is lower, so id 2 ranks second.
const std::string FORGET_RECORDINGS =
    "DELETE FROM recordings WHERE round IN (SELECT r.id FROM rounds r JOIN recordings k ON k.round = r.id"
    " WHERE r.entered < ? AND " + BEFORE_ROUND + " >= 10)";
// Equal points keep the earlier entry first, by id.
const char* const BEST_SCORES =
    "SELECT name, points FROM scores WHERE game = ? AND mode = ? ORDER BY points DESC, id LIMIT ?";
// The last column is 1 when the round still has a recording, which BestRounds uses to decide
// whether it can be watched.
const char* const BEST_ROUNDS =
    "SELECT r.name, r.points, r.level, r.rules, r.id, k.round IS NOT NULL FROM rounds r"
    " LEFT JOIN recordings k ON k.round = r.id WHERE r.day = ? ORDER BY r.points DESC, r.id LIMIT ?";
// No row comes back when the recording was forgotten or the round has fallen out of its table's
// best ten.
const std::string WATCHED_RECORDING =
    "SELECT k.text FROM recordings k JOIN rounds r ON r.id = k.round WHERE k.round = ? AND " + BEFORE_ROUND + " < 10";

// Ties the literal ten in the queries to the constant the rest of the server uses.
static_assert(ScoreStore::WATCHED_ROWS == 10, "the queries above count to ten");

// sqlite3_open leaves the handle null when it cannot even allocate one, so there is no connection
// to ask for a message.
std::string Message(sqlite3* connection, const char* what)
{
    return std::string(what) + ": " + (connection ? sqlite3_errmsg(connection) : "out of memory");
}

// SQLITE_STATIC makes SQLite use the string's bytes in place, so the string must outlive the step;
// Reset clears the bindings before the caller's strings go away.
void BindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// The length is read after the text, as SQLite asks; a NULL column gives a null pointer and
// becomes an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int length = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<size_t>(length)) : std::string();
}

// Resets a cached statement when it goes out of scope, whatever happened.
class Reset
{
public:
    // Created right after a statement is taken, so every return path, including an early error,
    // leaves it reset and unbound for the next call.
    explicit Reset(sqlite3_stmt* statement) : m_statement(statement) {}
    ~Reset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

private:
    sqlite3_stmt* m_statement;
};
}

// Statements are finalized before the connections are closed, as sqlite3_close refuses a
// connection that still has statements; finalizing or closing a null pointer does nothing.
ScoreDatabase::~ScoreDatabase()
{
    for (sqlite3_stmt* statement :
         {m_insert, m_insertRound, m_insertRecording, m_forget, m_best, m_bestRounds, m_recording})
        sqlite3_finalize(statement);
    sqlite3_close(m_reader);
    sqlite3_close(m_writer);
}

bool ScoreDatabase::Open(const std::string& path)
{
    // Both locks, always writer first, so no read or write runs while the connections are being
    // made.
    std::lock_guard<std::mutex> writeLock(m_writeMutex);
    std::lock_guard<std::mutex> readLock(m_readMutex);
    m_path = path;
    // sqlite3_open creates the file when it does not exist.
    if (sqlite3_open(path.c_str(), &m_writer) != SQLITE_OK)
    {
        m_error = Message(m_writer, "cannot open it");
        return false;
    }
    // SQLite falls back to reading when it may not write.
    if (sqlite3_db_readonly(m_writer, "main") != 0)
    {
        m_error = "it is read-only";
        return false;
    }
    // A write waits up to this long for another process's lock before it fails as busy.
    sqlite3_busy_timeout(m_writer, WRITE_WAIT_MILLISECONDS);
    // Write-ahead logging lets tables be read while a row is written; a
    // full sync makes every acknowledged row survive a power cut. The
    // tables are made in a write transaction, which also proves that the
    // file and its folder can be written.
    if (!UseWriteAheadLog() || !Execute(m_writer, "PRAGMA synchronous=FULL") || !Execute(m_writer, "BEGIN IMMEDIATE"))
        return false;
    // Every CREATE uses IF NOT EXISTS, so reopening an existing file changes nothing.
    for (const char* sql : {CREATE_SCORES, CREATE_SCORES_INDEX, CREATE_ROUNDS, CREATE_ROUNDS_INDEX, CREATE_DAILY_INDEX,
                            CREATE_RECORDINGS})
    {
        if (!Execute(m_writer, sql))
            return false;
    }
    // The insert and delete statements are prepared only after the schema is committed, since they
    // name its tables.
    if (!Execute(m_writer, "COMMIT") || !Prepare(m_writer, INSERT_SCORE, m_insert) ||
        !Prepare(m_writer, INSERT_ROUND, m_insertRound) || !Prepare(m_writer, INSERT_RECORDING, m_insertRecording) ||
        !Prepare(m_writer, FORGET_RECORDINGS.c_str(), m_forget))
        return false;

    // Without the create flag the reader only opens the file the writer has just made.
    if (sqlite3_open_v2(path.c_str(), &m_reader, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        m_error = Message(m_reader, "cannot open it for reading");
        return false;
    }
    sqlite3_busy_timeout(m_reader, READ_WAIT_MILLISECONDS);
    return Prepare(m_reader, BEST_SCORES, m_best) && Prepare(m_reader, BEST_ROUNDS, m_bestRounds) &&
           Prepare(m_reader, WATCHED_RECORDING.c_str(), m_recording);
}

// The reader's message is used for any connection that is not the writer.
bool ScoreDatabase::Prepare(sqlite3* connection, const char* sql, sqlite3_stmt*& statement)
{
    if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) == SQLITE_OK)
        return true;
    m_error = Message(connection, connection == m_writer ? "cannot prepare writing" : "cannot open it for reading");
    return false;
}

// Entries and rounds go in one transaction: a failure at any row rolls back the whole batch.
ScoreDatabase::eResult ScoreDatabase::Add(const std::vector<sEntry>& entries, std::vector<sRound>& rounds,
                                          std::string& why)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    // A file deleted or replaced under the server would take every row
    // written from now on with it.
    int moved = 0;
    // A failed check is treated the same as a moved file.
    if (sqlite3_file_control(m_writer, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved)
    {
        why = "the database file " + m_path + " was deleted or moved";
        return UNAVAILABLE;
    }
    // IMMEDIATE takes the write lock at the start, so the busy timeout applies there and not
    // halfway through the inserts.
    if (sqlite3_exec(m_writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return WriteFailure(why);
    for (const sEntry& entry : entries)
    {
        // Declared inside the loop so the statement is reset and unbound before the next entry
        // binds it again.
        const Reset reset(m_insert);
        BindText(m_insert, 1, entry.game);
        sqlite3_bind_int64(m_insert, 2, entry.mode);
        BindText(m_insert, 3, entry.name);
        sqlite3_bind_int64(m_insert, 4, entry.points);
        if (sqlite3_step(m_insert) != SQLITE_DONE)
            return WriteFailure(why);
    }
    for (sRound& round : rounds)
    {
        if (!AddRound(round))
            return WriteFailure(why);
    }
    if (sqlite3_exec(m_writer, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return WriteFailure(why);
    return STORED;
}

// Runs inside Add's transaction; fills counted and id on the round for the caller's answer.
bool ScoreDatabase::AddRound(sRound& round)
{
    {
        // The block ends the insert's Reset before the counts are read; sqlite3_changes and
        // sqlite3_last_insert_rowid keep their values across a reset.
        const Reset reset(m_insertRound);
        BindText(m_insertRound, 1, round.day);
        BindText(m_insertRound, 2, round.name);
        sqlite3_bind_int64(m_insertRound, 3, round.points);
        sqlite3_bind_int(m_insertRound, 4, round.level);
        sqlite3_bind_int(m_insertRound, 5, round.rules);
        if (sqlite3_step(m_insertRound) != SQLITE_DONE)
            return false;
    }
    // Nothing inserted: the name's daily dive of that day came first.
    round.counted = sqlite3_changes(m_writer) > 0;
    // An uncounted round keeps id 0 and gets no recording.
    round.id = round.counted ? sqlite3_last_insert_rowid(m_writer) : 0;
    if (!round.counted)
        return true;
    const Reset reset(m_insertRecording);
    sqlite3_bind_int64(m_insertRecording, 1, round.id);
    BindText(m_insertRecording, 2, round.recording);
    return sqlite3_step(m_insertRecording) == SQLITE_DONE;
}

// Sets why, rolls back and maps the writer's last error to BUSY, UNAVAILABLE or FAILED.
ScoreDatabase::eResult ScoreDatabase::WriteFailure(std::string& why)
{
    // Read before the rollback, which would replace the connection's last error.
    const int code = sqlite3_errcode(m_writer);
    why = Message(m_writer, "cannot store");
    // Autocommit is on when no transaction is open, for example when BEGIN itself failed, and then
    // there is nothing to roll back.
    if (!sqlite3_get_autocommit(m_writer))
        sqlite3_exec(m_writer, "ROLLBACK", nullptr, nullptr, nullptr);
    // Masking keeps the primary code, so extended codes such as a busy snapshot still map to BUSY.
    switch (code & 0xFF)
    {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return BUSY;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: return UNAVAILABLE;
    default: return FAILED;
    }
}

// enteredBefore is compared with rounds.entered, which holds seconds since the epoch; runs as one
// statement without an explicit transaction.
ScoreDatabase::eResult ScoreDatabase::ForgetRecordings(long long enteredBefore, std::string& why)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    const Reset reset(m_forget);
    sqlite3_bind_int64(m_forget, 1, enteredBefore);
    if (sqlite3_step(m_forget) != SQLITE_DONE)
        return WriteFailure(why);
    return STORED;
}

// Rows are appended to what the vector already holds; on a failed step they are all cleared so no
// partial table is returned.
bool ScoreDatabase::Best(const std::string& game, long long mode, int count, std::vector<sRow>& rows, std::string& why)
{
    std::lock_guard<std::mutex> lock(m_readMutex);
    const Reset reset(m_best);
    BindText(m_best, 1, game);
    sqlite3_bind_int64(m_best, 2, mode);
    sqlite3_bind_int(m_best, 3, count);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(m_best)) == SQLITE_ROW)
    {
        sRow row;
        row.name = ColumnText(m_best, 0);
        row.points = sqlite3_column_int64(m_best, 1);
        rows.push_back(row);
    }
    if (step == SQLITE_DONE)
        return true;
    why = Message(m_reader, "cannot read");
    rows.clear();
    return false;
}

// Reads one table's best rows in rank order and marks the watchable ones.
bool ScoreDatabase::BestRounds(const std::string& day, int count, std::vector<sRow>& rows, std::string& why)
{
    std::lock_guard<std::mutex> lock(m_readMutex);
    const Reset reset(m_bestRounds);
    BindText(m_bestRounds, 1, day);
    sqlite3_bind_int(m_bestRounds, 2, count);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(m_bestRounds)) == SQLITE_ROW)
    {
        sRow row;
        row.name = ColumnText(m_bestRounds, 0);
        row.points = sqlite3_column_int64(m_bestRounds, 1);
        row.level = sqlite3_column_int(m_bestRounds, 2);
        row.rules = sqlite3_column_int(m_bestRounds, 3);
        // Only the best ten are watched, and only while their recording is
        // kept.
        if (rows.size() < static_cast<size_t>(WATCHED_ROWS) && sqlite3_column_int(m_bestRounds, 5) != 0)
            row.round = sqlite3_column_int64(m_bestRounds, 4);
        rows.push_back(row);
    }
    if (step == SQLITE_DONE)
        return true;
    why = Message(m_reader, "cannot read");
    rows.clear();
    return false;
}

// True with found false when the round has no row: its recording is gone or it is not among its
// table's best ten.
bool ScoreDatabase::Recording(long long round, bool& found, std::string& text, std::string& why)
{
    std::lock_guard<std::mutex> lock(m_readMutex);
    const Reset reset(m_recording);
    sqlite3_bind_int64(m_recording, 1, round);
    const int step = sqlite3_step(m_recording);
    found = step == SQLITE_ROW;
    if (found)
        text = ColumnText(m_recording, 0);
    if (step == SQLITE_ROW || step == SQLITE_DONE)
        return true;
    why = Message(m_reader, "cannot read");
    return false;
}

long long ScoreDatabase::Count(const std::string& game, long long mode)
{
    return CountOf("SELECT COUNT(*) FROM scores WHERE game = ? AND mode = ?", &game, mode);
}

long long ScoreDatabase::CountRecordings()
{
    return CountOf("SELECT COUNT(*) FROM recordings", nullptr, 0);
}

// Prepares its statement on every call; returns 0 both for an empty count and for any failure to
// prepare or step.
long long ScoreDatabase::CountOf(const char* sql, const std::string* text, long long number)
{
    std::lock_guard<std::mutex> lock(m_readMutex);
    sqlite3_stmt* count = nullptr;
    long long rows = 0;
    if (sqlite3_prepare_v2(m_reader, sql, -1, &count, nullptr) == SQLITE_OK)
    {
        // Only the scores count takes the two parameters.
        if (text)
        {
            BindText(count, 1, *text);
            sqlite3_bind_int64(count, 2, number);
        }
        if (sqlite3_step(count) == SQLITE_ROW)
            rows = sqlite3_column_int64(count, 0);
    }
    sqlite3_finalize(count);
    return rows;
}

bool ScoreDatabase::UseWriteAheadLog()
{
    sqlite3_stmt* pragma = nullptr;
    const bool asked = sqlite3_prepare_v2(m_writer, "PRAGMA journal_mode=WAL", -1, &pragma, nullptr) == SQLITE_OK &&
                       sqlite3_step(pragma) == SQLITE_ROW;
    const unsigned char* mode = asked ? sqlite3_column_text(pragma, 0) : nullptr;
    const bool used = mode && sqlite3_stricmp(reinterpret_cast<const char*>(mode), "wal") == 0;
    if (!asked)
        m_error = Message(m_writer, "cannot use a write-ahead log");
    else if (!used)
        m_error = "cannot use a write-ahead log beside it";
    sqlite3_finalize(pragma);
    return used;
}

// The error message names the SQL that failed.
bool ScoreDatabase::Execute(sqlite3* connection, const char* sql)
{
    if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    m_error = Message(connection, sql);
    return false;
}
