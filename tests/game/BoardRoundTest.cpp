/*
 * Drives the PuzzleBoard round state machine through the RoundTest fixture. Each test lays marbles
 * from strings, feeds clicks, key releases, key presses and mouse motion through DispatchEvent,
 * and advances time with Update(1.0f) frames. It then checks the round state, selection, clock,
 * combo, score and the sounds and indicators the board recorded. Sixty such frames take one second
 * off the clock. Tests that loop over cases call SetUp and TearDown themselves so that each case
 * starts from a fresh fixture.
 */
#include "RoundTestBoard.h"
#include "board/RoundRecording.h"
#include "engine/kaFiniteStateMachineState.h"
#include "engine/kaFiniteStateMachineTestSupport.h"

#include <algorithm>

namespace
{
// A board with a move (row 6 holds a pair of 0s) and no line.
const std::vector<std::string> PLAYABLE_BOARD = {"01230123", "23012301", "01230123", "23012301",
                                                 "01230123", "23012301", "01200123", "23012301"};

// Adds nothing to RoundTest; it only gives these tests their group name.
class BoardRound : public RoundTest
{
};
}

TEST_F(BoardRound, EveryStateIsThereNamedStartingWithStart)
{
    RecordingBoard fresh(feedback);
    // The machine's named state ids must equal IdRange(ROUND_START, ROUND_QUIT), so a state added
    // outside that range, or left unnamed, fails here before Init is ever called.
    EXPECT_EQ(NamedStateIds(*fresh.GetRoundMachine()), IdRange(PuzzleBoard::ROUND_START, PuzzleBoard::ROUND_QUIT));
    EXPECT_EQ(fresh.GetRoundState(), PuzzleBoard::ROUND_START);
    EXPECT_EQ(fresh.GetCombo(), 1);
    EXPECT_EQ(fresh.GetMultiplier(), 1);
    EXPECT_FALSE(fresh.IsRoundOver());
}

TEST_F(BoardRound, StartDealsTheLevelAndSpiralsTheBoardIn)
{
    RecordingBoard fresh(feedback);
    fresh.Init(240, 48, PuzzleBoard::MODE_ARCADE, 0);
    // One frame after Init the round is still in ROUND_START with level 1 dealt: four kinds, sixty
    // seconds and a hundred items to clear, and only the fill sound has played.
    fresh.Update(1.0f);
    EXPECT_EQ(fresh.GetRoundState(), PuzzleBoard::ROUND_START);
    EXPECT_EQ(fresh.GetKindList(), std::vector<int>({0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(fresh.GetTimeLeft(), 60.0f);
    EXPECT_EQ(fresh.GetItemsToClear(), 100);
    EXPECT_EQ(Profile().GetBestLevel(), 1);
    EXPECT_EQ(feedback.sounds, std::vector<int>({PuzzleBoard::SOUND_FILL}));
    ASSERT_EQ(fresh.GetItems().size(), 64u);
    for (const BoardItem* item : fresh.GetItems())
        EXPECT_EQ(item->GetState(), BoardItem::STATE_CYCLE_IN);

    // Three seconds of spiral, and no time passes meanwhile.
    int frames = 0;
    // The 1000-frame cap makes the test fail rather than hang if ROUND_START never ends; 179 to
    // 182 frames is about three seconds.
    while (fresh.GetRoundState() == PuzzleBoard::ROUND_START && frames < 1000)
    {
        fresh.Update(1.0f);
        ++frames;
    }
    EXPECT_EQ(fresh.GetRoundState(), PuzzleBoard::ROUND_IDLE);
    EXPECT_GE(frames, 179);
    EXPECT_LE(frames, 182);
    EXPECT_LT(fresh.GetTimeLeft(), 60.0f);
    EXPECT_GT(fresh.GetTimeLeft(), 59.9f);
}

TEST_F(BoardRound, ClicksSelectMoveTheSelectionAndLetGo)
{
    // At takes (column, row); (5, 5) shares neither row nor column with (0, 0), so it is no
    // neighbour.
    Lay(PLAYABLE_BOARD);
    BoardItem* first = At(0, 0);
    BoardItem* far = At(5, 5);

    Click(0, 0);
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_FIRST_ITEM);
    EXPECT_EQ(board.GetSelection(), first);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_EQ(feedback.sounds, std::vector<int>({PuzzleBoard::SOUND_CLICK}));

    // Not a neighbour: the selection moves without a swap.
    Click(5, 5);
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_FIRST_ITEM);
    EXPECT_EQ(board.GetSelection(), far);
    EXPECT_FALSE(first->IsSelected());
    EXPECT_TRUE(far->IsSelected());
    EXPECT_EQ(CountInState(BoardItem::STATE_SWAP), 0);

    // The selected item again.
    Click(5, 5);
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_IDLE);
    EXPECT_EQ(board.GetSelection(), nullptr);
    EXPECT_FALSE(far->IsSelected());
}

