/*
 * Tests kaProfiler with a counter advanced by hand, so every timing is an exact number of ticks. A
 * frame is bracketed by Begin and End, and sections by SampleBegin and SampleEnd with the same
 * name. Each section takes a slot in the order it is first entered in a frame, and GetSampleData
 * reads a slot's name, its time including any nested sections, its own share of the frame, its
 * nesting depth and a weighted history of its share. The fixture's profiler has four slots.
 */
#include "engine/kaCounterSource.h"
#include "engine/kaProfileData.h"
#include "engine/kaProfiler.h"

#include <gtest/gtest.h>

namespace
{
// A counter the test steps by hand, installed in one profiler for its
// lifetime. A thousand ticks make a second, so a tick reads as a millisecond.
class ManualCounter : public kaCounterSource
{
public:
    // The profiler reads this counter from construction on; the destructor takes it out again so
    // the profiler is never left with a dangling counter.
    explicit ManualCounter(kaProfiler& profiler) : m_profiler(profiler) { m_profiler.SetCounterSource(this); }
    ~ManualCounter() override { m_profiler.SetCounterSource(nullptr); }

    double GetCounter() override { return m_now; }
    double GetFrequency() override { return 1000.0; }
    void Advance(double ticks) { m_now += ticks; }

private:
    kaProfiler& m_profiler;
    // A start above zero, so that no timing relies on the counter beginning at 0.
    double m_now = 5000.0;
};

class ProfilerTest : public testing::Test
{
protected:
    // One frame of the given length with one section taking share percent
    // of it.
    void RunFrame(const char* name, double frameTicks, double share)
    {
        m_profiler.Begin();
        m_profiler.SampleBegin(name);
        m_counter.Advance(frameTicks * share / 100.0);
        m_profiler.SampleEnd(name);
        m_counter.Advance(frameTicks * (100.0 - share) / 100.0);
        m_profiler.End();
    }

    // A slot with no data fails the test here, but the empty data is still returned.
    kaProfileData Sample(int index)
    {
        kaProfileData data;
        EXPECT_TRUE(m_profiler.GetSampleData(index, data)) << "slot " << index;
        return data;
    }

    // m_profiler is declared before m_counter, so it is built first and ends last, and the counter
    // can install and remove itself in it.
    kaProfiler m_profiler{4};
    ManualCounter m_counter{m_profiler};
};
}

// The frame lasts 10 + 5 + 20 + 5 + 60 = 100 ticks. The absolute times include nested sections:
// frame 100, draw 5 + 20 + 5 = 30, sprite 20. The shares count only a section's own time: frame 10
// + 60 = 70 %, draw 30 - 20 = 10 %.
TEST_F(ProfilerTest, NestedSectionsCountOnlyTheirOwnTimeAndKnowTheirParents)
{
    m_profiler.Begin();
    m_profiler.SampleBegin("frame");
    m_counter.Advance(10);
    m_profiler.SampleBegin("draw");
    m_counter.Advance(5);
    m_profiler.SampleBegin("sprite");
    m_counter.Advance(20);
    m_profiler.SampleEnd("sprite");
    m_counter.Advance(5);
    m_profiler.SampleEnd("draw");
    m_counter.Advance(60);
    m_profiler.SampleEnd("frame");
    m_profiler.End();

    struct Case
    {
        const char* name;
        double absolute;
        double share;
        int parents;
    };
    // The sprite's time belongs to draw, its innermost parent, not to frame.
    const Case cases[] = {
        {"frame", 100.0, 70.0, 0},
        {"draw", 30.0, 10.0, 1},
        {"sprite", 20.0, 20.0, 2},
    };
    for (int i = 0; i < 3; ++i)
    {
        const Case& expected = cases[i];
        const kaProfileData data = Sample(i);
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(data.GetName().GetString(), expected.name);
        EXPECT_DOUBLE_EQ(data.GetAbsoluteTimePerFrame(), expected.absolute);
        EXPECT_DOUBLE_EQ(data.GetAverageTimePerFrame(), expected.share);
        EXPECT_EQ(data.GetNumParents(), expected.parents);
        EXPECT_EQ(data.GetNumInstances(), 1);
    }
    kaProfileData unused;
    // Only three sections were entered, so the fourth slot has no data.
    EXPECT_FALSE(m_profiler.GetSampleData(3, unused));
}

