#include "game/OnlineHighscores.h"

#include "engine/kaHttpClient.h"
#include "engine/kaTessera.h"
#include "game/HighscoreEntry.h"
#include "game/ProfileStore.h"
#include "game/SettingsFile.h"
#include "oldgui/Utf8.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

const char* const OnlineHighscores::GAME_NAME = "Marblefall";
const char* const OnlineHighscores::GAME_VERSION = "V1.02";
const char* const OnlineHighscores::COMPANY = "QUILLFAN";
const char* const OnlineHighscores::AGENT = "TOLVEX(0.9/;p)";
const char* const OnlineHighscores::SUBMIT_PATH = "/games/marblefall/hiscore/update_highscore.php?";
const char* const OnlineHighscores::FETCH_PATH = "/games/marblefall/hiscore/get_highscore.php?";
const char* const OnlineHighscores::DEFAULT_SERVER = "http://127.0.0.1:8090";
const char* const OnlineHighscores::SERVER_VARIABLE = "MARBLEFALL_HIGHSCORE_SERVER";
const char* const OnlineHighscores::SERVER_SETTING = "highscore_server";

namespace
{
kaString WithoutTrailingSlashes(kaString address)
{
    int length = address.GetLength();
    while (length > 0 && address[length - 1] == '/')
        --length;
    return address.Left(length);
}

// What makes the parser slow on an answer: how deep its elements nest (it
// recurses for each level) and the most attributes one element has (it
// compares each with all before it). Both are counted cheaply and never
// lower than the parser will find them: only a start tag that is not empty
// goes one deeper, only an end tag one back, and each "=" in a start tag
// outside its quoted values is an attribute. Text, attribute values,
// comments, character data and declarations count for nothing, however
// many "/>", "</" or "=" they hold; each is skipped where the parser ends
// it, and where the parser would stop at an error nothing further counts.
struct sAnswerShape
{
    int depth = 0;
    int attributes = 0;
};

bool StartsWith(const char* at, const char* end, const char* text, bool anyCase = false)
{
    const size_t length = std::strlen(text);
    if (static_cast<size_t>(end - at) < length)
        return false;
    if (!anyCase)
        return std::memcmp(at, text, length) == 0;
    // ASCII letters only, as the parser compares them, whatever the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(at, at + length, text, [&lower](char a, char b) { return lower(a) == lower(b); });
}

// Where the text after the given one starts, or the end when it is not
// there.
const char* After(const char* from, const char* end, const char* text)
{
    const char* found = std::search(from, end, text, text + std::strlen(text));
    return found == end ? end : found + std::strlen(text);
}

const char* SkipSpace(const char* at, const char* end)
{
    while (at != end && std::isspace(static_cast<unsigned char>(*at)))
        ++at;
    return at;
}

// Past an "<?xml" declaration as the parser reads it: up to its ">",
// where only the version, encoding and standalone values are read as
// attributes with their quotes and everything else is passed over word by
// word. The end where the parser would stop at an error.
const char* AfterDeclaration(const char* at, const char* end)
{
    for (at += 5; at != end;)
    {
        if (*at == '>')
            return at + 1;
        at = SkipSpace(at, end);
        if (StartsWith(at, end, "version", true) || StartsWith(at, end, "encoding", true) ||
            StartsWith(at, end, "standalone", true))
        {
            while (at != end && (std::isalnum(static_cast<unsigned char>(*at)) || std::strchr("_-.:", *at)))
                ++at;
            at = SkipSpace(at, end);
            if (at == end || *at != '=')
                return end;
            at = SkipSpace(at + 1, end);
            if (at != end && (*at == '"' || *at == '\''))
            {
                at = std::find(at + 1, end, *at);
                if (at == end)
                    return end;
                ++at;
            }
            else
            {
                while (at != end && !std::isspace(static_cast<unsigned char>(*at)) && *at != '/' && *at != '>')
                {
                    if (*at == '"' || *at == '\'')
                        return end;
                    ++at;
                }
            }
        }
        else
        {
            while (at != end && *at != '>' && !std::isspace(static_cast<unsigned char>(*at)))
                ++at;
        }
    }
    return end;
}

sAnswerShape MeasureAnswer(const char* data, size_t size)
{
    const char* const end = data + size;
    sAnswerShape shape;
    int depth = 0;
    for (const char* at = std::find(data, end, '<'); at != end; at = std::find(at, end, '<'))
    {
        if (StartsWith(at, end, "<?xml", true))
            at = AfterDeclaration(at, end);
        else if (StartsWith(at, end, "<!--"))
            at = After(at + 4, end, "-->");
        else if (StartsWith(at, end, "<![CDATA["))
            at = After(at + 9, end, "]]>");
        else if (StartsWith(at, end, "<!") || StartsWith(at, end, "<?"))
            at = After(at + 2, end, ">");
        else if (StartsWith(at, end, "</"))
        {
            depth = depth > 0 ? depth - 1 : 0;
            at = After(at + 2, end, ">");
        }
        else
        {
            // A start tag, to its ">"; one cut short counts as open.
            bool empty = false;
            int attributes = 0;
            for (++at; at != end && *at != '>'; ++at)
            {
                if (*at == '=')
                {
                    ++attributes;
                    at = SkipSpace(at + 1, end) - 1;
                    if (at + 1 != end && (at[1] == '"' || at[1] == '\''))
                        at = std::min(std::find(at + 2, end, at[1]), end - 1);
                }
                empty = *at == '/';
            }
            shape.attributes = std::max(shape.attributes, attributes);
            if (!empty)
                shape.depth = std::max(shape.depth, ++depth);
        }
    }
    return shape;
}

}