TEST_F(BoardRound, AKeyboardSwapGivesTheBoardAMouseSwapGives)
{
    // Two marbles of a move swapped, once by two clicks and once by the
    // keys, then the round runs on with the same random numbers.
    std::string boards[2];
    // Each pass runs SetUp and TearDown itself, so both swaps start from the same fixture and
    // their final boards can be compared string for string.
    for (int keys = 0; keys < 2; ++keys)
    {
        SetUp();
        Lay(PLAYABLE_BOARD);
        // Swapping (2, 6) with the 0 below it lines up three 0s in row 6.
        if (!keys)
        {
            Click(2, 6);
            Click(2, 7);
        }
        else
        {
            // Builds an SDL_KEYDOWN event and passes its address as the third DispatchEvent
            // argument, cast to unsigned long, as the mouse tests do.
            const auto press = [this](SDLKey key) {
                SDL_Event event{};
                event.type = SDL_KEYDOWN;
                event.key.keysym.sym = key;
                board.DispatchEvent(SDL_KEYDOWN, nullptr, reinterpret_cast<unsigned long>(&event), 0, 0, 0);
            };
            // The cursor appears at column 4, row 4; two more LEFTs bring the column to 2 and two
            // DOWNs bring the row from 4 to 6.
            press(SDLK_LEFT);
            EXPECT_TRUE(board.IsCursorShown());
            EXPECT_EQ(board.GetCursorColumn(), 4) << "the first key only shows the cursor";
            for (SDLKey key : {SDLK_LEFT, SDLK_LEFT, SDLK_DOWN, SDLK_DOWN})
                press(key);
            ASSERT_EQ(board.GetCursorColumn(), 2);
            ASSERT_EQ(board.GetCursorRow(), 6);
            // SPACE selects the marble under the cursor; with a selection held, the DOWN that
            // follows swaps it with (2, 7), which is why the round is in ROUND_SWAP afterwards.
            press(SDLK_SPACE);
            EXPECT_EQ(board.GetSelection(), At(2, 6));
            press(SDLK_DOWN);
            EXPECT_EQ(board.GetCursorRow(), 7) << "the cursor follows the marble";
        }
        EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_SWAP);
        // Both routes must record the same two clicks, so the keyboard swap sounds like the mouse
        // swap.
        EXPECT_EQ(feedback.sounds, std::vector<int>({PuzzleBoard::SOUND_CLICK, PuzzleBoard::SOUND_CLICK}));
        // Six hundred frames, ten seconds, run the swap and everything it sets off before the
        // board is described.
        for (int frame = 0; frame < 600; ++frame)
            board.Update(1.0f);
        boards[keys] = RoundRecording::DescribeBoard(board).board;
        EXPECT_GT(Profile().GetRoundScore(), 0);
        TearDown();
    }
    EXPECT_EQ(boards[1], boards[0]);
}

