/*
 * Keeps language files by id; SetLanguage loads the chosen one into a new string database, which
 * GetString then reads.
 */
#include "engine/kaLanguageDatabase.h"

kaLanguageDatabase::kaLanguageDatabase()
    : kaGuiObject("langdb"), m_currentLanguage(-1)
{
}

kaLanguageDatabase::~kaLanguageDatabase() = default;

void kaLanguageDatabase::AddLanguage(int id, const kaString& file)
{
    m_languages.emplace(id, file);
}

bool kaLanguageDatabase::SetLanguage(int id)
{
    kaStringDatabase* database = new kaStringDatabase;
    // The new database replaces the current one before loading, so a failed load leaves an empty
    // database and still changes the language id.
    m_stringDatabase.Adopt(database);

    const auto found = m_languages.find(id);
    const kaString file = found != m_languages.end() ? found->second : kaString();
    database->SetLanguage(id, file);
    m_currentLanguage = id;
    return database->Load(file);
}

const kaString& kaLanguageDatabase::GetString(int id)
{
    if (!m_stringDatabase)
        return m_noText;
    return m_stringDatabase->GetString(id);
}
