/*
 * Tests for kaString, a text type whose buffer may be absent, which tell a null buffer apart from
 * empty text. They also cover growth by appending, locking a buffer through GetBuffer, and how
 * searching, replacing, slicing and converting treat null, empty, negative and out-of-range input.
 * Several checks read the internal record through GetData (nCapacity, nLockCount) to pin down
 * buffer sizes and lock counts, not just the visible text.
 */
#include "engine/kaString.h"

#include <gtest/gtest.h>

#include <string>

TEST(kaString, DefaultHasNoBufferButEmptiedStringYieldsEmptyText)
{
    // A default string has no buffer at all, and Empty keeps it that way. Empty on a string that
    // held text leaves a buffer with "" in it, so callers cannot assume GetString never returns
    // null.
    kaString s;
    EXPECT_EQ(s.GetString(), nullptr);
    EXPECT_TRUE(s.IsEmpty());
    s.Empty();
    EXPECT_EQ(s.GetString(), nullptr);

    s = "x";
    s.Empty();
    ASSERT_NE(s.GetString(), nullptr);
    EXPECT_STREQ(s.GetString(), "");

    // Building from a null pointer, or copying such a string, also leaves the buffer null.
    kaString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.GetString(), nullptr);
    kaString copyOfEmpty(fromNull);
    EXPECT_EQ(copyOfEmpty.GetString(), nullptr);
}

TEST(kaString, ConstructionAndAssignment)
{
    EXPECT_STREQ(kaString('a', 3).GetString(), "aaa");
    // A zero repeat count gives no buffer, and a negative count gives length 0.
    EXPECT_EQ(kaString('a', 0).GetString(), nullptr);
    EXPECT_EQ(kaString('a', -2).GetLength(), 0);

    kaString s("hello");
    s = 'z';
    EXPECT_STREQ(s.GetString(), "z");
    EXPECT_EQ(s.GetLength(), 1);

    // Unlike construction from null, assigning a null pointer leaves an allocated "".
    s = static_cast<const char*>(nullptr);
    EXPECT_STREQ(s.GetString(), "");

    kaString t("abc");
    const kaString& alias = t;
    // Assigning a string to itself through a reference must keep its text.
    t = alias;
    EXPECT_STREQ(t.GetString(), "abc");
}

TEST(kaString, AppendingHandlesSelfAndNull)
{
    kaString s("ab");
    s += "cd";
    s += 'e';
    // Appending a null pointer changes nothing, so the text stays "abcde".
    s += static_cast<const char*>(nullptr);
    EXPECT_STREQ(s.GetString(), "abcde");
    EXPECT_GE(s.GetData().nCapacity, 5);
    // The source is the destination's own buffer, so the append must read "abcde" before it grows
    // or overwrites it.
    s += s;
    EXPECT_STREQ(s.GetString(), "abcdeabcde");
    // Into spare room as well as into a new buffer.
    kaString roomy("xy");
    roomy += "z";
    // A self-append that may fit in spare room must still read the original three bytes, not the
    // ones being written.
    roomy += roomy;
    EXPECT_STREQ(roomy.GetString(), "xyzxyz");

    kaString fresh;
    // Appending empty text to a string with no buffer does not allocate one.
    fresh += "";
    EXPECT_EQ(fresh.GetString(), nullptr);
}

// A text built a byte at a time moves to a new buffer a few times, not on
// every byte; the text itself and the length stay exact throughout.
TEST(kaString, AppendingGrowsTheBufferGeometrically)
{
    kaString s;
    int moves = 0;
    const char* buffer = nullptr;
    for (int i = 0; i < 4096; ++i)
    {
        s += static_cast<char>('a' + i % 26);
        if (s.GetString() != buffer)
            ++moves;
        buffer = s.GetString();
        ASSERT_EQ(s.GetLength(), i + 1);
        ASSERT_GE(s.GetData().nCapacity, s.GetLength());
    }
    // Doubling from one byte reaches 4096 after 13 buffers, which fits under the bound of 14;
    // growing by a fixed step would move far more often.
    EXPECT_LE(moves, 14);
    // 4095 % 26 = 13, so the last byte is 'n', followed by the terminator at index 4096.
    EXPECT_EQ(s.GetString()[4095], 'a' + 4095 % 26);
    EXPECT_EQ(s.GetString()[4096], '\0');

    // Assigning takes what it needs, so a copy of a grown text is exact.
    kaString copy;
    copy = s;
    // The source's capacity is at least 4096 after growth, but the copy gets exactly the 4096 it
    // needs.
    EXPECT_EQ(copy.GetData().nCapacity, 4096);
}

