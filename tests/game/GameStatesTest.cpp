/*
 * Checks GameApplication's state machine: its named states and initial state, leaving the title by
 * key or mouse release, the one-frame arcade init, quitting outside a round and the idle inactive
 * window. The fixture initialises kaTessera, drains events queued during start-up and zeroes SDL's
 * key-state array, which the tests write into to fake held keys; TearDown zeroes it again so a
 * held key cannot leak into the next test. Tests run frames one at a time and read the current
 * state id.
 */
#include "ManualTickSource.h"
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaFiniteStateMachineState.h"
#include "engine/kaFiniteStateMachineTestSupport.h"
#include "engine/kaMouse.h"
#include "engine/kaTessera.h"
#include "game/GameApplication.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <string>

namespace
{
// Runs the application's frame loop one pass at a time on a headless display
// with mouse, keyboard and event queue started.
class GameStates : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(kaTessera::GetInstance()->Init(0x31, 60, 800, 600, false, 16), 0);
        SDL_PumpEvents();
        // Events queued while starting would otherwise reach the first RunFrame of a test.
        while (SDL_PollEvent(&m_scratch))
        {
        }
        // SDL_GetKeyState returns SDL's own key array, so writing into it fakes keys as held.
        std::memset(SDL_GetKeyState(nullptr), 0, SDLK_LAST);
    }

    void TearDown() override
    {
        std::memset(SDL_GetKeyState(nullptr), 0, SDLK_LAST);
        kaTessera::GetInstance()->Quit();
    }

    int State() const { return app.GetStateMachine()->GetCurrentState(); }

    void Push(const SDL_Event& event)
    {
        // SDL_PushEvent takes a non-const pointer, hence the copy.
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 0);
    }

    static SDL_Event AltF4()
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_F4;
        event.key.keysym.mod = KMOD_LALT;
        return event;
    }

    static SDL_Event Closed()
    {
        SDL_Event event{};
        event.type = SDL_QUIT;
        return event;
    }

    // Constructed with the fixture, before SetUp initialises the engine.
    GameApplication app;
    SDL_Event m_scratch;
};
}

TEST_F(GameStates, EveryStateIsThereNamed)
{
    const std::vector<int> expected = {
        GameApplication::STATE_TITLE,     GameApplication::STATE_MAIN_MENU,   GameApplication::STATE_PROFILES,
        GameApplication::STATE_CREDITS,   GameApplication::STATE_ROUND_UNDER_PANEL,     GameApplication::STATE_HIGHSCORE,
        GameApplication::STATE_ROUND_RESULT, GameApplication::STATE_ARCADE_INIT, GameApplication::STATE_ARCADE,
        GameApplication::STATE_ARCADE_QUIT};
    EXPECT_EQ(NamedStateIds(*app.GetStateMachine()), expected);
    // State 0 is the title, where a new application starts.
    EXPECT_EQ(app.GetStateMachine()->GetInitialState(), 0);
    EXPECT_EQ(app.GetStateMachine()->GetState(8)->GetTransitionOutputState(0), 9);
}

TEST_F(GameStates, TitleGoesOnWithReturnEscapeOrSpaceEvenDuringTheFade)
{
    // A fresh application per key, so each starts at the title.
    for (SDLKey key : {SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE})
    {
        GameApplication title;
        title.RunFrame();
        EXPECT_EQ(title.GetStateMachine()->GetCurrentState(), 0) << key;
        // The key is held for one frame only, the frame after the title's first, while it is still
        // fading.
        SDL_GetKeyState(nullptr)[key] = 1;
        title.RunFrame();
        SDL_GetKeyState(nullptr)[key] = 0;
        EXPECT_EQ(title.GetStateMachine()->GetCurrentState(), 1) << key;
    }
}

TEST_F(GameStates, TitleGoesOnWhenTheLeftButtonIsReleased)
{
    kaMouse* mouse = kaTessera::GetInstance()->GetMouse();
    app.RunFrame();
    // The left button is set as pressed; the next frame sees it down and the one after, updating
    // the mouse, finds it released.
    mouse->TakeButtonState(SDL_BUTTON(1));
    app.RunFrame(); // sees the button down
    EXPECT_EQ(State(), 0);
    app.RunFrame(); // the frame's mouse update found it up again
    EXPECT_EQ(State(), 1);

    // A held key other than return, escape or space leaves the title in place; TearDown clears it.
    SDL_GetKeyState(nullptr)[SDLK_a] = 1;
    GameApplication other;
    other.RunFrame();
    other.RunFrame();
    EXPECT_EQ(other.GetStateMachine()->GetCurrentState(), 0);
}

TEST_F(GameStates, RoundInitLastsOneFrame)
{
    app.GetStateMachine()->StateTransition(GameApplication::STATE_ARCADE_INIT);
    app.RunFrame();
    EXPECT_EQ(State(), GameApplication::STATE_ARCADE);
}

TEST_F(GameStates, ClosingOutsideARoundQuits)
{
    // A fresh application per event, each put in the main menu.
    for (const SDL_Event& event : {AltF4(), Closed()})
    {
        GameApplication menu;
        menu.GetStateMachine()->StateTransition(GameApplication::STATE_MAIN_MENU);
        Push(event);
        menu.RunFrame();
        EXPECT_TRUE(menu.IsQuitRequested());
    }
}

TEST_F(GameStates, InactiveWindowProcessesNoState)
{
    SDL_Event lost{};
    lost.type = SDL_ACTIVEEVENT;
    lost.active.gain = 0;
    // Both the focus and the active flag are lost.
    lost.active.state = SDL_APPINPUTFOCUS | SDL_APPACTIVE;
    app.HandleEvent(lost);
    ASSERT_FALSE(app.IsActive());
    SDL_GetKeyState(nullptr)[SDLK_SPACE] = 1;
    ManualTickSource clock;
    // With the window inactive a frame reports 3.0, sleeps 100 on the manual clock and leaves the
    // title in place despite the held space.
    EXPECT_FLOAT_EQ(app.RunFrame(), 3.0f);
    EXPECT_EQ(clock.TotalSlept(), 100u);
    EXPECT_EQ(State(), 0);
}
