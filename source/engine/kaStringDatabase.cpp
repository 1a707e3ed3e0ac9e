#include "engine/kaStringDatabase.h"

#include "engine/kaAssetSource.h"
#include "engine/kaError.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
// Far above any language file of the game; a longer file is refused, a
// data archive member declaring more before it is inflated.
const size_t MAX_FILE_SIZE = kaAssetSource::MAX_TEXT_SIZE;
// A language file nests two levels; anything deeper is not one.
const int MAX_DEPTH = 16;
const int MAX_STRING_ID = 65535;

bool ReadLooseFile(const kaString& file, std::string& text)
{
    std::ifstream stream(file.GetString(), std::ios::binary);
    if (!stream)
        return false;
    char chunk[4096];
    while (stream.read(chunk, sizeof(chunk)) || stream.gcount() > 0)
    {
        text.append(chunk, static_cast<size_t>(stream.gcount()));
        if (text.size() > MAX_FILE_SIZE)
            return false;
    }
    return !stream.bad();
}

// Skips from the "<" at `at` to the first `end` after it; false when there
// is none.
bool SkipPast(const std::string& text, size_t& at, const char* end)
{
    const size_t found = text.find(end, at + 1);
    if (found == std::string::npos)
        return false;
    at = found + std::strlen(end);
    return true;
}

// True when elements are nested more than `limit` deep (or the markup ends
// inside a tag, which the parser refuses anyway).
bool IsNestedDeeperThan(const std::string& text, int limit)
{
    int depth = 0;
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos)
    {
        // Comments, character data, declarations and processing
        // instructions hold no elements.
        const char* skipTo = text.compare(at, 4, "<!--") == 0        ? "-->"
                             : text.compare(at, 9, "<![CDATA[") == 0 ? "]]>"
                             : text.compare(at, 2, "<?") == 0        ? "?>"
                             : text.compare(at, 2, "<!") == 0        ? ">"
                                                                     : nullptr;
        if (skipTo)
        {
            if (!SkipPast(text, at, skipTo))
                return true;
            continue;
        }
        const bool closing = at + 1 < text.size() && text[at + 1] == '/';
        // The tag's end, with quoted attribute values passed over whole.
        char quote = 0;
        size_t end = at + 1;
        for (; end < text.size() && (quote || text[end] != '>'); ++end)
        {
            if (quote && text[end] == quote)
                quote = 0;
            else if (!quote && (text[end] == '"' || text[end] == '\''))
                quote = text[end];
        }
        if (end >= text.size())
            return true;
        if (closing)
            --depth;
        else if (text[end - 1] != '/' && ++depth > limit)
            return true;
        at = end + 1;
    }
    return false;
}

// A "stringid" value: absent or not a number counts as 0, as it always
// has; a number outside 0..MAX_STRING_ID is refused.
bool ReadStringId(const char* value, long& id)
{
    id = 0;
    if (!value)
        return true;
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(value, &end, 10);
    if (end == value)
        return true;
    if (errno == ERANGE || parsed < 0 || parsed > MAX_STRING_ID)
        return false;
    id = parsed;
    return true;
}
}

kaStringDatabase::kaStringDatabase()
    : kaGuiObject("stringdb"), m_languageId(-1), m_count(0)
{
}

kaStringDatabase::~kaStringDatabase() = default;

void kaStringDatabase::SetLanguage(int id, const kaString& file)
{
    m_languageId = id;
    m_languageName = file;
}

bool kaStringDatabase::Load(const kaString& file)
{
    m_strings.clear();
    m_count = 0;

    std::string text;
    bool read = false;
    const kaAssetSource source(file, kaAssetSource::KIND_TEXT);
    if (source.IsLooseFile())
    {
        read = ReadLooseFile(file, text);
    }
    else if (source.IsInMemory())
    {
        text.assign(reinterpret_cast<const char*>(source.GetData()), source.GetSize());
        read = true;
    }
    // Size and depth are checked before the parser sees the text: it takes
    // its time over every level and recurses once per level.
    TiXmlDocument document;
    bool parsed = false;
    if (read && text.size() <= MAX_FILE_SIZE && !IsNestedDeeperThan(text, MAX_DEPTH))
    {
        // Language files are UTF-8 whatever their declaration says, so
        // character references come out as UTF-8 too. The parser steps
        // over a character's bytes without looking for the end: zeros
        // after the text keep a lead byte last in it from taking the
        // parser past the terminator.
        text.append(4, '\0');
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        parsed = !document.Error();
    }
    const TiXmlElement* root = parsed ? document.FirstChildElement("stringdb") : nullptr;
    // The caller says what a missing language means to it.
    if (!root)
        return false;

    if (const char* language = root->Attribute("language"))
        m_languageName = language;

    int skipped = 0;
    for (const TiXmlElement* entry = root->FirstChildElement("string"); entry;
         entry = entry->NextSiblingElement())
    {
        long id = 0;
        if (!ReadStringId(entry->Attribute("stringid"), id))
        {
            ++skipped;
            continue;
        }
        m_count = std::max(m_count, static_cast<int>(id));
        const char* descriptor = entry->Attribute("descriptor");
        const char* caption = entry->Attribute("caption");
        // The first entry of an id wins; later duplicates are ignored.
        m_strings.emplace(static_cast<int>(id),
                          sStringRecord{kaString(descriptor ? descriptor : ""), kaString(caption ? caption : "")});
    }
    ++m_count;
    if (skipped > 0)
        kaError::Warning("language file \"%s\": %d entries skipped, their ids not among 0 to %d\n", file.GetString(),
                         skipped, MAX_STRING_ID);
    return true;
}

const kaString& kaStringDatabase::GetString(int id)
{
    const auto found = m_strings.find(id);
    if (found != m_strings.end())
        return found->second.caption;
    return m_strings[0].caption;
}

kaString kaStringDatabase::GetDescriptor(int id) const
{
    const auto found = m_strings.find(id);
    return found != m_strings.end() ? found->second.descriptor : kaString();
}

std::vector<int> kaStringDatabase::GetIds() const
{
    std::vector<int> ids;
    for (const auto& entry : m_strings)
        ids.push_back(entry.first);
    return ids;
}
