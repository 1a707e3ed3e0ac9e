/*
 * Tests three input pieces: kaEventHandler's event queue, driven by a stepped clock installed into
 * the kaTimer singleton, and the release-edge queries of kaKeyboard and kaMouse. Receiver logs
 * each delivery as text and reacts to ids 1 and 9, so tests can queue events or empty the queue
 * from inside an Update. The event fixture installs its clock in SetUp and removes it in TearDown,
 * so the timer never keeps a pointer to a destroyed fixture. SdlInputTest opens the dummy display
 * and writes SDL's key-state array directly. RunEdgeSequences plays held and let-go patterns
 * through any pair of setter and query.
 */
#include "engine/kaEventHandler.h"
#include "engine/kaGuiObject.h"
#include "engine/kaKeyboard.h"
#include "engine/kaMouse.h"
#include "engine/kaTickSource.h"
#include "engine/kaTimer.h"
#include "engine/kaVideoSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// A clock that moves only when the test moves it; Delay advances the time instead of sleeping, so
// waits take no real time.
class SteppedTicks : public kaTickSource
{
public:
    Uint32 GetTicks() override { return m_now; }
    void Delay(Uint32 milliseconds) override { m_now += milliseconds; }

    // Tests reset this to 1000 before each case and add elapsed milliseconds to it directly.
    Uint32 m_now = 1000;
};

// Logs every event it receives as "id:sender:p1,p2,p3,p4"; on id 1 it
// queues id 3 for itself, on id 9 it empties the queue.
class Receiver : public kaGuiObject
{
public:
    explicit Receiver(kaEventHandler& events) : kaGuiObject("receiver"), m_events(events) {}

    bool DispatchEvent(long id, kaGuiObject* sender, unsigned long p1, unsigned long p2,
                       unsigned long p3, unsigned long p4) override
    {
        // A null sender is logged as "-", which is what the TriggerDirect check expects.
        m_log.push_back(std::to_string(id) + ":" + (sender ? sender->GetName() : "-") + ":" +
                        std::to_string(p1) + "," + std::to_string(p2) + "," + std::to_string(p3) +
                        "," + std::to_string(p4));
        // Queuing id 3 from inside a dispatch lets a test check that events added during Update
        // are delivered in that same Update, after the ones already queued.
        if (id == 1)
            m_events.Trigger(3, this, this, 0, 0, 0, 0);
        // Emptying the queue mid-Update checks that nothing queued after id 9, delayed or not, is
        // delivered.
        if (id == 9)
            m_events.RemoveAllTriggeredEvents();
        return true;
    }

    std::vector<std::string> m_log;

private:
    // Held by reference, so the handler must outlive the Receiver; in the fixture m_events is
    // declared first, so it is built before m_receiver and destroyed after it.
    kaEventHandler& m_events;
};

class kaEventHandlerTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so m_events already exists when m_receiver takes a
    // reference to it.
    kaEventHandlerTest() : m_receiver(m_events), m_sender("sender") {}
    void SetUp() override { kaTimer::GetInstance()->SetTickSource(&m_ticks); }
    void TearDown() override { kaTimer::GetInstance()->SetTickSource(nullptr); }

    SteppedTicks m_ticks;
    kaEventHandler m_events;
    Receiver m_receiver;
    kaGuiObject m_sender;
};

typedef std::vector<std::string> Log;
} // namespace

TEST_F(kaEventHandlerTest, TriggeredEventIsDeliveredOnceAtTheNextUpdate)
{
    // p4 is the largest 32-bit value, to check that it reaches the receiver unchanged and is
    // logged as 4294967295.
    m_events.Trigger(5, &m_sender, &m_receiver, 11, 22, 33, 0xFFFFFFFFul);
    EXPECT_TRUE(m_events.HasTriggeredEvents());
    EXPECT_TRUE(m_receiver.m_log.empty());
    // Trigger only queues; nothing is logged until Update runs.
    m_events.Update();
    EXPECT_EQ(m_receiver.m_log, (Log{"5:sender:11,22,33,4294967295"}));
    EXPECT_FALSE(m_events.HasTriggeredEvents());
    // A second Update must deliver nothing, so a delivered event has left the queue.
    m_events.Update();
    EXPECT_EQ(m_receiver.m_log.size(), 1u);

    // TriggerDirect dispatches at once, so the queue stays empty.
    m_events.TriggerDirect(6, nullptr, &m_receiver, 1, 2, 3, 4);
    EXPECT_EQ(m_receiver.m_log.back(), "6:-:1,2,3,4");
    EXPECT_EQ(m_events.GetTriggeredEventCount(), 0);
}

