/*
 * Plays the game with the keyboard alone and checks where the focus goes and what each key does.
 * Key sends an SDL key-down and key-up with one frame after each. FocusOrder and Focused read the
 * topmost screen's widgets as bare picture names, and TabTo presses Tab until a named widget has
 * the focus. The tests check each screen's focus order and its way out with Escape, moving with
 * Tab, Shift-Tab and the arrows, sliders and toggles, a whole game from the title to Quit, and the
 * help's two pages turned both by mouse and by keys.
 */
#include "GameMenuTestSupport.h"

#include "engine/kaGuiSlider.h"
#include "engine/kaGuiTextEntry.h"
#include "engine/kaGuiToggleButton.h"
#include "engine/kaMenuFocus.h"
#include "engine/kaTessera.h"
#include "board/BoardItem.h"
#include "game/PlayerProfile.h"
#include "board/PuzzleBoard.h"
#include "board/RoundRecording.h"
#include "game/menu/GameMenu.h"
#include "game/menu/HelpController.h"
#include "game/menu/HighscoreController.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/NameEntryController.h"
#include "game/menu/OptionsController.h"
#include "game/menu/ProfilesController.h"
#include "game/menu/ResultController.h"

#include <string>
#include <vector>

namespace
{
// The game played with the keyboard alone: every key goes through SDL's
// queue and the frame loop, and no mouse event is ever made.
class Keyboard : public GameMenuTest
{
protected:
    // Presses and lets go of the key, one frame each.
    void Key(SDLKey key, SDLMod mod = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        // The character travels in the unicode field for keys below 128, so typed text reaches a
        // text entry. For "Ann" the first key is 65, so the field carries 65 and the entry gets a
        // capital A.
        event.key.keysym.unicode = key < 128 ? static_cast<Uint16>(key) : 0;
        Push(event);
        app->RunFrame();
        event.type = SDL_KEYUP;
        Push(event);
        app->RunFrame();
    }

    // The face or picture names of what the keyboard reaches on the
    // screen or dialog on top, in its order.
    std::vector<std::string> FocusOrder()
    {
        std::vector<std::string> names;
        // kaMenuFocus::Order lists the widgets in the order the keyboard visits them. Each name is
        // cut to its stem as in Focused, so widgets that share a picture show the same name twice,
        // as the two sliders and the two profile toggles do below.
        for (GUI_Widget* widget : kaMenuFocus::Order(Menu().GetTopmost()))
        {
            std::string name = widget->GetName();
            name = name.substr(name.rfind('/') + 1);
            names.push_back(name.substr(0, name.find('.')));
        }
        return names;
    }

    // The name is cut the same way as in FocusOrder, so "dir/btn_daily.ext" gives "btn_daily"; the
    // result is empty when nothing has the focus.
    std::string Focused()
    {
        GUI_Widget* focus = Menu().GetFocus().GetFocus(Menu().GetTopmost());
        if (!focus)
            return "";
        std::string name = focus->GetName();
        name = name.substr(name.rfind('/') + 1);
        return name.substr(0, name.find('.'));
    }

    // Moves the focus with Tab until it is on that widget.
    void TabTo(const std::string& name)
    {
        // Twenty Tabs go past the end of every order listed here, so a widget that Tab never
        // reaches fails the ASSERT instead of looping forever.
        for (int i = 0; i < 20 && Focused() != name; ++i)
            Key(SDLK_TAB);
        ASSERT_EQ(Focused(), name);
    }

    void TypeName(const std::string& text)
    {
        // Each character is sent as its own key; Key explains how its case survives.
        for (char c : text)
            Key(static_cast<SDLKey>(c));
    }
};
}

