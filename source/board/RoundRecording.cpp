/*
 * Keeps a round as an ordered list of steps and converts it to and from the line-based text
 * described in the header. Every recording call (AddFrame, AddClick, AddKey, AddHint) goes through
 * AddStep, which merges runs of equal frame factors and enforces the frame and step limits. Once a
 * limit is hit, the recording is full and refuses everything after. ToText writes the header,
 * rules, seed, optional day, steps and outcome in that order. Parse reads them back in the same
 * order, tracking progress in an eParsed value that ParseLine checks and advances line by line.
 * Any problem clears the whole recording.
 */
#include "board/RoundRecording.h"

#include "board/BoardItem.h"
#include "board/PuzzleBoard.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// ToText writes this header, and Parse takes it as the second format, which then expects a rules
// line before the seed.
const char* const HEADER = "marblefall round 2";
// Files written before the rules had a number; they were played by rules 1.
const char* const FIRST_HEADER = "marblefall round 1";
// Parse gives first-format files these rules, since they carry no rules line.
const int FIRST_RULES = 1;
// Factors are clamped to this when recorded and refused above it when read, so a written factor
// always reads back.
const float MAX_FRAME_FACTOR = 3.0f;
// What an SDL event can carry.
const int MAX_BUTTON = 255;
// Click coordinates are read within [0, this]; Deliver in the replayer narrows them to 16 bits,
// which this range fits.
const int MAX_POSITION = 65535;
const int MAX_KEY = 65535;
// Each row is COLUMNS cells plus a '/', less the separator the last row lacks: with eight columns
// and, say, ten rows that is 10 * 9 - 1 = 89 characters.
const size_t BOARD_TEXT_SIZE = PuzzleBoard::ROWS * (PuzzleBoard::COLUMNS + 1) - 1;

std::string FloatText(float value)
{
    // The shortest text that reads back as the same float: a game's frame
    // factors are whole milliseconds times 0.06, "1.02" rather than
    // "1.01999998", which keeps a long round's recording small.
    char text[32];
    // The buffer is larger than any float's shortest form, so written.ptr marks the end of the
    // text.
    const std::to_chars_result written = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, written.ptr);
}

// A whole word as a decimal number within [low, high].
bool ReadNumber(std::string_view word, long long low, long long high, long long& value)
{
    // Only a leading '-' or digit is let through, so the blanks and '+' that strtoll would skip
    // are refused. Twenty characters hold any long long with its sign, and the buffer has room for
    // those and the terminator.
    if (word.empty() || word.size() > 20 || (word[0] != '-' && (word[0] < '0' || word[0] > '9')))
        return false;
    char text[24];
    word.copy(text, word.size());
    text[word.size()] = '\0';
    // errno is reset so that only this call's ERANGE is seen. end must reach the word's end, so
    // "12x" is refused.
    errno = 0;
    char* end = nullptr;
    const long long read = std::strtoll(text, &end, 10);
    if (errno != 0 || end != text + word.size() || read < low || read > high)
        return false;
    value = read;
    return true;
}

// The int bounds are checked on the long long before narrowing, so the cast cannot truncate.
bool ReadInt(std::string_view word, int low, int high, int& value)
{
    long long read = 0;
    if (!ReadNumber(word, low, high, read))
        return false;
    value = static_cast<int>(read);
    return true;
}

// A finite float written in plain decimal (no hexadecimal, infinity or
// NaN) within [low, high].
bool ReadFloat(std::string_view word, float low, float high, float& value)
{
    if (word.empty() || word.size() > 32)
        return false;
    char text[40];
    word.copy(text, word.size());
    text[word.size()] = '\0';
    // Allowing only these characters refuses hexadecimal, "inf", "nan" and an uppercase 'E' before
    // strtof, which would accept them, sees the text.
    if (std::strspn(text, "0123456789.-+e") != word.size())
        return false;
    errno = 0;
    char* end = nullptr;
    const float read = std::strtof(text, &end);
    // errno catches values too large for a float, such as "1e50"; the range check then keeps the
    // result within [low, high].
    if (errno != 0 || end != text + word.size() || !std::isfinite(read) || read < low || read > high)
        return false;
    value = read;
    return true;
}

char CellChar(const BoardItem* item)
{
    if (!item)
        return '.';
    const int kind = item->GetKind();
    // Plain kinds map to '0'..'7' and bombs of the same kinds to 'a'..'h': a bomb of kind 3 gives
    // 'a' + 3 = 'd'.
    if (kind >= 0 && kind <= 7)
        return static_cast<char>((item->IsBomb() ? 'a' : '0') + kind);
    if (kind == BoardItem::KIND_JOKER)
        return 'J';
    if (kind == BoardItem::KIND_BLOCKER)
        return 'X';
    // Any other kind, whatever its value, is written as 'P'.
    return 'P';
}

