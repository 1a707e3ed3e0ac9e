#ifndef SCORE_DATABASE_H
#define SCORE_DATABASE_H

#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

// The highscore tables in one SQLite file: every accepted submission is
// kept, and each game with each game mode is a table of its own whose best
// rows go by score, ties to the earlier entry. Safe to use from several
// threads at once.
class ScoreDatabase
{
public:
    struct sRow
    {
        std::string name;
        long long points;
    };

    ScoreDatabase();
    ~ScoreDatabase();
    ScoreDatabase(const ScoreDatabase&) = delete;
    ScoreDatabase& operator=(const ScoreDatabase&) = delete;

    // Opens or creates the file (":memory:" for one that lives only as long
    // as the object). False, with GetError saying why, when it cannot.
    bool Open(const std::string& path);
    // True once the row is stored for good.
    bool Add(const std::string& game, long long mode, const std::string& name, long long points);
    // The best rows of a game's table, at most count of them.
    std::vector<sRow> Best(const std::string& game, long long mode, int count);
    // Rows kept in one table, all submissions counted.
    long long Count(const std::string& game, long long mode);
    const std::string& GetError() const { return m_error; }

private:
    bool Execute(const char* sql);
    bool Fail(const char* what);

    sqlite3* m_database;
    std::mutex m_mutex;
    std::string m_error;
};

#endif
