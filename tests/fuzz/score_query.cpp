// The highscore server's reading of a query, its name rule and its table
// and verdict answers: whatever comes in, a stored name passes the rule
// again unchanged and every answer is well-formed XML.
#include "PlayerName.h"
#include "ScoreQuery.h"
#include "StrictXml.h"
#include "TableAnswer.h"
#include "VerdictAnswer.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ScoreQuery query(text);
    ScoreQuery::sSubmission submission;
    ScoreQuery::sTableRequest request;
    std::string why;
    if (query.ReadSubmission(submission, why))
    {
        std::string again;
        if (!PlayerName::Clean(submission.name, again) || again != submission.name)
            __builtin_trap();
    }
    query.ReadTableRequest(request, why);
    std::string name;
    if (query.ReadRoundName(name, why))
    {
        std::string again;
        if (!PlayerName::Clean(name, again) || again != name)
            __builtin_trap();
    }
    DailyDate day;
    if (query.ReadDay(day, why) && !DailyDate::Parse(day.ToText(), day))
        __builtin_trap();
    long long round = 0;
    if (query.ReadRound(round, why) && round <= 0)
        __builtin_trap();
    const int count = query.ReadRoundCount();
    if (count < 1 || count > ScoreQuery::MAX_ENTRIES)
        __builtin_trap();

    std::vector<std::string> names;
    std::string error;
    if (!StrictXml::Read(TableAnswer::Write({{text, 1}, {submission.name, 2}}), names, error))
        __builtin_trap();
    VerdictAnswer::sVerdict verdict;
    verdict.text = text;
    verdict.day = text;
    if (!StrictXml::Read(VerdictAnswer::Write(verdict), names, error))
        __builtin_trap();
    return 0;
}
