/*
 * Checks that ScoreQuery splits a URL query string into keys and values and decodes them, and that
 * ReadSubmission accepts or refuses a submission's fields. Every query of the first table is also
 * kept as a fuzzing seed.
 */
#include "FuzzSeeds.h"
#include "ScoreQuery.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ScoreQuery, SplitsAndDecodesKeysAndValues)
{
    struct sCase
    {
        std::string query;
        const char* key;
        bool found;
        std::string value;
    };
    // The table fixes these rules: malformed percent escapes stay as written, %00 becomes a zero
    // byte, only the first = splits a pair, the first of repeated keys wins, keys are decoded
    // before matching, and a key without = has an empty value.
    const sCase cases[] = {
        {"fname=Ann&fpoints=5", "fname", true, "Ann"},
        {"fname=Ann&fpoints=5", "fpoints", true, "5"},
        {"&fgame=MarblefallV1.02&fmaxentries=10,", "fmaxentries", true, "10,"},
        {"fname=A%26fpoints%3D9%23x%20%C3%A9", "fname", true, "A&fpoints=9#x \xC3\xA9"},
        {"fname=a+b", "fname", true, "a b"},
        {"fname=100%&x=1", "fname", true, "100%"},
        {"fname=%zz%4", "fname", true, "%zz%4"},
        {"fname=%00", "fname", true, std::string(1, '\0')},
        {"fpoints=abc=7", "fpoints", true, "abc=7"},
        {"fname=first&fname=second", "fname", true, "first"},
        {"f%6Eame=encoded", "fname", true, "encoded"},
        {"fname&x=1", "fname", true, ""},
        {"x=1", "fname", false, ""},
        {"fcompany=QUILLFAN", "fcompany", false, ""},
        {"", "fname", false, ""},
        {"&&&", "", false, ""},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.query);
        // The seed is named by the case's index, taken as the pointer difference within the array.
        KeepFuzzSeed("score_query", "query-" + std::to_string(&c - cases), c.query);
        const ScoreQuery query(c.query);
        const std::string* value = query.Find(c.key);
        ASSERT_EQ(value != nullptr, c.found);
        if (value)
        {
            EXPECT_EQ(*value, c.value);
        }
    }
}

TEST(ScoreQuery, ASubmissionHoldsEveryValueWithinItsRules)
{
    ScoreQuery::sSubmission submission;
    std::string why;
    // The name's surrounding spaces are trimmed, leading zeros in points are accepted and the mode
    // may be negative; the extra fsurename and fcompany keys do not stop it.
    ASSERT_TRUE(ScoreQuery("fname=%20Ann%20&fsurename=&fgame=MarblefallV1.02&fpoints=0001234&fgamemode=-2&fcompany=Q")
                    .ReadSubmission(submission, why))
        << why;
    EXPECT_EQ(submission.name, "Ann");
    EXPECT_EQ(submission.game, "MarblefallV1.02");
    EXPECT_EQ(submission.points, 1234);
    EXPECT_EQ(submission.mode, -2);

    // Each query lacks one field or breaks one rule: no name, points or game, points too large or
    // written with an exponent, hex or a leading space, a line break in the game, or a mode that
    // is fractional or too large.
    const std::string cases[] = {
        "fgame=g&fgamemode=1&fpoints=1",
        "fname=a&fgame=g&fgamemode=1",
        "fname=a&fgame=g&fgamemode=1&fpoints=2000000001",
        "fname=a&fgame=g&fgamemode=1&fpoints=1e3",
        "fname=a&fgame=g&fgamemode=1&fpoints=0x10",
        "fname=a&fgame=g&fgamemode=1&fpoints=%201",
        "fname=a&fgamemode=1&fpoints=1",
        "fname=a&fgame=g%0Ah&fgamemode=1&fpoints=1",
        "fname=a&fgame=g&fgamemode=1.0&fpoints=1",
        "fname=a&fgame=g&fgamemode=1234567890123456789&fpoints=1",
    };
    for (const std::string& query : cases)
    {
        SCOPED_TRACE(query);
        why.clear();
        EXPECT_FALSE(ScoreQuery(query).ReadSubmission(submission, why));
        // A refusal must always say why.
        EXPECT_FALSE(why.empty());
    }
}
}
