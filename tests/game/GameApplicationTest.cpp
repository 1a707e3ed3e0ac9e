#include "engine/kaAudioDevice.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaTessera.h"
#include "engine/kaVideoSystem.h"
#include "game/GameApplication.h"

#include <gtest/gtest.h>

TEST(GameApplication, FrameFactorIsSixtyHertzFramesCappedAtThree)
{
    struct Case
    {
        Uint32 elapsedMs;
        float factor;
    };
    const Case cases[] = {{0, 0.0f}, {16, 0.96f}, {20, 1.2f}, {49, 2.94f}, {50, 3.0f}, {100, 3.0f},
                          {5000, 3.0f}, {0xFFFFFFFFu, 3.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GameApplication::FrameFactorFor(c.elapsedMs), c.factor) << c.elapsedMs;
}

namespace
{
SDL_Event KeyDown(SDLKey key, SDLMod mod)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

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
        GameApplication application;
        application.HandleEvent(c.event);
        EXPECT_EQ(application.IsQuitRequested(), c.quits) << c.what;
    }
}

TEST(GameApplication, FocusGainAndLossSetActivity)
{
    GameApplication application;
    EXPECT_TRUE(application.IsActive());

    SDL_Event lost = OfType(SDL_ACTIVEEVENT);
    lost.active.gain = 0;
    lost.active.state = SDL_APPINPUTFOCUS;
    application.HandleEvent(lost);
    EXPECT_FALSE(application.IsActive()); // no window here holds the focus

    SDL_Event gained = lost;
    gained.active.gain = 1;
    application.HandleEvent(gained);
    EXPECT_TRUE(application.IsActive());
}

TEST(GameApplication, InitReadsTheLanguageFileAndQuitClosesEverything)
{
    ScratchFolder scratch;
    ScopedWorkingFolder inside(scratch.Path());
    ASSERT_EQ(mkdir((scratch / "data").c_str(), 0755), 0);
    WriteDiskFile(scratch / "data/english.xml",
                  "<stringdb language=\"english\"><string stringid=\"7\" caption=\"seven\"/></stringdb>");

    GameApplication application;
    ASSERT_TRUE(application.Init(0x31, 60, 320, 240, false, 16));
    EXPECT_STREQ(kaLanguageDatabase::GetInstance()->GetString(7).GetString(), "seven");
    ASSERT_TRUE(kaAudioDevice::GetInstance()->Open());
    application.Quit();
    EXPECT_FALSE(kaAudioDevice::IsProcessWideOpen());
    EXPECT_EQ(kaVideoSystem::GetInstance()->GetScreenSurface(), nullptr);
    EXPECT_EQ(kaTessera::GetInstance()->GetMouse(), nullptr);
    EXPECT_TRUE(PathExists(scratch / "Marblefall.dat")) << "the store is saved at quit";
}
