/*
 * Checks the engine's small maths helpers against hand-worked values: kaVector2 lengths,
 * arithmetic, clamping, angles and polar form, kaMathRandom's seeded sequence and the bounds of
 * its ranged draws, and how kaClassType builds full names and answers ancestry. The generator is
 * global state, so each random test seeds it before drawing and the results do not depend on test
 * order.
 */
#include "engine/kaClassType.h"
#include "engine/kaMathRandom.h"
#include "engine/kaVector2.h"

#include <gtest/gtest.h>

TEST(kaVector2, LengthsAndNormalising)
{
    EXPECT_FLOAT_EQ(kaVector2(3, 4).Length(), 5.0f);
    EXPECT_FLOAT_EQ(kaVector2(3, 4).SquareLength(), 25.0f);
    EXPECT_FLOAT_EQ(kaVector2(1, 1).Distance(kaVector2(4, 5)), 5.0f);

    kaVector2 zero;
    // Normalize on the zero vector reports failure and leaves it unchanged, while (0, 8) scales to
    // unit length and SetLength then rescales that to 3.
    EXPECT_FALSE(zero.Normalize());
    EXPECT_EQ(zero, kaVector2(0, 0));

    kaVector2 v(0, 8);
    EXPECT_TRUE(v.Normalize());
    EXPECT_EQ(v, kaVector2(0, 1));
    EXPECT_TRUE(v.SetLength(3));
    EXPECT_EQ(v, kaVector2(0, 3));
}

TEST(kaVector2, ArithmeticAndAccess)
{
    kaVector2 v(1, 2);
    v += kaVector2(2, 3);
    v -= kaVector2(1, 1);
    EXPECT_EQ(v, kaVector2(2, 4));
    EXPECT_EQ(v * 2.0f, kaVector2(4, 8));
    EXPECT_EQ(v / 2.0f, kaVector2(1, 2));
    EXPECT_EQ(-v, kaVector2(-2, -4));
    // % is the dot product: (2, 4) with (1, 1) gives 2 + 4 = 6. Indexing starts at 1 for x and 2
    // for y; 0 and 3 fall outside and read as 0.
    EXPECT_FLOAT_EQ(v % kaVector2(1, 1), 6.0f);
    EXPECT_FLOAT_EQ(v[1], 2.0f);
    EXPECT_FLOAT_EQ(v[2], 4.0f);
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    EXPECT_FLOAT_EQ(v[3], 0.0f);
    // Normal(true) turns (2, 4) into (-y, x) = (-4, 2); false gives the opposite turn, (y, -x) =
    // (4, -2).
    EXPECT_EQ(v.Normal(true), kaVector2(-4, 2));
    EXPECT_EQ(v.Normal(false), kaVector2(4, -2));
    EXPECT_TRUE(v.Compare(kaVector2(2.05f, 3.95f), 0.1f));
    EXPECT_FALSE(v == kaVector2(2.001f, 4));
}

TEST(kaVector2, ReduceToMaxVectorKeepsSigns)
{
    kaVector2 v(-5, 1);
    // Each component is clamped to the limit's magnitude with its own sign kept: -5 against 2
    // becomes -2, while 1 is within 2 and stays.
    v.ReduceToMaxVector(kaVector2(2, 2));
    EXPECT_EQ(v, kaVector2(-2, 1));
    kaVector2 w(3, -7);
    w.ReduceToMaxVector(kaVector2(1, 5));
    EXPECT_EQ(w, kaVector2(1, -5));
}

TEST(kaVector2, AnglesRotationAndPolarForm)
{
    const kaVector2 x(1, 0);
    EXPECT_NEAR(kaVector2(0, 1).AngleBetween(x, false), 90.0f, 1e-4f);
    EXPECT_FLOAT_EQ(kaVector2(-1, 0).AngleBetween(x, false), 180.0f);
    EXPECT_FLOAT_EQ(kaVector2(-1, 0).AngleBetween(x, true), 3.1415927f);
    EXPECT_NEAR(kaVector2(0, 1).AngleBetween(x, true), 1.5707964f, 1e-6f);
    // A zero vector on either side yields an angle of 0 instead of failing.
    EXPECT_FLOAT_EQ(kaVector2().AngleBetween(x, false), 0.0f);
    EXPECT_FLOAT_EQ(x.AngleBetween(kaVector2(), false), 0.0f);

    kaVector2 r(1, 0);
    // The second argument picks radians and the third the turning direction: true turns (1, 0) to
    // (0, 1), and false with a quarter turn in radians brings it back.
    r.Rotate(90.0f, false, true);
    EXPECT_TRUE(r.Compare(kaVector2(0, 1), 1e-5f));
    r.Rotate(1.5707964f, true, false);
    EXPECT_TRUE(r.Compare(kaVector2(1, 0), 1e-5f));

    kaVector2 p(0, -2);
    // The polar form keeps the angle in degrees in x and the length in y, so (0, -2), pointing
    // straight down, becomes (270, 2).
    p.ToPolar();
    EXPECT_TRUE(p.Compare(kaVector2(270, 2), 1e-3f));
    p.ToCartesian();
    EXPECT_TRUE(p.Compare(kaVector2(0, -2), 1e-4f));
}

