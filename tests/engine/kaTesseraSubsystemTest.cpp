#include "engine/kaTessera.h"

#include <gtest/gtest.h>

TEST(kaTesseraSubsystems, InputAndEventsStartOnlyWithTheirBits)
{
    kaTessera* engine = kaTessera::GetInstance();
    ASSERT_EQ(engine->Init(0x01, 60, 320, 240, false, 16), kaTessera::INIT_OK);
    EXPECT_EQ(engine->GetMouse(), nullptr);
    EXPECT_EQ(engine->GetKeyboard(), nullptr);
    EXPECT_EQ(engine->GetEventHandler(), nullptr);
    engine->Quit();

    ASSERT_EQ(engine->Init(0x31, 60, 320, 240, false, 16), kaTessera::INIT_OK);
    EXPECT_NE(engine->GetMouse(), nullptr);
    EXPECT_NE(engine->GetKeyboard(), nullptr);
    EXPECT_NE(engine->GetEventHandler(), nullptr);

    engine->Quit();
    EXPECT_EQ(engine->GetMouse(), nullptr);
    EXPECT_EQ(engine->GetKeyboard(), nullptr);
    EXPECT_EQ(engine->GetEventHandler(), nullptr);
    engine->Quit();
}

TEST(kaTesseraSubsystems, EachInputBitStartsItsOwnPart)
{
    kaTessera* engine = kaTessera::GetInstance();
    ASSERT_EQ(engine->Init(0x21, 60, 320, 240, false, 16), kaTessera::INIT_OK);
    EXPECT_EQ(engine->GetMouse(), nullptr);
    EXPECT_EQ(engine->GetKeyboard(), nullptr);
    EXPECT_NE(engine->GetEventHandler(), nullptr);
    engine->Quit();

    ASSERT_EQ(engine->Init(0x11, 60, 320, 240, false, 16), kaTessera::INIT_OK);
    EXPECT_NE(engine->GetMouse(), nullptr);
    EXPECT_NE(engine->GetKeyboard(), nullptr);
    EXPECT_EQ(engine->GetEventHandler(), nullptr);
    engine->Quit();
}