TEST_F(BoardRound, DraggingAMarbleAThirdOfACellSwapsItWithThatNeighbour)
{
    // One drag from the centre of (3, 3): the offset in pixels, whether the left button is held,
    // and the expected partner, where {-1, -1} means no swap.
    struct Case
    {
        const char* what;
        int dx;
        int dy;
        bool held;
        int swapsWith[2];
    };
    // From (3, 3): the longer direction of the drag picks the neighbour.
    const Case cases[] = {
        {"right", 22, 5, true, {4, 3}},     {"up", -4, -21, true, {3, 2}},
        {"short of a third", 20, 0, true, {-1, -1}}, {"button let go", 30, 0, false, {-1, -1}},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Lay(PLAYABLE_BOARD);
        BoardItem* dragged = At(3, 3);
        Click(3, 3);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        // With no button held (state 0), even a 30-pixel drag swaps nothing.
        motion.motion.state = c.held ? SDL_BUTTON(SDL_BUTTON_LEFT) : 0;
        // CellX(3) + 32 is taken as the cell's centre; 20 pixels right falls short of the swap
        // distance and 22 pixels reaches it. In the up case, |dy| 21 beats |dx| 4, so the
        // neighbour above, (3, 2), is chosen.
        motion.motion.x = static_cast<Uint16>(CellX(3) + 32 + c.dx);
        motion.motion.y = static_cast<Uint16>(CellY(3) + 32 + c.dy);
        board.DispatchEvent(SDL_MOUSEMOTION, nullptr, reinterpret_cast<unsigned long>(&motion), 0, 0, 0);
        if (c.swapsWith[0] < 0)
        {
            EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_FIRST_ITEM) << c.what;
            EXPECT_EQ(board.GetSelection(), dragged) << c.what;
        }
        else
        {
            EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_SWAP) << c.what;
            EXPECT_EQ(dragged->GetState(), BoardItem::STATE_SWAP) << c.what;
            EXPECT_EQ(At(c.swapsWith[0], c.swapsWith[1])->GetState(), BoardItem::STATE_SWAP) << c.what;
            EXPECT_EQ(feedback.sounds, std::vector<int>({PuzzleBoard::SOUND_CLICK, PuzzleBoard::SOUND_CLICK}))
                << "as two clicks, " << c.what;
        }
        TearDown();
    }

    // A drag off the board's edge swaps nothing.
    Lay(PLAYABLE_BOARD);
    Click(0, 0);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.state = SDL_BUTTON(SDL_BUTTON_LEFT);
    // Thirty pixels left of the centre of column 0 points to a column that does not exist.
    motion.motion.x = static_cast<Uint16>(CellX(0) + 32 - 30);
    motion.motion.y = static_cast<Uint16>(CellY(0) + 32);
    board.DispatchEvent(SDL_MOUSEMOTION, nullptr, reinterpret_cast<unsigned long>(&motion), 0, 0, 0);
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_FIRST_ITEM);
}

TEST_F(BoardRound, ClicksBesideItemsAndOtherButtonsAreIgnored)
{
    // Only (0, 0) holds a marble, so the click on (3, 3) lands on an empty cell and selects
    // nothing.
    Lay({"0......."});
    Click(3, 3);
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_IDLE);

    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.x = 250;
    right.button.y = 500;
    // A right button press is ignored wherever it lands.
    board.DispatchEvent(SDL_MOUSEBUTTONDOWN, nullptr, reinterpret_cast<unsigned long>(&right), 0, 0, 0);
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_IDLE);
    // A button release is not a click.
    right.type = SDL_MOUSEBUTTONUP;
    right.button.button = SDL_BUTTON_LEFT;
    // The same event struct is reused as a left button release; DispatchEvent reports it as not
    // handled.
    EXPECT_FALSE(
        board.DispatchEvent(SDL_MOUSEBUTTONUP, nullptr, reinterpret_cast<unsigned long>(&right), 0, 0, 0));
    // A zero event pointer is reported as not handled as well.
    EXPECT_FALSE(board.DispatchEvent(SDL_MOUSEBUTTONDOWN, nullptr, 0, 0, 0, 0));
    EXPECT_TRUE(feedback.sounds.empty());
}

