/*
 * Checks RoundRecording's text format and the replay of recorded rounds. One group of tests feeds
 * damaged text to Parse and checks that the error names the line. Others write recordings with
 * ToText and read them back, and probe the step, frame and file-size limits as well as Load and
 * Save. The RoundReplay fixture drives seeded RecordingBoards with scripted SDL mouse and key
 * events and records each round. It then parses the text and runs RoundReplayer on a fresh board
 * of the same seed, expecting the same board, score and time. The last tests pin down what this
 * determinism rests on: seeded fills, item order, and boards replayed on several threads at once.
 */
#include "FuzzSeeds.h"
#include "RoundTestBoard.h"
#include "board/RoundRecording.h"
#include "board/RoundReplayer.h"
#include "engine/kaFileTestSupport.h"

#include <cstring>
#include <thread>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

// Failures show the outcome as a person reads it.
void PrintTo(const RoundRecording::sOutcome& outcome, std::ostream* out)
{
    *out << outcome.Describe() << ", board " << outcome.board;
}

namespace
{
// Files of the first format, from before the rules had a number, and of
// the format written now.
const std::string HEADER = "marblefall round 1\n";
// The second format needs a rules line straight after the header and before the seed.
const std::string RULED = "marblefall round 2\nrules 1\n";
// Eight groups of eight '.' joined by '/', the board shape an outcome line takes. Parse refuses a
// shorter board or a character outside the format.
const std::string EMPTY_BOARD = "......../......../......../......../......../......../......../........";

// Rounds played on seeded boards by a player who clicks, asks for hints and
// pauses, noted in a recording.
class RoundReplay : public testing::Test
{
protected:
    // The round score lives on the feedback's player profile, which every board made with this
    // feedback shares, so replays zero it before running.
    PlayerProfile& Profile() { return feedback.player; }

    RecordingFeedback feedback;

    static void Click(PuzzleBoard& board, int column, int row)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        // Hits a point inside the cell that shifts by a pixel per column and per row. Column 7
        // gives 240 + 448 + 20 + 7 = 715 and row 7 gives 48 + 448 + 40 - 7 = 529, both inside the
        // last cell. A column or row of -1 or 8 lands off the board.
        event.button.x = static_cast<Uint16>(240 + column * 64 + 20 + column);
        event.button.y = static_cast<Uint16>(48 + row * 64 + 40 - row);
        // The event is handed over as its address cast to an integer argument.
        board.DispatchEvent(SDL_MOUSEBUTTONDOWN, nullptr, reinterpret_cast<unsigned long>(&event), 0, 0, 0);
    }

    // Presses on the cell and drags the pointer, the button held, by the
    // steps of pixels given, then lets go.
    static void Drag(PuzzleBoard& board, int column, int row, const std::vector<std::pair<int, int>>& steps)
    {
        Click(board, column, row);
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        // Each motion reports the left button as held.
        event.motion.state = SDL_BUTTON(SDL_BUTTON_LEFT);
        for (const std::pair<int, int>& step : steps)
        {
            event.motion.x = static_cast<Uint16>(240 + column * 64 + 20 + column + step.first);
            event.motion.y = static_cast<Uint16>(48 + row * 64 + 40 - row + step.second);
            board.DispatchEvent(SDL_MOUSEMOTION, nullptr, reinterpret_cast<unsigned long>(&event), 0, 0, 0);
        }
        SDL_Event up{};
        up.type = SDL_MOUSEBUTTONUP;
        up.button.button = SDL_BUTTON_LEFT;
        board.DispatchEvent(SDL_MOUSEBUTTONUP, nullptr, reinterpret_cast<unsigned long>(&up), 0, 0, 0);
    }

    static void ReleaseKey(PuzzleBoard& board, SDLKey key)
    {
        SDL_Event event{};
        event.type = SDL_KEYUP;
        // Pausing follows the release of the key, so one ReleaseKey pauses the board and a second
        // one resumes it.
        event.key.keysym.sym = key;
        board.DispatchEvent(SDL_KEYUP, nullptr, reinterpret_cast<unsigned long>(&event), 0, 0, 0);
    }