TEST(kaMathRandom, GeneratorSequenceFromSeed4711)
{
    // Seeding fixes the whole sequence, so these five draws pin the generator's output exactly.
    kaMathRandom::Seed(4711);
    const int expected[] = {15422, 16902, 31126, 20196, 5871};
    for (int value : expected)
        EXPECT_EQ(kaMathRandom::Next(), value);
}

TEST(kaMathRandom, RangesStayInsideTheirBounds)
{
    kaMathRandom::Seed(12345);
    for (int i = 0; i < 20000; ++i)
    {
        const float r = kaMathRandom::Rand();
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
        const int n = kaMathRandom::Rand(5);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 4);
        // The two-bound form includes the lower bound and excludes the upper, so -3 to 3 yields -3
        // up to 2.
        const int m = kaMathRandom::Rand(-3, 3);
        EXPECT_GE(m, -3);
        EXPECT_LE(m, 2);
        EXPECT_FALSE(kaMathRandom::DecidePercent(0));
    }
}

TEST(kaMathRandom, ExtremeDrawsAtTheEdges)
{
    // Find states whose next draw is 32767 and 0, then check both ends.
    unsigned int highState = 0;
    unsigned int lowState = 0;
    // Replays one generator step by hand for each candidate state, multiplying, adding and keeping
    // bits 16 to 30 as the 15-bit draw; the loop ends once a state is found for both the highest
    // and the lowest draw.
    for (unsigned int s = 0; highState == 0 || lowState == 0; ++s)
    {
        const unsigned int next = s * 214013u + 2531011u;
        const int value = (next >> 16) & 0x7FFF;
        if (value == 32767 && highState == 0)
            highState = s;
        if (value == 0 && lowState == 0)
            lowState = s;
    }
    kaMathRandom::Seed(highState);
    EXPECT_FLOAT_EQ(kaMathRandom::Rand(), 32767.0f / 32768.0f);
    kaMathRandom::Seed(highState);
    EXPECT_EQ(kaMathRandom::Rand(5), 4);
    kaMathRandom::Seed(highState);
    // On the highest draw a 100 percent chance still fails, while on draw 0 it passes; a permill
    // chance of 0 never passes, and a chance of 1 passes on draw 0.
    EXPECT_FALSE(kaMathRandom::DecidePercent(100));
    kaMathRandom::Seed(lowState);
    EXPECT_TRUE(kaMathRandom::DecidePercent(100));
    kaMathRandom::Seed(lowState);
    EXPECT_FALSE(kaMathRandom::DecidePermill(0));
    kaMathRandom::Seed(lowState);
    EXPECT_TRUE(kaMathRandom::DecidePermill(1));
}

TEST(kaClassType, NamesAndAncestry)
{
    const kaClassType a("A");
    const kaClassType b("B", &a);
    const kaClassType c("C", &b);
    const kaClassType otherA("A");

    EXPECT_STREQ(a.GetFullName().GetString(), "A/");
    EXPECT_STREQ(c.GetFullName().GetString(), "A/B/C/");
    EXPECT_TRUE(c.IsDerivedFrom(a));
    EXPECT_TRUE(c.IsDerivedFrom(c));
    EXPECT_FALSE(a.IsDerivedFrom(c));
    // Ancestry follows parent pointers, not names, so a separate type also called A is no
    // ancestor; a type counts as derived from itself.
    EXPECT_FALSE(c.IsDerivedFrom(otherA));
    EXPECT_EQ(c.GetParentType(), &b);
    EXPECT_STREQ(c.GetName(), "C");
}