TEST_F(BoardRound, PauseKeyTogglesExceptInGameOverAndEscapeAsksForTheMenu)
{
    // Pause toggles on key release, so ReleaseKey is used rather than a press.
    ReleaseKey(SDLK_p);
    EXPECT_TRUE(board.IsPaused());
    ReleaseKey(SDLK_p);
    EXPECT_FALSE(board.IsPaused());

    // Forces the machine into ROUND_GAME_OVER, where P no longer toggles pause.
    board.GetRoundMachine()->SetCurrentStateAfterLoad(PuzzleBoard::ROUND_GAME_OVER);
    ReleaseKey(SDLK_p);
    EXPECT_FALSE(board.IsPaused());

    ReleaseKey(SDLK_ESCAPE);
    EXPECT_EQ(feedback.menuRequests, 1);
    // SPACE requests no menu; only ESCAPE did, so the count stays at 1.
    ReleaseKey(SDLK_SPACE);
    EXPECT_EQ(feedback.menuRequests, 1);
    EXPECT_FALSE(board.IsPaused());
}

TEST_F(BoardRound, WhilePausedNothingMovesAndOnlyThePauseSpriteShows)
{
    Lay(PLAYABLE_BOARD);
    board.SetPaused(true);
    // While paused the click is ignored and sixty frames leave both the clock and the profile's
    // play time untouched.
    Click(0, 0);
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_IDLE);
    for (int frame = 0; frame < 60; ++frame)
        board.Update(1.0f);
    EXPECT_FLOAT_EQ(board.GetTimeLeft(), 60.0f);
    EXPECT_FLOAT_EQ(Profile().GetPlayTime(), 0.0f);

    kaGuiSurface* screen = BoardTestSprites::MakeScreen();
    board.Draw(screen);
    // The pause picture is 32 pixels wide, centred on (496, 304).
    EXPECT_EQ(BoardTestSprites::PixelAt(screen, 496, 304), BoardTestSprites::Colour(screen, 0x808080));
    // A pixel away from the pause picture stays 0, so the board itself was not drawn.
    EXPECT_EQ(BoardTestSprites::PixelAt(screen, 250, 60), 0);
    // Releases the screen surface made by MakeScreen.
    screen->DecRef();

    // Init lifts the pause.
    board.Init(240, 48, PuzzleBoard::MODE_ARCADE, 0);
    EXPECT_FALSE(board.IsPaused());
}

TEST_F(BoardRound, TimeRunsWithTheLevelAndNeverExceedsSixtySeconds)
{
    Lay(PLAYABLE_BOARD);
    // AddTime never lets the clock exceed 60, so adding 100 seconds to a full clock leaves it at
    // 60.
    board.AddTime(100.0f);
    EXPECT_FLOAT_EQ(board.GetTimeLeft(), 60.0f);
    for (int frame = 0; frame < 60; ++frame)
        board.Update(1.0f);
    // Sixty frames move one second from the clock onto the play time.
    EXPECT_NEAR(board.GetTimeLeft(), 59.0f, 0.001f);
    EXPECT_NEAR(Profile().GetPlayTime(), 1.0f, 0.001f);

    // A line of three with half a second missing fills the clock only up to
    // sixty.
    board.DeleteAllItems();
    Lay({"000....."});
    // After the frames above, the clock is near 59; adding 0.5 gives about 59.5, and the line
    // fills it only to 60.
    board.AddTime(0.5f);
    ASSERT_TRUE(board.FindLines());
    EXPECT_FLOAT_EQ(board.GetTimeLeft(), 60.0f);
}

TEST_F(BoardRound, PointsGrowWithEveryTenLinesOfACombo)
{
    struct Case
    {
        int combo;
        int points;
    };
    // Points follow base × (1 + combo / 10) with integer division: combo 45 gives 10 × (1 + 4) =
    // 50. ResetCombo before each case keeps the combos from adding up.
    const Case cases[] = {{1, 10}, {9, 10}, {10, 20}, {19, 20}, {20, 30}, {45, 50}};
    for (const Case& c : cases)
    {
        board.ResetCombo(false);
        RaiseCombo(c.combo);
        EXPECT_EQ(board.AddScore(10), c.points) << c.combo;
    }
    // The score sums every case: 10 + 10 + 20 + 20 + 30 + 50 = 140.
    EXPECT_EQ(Profile().GetRoundScore(), 10 + 10 + 20 + 20 + 30 + 50);
}

