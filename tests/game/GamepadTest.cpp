/*
 * Plays the game through pad input and checks that the menus, the board and the pause follow it.
 * The fixture's helpers each push an SDL joystick event and then its undoing onto the queue, with
 * one frame after each, so the game's own frame loop reads them as it would a pad's. Focused
 * reduces the widget with the focus on the topmost screen to its bare picture name. Two tests push
 * events straight into the queue. A third creates a kernel device through uinput, waits for the
 * game's periodic device check to open it, and pauses the round with its Start button.
 */
#include "GameMenuTestSupport.h"

#include "board/BoardItem.h"
#include "board/PuzzleBoard.h"
#include "engine/kaGamepad.h"
#include "engine/kaMenuFocus.h"
#include "game/PlayerProfile.h"
#include "game/menu/GameMenu.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/NameEntryController.h"
#include "game/menu/OptionsController.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The game played with a pad: its events go through SDL's queue and the
// frame loop as a real pad's would.
class Gamepad : public GameMenuTest
{
protected:
    // Presses and lets go of the button, one frame each.
    void Press(int button)
    {
        // Down and up each get a frame of their own, so the game sees the button go down in one
        // frame and come up in the next rather than both at once.
        SDL_Event event{};
        event.type = SDL_JOYBUTTONDOWN;
        event.jbutton.button = static_cast<Uint8>(button);
        event.jbutton.state = SDL_PRESSED;
        Push(event);
        app->RunFrame();
        event.type = SDL_JOYBUTTONUP;
        event.jbutton.state = SDL_RELEASED;
        Push(event);
        app->RunFrame();
    }

    // Tilts the hat one way and back.
    void Hat(Uint8 value)
    {
        // The second event puts the hat back to centred, so each call is one tilt; the menu loop
        // below relies on repeated tilts down each moving the focus one step.
        SDL_Event event{};
        event.type = SDL_JOYHATMOTION;
        event.jhat.value = value;
        Push(event);
        app->RunFrame();
        event.jhat.value = SDL_HAT_CENTERED;
        Push(event);
        app->RunFrame();
    }

    // Pushes the left stick all the way one way and lets it spring back.
    void Stick(int axis, int value)
    {
        // The callers pass the two ends of the Sint16 range, 32767 and -32768; a value of 0 lets
        // the stick spring back, so the next push is a new one.
        SDL_Event event{};
        event.type = SDL_JOYAXISMOTION;
        event.jaxis.axis = static_cast<Uint8>(axis);
        event.jaxis.value = static_cast<Sint16>(value);
        Push(event);
        app->RunFrame();
        event.jaxis.value = 0;
        Push(event);
        app->RunFrame();
    }

    // The name is cut after its last '/' and before its first '.', so "dir/btn_play.ext" gives
    // "btn_play". A name without '/' is kept whole, because rfind's npos plus one wraps to 0. The
    // result is empty when nothing on the topmost screen has the focus.
    std::string Focused()
    {
        GUI_Widget* focus = Menu().GetFocus().GetFocus(Menu().GetTopmost());
        if (!focus)
            return "";
        std::string name = focus->GetName();
        name = name.substr(name.rfind('/') + 1);
        return name.substr(0, name.find('.'));
    }
};
}