// The frame lasts 10 + 5 + 20 + 15 = 50 ticks; the two visits add up to 30 ticks, which is 60 % of
// it.
TEST_F(ProfilerTest, ASectionEnteredTwiceAddsBothDurations)
{
    m_profiler.Begin();
    m_profiler.SampleBegin("blit");
    m_counter.Advance(10);
    m_profiler.SampleEnd("blit");
    m_counter.Advance(5);
    m_profiler.SampleBegin("blit");
    m_counter.Advance(20);
    m_profiler.SampleEnd("blit");
    m_counter.Advance(15);
    m_profiler.End();

    const kaProfileData data = Sample(0);
    EXPECT_EQ(data.GetNumInstances(), 2);
    EXPECT_DOUBLE_EQ(data.GetAbsoluteTimePerFrame(), 30.0);
    EXPECT_DOUBLE_EQ(data.GetAverageTimePerFrame(), 60.0);
    kaProfileData second;
    EXPECT_FALSE(m_profiler.GetSampleData(1, second));
}

TEST_F(ProfilerTest, SlotsOutOfRangeOrUnusedHaveNoData)
{
    RunFrame("update", 100, 50);
    // -1 and 50 are out of range, 4 is one past the last slot, and 1 and 3 are in range but
    // unused.
    for (int index : {-1, 1, 3, 4, 50})
    {
        kaProfileData data;
        EXPECT_FALSE(m_profiler.GetSampleData(index, data)) << "slot " << index;
    }
    // GetNumSamples counts slots, used or not.
    EXPECT_EQ(m_profiler.GetNumSamples(), 4);

    // A new frame frees every slot until its sections are entered.
    m_profiler.Begin();
    kaProfileData data;
    EXPECT_FALSE(m_profiler.GetSampleData(0, data));
}

// At 1000 ticks a second, a frame of 100 ticks lasts 0.1 s. The weight of a frame is 0.8 times its
// seconds, capped at 1: 0.1 s gives 0.08, so the second frame's average is 0.92 × 50 + 0.08 × 100
// = 54, and a frame of 1.25 s or more has weight 1.
TEST_F(ProfilerTest, HistoryStartsAtTheFirstShareAndWeighsLaterOnesByFrameSeconds)
{
    RunFrame("update", 100, 50);
    kaProfileData first = Sample(0);
    EXPECT_DOUBLE_EQ(first.GetAverageTimePerFrame(), 50.0);
    EXPECT_DOUBLE_EQ(first.GetMinimumTimePerFrame(), 50.0);
    EXPECT_DOUBLE_EQ(first.GetMaximumTimePerFrame(), 50.0);

    // A 0.1 s frame weighs 0.08 against the history.
    RunFrame("update", 100, 100);
    kaProfileData second = Sample(0);
    EXPECT_DOUBLE_EQ(second.GetAverageTimePerFrame(), 54.0);
    EXPECT_DOUBLE_EQ(second.GetMinimumTimePerFrame(), 50.0);
    EXPECT_DOUBLE_EQ(second.GetMaximumTimePerFrame(), 100.0);

    // Reading leaves the history as it is.
    EXPECT_DOUBLE_EQ(Sample(0).GetAverageTimePerFrame(), 54.0);

    RunFrame("update", 100, 25);
    kaProfileData third = Sample(0);
    EXPECT_DOUBLE_EQ(third.GetAverageTimePerFrame(), 0.92 * 54.0 + 0.08 * 25.0);
    EXPECT_DOUBLE_EQ(third.GetMinimumTimePerFrame(), 25.0);
    EXPECT_DOUBLE_EQ(third.GetMaximumTimePerFrame(), 100.0);

    // A frame of 1.25 s or longer outweighs all history.
    RunFrame("update", 2000, 10);
    EXPECT_DOUBLE_EQ(Sample(0).GetAverageTimePerFrame(), 10.0);
}

