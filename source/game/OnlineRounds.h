#ifndef ONLINE_ROUNDS_H
#define ONLINE_ROUNDS_H

#include "engine/kaString.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

class DailyDate;
class RoundRecording;

// Talks to a highscore server that checks rounds by replaying them: sends
// a round's recording and reads the verdict, reads the verified table and a
// day's daily dives, fetches the recording of a row to watch, and asks which
// rules versions the server checks. Each is one request that the caller
// waits for, at most some ten seconds; the server's address is found as for
// OnlineHighscores.
class OnlineRounds
{
public:
    static const char* const SUBMIT_PATH;
    static const char* const TABLE_PATH;
    static const char* const DAILY_PATH;
    static const char* const RECORDING_PATH;
    static const char* const RULES_PATH;
    // Rows asked for.
    static constexpr int ROWS = 10;
    // Answers longer than these are refused unread.
    static constexpr size_t MAX_ANSWER = 64u << 10;
    static constexpr size_t MAX_RECORDING_ANSWER = 2 * (256u << 10);
    // What of a verdict's text is kept.
    static constexpr size_t MAX_TEXT = 200;
    static constexpr size_t MAX_VERSIONS = 16;

    // What the server made of a submitted round.
    struct sVerdict
    {
        enum eResult
        {
            // No answer, or none that reads as a verdict.
            NO_ANSWER,
            // In the verified table, or counted in its day's daily table.
            STORED,
            // A daily dive of a name that already had one that day:
            // checked, but not counted.
            PRACTICE,
            REFUSED
        };

        eResult result = NO_ANSWER;
        // The server's word for why it refused: "rules" (it runs another
        // version of the game), "replay" (the round does not replay to what
        // it claims), "damaged", "day", "board", "time", "name", "size",
        // "rate", "busy", "storage", "stopped".
        std::string reason;
        // For the player, in the server's words.
        std::string text;
        // Of a checked round: its number once stored, what it came to
        // (-1 when not said) and the day of a daily dive.
        long long round = 0;
        int score = -1;
        int level = -1;
        std::string day;

        bool IsOtherVersion() const { return result == REFUSED && reason == "rules"; }
    };

    // One row of a table of checked rounds.
    struct sRow
    {
        kaString name;
        int score = 0;
        // 0 for the first level; the game shows depth 5 * (level + 1) m.
        int level = 0;
        int rules = 0;
        // The number its recording is fetched by; 0 when it cannot be
        // watched.
        long long round = 0;
    };

    // The server at that address: scheme, host and port.
    explicit OnlineRounds(const kaString& server);

    // Once the flag is set, from any thread, an exchange gives up within
    // about a second; null for none.
    void SetCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // The query of a submission: the name percent-encoded.
    static kaString SubmitQuery(const char* name);

    // Sends the round's recording, as the game writes it, for the name.
    sVerdict Submit(const RoundRecording& recording, const char* name) const;
    // The best rows of the verified table or of a day's daily dives; false,
    // with the rows left alone, when no usable answer came.
    bool FetchTable(std::vector<sRow>& rows) const;
    bool FetchDaily(const DailyDate& day, std::vector<sRow>& rows) const;
    // What asking for a row's recording came to.
    enum eFetch
    {
        FETCHED,
        // No whole answer came.
        NO_ANSWER,
        // The server refused: it keeps no recording of that round.
        NOT_KEPT,
        // An answer that is no recording, or one larger than any.
        UNREADABLE
    };

    // The recording of a row to watch; anything but FETCHED, with why and
    // the recording left alone, when there is none to be had.
    eFetch FetchRecording(long long round, RoundRecording& recording, std::string& why) const;
    // The rules versions whose rounds the server checks.
    bool FetchRulesVersions(std::vector<int>& versions) const;

    // The answers' readers; each false for an answer it cannot use, with
    // what it fills left alone.
    static bool ReadVerdict(const char* data, size_t size, sVerdict& verdict);
    // At most ROWS rows.
    static bool ReadTable(const char* data, size_t size, std::vector<sRow>& rows);
    static bool ReadRulesVersions(const char* data, size_t size, std::vector<int>& versions);

private:
    struct sAnswer;

    // One exchange: GET, or POST of the body when one is given. False when
    // no whole answer within its limit came.
    bool Exchange(const kaString& target, const std::string* body, sAnswer& answer) const;

    kaString m_server;
    const std::atomic<bool>* m_cancel = nullptr;
};

#endif
