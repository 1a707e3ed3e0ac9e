/*
 * Checks which language the game's pictures and texts come from: first the desktop's locale, then
 * the player's choice on the options panel. The fixture starts no game in SetUp. Start clears
 * LC_ALL and LC_MESSAGES so that LANG decides, then runs the shared setup. TearDown ends a started
 * game and sets LC_ALL back to C. LanguageOf reads the language folder from a widget's picture
 * name or from an asset's path. Settings returns the whole settings file, where the choice is
 * written.
 */
#include "GameMenuTestSupport.h"

#include "engine/kaLanguageDatabase.h"
#include "game/GameLanguages.h"
#include "game/PlayerProfile.h"
#include "game/menu/HighscoreController.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/OptionsController.h"

#include "oldgui/Label.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// The game speaks the desktop's language until the player chooses another
// on the options panel. Each test sets the desktop's locale, then starts
// the game in its scratch folder as a player would, and may start it again
// there.
class LanguageChoice : public GameMenuTest
{
protected:
    // SetUp is left empty so that each test can set the locale before the game starts; m_started
    // tells TearDown whether there is a game to end.
    void SetUp() override {}
    void TearDown() override
    {
        if (m_started)
            app->Quit();
        m_started = false;
        // As every other test expects it.
        setenv("LC_ALL", "C", 1);
    }
    // Ends the game and forgets it was ever started here.
    void StartAfresh()
    {
        // TearDown also puts the locale back to C. Removing both files makes the next Start a
        // first run, with no player and no kept language.
        TearDown();
        std::remove("Marblefall.dat");
        std::remove("Marblefall.cfg");
    }

    void Start(const char* locale)
    {
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", locale, 1);
        GameMenuTest::SetUp();
        m_started = true;
    }
    void Restart()
    {
        // The environment and the files stay as they are, so the new game reads the settings and
        // save file the old one wrote.
        app->Quit();
        GameMenuTest::SetUp();
    }

    // The language folder of what a widget shows: "german" for
    // "data/gui/german/btn_play"; English pictures lie in "data/gui" itself.
    // Brazilian Portuguese has the folder "brazilian".
    static std::string LanguageOf(const GUI_Widget* widget)
    {
        if (!widget)
            return "no widget";
        // The folder between the last two slashes is taken. For "data/gui/german/btn_play" the
        // last slash is at 15 and the one before at 8, so the six characters from 9 give "german".
        const std::string name = widget->GetName();
        const size_t slash = name.rfind('/');
        const size_t before = name.rfind('/', slash - 1);
        const std::string folder = name.substr(before + 1, slash - before - 1);
        return folder == "gui" ? "english" : folder;
    }
    static std::string LanguageOf(int assetId)
    {
        // The same cut is made on the asset's path: "a/sprites/b" has its slashes at 9 and 1,
        // which gives "sprites", and that is read as English.
        const std::string path = kaLanguageDatabase::GetInstance()->GetString(assetId).GetString();
        const size_t slash = path.rfind('/');
        const size_t before = path.rfind('/', slash - 1);
        const std::string folder = path.substr(before + 1, slash - before - 1);
        return folder == "sprites" ? "english" : folder;
    }

    // The whole file is returned as one string so that tests can compare it exactly, comments
    // included.
    std::string Settings() const
    {
        std::ifstream file("Marblefall.cfg");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    bool m_started = false;
};

TEST_F(LanguageChoice, TheDesktopsLocaleChoosesTheLanguageOfEveryScreen)
{
    // Swedish falls back to English, as do C and an empty LANG. fr_CA still gives French, and
    // pl_PL works without an encoding.
    const struct
    {
        const char* locale;
        const char* language;
    } cases[] = {
        {"de_DE.UTF-8", "german"},  {"pl_PL", "polish"},        {"pt_BR.UTF-8", "brazilian"},
        {"ru_RU.UTF-8", "russian"}, {"fr_CA.UTF-8", "french"},  {"sv_SE.UTF-8", "english"},
        {"C", "english"},           {"", "english"},
    };
    // This asset id's path names a language folder just as the pictures' names do.
    const int GAME_OVER_MESSAGE = 75;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        Start(c.locale);
        EXPECT_EQ(LanguageOf(Named(Menu().GetTitle().GetScreen(), "title")), c.language);
        StartWithPlayer("Ann");
        EXPECT_EQ(LanguageOf(Named(Menu().GetMainMenu().GetScreen(), "btn_play")), c.language);
        StartRound();
        EXPECT_EQ(LanguageOf(Named(Menu().GetInGame().GetScreen(), "btn_ig_quit")), c.language);
        EXPECT_EQ(LanguageOf(GAME_OVER_MESSAGE), c.language) << "the round's messages";
        // StartAfresh runs between cases, so each locale meets a first run.
        StartAfresh();
    }
}