// Splits a line at blanks into views of its first words and gives how
// many words it has. Views, not copies, and no stream: a million lines are
// read at once, and under the sanitizers each call counts.
size_t SplitWords(std::string_view line, std::string_view (&words)[RoundRecording::MAX_WORDS])
{
    // Words past MAX_WORDS are counted but not stored. Parse refuses lines over MAX_LINE before
    // splitting, and 200 characters hold at most 100 words, so the count stays within the array.
    size_t count = 0;
    const char* at = line.data();
    const char* const end = at + line.size();
    while (at < end)
    {
        if (std::isspace(static_cast<unsigned char>(*at)))
        {
            ++at;
            continue;
        }
        const char* const start = at;
        while (at < end && !std::isspace(static_cast<unsigned char>(*at)))
            ++at;
        if (count < RoundRecording::MAX_WORDS)
            words[count] = std::string_view(start, static_cast<size_t>(at - start));
        ++count;
    }
    return count;
}

bool IsBoardText(std::string_view text)
{
    // The same length that DescribeBoard writes. Each (COLUMNS+1)-th character must be '/', and
    // every other character must be one CellChar can produce.
    if (text.size() != BOARD_TEXT_SIZE)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // With eight columns, indexes 8, 17, 26 and so on are separators.
        const bool separator = i % (PuzzleBoard::COLUMNS + 1) == PuzzleBoard::COLUMNS;
        const bool cell = c == '.' || (c >= '0' && c <= '7') || (c >= 'a' && c <= 'h') || c == 'J' || c == 'X' ||
                          c == 'P';
        if (separator ? c != '/' : !cell)
            return false;
    }
    return true;
}
}

bool RoundRecording::sStep::operator==(const sStep& other) const
{
    // The Add methods set fields a kind does not use to zero, so comparing all of them matches
    // equal steps; factors use plain float equality.
    return kind == other.kind && frameFactor == other.frameFactor && count == other.count && a == other.a &&
           x == other.x && y == other.y;
}

bool RoundRecording::sOutcome::operator==(const sOutcome& other) const
{
    return score == other.score && level == other.level && timeLeft == other.timeLeft &&
           itemsToClear == other.itemsToClear && roundState == other.roundState && board == other.board;
}

std::string RoundRecording::sOutcome::Describe() const
{
    // The level is shown one higher than stored: a stored 0 reads as "level 1".
    return "score " + std::to_string(score) + ", level " + std::to_string(level + 1) + ", " + FloatText(timeLeft) +
           " seconds left, " + std::to_string(itemsToClear) + " items to clear, round state " +
           std::to_string(roundState);
}

// Seed 0, no day, no steps and no outcome, under the rules of this build.
RoundRecording::RoundRecording() : m_rules(PuzzleBoard::RULES_VERSION) {}

RoundRecording::RoundRecording(unsigned int seed) : m_rules(PuzzleBoard::RULES_VERSION), m_seed(seed) {}

void RoundRecording::SetDaily(const DailyDate& day)
{
    m_daily = true;
    m_dailyDate = day;
}

bool RoundRecording::AddStep(const sStep& step)
{
    // Fullness is sticky: once a limit is hit, every later call is refused until Clear.
    if (m_full)
        return false;
    const long frames = step.kind == STEP_FRAME ? step.count : 0;
    sStep* last = m_steps.empty() ? nullptr : &m_steps.back();
    // A frame joins the last step only when that step is a frame of the exact same factor: frames
    // 1.02, 1.02, 0.96 become {1.02 x2} and {0.96 x1}.
    const bool joins = step.kind == STEP_FRAME && last && last->kind == STEP_FRAME &&
                       last->frameFactor == step.frameFactor;
    // A joined frame adds no step, so only the frame total limits it. A new step also needs room
    // under MAX_STEPS, which is how Parse keeps its line limit.
    if (m_frames + frames > MAX_FRAMES || (!joins && m_steps.size() >= MAX_STEPS))
    {
        m_full = true;
        return false;
    }
    m_frames += frames;
    if (joins)
        last->count += step.count;
    else
        m_steps.push_back(step);
    return true;
}

