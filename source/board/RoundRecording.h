#ifndef ROUND_RECORDING_H
#define ROUND_RECORDING_H

#include <string>
#include <vector>

class PuzzleBoard;

// One round as its board saw it: the seed the board was created with and
// every call that moved the round on, in order (frames with their frame
// factor, clicks, key releases, hints), and what the round came to. Replayed
// on a board of the same seed, the same calls give the same board, score and
// time (RoundReplayer).
//
// The file is text, one line each:
//   marblefall round 1
//   seed 305419896
//   frame 1.01999998 3      a frame factor, and how many frames had it
//   click 1 304 112         mouse button pressed: button, x, y
//   key 112                 key released: key code
//   hint
//   outcome 1234 0 41.2000008 88 1 01230123/.../32103210
//                           score, level, time left, items to clear,
//                           round state, the board (see sOutcome)
// A file that breaks any rule is refused as a whole, with the line named.
class RoundRecording
{
public:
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

    RoundRecording() = default;
    explicit RoundRecording(unsigned int seed) : m_seed(seed) {}

    unsigned int GetSeed() const { return m_seed; }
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
    bool AddStep(const sStep& step);
    bool ParseLine(const std::vector<std::string>& words, bool& seeded, std::string& error);
    void Clear();

    unsigned int m_seed = 0;
    std::vector<sStep> m_steps;
    long m_frames = 0;
    bool m_full = false;
    bool m_hasOutcome = false;
    sOutcome m_outcome;
};

#endif