TEST_F(LanguageChoice, APlayersChoiceRebuildsTheScreensAtOnceAndHoldsInTheNextGame)
{
    Start("de_DE.UTF-8");
    StartWithPlayer("Ann");
    Click(Named(Menu().GetMainMenu().GetScreen(), "btn_options"));
    ASSERT_TRUE(Menu().GetOptions().IsOpen());
    EXPECT_STREQ(Menu().GetOptions().GetLanguageButton()->GetText(), "Deutsch");

    // Through the languages in their order, from German to Polish.
    const int polish = GameLanguages::FindByName("polish")->id;
    // The loop runs until Polish is reached, and the ASSERT inside stops a button that does not
    // step.
    while (app->GetLanguage() != polish)
    {
        const int before = app->GetLanguage();
        Click(Menu().GetOptions().GetLanguageButton());
        app->RunFrame();
        // Each click moves to the next id, modulo GetCount, so the last language wraps round to id
        // 0.
        ASSERT_EQ(app->GetLanguage(), (before + 1) % GameLanguages::GetCount());
        ASSERT_TRUE(Menu().GetOptions().IsOpen()) << "the panel stays open in the new language";
        EXPECT_STREQ(Menu().GetOptions().GetLanguageButton()->GetText(),
                     GameLanguages::FindById(app->GetLanguage())->nativeName);
    }
    EXPECT_EQ(LanguageOf(Named(Menu().GetOptions().GetScreen(), "btn_opt_close")), "polish");
    EXPECT_EQ(LanguageOf(Named(Menu().GetMainMenu().GetScreen(), "btn_play")), "polish");
    // The player's choice is written as the settings file's only line.
    EXPECT_EQ(Settings(), "language = polish\n");

    // The desktop still says German; the player's choice wins.
    Restart();
    // The desktop still says German, but the kept choice is what the new game starts with.
    EXPECT_EQ(app->GetLanguage(), polish);
    GoTo(GameApplication::STATE_MAIN_MENU);
    EXPECT_EQ(LanguageOf(Named(Menu().GetMainMenu().GetScreen(), "btn_play")), "polish");
    EXPECT_FALSE(Menu().GetNameEntry().IsOpen()) << "Ann is still the player";
}

TEST_F(LanguageChoice, TheChoiceOverARoundKeepsTheRoundWaitingUnderThePanel)
{
    Start("C");
    StartWithPlayer("Ann");
    StartRound();
    // Options opened over a running round puts the game in STATE_ROUND_UNDER_PANEL. From C, which
    // is English, one click on the language button gives German.
    Click(Named(Menu().GetInGame().GetScreen(), "btn_ig_options"));
    ASSERT_EQ(State(), GameApplication::STATE_ROUND_UNDER_PANEL);
    PuzzleBoard* board = app->GetBoard();
    Click(Menu().GetOptions().GetLanguageButton());
    app->RunFrame();
    // The in-game screen is rebuilt in German under the open panel, and the same board goes on.
    EXPECT_EQ(LanguageOf(Named(Menu().GetInGame().GetScreen(), "btn_ig_quit")), "german");
    EXPECT_EQ(Menu().GetActiveMenuScreen(), Menu().GetInGame().GetScreen());
    ASSERT_TRUE(Menu().GetOptions().IsOpen());
    EXPECT_EQ(State(), GameApplication::STATE_ROUND_UNDER_PANEL);
    EXPECT_EQ(app->GetBoard(), board) << "the same round goes on";
    Click(Named(Menu().GetOptions().GetScreen(), "btn_opt_close"));
    EXPECT_EQ(State(), GameApplication::STATE_ARCADE);
}

TEST_F(LanguageChoice, AKeptLanguageThatIsNoLanguageGivesTheDesktopsOne)
{
    {
        // The inner scope closes the stream, so the file is on disk before Start reads it.
        std::ofstream file("Marblefall.cfg");
        file << "# mine\nlanguage = klingon\n";
    }
    Start("fr_FR.UTF-8");
    EXPECT_EQ(app->GetLanguage(), GameLanguages::FindByName("french")->id);
    // A language the game does not know is ignored in favour of the locale, and the file is not
    // rewritten.
    EXPECT_EQ(Settings(), "# mine\nlanguage = klingon\n") << "the file is the player's until they choose";
}

TEST_F(LanguageChoice, TheTimePlayedFollowsTheLanguagesPattern)
{
    const struct
    {
        const char* locale;
        const char* shown;
    } cases[] = {{"C", "1.02.03"}, {"de_DE.UTF-8", "1:02:03"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        Start(c.locale);
        StartWithPlayer("Ann");
        // The time is set on the profile before the highscore screen opens, and statistic 1 shows
        // it.
        Store().GetCurrentProfile()->SetPlayTime(3723.5);
        Click(Named(Menu().GetMainMenu().GetScreen(), "btn_highscore"));
        ASSERT_EQ(Menu().GetActiveMenuScreen(), Menu().GetHighscore().GetScreen());
        EXPECT_STREQ(Menu().GetHighscore().GetStatistic(1)->GetText(), c.shown);
        StartAfresh();
    }
}
