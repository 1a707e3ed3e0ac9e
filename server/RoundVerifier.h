#ifndef ROUND_VERIFIER_H
#define ROUND_VERIFIER_H

#include "board/DailyDate.h"

#include <atomic>
#include <string>

// Checks a submitted round by replaying its recording with the game's own
// rules on a board nobody watches, as fast as the machine allows. A round
// passes only when it was played by the rules this server plays, a daily
// dive on the board of its day and on that day or the next (for players
// west of UTC), and its replay comes exactly to the outcome it claims:
// score, level, time, items left, round state and every cell of the board.
// Safe to use from several threads at once.
class RoundVerifier
{
public:
    enum eReason
    {
        PASSED,
        // Not a recording, or one that does not say how it ended.
        DAMAGED,
        // Played by other rules than this server's.
        RULES,
        // A daily dive of another day than today or yesterday.
        DAY,
        // A daily dive not played on the board of its day.
        BOARD,
        // The replay comes to something else than the recording claims.
        REPLAY,
        // The replay took more processor time than a round may.
        TIME,
        // The check was called off.
        STOPPED
    };

    struct sVerdict
    {
        eReason reason = DAMAGED;
        // What was wrong with a damaged recording.
        std::string detail;
        // Of a round that passed: what it came to, and its recording as the
        // game writes it.
        long long points = 0;
        int level = 0;
        int rules = 0;
        // Empty but for a daily dive.
        std::string day;
        std::string recording;
    };

    // stop, when set from another thread, ends a check under way.
    static sVerdict Check(const std::string& text, const DailyDate& today, double cpuSeconds,
                          const std::atomic<bool>& stop);

    // A word for the reason that a program can go by, and a short text for
    // a player.
    static const char* Code(eReason reason);
    static std::string Text(const sVerdict& verdict);
};

#endif
