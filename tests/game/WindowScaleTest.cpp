/*
 * Tests WindowScale, a window size held as a count of half steps plus a separate automatic value.
 * The tests parse its text, write it back and list the choices that fit. Parse must accept only
 * auto, whole numbers and halves from 1 to 8, and it must leave its output untouched when it
 * refuses a text. Choices takes the largest half-step count that fits and returns automatic
 * followed by each half step up to that count.
 */
#include "FuzzSeeds.h"
#include "game/SettingsFile.h"
#include "game/WindowScale.h"

#include <gtest/gtest.h>

TEST(WindowScale, ReadsAutoAndWholeOrHalfStepsFromOneToEightOnly)
{
    struct Case
    {
        const char* text;
        bool valid;
        int halves;
    };
    // halves is the factor times two, so 1.5 is 3 and 8 is 16. A leading zero is accepted. Signs,
    // spaces, two decimals, commas, exponents and other spellings of auto are all refused.
    const Case cases[] = {
        {"auto", true, WindowScale::AUTOMATIC},
        {"1", true, 2},
        {"1.5", true, 3},
        {"2", true, 4},
        {"2.0", true, 4},
        {"8", true, 16},
        {"7.5", true, 15},
        {"08", true, 16},
        {"", false, 0},
        {"0", false, 0},
        {"0.5", false, 0},
        {"8.5", false, 0},
        {"9", false, 0},
        {"99999999", false, 0},
        {"999999999999999999999", false, 0},
        {"-1", false, 0},
        {"+2", false, 0},
        {" 2", false, 0},
        {"2 ", false, 0},
        {"1.25", false, 0},
        {"1.50", false, 0},
        {"1,5", false, 0},
        {"2x", false, 0},
        {"1e0", false, 0},
        {"Auto", false, 0},
        {"automatic", false, 0},
        {"nan", false, 0},
    };
    for (const Case& c : cases)
    {
        // The scale starts at 5 halves, a value that no case expects, so a refused parse that
        // wrote anything would show.
        WindowScale scale = WindowScale::FromHalves(5);
        EXPECT_EQ(WindowScale::Parse(c.text, scale), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(scale.GetHalves(), c.valid ? c.halves : 5) << '"' << c.text << "\" leaves a refused value out";
    }
    // A string holding a zero byte is not the number before it; the settings
    // file that showed it is kept as a fuzz seed.
    WindowScale scale;
    // The string has length two, with a zero byte after the 2, and it must be refused rather than
    // read as 2.
    EXPECT_FALSE(WindowScale::Parse(std::string("2\0", 2), scale));
    SettingsFile file;
    // The window_scale line of this seed carries a zero byte. Get returns the value whole, Parse
    // refuses it, and the default-constructed scale stays automatic.
    ASSERT_TRUE(file.Load(FuzzSeedPath("settings_file", "zero-byte-after-scale.cfg").c_str()));
    EXPECT_EQ(file.Get("highscore_server"), "http://127.0.0.1:8090");
    EXPECT_FALSE(WindowScale::Parse(file.Get("window_scale"), scale));
    EXPECT_TRUE(scale.IsAutomatic());
}

TEST(WindowScale, WritesWhatItReads)
{
    // Every half step from ONE to MOST must survive ToText followed by Parse.
    for (int halves = WindowScale::ONE; halves <= WindowScale::MOST; ++halves)
    {
        const WindowScale scale = WindowScale::FromHalves(halves);
        WindowScale read;
        ASSERT_TRUE(WindowScale::Parse(scale.ToText(), read)) << scale.ToText();
        EXPECT_EQ(read, scale);
    }
    EXPECT_EQ(WindowScale().ToText(), "auto");
    // FactorText is empty for automatic and gives the bare factor otherwise.
    EXPECT_EQ(WindowScale().FactorText(), "");
    EXPECT_EQ(WindowScale::FromHalves(3).FactorText(), "1.5");
    // FromHalves clamps its input: a count below ONE rises to ONE, and a count above MOST falls to
    // MOST.
    EXPECT_EQ(WindowScale::FromHalves(1).GetHalves(), WindowScale::ONE);
    EXPECT_EQ(WindowScale::FromHalves(40).GetHalves(), WindowScale::MOST);
}

TEST(WindowScale, ChoicesRunFromAutomaticThroughEveryHalfStepThatFits)
{
    // The argument is the largest half-step count that fits. With ONE, only automatic and 1x
    // remain.
    const std::vector<WindowScale> onSmallDesktop = WindowScale::Choices(WindowScale::ONE);
    ASSERT_EQ(onSmallDesktop.size(), 2u);
    EXPECT_TRUE(onSmallDesktop[0].IsAutomatic());
    EXPECT_EQ(onSmallDesktop[1].GetHalves(), 2);

    // When three halves fit, the choices are automatic, 1x and 1.5x.
    const std::vector<WindowScale> onFullHd = WindowScale::Choices(3);
    ASSERT_EQ(onFullHd.size(), 3u);
    EXPECT_EQ(onFullHd[2].ToText(), "1.5");

    EXPECT_EQ(WindowScale::Choices(0).size(), 2u) << "1x is always there";
    // A limit above MOST still ends the list at MOST.
    EXPECT_EQ(WindowScale::Choices(99).back().GetHalves(), WindowScale::MOST);
}
