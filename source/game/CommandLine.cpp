/*
 * Parses the program's options with getopt_long, driven by a table with one row per option. Each
 * row becomes a long option whose value is FIRST_VALUE plus its row index. A matched row either
 * stores its argument in a string field of sSettings or sets an int field to a fixed value, both
 * through member pointers. Parse stops at the first problem and words it in m_error. Usage prints
 * the same table.
 */
#include "game/CommandLine.h"

#include "game/GameKeys.h"
#include "game/GameLanguages.h"
#include "game/WindowScale.h"

#include <getopt.h>

#include <algorithm>
#include <vector>

namespace
{
struct sOptionRow
{
    const char* name;
    // Shown in the usage; null for an option without an argument.
    const char* argument;
    const char* help;
    // An option without an argument sets this field to value...
    int CommandLine::sSettings::*choice;
    int value;
    // ...one with an argument stores it here,
    std::string CommandLine::sSettings::*text;
    // after this check, when there is one, and otherwise says what it takes.
    bool (*check)(const std::string& argument);
    const char* takes;
};

// Parses into a throwaway scale only to learn whether the text is valid. The setting keeps the
// text itself.
bool IsWindowScale(const std::string& argument)
{
    WindowScale scale;
    return WindowScale::Parse(argument, scale);
}

using Settings = CommandLine::sSettings;

// Row order is the order the usage lists. It also fixes each option's getopt value, so a row's
// index and its value move together.
const sOptionRow OPTIONS[] = {
    {"help", nullptr, "show this help and exit", &Settings::action, CommandLine::ACTION_HELP, nullptr, nullptr,
     nullptr},
    {"version", nullptr, "show the version and exit", &Settings::action, CommandLine::ACTION_VERSION, nullptr,
     nullptr, nullptr},
    {"windowed", nullptr, "play in a window from now on", &Settings::display, CommandLine::DISPLAY_WINDOWED, nullptr,
     nullptr, nullptr},
    {"fullscreen", nullptr, "play full screen from now on", &Settings::display, CommandLine::DISPLAY_FULL_SCREEN,
     nullptr, nullptr, nullptr},
    {"scale", "N", "open the window N times 800 x 600 from now on (1, 1.5, 2, ... up to 8; auto: the largest that fits)",
     nullptr, 0, &Settings::windowScale, IsWindowScale, "auto or 1 to 8 in steps of 0.5"},
    {"debug-redraw", nullptr, "outline on screen what each frame shows anew (also MARBLEFALL_DEBUG_REDRAW=1)",
     &Settings::debugRedraw, 1, nullptr, nullptr, nullptr},
    {"data", "PATH", "read the game's data from the archive PATH", nullptr, 0, &Settings::dataPath, nullptr, nullptr},
    {"record", "FILE", "write each round to FILE as it ends", nullptr, 0, &Settings::recordPath, nullptr, nullptr},
    {"replay", "FILE", "play the round recorded in FILE and say if it ends the same", nullptr, 0, &Settings::replayPath,
     nullptr, nullptr},
    {"language", "NAME", "play in the language NAME (listed below)", nullptr, 0, &Settings::language, nullptr,
     nullptr},
};
const int OPTION_COUNT = static_cast<int>(sizeof(OPTIONS) / sizeof(OPTIONS[0]));
// getopt_long's answer for row i; above every character, so no short option
// can be taken for it.
const int FIRST_VALUE = 1000;

std::string Named(const sOptionRow& row)
{
    return std::string("--") + row.name;
}
}