TEST_F(kaEventHandlerTest, EventsQueuedDuringUpdateFollowInTheSameUpdate)
{
    m_events.Trigger(1, &m_sender, &m_receiver, 0, 0, 0, 0);
    m_events.Trigger(2, &m_sender, &m_receiver, 0, 0, 0, 0);
    // Queued with no target: the expected log has no id 4, yet the queue count afterwards is 0, so
    // it is still removed.
    m_events.Trigger(4, &m_sender, nullptr, 0, 0, 0, 0);
    m_events.Update();
    EXPECT_EQ(m_receiver.m_log, (Log{"1:sender:0,0,0,0", "2:sender:0,0,0,0", "3:receiver:0,0,0,0"}));
    EXPECT_EQ(m_events.GetTriggeredEventCount(), 0);
}

TEST_F(kaEventHandlerTest, EmptyingTheQueueDuringUpdateDropsTheRest)
{
    // This delayed event is still waiting when id 9 empties the queue, so it must not arrive later
    // in this Update either.
    m_events.DelayedTrigger(7, 100.0, &m_sender, &m_receiver, 0, 0, 0, 0);
    m_events.Trigger(9, &m_sender, &m_receiver, 0, 0, 0, 0);
    m_events.Trigger(2, &m_sender, &m_receiver, 0, 0, 0, 0);
    m_events.Update();
    EXPECT_EQ(m_receiver.m_log, (Log{"9:sender:0,0,0,0"}));
    EXPECT_FALSE(m_events.HasTriggeredEvents());
}

TEST_F(kaEventHandlerTest, DelayedEventsWaitQueuedUntilDue)
{
    struct Case
    {
        double delay;
        Uint32 elapsed;
        bool delivered;
    };
    // At 0 ms elapsed a delay of 0.0004 ms counts as due while 0.001 ms does not; a negative delay
    // is due at once; 50 ms is due at exactly 50 elapsed but not at 49.
    const Case cases[] = {{0.0, 0, true},      {50.0, 0, false},   {50.0, 49, false},
                          {50.0, 50, true},    {50.0, 5000, true}, {0.0004, 0, true},
                          {0.001, 0, false},   {-20.0, 0, true}};
    for (const Case& c : cases)
    {
        m_receiver.m_log.clear();
        // Each case starts from an empty queue and a reset clock, so an undelivered event from an
        // earlier case does not change the counts.
        m_events.RemoveAllTriggeredEvents();
        m_ticks.m_now = 1000;
        m_events.DelayedTrigger(8, c.delay, &m_sender, &m_receiver, 0, 0, 0, 0);
        m_ticks.m_now += c.elapsed;
        m_events.Update();
        EXPECT_EQ(m_receiver.m_log.size(), c.delivered ? 1u : 0u) << c.delay << " after " << c.elapsed;
        EXPECT_EQ(m_events.GetTriggeredEventCount(), c.delivered ? 0 : 1) << c.delay << " after " << c.elapsed;
    }
}

TEST_F(kaEventHandlerTest, WaitingEventKeepsItsPlaceAndArrivesOnce)
{
    // Trace: at 1000 only 22 is due; at 1010, 21 is due and comes before 23 because it was queued
    // earlier; at 1030, 20 arrives; the last Update adds nothing.
    m_events.DelayedTrigger(20, 30.0, &m_sender, &m_receiver, 0, 0, 0, 0);
    m_events.DelayedTrigger(21, 10.0, &m_sender, &m_receiver, 0, 0, 0, 0);
    m_events.Trigger(22, &m_sender, &m_receiver, 0, 0, 0, 0);
    m_events.Update();
    EXPECT_EQ(m_receiver.m_log, (Log{"22:sender:0,0,0,0"}));

    m_ticks.m_now += 10;
    m_events.Trigger(23, &m_sender, &m_receiver, 0, 0, 0, 0);
    m_events.Update();
    m_ticks.m_now += 20;
    m_events.Update();
    // The extra Update checks that 20 is not delivered a second time.
    m_events.Update();
    EXPECT_EQ(m_receiver.m_log, (Log{"22:sender:0,0,0,0", "21:sender:0,0,0,0", "23:sender:0,0,0,0",
                                     "20:sender:0,0,0,0"}));
    EXPECT_FALSE(m_events.HasTriggeredEvents());
}