    // frames frames of a player who swaps the first candidate of the move
    // list with each neighbour in turn (some swaps are rejected), asks for a
    // hint now and then and pauses once, at frame factors that vary like a
    // busy machine's. A dragging player drags each marble onto its
    // neighbour instead of clicking both.
    static void Play(PuzzleBoard& board, int frames, bool dragging = false)
    {
        // Seven factors cycled by frame, from 0.06 up to 3.0, the largest factor a recording
        // accepts.
        const float factors[] = {1.02f, 0.96f, 3.0f, 1.98f, 0.06f, 1.02f, 2.46f};
        for (int frame = 0; frame < frames; ++frame)
        {
            const int state = board.GetRoundState();
            // Moves are tried only on every fifth frame, and only while the round is idle.
            if (state == PuzzleBoard::ROUND_IDLE && frame % 5 == 0)
            {
                PuzzleBoard::Grid grid;
                board.BuildGrid(grid);
                PuzzleBoard::ItemList moves;
                board.FindMoves(grid, moves);
                // Frames 0, 195, 390 and so on ask for a hint instead. All of them are multiples
                // of 5, so they also pass the check above.
                if (frame % 195 == 0)
                    board.ShowHint();
                else if (!moves.empty())
                {
                    // The first candidate's cell comes from its pixel position, e.g. (432 - 240) /
                    // 64 = 3.
                    const int column = (moves.front()->GetX() - 240) / 64;
                    const int row = (moves.front()->GetY() - 48) / 64;
                    const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
                    // The direction turns with every try: frame 5 goes down, 10 left, 15 up, 20
                    // right, and so on.
                    const auto& step = steps[(frame / 5) % 4];
                    if (dragging)
                    {
                        // A wobble short of a third of a cell, then on.
                        Drag(board, column, row, {{step[0] * 9 + 3, step[1] * 9 - 3}, {step[0] * 30, step[1] * 30}});
                    }
                    else
                    {
                        Click(board, column, row);
                        Click(board, column + step[0], row + step[1]);
                    }
                }
            }
            // The first release pauses and the second resumes, so a round of 1500 frames holds
            // exactly two key steps.
            if (frame == 300 || frame == 340)
                ReleaseKey(board, SDLK_p);
            // Each frame advances by its factor, whether or not a move was made.
            board.Update(factors[frame % 7]);
        }
    }

    BoardTestSprites sprites;
};
}