TEST_F(Gamepad, MovesThroughTheMenusAndSaysANameNeedsAKeyboard)
{
    GoTo(GameApplication::STATE_MAIN_MENU);
    // The main menu opens with the name entry over it, so this first A presses its OK while the
    // name is still empty.
    ASSERT_TRUE(Menu().GetNameEntry().IsOpen());
    Press(kaGamepad::BUTTON_A);
    EXPECT_TRUE(Menu().GetNameEntry().IsOpen()) << "an empty name is refused";
    EXPECT_STREQ(Menu().GetNameEntry().GetMessage(), "Typing a name needs a keyboard");
    // Once a name is typed, the same A closes the entry.
    Type("Ann");
    Press(kaGamepad::BUTTON_A);
    ASSERT_FALSE(Menu().GetNameEntry().IsOpen()) << "A is OK";

    // The focus frame is hidden until the first input, so this tilt only shows it and moves
    // nothing.
    Hat(SDL_HAT_DOWN);
    EXPECT_EQ(Focused(), "btn_play") << "the first press shows the focus where it is";
    Press(kaGamepad::BUTTON_DPAD_DOWN);
    EXPECT_EQ(Focused(), "btn_daily");
    // Axis 1 pushed to its positive end moves the focus down one button, as the d-pad does.
    Stick(1, 32767);
    EXPECT_EQ(Focused(), "btn_profiles");
    // From btn_profiles, the stick up and then the hat up take the focus back two buttons to
    // btn_play.
    Stick(1, -32768);
    Hat(SDL_HAT_UP);
    EXPECT_EQ(Focused(), "btn_play");
    // The loop gives up after ten tilts, so a focus that never reaches Options fails the ASSERT
    // below instead of looping forever.
    for (int i = 0; i < 10 && Focused() != "btn_options"; ++i)
        Hat(SDL_HAT_DOWN);
    ASSERT_EQ(Focused(), "btn_options");
    Press(kaGamepad::BUTTON_A);
    ASSERT_TRUE(Menu().GetOptions().IsOpen()) << "A presses";
    // B closes the options panel and leaves the main menu screen on top again.
    Press(kaGamepad::BUTTON_B);
    EXPECT_FALSE(Menu().GetOptions().IsOpen()) << "B goes back";
    EXPECT_EQ(Menu().GetTopmost(), Menu().GetMainMenu().GetScreen());
}

TEST_F(Gamepad, SwapsOnTheBoardAndPausesWithStart)
{
    StartWithPlayer("Ann");
    StartRound();
    PuzzleBoard* board = app->GetBoard();
    ASSERT_NO_FATAL_FAILURE(SettleBoard());

    // The d-pad walks the cursor to a marble of a move, A picks it, and
    // the d-pad swaps it with the neighbour that makes the line.
    BoardItem* marble = nullptr;
    int column = 0;
    int row = 0;
    // FindAMove fills in a marble that can make a line, together with its cursor column and row.
    ASSERT_NO_FATAL_FAILURE(FindAMove(marble, column, row));
    // This tilt must at least show the cursor. The walk below reads the cursor again after each
    // tilt, so it works whether or not this tilt also moved it.
    Hat(SDL_HAT_LEFT);
    ASSERT_TRUE(board->IsCursorShown());
    // The cursor is walked along the column first, then along the row, one tilt per step, and A
    // then picks the marble under it.
    auto pick = [&] {
        while (board->GetCursorColumn() != column)
            Hat(board->GetCursorColumn() < column ? SDL_HAT_RIGHT : SDL_HAT_LEFT);
        while (board->GetCursorRow() != row)
            Hat(board->GetCursorRow() < row ? SDL_HAT_DOWN : SDL_HAT_UP);
        Press(kaGamepad::BUTTON_A);
    };
    pick();
    ASSERT_EQ(board->GetSelection(), marble);
    const int score = app->GetCurrentProfile()->GetRoundScore();
    // ROUND_FIRST_ITEM is the state with one marble picked. Each way is tried only while that
    // state holds, so the loop stops at the first swap the board takes.
    for (int way : {SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_UP})
    {
        if (board->GetRoundState() != PuzzleBoard::ROUND_FIRST_ITEM)
            break;
        // Forty frames let the swap, and any swap back, play out before the state and the score
        // are read.
        Hat(static_cast<Uint8>(way));
        Frames(40);
        // That neighbour made no line and was swapped back: pick again.
        if (board->GetRoundState() == PuzzleBoard::ROUND_IDLE && app->GetCurrentProfile()->GetRoundScore() == score)
            pick();
    }
    Frames(60);
    EXPECT_GT(app->GetCurrentProfile()->GetRoundScore(), score) << "a line made with the pad";

    // Start is pressed only once the round is idle again, and the wait is capped at 1000 frames.
    for (int frame = 0; frame < 1000 && board->GetRoundState() != PuzzleBoard::ROUND_IDLE; ++frame)
        app->RunFrame();
    ASSERT_FALSE(board->IsPaused());
    // Each Press runs two frames, so the second Start is a separate press.
    Press(kaGamepad::BUTTON_START);
    EXPECT_TRUE(board->IsPaused()) << "Start pauses";
    Press(kaGamepad::BUTTON_START);
    EXPECT_FALSE(board->IsPaused()) << "and goes on";
}