bool CommandLine::Parse(int argc, char* const* argv)
{
    // Resetting first means a second Parse starts from the defaults and no error is left from an
    // earlier call.
    m_settings = sSettings();
    m_error.clear();

    std::vector<option> longOptions;
    for (int i = 0; i < OPTION_COUNT; ++i)
        longOptions.push_back({OPTIONS[i].name, OPTIONS[i].argument ? required_argument : no_argument, nullptr,
                               FIRST_VALUE + i});
    // getopt_long finds the end of the list by this all-zero entry.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // Errors are worded here, not printed by getopt; "+" stops at the first
    // word that is no option, which is then an error of its own.
    opterr = 0;
    // With glibc, setting optind to 0 makes getopt reinitialise, so Parse can run more than once
    // in a process.
    optind = 0;
    for (;;)
    {
        // Short options are empty, so any dash-letter word is unknown. The leading ':' after '+'
        // makes a missing argument return ':' and not '?'.
        const int found = getopt_long(argc, argv, "+:", longOptions.data(), nullptr);
        if (found == -1)
            break;
        // For a failed long option getopt puts that option's value in optopt, so subtracting
        // FIRST_VALUE recovers its row. Example: "--scale" with no argument returns ':' with
        // optopt 1004, which is row 4. An unknown long option leaves optopt 0, so the row is
        // negative and counts as unknown.
        const int row = (found == ':' || found == '?' ? optopt : found) - FIRST_VALUE;
        const bool known = row >= 0 && row < OPTION_COUNT;
        if (found == ':' && known)
        {
            m_error = "option " + Named(OPTIONS[row]) + " needs an argument (" + OPTIONS[row].argument + ")";
            return false;
        }
        // '?' for a known row means an argument was given to an option that takes none, as in
        // "--help=x".
        if (found == '?' && known)
        {
            m_error = "option " + Named(OPTIONS[row]) + " takes no argument";
            return false;
        }
        if (!known)
        {
            // An unknown short option reports its letter in optopt, below FIRST_VALUE. Otherwise
            // the offending word is the argv entry getopt has just passed.
            const char* word = optopt > 0 && optopt < FIRST_VALUE ? nullptr : argv[optind - 1];
            m_error = word ? std::string("unknown option ") + word
                           : std::string("unknown option -") + static_cast<char>(optopt);
            return false;
        }
        // The check runs before anything is stored, so a rejected argument never reaches the
        // settings.
        if (OPTIONS[row].check && !OPTIONS[row].check(optarg))
        {
            m_error = "option " + Named(OPTIONS[row]) + " takes " + OPTIONS[row].takes + ", not \"" + optarg + "\"";
            return false;
        }
        // A row with a text field takes an argument. Every other row sets its int field to the
        // row's value.
        if (OPTIONS[row].text)
            m_settings.*OPTIONS[row].text = optarg;
        else
            m_settings.*OPTIONS[row].choice = OPTIONS[row].value;
    }
    // With '+', getopt stops at the first word that is not an option, and that word is reported
    // here.
    if (optind < argc)
    {
        m_error = std::string("unexpected argument ") + argv[optind];
        return false;
    }
    // The language is checked after all options, and only when one was given. An empty name keeps
    // the saved choice.
    if (!m_settings.language.empty() && !GameLanguages::FindByName(m_settings.language))
    {
        m_error = "unknown language " + m_settings.language + " (the languages are " + GameLanguages::ListNames() + ")";
        return false;
    }
    return true;
}

std::string CommandLine::Usage(const char* program)
{
    // A null program name falls back to the game's name.
    std::string usage = std::string("Usage: ") + (program ? program : "marblefall") + " [OPTION]...\n" +
                        "A match-3 puzzle game: swap neighbouring marbles to make lines of three.\n\n";
    for (const sOptionRow& row : OPTIONS)
    {
        std::string left = "  " + Named(row);
        if (row.argument)
            left += std::string(" ") + row.argument;
        // Pads the left column to at least 20 characters, always leaving two spaces, so that most
        // help texts start in one column.
        left.resize(std::max<size_t>(left.size() + 2, 20), ' ');
        usage += left + row.help + "\n";
    }
    return usage + "\nLanguages: " + GameLanguages::ListNames() + "\n\n" + GameKeys::Describe();
}