TEST_F(Keyboard, EachScreenHasItsFocusOrder)
{
    GoTo(GameApplication::STATE_MAIN_MENU);
    // Over the main menu, the name entry's own three widgets are all the keyboard can reach.
    EXPECT_EQ(FocusOrder(), std::vector<std::string>({"textentry", "btn_name_ok", "btn_name_cancel"}))
        << "the name entry over the main menu";
    EXPECT_EQ(Focused(), "textentry") << "typing goes to the name at once";
    TypeName("Ann");
    Key(SDLK_RETURN);
    ASSERT_FALSE(Menu().GetNameEntry().IsOpen()) << "Return is OK";

    // The order of this array matters. After each menu screen's case the main menu is on top
    // again. "back to menu?" comes after "round" because it asks its question over the round that
    // case started.
    const struct
    {
        const char* what;
        std::vector<std::string> order;
    } screens[] = {
        {"main menu",
         {"btn_play", "btn_daily", "btn_profiles", "btn_help", "btn_highscore", "btn_options", "btn_credits",
          "btn_quit"}},
        {"players", {"tgl_profile", "tgl_profile", "btn_rename", "btn_delete", "btn_choose", "btn_prof_cancel"}},
        {"options", {"slider", "slider", "tgl_check", "btn_value", "btn_value", "btn_opt_close"}},
        {"highscores", {"btn_hs_daily", "btn_reset", "btn_online", "btn_hs_back"}},
        {"help", {"btn_help_controls", "btn_help_never", "btn_help_continue"}},
        {"credits", {"btn_credits_back"}},
        {"round", {"board", "btn_hint", "btn_ig_options", "btn_ig_quit"}},
        {"back to menu?", {"btn_yes", "btn_no"}},
    };
    for (const auto& screen : screens)
    {
        const std::string what = screen.what;
        if (what == "players")
            Menu().GetProfiles().Open();
        else if (what == "options")
            Menu().GetOptions().OpenOverMainMenu();
        else if (what == "highscores")
            Menu().GetHighscore().Show();
        else if (what == "help")
            Menu().ShowScreen(Menu().GetHelp());
        else if (what == "credits")
            GoTo(GameApplication::STATE_CREDITS);
        else if (what == "round")
            StartRound();
        else if (what == "back to menu?")
            Menu().AskBackToMenu();
        app->RunFrame();
        EXPECT_EQ(FocusOrder(), screen.order) << what;
        // Escape is the way out where there is one.
        if (what == "players" || what == "options")
        {
            // Players and options are panels: Escape closes them, and the main menu screen is on
            // top again.
            Key(SDLK_ESCAPE);
            EXPECT_EQ(Menu().GetTopmost(), Menu().GetMainMenu().GetScreen()) << what;
        }
        else if (what == "highscores" || what == "help" || what == "credits")
        {
            // Highscores, help and credits are left by a change of state back to STATE_MAIN_MENU,
            // with the main menu as the active screen.
            Key(SDLK_ESCAPE);
            EXPECT_EQ(State(), GameApplication::STATE_MAIN_MENU) << what;
            EXPECT_EQ(Menu().GetActiveMenuScreen(), Menu().GetMainMenu().GetScreen()) << what;
        }
        else if (what == "back to menu?")
        {
            // The question starts with No focused, and Escape answers No, so the round goes on in
            // STATE_ARCADE.
            EXPECT_EQ(Focused(), "btn_no") << "the safe answer first";
            Key(SDLK_ESCAPE);
            EXPECT_EQ(State(), GameApplication::STATE_ARCADE) << "Escape is No";
        }
    }
}

