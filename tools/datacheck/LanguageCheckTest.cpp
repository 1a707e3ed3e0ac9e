// The language check on the archive's own German, with one fault planted at
// a time: each must be found, and be the only thing found.
#include "LanguageCheck.h"
#include "engine/kaAssetSource.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaTessera.h"
#include "game/GameLanguages.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unzip.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Language = LanguageCheck::sLanguage;

// Gives back a member's bytes through kaAssetSource. When the source does not report the data as
// held in memory, it gives an empty string. LanguageCheck receives this function to read members,
// and the test also calls it once to read the file that English caption 0 names.
std::string ReadMember(const std::string& path)
{
    const kaAssetSource source(path.c_str());
    if (!source.IsInMemory())
        return std::string();
    return std::string(reinterpret_cast<const char*>(source.GetData()), source.GetSize());
}

// Switches the shared language database to id, then copies that language's name and the text of
// each of its string ids into a plain Language. The database stays on that language afterwards,
// which is why TearDownTestSuite sets it back to English.
Language Load(int id)
{
    kaLanguageDatabase* database = kaLanguageDatabase::GetInstance();
    database->SetLanguage(id);
    Language language;
    kaStringDatabase* strings = database->GetStringDatabase();
    language.name = strings->GetLanguageName().GetString();
    for (const int stringId : strings->GetIds())
        language.captions[stringId] = database->GetString(stringId).GetString();
    return language;
}

// Suite-wide setup and teardown give every test one font system, one open data archive and one
// registered set of languages. Teardown undoes them in the reverse order of setup.
class PlantedFault : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TTF_Init();
        // unzOpen gives null when data.dat cannot be opened. The test asserts on this handle
        // before using it, instead of failing here.
        kaTessera::g_sDataFile = unzOpen("data.dat");
        GameLanguages::RegisterAll(*kaLanguageDatabase::GetInstance());
    }
    static void TearDownTestSuite()
    {
        // Load leaves the database on the last language it loaded, so this sets English back as
        // the current language.
        kaLanguageDatabase::GetInstance()->SetLanguage(GameLanguages::ENGLISH);
        if (kaTessera::g_sDataFile)
            unzClose(kaTessera::g_sDataFile);
        kaTessera::g_sDataFile = nullptr;
        TTF_Quit();
    }
};
}

TEST_F(PlantedFault, EachFaultOfALanguageIsFoundAndNothingElse)
{
    // Stops the test at once when data.dat did not open, since nothing after this point can be
    // checked without it.
    ASSERT_NE(kaTessera::g_sDataFile, nullptr);
    const Language english = Load(GameLanguages::ENGLISH);
    const Language german = Load(GameLanguages::FindByName("german")->id);
    const LanguageCheck check(ReadMember, ReadMember(english.captions.at(0)));
    // The unchanged German must give no problems at all. Otherwise every case below would also
    // report faults from the shipped file and never match its single expected message.
    ASSERT_EQ(check.Problems(english, german), std::vector<std::string>{}) << "the German file as shipped";

    // The expected width is computed by check.Width at size 16 rather than written as a number, so
    // the message still matches if the font's metrics change.
    const std::string wide = "Der allerbeste Punktestand aller Zeiten:";
    struct Case
    {
        const char* fault;
        std::function<void(Language&)> plant;
        std::string found;
    };
    // Each case has a description, a change made to a copy of German, and the one message that
    // change must produce.
    const Case cases[] = {
        {"an id English has is missing", [](Language& l) { l.captions.erase(35); },
         "german lacks id 35, which english has"},
        {"an id English lacks", [](Language& l) { l.captions[999] = "Rest"; }, "german has id 999, which english lacks"},
        {"a missing asset", [](Language& l) { l.captions[24] = "data/gui/german/nowhere.png"; },
         "german id 24 names data/gui/german/nowhere.png, which the data lacks"},
        {"a text wider than its place", [&wide](Language& l) { l.captions[235] = wide; },
         "german id 235 \"" + wide + "\" is " + std::to_string(check.Width(wide, 16)) +
             " px wide at size 16, where its place holds 130"},
        {"a character the font lacks", [](Language& l) { l.captions[232] = "Neuer Spieler \xE4\xB8\xAD"; },
         "german id 232 \"Neuer Spieler \xE4\xB8\xAD\" has U+4E2D, which the game's font lacks: it would show a box"},
        {"an accent the font library cuts off", [](Language& l) { l.captions[232] = "\xC3\x96" "de"; },
         "german id 232 \"\xC3\x96" "de\" has U+00D6, which rises above the font and would be cut off at size 24"},
        {"a lost placeholder", [](Language& l) { l.captions[311] = "Speichern ging nicht: {2}"; },
         "german id 311 \"Speichern ging nicht: {2}\" does not have the placeholders of english's \"The game "
         "could not be saved in {1}: {2}\""},
        {"English's picture where words are", [](Language& l) { l.captions[35] = "data/gui/btn_play"; },
         "german id 35 names english's data/gui/btn_play, but its words need a picture of its own"},
        {"its own file where no words are", [](Language& l) { l.captions[9] = "data/gui/german/main_left.png"; },
         "german id 9 names data/gui/german/main_left.png, not english's data/gui/main_right.png, for an asset "
         "without words"},
    };
    for (const Case& c : cases)
    {
        // A fresh copy of German for each case, so no case sees the fault planted by an earlier
        // one.
        Language planted = german;
        c.plant(planted);
        // The expected vector holds exactly one entry, so the case passes only when the planted
        // fault is reported and no other problem is.
        EXPECT_EQ(check.Problems(english, planted), std::vector<std::string>{c.found}) << c.fault;
    }
}