namespace
{
// One step of an edge test: the input is held down or not before the call,
// and what the release query must answer.
struct EdgeStep
{
    // Input state set just before the query.
    bool down;
    // What the release query must answer after that state is set.
    bool released;
};

const std::vector<std::vector<EdgeStep>> kEdgeSequences = {
    // Held across calls, then let go: reported once.
    {{true, false}, {true, false}, {true, false}, {false, true}, {false, false}},
    // Never seen down: nothing to report.
    {{false, false}, {false, false}},
    // Two presses, each reported on its own.
    {{true, false}, {false, true}, {true, false}, {false, true}},
};

// Sequences run back to back on one object, so each starts from the state the previous one left;
// each sequence ends with the input up, which keeps them independent. Failure messages name the
// sequence and step.
void RunEdgeSequences(const std::function<void(bool)>& setDown, const std::function<bool()>& released,
                      const char* what)
{
    for (size_t s = 0; s < kEdgeSequences.size(); ++s)
    {
        for (size_t i = 0; i < kEdgeSequences[s].size(); ++i)
        {
            setDown(kEdgeSequences[s][i].down);
            EXPECT_EQ(released(), kEdgeSequences[s][i].released) << what << " sequence " << s << " step " << i;
        }
    }
}

// Opens the dummy display as the game does, so SDL's input state is live.
class SdlInputTest : public ::testing::Test
{
protected:
    // A null result from Init means the display failed; ASSERT in SetUp stops the test before any
    // input is read.
    void SetUp() override { ASSERT_NE(kaVideoSystem::GetInstance()->Init(320, 240, false, 16), nullptr); }
    void TearDown() override
    {
        // SDL hands out its own key-state array; pressing a key is setting
        // its entry, which every reader of the array then sees.
        int count = 0;
        // Every entry is zeroed, so a key left down by one test does not reach the next through
        // SDL's shared array.
        Uint8* keys = SDL_GetKeyState(&count);
        for (int i = 0; i < count; ++i)
            keys[i] = 0;
        kaVideoSystem::GetInstance()->Quit();
    }

    static void SetKey(int key, bool down)
    {
        int count = 0;
        Uint8* keys = SDL_GetKeyState(&count);
        // An ASSERT failure here returns only from SetKey, not from the test body.
        ASSERT_LT(key, count);
        keys[key] = down ? 1 : 0;
    }
};

class kaKeyboardTest : public SdlInputTest
{
};

class kaMouseTest : public SdlInputTest
{
};
} // namespace

TEST_F(kaKeyboardTest, ReleaseIsReportedOnceAfterTheKeyWasSeenDown)
{
    kaKeyboard keyboard;
    RunEdgeSequences([](bool down) { SetKey(SDLK_SPACE, down); },
                     [&keyboard]() { return keyboard.IsKeyReleased(SDLK_SPACE); }, "space");

    // A press and release that both fall between two calls is not seen.
    SetKey(SDLK_a, true);
    // Only IsKeyReleased calls record a key as seen down: this IsKeyPressed call does not, so the
    // release that follows is expected to go unreported.
    EXPECT_TRUE(keyboard.IsKeyPressed(SDLK_a));
    SetKey(SDLK_a, false);
    EXPECT_FALSE(keyboard.IsKeyReleased(SDLK_a));

    // Keys keep their own flags.
    SetKey(SDLK_LEFT, true);
    SetKey(SDLK_RIGHT, true);
    // These calls record both keys as seen down, each in its own flag.
    EXPECT_FALSE(keyboard.IsKeyReleased(SDLK_LEFT));
    EXPECT_FALSE(keyboard.IsKeyReleased(SDLK_RIGHT));
    SetKey(SDLK_LEFT, false);
    EXPECT_TRUE(keyboard.IsKeyReleased(SDLK_LEFT));
    EXPECT_FALSE(keyboard.IsKeyReleased(SDLK_RIGHT));
}

