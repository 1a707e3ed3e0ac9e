/*
 * Asks the rounds part of the highscore server for a verdict on a recording, its tables, a stored
 * recording and its rules versions. Each request goes through Exchange into an sAnswer holding the
 * status and a capped body; the static readers parse that body through
 * OnlineHighscores::ParseAnswer, with its limits, and change their output only once the whole
 * answer has read well.
 */
#include "game/OnlineRounds.h"

#include "board/DailyDate.h"
#include "board/RoundRecording.h"
#include "engine/kaHttpClient.h"
#include "game/OnlineHighscores.h"
#include "platform/kaHttpTransfer.h"

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

const char* const OnlineRounds::SUBMIT_PATH = "/games/marblefall/rounds/submit?";
const char* const OnlineRounds::TABLE_PATH = "/games/marblefall/rounds/table?";
const char* const OnlineRounds::DAILY_PATH = "/games/marblefall/rounds/daily?";
const char* const OnlineRounds::RECORDING_PATH = "/games/marblefall/rounds/recording?";
const char* const OnlineRounds::RULES_PATH = "/games/marblefall/rounds/rules";

// An answer as it came: its status and its body, which is never kept past
// its limit.
struct OnlineRounds::sAnswer : public kaHttpTransfer::Receiver
{
    explicit sAnswer(size_t limit) : most(limit) {}

    // Only the first line starting "HTTP/" of 12 bytes or more sets the status; until one comes it
    // stays -1, which Exchange refuses.
    bool ReceiveHeader(const char* data, size_t size) override
    {
        // The status line comes first, "HTTP/1.0 200 OK", and is not
        // terminated.
        if (status >= 0 || size < 12 || std::strncmp(data, "HTTP/", 5) != 0)
            return true;
        const char* space = static_cast<const char*>(std::memchr(data, ' ', size));
        status = 0;
        // Reads up to three characters after the first blank, a non-digit resetting the count:
        // "HTTP/1.0 200 OK" gives 200, "HTTP/1.0 2x0" gives 0.
        for (const char* digit = space ? space + 1 : data + size; digit < data + size && digit < space + 4; ++digit)
            status = *digit >= '0' && *digit <= '9' ? status * 10 + (*digit - '0') : 0;
        return true;
    }

    bool ReceiveBody(const char* data, size_t size) override
    {
        // Checked before appending, so the body never passes most: with most 100 and 60 held, 40
        // bytes fit and 41 are refused whole.
        if (body.size() + size > most)
        {
            tooLong = true;
            return false;
        }
        body.append(data, size);
        return true;
    }

    const size_t most;
    int status = -1;
    std::string body;
    bool tooLong = false;
};

namespace
{
// A whole attribute as a number within [low, high]; fallback when it is
// missing, false when it is there and is no such number.
bool ReadAttribute(const TiXmlElement* element, const char* name, long long low, long long high, long long fallback,
                   long long& value)
{
    // A missing attribute takes the fallback; otherwise the whole text must be one base-10 number
    // in range, so "12a", "" and a value past long long each give false with value untouched.
    const char* text = element->Attribute(name);
    if (!text)
    {
        value = fallback;
        return true;
    }
    errno = 0;
    char* end = nullptr;
    const long long read = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || read < low || read > high)
        return false;
    value = read;
    return true;
}

std::string Cut(const char* text, size_t most)
{
    const std::string whole = text ? text : "";
    return whole.substr(0, most);
}
}

OnlineRounds::OnlineRounds(const kaString& server) : m_server(OnlineHighscores(server).GetServer())
{
}

kaString OnlineRounds::SubmitQuery(const char* name)
{
    kaString query("name=");
    query += kaHttpClient::Escape(name);
    return query;
}

bool OnlineRounds::Exchange(const kaString& target, const std::string* body, sAnswer& answer) const
{
    const kaHttpClient::sUrl server = kaHttpClient::ParseUrl(m_server);
    kaHttpTransfer transfer(OnlineHighscores::AGENT);
    transfer.SetCancel(m_cancel);
    // A body makes the request a POST with a content type; a null body sends a GET.
    if (body)
        transfer.AddHeader("Content-Type: text/plain");
    const bool exchanged = transfer.Perform(body ? "POST" : "GET", server.protocol, server.host, server.nPort, target,
                                            body ? body->data() : nullptr, body ? body->size() : 0, answer);
    // Any status above 0 counts, so callers needing 200 check it themselves; 0 means a code that
    // was no number.
    return exchanged && !answer.tooLong && answer.status > 0;
}

OnlineRounds::sVerdict OnlineRounds::Submit(const RoundRecording& recording, const char* name) const
{
    kaString target(SUBMIT_PATH);
    target += SubmitQuery(name);
    // No 200 is demanded here: any answer whose body reads as a verdict is taken, else the default
    // verdict goes back.
    const std::string text = recording.ToText();
    sAnswer answer(MAX_ANSWER);
    sVerdict verdict;
    if (Exchange(target, &text, answer))
        ReadVerdict(answer.body.data(), answer.body.size(), verdict);
    return verdict;
}

bool OnlineRounds::FetchTable(std::vector<sRow>& rows) const
{
    kaString target(TABLE_PATH);
    target += "count=10";
    sAnswer answer(MAX_ANSWER);
    return Exchange(target, nullptr, answer) && answer.status == 200 &&
           ReadTable(answer.body.data(), answer.body.size(), rows);
}

bool OnlineRounds::FetchDaily(const DailyDate& day, std::vector<sRow>& rows) const
{
    kaString target(DAILY_PATH);
    target += "day=";
    target += day.ToText().c_str();
    target += "&count=10";
    sAnswer answer(MAX_ANSWER);
    return Exchange(target, nullptr, answer) && answer.status == 200 &&
           ReadTable(answer.body.data(), answer.body.size(), rows);
}

