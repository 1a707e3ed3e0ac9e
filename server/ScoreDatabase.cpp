#include "ScoreDatabase.h"

#include <sqlite3.h>

namespace
{
const char* const CREATE_TABLE = "CREATE TABLE IF NOT EXISTS scores ("
                                 " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                 " game TEXT NOT NULL,"
                                 " mode INTEGER NOT NULL,"
                                 " name TEXT NOT NULL,"
                                 " points INTEGER NOT NULL,"
                                 " entered TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)";
const char* const CREATE_INDEX = "CREATE INDEX IF NOT EXISTS scores_by_table ON scores (game, mode, points DESC, id)";

std::string Message(sqlite3* connection, const char* what)
{
    return std::string(what) + ": " + (connection ? sqlite3_errmsg(connection) : "out of memory");
}

// Resets a cached statement when it goes out of scope, whatever happened.
class Reset
{
public:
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

ScoreDatabase::~ScoreDatabase()
{
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_best);
    sqlite3_close(m_reader);
    sqlite3_close(m_writer);
}

bool ScoreDatabase::Open(const std::string& path)
{
    std::lock_guard<std::mutex> writeLock(m_writeMutex);
    std::lock_guard<std::mutex> readLock(m_readMutex);
    m_path = path;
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
    sqlite3_busy_timeout(m_writer, WRITE_WAIT_MILLISECONDS);
    // Write-ahead logging lets tables be read while a row is written; a
    // full sync makes every acknowledged row survive a power cut. The
    // tables are made in a write transaction, which also proves that the
    // file and its folder can be written.
    if (!UseWriteAheadLog() || !Execute(m_writer, "PRAGMA synchronous=FULL") || !Execute(m_writer, "BEGIN IMMEDIATE") ||
        !Execute(m_writer, CREATE_TABLE) || !Execute(m_writer, CREATE_INDEX) || !Execute(m_writer, "COMMIT"))
        return false;
    if (sqlite3_prepare_v2(m_writer, "INSERT INTO scores (game, mode, name, points) VALUES (?, ?, ?, ?)", -1, &m_insert,
                           nullptr) != SQLITE_OK)
    {
        m_error = Message(m_writer, "cannot prepare writing");
        return false;
    }

    if (sqlite3_open_v2(path.c_str(), &m_reader, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(
            m_reader, "SELECT name, points FROM scores WHERE game = ? AND mode = ? ORDER BY points DESC, id LIMIT ?",
            -1, &m_best, nullptr) != SQLITE_OK)
    {
        m_error = Message(m_reader, "cannot open it for reading");
        return false;
    }
    sqlite3_busy_timeout(m_reader, READ_WAIT_MILLISECONDS);
    return true;
}

ScoreDatabase::eResult ScoreDatabase::Add(const std::vector<sEntry>& entries, std::string& why)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    // A file deleted or replaced under the server would take every row
    // written from now on with it.
    int moved = 0;
    if (sqlite3_file_control(m_writer, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved)
    {
        why = "the database file " + m_path + " was deleted or moved";
        return UNAVAILABLE;
    }
    if (sqlite3_exec(m_writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return WriteFailure(why);
    for (const sEntry& entry : entries)
    {
        const Reset reset(m_insert);
        sqlite3_bind_text(m_insert, 1, entry.game.data(), static_cast<int>(entry.game.size()), SQLITE_STATIC);
        sqlite3_bind_int64(m_insert, 2, entry.mode);
        sqlite3_bind_text(m_insert, 3, entry.name.data(), static_cast<int>(entry.name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(m_insert, 4, entry.points);
        if (sqlite3_step(m_insert) != SQLITE_DONE)
            return WriteFailure(why);
    }
    if (sqlite3_exec(m_writer, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return WriteFailure(why);
    return STORED;
}

ScoreDatabase::eResult ScoreDatabase::WriteFailure(std::string& why)
{
    const int code = sqlite3_errcode(m_writer);
    why = Message(m_writer, "cannot store");
    if (!sqlite3_get_autocommit(m_writer))
        sqlite3_exec(m_writer, "ROLLBACK", nullptr, nullptr, nullptr);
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

bool ScoreDatabase::Best(const std::string& game, long long mode, int count, std::vector<sRow>& rows, std::string& why)
{
    std::lock_guard<std::mutex> lock(m_readMutex);
    const Reset reset(m_best);
    sqlite3_bind_text(m_best, 1, game.data(), static_cast<int>(game.size()), SQLITE_STATIC);
    sqlite3_bind_int64(m_best, 2, mode);
    sqlite3_bind_int(m_best, 3, count);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(m_best)) == SQLITE_ROW)
    {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(m_best, 0));
        const int length = sqlite3_column_bytes(m_best, 0);
        rows.push_back(
            {std::string(name ? name : "", name ? static_cast<size_t>(length) : 0), sqlite3_column_int64(m_best, 1)});
    }
    if (step == SQLITE_DONE)
        return true;
    why = Message(m_reader, "cannot read");
    rows.clear();
    return false;
}

long long ScoreDatabase::Count(const std::string& game, long long mode)
{
    std::lock_guard<std::mutex> lock(m_readMutex);
    sqlite3_stmt* count = nullptr;
    long long rows = 0;
    if (sqlite3_prepare_v2(m_reader, "SELECT COUNT(*) FROM scores WHERE game = ? AND mode = ?", -1, &count, nullptr) ==
        SQLITE_OK)
    {
        sqlite3_bind_text(count, 1, game.data(), static_cast<int>(game.size()), SQLITE_STATIC);
        sqlite3_bind_int64(count, 2, mode);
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

bool ScoreDatabase::Execute(sqlite3* connection, const char* sql)
{
    if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    m_error = Message(connection, sql);
    return false;
}