TEST(kaString, GetBufferAndReleaseBuffer)
{
    kaString s;
    char* buffer = s.GetBuffer(10);
    // While the buffer is handed out, nLockCount is 2 instead of 1.
    EXPECT_EQ(s.GetData().nLockCount, 2);
    snprintf(buffer, 11, "%s", "written");
    // Without a length, ReleaseBuffer measures up to the terminator (7 for "written") and drops
    // the lock count back to 1.
    s.ReleaseBuffer();
    EXPECT_STREQ(s.GetString(), "written");
    EXPECT_EQ(s.GetLength(), 7);
    EXPECT_EQ(s.GetData().nLockCount, 1);

    s.GetBuffer(3);
    // An explicit length cuts the text, so "written" becomes "wri".
    s.ReleaseBuffer(3);
    EXPECT_STREQ(s.GetString(), "wri");
}

TEST(kaString, Compare)
{
    kaString none;
    // A string without a buffer compares equal to both a null pointer and "", and below "a".
    EXPECT_EQ(none.Compare(nullptr), 0);
    EXPECT_EQ(none.Compare(""), 0);
    EXPECT_LT(none.Compare("a"), 0);
    EXPECT_EQ(kaString("Hello").CompareNoCase("hELLO"), 0);
    EXPECT_LT(kaString("apple").CompareNoCase("BANANA"), 0);
    // After folding, "ab" is a prefix of "abc", so the shorter one sorts first.
    EXPECT_LT(kaString("Ab").CompareNoCase("abc"), 0);
    // Only ASCII letters fold; other bytes compare as they are.
    EXPECT_NE(kaString("\xC9").CompareNoCase("\xE9"), 0);
    EXPECT_GT(kaString("b").Compare("a"), 0);
    EXPECT_EQ(kaString("ABC").CollateNoCase("abc"), 0);
}

