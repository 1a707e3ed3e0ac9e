#include "engine/kaFileTestSupport.h"
#include "engine/kaTessera.h"
#include "game/ProfileStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The game program itself, started as the player would start it, for what
// only a whole process shows: how it starts without its data or a display,
// and how it ends on a signal or when its display goes away.
namespace
{
using Clock = std::chrono::steady_clock;

// A child process in its own folder, with its output in files there.
class Program
{
public:
    // Starts the program in folder with the given environment changes:
    // "NAME=value" sets, "NAME" removes.
    Program(const std::vector<std::string>& command, const std::string& folder,
            const std::vector<std::string>& environment)
        : m_folder(folder)
    {
        // What an earlier program wrote there must not pass for this one's.
        std::remove((folder + "/stdout.txt").c_str());
        std::remove((folder + "/stderr.txt").c_str());
        m_pid = fork();
        if (m_pid != 0)
            return;
        if (chdir(folder.c_str()) != 0 || !freopen("stdout.txt", "w", stdout) || !freopen("stderr.txt", "w", stderr))
            _exit(126);
        for (const std::string& change : environment)
        {
            const size_t equals = change.find('=');
            if (equals == std::string::npos)
                unsetenv(change.c_str());
            else
                setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
        }
        std::vector<char*> arguments;
        for (const std::string& part : command)
            arguments.push_back(const_cast<char*>(part.c_str()));
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    ~Program()
    {
        if (m_pid > 0 && !m_ended)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &m_status, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // True once the program ended within the time given.
    bool WaitForEnd(std::chrono::milliseconds limit)
    {
        const Clock::time_point until = Clock::now() + limit;
        while (!m_ended)
        {
            if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
                m_ended = true;
            else if (Clock::now() > until)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // True once the text appeared on standard output within the time given.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit)
    {
        const Clock::time_point until = Clock::now() + limit;
        while (Output().find(text) == std::string::npos)
        {
            if (Clock::now() > until || WaitForEnd(std::chrono::milliseconds(0)))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    void Signal(int signal) { kill(m_pid, signal); }
    bool Exited() const { return m_ended && WIFEXITED(m_status); }
    int ExitCode() const { return WEXITSTATUS(m_status); }
    std::string Output() const { return ReadDiskFile(m_folder + "/stdout.txt"); }
    std::string Errors() const { return ReadDiskFile(m_folder + "/stderr.txt"); }

private:
    std::string m_folder;
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
};

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

const std::vector<std::string> GAME = {MARBLEFALL_GAME_PROGRAM};
const std::vector<std::string> HEADLESS = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
const std::chrono::seconds PATIENCE(20);

// A folder with the game's data archive and a save file that asks for a
// window (unless told otherwise), as a player's would be.
void PrepareGameFolder(const ScratchFolder& folder, bool fullScreen = false)
{
    WriteDiskFile(folder / "data.dat", ReadDiskFile(MARBLEFALL_DATA_ARCHIVE));
    const kaString previous = kaTessera::GetInstance()->GetSavePath();
    kaTessera::GetInstance()->SetSavePath((folder.Path() + "/").c_str());
    ProfileStore store;
    store.GetOptions().SetFullScreen(fullScreen);
    EXPECT_TRUE(store.Save());
    kaTessera::GetInstance()->SetSavePath(previous);
}

bool SavedFullScreen(const ScratchFolder& folder)
{
    const kaString previous = kaTessera::GetInstance()->GetSavePath();
    kaTessera::GetInstance()->SetSavePath((folder.Path() + "/").c_str());
    ProfileStore store;
    store.Load();
    kaTessera::GetInstance()->SetSavePath(previous);
    return store.GetOptions().IsFullScreen();
}
}

// A copy of the program in folder, so that no data.dat lies beside it.
std::vector<std::string> CopyOfTheGame(const ScratchFolder& folder)
{
    const std::string copy = folder / "marblefall";
    WriteDiskFile(copy, ReadDiskFile(MARBLEFALL_GAME_PROGRAM));
    EXPECT_EQ(chmod(copy.c_str(), 0755), 0);
    return {copy};
}

TEST(GameProcess, WithoutItsDataTheGameSaysWhereItLookedAndFails)
{
    struct Case
    {
        const char* what;
        const char* archive; // null: none at all
        // Where it says it looked, after the folder.
        std::vector<std::string> places;
    };
    const std::string installed = std::string("/") + MARBLEFALL_DATA_FROM_PROGRAM + "/data.dat";
    const Case cases[] = {
        {"no archive", nullptr, {"/data.dat", installed}},
        {"damaged archive", "PK\3\4 this is no zip archive", {"/data.dat"}},
    };
    for (const Case& c : cases)
    {
        ScratchFolder folder;
        if (c.archive)
            WriteDiskFile(folder / "data.dat", c.archive);
        Program game(CopyOfTheGame(folder), folder.Path(), HEADLESS);
        ASSERT_TRUE(game.WaitForEnd(PATIENCE)) << c.what;
        EXPECT_TRUE(game.Exited()) << c.what;
        EXPECT_NE(game.ExitCode(), 0) << c.what;
        std::string places;
        for (const std::string& place : c.places)
            places += (places.empty() ? "" : ", ") + folder.Path() + place;
        EXPECT_EQ(game.Errors(), "Marblefall: the data archive is missing or damaged (looked in " + places + ")\n")
            << c.what;
    }

    // An archive without the language file.
    ScratchFolder folder;
    WriteZip(folder / "data.dat", {{"data/other.txt", "x"}});
    Program game(CopyOfTheGame(folder), folder.Path(), HEADLESS);
    ASSERT_TRUE(game.WaitForEnd(PATIENCE));
    EXPECT_NE(game.ExitCode(), 0);
    EXPECT_EQ(game.Errors(), "Marblefall: the language file data/english.xml is missing or broken (looked in " +
                                 (folder / "data.dat") + ")\n");

    // An archive named on the command line is the only place looked in.
    Program named({MARBLEFALL_GAME_PROGRAM, "--data", "other.dat"}, folder.Path(), HEADLESS);
    ASSERT_TRUE(named.WaitForEnd(PATIENCE));
    EXPECT_NE(named.ExitCode(), 0);
    EXPECT_EQ(named.Errors(), "Marblefall: the data archive is missing or damaged (looked in other.dat)\n");
}

TEST(GameProcess, WithoutADisplayItsOwnLineComesFirst)
{
    ScratchFolder folder;
    PrepareGameFolder(folder);
    Program game(GAME, folder.Path(), {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(game.WaitForEnd(PATIENCE));
    EXPECT_TRUE(game.Exited());
    EXPECT_NE(game.ExitCode(), 0);
    EXPECT_EQ(FirstLine(game.Errors()).rfind("Marblefall: no display could be opened for a 800x600 window", 0), 0u)
        << game.Errors();
}

// Started the way a player would start it: until it has quit, and where it
// saved.
void RunUntilStartedThenEnd(Program& game)
{
    ASSERT_TRUE(game.WaitForOutput("- SDL initialized", PATIENCE)) << game.Errors();
    game.Signal(SIGTERM);
    ASSERT_TRUE(game.WaitForEnd(PATIENCE));
    EXPECT_TRUE(game.Exited()) << game.Errors();
    EXPECT_EQ(game.ExitCode(), 0) << game.Errors();
}

TEST(GameProcess, SigtermEndsTheGameAndSavesItInTheUserDataFolder)
{
    ScratchFolder folder;
    PrepareGameFolder(folder);
    std::remove((folder / "Marblefall.dat").c_str());
    std::vector<std::string> environment = HEADLESS;
    environment.push_back("XDG_DATA_HOME=" + (folder / "xdg"));
    Program game(GAME, folder.Path(), environment);
    RunUntilStartedThenEnd(game);
    EXPECT_TRUE(PathExists(folder / "xdg/marblefall/Marblefall.dat"));
    EXPECT_FALSE(PathExists(folder / "Marblefall.dat"));
}

// Where the save file goes by what the working folder holds; none of these
// runs may reach the user data folder given.
TEST(GameProcess, TheSaveStaysInTheWorkingFolderWhenOneIsThereOrInTheRunFolder)
{
    struct Case
    {
        const char* what;
        bool saveThere;
        bool programThere;
    };
    const Case cases[] = {
        {"a save file in the working folder", true, false},
        {"the program and data.dat in the working folder", false, true},
    };
    for (const Case& c : cases)
    {
        ScratchFolder folder;
        PrepareGameFolder(folder);
        if (!c.saveThere)
            std::remove((folder / "Marblefall.dat").c_str());
        std::vector<std::string> environment = HEADLESS;
        environment.push_back("XDG_DATA_HOME=" + (folder / "xdg"));
        Program game(c.programThere ? CopyOfTheGame(folder) : GAME, folder.Path(), environment);
        RunUntilStartedThenEnd(game);
        EXPECT_TRUE(PathExists(folder / "Marblefall.dat")) << c.what;
        EXPECT_FALSE(PathExists(folder / "xdg")) << c.what;
    }
}

TEST(GameProcess, TheDisplayModeOfTheCommandLineIsKept)
{
    struct Case
    {
        const char* option;
        bool savedFullScreen;
        bool expected;
    };
    const Case cases[] = {
        {"--windowed", true, false},
        {"--fullscreen", false, true},
        {nullptr, true, true},
        {nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        ScratchFolder folder;
        PrepareGameFolder(folder, c.savedFullScreen);
        std::vector<std::string> command = GAME;
        if (c.option)
            command.push_back(c.option);
        Program game(command, folder.Path(), HEADLESS);
        RunUntilStartedThenEnd(game);
        EXPECT_EQ(SavedFullScreen(folder), c.expected) << (c.option ? c.option : "no option");
    }
}

// The command line's language wins over the desktop's and over the one the
// player chose, and is not kept.
TEST(GameProcess, TheCommandLinesLanguageWinsOnceWithoutBeingKept)
{
    ScratchFolder folder;
    PrepareGameFolder(folder);
    {
        std::ofstream settings((folder / "Marblefall.cfg").c_str());
        settings << "language = polish\n";
    }
    std::vector<std::string> environment = HEADLESS;
    environment.insert(environment.end(), {"LC_ALL", "LC_MESSAGES", "LANG=de_DE.UTF-8"});
    std::vector<std::string> command = GAME;
    command.insert(command.end(), {"--language", "french"});
    {
        Program game(command, folder.Path(), environment);
        ASSERT_TRUE(game.WaitForOutput("- language: ", PATIENCE)) << game.Errors();
        RunUntilStartedThenEnd(game);
        EXPECT_NE(game.Output().find("- language: french\n"), std::string::npos) << game.Output();
    }
    Program again(GAME, folder.Path(), environment);
    RunUntilStartedThenEnd(again);
    EXPECT_NE(again.Output().find("- language: polish\n"), std::string::npos) << again.Output();
}

// The display goes away under a running game: the X library then ends the
// process from inside a call, and nothing may touch the display after that.
TEST(GameProcess, LosingTheDisplayEndsTheGameWithAWord)
{
    const char* const server = "/usr/bin/Xvfb";
    if (access(server, X_OK) != 0)
        GTEST_SKIP() << "needs Xvfb";
    // The server picks a free display and writes its number once it is ready.
    ScratchFolder folder;
    Program xserver({server, "-displayfd", "1", "-screen", "0", "1024x768x16", "-nolisten", "tcp"}, folder.Path(), {});
    ASSERT_TRUE(xserver.WaitForOutput("\n", PATIENCE)) << "the display did not come up: " << xserver.Errors();
    const std::string display = ":" + FirstLine(xserver.Output());

    ScratchFolder gameFolder;
    PrepareGameFolder(gameFolder);
    Program game(GAME, gameFolder.Path(), {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "DISPLAY=" + display,
                                           "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(game.WaitForOutput("- SDL initialized", PATIENCE)) << game.Errors();
    xserver.Signal(SIGTERM);
    ASSERT_TRUE(xserver.WaitForEnd(PATIENCE));

    const Clock::time_point killed = Clock::now();
    ASSERT_TRUE(game.WaitForEnd(std::chrono::seconds(10))) << "still running: " << game.Errors();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed);
    RecordProperty("EndedAfterMs", static_cast<int>(took.count()));
    EXPECT_TRUE(game.Exited()) << "ended by a signal, not by an exit";
    EXPECT_NE(game.ExitCode(), 0);
    EXPECT_NE(game.Errors().find("- ending while the display is open"), std::string::npos) << game.Errors();
}

// --replay: a recording that cannot be used stops the game before its window
// opens; a replay ends the program and says whether the board came to what
// the recording notes.
TEST(GameProcess, ReplaysARecordingAndSaysHowItEnded)
{
    const std::string board = "......../......../......../......../......../......../......../........";
    // Thirty frames into a round the board is still spiralling in.
    const std::string thirtyFrames = "marblefall round 1\nseed 42\nframe 1 30\noutcome ";
    struct Case
    {
        const char* what;
        std::string recording;
        int exitCode;
        const char* said; // the start of the line on standard output or error
    };
    const Case cases[] = {
        {"as recorded", thirtyFrames + "0 0 60 100 0 " + board + "\n", 0,
         "Marblefall: replayed 30 frames of round.mfr: score 0, level 1, 60 seconds left, 100 items to clear, "
         "round state 0, as recorded"},
        {"another outcome", thirtyFrames + "50 0 60 100 0 " + board + "\n", 1,
         "Marblefall: replayed 30 frames of round.mfr: score 0, level 1, 60 seconds left, 100 items to clear, "
         "round state 0, unlike the recording: score 50"},
        {"damaged", "marblefall round 1\nseed 42\nframe 9 1\n", 1,
         "Marblefall: cannot replay round.mfr: line 3: a frame is a factor from 0 to 3"},
    };
    for (const Case& c : cases)
    {
        ScratchFolder folder;
        PrepareGameFolder(folder);
        WriteDiskFile(folder / "round.mfr", c.recording);
        const std::string saved = ReadDiskFile(folder / "Marblefall.dat");
        Program game({MARBLEFALL_GAME_PROGRAM, "--replay", "round.mfr"}, folder.Path(), HEADLESS);
        ASSERT_TRUE(game.WaitForEnd(PATIENCE)) << c.what;
        EXPECT_TRUE(game.Exited()) << c.what;
        EXPECT_EQ(game.ExitCode(), c.exitCode) << c.what << ": " << game.Errors();
        const std::string said = c.exitCode == 0 || game.Output().find("replayed") != std::string::npos
                                     ? game.Output().substr(game.Output().find("Marblefall: "))
                                     : game.Errors();
        EXPECT_EQ(said.rfind(c.said, 0), 0u) << c.what << ": " << said;
        EXPECT_EQ(ReadDiskFile(folder / "Marblefall.dat"), saved) << c.what << ": a replay leaves the save file alone";
    }
}
