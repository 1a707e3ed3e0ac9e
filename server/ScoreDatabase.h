#ifndef SCORE_DATABASE_H
#define SCORE_DATABASE_H

#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The highscore tables in one SQLite file: every accepted submission is
// kept, and each game with each game mode is a table of its own whose best
// rows go by score, ties to the earlier entry. Rows are written through one
// connection and read through another, so that reading never waits for a
// write to reach the disk. Safe to use from several threads at once.
class ScoreDatabase
{
public:
    // How long a write waits for another program's lock on the file, and
    // a read for the file to become readable.
    static constexpr int WRITE_WAIT_MILLISECONDS = 1000;
    static constexpr int READ_WAIT_MILLISECONDS = 100;

    enum eResult
    {
        STORED,
        // Another program held the file past the wait.
        BUSY,
        // The file is gone, moved or cannot be written any more.
        UNAVAILABLE,
        // Anything else: a full disk, a failing disk.
        FAILED,
    };

    struct sRow
    {
        std::string name;
        long long points;
    };

    struct sEntry
    {
        std::string game;
        long long mode;
        std::string name;
        long long points;
    };

    ScoreDatabase() = default;
    ~ScoreDatabase();
    ScoreDatabase(const ScoreDatabase&) = delete;
    ScoreDatabase& operator=(const ScoreDatabase&) = delete;

    // Opens or creates the file and makes sure it can be written. False,
    // with GetError saying why, when it cannot.
    bool Open(const std::string& path);
    // Stores the entries together, on disk before it returns STORED (a
    // power cut loses none of them); otherwise none is stored and why says
    // what went wrong.
    eResult Add(const std::vector<sEntry>& entries, std::string& why);
    // The best rows of a game's table, at most count of them. False, with
    // why set, when the file cannot be read.
    bool Best(const std::string& game, long long mode, int count, std::vector<sRow>& rows, std::string& why);
    // Rows kept in one table, all submissions counted.
    long long Count(const std::string& game, long long mode);
    const std::string& GetError() const { return m_error; }

private:
    bool UseWriteAheadLog();
    bool Execute(sqlite3* connection, const char* sql);
    eResult WriteFailure(std::string& why);

    std::string m_path;
    sqlite3* m_writer = nullptr;
    sqlite3* m_reader = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_best = nullptr;
    std::mutex m_writeMutex;
    std::mutex m_readMutex;
    std::string m_error;
};

#endif
