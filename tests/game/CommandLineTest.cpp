/*
 * Checks the command-line parser through tables of word lists, each with the error it should give
 * (empty when the words are valid) and the settings it should leave. The local Parse builds an
 * argv with the program name first and a null at the end, as main would get it, and hands it to
 * CommandLine::Parse. The tests pin that a later option overrides an earlier one, that each error
 * names the word at fault, that a CommandLine can parse again without keeping anything, and that
 * the usage text lists every option with its argument.
 */
#include "game/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// words is taken by value so the program name can go in front and argv can point into these
// strings, which stay in place because words is not changed after argv is built.
bool Parse(CommandLine& commandLine, std::vector<std::string> words)
{
    words.insert(words.begin(), "marblefall");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    // argc counts the program name but not the closing null, e.g. {"--win"} gives argc 2.
    argv.push_back(nullptr);
    return commandLine.Parse(static_cast<int>(words.size()), argv.data());
}
}

TEST(CommandLine, ReadsValidWordsAndRefusesUnknownOrIncompleteOnes)
{
    // action and display are 0 in refused cases and are not checked there.
    struct Case
    {
        std::vector<std::string> words;
        // Empty when the words are valid.
        std::string error;
        int action;
        int display;
        std::string dataPath;
    };
    using C = CommandLine;
    const Case cases[] = {
        // Valid.
        {{}, "", C::ACTION_RUN, C::DISPLAY_SAVED, ""},
        {{"--help"}, "", C::ACTION_HELP, C::DISPLAY_SAVED, ""},
        {{"--version"}, "", C::ACTION_VERSION, C::DISPLAY_SAVED, ""},
        {{"--windowed"}, "", C::ACTION_RUN, C::DISPLAY_WINDOWED, ""},
        {{"--fullscreen"}, "", C::ACTION_RUN, C::DISPLAY_FULL_SCREEN, ""},
        {{"--windowed", "--fullscreen"}, "", C::ACTION_RUN, C::DISPLAY_FULL_SCREEN, ""},
        {{"--fullscreen", "--windowed"}, "", C::ACTION_RUN, C::DISPLAY_WINDOWED, ""},
        {{"--data", "/srv/other.dat"}, "", C::ACTION_RUN, C::DISPLAY_SAVED, "/srv/other.dat"},
        {{"--data=other.dat", "--windowed"}, "", C::ACTION_RUN, C::DISPLAY_WINDOWED, "other.dat"},
        {{"--data", "a.dat", "--data", "b.dat"}, "", C::ACTION_RUN, C::DISPLAY_SAVED, "b.dat"},
        // A word that looks like an option is still the argument asked for.
        {{"--data", "--windowed"}, "", C::ACTION_RUN, C::DISPLAY_SAVED, "--windowed"},
        // Unambiguous abbreviations, as getopt_long takes them.
        {{"--win"}, "", C::ACTION_RUN, C::DISPLAY_WINDOWED, ""},
        {{"--windowed", "--"}, "", C::ACTION_RUN, C::DISPLAY_WINDOWED, ""},
        // Unknown.
        {{"--sound"}, "unknown option --sound", 0, 0, ""},
        {{"--windowed", "--bogus=1"}, "unknown option --bogus=1", 0, 0, ""},
        {{"-x"}, "unknown option -x", 0, 0, ""},
        {{"-h"}, "unknown option -h", 0, 0, ""},
        {{"play"}, "unexpected argument play", 0, 0, ""},
        {{"--", "--windowed"}, "unexpected argument --windowed", 0, 0, ""},
        {{"--windowed=yes"}, "option --windowed takes no argument", 0, 0, ""},
        // Missing argument.
        {{"--data"}, "option --data needs an argument (PATH)", 0, 0, ""},
        {{"--windowed", "--data"}, "option --data needs an argument (PATH)", 0, 0, ""},
    };
    // The words are joined with spaces only to name the case in failure messages.
    for (const Case& c : cases)
    {
        std::string words;
        for (const std::string& word : c.words)
            words += word + " ";
        CommandLine commandLine;
        const bool parsed = Parse(commandLine, c.words);
        // Parse's result must match whether an error is expected, and GetError must be empty
        // whenever it succeeds.
        EXPECT_EQ(parsed, c.error.empty()) << words;
        EXPECT_EQ(commandLine.GetError(), c.error) << words;
        // Settings are checked only after a successful parse.
        if (!parsed)
            continue;
        EXPECT_EQ(commandLine.GetSettings().action, c.action) << words;
        EXPECT_EQ(commandLine.GetSettings().display, c.display) << words;
        EXPECT_EQ(commandLine.GetSettings().dataPath, c.dataPath) << words;
    }
}