TEST(RoundRecordingFile, DamagedFilesAreRefusedWithTheLineNamed)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* error;
    };
    const std::string seeded = HEADER + "seed 7\n";
    const Case cases[] = {
        {"empty", "", "empty file"},
        {"another file", "SPRANIM\nseed 7\n", "line 1: not a Marblefall round recording"},
        {"no seed", HEADER, "no seed"},
        {"a step before the seed", HEADER + "frame 1 1\nseed 7\n", "line 2: the seed comes first"},
        {"two seeds", seeded + "seed 8\n", "line 3: a second seed"},
        {"seed too large", HEADER + "seed 4294967296\n", "line 2: the seed is"},
        {"negative seed", HEADER + "seed -1\n", "line 2: the seed is"},
        {"seed not a number", HEADER + "seed 12abc\n", "line 2: the seed is"},
        {"frame factor above 3", seeded + "frame 3.5 1\n", "line 3: a frame is"},
        {"negative frame factor", seeded + "frame -1 1\n", "line 3: a frame is"},
        {"frame factor not a number", seeded + "frame nan 1\n", "line 3: a frame is"},
        {"frame factor in hexadecimal", seeded + "frame 0x1p1 1\n", "line 3: a frame is"},
        {"frame factor overflowing", seeded + "frame 1e99999 1\n", "line 3: a frame is"},
        {"no frames", seeded + "frame 1 0\n", "line 3: a frame is"},
        {"frame without a count", seeded + "frame 1\n", "line 3: a frame is"},
        {"more frames than ten hours", seeded + "frame 1 2160000\nframe 2 1\n", "line 4: more frames"},
        {"count overflowing", seeded + "frame 1 99999999999999999999\n", "line 3: a frame is"},
        {"click off the event's range", seeded + "click 1 65536 10\n", "line 3: a click is"},
        {"click of button 0", seeded + "click 0 10 10\n", "line 3: a click is"},
        {"click with a word too many", seeded + "click 1 10 10 10\n", "line 3: a click is"},
        {"key beyond any key", seeded + "key 70000\n", "line 3: a key is"},
        {"hint with an argument", seeded + "hint 1\n", "line 3: a hint takes nothing"},
        {"unknown step", seeded + "swap 1 2\n", "line 3: unknown step \"swap\""},
        {"empty line", seeded + "\nframe 1 1\n", "line 3: an empty line"},
        {"over-long line", seeded + "frame 1 1" + std::string(300, ' ') + "\n", "line 3: line longer than 200"},
        {"outcome short of the board", seeded + "outcome 1 0 60 100 1\n", "line 3: an outcome is"},
        {"outcome with a board too short", seeded + "outcome 1 0 60 100 1 ........\n", "line 3: an outcome is"},
        {"outcome with a foreign cell", seeded + "outcome 1 0 60 100 1 Z" + EMPTY_BOARD.substr(1) + "\n",
         "line 3: an outcome is"},
        {"outcome with time beyond 60", seeded + "outcome 1 0 61 100 1 " + EMPTY_BOARD + "\n",
         "line 3: an outcome is"},
        {"outcome owing more than a round can", seeded + "outcome 1 0 -61 100 7 " + EMPTY_BOARD + "\n",
         "line 3: an outcome is"},
        {"outcome in no round state", seeded + "outcome 1 0 60 100 13 " + EMPTY_BOARD + "\n",
         "line 3: an outcome is"},
        {"a step after the outcome", seeded + "outcome 1 0 60 100 1 " + EMPTY_BOARD + "\nframe 1 1\n",
         "line 4: nothing may follow the outcome"},
        {"nul inside", seeded + std::string("frame 1 1\0\n", 11), "line 3: a frame is"},
        {"a rules line in the first format", seeded + "rules 1\n", "line 3: unknown step \"rules\""},
        {"frames in the first format", seeded + "frames 1 2\n", "line 3: unknown step \"frames\""},
        {"a daily dive in the first format", seeded + "daily 2026-03-01\n", "line 3: unknown step \"daily\""},
        {"no rules version", "marblefall round 2\n", "no rules version"},
        {"the seed before the rules", "marblefall round 2\nseed 7\nrules 1\n", "line 2: the rules version comes"},
        {"two rules versions", RULED + "rules 1\nseed 7\n", "line 3: a second rules version"},
        {"rules version 0", "marblefall round 2\nrules 0\nseed 7\n", "line 2: the rules version is"},
        {"rules version not a number", "marblefall round 2\nrules one\nseed 7\n", "line 2: the rules version is"},
        {"a step before the seed, ruled", RULED + "frame 1 1\n", "line 3: the seed comes first"},
        {"no seed, ruled", RULED, "no seed"},
        {"a daily dive's day after a step", RULED + "seed 7\nframe 1 1\ndaily 2026-03-01\n",
         "line 5: the day of a daily dive comes once"},
        {"two days", RULED + "seed 7\ndaily 2026-03-01\ndaily 2026-03-02\n", "line 5: the day of a daily dive"},
        {"a day the calendar lacks", RULED + "seed 7\ndaily 2025-02-29\n", "line 4: a daily dive's day is"},
        {"a day before 1970", RULED + "seed 7\ndaily 1969-12-31\n", "line 4: a daily dive's day is"},
        {"a day in another form", RULED + "seed 7\ndaily 1.3.2026\n", "line 4: a daily dive's day is"},
        {"frames without a factor", RULED + "seed 7\nframes\n", "line 4: frames are"},
        {"frames with a factor above 3", RULED + "seed 7\nframes 1 2 4\n", "line 4: frames are"},
        {"frames with a word", RULED + "seed 7\nframes 1 x\n", "line 4: frames are"},
    };
    for (const Case& c : cases)
    {
        RoundRecording recording;
        std::string error;
        EXPECT_FALSE(recording.Parse(c.text, error)) << c.what;
        // rfind at position 0 checks that the error starts with the expected text, so the message
        // may go on past it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        // A refused file leaves neither steps nor an outcome behind.
        EXPECT_TRUE(recording.GetSteps().empty()) << c.what;
        EXPECT_FALSE(recording.HasOutcome()) << c.what;
    }
}