TEST_F(Keyboard, TabArrowsAndSlidersMoveWhereThePlayerLooks)
{
    StartWithPlayer("Ann");
    app->RunFrame();
    // The focus frame stays hidden until a key is pressed. The first Down only shows it, and the
    // second moves it.
    EXPECT_FALSE(Menu().GetFocus().IsShown()) << "no frame before a key";
    Key(SDLK_DOWN);
    EXPECT_TRUE(Menu().GetFocus().IsShown());
    EXPECT_EQ(Focused(), "btn_play") << "the first key shows the focus where it is";
    Key(SDLK_DOWN);
    EXPECT_EQ(Focused(), "btn_daily");
    // Shift-Tab moves back one widget; from the first button it wraps round to the last.
    Key(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(Focused(), "btn_play");
    Key(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(Focused(), "btn_quit") << "Tab goes round";

    TabTo("btn_options");
    Key(SDLK_RETURN);
    ASSERT_TRUE(Menu().GetOptions().IsOpen());
    EXPECT_EQ(Focused(), "slider");
    // The volume is read from the stored options. Two Lefts must lower it, and the Right
    // afterwards must leave it above zero even if the Lefts reached zero.
    const int before = Store().GetOptions().GetMusicVolume();
    Key(SDLK_LEFT);
    Key(SDLK_LEFT);
    EXPECT_LT(Store().GetOptions().GetMusicVolume(), before) << "Left turns the music down";
    Key(SDLK_RIGHT);
    EXPECT_GT(Store().GetOptions().GetMusicVolume(), 0);
    // Two Downs move past the second slider to the full-screen toggle.
    Key(SDLK_DOWN);
    Key(SDLK_DOWN);
    EXPECT_EQ(Focused(), "tgl_check");
    const bool fullScreen = Store().GetOptions().IsFullScreen();
    Key(SDLK_SPACE);
    EXPECT_NE(Store().GetOptions().IsFullScreen(), fullScreen) << "Space presses the toggle";
    // F11 works with the options panel open and flips full screen back to its value from before
    // Space. The toggle widget must follow that change.
    Key(SDLK_F11);
    EXPECT_EQ(Store().GetOptions().IsFullScreen(), fullScreen) << "F11 toggles full screen anywhere";
    EXPECT_EQ(Menu().GetOptions().GetFullScreenToggle()->GetState(), fullScreen) << "and the toggle shows it";
}

TEST_F(Keyboard, FromTheTitleThroughARoundToTheTableAndOutWithoutTheMouse)
{
    // Sixty frames on the title screen come before any key is pressed.
    Frames(60);
    Key(SDLK_RETURN);
    ASSERT_EQ(State(), GameApplication::STATE_MAIN_MENU) << "any key leaves the title";
    TypeName("Kim");
    Key(SDLK_RETURN);
    ASSERT_FALSE(Menu().GetNameEntry().IsOpen());

    // Play: the help comes first, Return on its first button.
    Key(SDLK_RETURN);
    // Return on btn_play, which has the focus first, opens the help before the round.
    ASSERT_EQ(Menu().GetActiveMenuScreen(), Menu().GetHelp().GetScreen());
    Key(SDLK_RETURN);
    app->RunFrame();
    ASSERT_EQ(State(), GameApplication::STATE_ARCADE);
    PuzzleBoard* board = app->GetBoard();
    ASSERT_NO_FATAL_FAILURE(SettleBoard());

    // The board has the focus: the arrows walk its cursor to a marble of a
    // move, Space picks it, an arrow swaps it.
    BoardItem* marble = nullptr;
    int column = 0;
    int row = 0;
    ASSERT_NO_FATAL_FAILURE(FindAMove(marble, column, row));
    // The first arrow shows the cursor. As in the pad test, each walk reads the cursor again after
    // every key.
    Key(SDLK_LEFT);
    ASSERT_TRUE(board->IsCursorShown());
    while (board->GetCursorColumn() != column)
        Key(board->GetCursorColumn() < column ? SDLK_RIGHT : SDLK_LEFT);
    while (board->GetCursorRow() != row)
        Key(board->GetCursorRow() < row ? SDLK_DOWN : SDLK_UP);
    Key(SDLK_SPACE);
    ASSERT_EQ(board->GetSelection(), marble);
    const int score = app->GetCurrentProfile()->GetRoundScore();
    // ROUND_FIRST_ITEM means one marble is picked. Each arrow tries to swap it with the neighbour
    // that way, and a round back in ROUND_IDLE with an unchanged score means the swap was undone.
    for (SDLKey arrow : {SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT, SDLK_UP})
    {
        if (board->GetRoundState() != PuzzleBoard::ROUND_FIRST_ITEM)
            break;
        Key(arrow);
        Frames(40);
        if (board->GetRoundState() == PuzzleBoard::ROUND_IDLE && app->GetCurrentProfile()->GetRoundScore() == score)
        {
            // That neighbour made no line and was swapped back: pick again.
            while (board->GetCursorColumn() != column)
                Key(board->GetCursorColumn() < column ? SDLK_RIGHT : SDLK_LEFT);
            // After the column, the row is walked the same way before Space picks the marble
            // again.
            while (board->GetCursorRow() != row)
                Key(board->GetCursorRow() < row ? SDLK_DOWN : SDLK_UP);
            Key(SDLK_SPACE);
        }
    }
    Frames(60);
    EXPECT_GT(app->GetCurrentProfile()->GetRoundScore(), score) << "a line made with the keys";

    // The clock runs out; H asks for a hint on the way.
    Key(SDLK_h);
    // The time left is set to 0.1 whatever it was: with 42.5 left, the call adds -42.4. Up to 1000
    // frames then wait for the clock to run out into STATE_ROUND_RESULT.
    board->AddTime(-board->GetTimeLeft() + 0.1f);
    for (int frame = 0; frame < 1000 && State() != GameApplication::STATE_ROUND_RESULT; ++frame)
        app->RunFrame();
    ASSERT_EQ(State(), GameApplication::STATE_ROUND_RESULT);
    // The result screen puts the focus on Again first.
    EXPECT_EQ(Focused(), "btn_again");
    // Right moves the focus to the next button, and Return there leads to STATE_HIGHSCORE.
    Key(SDLK_RIGHT);
    Key(SDLK_RETURN);
    app->RunFrame();
    ASSERT_EQ(State(), GameApplication::STATE_HIGHSCORE);
    Key(SDLK_ESCAPE);
    app->RunFrame();
    ASSERT_EQ(State(), GameApplication::STATE_MAIN_MENU);
    EXPECT_EQ(Focused(), "btn_play") << "a screen shown anew starts at its first";
    Key(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(Focused(), "btn_quit");
    // Return on Quit only asks the application to quit; IsQuitRequested reports it.
    Key(SDLK_RETURN);
    EXPECT_TRUE(app->IsQuitRequested());
}

TEST_F(Keyboard, TheHelpTurnsToItsControlsPageAndBackByMouseAndByKeys)
{
    StartWithPlayer("Ann");
    HelpController& help = Menu().GetHelp();
    Menu().ShowScreen(help);
    app->RunFrame();
    ASSERT_FALSE(help.IsShowingControls()) << "the help opens at the rules";
    // Click goes through the mouse. While the controls page shows, its own button is hidden, so
    // only one page button is there at a time.
    Click(Named(help.GetScreen(), "btn_help_controls"));
    ASSERT_TRUE(help.IsShowingControls());
    EXPECT_EQ(Named(help.GetScreen(), "btn_help_controls")->GetFlags() & GUI_FLAG_HIDDEN, GUI_FLAG_HIDDEN)
        << "one page button at a time";
    Click(Named(help.GetScreen(), "btn_help_rules"));
    ASSERT_FALSE(help.IsShowingControls());

    // TabTo and Return turn to the controls page, and the focus then moves to the rules button.
    TabTo("btn_help_controls");
    Key(SDLK_RETURN);
    ASSERT_TRUE(help.IsShowingControls());
    EXPECT_EQ(Focused(), "btn_help_rules") << "the keys turn back from where they turned";
    // Space presses the focused button just as Return does.
    Key(SDLK_SPACE);
    EXPECT_FALSE(help.IsShowingControls());
    TabTo("btn_help_controls");
    Key(SDLK_RETURN);
    ASSERT_TRUE(help.IsShowingControls());
    // Escape leaves the help for the main menu. Showing the help again must start it at the rules
    // page, whatever page it was left on.
    Key(SDLK_ESCAPE);
    app->RunFrame();
    ASSERT_EQ(State(), GameApplication::STATE_MAIN_MENU);
    Menu().ShowScreen(help);
    app->RunFrame();
    EXPECT_FALSE(help.IsShowingControls()) << "and opens at the rules again";
}
