#ifndef GAME_LANGUAGES_H
#define GAME_LANGUAGES_H

#include <string>

class kaLanguageDatabase;

// The languages the game speaks, and which one a desktop's locale asks for.
// Each has a language file registered under its id, a name for the command
// line, its own name for the options screen and the locales it answers to.
class GameLanguages
{
public:
    struct sLanguage
    {
        // The language database's id; the table is in id order from 0.
        int id;
        // "data/<name>.xml", whose "stringdb" element has the language
        // attribute <name>.
        const char* file;
        // What --language takes: "german".
        const char* name;
        // The language's name for itself, UTF-8: "Deutsch".
        const char* nativeName;
        // Locale codes separated by blanks: a language alone ("de") answers
        // to every territory, a language and territory ("pt_BR") only to
        // that territory, and is tried first.
        const char* locales;
    };

    static const int ENGLISH = 0;

    // The ids run from 0 to GetCount() - 1.
    static int GetCount();
    // Null for an id or a name of no language. Names are lower case.
    static const sLanguage* FindById(int id);
    static const sLanguage* FindByName(const std::string& name);
    // "english, german, ..." in id order, for messages.
    static std::string ListNames();

    // The language of a locale as the environment gives it, such as
    // "de_DE.UTF-8", "pt_BR" or "pl_PL@euro": its language and territory if
    // a language answers to both, else its language alone; English for
    // anything else, "C" and "POSIX" included.
    static const sLanguage& FromLocale(const std::string& locale);
    // The language of the desktop's locale for messages (LC_ALL, then
    // LC_MESSAGES, then LANG).
    static const sLanguage& FromDesktop();

    // Registers every language's file under its id.
    static void RegisterAll(kaLanguageDatabase& database);
};

#endif