TEST_F(BoardRound, TwentiethLineShowsTheSecondComboIndicatorAndTriplesPoints)
{
    RaiseCombo(19);
    // Forget clears what was recorded, so only the line's own indicator and sounds are checked.
    board.Forget();
    Lay({"000....."});
    ASSERT_TRUE(board.FindLines());
    EXPECT_EQ(board.GetCombo(), 20);
    EXPECT_EQ(board.GetBestCombo(), 20);
    // Combo 20 gives a multiplier of 1 + 20 / 10 = 3, and the expected score is 3 × 30.
    EXPECT_EQ(board.GetMultiplier(), 3);
    EXPECT_EQ(board.indicators, std::vector<int>({PuzzleBoard::INDICATOR_COMBO + 1}));
    EXPECT_TRUE(board.Played(PuzzleBoard::SOUND_COMBO));
    EXPECT_EQ(Profile().GetRoundScore(), 3 * 30);

    // The ninth and the forty-ninth line show the first and the last.
    board.ResetCombo(false);
    board.Forget();
    // RaiseCombo raises the combo to the given count, passing 10, 20, 30, 40 and 50. That shows
    // five indicators; the index stops at INDICATOR_COMBO + 3, so the fifth repeats the fourth.
    RaiseCombo(10);
    RaiseCombo(50);
    EXPECT_EQ(board.indicators,
              std::vector<int>({PuzzleBoard::INDICATOR_COMBO, PuzzleBoard::INDICATOR_COMBO + 1,
                                PuzzleBoard::INDICATOR_COMBO + 2, PuzzleBoard::INDICATOR_COMBO + 3,
                                PuzzleBoard::INDICATOR_COMBO + 3}));
}

TEST_F(BoardRound, ComboEndsWhenItsTimerRunsOut)
{
    Lay(PLAYABLE_BOARD);
    RaiseCombo(7);
    // A raised combo gets five seconds. 299 frames stay just under that and keep combo 7; two more
    // frames pass it.
    EXPECT_FLOAT_EQ(board.GetComboTimer(), 5.0f);
    for (int frame = 0; frame < 299; ++frame)
        board.Update(1.0f);
    EXPECT_EQ(board.GetCombo(), 7);
    board.Update(1.0f);
    board.Update(1.0f);
    EXPECT_EQ(board.GetCombo(), 1);
    EXPECT_FLOAT_EQ(board.GetComboTimer(), 0.0f);
    EXPECT_TRUE(board.Played(PuzzleBoard::SOUND_COMBO_LOST));
    EXPECT_EQ(board.GetBestCombo(), 7);
}

TEST_F(BoardRound, CompletedLevelWinsOverTimeOutAndTheNextLevelStarts)
{
    // A hundred items cleared one by one, then the clock runs out in the
    // same frame.
    for (int item = 0; item < 100; ++item)
    {
        board.DeleteAllItems();
        // item % 4 cycles through all four kinds; each lone marble is exploded directly, bringing
        // the items to clear from 100 down to 0.
        Place(0, 7, item % 4);
        PuzzleBoard::Grid grid;
        board.BuildGrid(grid);
        PuzzleBoard::sBox box;
        board.ExplodeItem(grid, CellX(0), CellY(7), 0, box);
    }
    board.DeleteAllItems();
    Lay(PLAYABLE_BOARD);
    board.ResetCombo(false);
    RaiseCombo(4);
    EXPECT_EQ(board.GetItemsToClear(), 0);
    // Empties the clock, so in the next frame the completed level and the time-out coincide.
    board.AddTime(-60.0f);
    board.Update(1.0f);
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_NEXT_LEVEL);
    // The level is still 1 in ROUND_NEXT_LEVEL; it becomes 2 once the round reaches ROUND_START
    // again, as the best level shows.
    EXPECT_EQ(board.GetLevel(), 1);
    EXPECT_TRUE(board.Played(PuzzleBoard::SOUND_LEVEL_COMPLETE));
    EXPECT_FALSE(board.Played(PuzzleBoard::SOUND_GAME_OVER));
    EXPECT_EQ(board.indicators, std::vector<int>({PuzzleBoard::INDICATOR_LEVEL_COMPLETE}));
    EXPECT_EQ(CountInState(BoardItem::STATE_CLEAR), 64);
    // A running combo gets a fresh five seconds across the break.
    EXPECT_FLOAT_EQ(board.GetComboTimer(), 5.0f);

    // RunUntil gives up after 400 frames.
    ASSERT_TRUE(RunUntil(PuzzleBoard::ROUND_START, 400));
    EXPECT_EQ(feedback.backgrounds, std::vector<int>({1}));
    EXPECT_FLOAT_EQ(board.GetTimeLeft(), 60.0f);
    // Level 2 asks for 150 items and switches to background 1.
    EXPECT_EQ(board.GetItemsToClear(), 150);
    EXPECT_EQ(Profile().GetBestLevel(), 2);
    EXPECT_EQ(board.GetItems().size(), 64u);
    // Level 2 scores one and a half times, truncated.
    board.ResetCombo(false);
    // 10 × 1.5 = 15, while 1 × 1.5 = 1.5 truncates to 1.
    EXPECT_EQ(board.AddScore(10), 15);
    EXPECT_EQ(board.AddScore(1), 1);
}