// In the first frame input takes slot 0 and draw slot 1. In the second frame draw is entered first
// and takes slot 0.
TEST_F(ProfilerTest, ASlotTakenByAnotherSectionStartsItsHistoryOver)
{
    m_profiler.Begin();
    m_profiler.SampleBegin("input");
    m_counter.Advance(10);
    m_profiler.SampleEnd("input");
    m_profiler.SampleBegin("draw");
    m_counter.Advance(40);
    m_profiler.SampleEnd("draw");
    m_counter.Advance(50);
    m_profiler.End();

    m_profiler.Begin();
    m_profiler.SampleBegin("draw");
    m_counter.Advance(30);
    m_profiler.SampleEnd("draw");
    m_counter.Advance(70);
    m_profiler.End();

    // The average is draw's 30 % alone, not a blend with the 10 % that input left in slot 0.
    const kaProfileData data = Sample(0);
    EXPECT_STREQ(data.GetName().GetString(), "draw");
    EXPECT_DOUBLE_EQ(data.GetAverageTimePerFrame(), 30.0);
    EXPECT_DOUBLE_EQ(data.GetMinimumTimePerFrame(), 30.0);
    EXPECT_DOUBLE_EQ(data.GetMaximumTimePerFrame(), 30.0);
}

TEST_F(ProfilerTest, UnknownNamesUnbalancedEndsAndFullSlotsRecordNothing)
{
    m_profiler.Begin();
    // Four slots take a to d; e finds none and is not recorded.
    for (const char* name : {"a", "b", "c", "d", "e"})
        m_profiler.SampleBegin(name);
    m_counter.Advance(10);
    for (const char* name : {"e", "d", "c", "b", "a"})
        m_profiler.SampleEnd(name);
    m_profiler.SampleEnd("never entered");
    m_counter.Advance(10);
    // Ending a closed section again must not count its time twice.
    m_profiler.SampleEnd("a");
    m_counter.Advance(80);
    m_profiler.End();

    const kaProfileData a = Sample(0);
    EXPECT_EQ(a.GetNumInstances(), 1);
    EXPECT_DOUBLE_EQ(a.GetAbsoluteTimePerFrame(), 10.0);
    EXPECT_STREQ(Sample(3).GetName().GetString(), "d");
    kaProfileData beyond;
    EXPECT_FALSE(m_profiler.GetSampleData(4, beyond));
}

TEST_F(ProfilerTest, AFrameWithoutElapsedTimeLeavesTheHistoryAlone)
{
    // The zero-length frame has no time to share out, and the history from the first frame must
    // stay as it was.
    RunFrame("update", 100, 40);
    RunFrame("update", 0, 0);
    const kaProfileData data = Sample(0);
    EXPECT_DOUBLE_EQ(data.GetAverageTimePerFrame(), 40.0);
    EXPECT_DOUBLE_EQ(data.GetMinimumTimePerFrame(), 40.0);
    EXPECT_DOUBLE_EQ(data.GetMaximumTimePerFrame(), 40.0);
}

// The process-wide profiler has 50 slots and the platform's own counter, so only ranges are
// checked.
TEST(kaProfiler, ProcessWideProfilerMeasuresWithThePlatformCounter)
{
    kaProfiler* profiler = kaProfiler::GetInstance();
    EXPECT_EQ(profiler->GetNumSamples(), 50);

    profiler->Begin();
    profiler->SampleBegin("work");
    profiler->SampleEnd("work");
    profiler->End();
    kaProfileData data;
    ASSERT_TRUE(profiler->GetSampleData(0, data));
    EXPECT_GE(data.GetAbsoluteTimePerFrame(), 0.0);
    EXPECT_GE(data.GetAverageTimePerFrame(), 0.0);
    EXPECT_LE(data.GetAverageTimePerFrame(), 100.0);
}
