/*
 * Lists the game's languages and finds one by id, name or locale. Each entry holds its id, file,
 * name, display name and locale codes. FromLocale reduces a POSIX-style locale to its language and
 * territory and picks the best match, falling back to English. RegisterAll hands every entry's
 * file to the language database.
 */
#include "game/GameLanguages.h"

#include "engine/kaLanguageDatabase.h"
#include "platform/kaPlatform.h"

#include <sstream>

namespace
{
using Language = GameLanguages::sLanguage;

// English first: it is the language every other one is checked against and
// the one for every locale no other answers to.
const Language LANGUAGES[] = {
    {0, "data/english.xml", "english", "English", "en"},
    {1, "data/german.xml", "german", "Deutsch", "de"},
    {2, "data/french.xml", "french", "Fran\xC3\xA7" "ais", "fr"},
    {3, "data/spanish.xml", "spanish", "Espa\xC3\xB1ol", "es"},
    {4, "data/italian.xml", "italian", "Italiano", "it"},
    // Portuguese from Portugal reads Brazilian far better than English.
    {5, "data/brazilian.xml", "brazilian", "Portugu\xC3\xAAs (Brasil)", "pt_BR pt"},
    {6, "data/polish.xml", "polish", "Polski", "pl"},
    {7, "data/russian.xml", "russian", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9", "ru"},
};
// FindById indexes by id, so each entry's id must equal its position in the table.
const int COUNT = static_cast<int>(sizeof(LANGUAGES) / sizeof(LANGUAGES[0]));

// The codes are separated by spaces and matched whole, so "pt" does not match within "pt_BR".
bool AnswersTo(const Language& language, const std::string& code)
{
    std::istringstream codes(language.locales);
    std::string own;
    while (codes >> own)
    {
        if (own == code)
            return true;
    }
    return false;
}
}

int GameLanguages::GetCount()
{
    return COUNT;
}

const GameLanguages::sLanguage* GameLanguages::FindById(int id)
{
    return id >= 0 && id < COUNT ? &LANGUAGES[id] : nullptr;
}

const GameLanguages::sLanguage* GameLanguages::FindByName(const std::string& name)
{
    for (const Language& language : LANGUAGES)
    {
        if (name == language.name)
            return &language;
    }
    return nullptr;
}

std::string GameLanguages::ListNames()
{
    std::string names;
    for (const Language& language : LANGUAGES)
        names += (names.empty() ? "" : ", ") + std::string(language.name);
    return names;
}

const GameLanguages::sLanguage& GameLanguages::FromLocale(const std::string& locale)
{
    // language[_territory][.codeset][@modifier]
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    // "pt_BR.UTF-8@euro" becomes name "pt_BR" and language "pt".
    const std::string language = name.substr(0, name.find('_'));
    // The full language_territory code is only tried when there is something after the underscore.
    // "pt_BR" matches Brazilian directly, while "de_AT" finds no exact code and falls through to
    // "de".
    if (!language.empty() && name.size() > language.size() + 1)
    {
        for (const Language& candidate : LANGUAGES)
        {
            if (AnswersTo(candidate, name))
                return candidate;
        }
    }
    for (const Language& candidate : LANGUAGES)
    {
        if (!language.empty() && AnswersTo(candidate, language))
            return candidate;
    }
    // An empty locale or one such as "C" matches nothing, so English is chosen.
    return LANGUAGES[ENGLISH];
}

const GameLanguages::sLanguage& GameLanguages::FromDesktop()
{
    return FromLocale(kaPlatform::GetMessagesLocale());
}

void GameLanguages::RegisterAll(kaLanguageDatabase& database)
{
    for (const Language& language : LANGUAGES)
        database.AddLanguage(language.id, language.file);
}