int OnlineHighscores::ReadScore(const char* text)
{
    if (!text)
        return 0;
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    // No round scores below nothing.
    if (value < 0)
        return 0;
    return static_cast<int>(value);
}

kaString OnlineHighscores::ReadName(const char* name)
{
    // Bytes that are no UTF-8, and characters that would turn or hide the
    // text around them, show as the replacement character. A row's name is
    // never longer than a name the save file holds, nor cut inside a
    // character.
    std::vector<uint32_t> characters;
    GUI_Utf8::Decode(name ? name : "", characters);
    std::string text;
    for (uint32_t character : characters)
        GUI_Utf8::Append(GUI_Utf8::IsControlOrFormat(character) ? GUI_Utf8::REPLACEMENT : character, text);
    return kaString(text.substr(0, GUI_Utf8::FitBytes(text.c_str(), ProfileStore::MAX_NAME_LENGTH - 1)).c_str());
}

OnlineHighscores::OnlineHighscores(const kaString& server) : m_server(WithoutTrailingSlashes(server))
{
}

kaString OnlineHighscores::FindServerAddress()
{
    const char* variable = std::getenv(SERVER_VARIABLE);
    if (variable && *variable)
        return kaString(variable);

    SettingsFile settings;
    settings.Load(GetSettingsFileName());
    const std::string setting = settings.Get(SERVER_SETTING);
    return kaString(setting.empty() ? DEFAULT_SERVER : setting.c_str());
}

kaString OnlineHighscores::GetSettingsFileName()
{
    kaString path = kaTessera::GetInstance()->GetSavePath();
    path += "Marblefall.cfg";
    return path;
}

kaString OnlineHighscores::ReadServerSetting(const char* text, size_t size)
{
    SettingsFile settings;
    settings.Parse(text, size);
    return kaString(settings.Get(SERVER_SETTING).c_str());
}

kaString OnlineHighscores::SubmitQuery(const char* name, int points, int mode)
{
    kaString game(GAME_NAME);
    game += GAME_VERSION;
    kaString numbers;
    numbers.Format("&fpoints=%d&fgamemode=%i", points, mode);
    kaString query("fname=");
    query += kaHttpClient::Escape(name);
    query += "&fsurename=&fgame=";
    query += kaHttpClient::Escape(game);
    query += numbers;
    query += "&fcompany=";
    query += kaHttpClient::Escape(COMPANY);
    return query;
}

kaString OnlineHighscores::FetchQuery(int mode)
{
    kaString game(GAME_NAME);
    game += GAME_VERSION;
    kaString query("&fgame=");
    query += kaHttpClient::Escape(game);
    kaString numbers;
    // The comma after the count is part of what the server expects.
    numbers.Format("&fgamemode=%i&fmaxentries=%d,", mode, MAX_ENTRIES);
    query += numbers;
    return query;
}

kaString OnlineHighscores::SubmitUrl(const char* name, int points, int mode) const
{
    kaString url(m_server);
    url += SUBMIT_PATH;
    url += SubmitQuery(name, points, mode);
    return url;
}

kaString OnlineHighscores::FetchUrl(int mode) const
{
    kaString url(m_server);
    url += FETCH_PATH;
    url += FetchQuery(mode);
    return url;
}

bool OnlineHighscores::Submit(const char* name, int points, int mode) const
{
    // The client's buffers are too large for the stack.
    const std::unique_ptr<kaHttpClient> client(new kaHttpClient);
    client->SetCancel(m_cancel);
    return client->Request(SubmitUrl(name, points, mode), kaHttpClient::REQUEST_GET, AGENT);
}

bool OnlineHighscores::Fetch(int mode, HighscoreEntry* rows, int* count) const
{
    const std::unique_ptr<kaHttpClient> client(new kaHttpClient);
    client->SetCancel(m_cancel);
    if (!client->Request(FetchUrl(mode), kaHttpClient::REQUEST_GET, AGENT))
        return false;
    return ReadAnswer(client->GetResponseBody(), client->GetResponseLength(), rows, count);
}

namespace
{
const size_t UTF8_LONGEST = 4;
}

bool OnlineHighscores::ParseAnswer(const char* data, size_t size, TiXmlDocument& document)
{
    if (!data)
        return false;
    const sAnswerShape shape = MeasureAnswer(data, size);
    if (shape.depth > MAX_ANSWER_DEPTH || shape.attributes > MAX_ANSWER_ATTRIBUTES)
        return false;
    // The parser wants a terminated text, and steps over a UTF-8
    // character's bytes without looking for the end: a lead byte last in
    // the text took it past the terminator.
    std::string text(data, size);
    text.append(UTF8_LONGEST, '\0');
    document.Parse(text.c_str());
    return !document.Error();
}

bool OnlineHighscores::ReadAnswer(const char* data, size_t size, HighscoreEntry* rows, int* count)
{
    TiXmlDocument document;
    if (!ParseAnswer(data, size, document))
        return false;
    const TiXmlElement* entry = document.FirstChildElement("entry");
    if (!entry)
        return false;

    int i = 0;
    for (const TiXmlElement* row = entry->FirstChildElement("player"); row && i < ProfileStore::TABLE_ROWS;
         row = row->NextSiblingElement())
    {
        rows[i++] = HighscoreEntry(ReadName(row->Attribute("name")), ReadScore(row->GetText()), 0, 0);
    }
    if (count)
        *count = i;
    for (; i < ProfileStore::TABLE_ROWS; ++i)
        rows[i] = HighscoreEntry(" ", 0, 0, 0);
    return true;
}
