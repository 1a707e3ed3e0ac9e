#ifndef KA_LANGUAGE_DATABASE_H
#define KA_LANGUAGE_DATABASE_H

#include "engine/kaGuiObject.h"
#include "engine/kaRefPtr.h"
#include "engine/kaSingleton.h"
#include "engine/kaString.h"
#include "engine/kaStringDatabase.h"

#include <map>

// The process-wide table of language files and the string database of the
// current language, through which the program finds every text and asset.
class kaLanguageDatabase : public kaGuiObject
{
public:
    kaLanguageDatabase();
    ~kaLanguageDatabase() override;

    static kaLanguageDatabase* GetInstance() { return kaSingleton<kaLanguageDatabase>::GetInstance(); }

    // An id already registered keeps its first file.
    void AddLanguage(int id, const kaString& file);
    // Loads the file registered under id into a fresh string database that
    // replaces the current one; an unregistered id loads an empty file name,
    // which leaves the new database empty. False when the file could not be
    // loaded.
    bool SetLanguage(int id);
    int GetCurrentLanguage() const { return m_currentLanguage; }

    // The current language's text under id; empty while no language is set.
    // The reference stays valid until the language changes.
    const kaString& GetString(int id);
    // Null while no language is set.
    kaStringDatabase* GetStringDatabase() const { return m_stringDatabase.Get(); }

private:
    kaLanguageDatabase(const kaLanguageDatabase&) = delete;
    kaLanguageDatabase& operator=(const kaLanguageDatabase&) = delete;

    std::map<int, kaString> m_languages;
    int m_currentLanguage;
    kaRefPtr<kaStringDatabase> m_stringDatabase;
    kaString m_noText;
};

static kaSingleton<kaLanguageDatabase>::Guard s_kaLanguageDatabaseGuard;

#endif
