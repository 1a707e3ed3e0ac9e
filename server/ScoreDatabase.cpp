#include "ScoreDatabase.h"

#include <sqlite3.h>

namespace
{
// Prepared for one call and finalised when it goes out of scope.
class Statement
{
public:
    Statement(sqlite3* database, const char* sql) : m_statement(nullptr)
    {
        sqlite3_prepare_v2(database, sql, -1, &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* Get() const { return m_statement; }
    explicit operator bool() const { return m_statement != nullptr; }
    void BindText(int index, const std::string& text)
    {
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void BindNumber(int index, long long number) { sqlite3_bind_int64(m_statement, index, number); }

private:
    sqlite3_stmt* m_statement;
};
}

ScoreDatabase::ScoreDatabase() : m_database(nullptr)
{
}

ScoreDatabase::~ScoreDatabase()
{
    sqlite3_close(m_database);
}

bool ScoreDatabase::Open(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (sqlite3_open(path.c_str(), &m_database) != SQLITE_OK)
        return Fail("open");
    // Write-ahead logging with normal syncing keeps every committed row
    // across a crash of the server and is far quicker than a full sync per
    // row.
    return Execute("PRAGMA journal_mode=WAL") && Execute("PRAGMA synchronous=NORMAL") &&
           Execute("CREATE TABLE IF NOT EXISTS scores ("
                   " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                   " game TEXT NOT NULL,"
                   " mode INTEGER NOT NULL,"
                   " name TEXT NOT NULL,"
                   " points INTEGER NOT NULL,"
                   " entered TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)") &&
           Execute("CREATE INDEX IF NOT EXISTS scores_by_table ON scores (game, mode, points DESC, id)");
}

bool ScoreDatabase::Add(const std::string& game, long long mode, const std::string& name, long long points)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement insert(m_database, "INSERT INTO scores (game, mode, name, points) VALUES (?, ?, ?, ?)");
    if (!insert)
        return Fail("insert");
    insert.BindText(1, game);
    insert.BindNumber(2, mode);
    insert.BindText(3, name);
    insert.BindNumber(4, points);
    return sqlite3_step(insert.Get()) == SQLITE_DONE || Fail("insert");
}

std::vector<ScoreDatabase::sRow> ScoreDatabase::Best(const std::string& game, long long mode, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<sRow> rows;
    Statement select(m_database,
                     "SELECT name, points FROM scores WHERE game = ? AND mode = ? ORDER BY points DESC, id LIMIT ?");
    if (!select)
    {
        Fail("select");
        return rows;
    }
    select.BindText(1, game);
    select.BindNumber(2, mode);
    select.BindNumber(3, count);
    while (sqlite3_step(select.Get()) == SQLITE_ROW)
    {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(select.Get(), 0));
        const int length = sqlite3_column_bytes(select.Get(), 0);
        rows.push_back({std::string(name ? name : "", name ? static_cast<size_t>(length) : 0),
                        sqlite3_column_int64(select.Get(), 1)});
    }
    return rows;
}

long long ScoreDatabase::Count(const std::string& game, long long mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement count(m_database, "SELECT COUNT(*) FROM scores WHERE game = ? AND mode = ?");
    if (!count)
    {
        Fail("count");
        return 0;
    }
    count.BindText(1, game);
    count.BindNumber(2, mode);
    return sqlite3_step(count.Get()) == SQLITE_ROW ? sqlite3_column_int64(count.Get(), 0) : 0;
}

bool ScoreDatabase::Execute(const char* sql)
{
    return sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Fail(sql);
}

bool ScoreDatabase::Fail(const char* what)
{
    m_error = std::string(what) + ": " + (m_database ? sqlite3_errmsg(m_database) : "out of memory");
    return false;
}
