#ifndef SCORE_QUERY_H
#define SCORE_QUERY_H

#include "board/DailyDate.h"

#include <string>
#include <utility>
#include <vector>

// The values of the game's queries, read from the query text of a request
// and checked: an old submission's name, game, points and game mode, an old
// table request's game, game mode and row count, and for checked rounds a
// submitted round's name, a table's row count, a daily table's day and the
// number of a round to watch. Anything that does not pass is refused with a
// reason the client is told.
class ScoreQuery
{
public:
    static constexpr size_t MAX_GAME_BYTES = 255;
    static constexpr long long MAX_POINTS = 2000000000;
    static constexpr int DEFAULT_ENTRIES = 10;
    static constexpr int MAX_ENTRIES = 100;

    struct sSubmission
    {
        std::string game;
        long long mode = 0;
        std::string name;
        long long points = 0;
    };

    struct sTableRequest
    {
        std::string game;
        long long mode = 0;
        int count = DEFAULT_ENTRIES;
    };

    // Splits "key=value&..." and percent-decodes both sides ("+" is a
    // space); a key given twice keeps its first value, and only the keys
    // of the game's queries are kept.
    explicit ScoreQuery(const std::string& query);

    // False, with why set, when a value is missing or refused.
    bool ReadSubmission(sSubmission& submission, std::string& why) const;
    bool ReadTableRequest(sTableRequest& request, std::string& why) const;
    // "name", as a name in a table every player sees.
    bool ReadRoundName(std::string& name, std::string& why) const;
    // "count", as the old table request's row count.
    int ReadRoundCount() const;
    // "day", a date of the form 2026-03-01.
    bool ReadDay(DailyDate& day, std::string& why) const;
    // "round", a round's number.
    bool ReadRound(long long& round, std::string& why) const;

    // The first value of one of the game's keys; null when it is not
    // there.
    const std::string* Find(const char* key) const;

private:
    bool ReadGame(std::string& game, long long& mode, std::string& why) const;

    std::vector<std::pair<std::string, std::string>> m_values;
};

#endif