TEST(RoundRecordingFile, TextReadsBackAsTheSameRecording)
{
    // 4294967295 is the largest unsigned 32-bit seed, and it must survive the round trip through
    // text.
    RoundRecording recording(4294967295u);
    // Factors the game measures: whole milliseconds times 0.06.
    for (int ms : {16, 17, 17, 17, 33, 1, 0})
        EXPECT_TRUE(recording.AddFrame(static_cast<float>(ms) * 0.06f));
    // 65535 is the top of the click coordinate range and 0 is its bottom.
    EXPECT_TRUE(recording.AddClick(1, 65535, 0));
    EXPECT_TRUE(recording.AddKey(112));
    EXPECT_TRUE(recording.AddHint());
    EXPECT_TRUE(recording.AddFrame(1.02f));
    // Frames in a row of one factor share a step.
    ASSERT_EQ(recording.GetSteps().size(), 9u);
    // Step 0 is the 0.96 frame and step 1 holds the three 1.02 frames. The frames at 1.98, 0.06
    // and 0, then the click, key, hint and last 1.02 frame bring it to nine steps and eight
    // frames.
    EXPECT_EQ(recording.GetSteps()[1].count, 3);
    EXPECT_EQ(recording.GetFrameCount(), 8);

    DailyDate day;
    ASSERT_TRUE(DailyDate::Parse("2028-02-29", day));
    recording.SetDaily(day);

    // Each factor as short as it reads back; single frames share a line, a
    // run of one factor is one line.
    const std::string text = recording.ToText();
    // 33 * 0.06f prints as 1.9799999, because 1.98 would read back as a different float. The
    // click, key and hint lines split the frames into separate lines.
    EXPECT_EQ(text, "marblefall round 2\nrules " + std::to_string(PuzzleBoard::RULES_VERSION) +
                        "\nseed 4294967295\ndaily 2028-02-29\nframes 0.96\nframe 1.02 3\nframes 1.9799999 0.06 0\n"
                        "click 1 65535 0\nkey 112\nhint\nframes 1.02\n");
    RoundRecording read;
    std::string error;
    ASSERT_TRUE(read.Parse(text, error)) << error << "\n" << text;
    EXPECT_EQ(read.GetRulesVersion(), PuzzleBoard::RULES_VERSION);
    EXPECT_EQ(read.GetSeed(), 4294967295u);
    EXPECT_TRUE(read.IsDaily());
    EXPECT_EQ(read.GetDailyDate(), day);
    EXPECT_EQ(read.GetSteps(), recording.GetSteps());
    EXPECT_EQ(read.GetFrameCount(), 8);
    // Writing the read recording gives identical text, so each recording has one spelling.
    EXPECT_EQ(read.ToText(), text);
    // Keeps the text as a seed of the round_recording fuzz corpus.
    KeepFuzzSeed("round_recording", "daily.mfr", text);

    // Line ends of another system read the same.
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    RoundRecording fromCrlf;
    ASSERT_TRUE(fromCrlf.Parse(crlf, error)) << error;
    EXPECT_EQ(fromCrlf.GetSteps(), recording.GetSteps());

    // A round that ran out during a fall ends owing a little time.
    RoundRecording owing;
    // A negative time left is accepted down to a limit: -0.25 passes here, while -61 is refused
    // among the damaged cases.
    ASSERT_TRUE(owing.Parse(HEADER + "seed 1\noutcome 5 0 -0.25 100 12 " + EMPTY_BOARD + "\n", error)) << error;
    EXPECT_FLOAT_EQ(owing.GetOutcome().timeLeft, -0.25f);
}

TEST(RoundRecordingFile, AFullRecordingTakesNoMore)
{
    RoundRecording recording(1);
    size_t kept = 0;
    // Alternating factors give a step each.
    while (recording.AddFrame(kept % 2 ? 1.0f : 2.0f))
        ++kept;
    // Each kept frame is a step of its own, so the loop stops at MAX_STEPS, where AddFrame returns
    // false.
    EXPECT_EQ(kept, RoundRecording::MAX_STEPS);
    EXPECT_TRUE(recording.IsFull());
    // Once the recording is full, other kinds of step are refused too.
    EXPECT_FALSE(recording.AddClick(1, 2, 3));
    // What a full recording writes, it reads back.
    RoundRecording read;
    std::string error;
    EXPECT_TRUE(read.Parse(recording.ToText(), error)) << error;
    // One frame per step, so the frame count equals the number of steps kept.
    EXPECT_EQ(read.GetFrameCount(), static_cast<long>(kept));

    RoundRecording frames(1);
    // With one factor throughout, every frame merges into a single step, so here the frame limit,
    // not the step limit, refuses the next frame.
    for (long frame = 0; frame < RoundRecording::MAX_FRAMES; ++frame)
        ASSERT_TRUE(frames.AddFrame(1.0f));
    EXPECT_FALSE(frames.AddFrame(1.0f));
    EXPECT_EQ(frames.GetSteps().size(), 1u);
}

