/*
 * Tests the engine's GUI layer as kaTessera brings it up with the video and GUI subsystem bits on
 * a 160 x 120 headless display. The tests cover the main screen it creates, drawing onto the
 * display, event dispatch, fullscreen toggling, the toolkit's own run loop and the cross-thread
 * lock. Each fixture test starts the engine in SetUp and quits it in TearDown, so every test
 * begins from a fresh engine. Widgets hang off a root panel set as the screen's contents, and each
 * is released with DecRef once its parent holds it. A last test shows that the GUI system stays
 * absent when only the video bit is passed.
 */
#include "GuiTestSupport.h"

#include "engine/kaGui.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaTessera.h"
#include "engine/kaThread.h"
#include "engine/kaVideoSystem.h"
#include "oldgui/Button.h"
#include "oldgui/Panel.h"
#include "oldgui/RealScreen.h"
#include "oldgui/Slider.h"

#include <gtest/gtest.h>

namespace
{
// The engine started with video and the GUI system, as the game starts it,
// on a small headless display.
class EngineGuiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The ASSERTs here make gtest skip the test body when the engine fails to start, so no
        // test runs against a null GUI system.
        ASSERT_EQ(kaTessera::GetInstance()->Init(kaTessera::SUBSYSTEM_VIDEO | kaTessera::SUBSYSTEM_GUI, 60, 160, 120,
                                                 false, 16),
                  kaTessera::INIT_OK);
        m_gui = kaTessera::GetInstance()->GetGuiSystem();
        ASSERT_NE(m_gui, nullptr);
    }

    void TearDown() override
    {
        // Quit tears down the GUI and the video system. Events still queued in SDL, such as pushed
        // ones no loop consumed, are then drained so they cannot reach the next test.
        kaTessera::GetInstance()->Quit();
        SDL_Event drained;
        while (SDL_PollEvent(&drained))
        {
        }
    }

    // A panel over the whole main screen as its contents.
    GUI_Panel* MakeContents()
    {
        // After SetContents the screen holds the panel, so dropping the creator's reference leaves
        // the screen as its only owner. The returned pointer is valid only while the screen keeps
        // the panel.
        GUI_Panel* root = new GUI_Panel("root", 0, 0, 160, 120);
        m_gui->GetScreen()->SetContents(root);
        root->DecRef();
        return root;
    }

    kaGui* m_gui = nullptr;
};

// Click callback that ends GUI_Run by clearing the toolkit's running flag.
void StopRunning(void*)
{
    GUI_SetRunning(0);
}
}

TEST_F(EngineGuiTest, MainScreenDrawsOnTheDisplayAndQuitTakesItAway)
{
    kaTessera* engine = kaTessera::GetInstance();
    GUI_RealScreen* main = engine->GetMainScreen();
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(main->GetName(), "GuiMainScreen");
    EXPECT_EQ(m_gui->GetScreen(), main);
    // The main screen draws straight onto the video system's screen surface.
    EXPECT_EQ(main->GetSurface(), kaVideoSystem::GetInstance()->GetScreenSurface());
    EXPECT_EQ(main->GetWidth(), 160);
    EXPECT_EQ(m_gui->IsRunning(), 1);
    // The main thread does not need the GUI lock, unlike other threads (see
    // OtherThreadsMustTakeTheLock).
    EXPECT_EQ(m_gui->MustLock(), 0);

    GUI_Panel* root = MakeContents();
    GUI_Button* button = new GUI_Button("button", 10, 10, 20, 20);
    root->AddWidget(button);
    button->DecRef();
    GUI_Surface* white = Solid(20, 20, 0xFFFFFF);
    button->SetNormalImage(white);
    white->DecRef();
    // Clearing first makes the background read 0. That tells the button's area, x 10..29, apart
    // from x 35 just past it.
    kaVideoSystem::GetInstance()->ClearScreen();
    m_gui->Draw(nullptr);
    kaGuiSurface* display = kaVideoSystem::GetInstance()->GetScreenSurface();
    EXPECT_EQ(display->GetPixel(15, 15), static_cast<long>(display->MapRGB(255, 255, 255)));
    EXPECT_EQ(display->GetPixel(35, 15), 0);

    // Counting live objects before Quit shows that Quit frees at least five of them, though the
    // test holds no reference to any.
    const int before = GUI_Object::GetLiveCount();
    engine->Quit();
    EXPECT_EQ(engine->GetGuiSystem(), nullptr);
    EXPECT_EQ(engine->GetMainScreen(), nullptr);
    EXPECT_EQ(GUI_GetScreen(), nullptr);
    EXPECT_LE(GUI_Object::GetLiveCount(), before - 5) << "screen, panel, button and its images are gone";
}