// A pad made through the kernel, as a player's would be plugged in while
// the game runs: the game finds it at its next look at the devices, and
// its Start pauses the round.
TEST_F(Gamepad, AVirtualPadPluggedInWhileRunning)
{
    // Opened write-only and non-blocking. Where the device cannot be opened, for example without
    // permission, the test is skipped rather than failed.
    const int pad = open("/dev/uinput", O_WRONLY | O_NONBLOCK);
    if (pad < 0)
        GTEST_SKIP() << "no virtual pad: /dev/uinput cannot be opened here (" << std::strerror(errno) << ")";
    StartWithPlayer("Ann");
    StartRound();

    // Every event type, button and axis must be declared before UI_DEV_CREATE, because the device
    // is made with exactly what has been declared.
    ioctl(pad, UI_SET_EVBIT, EV_KEY);
    for (int button : {BTN_SOUTH, BTN_EAST, BTN_WEST, BTN_NORTH, BTN_TL, BTN_TR, BTN_SELECT, BTN_START, BTN_MODE,
                       BTN_THUMBL, BTN_THUMBR})
        ioctl(pad, UI_SET_KEYBIT, button);
    // Axes need EV_ABS as well as a bit each, set in the loop below together with their ranges.
    ioctl(pad, UI_SET_EVBIT, EV_ABS);
    uinput_user_dev device{};
    std::snprintf(device.name, sizeof(device.name), "Marblefall test pad");
    // A pad whose layout SDL knows, so that it comes in the standard one.
    device.id.bustype = BUS_USB;
    device.id.vendor = 0x045e;
    device.id.product = 0x028e;
    device.id.version = 0x110;
    for (int axis : {ABS_X, ABS_Y, ABS_RX, ABS_RY, ABS_Z, ABS_RZ, ABS_HAT0X, ABS_HAT0Y})
    {
        ioctl(pad, UI_SET_ABSBIT, axis);
        const bool hat = axis == ABS_HAT0X || axis == ABS_HAT0Y;
        const bool trigger = axis == ABS_Z || axis == ABS_RZ;
        // Hats report -1, 0 or 1. The two triggers report 0 to 255, and the sticks use the full
        // signed 16-bit range.
        device.absmin[axis] = hat ? -1 : (trigger ? 0 : -32768);
        device.absmax[axis] = hat ? 1 : (trigger ? 255 : 32767);
    }
    // This is the uinput_user_dev way of setting up: name, id and axis ranges are written in one
    // block before the device is created.
    ASSERT_EQ(write(pad, &device, sizeof(device)), static_cast<ssize_t>(sizeof(device)));
    ASSERT_EQ(ioctl(pad, UI_DEV_CREATE), 0);

    const kaGamepad& found = kaVideoSystem::GetInstance()->GetGamepad();
    const Uint32 start = SDL_GetTicks();
    // The game looks for new devices once every CHECK_INTERVAL_MS. Three intervals of frames, 10
    // ms apart, therefore give it at least one look. GetOpenCount stays 0 until the pad is opened.
    while (found.GetOpenCount() == 0 && SDL_GetTicks() - start < 3 * kaGamepad::CHECK_INTERVAL_MS)
    {
        app->RunFrame();
        SDL_Delay(10);
    }
    EXPECT_GT(found.GetOpenCount(), 0) << "the pad plugged in was opened";

    // Each write goes through the kernel as an event from the device. A failed or short write
    // fails the test from inside the lambda.
    auto send = [pad](int type, int code, int value) {
        input_event event{};
        event.type = static_cast<__u16>(type);
        event.code = static_cast<__u16>(code);
        event.value = value;
        ASSERT_EQ(write(pad, &event, sizeof(event)), static_cast<ssize_t>(sizeof(event)));
    };
    PuzzleBoard* board = app->GetBoard();
    ASSERT_FALSE(board->IsPaused());
    // Start goes down and then up, and each change is followed by SYN_REPORT, which ends the
    // packet of events the kernel hands to readers.
    for (int value : {1, 0})
    {
        send(EV_KEY, BTN_START, value);
        send(EV_SYN, SYN_REPORT, 0);
    }
    // The test allows up to a second of frames for the two events to come through SDL and reach
    // the board.
    for (Uint32 waited = SDL_GetTicks(); !board->IsPaused() && SDL_GetTicks() - waited < 1000;)
    {
        app->RunFrame();
        SDL_Delay(10);
    }
    EXPECT_TRUE(board->IsPaused()) << "the virtual pad's Start pauses";
    // The device is destroyed, which unplugs it, before its descriptor is closed.
    ioctl(pad, UI_DEV_DESTROY);
    close(pad);
}
