#include "engine/kaStringDatabase.h"

#include "engine/kaAssetSource.h"
#include "engine/kaError.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>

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

    TiXmlDocument document;
    bool parsed = false;
    const kaAssetSource source(file);
    if (source.IsLooseFile())
    {
        parsed = document.LoadFile(file.GetString());
    }
    else if (source.IsInMemory())
    {
        // The parser wants a terminated text; the member bytes are not.
        const std::string text(reinterpret_cast<const char*>(source.GetData()), source.GetSize());
        document.Parse(text.c_str());
        parsed = !document.Error();
    }
    const TiXmlElement* root = parsed ? document.FirstChildElement("stringdb") : nullptr;
    if (!root)
    {
        kaError::Warning("language file \"%s\" is missing or broken\n", file.IsEmpty() ? "" : file.GetString());
        return false;
    }

    if (const char* language = root->Attribute("language"))
        m_languageName = language;

    for (const TiXmlElement* entry = root->FirstChildElement("string"); entry;
         entry = entry->NextSiblingElement())
    {
        int id = 0;
        entry->Attribute("stringid", &id);
        m_count = std::max(m_count, id);
        const char* descriptor = entry->Attribute("descriptor");
        const char* caption = entry->Attribute("caption");
        // The first entry of an id wins; later duplicates are ignored.
        m_strings.emplace(id, sStringRecord{kaString(descriptor ? descriptor : ""), kaString(caption ? caption : "")});
    }
    ++m_count;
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