TEST_F(EngineGuiTest, EventsReachTheScreenOnlyWhileTheToolkitRuns)
{
    GUI_Panel* root = MakeContents();
    GUI_Slider* slider = new GUI_Slider("slider", 10, 10, 100, 10);
    root->AddWidget(slider);
    slider->DecRef();
    // (15, 15) lies on the slider, which spans x 10..109 and y 10..19. (150, 100) lies on no
    // widget.
    SDL_Event press = Press(15, 15);
    SDL_Event elsewhere = Press(150, 100);
    EXPECT_EQ(m_gui->Update(&elsewhere), 0);
    // With the running flag cleared, Update ignores even a press on the slider: it returns 0 and
    // no drag starts.
    m_gui->SetRunning(0);
    EXPECT_EQ(m_gui->Update(&press), 0);
    EXPECT_FALSE(slider->IsDragging());
    m_gui->SetRunning(1);
    EXPECT_EQ(m_gui->Update(&press), 1) << "a widget consumed it";
    EXPECT_TRUE(slider->IsDragging());
}

TEST_F(EngineGuiTest, ToggleFullscreenKeepsTheMainScreenOnTheDisplay)
{
    // Toggling twice returns to windowed mode. After each toggle the main screen must point at the
    // new display surface and keep its width.
    kaTessera::GetInstance()->ToggleFullscreen();
    EXPECT_EQ(kaTessera::GetInstance()->GetMainScreen()->GetSurface(),
              kaVideoSystem::GetInstance()->GetScreenSurface());
    kaTessera::GetInstance()->ToggleFullscreen();
    EXPECT_EQ(kaTessera::GetInstance()->GetMainScreen()->GetSurface(),
              kaVideoSystem::GetInstance()->GetScreenSurface());
    EXPECT_EQ(kaTessera::GetInstance()->GetMainScreen()->GetWidth(), 160);
}

TEST_F(EngineGuiTest, OwnLoopRunsUntilAButtonStopsItOrTheWindowCloses)
{
    GUI_Panel* root = MakeContents();
    GUI_Button* stop = new GUI_Button("stop", 10, 10, 20, 20);
    root->AddWidget(stop);
    stop->DecRef();
    GUI_Callback* callback = new GUI_Callback("stop", &StopRunning, nullptr, nullptr);
    stop->SetClick(callback);
    callback->DecRef();

    // Motion, press and release over the button are queued before GUI_Run, so the loop finds a
    // whole click. The click's callback clears the running flag and the loop returns.
    SDL_Event events[] = {Motion(15, 15), Press(15, 15), Release(15, 15)};
    for (SDL_Event& event : events)
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    GUI_Run();
    EXPECT_EQ(GUI_GetRunning(), 0);

    // The second run is ended by an SDL_QUIT event instead of a click.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    GUI_Run();
    EXPECT_EQ(GUI_GetRunning(), 0);

    // GUI_TriggerUpdate posts an SDL_USEREVENT, which the test reads straight back from the queue.
    GUI_TriggerUpdate();
    SDL_Event woken{};
    ASSERT_EQ(SDL_PollEvent(&woken), 1);
    EXPECT_EQ(woken.type, SDL_USEREVENT);
}

TEST_F(EngineGuiTest, OtherThreadsMustTakeTheLock)
{
    // Runs on a second thread. It records GUI_MustLock as seen there, then takes and releases the
    // lock once; the test finishes only if that lock can be had.
    struct Answer
    {
        static int Ask(void* data)
        {
            *static_cast<int*>(data) = GUI_MustLock();
            GUI_Lock();
            GUI_Unlock();
            return 0;
        }
    };
    int mustLock = -1;
    SDL_Thread* thread = kaThread::CreateThread(&Answer::Ask, &mustLock);
    ASSERT_NE(thread, nullptr);
    // Waiting for the thread before reading mustLock keeps the thread's write and the test's read
    // apart.
    kaThread::WaitThread(thread, nullptr);
    EXPECT_EQ(mustLock, 1);
    EXPECT_EQ(GUI_MustLock(), 0);
}

// A plain TEST rather than the fixture, because it starts the engine with only the video bit; it
// must therefore call Quit itself.
TEST(kaTesseraGui, GuiStartsOnlyWithItsBit)
{
    kaTessera* engine = kaTessera::GetInstance();
    ASSERT_EQ(engine->Init(kaTessera::SUBSYSTEM_VIDEO, 60, 160, 120, false, 16), kaTessera::INIT_OK);
    EXPECT_EQ(engine->GetGuiSystem(), nullptr);
    EXPECT_EQ(engine->GetMainScreen(), nullptr);
    engine->Quit();
}
