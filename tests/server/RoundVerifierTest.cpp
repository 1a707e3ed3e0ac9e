/*
 * Tests RoundVerifier::Check, which replays a recorded round's text. Its verdict carries a reason,
 * the points, level, rules and day, and the recording to keep. TrueRound is one seeded round, made
 * once and shared by every test. EditLines rewrites chosen lines of it word by word to build
 * cheats, and Twice doubles a number in printf's %g form. The local Check passes a generous time
 * limit and a flag that is never set. That way, only the last test, which passes its own limit or
 * a set flag, can see TIME or STOPPED.
 */
#include "RoundVerifier.h"
#include "SeededRound.h"
#include "board/PuzzleBoard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The flag is const and false, so the Check helper is never told to stop.
const std::atomic<bool> GOING_ON(false);
// The limit is large enough for the true round to finish. A limit of 0.0 elsewhere yields TIME.
const double NO_LIMIT = 60.0;

// A round of some twenty seconds of play that runs out of time, as the
// game records it.
const std::string& TrueRound()
{
    // A function-local static is built on first use and then reused, so every test checks the same
    // text.
    static const std::string s_text = SeededRound::Play(20260301, 20 * 60, 200 * 60).ToText();
    return s_text;
}

// The text with every line that starts with the word replaced by what
// change makes of its words; the first such line only when once.
std::string EditLines(const std::string& text, const std::string& word,
                      const std::function<void(std::vector<std::string>&)>& change, bool once = false)
{
    // Words are split on whitespace, so an edited line is rejoined with single spaces. Unchanged
    // lines are copied as they were, and every line of the result ends with a newline.
    std::istringstream lines(text);
    std::string edited;
    bool done = false;
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream split(line);
        std::vector<std::string> words;
        for (std::string w; split >> w;)
            words.push_back(w);
        // Once a line has matched, once stops every later line from being edited.
        if (!words.empty() && words[0] == word && !(once && done))
        {
            change(words);
            done = true;
            line.clear();
            for (const std::string& w : words)
                line += (line.empty() ? "" : " ") + w;
        }
        edited += line + "\n";
    }
    return edited;
}

std::string Twice(const std::string& factor)
{
    char text[32];
    // %g drops trailing zeros, so 0.5 becomes 1 and 1.5 becomes 3. A word that strtod cannot read
    // counts as zero.
    std::snprintf(text, sizeof(text), "%g", 2.0 * std::strtod(factor.c_str(), nullptr));
    return text;
}

RoundVerifier::sVerdict Check(const std::string& text, const DailyDate& today = DailyDate::Today())
{
    return RoundVerifier::Check(text, today, NO_LIMIT, GOING_ON);
}
}

TEST(RoundVerifier, ATrueRoundPassesWithWhatItCameTo)
{
    RoundRecording recording;
    std::string error;
    ASSERT_TRUE(recording.Parse(TrueRound(), error)) << error;
    ASSERT_EQ(recording.GetOutcome().roundState, PuzzleBoard::ROUND_QUIT) << "the seeded round runs out of time";
    ASSERT_GT(recording.GetOutcome().score, 0);

    const RoundVerifier::sVerdict verdict = Check(TrueRound());
    EXPECT_EQ(verdict.reason, RoundVerifier::PASSED) << RoundVerifier::Text(verdict);
    EXPECT_EQ(verdict.points, recording.GetOutcome().score);
    EXPECT_EQ(verdict.level, recording.GetOutcome().level);
    EXPECT_EQ(verdict.rules, PuzzleBoard::RULES_VERSION);
    EXPECT_TRUE(verdict.day.empty());
    EXPECT_EQ(verdict.recording, TrueRound());
}