bool RoundRecording::AddFrame(float frameFactor)
{
    // The game never measures more; a replay could not tell it apart.
    if (!std::isfinite(frameFactor) || frameFactor < 0.0f)
        frameFactor = 0.0f;
    // A factor of 5.0 is kept as 3.0, so the recording holds only what ReadFloat accepts later.
    if (frameFactor > MAX_FRAME_FACTOR)
        frameFactor = MAX_FRAME_FACTOR;
    return AddStep({STEP_FRAME, frameFactor, 1, 0, 0, 0});
}

bool RoundRecording::AddClick(int button, int x, int y)
{
    return AddStep({STEP_CLICK, 0.0f, 0, button, x, y});
}

bool RoundRecording::AddKey(int key)
{
    return AddStep({STEP_KEY, 0.0f, 0, key, 0, 0});
}

bool RoundRecording::AddHint()
{
    return AddStep({STEP_HINT, 0.0f, 0, 0, 0, 0});
}

void RoundRecording::SetOutcome(const PuzzleBoard& board)
{
    // A full recording ended where it filled up; later rounds of play are
    // not in it.
    if (m_full && m_hasOutcome)
        return;
    // The same snapshot that RoundReplayer::Differs builds from a replayed board, so both sides
    // are formatted identically.
    m_outcome = DescribeBoard(board);
    m_hasOutcome = true;
}

RoundRecording::sOutcome RoundRecording::DescribeBoard(const PuzzleBoard& board)
{
    sOutcome outcome;
    outcome.score = board.GetScore();
    outcome.level = board.GetLevel();
    outcome.timeLeft = board.GetTimeLeft();
    outcome.itemsToClear = board.GetItemsToClear();
    outcome.roundState = board.GetRoundState();
    PuzzleBoard::Grid grid;
    board.BuildGrid(grid);
    for (int row = 0; row < PuzzleBoard::ROWS; ++row)
    {
        if (row > 0)
            outcome.board += '/';
        for (int column = 0; column < PuzzleBoard::COLUMNS; ++column)
            outcome.board += CellChar(grid[column * PuzzleBoard::ROWS + row]);
    }
    return outcome;
}

std::string RoundRecording::ToText() const
{
    // Rules and seed are always written. The day and outcome are written only when set.
    std::string text = std::string(HEADER) + "\nrules " + std::to_string(m_rules) + "\nseed " + std::to_string(m_seed) +
                       "\n";
    if (m_daily)
        text += "daily " + m_dailyDate.ToText() + "\n";
    // Single frames of changing factors, as a game measures them, share
    // lines; a run of one factor is one line.
    std::string frames;
    // One formatted line a step, no temporaries: recordings run to a
    // million lines.
    char line[64] = "";
    // Writes the gathered single frames as one "frames" line. It does nothing when none are
    // pending, so calling it twice is harmless.
    const auto endFrames = [&text, &frames] {
        if (!frames.empty())
            text += "frames" + frames + "\n";
        frames.clear();
    };
    for (const sStep& step : m_steps)
    {
        // Only runs of one go on "frames" lines. Because AddStep merges equal neighbours, adjacent
        // runs always differ in factor.
        if (step.kind == STEP_FRAME && step.count == 1)
        {
            const std::string factor = " " + FloatText(step.frameFactor);
            // The 6 characters of "frames", plus the factors gathered so far, must stay within
            // MAX_LINE so that Parse accepts every line written here.
            if (std::string("frames").size() + frames.size() + factor.size() > MAX_LINE)
                endFrames();
            frames += factor;
            continue;
        }
        // Any other step flushes the pending frames first, which keeps the steps in order.
        endFrames();
        switch (step.kind)
        {
        case STEP_FRAME:
            std::snprintf(line, sizeof(line), "frame %s %d\n", FloatText(step.frameFactor).c_str(), step.count);
            break;
        case STEP_CLICK:
            std::snprintf(line, sizeof(line), "click %d %d %d\n", step.a, step.x, step.y);
            break;
        case STEP_KEY:
            std::snprintf(line, sizeof(line), "key %d\n", step.a);
            break;
        case STEP_HINT:
            std::snprintf(line, sizeof(line), "hint\n");
            break;
        }
        text += line;
    }
    endFrames();
    if (m_hasOutcome)
    {
        // The level is written as stored, not one higher as in Describe. The board text has no
        // blanks, so it stays one word.
        text += "outcome " + std::to_string(m_outcome.score) + " " + std::to_string(m_outcome.level) + " " +
                FloatText(m_outcome.timeLeft) + " " + std::to_string(m_outcome.itemsToClear) + " " +
                std::to_string(m_outcome.roundState) + " " + m_outcome.board + "\n";
    }
    return text;
}

