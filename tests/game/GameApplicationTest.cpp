/*
 * Tests the application's frame factor and event handling, then the start and end of a run. Init
 * is checked to read a loose language file over the archive's copy, and to refuse with a single
 * stderr line when the archive or language file is missing or broken. Quit is checked to close
 * audio, video and mouse and to save the store. An end signal caught during a round must record
 * and save that round's score. Engine singletons, the data archive handle and the save path
 * outlive each test, so the tests that change them put them back.
 */
#include "engine/kaAudioDevice.h"
#include "engine/kaDataArchive.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaTessera.h"
#include "engine/kaVideoSystem.h"
#include "game/GameApplication.h"
#include "game/PlayerProfile.h"
#include "game/ProfileStore.h"
#include "platform/kaPlatform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

TEST(GameApplication, FrameFactorIsSixtyHertzFramesCappedAtThree)
{
    struct Case
    {
        Uint32 elapsedMs;
        float factor;
    };
    // Each case is elapsed times 60 / 1000: 49 ms gives 2.94, 50 ms reaches the cap of 3, and the
    // largest Uint32 must still give 3.
    const Case cases[] = {{0, 0.0f}, {16, 0.96f}, {20, 1.2f}, {49, 2.94f}, {50, 3.0f}, {100, 3.0f},
                          {5000, 3.0f}, {0xFFFFFFFFu, 3.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GameApplication::FrameFactorFor(c.elapsedMs), c.factor) << c.elapsedMs;
}

namespace
{
// Builds a zeroed key-down event carrying only the key and the modifier.
SDL_Event KeyDown(SDLKey key, SDLMod mod)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

// Builds a zeroed event with only its type set, enough for quit, focus and click cases.
SDL_Event OfType(Uint8 type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}
}

TEST(GameApplication, QuitPaths)
{
    struct Case
    {
        const char* what;
        SDL_Event event;
        bool quits;
    };
    // Only the window closing, or F4 with either Alt, quits; F4 alone, another key with Alt,
    // Escape and clicks must not.
    const Case cases[] = {
        {"window closed", OfType(SDL_QUIT), true},
        {"Alt+F4", KeyDown(SDLK_F4, KMOD_LALT), true},
        {"right Alt+F4", KeyDown(SDLK_F4, KMOD_RALT), true},
        {"F4 alone", KeyDown(SDLK_F4, KMOD_NONE), false},
        {"Alt+F5", KeyDown(SDLK_F5, KMOD_LALT), false},
        {"Escape", KeyDown(SDLK_ESCAPE, KMOD_NONE), false},
        {"mouse click", OfType(SDL_MOUSEBUTTONDOWN), false},
    };
    for (const Case& c : cases)
    {
        // A fresh application for each case, so a quit from one case cannot leak into the next.
        GameApplication application;
        application.HandleEvent(c.event);
        EXPECT_EQ(application.IsQuitRequested(), c.quits) << c.what;
    }
}

TEST(GameApplication, FocusGainAndLossSetActivity)
{
    GameApplication application;
    EXPECT_TRUE(application.IsActive());

    // Losing input focus (gain 0) must make the application inactive.
    SDL_Event lost = OfType(SDL_ACTIVEEVENT);
    lost.active.gain = 0;
    lost.active.state = SDL_APPINPUTFOCUS;
    application.HandleEvent(lost);
    EXPECT_FALSE(application.IsActive()); // no window here holds the focus

    // Copied from the loss event, so only the gain flag differs between the two.
    SDL_Event gained = lost;
    gained.active.gain = 1;
    application.HandleEvent(gained);
    EXPECT_TRUE(application.IsActive());
}

TEST(GameApplication, InitReadsTheLanguageFileAndQuitClosesEverything)
{
    ScratchFolder scratch;
    ScopedWorkingFolder inside(scratch.Path());
    // The loose data folder holds an english.xml whose string 7 is "seven".
    ASSERT_EQ(mkdir((scratch / "data").c_str(), 0755), 0);
    WriteDiskFile(scratch / "data/english.xml",
                  "<stringdb language=\"english\"><string stringid=\"7\" caption=\"seven\"/></stringdb>");

    // The loose language file wins over the archive's. The engine opens its
    // own archive when first made, so it is made before this one is set.
    kaTessera::GetInstance();
    // The archive's english.xml has no strings, so reading "seven" back proves the loose file was
    // used.
    DataArchive archive(scratch / "data.dat", {{"data/english.xml", "<stringdb/>"}});

    GameApplication application;
    ASSERT_TRUE(application.Init(0x31));
    EXPECT_STREQ(kaLanguageDatabase::GetInstance()->GetString(7).GetString(), "seven");
    // Audio is opened here so that Quit's closing of it can be observed afterwards.
    ASSERT_TRUE(kaAudioDevice::GetInstance()->Open());
    application.Quit();
    EXPECT_FALSE(kaAudioDevice::IsProcessWideOpen());
    EXPECT_EQ(kaVideoSystem::GetInstance()->GetScreenSurface(), nullptr);
    EXPECT_EQ(kaTessera::GetInstance()->GetMouse(), nullptr);
    EXPECT_TRUE(PathExists(scratch / "Marblefall.dat")) << "the store is saved at quit";
}

TEST(GameApplication, StartIsRefusedInOneLineWithoutDataOrLanguageFile)
{
    ScratchFolder scratch;
    ScopedWorkingFolder inside(scratch.Path());
    // getcwd with a null buffer allocates the path, hence the std::free; every expected message
    // ends by naming this folder.
    char* folder = getcwd(nullptr, 0);
    const std::string where = std::string("(looked in ") + folder + ")\n";
    std::free(folder);
    struct Case
    {
        const char* what;
        std::vector<ZipMember> members; // none: no archive at all
        std::string said;
    };
    const Case cases[] = {
        {"no data archive", {}, "Marblefall: the data archive is missing or damaged " + where},
        {"no language file", {{"other.txt", "x"}},
         "Marblefall: the language file data/english.xml is missing or broken " + where},
        {"broken language file", {{"data/english.xml", "<stringdb><string"}},
         "Marblefall: the language file data/english.xml is missing or broken " + where},
    };
    kaTessera::GetInstance();
    for (const Case& c : cases)
    {
        // Exchange installs the given handle and returns the one it replaces; null here means a
        // case without members has no archive at all.
        void* const previous = kaDataArchive::Exchange(nullptr);
        if (!c.members.empty())
        {
            WriteZip(scratch / "data.dat", c.members);
            // The zip written for this case is opened and made the current archive.
            kaDataArchive::Exchange(unzOpen((scratch / "data.dat").c_str()));
        }
        testing::internal::CaptureStderr();
        GameApplication application;
        EXPECT_FALSE(application.Init(0x31)) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.what;
        // A refused start must not leave a screen surface behind.
        EXPECT_EQ(kaVideoSystem::GetInstance()->GetScreenSurface(), nullptr) << c.what;
        application.Quit();
        // Puts back the earlier handle and closes this case's archive; in the case without members
        // the returned handle is null and nothing is closed.
        if (void* archive = kaDataArchive::Exchange(previous))
            unzClose(archive);
    }
}

TEST(GameApplication, ASignalToEndDuringARoundRecordsAndSavesIt)
{
    // The engine's save path is shared by later tests, so it is kept and restored after the loop.
    const kaString previousSavePath = kaTessera::GetInstance()->GetSavePath();
    kaTessera::GetInstance()->SetSavePath("./");
    for (int signal : {SIGTERM, SIGINT})
    {
        ScratchFolder scratch;
        ScopedWorkingFolder inside(scratch.Path());
        GameApplication application;
        application.LoadStore();
        application.GetStore()->AddProfile("Ann");
        // Entering arcade init and running one frame is what creates the board checked below.
        application.GetStateMachine()->StateTransition(GameApplication::STATE_ARCADE_INIT);
        application.RunFrame();
        ASSERT_NE(application.GetBoard(), nullptr);
        // A score that differs per signal, so the loaded store proves this run's save and not the
        // previous one's.
        application.GetCurrentProfile()->AddRoundScore(60000 + signal);

        // Handlers are installed before raising, so the signal is caught instead of ending the
        // test process.
        kaPlatform::CatchEndSignals();
        std::raise(signal);
        // The frame after the signal must request quit and drop the board, recording the round.
        application.RunFrame();
        // Default handlers are restored so later tests do not run with the game's handlers.
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);

        EXPECT_TRUE(application.IsQuitRequested()) << signal;
        EXPECT_EQ(application.GetBoard(), nullptr) << signal;
        // A separate store read from disk shows that the round reached the table and the profile's
        // best score.
        ProfileStore saved;
        EXPECT_TRUE(saved.Load());
        EXPECT_EQ(saved.RowAt(0).GetScore(), 60000 + signal) << signal;
        EXPECT_EQ(saved.GetCurrentProfile()->GetBestScore(), 60000 + signal) << signal;
    }
    kaTessera::GetInstance()->SetSavePath(previousSavePath);
}
