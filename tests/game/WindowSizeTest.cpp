/*
 * Tests how the game reads, shows and saves the window size, running the game through the
 * GameMenuTest fixture in the current folder. WriteSettings writes Marblefall.cfg, and Restart
 * quits the app and runs the fixture's SetUp again, so each case starts from that file. TearDown
 * sets the video system back to scale one, so the next test does not inherit a size. The first
 * test checks what is read at start and the one-line complaint about a bad value. The second test
 * clicks through the options button and reads the saved file after every click.
 */
#include "GameMenuTestSupport.h"

#include "engine/kaVideoSystem.h"
#include "game/SettingsFile.h"
#include "engine/kaGuiToggleButton.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/OptionsController.h"

#include <fstream>
#include <sstream>

namespace
{
// Binary mode lets the test show that reading the settings left Marblefall.cfg byte for byte
// unchanged.
std::string Contents(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The game started in a folder whose Marblefall.cfg the player wrote, and
// with the command line's window size, if any.
class WindowSize : public GameMenuTest
{
protected:
    static void WriteSettings(const std::string& text)
    {
        std::ofstream out("Marblefall.cfg", std::ios::binary);
        out << text;
    }
    void Restart()
    {
        // Quitting and then calling SetUp again starts the game anew, so it reads the file that
        // was just written.
        app->Quit();
        SetUp();
    }
    void TearDown() override
    {
        GameMenuTest::TearDown();
        kaVideoSystem::GetInstance()->SetWindowScale(kaVideoSystem::SCALE_ONE);
    }
};
}

TEST_F(WindowSize, TheSavedSizeIsReadAndAnythingElseIsAutomaticWithOneLine)
{
    struct Case
    {
        std::string settings;
        int halves;
        bool said;
    };
    // said marks the cases whose value must be refused with the "is no window size" message. A
    // missing line or auto gives automatic with no message. The last case holds an escape sequence
    // and zero bytes, and its length is given so that the zero bytes reach the file.
    const Case cases[] = {
        {"", WindowScale::AUTOMATIC, false},
        {"highscore_server = http://a\nwindow_scale = 1.5\n", 3, false},
        {"window_scale = auto\n", WindowScale::AUTOMATIC, false},
        {"window_scale = huge\n", WindowScale::AUTOMATIC, true},
        {"window_scale = 1.25\n", WindowScale::AUTOMATIC, true},
        {std::string("window_scale = \x1b[2J\0", 21), WindowScale::AUTOMATIC, true},
    };
    for (const Case& c : cases)
    {
        WriteSettings(c.settings);
        // Stderr is captured across the restart, because that is when the settings are read and
        // any complaint is printed.
        testing::internal::CaptureStderr();
        Restart();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(app->GetWindowScale().GetHalves(), c.halves) << c.settings;
        // The video system must hold the same halves as the app, including the automatic value.
        EXPECT_EQ(kaVideoSystem::GetInstance()->GetWindowScale(), c.halves) << c.settings;
        EXPECT_EQ(said.find("is no window size") != std::string::npos, c.said) << said;
        EXPECT_EQ(said.find('\x1b'), std::string::npos) << "the setting is shown, not obeyed, on a terminal";
        EXPECT_EQ(Contents("Marblefall.cfg"), c.settings) << "reading changes nothing";
    }
}

// The options panel offers what the desktop holds and keeps the choice;
// a window takes each new size at once.
TEST_F(WindowSize, TheOptionsButtonStepsThroughTheChoicesAndKeepsEach)
{
    // A settings file without a window_scale line starts the game at automatic, and the button
    // must show that.
    WriteSettings("highscore_server = http://a\n");
    Restart();
    StartWithPlayer("Ann");
    Click(Named(Menu().GetMainMenu().GetScreen(), "btn_options"));
    OptionsController& options = Menu().GetOptions();
    kaGuiButton* size = options.GetWindowSizeButton();
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(std::string(size->GetText()), OptionsController::WindowSizeText(WindowScale()));

    const std::vector<WindowScale> choices = app->GetWindowScaleChoices();
    ASSERT_GE(choices.size(), 2u);
    EXPECT_TRUE(choices[0].IsAutomatic());
    // The loop runs one step past the last choice, so the final click wraps back to choice zero.
    // With three choices, the third click expects choices[0]. After each click, the file must keep
    // the other setting and hold the new scale's text.
    for (size_t step = 1; step <= choices.size(); ++step)
    {
        Click(size);
        const WindowScale& expected = choices[step % choices.size()];
        EXPECT_EQ(app->GetWindowScale(), expected) << step;
        EXPECT_EQ(std::string(size->GetText()), OptionsController::WindowSizeText(expected)) << step;
        SettingsFile saved;
        ASSERT_TRUE(saved.Load("Marblefall.cfg"));
        EXPECT_EQ(saved.Get("highscore_server"), "http://a");
        EXPECT_EQ(saved.Get("window_scale"), expected.ToText());
    }

    // Shown at once in a window, at the size the video system takes it.
    Click(options.GetFullScreenToggle());
    ASSERT_FALSE(kaVideoSystem::GetInstance()->IsFullscreen());
    Click(size);
    const WindowScale now = app->GetWindowScale();
    // An automatic scale is measured as the largest scale the video system allows. The width is
    // 800 pixels per whole step, so 3 halves give 800 * 3 / 2 = 1200.
    const int halves = now.IsAutomatic() ? kaVideoSystem::GetInstance()->GetLargestWindowScale() : now.GetHalves();
    EXPECT_EQ(SDL_GetVideoSurface()->w, 800 * halves / 2);
}

TEST(WindowSizeText, UsesTheLanguageFilesWordsOrTheSettingsOwn)
{
    // Without the language file's texts the setting's own word shows.
    const std::string automatic = OptionsController::WindowSizeText(WindowScale());
    // The half-step text must contain its factor and must differ from the automatic text.
    const std::string oneAndAHalf = OptionsController::WindowSizeText(WindowScale::FromHalves(3));
    EXPECT_FALSE(automatic.empty());
    EXPECT_NE(oneAndAHalf.find("1.5"), std::string::npos);
    EXPECT_NE(automatic, oneAndAHalf);
}