TEST(RoundRecordingFile, FilesThatCannotBeReadAreRefused)
{
    ScratchFolder folder;
    RoundRecording recording;
    std::string error;
    EXPECT_FALSE(recording.Load(folder / "missing.mfr", error));
    EXPECT_EQ(error, "no such file, or it may not be read");
    EXPECT_FALSE(recording.Load(folder.Path(), error)) << "a folder";
    EXPECT_FALSE(recording.Load(FuzzSeedPath("round_recording", "frames-past-the-limit.mfr"), error));
    EXPECT_EQ(error, "line 5: more frames than a recording holds");

    // A file larger than any recording is refused before it is parsed.
    const std::string huge = folder / "huge.mfr";
    // ftruncate extends the empty file to one byte over MAX_FILE_SIZE without writing any content.
    // Load refuses it on size alone, with no parse error.
    const int descriptor = open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(ftruncate(descriptor, static_cast<off_t>(RoundRecording::MAX_FILE_SIZE) + 1), 0);
    close(descriptor);
    EXPECT_FALSE(recording.Load(huge, error));
    EXPECT_EQ(error, "larger than any recording");

    RoundRecording saved(99);
    saved.AddFrame(1.0f);
    ASSERT_TRUE(saved.Save(folder / "round.mfr"));
    ASSERT_TRUE(recording.Load(folder / "round.mfr", error)) << error;
    EXPECT_EQ(recording.GetSeed(), 99u);
    // Save reports failure when the target folder does not exist.
    EXPECT_FALSE(saved.Save(folder / "no-such-folder/round.mfr"));
}

TEST_F(RoundReplay, AReplayReachesTheRecordedBoardScoreAndTime)
{
    const unsigned int seed = 20261213;
    RoundRecording recording(seed);
    int score = 0;
    {
        // Scoped so the recording board is gone before the replay board is made. The score is read
        // from the profile before that.
        RecordingBoard board(feedback, seed);
        board.Init(240, 48, 1, 0);
        board.RecordInto(&recording);
        Play(board, 1500);
        // The outcome notes the board as it stands after 1500 frames.
        recording.SetOutcome(board);
        score = Profile().GetRoundScore();
    }
    // A round worth replaying: lines, refills, a hint, a pause, rejected
    // swaps.
    ASSERT_GT(score, 0);
    EXPECT_EQ(recording.GetOutcome().score, score);
    EXPECT_EQ(recording.GetFrameCount(), 1500);
    int clicks = 0, keys = 0, hints = 0;
    for (const RoundRecording::sStep& step : recording.GetSteps())
    {
        clicks += step.kind == RoundRecording::STEP_CLICK;
        keys += step.kind == RoundRecording::STEP_KEY;
        hints += step.kind == RoundRecording::STEP_HINT;
    }
    EXPECT_GT(clicks, 20);
    // These are exactly the two pause-key releases, at frames 300 and 340.
    EXPECT_EQ(keys, 2);
    EXPECT_GT(hints, 0);
    KeepFuzzSeed("round_recording", "played.mfr", recording.ToText());

    // Through the file's text, as a replay from disk sees it.
    RoundRecording read;
    std::string error;
    ASSERT_TRUE(read.Parse(recording.ToText(), error)) << error;
    // The profile is shared with the recorded board, so its score is zeroed to show that the
    // replay earns the same score by itself.
    Profile().SetRoundScore(0);
    RecordingBoard replayed(feedback, read.GetSeed());
    replayed.Init(240, 48, 1, 0);
    RoundReplayer replayer(read);
    replayer.Run(replayed);
    EXPECT_TRUE(replayer.IsFinished());
    EXPECT_EQ(replayer.GetFramesPlayed(), 1500);
    // The replayed board's outcome is compared with the recorded one as a whole, with both
    // described on failure.
    EXPECT_EQ(RoundRecording::DescribeBoard(replayed), recording.GetOutcome())
        << RoundRecording::DescribeBoard(replayed).Describe() << "\nrecorded: " << recording.GetOutcome().Describe();
    EXPECT_FALSE(replayer.Differs(replayed));
    EXPECT_EQ(Profile().GetRoundScore(), score);

    // The same calls on a board of another seed come to another round.
    RecordingBoard other(feedback, seed + 1);
    other.Init(240, 48, 1, 0);
    RoundReplayer elsewhere(read);
    elsewhere.Run(other);
    // A different seed fills the board differently, so the same steps reach another outcome, which
    // Differs reports.
    EXPECT_TRUE(elsewhere.Differs(other));
}