TEST_F(BoardRound, LinesExplodingInOvertimePayWhatTheClockOwesFirst)
{
    // A fall or an explosion may run the clock below zero; the seconds of
    // the lines it brings are added to what is owed, not to zero.
    Lay({"000....."});
    // The clock goes from 60 to −0.5; the line adds three seconds to that, which gives 2.5.
    board.AddTime(-60.5f);
    ASSERT_TRUE(board.FindLines());
    EXPECT_FLOAT_EQ(board.GetTimeLeft(), 2.5f);
    ASSERT_TRUE(RunUntil(PuzzleBoard::ROUND_IDLE));
    EXPECT_NE(board.GetRoundState(), PuzzleBoard::ROUND_GAME_OVER);
}

TEST_F(BoardRound, TimeOutEndsTheRoundAfterFiveSeconds)
{
    Lay(PLAYABLE_BOARD);
    Click(0, 0);
    // Only 0.01 s is left. The first frame, about 0.0167 s, runs the clock out to about −0.0067,
    // inside the −0.02 bound, and the round is in ROUND_GAME_OVER after the second frame.
    board.AddTime(-59.99f);
    board.Update(1.0f);
    board.Update(1.0f);
    EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_GAME_OVER);
    EXPECT_EQ(board.GetSelection(), nullptr);
    // The clock is not stopped at zero: the frame that ran out owes a little.
    EXPECT_LE(board.GetTimeLeft(), 0.0f);
    EXPECT_GT(board.GetTimeLeft(), -0.02f);
    EXPECT_TRUE(board.Played(PuzzleBoard::SOUND_GAME_OVER));
    EXPECT_EQ(board.indicators, std::vector<int>({PuzzleBoard::INDICATOR_GAME_OVER}));
    int frames = 0;
    // 299 to 302 frames is about five seconds from game over to the end of the round, by which
    // time every item has been removed.
    while (!board.IsRoundOver() && frames < 1000)
    {
        board.Update(1.0f);
        ++frames;
    }
    EXPECT_TRUE(board.IsRoundOver());
    EXPECT_GE(frames, 299);
    EXPECT_LE(frames, 302);
    EXPECT_TRUE(board.GetItems().empty());
}

TEST_F(BoardRound, SoundsOfAFramePlayOnceHoweverManyItemsCauseThem)
{
    Lay({"000....."});
    ASSERT_TRUE(board.FindLines());
    board.Forget();
    // Thirty frames let the three marbles explode; each asks for SOUND_EXPLODED, yet it is
    // recorded once, and the exploded flag is cleared afterwards.
    for (int frame = 0; frame < 30; ++frame)
        board.Update(1.0f);
    EXPECT_EQ(std::count(feedback.sounds.begin(), feedback.sounds.end(), static_cast<int>(PuzzleBoard::SOUND_EXPLODED)), 1);
    EXPECT_FALSE(board.HasExploded());
}
