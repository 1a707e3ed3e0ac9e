#include "ScoreServer.h"

#include <ctime>

const char* const ScoreServer::SUBMIT_PATH = "/games/marblefall/hiscore/update_highscore.php";
const char* const ScoreServer::FETCH_PATH = "/games/marblefall/hiscore/get_highscore.php";

namespace
{
// A whole decimal number, with an optional minus sign, of at most 18
// digits so that it always fits.
bool ReadWholeNumber(const std::string& text, long long& number)
{
    const size_t digits = text.size() - (!text.empty() && text[0] == '-' ? 1 : 0);
    if (digits == 0 || digits > 18)
        return false;
    number = 0;
    for (size_t i = text.size() - digits; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + (text[i] - '0');
    }
    if (text[0] == '-')
        number = -number;
    return true;
}

// The leading number of a text as atoi reads it, held to 0..limit; the
// fallback when there is none.
long long ReadLeadingNumber(const std::string& text, long long fallback, long long limit)
{
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return fallback;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+')
        ++i;
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return fallback;
    long long number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && number <= limit; ++i)
        number = number * 10 + (text[i] - '0');
    return negative ? -number : number;
}

// Names and game names: short, and no control characters that would break
// a log line or the XML answer.
bool IsAcceptableText(const std::string& text)
{
    if (text.size() > ScoreServer::MAX_TEXT_BYTES)
        return false;
    for (unsigned char c : text)
    {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

void Refuse(httplib::Response& response, int status, const std::string& why)
{
    response.status = status;
    response.set_content("refused: " + why + "\n", "text/plain");
}

// Bytes that a terminal would act on are written as \xNN.
std::string Printable(const std::string& text)
{
    static const char HEX[] = "0123456789abcdef";
    std::string printable;
    for (unsigned char c : text)
    {
        if (c < 0x20 || c >= 0x7F || c == '\\')
        {
            printable += "\\x";
            printable += HEX[c >> 4];
            printable += HEX[c & 15];
        }
        else
        {
            printable += static_cast<char>(c);
        }
    }
    return printable;
}

std::string XmlEscape(const std::string& text)
{
    std::string escaped;
    for (char c : text)
    {
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default:
            // Control characters have no place in XML; stored names have
            // none, but the database file may have been edited by hand.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                escaped += c;
        }
    }
    return escaped;
}
}

ScoreServer::ScoreServer(ScoreDatabase& database, const sConfig& config)
    : m_database(database), m_limiter(config.submissionsPerMinute), m_log(config.log)
{
    m_server.set_payload_max_length(MAX_REQUEST_BYTES);
    m_server.Get(SUBMIT_PATH, [this](const httplib::Request& request, httplib::Response& response) {
        Submit(request, response);
    });
    m_server.Get(FETCH_PATH, [this](const httplib::Request& request, httplib::Response& response) {
        Fetch(request, response);
    });
    m_server.set_logger(
        [this](const httplib::Request& request, const httplib::Response& response) { Log(request, response); });
}

int ScoreServer::Bind(const std::string& host, int port)
{
    if (port == 0)
        return m_server.bind_to_any_port(host);
    return m_server.bind_to_port(host, port) ? port : -1;
}

bool ScoreServer::Run()
{
    return m_server.listen_after_bind();
}

void ScoreServer::Stop()
{
    m_server.stop();
}

void ScoreServer::Submit(const httplib::Request& request, httplib::Response& response)
{
    if (!m_limiter.Allow(request.remote_addr, SubmissionLimiter::Clock::now()))
        return Refuse(response, 429, "too many submissions from this address; try again in a minute");

    const std::string name = request.get_param_value("fname");
    const std::string game = request.get_param_value("fgame");
    long long points = 0;
    long long mode = 0;
    if (!request.has_param("fname") || !IsAcceptableText(name))
        return Refuse(response, 400, "fname must be at most 255 bytes without control characters");
    if (game.empty() || !IsAcceptableText(game))
        return Refuse(response, 400, "fgame must be 1 to 255 bytes without control characters");
    if (!ReadWholeNumber(request.get_param_value("fpoints"), points) || points < 0 || points > MAX_POINTS)
        return Refuse(response, 400, "fpoints must be a whole number from 0 to 2000000000");
    if (!ReadWholeNumber(request.get_param_value("fgamemode"), mode))
        return Refuse(response, 400, "fgamemode must be a whole number");
    if (!m_database.Add(game, mode, name, points))
    {
        response.status = 500;
        response.set_content("not stored\n", "text/plain");
        return;
    }
    response.set_content("ok\n", "text/plain");
}

void ScoreServer::Fetch(const httplib::Request& request, httplib::Response& response)
{
    const std::string game = request.get_param_value("fgame");
    long long mode = 0;
    if (game.empty() || !IsAcceptableText(game))
        return Refuse(response, 400, "fgame must be 1 to 255 bytes without control characters");
    if (!ReadWholeNumber(request.get_param_value("fgamemode"), mode))
        return Refuse(response, 400, "fgamemode must be a whole number");
    // The game sends its count with a comma after it.
    long long count = ReadLeadingNumber(request.get_param_value("fmaxentries"), DEFAULT_ENTRIES, MAX_ENTRIES);
    count = count < 1 ? 1 : count > MAX_ENTRIES ? MAX_ENTRIES : count;
    response.set_content(TableAnswer(m_database.Best(game, mode, static_cast<int>(count))), "text/xml");
}

std::string ScoreServer::TableAnswer(const std::vector<ScoreDatabase::sRow>& rows)
{
    std::string answer = "<?xml version=\"1.0\"?>\n<entry>\n";
    for (const ScoreDatabase::sRow& row : rows)
        answer += "<player name=\"" + XmlEscape(row.name) + "\">" + std::to_string(row.points) + "</player>\n";
    return answer + "</entry>\n";
}

void ScoreServer::Log(const httplib::Request& request, const httplib::Response& response)
{
    if (!m_log)
        return;
    char when[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(when, sizeof(when), "%Y-%m-%dT%H:%M:%SZ", &utc);
    const std::string target = request.target.empty() ? "-" : Printable(request.target);
    std::lock_guard<std::mutex> lock(m_logMutex);
    std::fprintf(m_log, "%s %s %s %s %d %zu\n", when, request.remote_addr.empty() ? "-" : request.remote_addr.c_str(),
                 request.method.empty() ? "-" : Printable(request.method).c_str(), target.c_str(), response.status,
                 response.body.size());
    std::fflush(m_log);
}
