/*
 * Checks that kaTessera::Init creates the mouse and keyboard only when SUBSYSTEM_INPUT is set and
 * the event handler only when SUBSYSTEM_EVENTS is set, always alongside SUBSYSTEM_VIDEO. It also
 * checks that Quit clears all three getters back to null, so one singleton can be started again
 * with a different set of bits.
 */
#include "engine/kaTessera.h"

#include <gtest/gtest.h>

TEST(kaTesseraSubsystems, InputAndEventsStartOnlyWithTheirBitsAndStopAtQuit)
{
    struct Case
    {
        int subsystems;
        bool input;
        bool events;
    };
    const Case cases[] = {
        {kaTessera::SUBSYSTEM_VIDEO, false, false},
        {kaTessera::SUBSYSTEM_VIDEO | kaTessera::SUBSYSTEM_EVENTS, false, true},
        {kaTessera::SUBSYSTEM_VIDEO | kaTessera::SUBSYSTEM_INPUT, true, false},
        {kaTessera::SUBSYSTEM_VIDEO | kaTessera::SUBSYSTEM_INPUT | kaTessera::SUBSYSTEM_EVENTS, true, true},
    };
    kaTessera* engine = kaTessera::GetInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.subsystems);
        ASSERT_EQ(engine->Init(c.subsystems, 60, 320, 240, false, 16), kaTessera::INIT_OK);
        EXPECT_EQ(engine->GetMouse() != nullptr, c.input);
        EXPECT_EQ(engine->GetKeyboard() != nullptr, c.input);
        EXPECT_EQ(engine->GetEventHandler() != nullptr, c.events);
        engine->Quit();
        EXPECT_EQ(engine->GetMouse(), nullptr);
        EXPECT_EQ(engine->GetKeyboard(), nullptr);
        EXPECT_EQ(engine->GetEventHandler(), nullptr);
    }
    // A second Quit finds nothing left to stop.
    engine->Quit();
    EXPECT_EQ(engine->GetEventHandler(), nullptr);
}