TEST(CommandLine, RecordAndReplayTakeAFileEach)
{
    struct Case
    {
        std::vector<std::string> words;
        std::string error;
        std::string recordPath;
        std::string replayPath;
    };
    // Each path is a file argument given either as the next word or after =.
    const Case cases[] = {
        {{"--record", "round.mfr"}, "", "round.mfr", ""},
        {{"--replay=round.mfr"}, "", "", "round.mfr"},
        {{"--record", "a.mfr", "--replay", "b.mfr", "--windowed"}, "", "a.mfr", "b.mfr"},
        {{"--record"}, "option --record needs an argument (FILE)", "", ""},
        {{"--windowed", "--replay"}, "option --replay needs an argument (FILE)", "", ""},
    };
    for (const Case& c : cases)
    {
        CommandLine commandLine;
        // Only the first word names the case.
        EXPECT_EQ(Parse(commandLine, c.words), c.error.empty()) << c.words.front();
        EXPECT_EQ(commandLine.GetError(), c.error) << c.words.front();
        // Both paths are checked even after a refusal, so a refused word list leaves both empty.
        EXPECT_EQ(commandLine.GetSettings().recordPath, c.recordPath) << c.words.front();
        EXPECT_EQ(commandLine.GetSettings().replayPath, c.replayPath) << c.words.front();
    }
}

TEST(CommandLine, DebugRedrawIsASwitch)
{
    CommandLine commandLine;
    ASSERT_TRUE(Parse(commandLine, {}));
    // Off by default, set to 1 by the bare switch; the same CommandLine is reused across the three
    // parses.
    EXPECT_EQ(commandLine.GetSettings().debugRedraw, 0);
    ASSERT_TRUE(Parse(commandLine, {"--debug-redraw", "--windowed"}));
    EXPECT_EQ(commandLine.GetSettings().debugRedraw, 1);
    EXPECT_FALSE(Parse(commandLine, {"--debug-redraw=yes"}));
    EXPECT_EQ(commandLine.GetError(), "option --debug-redraw takes no argument");
}

TEST(CommandLine, ScaleTakesAutoOrAWindowSizeAndRefusesAnythingElse)
{
    struct Case
    {
        std::vector<std::string> words;
        std::string error;
        std::string windowScale;
    };
    // The scale is kept as the text given, e.g. "1.5". Only auto or 1 to 8 in half steps is taken,
    // so 1.25, 0, 9, -2 and an empty value after = are refused, each with its text quoted.
    const Case cases[] = {
        {{"--windowed"}, "", ""},
        {{"--scale", "2"}, "", "2"},
        {{"--scale=1.5", "--windowed"}, "", "1.5"},
        {{"--scale", "auto"}, "", "auto"},
        {{"--scale", "3", "--scale", "1"}, "", "1"},
        {{"--scale"}, "option --scale needs an argument (N)", ""},
        {{"--scale", "abc"}, "option --scale takes auto or 1 to 8 in steps of 0.5, not \"abc\"", ""},
        {{"--scale", "1.25"}, "option --scale takes auto or 1 to 8 in steps of 0.5, not \"1.25\"", ""},
        {{"--scale", "0"}, "option --scale takes auto or 1 to 8 in steps of 0.5, not \"0\"", ""},
        {{"--scale", "9"}, "option --scale takes auto or 1 to 8 in steps of 0.5, not \"9\"", ""},
        {{"--scale", "-2"}, "option --scale takes auto or 1 to 8 in steps of 0.5, not \"-2\"", ""},
        {{"--scale="}, "option --scale takes auto or 1 to 8 in steps of 0.5, not \"\"", ""},
    };
    for (const Case& c : cases)
    {
        CommandLine commandLine;
        // Every case has at least one word, so c.words[0] is always there; the message shows at
        // most the first two.
        const std::string words = c.words.size() > 1 ? c.words[0] + " " + c.words[1] : c.words[0];
        EXPECT_EQ(Parse(commandLine, c.words), c.error.empty()) << words;
        EXPECT_EQ(commandLine.GetError(), c.error) << words;
        // A refused scale leaves windowScale empty.
        EXPECT_EQ(commandLine.GetSettings().windowScale, c.windowScale) << words;
    }
}