OnlineRounds::eFetch OnlineRounds::FetchRecording(long long round, RoundRecording& recording, std::string& why) const
{
    kaString target(RECORDING_PATH);
    target += "round=";
    target += std::to_string(round).c_str();
    sAnswer answer(MAX_RECORDING_ANSWER);
    if (!Exchange(target, nullptr, answer))
    {
        // An oversized body is UNREADABLE, not NO_ANSWER: the server did answer.
        why = answer.tooLong ? "the server's answer is larger than any recording" : "the server did not answer";
        return answer.tooLong ? UNREADABLE : NO_ANSWER;
    }
    if (answer.status != 200)
    {
        why = answer.status == 404 ? "the server no longer keeps that round" : "the server refused";
        return NOT_KEPT;
    }
    // Parsed into a local so the caller's recording changes only on FETCHED; on failure why holds
    // what Parse set.
    RoundRecording read;
    if (!read.Parse(answer.body, why))
        return UNREADABLE;
    recording = read;
    return FETCHED;
}

bool OnlineRounds::FetchRulesVersions(std::vector<int>& versions) const
{
    sAnswer answer(MAX_ANSWER);
    return Exchange(RULES_PATH, nullptr, answer) && answer.status == 200 &&
           ReadRulesVersions(answer.body.data(), answer.body.size(), versions);
}

bool OnlineRounds::ReadVerdict(const char* data, size_t size, sVerdict& verdict)
{
    TiXmlDocument document;
    if (!OnlineHighscores::ParseAnswer(data, size, document))
        return false;
    const TiXmlElement* element = document.FirstChildElement("verdict");
    const char* result = element ? element->Attribute("result") : nullptr;
    if (!result)
        return false;
    sVerdict read;
    // The result must match exactly, case included: "Stored" is refused.
    if (std::strcmp(result, "stored") == 0)
        read.result = sVerdict::STORED;
    else if (std::strcmp(result, "practice") == 0)
        read.result = sVerdict::PRACTICE;
    else if (std::strcmp(result, "refused") == 0)
        read.result = sVerdict::REFUSED;
    else
        return false;
    long long round = 0, score = 0, level = 0;
    // A missing round reads as 0, a missing score or level as -1; a present but bad one, as
    // score="-2" or level="3.5", fails the whole verdict.
    if (!ReadAttribute(element, "round", 0, LLONG_MAX, 0, round) ||
        !ReadAttribute(element, "score", -1, INT_MAX, -1, score) ||
        !ReadAttribute(element, "level", -1, INT_MAX, -1, level))
        return false;
    read.round = round;
    read.score = static_cast<int>(score);
    read.level = static_cast<int>(level);
    // Cut by bytes to 20, 10 and MAX_TEXT; a missing one is empty.
    read.reason = Cut(element->Attribute("reason"), 20);
    read.day = Cut(element->Attribute("day"), 10);
    read.text = Cut(element->GetText(), MAX_TEXT);
    verdict = read;
    return true;
}

bool OnlineRounds::ReadTable(const char* data, size_t size, std::vector<sRow>& rows)
{
    TiXmlDocument document;
    if (!OnlineHighscores::ParseAnswer(data, size, document))
        return false;
    const TiXmlElement* entry = document.FirstChildElement("entry");
    if (!entry)
        return false;
    std::vector<sRow> read;
    // Only "player" siblings are walked, up to ROWS; an "entry" without any gives an empty table
    // and true.
    for (const TiXmlElement* player = entry->FirstChildElement("player"); player && read.size() < ROWS;
         player = player->NextSiblingElement("player"))
    {
        long long level = 0, rules = 0, round = 0;
        // Missing attributes read as 0; one bad attribute in any row fails the whole table.
        if (!ReadAttribute(player, "level", 0, INT_MAX, 0, level) ||
            !ReadAttribute(player, "rules", 0, INT_MAX, 0, rules) ||
            !ReadAttribute(player, "round", 0, LLONG_MAX, 0, round))
            return false;
        sRow row;
        // Read as the highscore table reads them: the name sanitised and cut, the score held to
        // 0..INT_MAX.
        row.name = OnlineHighscores::ReadName(player->Attribute("name"));
        row.score = OnlineHighscores::ReadScore(player->GetText());
        row.level = static_cast<int>(level);
        row.rules = static_cast<int>(rules);
        row.round = round;
        read.push_back(row);
    }
    // Swapped in only once every row has read well.
    rows.swap(read);
    return true;
}

bool OnlineRounds::ReadRulesVersions(const char* data, size_t size, std::vector<int>& versions)
{
    TiXmlDocument document;
    if (!OnlineHighscores::ParseAnswer(data, size, document))
        return false;
    const TiXmlElement* rules = document.FirstChildElement("rules");
    if (!rules)
        return false;
    std::vector<int> read;
    for (const TiXmlElement* version = rules->FirstChildElement("version"); version && read.size() < MAX_VERSIONS;
         version = version->NextSiblingElement("version"))
    {
        const char* text = version->GetText();
        errno = 0;
        char* end = nullptr;
        const long number = text ? std::strtol(text, &end, 10) : 0;
        // An empty element, "0", "v2" or "2b" fails the whole list; at most MAX_VERSIONS are read.
        if (!text || errno != 0 || end == text || *end != '\0' || number < 1 || number > INT_MAX)
            return false;
        read.push_back(static_cast<int>(number));
    }
    versions.swap(read);
    return true;
}
