#ifndef SCORE_DATABASE_H
#define SCORE_DATABASE_H

#include "ScoreStore.h"

#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The server's store in one SQLite file: every accepted submission and
// every counted round is kept. Rows are written through one connection and
// read through another, so that reading never waits for a write to reach
// the disk.
class ScoreDatabase : public ScoreStore
{
public:
    // How long a write waits for another program's lock on the file, and
    // a read for the file to become readable.
    static constexpr int WRITE_WAIT_MILLISECONDS = 1000;
    static constexpr int READ_WAIT_MILLISECONDS = 100;

    ScoreDatabase() = default;
    ~ScoreDatabase() override;

    // Opens or creates the file and makes sure it can be written. False,
    // with GetError saying why, when it cannot.
    bool Open(const std::string& path);

    eResult Add(const std::vector<sEntry>& entries, std::vector<sRound>& rounds, std::string& why) override;
    bool Best(const std::string& game, long long mode, int count, std::vector<sRow>& rows, std::string& why) override;
    bool BestRounds(const std::string& day, int count, std::vector<sRow>& rows, std::string& why) override;
    bool Recording(long long round, bool& found, std::string& text, std::string& why) override;
    eResult ForgetRecordings(long long enteredBefore, std::string& why) override;

    long long Count(const std::string& game, long long mode) override;
    long long CountRecordings() override;
    const std::string& GetError() const { return m_error; }

private:
    bool UseWriteAheadLog();
    bool Execute(sqlite3* connection, const char* sql);
    bool Prepare(sqlite3* connection, const char* sql, sqlite3_stmt*& statement);
    bool AddRound(sRound& round);
    eResult WriteFailure(std::string& why);
    long long CountOf(const char* sql, const std::string* text, long long number);

    std::string m_path;
    sqlite3* m_writer = nullptr;
    sqlite3* m_reader = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_insertRound = nullptr;
    sqlite3_stmt* m_insertRecording = nullptr;
    sqlite3_stmt* m_forget = nullptr;
    sqlite3_stmt* m_best = nullptr;
    sqlite3_stmt* m_bestRounds = nullptr;
    sqlite3_stmt* m_recording = nullptr;
    std::mutex m_writeMutex;
    std::mutex m_readMutex;
    std::string m_error;
};

#endif