void RoundRecording::Clear()
{
    // Returns to the state of a default-constructed recording, including the rules of this build.
    m_rules = PuzzleBoard::RULES_VERSION;
    m_seed = 0;
    m_daily = false;
    m_dailyDate = DailyDate();
    m_steps.clear();
    m_frames = 0;
    m_full = false;
    m_hasOutcome = false;
    m_outcome = sOutcome();
}

bool RoundRecording::Parse(const std::string& text, std::string& error)
{
    // Starts empty so that steps of an earlier recording never mix with the new ones.
    Clear();
    size_t start = 0;
    int lineNumber = 0;
    int format = 0;
    eParsed parsed = PARSED_HEADER;
    std::string_view words[MAX_WORDS];
    const std::string_view all(text);
    while (start < all.size())
    {
        // A final newline ends the loop without an extra line. Blank lines in between reach
        // ParseLine with zero words and are refused there.
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        // At most MAX_LINE + 1 characters are enough to spot an over-long line, and they leave
        // room for a '\r' after a line of exactly MAX_LINE.
        std::string_view line = all.substr(start, std::min(end - start, MAX_LINE + 1));
        ++lineNumber;
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string problem;
        if (line.size() > MAX_LINE)
            problem = "line longer than " + std::to_string(MAX_LINE) + " characters";
        else if (lineNumber == 1)
        {
            if (line == HEADER)
                format = 2;
            else if (line == FIRST_HEADER)
            {
                // First-format files skip the rules state, so the next line must be the seed.
                format = 1;
                m_rules = FIRST_RULES;
                parsed = PARSED_RULES;
            }
            else
                problem = "not a Marblefall round recording";
        }
        else
        {
            // ParseLine reports only through problem; its return value is not needed here.
            ParseLine(words, SplitWords(line, words), format, parsed, problem);
        }
        if (!problem.empty())
        {
            Clear();
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
    }
    // Steps and outcome are optional, but the seed is not. "" gives "empty file", a second-format
    // header alone gives "no rules version", and a header plus rules line gives "no seed".
    if (parsed < PARSED_SEED)
    {
        Clear();
        error = lineNumber == 0 ? "empty file" : parsed == PARSED_HEADER && format == 2 ? "no rules version" : "no seed";
        return false;
    }
    return true;
}

bool RoundRecording::ParseLine(const std::string_view (&words)[MAX_WORDS], size_t wordCount, int format,
                               eParsed& parsed, std::string& error)
{
    const std::string_view what = wordCount == 0 ? std::string_view() : words[0];
    const bool second = format >= 2;
    // "frames" is a step word only in the second format. In the first format it falls through to
    // the unknown-step message.
    const bool step = what == "frame" || what == "click" || what == "key" || what == "hint" ||
                      (second && what == "frames");
    // Checked first, so an outcome line ends the file whatever follows it.
    if (m_hasOutcome)
        error = "nothing may follow the outcome";
    else if (second && what == "rules")
    {
        int rules = 0;
        if (parsed != PARSED_HEADER)
            error = "a second rules version";
        else if (wordCount != 2 || !ReadInt(words[1], 1, 2147483647, rules))
            error = "the rules version is a number from 1 to 2147483647";
        // Kept even when error is set, since Parse clears the whole recording on any problem; the
        // same holds for the seed, day and outcome below.
        m_rules = rules;
        parsed = PARSED_RULES;
    }
    else if (parsed == PARSED_HEADER)
        error = "the rules version comes first";
    else if (what == "seed")
    {
        long long seed = 0;
        // Here parsed is at least PARSED_RULES, so any value other than PARSED_RULES means a seed
        // was already read.
        if (parsed != PARSED_RULES)
            error = "a second seed";
        else if (wordCount != 2 || !ReadNumber(words[1], 0, 0xFFFFFFFFLL, seed))
            error = "the seed is a number from 0 to 4294967295";
        m_seed = static_cast<unsigned int>(seed);
        parsed = PARSED_SEED;
    }
    else if (parsed == PARSED_RULES)
        error = "the seed comes first";
    else if (second && what == "daily")
    {
        // Requires PARSED_SEED exactly, so a second daily line, or one after a step, finds parsed
        // further on and is refused.
        if (parsed != PARSED_SEED)
            error = "the day of a daily dive comes once, before the first step";
        else if (wordCount != 2 || !DailyDate::Parse(std::string(words[1]), m_dailyDate))
            error = "a daily dive's day is a date of the form 2026-03-01";
        m_daily = true;
        parsed = PARSED_DAILY;
    }
    else if (step)
    {
        // Set before the step is read, so a daily line after any step is refused.
        parsed = PARSED_STEP;
        if (what == "frames")
            ParseFrames(words, wordCount, error);
        else if (what == "frame")
        {
            float factor = 0.0f;
            int count = 0;
            // A count may be as large as MAX_FRAMES, but AddStep still refuses it when the running
            // total would pass that.
            if (wordCount != 3 || !ReadFloat(words[1], 0.0f, MAX_FRAME_FACTOR, factor) ||
                !ReadInt(words[2], 1, static_cast<int>(MAX_FRAMES), count))
                error = "a frame is a factor from 0 to 3 and a count of at least 1";
            else if (!AddStep({STEP_FRAME, factor, count, 0, 0, 0}))
                error = "more frames than a recording holds";
        }
        else if (what == "click")
        {
            int button = 0, x = 0, y = 0;
            if (wordCount != 4 || !ReadInt(words[1], 1, MAX_BUTTON, button) ||
                !ReadInt(words[2], 0, MAX_POSITION, x) || !ReadInt(words[3], 0, MAX_POSITION, y))
                error = "a click is a button from 1 to 255 and a position from 0 to 65535";
            else if (!AddClick(button, x, y))
                error = "more lines than a recording holds";
        }
        else if (what == "key")
        {
            int key = 0;
            if (wordCount != 2 || !ReadInt(words[1], 0, MAX_KEY, key))
                error = "a key is a key code from 0 to 65535";
            else if (!AddKey(key))
                error = "more lines than a recording holds";
        }
        else if (wordCount != 1)
            error = "a hint takes nothing";
        else if (!AddHint())
            error = "more lines than a recording holds";
    }
    else if (what == "outcome")
    {
        sOutcome outcome;
        // Time left may be negative down to -MAX_TIME, the round state must lie within the board's
        // range, and the board must match what DescribeBoard writes.
        if (wordCount != 7 || !ReadInt(words[1], 0, 2147483647, outcome.score) ||
            !ReadInt(words[2], 0, 2147483647, outcome.level) ||
            !ReadFloat(words[3], -static_cast<float>(PuzzleBoard::MAX_TIME), static_cast<float>(PuzzleBoard::MAX_TIME),
                       outcome.timeLeft) ||
            !ReadInt(words[4], -2147483647, 2147483647, outcome.itemsToClear) ||
            !ReadInt(words[5], PuzzleBoard::ROUND_START, PuzzleBoard::ROUND_QUIT, outcome.roundState) ||
            !IsBoardText(words[6]))
            error = "an outcome is score, level, time left, items to clear, round state and the board";
        else
            outcome.board = std::string(words[6]);
        m_outcome = outcome;
        m_hasOutcome = true;
    }
    else
        error = what.empty() ? "an empty line" : "unknown step \"" + std::string(what.substr(0, 20)) + "\"";
    // An empty error means success. The unknown-step message shows only the first 20 characters of
    // the word.
    return error.empty();
}

bool RoundRecording::ParseFrames(const std::string_view (&words)[MAX_WORDS], size_t wordCount, std::string& error)
{
    // A bare "frames" is refused. Each factor is added as its own frame, so AddStep merges equal
    // neighbours: "frames 1 1 2" gives {1 x2} and {2 x1}.
    if (wordCount < 2)
        error = "frames are one factor or more from 0 to 3";
    // Stops at the first bad factor; frames added before it remain until Parse clears everything.
    for (size_t i = 1; i < wordCount && error.empty(); ++i)
    {
        float factor = 0.0f;
        if (!ReadFloat(words[i], 0.0f, MAX_FRAME_FACTOR, factor))
            error = "frames are one factor or more from 0 to 3";
        else if (!AddStep({STEP_FRAME, factor, 1, 0, 0, 0}))
            error = "more frames than a recording holds";
    }
    return error.empty();
}

bool RoundRecording::Save(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const std::string text = ToText();
    // The write is checked before closing, and the close result counts too, since buffered data
    // may fail only at fclose.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

bool RoundRecording::Load(const std::string& path, std::string& error)
{
    Clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        error = "no such file, or it may not be read";
        return false;
    }
    const size_t limit = MAX_FILE_SIZE;
    std::string text;
    char buffer[65536];
    size_t read = 0;
    // Reading stops once the text passes the limit, so at most one buffer beyond MAX_FILE_SIZE is
    // held before the file is refused.
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && text.size() <= limit)
        text.append(buffer, read);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
    {
        error = "the file could not be read";
        return false;
    }
    if (text.size() > limit)
    {
        error = "larger than any recording";
        return false;
    }
    // Parse clears again and runs every remaining check.
    return Parse(text, error);
}