TEST(kaString, Searching)
{
    const kaString abc("abc");
    // A negative start counts as 0, and a start at the length finds nothing.
    EXPECT_EQ(abc.Find('c', -5), 2);
    EXPECT_EQ(abc.Find('a', 3), -1);
    // An empty or null pattern gives -1, not position 0.
    EXPECT_EQ(abc.Find(""), -1);
    EXPECT_EQ(abc.Find(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(abc.Find("bc"), 1);
    // The search begins at index 2, past the only "bc", which is at 1.
    EXPECT_EQ(abc.Find("bc", 2), -1);
    EXPECT_EQ(abc.ReverseFindOneOf("a"), 0);
    EXPECT_EQ(kaString("a.b.c").ReverseFind('.'), 3);
    // Gives the first position holding any character of the set: '/' at 4 comes before '\' at 7.
    EXPECT_EQ(kaString("path/to\\x").FindOneOf("\\/"), 4);
    EXPECT_EQ(kaString().ReverseFindOneOf("a"), -1);
    EXPECT_EQ(kaString().Find("a"), -1);
}

TEST(kaString, ReplaceText)
{
    struct Case
    {
        const char* text;
        const char* oldText;
        const char* newText;
        int count;
        const char* result;
    };
    // count is the number of replacements. "aa" -> "aaaa" shows inserted text is not searched
    // again, "aaa" -> "ba" shows matches run left to right without overlap, and a null new text
    // deletes each match.
    const Case cases[] = {
        {"abcabc", "bc", "X", 2, "aXaX"},
        {"aa", "a", "aa", 2, "aaaa"},
        {"abc", "", "X", 0, "abc"},
        {"abc", nullptr, "X", 0, "abc"},
        {"abc", "zz", "X", 0, "abc"},
        {"aaa", "aa", "b", 1, "ba"},
        {"a-b-c", "-", nullptr, 2, "abc"},
        {"xyx", "x", "long", 2, "longylong"},
    };
    for (const Case& c : cases)
    {
        kaString s(c.text);
        EXPECT_EQ(s.Replace(c.oldText, c.newText), c.count) << c.text;
        EXPECT_STREQ(s.GetString(), c.result) << c.text;
        // The stored length must follow the text whether the string grew or shrank.
        EXPECT_EQ(s.GetLength(), static_cast<int>(std::string(c.result).size()));
    }
}

TEST(kaString, ReplaceGrowsALockedBufferIntoANewOne)
{
    kaString s("abab");
    // The buffer is still locked from GetBuffer when Replace runs.
    const char* locked = s.GetBuffer(4);
    // Even though "b" and "c" have the same length, Replace writes into a new buffer, so the
    // pointer from GetBuffer no longer shows the string's text.
    EXPECT_EQ(s.Replace("b", "c"), 2);
    EXPECT_NE(s.GetString(), locked);
    EXPECT_STREQ(s.GetString(), "acac");
}

TEST(kaString, ReplaceCharacter)
{
    kaString s("a.b.c");
    EXPECT_EQ(s.Replace('.', '/'), 2);
    EXPECT_STREQ(s.GetString(), "a/b/c");
    // Replacing a character with itself reports no replacements.
    EXPECT_EQ(s.Replace('/', '/'), 0);
}

TEST(kaString, Slicing)
{
    const kaString abc("abc");
    // Negative counts give "", and counts past the end are clamped to the length.
    EXPECT_STREQ(abc.Left(-1).GetString(), "");
    EXPECT_STREQ(abc.Left(99).GetString(), "abc");
    EXPECT_STREQ(abc.Left(2).GetString(), "ab");
    EXPECT_STREQ(abc.Right(2).GetString(), "bc");
    EXPECT_STREQ(abc.Right(-3).GetString(), "");
    EXPECT_STREQ(abc.Mid(1).GetString(), "bc");
    EXPECT_TRUE(abc.Mid(5, 2).IsEmpty());
    EXPECT_TRUE(abc.Mid(0, 0).IsEmpty());
    // A negative start is clamped to 0 and the count is kept, giving the first two characters.
    EXPECT_STREQ(abc.Mid(-4, 2).GetString(), "ab");
    EXPECT_STREQ(abc.Mid(1, 99).GetString(), "bc");
    EXPECT_TRUE(abc.Mid(9).IsEmpty());
    // Slicing returns new strings and leaves the source as it was.
    EXPECT_STREQ(abc.GetString(), "abc");
}

TEST(kaString, CaseAndReversal)
{
    kaString s("MiXeD 1");
    s.MakeLower();
    EXPECT_STREQ(s.GetString(), "mixed 1");
    s.MakeUpper();
    EXPECT_STREQ(s.GetString(), "MIXED 1");
    s.MakeReverse();
    EXPECT_STREQ(s.GetString(), "1 DEXIM");
    kaString none;
    none.MakeUpper();
    // Changing case on a string without a buffer leaves it null.
    EXPECT_EQ(none.GetString(), nullptr);
}

TEST(kaString, FormatCutsAt1023Bytes)
{
    kaString s;
    s.Format("%s=%d", "n", 42);
    EXPECT_STREQ(s.GetString(), "n=42");

    const std::string longText(2000, 'q');
    s.Format("%s", longText.c_str());
    // A 2000-byte result is cut to its first 1023 bytes.
    EXPECT_EQ(s.GetLength(), 1023);
    EXPECT_EQ(std::string(s.GetString()), longText.substr(0, 1023));
}

TEST(kaString, Conversions)
{
    EXPECT_EQ(kaString().ToLong(), 0);
    EXPECT_EQ(kaString("").ToInt(), 0);
    // Only the leading digits count, so "123abc" gives 123, and the argument to ToUint is the
    // base: "ff" in base 16 is 255.
    EXPECT_EQ(kaString("123abc").ToInt(), 123);
    EXPECT_EQ(kaString("ff").ToUint(16), 255u);
    EXPECT_FLOAT_EQ(kaString("2.5").ToFloat(), 2.5f);

    struct Case
    {
        const char* text;
        bool value;
    };
    // Only the whole text "1" or "true", in any letter case, counts as true; "11", "yes", "2" and
    // a trailing space all give false.
    const Case cases[] = {{"1", true},   {"TRUE", true},  {"true", true}, {"TrUe", true},
                          {"0", false},  {"yes", false},  {"11", false},  {"", false},
                          {"TRUE ", false}, {"2", false}};
    for (const Case& c : cases)
        EXPECT_EQ(kaString(c.text).ToBool(), c.value) << '"' << c.text << '"';
    EXPECT_FALSE(kaString().ToBool());
}
