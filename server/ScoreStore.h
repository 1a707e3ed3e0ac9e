#ifndef SCORE_STORE_H
#define SCORE_STORE_H

#include <cstdint>
#include <string>
#include <vector>

// What the highscore server keeps, whatever database keeps it:
// - the tables of the old submissions, a name and a number each, one table
//   per game and game mode;
// - the verified table and one table per day of daily dives, of rounds
//   the server checked by replaying their recordings, one counted daily
//   round per name and day;
// - the recordings of those rounds, while a round is among its table's
//   best ten or younger than a day.
// Every table's best rows go by score, ties to the earlier entry. Safe to
// use from several threads at once. ScoreDatabase keeps it in a SQLite
// file, PostgresScoreStore in a PostgreSQL database several servers share.
class ScoreStore
{
public:
    // Rounds whose recordings are served: the best of each table.
    static constexpr int WATCHED_ROWS = 10;

    enum eResult
    {
        STORED,
        // Another program held the database past the wait.
        BUSY,
        // The database is gone, moved or cannot be written any more.
        UNAVAILABLE,
        // Anything else: a full disk, a failing disk.
        FAILED,
    };

    // One row of a table as it is answered. Rounds also have their level
    // (0 for the first) and rules version, and, among the best ten, the
    // number their recording is served by.
    struct sRow
    {
        std::string name;
        long long points = 0;
        int level = -1;
        int rules = 0;
        long long round = 0;
    };

    // An old submission.
    struct sEntry
    {
        std::string game;
        long long mode;
        std::string name;
        long long points;
    };

    // A checked round.
    struct sRound
    {
        // Empty for the verified table, else the daily dive's day.
        std::string day;
        std::string name;
        long long points = 0;
        int level = 0;
        int rules = 0;
        std::string recording;
        // Set by Add once stored: the round's number, and whether it
        // counted; a daily round of a name that already has one that day
        // does not, and is not kept.
        long long id = 0;
        bool counted = false;
    };

    virtual ~ScoreStore() = default;

    // Stores the entries and rounds together, on disk before it returns
    // STORED (a power cut loses none of them); otherwise none is stored and
    // why says what went wrong.
    virtual eResult Add(const std::vector<sEntry>& entries, std::vector<sRound>& rounds, std::string& why) = 0;
    // The best rows of an old table, at most count of them. False, with
    // why set, when the database cannot be read.
    virtual bool Best(const std::string& game, long long mode, int count, std::vector<sRow>& rows,
                      std::string& why) = 0;
    // The best rounds of the verified table (day empty) or of a day's
    // daily dives.
    virtual bool BestRounds(const std::string& day, int count, std::vector<sRow>& rows, std::string& why) = 0;
    // The recording of a round among its table's best ten: found and text
    // set. False, with why set, when the database cannot be read.
    virtual bool Recording(long long round, bool& found, std::string& text, std::string& why) = 0;
    // Deletes the recordings of rounds entered before the time (seconds
    // since 1970-01-01 UTC) that are not among their table's best ten.
    virtual eResult ForgetRecordings(long long enteredBefore, std::string& why) = 0;
    // Whether the store counts each address's submissions, for every
    // server that shares it; otherwise each server counts its own.
    virtual bool CountsSubmissions() const { return false; }
    // Counts a submission from the address (as SubmissionLimiter keys it)
    // unless it sent perMinute in the last minute: allowed says which.
    // Only called when the store counts submissions.
    virtual eResult CountSubmission(uint64_t address, int perMinute, bool& allowed, std::string& why)
    {
        (void)address;
        (void)perMinute;
        allowed = false;
        why = "this store counts no submissions";
        return FAILED;
    }
    // Rows kept in one old table, all submissions counted, and recordings
    // kept of any table; 0 when the store cannot be read.
    virtual long long Count(const std::string& game, long long mode) = 0;
    virtual long long CountRecordings() = 0;

protected:
    ScoreStore() = default;
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;
};

#endif
