/*
 * Turns table rows into the XML the game reads. Each name goes through Escape, which decodes the
 * text one character at a time with PlayerName::Next and rebuilds it only from characters XML
 * allows.
 */
#include "TableAnswer.h"

#include "PlayerName.h"

namespace
{
const char REPLACEMENT[] = "\xEF\xBF\xBD";

bool IsXmlCharacter(char32_t c)
{
    // The Char production of XML 1.0: tab, line feed, carriage return and everything from space
    // up, leaving out the surrogates, U+FFFE and U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           c >= 0x10000;
}
}

std::string TableAnswer::Escape(const std::string& text)
{
    std::string escaped;
    for (size_t at = 0; at < text.size();)
    {
        const size_t start = at;
        char32_t c = 0;
        // Whatever Next cannot decode, and any character outside that set, becomes one U+FFFD.
        if (!PlayerName::Next(text, at, c) || !IsXmlCharacter(c))
        {
            escaped += REPLACEMENT;
            continue;
        }
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        // A parser would read these as spaces in an attribute.
        case '\t': escaped += "&#9;"; break;
        case '\n': escaped += "&#10;"; break;
        case '\r': escaped += "&#13;"; break;
        // Any other character keeps its bytes as they came, from start up to where Next stopped.
        default: escaped.append(text, start, at - start);
        }
    }
    return escaped;
}

std::string TableAnswer::Write(const std::vector<ScoreStore::sRow>& rows)
{
    std::string answer = "<?xml version=\"1.0\"?>\n<entry>\n";
    for (const ScoreStore::sRow& row : rows)
    {
        answer += "<player name=\"" + Escape(row.name) + "\"";
        // A level of 0 or more marks a row of checked rounds; old tables leave it at -1 and get
        // only name and points.
        if (row.level >= 0)
            answer += " level=\"" + std::to_string(row.level) + "\" rules=\"" + std::to_string(row.rules) + "\"";
        if (row.round > 0)
            answer += " round=\"" + std::to_string(row.round) + "\"";
        // Points are digits and go in unescaped: name "A&B" with 5 points gives <player
        // name="A&amp;B">5</player>.
        answer += ">" + std::to_string(row.points) + "</player>\n";
    }
    return answer + "</entry>\n";
}
