#ifndef ROUND_RECORDING_H
#define ROUND_RECORDING_H

#include "board/DailyDate.h"

#include <string>
#include <string_view>
#include <vector>

class PuzzleBoard;

// One round as its board saw it: the version of the rules it was played by,
// the seed the board was created with, the day when it was a daily dive,
// every call that moved the round on, in order (frames with their frame
// factor, clicks, key releases, hints), and what the round came to.
// Replayed on a board of the same seed and rules, the same calls give the
// same board, score and time (RoundReplayer).
//
// The file is text, one line each:
//   marblefall round 2
//   rules 1                 the rules version (PuzzleBoard::RULES_VERSION)
//   seed 305419896
//   daily 2026-03-01        only in a daily dive: its day
//   frame 1.02 3            a frame factor, and how many frames had it
//   frames 0.96 1.02 0.96   one frame of each factor
//   click 1 304 112         mouse button pressed: button, x, y
//   key 112                 key released: key code
//   hint
//   outcome 1234 0 41.2 88 1 01230123/.../32103210
//                           score, level, time left, items to clear,
//                           round state, the board (see sOutcome)
// Files of the first format ("marblefall round 1") have no rules, daily or
// frames lines, and were all played by rules 1. A file that breaks any rule
// is refused as a whole, with the line named.
class RoundRecording
{
public:
    // Clicks are screen positions of a board whose top-left cell lies here.
    static constexpr int BOARD_X = 240;
    static constexpr int BOARD_Y = 48;

    enum eStepKind
    {
        STEP_FRAME,
        STEP_CLICK,
        STEP_KEY,
        STEP_HINT
    };

    struct sStep
    {
        eStepKind kind;
        // Frames: the frame factor and how many frames in a row had it.
        float frameFactor;
        int count;
        // Clicks: button and position; key releases: the key code in a.
        int a;
        int x;
        int y;

        bool operator==(const sStep& other) const;
    };

    // What the round came to after its last call.
    struct sOutcome
    {
        int score = 0;
        int level = 0;
        float timeLeft = 0.0f;
        int itemsToClear = 0;
        int roundState = 0;
        // Rows from the top, eight cells each, separated by '/': '.' empty,
        // '0' to '7' plain kinds, 'a' to 'h' bombs of those kinds, 'J' a
        // joker, 'X' a blocker, 'P' a pearl.
        std::string board;

        bool operator==(const sOutcome& other) const;
        bool operator!=(const sOutcome& other) const { return !(*this == other); }
        // One line for people: score, level, time and state.
        std::string Describe() const;
    };

    // Limits that keep a hostile file from taking the machine: ten hours of
    // 60-Hz frames in at most a million lines of at most 200 characters, in
    // a file of at most 32 MB (a full recording takes less).
    static constexpr long MAX_FRAMES = 10L * 60 * 60 * 60;
    static constexpr size_t MAX_STEPS = 1000000;
    static constexpr size_t MAX_LINE = 200;
    static constexpr size_t MAX_FILE_SIZE = 32u << 20;
    // The most a highscore server takes to check: ten minutes of a game at
    // 60 frames a second, clicking every second, take about 200 KB.
    static constexpr size_t MAX_SUBMITTED_SIZE = 256u << 10;
    // The most words a line has: a line of single frames, one-digit
    // factors and a blank each.
    static constexpr size_t MAX_WORDS = MAX_LINE / 2 + 1;

    // A recording of a round played by the rules of this build.
    RoundRecording();
    explicit RoundRecording(unsigned int seed);

    int GetRulesVersion() const { return m_rules; }
    unsigned int GetSeed() const { return m_seed; }
    // A daily dive: the day it was the dive of.
    void SetDaily(const DailyDate& day);
    bool IsDaily() const { return m_daily; }
    const DailyDate& GetDailyDate() const { return m_dailyDate; }
    const std::vector<sStep>& GetSteps() const { return m_steps; }
    long GetFrameCount() const { return m_frames; }
    bool HasOutcome() const { return m_hasOutcome; }
    const sOutcome& GetOutcome() const { return m_outcome; }
    // False once a limit was reached: the recording then ends there and a
    // replay stops at that point.
    bool IsFull() const { return m_full; }

    // Frames in a row with the same factor share one step. Each returns
    // false when the recording is full and the call was not kept.
    bool AddFrame(float frameFactor);
    bool AddClick(int button, int x, int y);
    bool AddKey(int key);
    bool AddHint();
    // Notes what the board came to; a recording that is full keeps the
    // outcome it had.
    void SetOutcome(const PuzzleBoard& board);
    static sOutcome DescribeBoard(const PuzzleBoard& board);

    std::string ToText() const;
    // Reads a recording from text; on failure this one is left empty and
    // error says why.
    bool Parse(const std::string& text, std::string& error);
    bool Save(const std::string& path) const;
    // Files larger than any recording within the limits are refused unread.
    bool Load(const std::string& path, std::string& error);

private:
    // How far a file has been read: each part may only come after the ones
    // before it.
    enum eParsed
    {
        PARSED_HEADER,
        PARSED_RULES,
        PARSED_SEED,
        PARSED_DAILY,
        PARSED_STEP
    };

    bool AddStep(const sStep& step);
    bool ParseLine(const std::string_view (&words)[MAX_WORDS], size_t wordCount, int format, eParsed& parsed,
                   std::string& error);
    bool ParseFrames(const std::string_view (&words)[MAX_WORDS], size_t wordCount, std::string& error);
    void Clear();

    int m_rules;
    unsigned int m_seed = 0;
    bool m_daily = false;
    DailyDate m_dailyDate;
    std::vector<sStep> m_steps;
    long m_frames = 0;
    bool m_full = false;
    bool m_hasOutcome = false;
    sOutcome m_outcome;
};

#endif