TEST_F(RoundReplay, ARoundPlayedByDraggingReplaysToItsOutcome)
{
    const unsigned int seed = 20261214;
    RoundRecording recording(seed);
    int score = 0;
    {
        RecordingBoard board(feedback, seed);
        board.Init(240, 48, PuzzleBoard::MODE_ARCADE, 0);
        board.RecordInto(&recording);
        // Each move is a press, two motions and a release rather than two clicks.
        Play(board, 1500, true);
        recording.SetOutcome(board);
        score = Profile().GetRoundScore();
    }
    ASSERT_GT(score, 0) << "the drags made lines";
    RoundRecording read;
    std::string error;
    ASSERT_TRUE(read.Parse(recording.ToText(), error)) << error;
    Profile().SetRoundScore(0);
    RecordingBoard replayed(feedback, seed);
    replayed.Init(240, 48, PuzzleBoard::MODE_ARCADE, 0);
    RoundReplayer replayer(read);
    replayer.Run(replayed);
    EXPECT_FALSE(replayer.Differs(replayed))
        << RoundRecording::DescribeBoard(replayed).Describe() << "\nrecorded: " << recording.GetOutcome().Describe();
    EXPECT_EQ(Profile().GetRoundScore(), score);
}

TEST_F(RoundReplay, ABoardLetsAFullRecordingGoWithTheOutcomeUpToThere)
{
    RoundRecording recording(3);
    RecordingBoard board(feedback, 3);
    board.Init(240, 48, 1, 0);
    board.RecordInto(&recording);
    // At factor 3, 100 frames let the first fill finish, so the round is idle before the pause.
    for (int frame = 0; frame < 100; ++frame)
        board.Update(3.0f);
    ASSERT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_IDLE);
    // Paused, the board takes no clicks, so the recording fills up with
    // calls that change nothing.
    ReleaseKey(board, SDLK_p);
    const RoundRecording::sOutcome before = RoundRecording::DescribeBoard(board);
    // Clicks on a paused board still go into the recording until it is full.
    while (!recording.IsFull())
        Click(board, 3, 3);
    // Filling up gave the recording an outcome of the board at that moment, which matches the
    // paused board.
    ASSERT_TRUE(recording.HasOutcome());
    EXPECT_EQ(recording.GetOutcome(), before);

    ReleaseKey(board, SDLK_p);
    Click(board, 3, 3);
    for (int frame = 0; frame < 50; ++frame)
        board.Update(1.0f);
    // Resumed, the board moves on, but the full recording takes no more steps.
    EXPECT_NE(RoundRecording::DescribeBoard(board), before);
    EXPECT_EQ(recording.GetSteps().size(), RoundRecording::MAX_STEPS);
    recording.SetOutcome(board);
    // SetOutcome on a full recording keeps the outcome from when it filled, so the outcome matches
    // the point its steps reach.
    EXPECT_EQ(recording.GetOutcome(), before);
}

TEST_F(RoundReplay, ASeededBoardFollowsItsSeedThroughEveryFill)
{
    // Two fills of one board: the level's fill, then the remix's.
    const auto fills = [this](unsigned int seed) {
        // Each call builds its own board from the seed.
        RecordingBoard board(feedback, seed);
        board.Init(240, 48, 1, 0);
        std::vector<std::string> boards;
        for (int fill = 0; fill < 2; ++fill)
        {
            if (fill > 0)
                board.GetRoundMachine()->StateTransition(PuzzleBoard::ROUND_REMIX_OUT);
            // Each fill gets up to 400 frames at factor 3 to settle into ROUND_IDLE.
            for (int frame = 0; frame < 400 && board.GetRoundState() != PuzzleBoard::ROUND_IDLE; ++frame)
                board.Update(3.0f);
            EXPECT_EQ(board.GetRoundState(), PuzzleBoard::ROUND_IDLE);
            boards.push_back(RoundRecording::DescribeBoard(board).board);
        }
        return boards;
    };
    const std::vector<std::string> first = fills(5);
    // Whatever another board draws in between, the same seed gives the same
    // fills.
    RecordingBoard other(feedback, 6);
    other.Init(240, 48, 1, 0);
    // 37 frames on another board draw random numbers between the two runs of fills(5).
    for (int frame = 0; frame < 37; ++frame)
        other.Update(3.0f);
    EXPECT_EQ(fills(5), first);
    // The remix goes on from the seed rather than starting it over.
    EXPECT_NE(first[0], first[1]);
    // Another seed gives other fills.
    EXPECT_NE(fills(6), first);
}