// Each way of cheating with a true recording is caught, and its reason
// is the one the game shows.
TEST(RoundVerifier, AnEditedRecordingIsRefusedWithItsReason)
{
    struct sCase
    {
        const char* what;
        std::string text;
        RoundVerifier::eReason reason;
        const char* shown;
    };
    // The click case adds 64 to the second field of the first click line only. The frame case
    // doubles every number on the frame and frames lines. The no outcome case shrinks the outcome
    // line to the single word hint.
    const sCase cases[] = {
        {"score raised by one",
         EditLines(TrueRound(), "outcome", [](std::vector<std::string>& w) { w[1] = std::to_string(std::stol(w[1]) + 1); }),
         RoundVerifier::REPLAY, "the round does not replay to the score it claims"},
        {"a click moved by a cell",
         EditLines(
             TrueRound(), "click", [](std::vector<std::string>& w) { w[2] = std::to_string(std::stol(w[2]) + 64); },
             true),
         RoundVerifier::REPLAY, "the round does not replay to the score it claims"},
        {"the seed changed",
         EditLines(TrueRound(), "seed", [](std::vector<std::string>& w) { w[1] = std::to_string(std::stoul(w[1]) + 1); }),
         RoundVerifier::REPLAY, "the round does not replay to the score it claims"},
        {"the frame lengths doubled",
         EditLines(EditLines(TrueRound(), "frame", [](std::vector<std::string>& w) { w[1] = Twice(w[1]); }), "frames",
                   [](std::vector<std::string>& w) {
                       for (size_t i = 1; i < w.size(); ++i)
                           w[i] = Twice(w[i]);
                   }),
         RoundVerifier::REPLAY, "the round does not replay to the score it claims"},
        {"another rules version",
         EditLines(TrueRound(), "rules",
                   [](std::vector<std::string>& w) { w[1] = std::to_string(PuzzleBoard::RULES_VERSION + 1); }),
         RoundVerifier::RULES, "this server runs another version of the game"},
        {"no outcome", EditLines(TrueRound(), "outcome", [](std::vector<std::string>& w) { w.assign(1, "hint"); }),
         RoundVerifier::DAMAGED, "the recording is damaged: it does not say how the round ended"},
        {"not a recording", "GET / HTTP/1.1\n", RoundVerifier::DAMAGED, "the recording is damaged"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each edit must change the text, or the case would only check the true round again.
        ASSERT_NE(c.text, TrueRound());
        const RoundVerifier::sVerdict verdict = Check(c.text);
        EXPECT_EQ(verdict.reason, c.reason) << RoundVerifier::Text(verdict);
        // rfind at position 0 checks that the shown text starts with the expected one, which may
        // go on with detail. For example, "the recording is damaged" matches the text that adds ":
        // it does not say how the round ended".
        EXPECT_EQ(RoundVerifier::Text(verdict).rfind(c.shown, 0), 0u) << RoundVerifier::Text(verdict);
        EXPECT_TRUE(verdict.recording.empty()) << "nothing of a refused round is kept";
    }
}

// A daily dive counts on its day and the next, for players west of UTC,
// and only on the board of its day.
TEST(RoundVerifier, ADailyDiveIsTakenOnItsDayAndTheNextOnItsBoard)
{
    DailyDate day;
    ASSERT_TRUE(DailyDate::Parse("2026-12-31", day));
    // The dive belongs to 2026-12-31, so it passes on that day and on 2027-01-01, across the year
    // end. It is refused a day later and a day earlier.
    const std::string dive = SeededRound::PlayDaily(day, 10 * 60, 12 * 60).ToText();
    struct sCase
    {
        const char* today;
        RoundVerifier::eReason reason;
    };
    const sCase cases[] = {
        {"2026-12-31", RoundVerifier::PASSED},
        {"2027-01-01", RoundVerifier::PASSED},
        {"2027-01-02", RoundVerifier::DAY},
        {"2026-12-30", RoundVerifier::DAY},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.today);
        DailyDate today;
        ASSERT_TRUE(DailyDate::Parse(c.today, today));
        const RoundVerifier::sVerdict verdict = Check(dive, today);
        EXPECT_EQ(verdict.reason, c.reason) << RoundVerifier::Text(verdict);
        // day is reported in every case, whether the dive passed or was refused.
        EXPECT_EQ(verdict.day, "2026-12-31");
    }

    // The same input on another board, claimed as the day's dive.
    RoundRecording elsewhere;
    std::string error;
    ASSERT_TRUE(elsewhere.Parse(
        EditLines(dive, "seed", [](std::vector<std::string>& w) { w[1] = std::to_string(std::stoul(w[1]) ^ 1u); }),
        error))
        << error;
    EXPECT_EQ(Check(elsewhere.ToText(), day).reason, RoundVerifier::BOARD);
}

TEST(RoundVerifier, ACheckEndsAtItsProcessorTimeOrWhenCalledOff)
{
    // A limit of 0.0 gives TIME on a round that otherwise passes.
    const RoundVerifier::sVerdict late = RoundVerifier::Check(TrueRound(), DailyDate::Today(), 0.0, GOING_ON);
    EXPECT_EQ(late.reason, RoundVerifier::TIME);
    EXPECT_EQ(RoundVerifier::Text(late), "the round takes too long to check");

    // A flag that is already set gives STOPPED, even with a generous limit.
    const std::atomic<bool> stop(true);
    EXPECT_EQ(RoundVerifier::Check(TrueRound(), DailyDate::Today(), NO_LIMIT, stop).reason, RoundVerifier::STOPPED);
}