TEST(CommandLine, LanguageTakesTheNameOfALanguageTheGameSpeaks)
{
    struct Case
    {
        std::vector<std::string> words;
        std::string error;
        std::string language;
    };
    // Each unknown-language error ends with this list of the eight names.
    const std::string unknown = " (the languages are english, german, french, spanish, italian, brazilian, polish, "
                                "russian)";
    // Names must match exactly in lower case, and an empty argument is taken and leaves language
    // empty.
    const Case cases[] = {
        {{}, "", ""},
        {{"--language", "french"}, "", "french"},
        {{"--language=brazilian", "--windowed"}, "", "brazilian"},
        {{"--language", "german", "--language", "polish"}, "", "polish"},
        {{"--language", "klingon"}, "unknown language klingon" + unknown, ""},
        // Names, not locale codes, and in lower case.
        {{"--language", "de"}, "unknown language de" + unknown, ""},
        {{"--language", "French"}, "unknown language French" + unknown, ""},
        {{"--language", ""}, "", ""},
        {{"--language"}, "option --language needs an argument (NAME)", ""},
    };
    for (const Case& c : cases)
    {
        // The last word names the case, or "(none)" for an empty list.
        const std::string words = c.words.empty() ? "(none)" : c.words.back();
        CommandLine commandLine;
        EXPECT_EQ(Parse(commandLine, c.words), c.error.empty()) << words;
        EXPECT_EQ(commandLine.GetError(), c.error) << words;
        // language is checked only when the words were taken.
        if (c.error.empty())
        {
            EXPECT_EQ(commandLine.GetSettings().language, c.language) << words;
        }
    }
}

TEST(CommandLine, ASecondParseStartsAfresh)
{
    CommandLine commandLine;
    // A second parse must clear the first's error and its settings: after --windowed, an empty
    // list gives DISPLAY_SAVED again.
    ASSERT_FALSE(Parse(commandLine, {"--bogus"}));
    ASSERT_TRUE(Parse(commandLine, {"--windowed"}));
    EXPECT_EQ(commandLine.GetError(), "");
    ASSERT_TRUE(Parse(commandLine, {}));
    EXPECT_EQ(commandLine.GetSettings().display, CommandLine::DISPLAY_SAVED);
}

TEST(CommandLine, UsageNamesEveryOptionWithItsArgument)
{
    const std::string usage = CommandLine::Usage("/usr/games/marblefall");
    // rfind from position 0 returns 0 only when usage starts with the line, so this checks a
    // prefix naming the given path.
    EXPECT_EQ(usage.rfind("Usage: /usr/games/marblefall [OPTION]...\n", 0), 0u) << usage;
    // Each option line starts on a new line with two spaces, the option, its argument word if it
    // takes one, and a space.
    for (const char* line : {"\n  --help ", "\n  --version ", "\n  --windowed ", "\n  --fullscreen ", "\n  --scale N ",
                             "\n  --data PATH ", "\n  --debug-redraw ", "\n  --record FILE ", "\n  --replay FILE ", "\n  --language NAME ",
                             "\nLanguages: english, german, french, spanish, italian, brazilian, polish, russian\n"})
        EXPECT_NE(usage.find(line), std::string::npos) << line << " in\n" << usage;
}