TEST_F(RoundReplay, ItemsAreKeptInTheOrderTheyWereMade)
{
    RecordingBoard board(feedback);
    board.Init(240, 48, 1, 0);
    std::vector<BoardItem*> made;
    // Freed blocks between the allocations leave the addresses out of order.
    std::vector<BoardItem*> spare;
    for (int i = 0; i < 24; ++i)
    {
        spare.push_back(new BoardItem);
        BoardItem* item = board.CreateItem(nullptr, 240 + (i % 8) * 64, 48 + (i / 8) * 64, i % 4);
        made.push_back(item);
        // Every third spare (i = 0, 3, 6, ...) is freed again, leaving gaps that later allocations
        // may fill at lower addresses.
        if (i % 3 == 0)
        {
            spare.back()->DecRef();
            spare.pop_back();
        }
    }
    // Inserted in reverse order, yet the set must hand items back in creation order, neither
    // insertion order nor address order.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        board.InsertItem(*it);
    EXPECT_EQ(std::vector<BoardItem*>(board.GetItems().begin(), board.GetItems().end()), made);
    // The spares still held are released here, and the board's items go with the board.
    for (BoardItem* item : spare)
        item->DecRef();
}

TEST_F(RoundReplay, TheCommittedRoundReplaysToItsRecordedOutcome)
{
    // A round recorded with marblefall --record. When a change to the rules
    // is meant, raise the rules version and record a new one; otherwise a
    // difference here is a fault.
    const char* const RAISE =
        "\nThe rules changed: a recorded round no longer replays to its outcome. If the change is meant, raise "
        "PuzzleBoard::RULES_VERSION (source/board/PuzzleBoard.h), so that highscore servers of the old rules refuse "
        "the new rounds and the other way round, and record a new round in tests/data/rounds/round.mfr with "
        "marblefall --record.";
    RoundRecording recording;
    std::string error;
    // The data folder macro joins with the literal to form one path at compile time.
    ASSERT_TRUE(recording.Load(MARBLEFALL_TEST_DATA_DIR "/rounds/round.mfr", error)) << error;
    ASSERT_TRUE(recording.HasOutcome());
    // The round must have scored and left a non-empty board, so a blank recording cannot pass by
    // replaying to nothing.
    ASSERT_GT(recording.GetOutcome().score, 0);
    ASSERT_NE(recording.GetOutcome().board, EMPTY_BOARD);
    // If the version was raised without a new file, the test stops here instead of comparing
    // against a round played by the old rules.
    ASSERT_EQ(recording.GetRulesVersion(), PuzzleBoard::RULES_VERSION)
        << "The rules version was raised: record a new round in tests/data/rounds/round.mfr with marblefall --record.";

    RecordingBoard board(feedback, recording.GetSeed());
    board.Init(240, 48, 1, 0);
    RoundReplayer replayer(recording);
    replayer.Run(board);
    EXPECT_EQ(replayer.GetFramesPlayed(), recording.GetFrameCount());
    const RoundRecording::sOutcome outcome = RoundRecording::DescribeBoard(board);
    // Score and board are checked on their own first, so a failure names which one differs before
    // the full comparison.
    EXPECT_EQ(outcome.score, recording.GetOutcome().score) << RAISE;
    EXPECT_EQ(outcome.board, recording.GetOutcome().board) << RAISE;
    EXPECT_EQ(outcome, recording.GetOutcome())
        << outcome.Describe() << "\nrecorded: " << recording.GetOutcome().Describe() << RAISE;
}

