/*
 * Tests the kaError assertion: KA_ASSERT evaluates its condition once and stays silent when it
 * holds. When it fails, AltAssert prints a report and asks on standard input whether to debug.
 * TypedTerminal puts a pseudo-terminal with pre-typed answers on standard input, so tests can
 * answer without a person. The tests check that yes returns true, unclear replies are asked again,
 * and n, c, end of input or having no terminal exit with EXIT_FAILURE. The death tests run in
 * threadsafe style, which the fixture sets and then restores.
 */
#include "engine/kaError.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// Makes standard input a terminal on which the given text has already been
// typed, for as long as the object lives.
class TypedTerminal
{
public:
    // Any failed step returns early and leaves m_ready or m_savedInput unset, so IsReady reports
    // false. The text is written to the master side before the slave becomes standard input, so
    // reads see it as already typed.
    explicit TypedTerminal(const char* typed)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        const int slave = open(ptsname(m_master), O_RDWR | O_NOCTTY);
        if (slave < 0)
            return;
        m_ready = write(m_master, typed, std::strlen(typed)) == static_cast<ssize_t>(std::strlen(typed));
        // The original standard input is duplicated before it is replaced, so the destructor can
        // put it back.
        m_savedInput = dup(STDIN_FILENO);
        dup2(slave, STDIN_FILENO);
        // Standard input now holds its own copy of the slave, so this descriptor is no longer
        // needed.
        close(slave);
    }
    ~TypedTerminal()
    {
        if (m_savedInput >= 0)
        {
            dup2(m_savedInput, STDIN_FILENO);
            close(m_savedInput);
        }
        if (m_master >= 0)
            close(m_master);
    }
    // A copy would restore standard input and close the same descriptors a second time.
    TypedTerminal(const TypedTerminal&) = delete;
    TypedTerminal& operator=(const TypedTerminal&) = delete;

    bool IsReady() const { return m_ready && m_savedInput >= 0; }

private:
    int m_master = -1;
    int m_savedInput = -1;
    bool m_ready = false;
};

// Runs AltAssert with fixed report arguments while the typed answer waits on standard input, and
// returns AltAssert's answer.
bool AnswerAssertion(const char* typed)
{
    TypedTerminal terminal(typed);
    if (!terminal.IsReady())
    {
        ADD_FAILURE() << "no terminal for the answer";
        return false;
    }
    return kaError::AltAssert("comment", "a == b", "file.cpp", 12);
}

// With standard input on /dev/null there is no terminal to ask, so the failing KA_ASSERT must end
// the process after printing its report.
void FailAssertionWithoutTerminal()
{
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    const int value = 1;
    KA_ASSERT(value == 2, "value must be two");
}

// Leaves with code 42 through _Exit, which is allowed in a signal handler and skips exit handlers.
void StopInDebugger(int)
{
    std::_Exit(42);
}

// A debugger would catch the trap; this stand-in ends the process with a
// code the test can see.
void ChooseToDebug()
{
    // The handler must be in place before the yes answer leads to SIGTRAP; the test sees the trap
    // as exit code 42.
    std::signal(SIGTRAP, StopInDebugger);
    TypedTerminal terminal("y\n");
    KA_ASSERT(1 + 1 == 3, "arithmetic");
}

class kaErrorDeathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Saves the configured style so TearDown can put it back for later tests.
        m_style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override { GTEST_FLAG_SET(death_test_style, m_style); }

private:
    std::string m_style;
};
}

TEST(kaError, AHoldingAssertionNeitherAsksNorEvaluatesTwice)
{
    int evaluations = 0;
    // The condition has a side effect, so evaluating it twice would leave the count at 2.
    KA_ASSERT(++evaluations == 1, "counted once");
    EXPECT_EQ(evaluations, 1);
}

TEST(kaError, YesAnswersTrueAndUnclearAnswersAreAskedAgain)
{
    // These cover a plain y, leading blanks with mixed case and extra words, and two unclear lines
    // (maybe, then empty) followed by Y.
    for (const char* typed : {"y\n", "  Yes please\n", "maybe\n\nY\n"})
        EXPECT_TRUE(AnswerAssertion(typed)) << typed;
}

TEST_F(kaErrorDeathTest, AFailedAssertionWithNobodyToAskStopsWithAFailureCode)
{
    // The report must show the stringified expression, the file, the line and the comment text.
    EXPECT_EXIT(FailAssertionWithoutTerminal(), testing::ExitedWithCode(EXIT_FAILURE),
                "ASSERTION.*\nexpression: +KA_ASSERT\\( value == 2 \\)\n\nfile: .*kaErrorTest\\.cpp\n"
                "line: [0-9]+ comment:value must be two\n");
}

TEST_F(kaErrorDeathTest, NoCancelAndTheEndOfInputStopWithAFailureCode)
{
    // "\x04" is the end-of-file character, which the terminal delivers as end of input.
    for (const char* typed : {"n\n", "c\n", "\x04"})
    {
        EXPECT_EXIT(AnswerAssertion(typed), testing::ExitedWithCode(EXIT_FAILURE), "Debug application\\?")
            << typed;
    }
}

TEST_F(kaErrorDeathTest, ChoosingToDebugStopsAtTheAssertion)
{
    // The report, including the failed expression, is printed before the trap is reached.
    EXPECT_EXIT(ChooseToDebug(), testing::ExitedWithCode(42), "KA_ASSERT\\( 1 \\+ 1 == 3 \\)");
}
