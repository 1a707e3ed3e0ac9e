/*
 * Tests the language table and how a locale picks a language. Ids run from zero up to the count
 * without gaps, each language's file is "data/" plus its name plus ".xml", and lookups by id and
 * by name give back the same entry. A locale is matched on its language code, so unknown codes,
 * the C locale or an empty string fall back to English. The desktop variant reads its locale from
 * the environment variables set for each case.
 */
#include "FuzzSeeds.h"
#include "engine/kaPlatformTestSupport.h"
#include "game/GameLanguages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(GameLanguages, EachLanguageHasItsIdFileAndNamesOnce)
{
    std::set<std::string> names;
    std::set<std::string> nativeNames;
    // Names and native names are gathered in sets so that any duplicate fails the insert.
    for (int id = 0; id < GameLanguages::GetCount(); ++id)
    {
        const GameLanguages::sLanguage* language = GameLanguages::FindById(id);
        ASSERT_NE(language, nullptr) << id;
        EXPECT_EQ(language->id, id);
        EXPECT_EQ(std::string(language->file), "data/" + std::string(language->name) + ".xml");
        EXPECT_EQ(GameLanguages::FindByName(language->name), language);
        EXPECT_TRUE(names.insert(language->name).second) << language->name;
        EXPECT_TRUE(nativeNames.insert(language->nativeName).second) << language->nativeName;
    }
    EXPECT_GE(GameLanguages::GetCount(), 7);
    EXPECT_STREQ(GameLanguages::FindById(GameLanguages::ENGLISH)->name, "english");
    EXPECT_EQ(GameLanguages::FindById(-1), nullptr);
    EXPECT_EQ(GameLanguages::FindById(GameLanguages::GetCount()), nullptr);
    // Names match exactly: "English" is not found, nor is an empty name.
    EXPECT_EQ(GameLanguages::FindByName("English"), nullptr);
    EXPECT_EQ(GameLanguages::FindByName(""), nullptr);
}

TEST(GameLanguages, ALocaleChoosesItsLanguageAndAnythingUnknownEnglish)
{
    struct Case
    {
        const char* locale;
        const char* language;
    };
    // Only the code before "_", "." or "@" counts: "de_" is still German, while "_DE", ".UTF-8"
    // and a language's own name such as "german" have no code and give English.
    const Case cases[] = {
        {"de_DE.UTF-8", "german"},
        {"de_AT", "german"},
        {"de", "german"},
        {"fr_CA.UTF-8", "french"},
        {"es_MX.UTF-8", "spanish"},
        {"it_CH.UTF-8@euro", "italian"},
        {"pl_PL.ISO-8859-2", "polish"},
        {"ru_RU.KOI8-R", "russian"},
        {"pt_BR.UTF-8", "brazilian"},
        // A territory no language names falls back to the language alone.
        {"pt_PT.UTF-8", "brazilian"},
        {"en_GB.UTF-8", "english"},
        {"en_US", "english"},
        // Unknown, or no language at all.
        {"C", "english"},
        {"C.UTF-8", "english"},
        {"POSIX", "english"},
        {"", "english"},
        {"nl_NL.UTF-8", "english"},
        {"german", "english"},
        {"_DE", "english"},
        {".UTF-8", "english"},
        {"de_", "german"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GameLanguages::FromLocale(c.locale).name, c.language) << c.locale;
    // Two locales are kept as fuzz seeds, one of them with a "@" modifier.
    KeepFuzzSeed("locale", "german.txt", "de_DE.UTF-8");
    KeepFuzzSeed("locale", "brazilian.txt", "pt_BR.UTF-8@euro");
}

TEST(GameLanguages, TheDesktopLanguageFollowsLcAllThenLcMessagesThenLang)
{
    struct Case
    {
        const char* all; // null: not set
        const char* messages;
        const char* lang;
        const char* language;
    };
    // Which variable wins is the platform's rule (kaPlatform's test); here,
    // that its locale becomes the language.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "german"},
        {"fr_FR.UTF-8", "pl_PL.UTF-8", "de_DE.UTF-8", "french"},
        // The C locale is a choice, and it is not a language the game has.
        {"C", nullptr, "de_DE.UTF-8", "english"},
        {nullptr, nullptr, nullptr, "english"},
    };
    for (const Case& c : cases)
    {
        // Each variable is set or, when null, unset only for this case and restored when the case
        // ends.
        ScopedVariable all("LC_ALL", c.all);
        ScopedVariable messages("LC_MESSAGES", c.messages);
        ScopedVariable lang("LANG", c.lang);
        EXPECT_STREQ(GameLanguages::FromDesktop().name, c.language)
            << (c.all ? c.all : "-") << " / " << (c.messages ? c.messages : "-") << " / " << (c.lang ? c.lang : "-");
    }
}