TEST(RoundRecordingFile, FilesOfTheFirstFormatWerePlayedByTheFirstRules)
{
    // First-format text: no rules line, two frames, a click, one more frame, and an outcome.
    const std::string old = HEADER + "seed 9\nframe 1.01999998 2\nclick 1 300 100\nframe 0.959999979 1\n" +
                            "outcome 0 0 59.9 100 1 " + EMPTY_BOARD + "\n";
    RoundRecording read;
    std::string error;
    ASSERT_TRUE(read.Parse(old, error)) << error;
    // A file with no rules line counts as rules version 1.
    EXPECT_EQ(read.GetRulesVersion(), 1);
    EXPECT_FALSE(read.IsDaily());
    // 2 + 1 frames.
    EXPECT_EQ(read.GetFrameCount(), 3);
    // Written again, it is the same recording in today's format.
    RoundRecording again;
    // ToText writes the current header with a rules 1 line, which parses back to the same steps
    // and outcome.
    ASSERT_TRUE(again.Parse(read.ToText(), error)) << error;
    EXPECT_EQ(again.GetRulesVersion(), 1);
    EXPECT_EQ(again.GetSeed(), 9u);
    EXPECT_EQ(again.GetSteps(), read.GetSteps());
    EXPECT_EQ(again.GetOutcome(), read.GetOutcome());
}

TEST(RoundRecordingFile, ALongRoundFitsWhatAServerTakes)
{
    // Ten minutes of a game drawing at 60 frames a second, as its clock
    // measures them (16 and 17 ms in turn), a click every second and a hint
    // every minute.
    RoundRecording recording(1);
    // 36000 frames: ten minutes at 60 a second.
    for (int frame = 0; frame < 10 * 60 * 60; ++frame)
    {
        // One click a second. x is 240 + frame % 512 and y is 48 + (frame / 7) % 512, so frame
        // 3600 clicks at (256, 50).
        if (frame % 60 == 0)
            recording.AddClick(1, 240 + frame % 512, 48 + frame / 7 % 512);
        if (frame % 3600 == 0)
            recording.AddHint();
        // The factors 0.96 and 1.02 alternate, so no two neighbouring frames share a run.
        recording.AddFrame(static_cast<float>(16 + frame % 2) * 0.06f);
    }
    const std::string text = recording.ToText();
    // The text must stay under what a server accepts.
    EXPECT_LT(text.size(), RoundRecording::MAX_SUBMITTED_SIZE);
    RoundRecording read;
    std::string error;
    ASSERT_TRUE(read.Parse(text, error)) << error;
    EXPECT_EQ(read.GetSteps(), recording.GetSteps());
}

TEST_F(RoundReplay, BoardsNobodyWatchesReplayAlikeOnManyThreadsAtOnce)
{
    RoundRecording played(20261215);
    {
        // Recorded on this thread first; the worker threads only read the two recordings.
        RecordingBoard board(feedback, played.GetSeed());
        board.Init(240, 48, 1, 0);
        board.RecordInto(&played);
        Play(board, 1500);
        played.SetOutcome(board);
    }
    RoundRecording committed;
    std::string error;
    ASSERT_TRUE(committed.Load(MARBLEFALL_TEST_DATA_DIR "/rounds/round.mfr", error)) << error;
    const RoundRecording* const recordings[] = {&played, &committed};

    // Each thread replays both rounds on boards of its own that load no
    // pictures, all of them at once.
    const int THREADS = 4;
    std::vector<std::vector<RoundRecording::sOutcome>> outcomes(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
    {
        // t is captured by value, because the loop variable moves on. Each thread writes only
        // outcomes[t], and those vectors are sized before any thread starts.
        threads.emplace_back([&, t] {
            for (int pass = 0; pass < 2; ++pass)
            {
                for (const RoundRecording* recording : recordings)
                {
                    // A plain BoardFeedback of its own for each board.
                    BoardFeedback unseen;
                    PuzzleBoard board(unseen, recording->GetSeed());
                    board.Init(RoundRecording::BOARD_X, RoundRecording::BOARD_Y, PuzzleBoard::MODE_ARCADE, 0);
                    RoundReplayer replayer(*recording);
                    replayer.Run(board);
                    outcomes[t].push_back(RoundRecording::DescribeBoard(board));
                    // A board that loaded a picture gets its board text replaced, so the
                    // comparison below fails and names the cause.
                    if (board.GetPauseSprite() || board.GetIndicator(PuzzleBoard::INDICATOR_GAME_OVER))
                        outcomes[t].back().board = "pictures were loaded";
                }
            }
        });
    }
    // All threads finish before any outcome is read.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < THREADS; ++t)
    {
        // Two passes over two recordings give four outcomes, alternating between played and
        // committed, so replay i must match recording i % 2.
        ASSERT_EQ(outcomes[t].size(), 4u);
        for (size_t i = 0; i < outcomes[t].size(); ++i)
            EXPECT_EQ(outcomes[t][i], recordings[i % 2]->GetOutcome()) << "thread " << t << ", replay " << i;
    }
}