TEST_F(kaKeyboardTest, KeyCodesOutsideTheTableAreNeverDown)
{
    kaKeyboard keyboard;
    // Key 0 is set down in SDL's array, yet the test expects it to read as never down, like -1,
    // 323 and 1000.
    SetKey(0, true);
    for (int key : {-1, 0, 323, 1000})
    {
        EXPECT_FALSE(keyboard.IsKeyPressed(key)) << key;
        EXPECT_FALSE(keyboard.IsKeyReleased(key)) << key;
    }
    // 322 is the highest code the test expects to behave as a normal key.
    SetKey(322, true);
    EXPECT_TRUE(keyboard.IsKeyPressed(322));
    EXPECT_FALSE(keyboard.IsKeyReleased(322));
    SetKey(322, false);
    EXPECT_TRUE(keyboard.IsKeyReleased(322));
}

TEST_F(kaMouseTest, ButtonsFollowTheStateTakenPerUpdate)
{
    kaMouse mouse;
    struct Case
    {
        int mask;
        std::vector<int> down;
    };
    // 0xFF also sets bits past button 5, yet only buttons 1 to 5 are expected down.
    const Case cases[] = {{0, {}},
                          {SDL_BUTTON_LMASK, {1}},
                          {SDL_BUTTON_RMASK | SDL_BUTTON_MMASK, {2, 3}},
                          {SDL_BUTTON(4) | SDL_BUTTON(5), {4, 5}},
                          {0xFF, {1, 2, 3, 4, 5}}};
    for (const Case& c : cases)
    {
        mouse.TakeButtonState(c.mask);
        // Buttons -1, 0, 6, 7 and 8 must always read up, whatever the mask.
        for (int button = -1; button <= 8; ++button)
        {
            const bool expected = std::find(c.down.begin(), c.down.end(), button) != c.down.end();
            EXPECT_EQ(mouse.IsButtonDown(button), expected) << "mask " << c.mask << " button " << button;
        }
    }

    RunEdgeSequences([&mouse](bool down) { mouse.TakeButtonState(down ? SDL_BUTTON_LMASK : 0); },
                     [&mouse]() { return mouse.IsButtonUp(SDL_BUTTON_LEFT); }, "left");
    // Here "not down" still holds the left button, so a release of the right must be reported even
    // while another button is held.
    RunEdgeSequences([&mouse](bool down) { mouse.TakeButtonState(down ? SDL_BUTTON_RMASK : SDL_BUTTON_LMASK); },
                     [&mouse]() { return mouse.IsButtonUp(SDL_BUTTON_RIGHT); }, "right");
    // With every bit set, IsButtonUp on buttons 0 and 6 must still be false.
    mouse.TakeButtonState(0xFF);
    EXPECT_FALSE(mouse.IsButtonUp(0));
    EXPECT_FALSE(mouse.IsButtonUp(6));
}

TEST_F(kaMouseTest, UpdateReadsSdlsButtonsAndPosition)
{
    kaMouse mouse;
    // The dummy display has no button held, so an Update after a held left
    // button is the release.
    mouse.TakeButtonState(SDL_BUTTON_LMASK);
    EXPECT_FALSE(mouse.IsButtonUp(SDL_BUTTON_LEFT));
    // The dummy display reports no button held; the release checked below depends on this.
    ASSERT_EQ(mouse.GetButtonState(), 0);
    mouse.Update(1.0f);
    EXPECT_FALSE(mouse.IsButtonDown(SDL_BUTTON_LEFT));
    EXPECT_TRUE(mouse.IsButtonUp(SDL_BUTTON_LEFT));

    // SDL_PumpEvents processes the warp before GetPosition reads it.
    mouse.WarpToPosition(50, 60);
    SDL_PumpEvents();
    int x = 0;
    int y = 0;
    mouse.GetPosition(x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
}

TEST_F(kaMouseTest, DestroyingTheMouseShowsTheSystemCursor)
{
    kaMouse* mouse = new kaMouse();
    mouse->HideCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    mouse->ShowCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    mouse->HideCursor();
    // The cursor is hidden at the moment of deletion, and the destructor is expected to show it
    // again.
    delete mouse;
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}
