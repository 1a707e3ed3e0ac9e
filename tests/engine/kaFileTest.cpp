/*
 * Tests the kaFile class: its semicolon-ended text records, its fixed-width little-endian binary
 * values, opening and positioning, extension names, and reading members of the zip data archive
 * through the static OpenCompressedFile family and kaAssetSource. The fixture gives each test a
 * scratch folder that is removed afterwards. Its Written helper writes through a kaFile and
 * returns the bytes on disk, and OpenWith puts given bytes on disk and opens them for reading.
 * Archive tests install a zip through DataArchive, which swaps the global kaTessera::g_sDataFile
 * handle and restores it on destruction. Every lookup therefore sees only the archive whose
 * DataArchive was made last and still lives.
 */
#include "engine/kaFile.h"

#include "engine/kaAssetSource.h"
#include "FuzzSeeds.h"
#include "engine/kaDataArchive.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaVector2.h"

#include <gtest/gtest.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

// Sections:
//   Helpers and fixture
//   Text records
//   Binary values
//   Opening, position and appending
//   File names
//   Data archive and loose files

// ==== Helpers and fixture ====
namespace
{
// Files written or read by one test, all inside its own scratch folder.
class kaFileFixture : public testing::Test
{
protected:
    // Runs the write lambda on a freshly opened file, closes it so the bytes reach disk, and
    // returns them. EXPECT rather than ASSERT means the lambda still runs if Open fails, so its
    // own expectations report too.
    std::string Written(const std::function<void(kaFile&)>& write)
    {
        // The shared counter makes names w0, w1, and so on, so several calls in one test never
        // overwrite each other's files.
        const std::string path = m_scratch / ("w" + std::to_string(m_next++));
        kaFile file;
        EXPECT_TRUE(file.Open(path.c_str(), kaFile::OPEN_WRITE));
        write(file);
        EXPECT_TRUE(file.Close());
        return ReadDiskFile(path);
    }

    // An ASSERT failure here returns only from this helper, not from the calling test, which then
    // goes on with an unopened file.
    void OpenWith(kaFile& file, const std::string& bytes)
    {
        const std::string path = m_scratch / ("r" + std::to_string(m_next++));
        WriteDiskFile(path, bytes);
        ASSERT_TRUE(file.Open(path.c_str(), kaFile::OPEN_READ));
    }

    ScratchFolder m_scratch;
    // One counter serves both the "w" and "r" prefixes, so the numbers need only be unique within
    // one test.
    int m_next = 0;
};

// A null buffer becomes "<null>", so a failed archive lookup shows up as a mismatch in the
// comparison instead of a read through null.
std::string BufferText(const unsigned char* buffer, unsigned long size)
{
    return buffer ? std::string(reinterpret_cast<const char*>(buffer), size) : "<null>";
}
}

// ==== Text records ====
TEST_F(kaFileFixture, TextRecordIsWrittenByteForByte)
{
    // Each value is followed by "; ", floats get four decimals (1.5f gives 1.5000), and strings
    // are wrapped in double quotes.
    EXPECT_EQ(Written([](kaFile& f) {
                  EXPECT_TRUE(f.WriteAscii(42));
                  EXPECT_TRUE(f.WriteAscii(1.5f));
                  EXPECT_TRUE(f.WriteAscii(kaString("abc")));
              }),
              "42; 1.5000; \"abc\"; ");

    // Chars are single-quoted, with tab and newline written as backslash escapes. 4294967295ul
    // comes out as -1, the signed reading of its 32-bit image. Quotes inside a string are written
    // as they are, not escaped.
    EXPECT_EQ(Written([](kaFile& f) {
                  f.WriteAscii('\t');
                  f.WriteAscii('q');
                  f.WriteAscii('\n');
                  f.WriteAscii(-7L);
                  f.WriteAscii(4294967295ul);
                  f.WriteAscii(kaString());
                  f.WriteAscii(kaString("say \"hi\""));
              }),
              "'\\t'; 'q'; '\\n'; -7; -1; \"\"; \"say \"hi\"\"; ");

    // WriteConstAscii writes bytes raw, with no quotes and no separator, except that '\n' becomes
    // "\r\n". Printf formats as printf does.
    EXPECT_EQ(Written([](kaFile& f) {
                  f.WriteConstAscii('\t');
                  f.WriteConstAscii('\n');
                  f.WriteConstAscii('x');
                  f.WriteConstAscii(kaString("KEY"));
                  f.Printf("%03d|", 5);
              }),
              "\t\r\nxKEY005|");
}

TEST_F(kaFileFixture, NumberTokensAreDecimalAndRefuseWhatDoesNotParse)
{
    struct Case
    {
        const char* input;
        bool result;
        int value;
    };
    // Whitespace and // comment lines before the number are skipped, and leading zeros stay
    // decimal (010 is 10). A plus sign is allowed. Seven digits are accepted and eight are
    // refused. A missing ';' or a non-digit before it is refused.
    const Case cases[] = {
        {"  // note\n 17;", true, 17},
        {"\t\r\n-3;", true, -3},
        {"// a\n// b\r\n5 ;", true, 5},
        {"010;", true, 10},
        {"+08;", true, 8},
        {"1234567;", true, 1234567},
        {"0x10;", false, 99},
        {"abc;", false, 99},
        {"12abc;", false, 99},
        {"1.5;", false, 99},
        {"- 3;", false, 99},
        {";", false, 99},
        {"12345678;", false, 99},
        {"12", false, 99},
        {"// only a comment", false, 99},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        kaFile file;
        OpenWith(file, c.input);
        // The 99 sentinel shows that a refused token leaves the target unchanged.
        int value = 99;
        EXPECT_EQ(file.ReadAscii(value, ';'), c.result);
        EXPECT_EQ(value, c.value);
    }

    struct WideCase
    {
        const char* input;
        bool result;
        long value;
        unsigned long unsignedValue;
        float floatValue;
    };
    // A long accepts 15 digits but not 16. An unsigned long keeps only the low 32 bits:
    // 123456789012345 mod 2^32 is 2249056121, and -1 gives 4294967295. Floats also take decimals
    // and exponents, but not hex, "inf" or a bare "1e".
    const WideCase wideCases[] = {
        {"123456789012345;", true, 123456789012345L, 2249056121ul, 123456789012345.0f},
        {"-1;", true, -1, 4294967295ul, -1.0f},
        {"0010;", true, 10, 10, 10.0f},
        {"2.25;", false, 7, 7, 2.25f},
        {"-1.5e2;", false, 7, 7, -150.0f},
        {"0x10;", false, 7, 7, 7.0f},
        {"inf;", false, 7, 7, 7.0f},
        {"1e;", false, 7, 7, 7.0f},
        {"x;", false, 7, 7, 7.0f},
        {"1234567890123456;", false, 7, 7, 7.0f},
    };
    for (const WideCase& c : wideCases)
    {
        SCOPED_TRACE(c.input);
        kaFile file;
        OpenWith(file, c.input);
        long value = 7;
        EXPECT_EQ(file.ReadAscii(value, ';'), c.result);
        EXPECT_EQ(value, c.value);
        unsigned long unsignedValue = 7;
        // Rewinding to 0 lets the same bytes be read again as each of the three types.
        ASSERT_TRUE(file.SetFilePointerPos(0));
        EXPECT_EQ(file.ReadAscii(unsignedValue, ';'), c.result);
        EXPECT_EQ(unsignedValue, c.unsignedValue);
        float floatValue = 7.0f;
        ASSERT_TRUE(file.SetFilePointerPos(0));
        // The float column uses 7.0f to mean refused, so success is expected exactly where the
        // case lists another value.
        EXPECT_EQ(file.ReadAscii(floatValue, ';'), c.floatValue != 7.0f);
        EXPECT_FLOAT_EQ(floatValue, c.floatValue);
    }
}

TEST_F(kaFileFixture, ScannerTreatsALoneSlashAsATextByte)
{
    kaFile file;
    OpenWith(file, "/x// caf\xc3\xa9 \x80 comment\nZ");
    char c = 0;
    ASSERT_TRUE(file.ReadAscii(c, true));
    EXPECT_EQ(c, '/');
    EXPECT_EQ(file.GetFilePointerPos(), 1u);
    ASSERT_TRUE(file.ReadAscii(c, false));
    EXPECT_EQ(c, 'x');
    // A comment ends at its line end, whatever bytes it holds.
    ASSERT_TRUE(file.ReadAscii(c, false));
    EXPECT_EQ(c, 'Z');
    // Nothing follows 'Z', so the read at the end of file fails.
    EXPECT_FALSE(file.ReadAscii(c, true));

    kaFile spaces;
    OpenWith(spaces, " \t q");
    // With false, the leading space itself is returned. With true, the following tab and space are
    // passed over to reach 'q'.
    ASSERT_TRUE(spaces.ReadAscii(c, false));
    EXPECT_EQ(c, ' ');
    ASSERT_TRUE(spaces.ReadAscii(c, true));
    EXPECT_EQ(c, 'q');
}

TEST_F(kaFileFixture, QuotedStringsDecodeEscapesAndSkipToTheSemicolon)
{
    kaFile file;
    OpenWith(file, "a\\\"b\\\\c\\td\\qe\\n\" junk ;\"unterminated");
    kaString text("old");
    ASSERT_TRUE(file.ReadAscii(text));
    EXPECT_STREQ(text.GetString(), "a\"b\\c\td\\qe\n");
    // With no closing quote the read fails. StepBack returns to where that read began: a1 \2 "3 b4
    // \5 \6 c7 \8 t9 d10 \11 q12 e13 \14 n15 "16, then " junk ;" brings the position to 23, just
    // past the ';'.
    EXPECT_FALSE(file.ReadAscii(text));
    EXPECT_TRUE(file.StepBack());
    EXPECT_EQ(file.GetFilePointerPos(), 23u);
}

TEST_F(kaFileFixture, WrittenRecordReadsBack)
{
    const std::string path = m_scratch / "record.txt";
    {
        kaFile file;
        ASSERT_TRUE(file.Open(path.c_str(), kaFile::OPEN_WRITE));
        // The header and its comment are written raw. The reader later skips the comment while
        // looking for the -12.
        file.WriteConstAscii(kaString("SPRITE // the header\n"));
        file.WriteAscii(-12);
        file.WriteAscii(0.125f);
        file.WriteAscii(kaString("name with spaces"));
        file.WriteAscii(123456789L);
    }
    kaFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kaFile::OPEN_READ));
    // A mismatched constant makes the read fail, and StepBack undoes whatever that read consumed,
    // back to 0.
    EXPECT_FALSE(file.ReadConstAscii(kaString("SPRITZ")));
    EXPECT_TRUE(file.StepBack());
    EXPECT_EQ(file.GetFilePointerPos(), 0u);
    EXPECT_TRUE(file.ReadConstAscii(kaString("SPRITE")));
    int i = 0;
    float f = 0.0f;
    kaString s;
    long l = 0;
    EXPECT_TRUE(file.ReadAscii(i, ';'));
    EXPECT_TRUE(file.ReadAscii(f, ';'));
    // String records need their opening quote read first, as ReadAscii(kaString) expects.
    EXPECT_TRUE(file.ReadConstAscii('"'));
    EXPECT_TRUE(file.ReadAscii(s));
    EXPECT_TRUE(file.ReadAscii(l, ';'));
    EXPECT_EQ(i, -12);
    EXPECT_FLOAT_EQ(f, 0.125f);
    EXPECT_STREQ(s.GetString(), "name with spaces");
    EXPECT_EQ(l, 123456789L);
    char c = 0;
    // Only the end of the file remains after the last record, so the char read fails and IsEof
    // becomes true.
    EXPECT_FALSE(file.ReadAscii(c, true));
    EXPECT_TRUE(file.IsEof());
    KeepFuzzSeed("text_file", "record.txt", ReadDiskFile(path));
}

TEST_F(kaFileFixture, ReadLineStopsAtLineEndsAndCutsLongLines)
{
    kaFile file;
    // The explicit length 18 keeps the embedded NUL: 7 + 4 + 3 + 1 bytes of lines, then "x\0y".
    OpenWith(file, std::string("abcdef\nab\r\ncd\n\nx\0y", 18));
    char line[16];
    ASSERT_TRUE(file.ReadLine(line, 4));
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(file.GetFilePointerPos(), 3u);
    ASSERT_TRUE(file.ReadLine(line, 4));
    EXPECT_STREQ(line, "def");
    ASSERT_TRUE(file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "ab");
    ASSERT_TRUE(file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "cd");
    // An empty line is a line, not part of the previous line's end.
    ASSERT_TRUE(file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "");
    // The NUL ends the line "x". The unterminated last line "y" is still copied out but returns
    // false.
    ASSERT_TRUE(file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "x");
    EXPECT_FALSE(file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "y");
    // A null buffer or a size of zero is refused.
    EXPECT_FALSE(file.ReadLine(nullptr, 4));
    EXPECT_FALSE(file.ReadLine(line, 0));

    kaFile crlf;
    OpenWith(crlf, "ab\r\ncd");
    ASSERT_TRUE(crlf.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "ab");
    EXPECT_FALSE(crlf.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "cd");
}

// ==== Binary values ====
TEST_F(kaFileFixture, BinaryValuesAreLittleEndianImagesOfFixedWidth)
{
    // Widths are fixed whatever the platform's: bool 1, int 4, unsigned 4, double 8, char 1, long
    // 4, unsigned long 4, float 4, short 2, unsigned short 2, and kaVector2 8 as two floats. A
    // string is a 4-byte length plus its bytes, with no terminator, so "hey" takes 7 bytes and an
    // empty string 4.
    const std::string bytes = Written([](kaFile& f) {
        f.Write(true);
        f.Write(0x01020304);
        f.Write(0xFFFFFFFEu);
        f.Write(-2.5);
        f.Write('c');
        f.Write(-5L);
        f.Write(4000000000ul);
        f.Write(0.5f);
        f.Write(static_cast<short>(-2));
        f.Write(static_cast<unsigned short>(0xBEEF));
        f.Write(kaVector2(1.0f, -1.0f));
        f.Write(kaString("hey"));
        f.Write(kaString());
    });
    ASSERT_EQ(bytes.size(), 1u + 4 + 4 + 8 + 1 + 4 + 4 + 4 + 2 + 2 + 8 + 7 + 4);
    // Little-endian: 0x01020304 is stored as 04 03 02 01, after the single byte 01 of true.
    EXPECT_EQ(bytes.substr(0, 5), std::string("\x01\x04\x03\x02\x01", 5));
    // Offset 17 is 1 + 4 + 4 + 8: the char 'c', then -5L as FB FF FF FF.
    EXPECT_EQ(bytes.substr(17, 5), std::string("c\xFB\xFF\xFF\xFF", 5));
    EXPECT_EQ(bytes.substr(bytes.size() - 11), std::string("\x03\0\0\0hey\0\0\0\0", 11));

    kaFile file;
    OpenWith(file, bytes);
    bool b = false;
    int i = 0;
    unsigned int u = 0;
    double d = 0.0;
    char c = 0;
    long l = 0;
    unsigned long ul = 0;
    float f = 0.0f;
    short s = 0;
    unsigned short us = 0;
    kaVector2 v;
    kaString text;
    // Reading the empty string succeeds but leaves this target's "kept" in place.
    kaString untouched("kept");
    EXPECT_TRUE(file.Read(b) && file.Read(i) && file.Read(u) && file.Read(d) && file.Read(c) && file.Read(l) &&
                file.Read(ul) && file.Read(f) && file.Read(s) && file.Read(us) && file.Read(v) && file.Read(text) &&
                file.Read(untouched));
    EXPECT_TRUE(b);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(u, 0xFFFFFFFEu);
    EXPECT_EQ(d, -2.5);
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(l, -5L);
    EXPECT_EQ(ul, 4000000000ul);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(us, 0xBEEF);
    EXPECT_TRUE(v == kaVector2(1.0f, -1.0f));
    EXPECT_STREQ(text.GetString(), "hey");
    EXPECT_STREQ(untouched.GetString(), "kept");
    EXPECT_TRUE(file.IsEof());
    EXPECT_FALSE(file.Read(c));
}

TEST_F(kaFileFixture, ShortOrDamagedBinaryDataIsRefused)
{
    kaFile twoBytes;
    // A read that does not fit in the two bytes fails without consuming anything: the value stays
    // 7 and the position 0.
    OpenWith(twoBytes, "ab");
    int i = 7;
    EXPECT_FALSE(twoBytes.Read(i));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(twoBytes.GetFilePointerPos(), 0u);
    char buffer[4];
    EXPECT_FALSE(twoBytes.Read(buffer, 3));
    // Unlike Read, ReadRaw hands back the bytes that are there, and 0 once the end is reached.
    EXPECT_EQ(twoBytes.ReadRaw(buffer, 2, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    EXPECT_EQ(twoBytes.ReadRaw(buffer, 1, 1), 0u);

    // A length far beyond the file's end must not be allocated.
    kaFile hugeLength;
    // Declared length 0x7FFFFFFF with three bytes left: refused from the file's size, with nothing
    // allocated.
    OpenWith(hugeLength, std::string("\xFF\xFF\xFF\x7Fxyz", 7));
    kaString text("before");
    EXPECT_FALSE(hugeLength.Read(text));

    kaFile shortText;
    // Length 5 with only "abc" left is refused too.
    OpenWith(shortText, std::string("\x05\0\0\0abc", 7));
    EXPECT_FALSE(shortText.Read(text));

    kaFile halfVector;
    // Only one full float fits. X takes 1.0f and Y keeps its 9, so the vector is filled part by
    // part, up to the part that fits.
    OpenWith(halfVector, std::string("\0\0\x80\x3F\0", 5));
    kaVector2 v(9.0f, 9.0f);
    EXPECT_FALSE(halfVector.Read(v));
    EXPECT_EQ(v.GetX(), 1.0f);
    EXPECT_EQ(v.GetY(), 9.0f);
}

// ==== Opening, position and appending ====
TEST_F(kaFileFixture, OperationsOnAClosedFileFail)
{
    kaFile file;
    int i = 0;
    char c = 0;
    EXPECT_FALSE(file.IsOpened());
    EXPECT_FALSE(file.Read(i));
    EXPECT_FALSE(file.Write(1));
    EXPECT_FALSE(file.WriteAscii(1));
    EXPECT_FALSE(file.ReadAscii(c, true));
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.Flush());
    EXPECT_FALSE(file.IsEof());
    EXPECT_FALSE(file.SetFilePointerPos(0));
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(file.ReadRaw(&c, 1, 1), 0u);
    EXPECT_FALSE(file.Open((m_scratch / "missing.txt").c_str(), kaFile::OPEN_READ));
    // Mode 0 is not a valid open mode, so opening fails even though the path could be created.
    EXPECT_FALSE(file.Open((m_scratch / "x.txt").c_str(), 0));

    kaFile open;
    OpenWith(open, "12345");
    // The position may equal the size (5) but not go past it. Skip is relative: 5 - 2 = 3, and 3 -
    // 4 would be -1, so that Skip is refused.
    EXPECT_TRUE(open.SetFilePointerPos(5));
    EXPECT_FALSE(open.SetFilePointerPos(6));
    EXPECT_TRUE(open.Skip(-2));
    EXPECT_EQ(open.GetFilePointerPos(), 3u);
    EXPECT_FALSE(open.Skip(-4));
    EXPECT_EQ(open.GetSize(), 5u);
}

TEST_F(kaFileFixture, AppendingKeepsWhatWasThere)
{
    const std::string path = m_scratch / "log.txt";
    WriteDiskFile(path, "one;");
    kaFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kaFile::OPEN_APPEND));
    // Append mode starts at the end of the existing 4 bytes.
    EXPECT_EQ(file.GetFilePointerPos(), 4u);
    EXPECT_TRUE(file.WriteConstAscii(kaString("two;")));
    // Reopening closes the first handle, so its bytes are on disk.
    ASSERT_TRUE(file.Open(path.c_str(), kaFile::OPEN_READ));
    EXPECT_EQ(file.GetSize(), 8u);
    EXPECT_EQ(ReadDiskFile(path), "one;two;");
}

// ==== File names ====
TEST(kaFileStatic, FileExtensions)
{
    // Indexes 0 to 3 map to the four extensions, and any other index, negative included, gives
    // "0".
    EXPECT_STREQ(kaFile::GetFileExtention(0), ".png");
    EXPECT_STREQ(kaFile::GetFileExtention(1), ".wav");
    EXPECT_STREQ(kaFile::GetFileExtention(2), ".mp3");
    EXPECT_STREQ(kaFile::GetFileExtention(3), ".fmp");
    EXPECT_STREQ(kaFile::GetFileExtention(7), "0");
    EXPECT_STREQ(kaFile::GetFileExtention(-1), "0");
    EXPECT_STREQ(kaFile::AddFileExtention("data/a", 1).GetString(), "data/a.wav");
}

// ==== Data archive and loose files ====
TEST(kaFileCompressed, ReadsMembersWithoutRegardToCase)
{
    ScratchFolder scratch;
    // Names are matched without regard to case, as the upper-case lookups below show.
    WriteZip(scratch / "test.zip", {{"Data/Common/Hello.txt", "hello, archive"}, {"b.bin", "bb"}});
    // This stored member holds ten bytes but claims 1000000000.
    AppendLyingMember(scratch / "test.zip", "liar.bin", 1000000000ul);
    DataArchive archive(scratch / "test.zip");

    unsigned char* buffer = kaFile::OpenCompressedFile(kaString("data/common/HELLO.TXT"));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(kaFile::GetOpenCompressedFileSize(), 14u);
    EXPECT_EQ(BufferText(buffer, 14), "hello, archive");
    // The buffer has one zero byte past its 14 data bytes, so it can also be read as a C string.
    EXPECT_EQ(buffer[14], 0);
    kaFile::CloseCompressedFile(buffer, true);

    // A missing member is a clean miss: no size of the earlier one is left.
    EXPECT_EQ(kaFile::OpenCompressedFile(kaString("nothing.txt")), nullptr);
    EXPECT_EQ(kaFile::GetOpenCompressedFileSize(), 0u);

    // The text variant returns a NUL-ended char buffer.
    char* text = kaFile::OpenCompressedTextFile(kaString("B.BIN"));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "bb");
    kaFile::CloseCompressedTextFile(text, true);

    // The claimed size is never taken on trust.
    KeepFuzzSeed("data_archive", "lying-member.zip", ReadDiskFile(scratch / "test.zip"));
    EXPECT_EQ(kaFile::OpenCompressedFile(kaString("liar.bin")), nullptr);
    EXPECT_EQ(kaFile::GetOpenCompressedFileSize(), 0u);
    // An empty name finds nothing.
    EXPECT_EQ(kaFile::OpenCompressedFile(kaString()), nullptr);
}

// Names are read into an index once per archive: the one open now is
// looked up, never one that was open before, and of two members whose
// names differ only in case the first is found, as minizip finds it.
TEST(kaFileCompressed, EachArchiveIsLookedUpInItsOwnNamesTheFirstTwinFound)
{
    ScratchFolder scratch;
    WriteZip(scratch / "one.zip", {{"one.txt", "1"}, {"Twin.txt", "first"}, {"twin.TXT", "second"}});
    WriteZip(scratch / "two.zip", {{"two.txt", "22"}});
    // Returns "(none)" on a miss and releases every buffer it got, so the lookups below do not
    // leak between calls.
    auto read = [](const char* name) {
        char* text = kaFile::OpenCompressedTextFile(kaString(name));
        const std::string found = text ? text : "(none)";
        if (text)
            kaFile::CloseCompressedTextFile(text, true);
        return found;
    };
    DataArchive one(scratch / "one.zip");
    // "TWIN.txt" matches both twins, and the first, "Twin.txt", wins.
    EXPECT_EQ(read("TWIN.txt"), "first");
    EXPECT_EQ(read("two.txt"), "(none)");
    {
        // The inner DataArchive replaces the global handle, and its destructor puts the first
        // archive's handle back.
        DataArchive two(scratch / "two.zip");
        EXPECT_EQ(read("two.txt"), "22");
        EXPECT_EQ(read("one.txt"), "(none)");
    }
    EXPECT_EQ(read("one.txt"), "1") << "the first archive again, once the second is gone";
}

// A member is refused by the size it declares before any of it is inflated
// (one declaring 4 GB of zeros once took 4.2 GB and 15 s to refuse), and by
// its data when that does not come out as declared.
TEST(kaFileCompressed, MembersAreRefusedByTheirDeclaredSizeOrTheirData)
{
    ScratchFolder scratch;
    const std::string path = scratch / "limits.zip";
    // 4096 bytes sits exactly at the limit used below, and 4097 is one over it.
    WriteZip(path, {{"at.bin", std::string(4096, 'a')}, {"over.bin", std::string(4097, 'o')}});
    AppendRawMember(path, "stored.bin", 0, "0123456789", 10, Crc("0123456789"));
    // Ten stored bytes claiming more: read, they would come out damaged.
    AppendLyingMember(path, "short.bin", 1000);
    const std::string twice = std::string(1000, 'x') + std::string(1000, 'y');
    // 2000 bytes of deflate data declaring 1000, with the checksum of the first 1000: output past
    // the declared size must count as damage.
    AppendRawMember(path, "long.bin", Z_DEFLATED, RawDeflate(twice), 1000, Crc(twice.substr(0, 1000)));
    // Correct data with a checksum one bit off.
    AppendRawMember(path, "unchecked.bin", Z_DEFLATED, RawDeflate("0123456789"), 10, Crc("0123456789") ^ 1);
    // A megabyte of zeros packs into about a kilobyte, in an archive of a
    // few: more than any real asset could inflate to from so little.
    const sPackedZeros zeros = PackZeros(1ul << 20);
    AppendRawMember(path, "zeros.bin", Z_DEFLATED, zeros.packed, 1ul << 20, zeros.crc);
    DataArchive archive(path);

    const struct
    {
        const char* name;
        unsigned long limit;
        kaFile::eMemberResult result;
        unsigned long declared;
    } cases[] = {
        {"at.bin", 4096, kaFile::MEMBER_READ, 4096},
        {"stored.bin", 4096, kaFile::MEMBER_READ, 10},
        {"over.bin", 4096, kaFile::MEMBER_TOO_LARGE, 4097},
        {"short.bin", 4096, kaFile::MEMBER_DAMAGED, 1000},
        {"short.bin", 999, kaFile::MEMBER_TOO_LARGE, 1000},
        {"long.bin", 4096, kaFile::MEMBER_DAMAGED, 1000},
        {"unchecked.bin", 4096, kaFile::MEMBER_DAMAGED, 10},
        {"zeros.bin", kaFile::MAX_MEMBER_SIZE, kaFile::MEMBER_OUT_OF_PROPORTION, 1ul << 20},
        {"absent.bin", 4096, kaFile::MEMBER_MISSING, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " within " << c.limit);
        kaFile::sMemberRead read;
        unsigned char* buffer = kaFile::OpenCompressedFile(kaString(c.name), c.limit, read);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.declared, c.declared);
        EXPECT_EQ(buffer != nullptr, c.result == kaFile::MEMBER_READ);
        EXPECT_EQ(kaFile::GetOpenCompressedFileSize(), buffer ? c.declared : 0u);
        if (c.result == kaFile::MEMBER_OUT_OF_PROPORTION)
        {
            // The proportion rule: refused when the archive's size times MAX_INFLATION is below
            // the declared size.
            EXPECT_LT(read.archiveSize * kaFile::MAX_INFLATION, c.declared);
        }
        kaFile::CloseCompressedFile(buffer, true);
    }
    KeepFuzzSeed("data_archive", "declared-sizes.zip", ReadDiskFile(path));

    // Beside 64 KB that do not pack, the same zeros are in proportion, and
    // inflate whole across many packed blocks.
    const std::string roomy = scratch / "roomy.zip";
    // 64 KB of bytes from a linear congruential step, taking the top byte of each state, barely
    // compress. Stored, they make the archive large enough for the zeros to be in proportion.
    std::string noise(65536, '\0');
    unsigned int state = 1;
    for (char& c : noise)
        c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    AppendRawMember(roomy, "noise.bin", 0, noise, noise.size(), Crc(noise));
    // 3 MiB + 5 = 3145733 bytes: three full 1 MiB flushed blocks plus a 5-byte tail, so inflating
    // must cross block boundaries.
    const unsigned long many = (3ul << 20) + 5;
    const sPackedZeros blocks = PackZeros(many);
    AppendRawMember(roomy, "zeros.bin", Z_DEFLATED, blocks.packed, many, blocks.crc);
    DataArchive roomyArchive(roomy);
    kaFile::sMemberRead read;
    unsigned char* inflated = kaFile::OpenCompressedFile(kaString("zeros.bin"), kaFile::MAX_MEMBER_SIZE, read);
    ASSERT_NE(inflated, nullptr) << "result " << read.result;
    EXPECT_EQ(kaFile::GetOpenCompressedFileSize(), many);
    // Every one of the 3145733 bytes must be zero, which checks that each block inflates whole.
    EXPECT_EQ(std::count(inflated, inflated + many, 0), static_cast<long>(many));
    kaFile::CloseCompressedFile(inflated, true);
}

TEST(kaFileCompressed, ReadsAZipMadeByTheStandardZipTool)
{
    // A data archive our own writer did not make: Info-ZIP's, with folders
    // entered as members of their own and mixed-case names.
    ScratchFolder scratch;
    // Made first, so that zip -r enters the folders as members of their own.
    ASSERT_EQ(mkdir((scratch / "Data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((scratch / "Data/Sounds").c_str(), 0755), 0);
    WriteDiskFile(scratch / "Data/Sounds/Click.WAV", std::string(3000, 'c'));
    WriteDiskFile(scratch / "Data/english.xml", "<stringdb/>");
    // Zipping from inside the scratch folder makes the member names start with "Data/".
    const std::string command = "cd '" + scratch.Path() + "' && zip -q -r -9 packed.zip Data";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the zip tool is installed by scripts/setup.sh";
    DataArchive archive(scratch / "packed.zip");

    unsigned char* click = kaFile::OpenCompressedFile(kaString("data/sounds/click.wav"));
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(kaFile::GetOpenCompressedFileSize(), 3000u);
    EXPECT_EQ(BufferText(click, 3000), std::string(3000, 'c'));
    kaFile::CloseCompressedFile(click, true);

    // kaAssetSource finds the member from an upper-case path and holds its bytes in memory.
    kaAssetSource language("DATA/ENGLISH.XML", kaAssetSource::KIND_TEXT);
    ASSERT_TRUE(language.IsInMemory());
    EXPECT_EQ(BufferText(language.GetData(), language.GetSize()), "<stringdb/>");
    EXPECT_EQ(kaFile::OpenCompressedFile(kaString("data/sounds/missing.wav")), nullptr);
    KeepFuzzSeed("data_archive", "zip-tool.zip", ReadDiskFile(scratch / "packed.zip"));
}

TEST(kaFileCompressed, WithoutAnArchiveNothingIsFound)
{
    // Exchange swaps the global archive handle and returns the one before it, which the last line
    // puts back.
    void* const previous = kaDataArchive::Exchange(nullptr);
    EXPECT_EQ(kaFile::OpenCompressedFile(kaString("a")), nullptr);
    EXPECT_EQ(kaFile::GetOpenCompressedFileSize(), 0u);
    EXPECT_FALSE(kaFile::DecompressFileToHd(kaString("a"), true));
    // With no archive and no loose file, the asset is not found.
    kaAssetSource source("data/none.png", kaAssetSource::KIND_PICTURE);
    EXPECT_FALSE(source.IsFound());
    kaDataArchive::Exchange(previous);
}

TEST(kaFileCompressed, DecompressesToDiskAndDeletesAgain)
{
    ScratchFolder scratch;
    DataArchive archive(scratch / "test.zip", {{"data/sounds/click.wav", "RIFF...."}});
    // The decompress and delete calls work with relative paths, so the test runs inside the
    // scratch folder.
    ScopedWorkingFolder inside(scratch.Path());

    // data/sounds does not exist beforehand, so decompressing creates the folders on the way.
    EXPECT_TRUE(kaFile::DecompressFileToHd(kaString("data/sounds/click.wav"), true));
    EXPECT_EQ(ReadDiskFile("data/sounds/click.wav"), "RIFF....");
    EXPECT_TRUE(kaFile::FileExists("data/sounds/click.wav"));
    EXPECT_FALSE(kaFile::DecompressFileToHd(kaString("data/sounds/none.wav"), true));

    WriteDiskFile("data/keep.txt", "k");
    // With true, folders left empty are removed as well: data/sounds goes, but data stays because
    // keep.txt is still in it.
    EXPECT_TRUE(kaFile::DeleteFileFromHd(kaString("data/sounds/click.wav"), true));
    EXPECT_FALSE(PathExists("data/sounds"));
    EXPECT_FALSE(kaFile::DeleteFileFromHd(kaString("data/keep.txt2"), true));
    // With false, no folders are removed, so data survives even once it is empty.
    EXPECT_TRUE(kaFile::DeleteFileFromHd(kaString("data/keep.txt"), false));
    EXPECT_TRUE(PathExists("data"));
}

TEST(kaAssetSource, ALooseFileWinsOverTheArchiveMember)
{
    ScratchFolder scratch;
    DataArchive archive(scratch / "test.zip",
                        {{"data/both.txt", "from the archive"}, {"data/packed.png", std::string("\x89PNG\0x", 6)}});
    ScopedWorkingFolder inside(scratch.Path());
    ASSERT_EQ(mkdir("data", 0777), 0);
    WriteDiskFile("data/both.txt", "loose");

    // A loose file on disk is used in place of the archive member of the same path. It is not
    // loaded into memory, so no memory stream is offered.
    kaAssetSource both("data/both.txt", kaAssetSource::KIND_TEXT);
    EXPECT_TRUE(both.IsFound());
    EXPECT_TRUE(both.IsLooseFile());
    EXPECT_FALSE(both.IsInMemory());
    EXPECT_EQ(both.OpenMemoryStream(), nullptr);
    EXPECT_STREQ(both.GetPath().GetString(), "data/both.txt");

    kaAssetSource packed("data/packed.png", kaAssetSource::KIND_PICTURE);
    EXPECT_TRUE(packed.IsFound());
    EXPECT_FALSE(packed.IsLooseFile());
    ASSERT_TRUE(packed.IsInMemory());
    // Six bytes including an embedded NUL come back whole, because GetSize is used rather than
    // string length.
    EXPECT_EQ(BufferText(packed.GetData(), packed.GetSize()), std::string("\x89PNG\0x", 6));
    EXPECT_STREQ(packed.GetTypeHint().GetString(), "png");
    SDL_RWops* stream = packed.OpenMemoryStream();
    ASSERT_NE(stream, nullptr);
    char bytes[8];
    // Eight bytes are asked for but only the member's 6 are returned.
    EXPECT_EQ(SDL_RWread(stream, bytes, 1, sizeof(bytes)), 6);
    EXPECT_EQ(std::string(bytes, 6), std::string("\x89PNG\0x", 6));
    SDL_RWclose(stream);

    EXPECT_FALSE(kaAssetSource("data/absent.png", kaAssetSource::KIND_PICTURE).IsFound());
    // The dot in the folder name does not count: there is no hint when the last part has no
    // extension.
    EXPECT_TRUE(kaAssetSource("data.d/noext", kaAssetSource::KIND_PICTURE).GetTypeHint().IsEmpty());
    EXPECT_STREQ(both.GetFailure(), "");
    EXPECT_STREQ(packed.GetFailure(), "");
}

// The reasons name the sizes, and each kind of asset has its own ceiling.
TEST(kaAssetSource, SaysWhyAMemberIsNotFound)
{
    ScratchFolder scratch;
    const std::string path = scratch / "test.zip";
    // One byte over MAX_TEXT_SIZE, which a font may still have, as the last case shows.
    WriteZip(path, {{"data/fine.txt", "fine"}, {"data/big.xml", std::string(kaAssetSource::MAX_TEXT_SIZE + 1, 'x')}});
    AppendLyingMember(path, "data/short.png", 1000);
    // 4294967000 is just under 2^32, so it fits the zip size field. PackZeros builds it by
    // repeating one flushed block, and the member is refused by its declared size before anything
    // inflates.
    const sPackedZeros bomb = PackZeros(4294967000ull);
    AppendRawMember(path, "data/bomb.png", Z_DEFLATED, bomb.packed, 4294967000ul, bomb.crc);
    DataArchive archive(path);
    ScopedWorkingFolder inside(scratch.Path());

    const struct
    {
        const char* path;
        kaAssetSource::eKind kind;
        std::string failure;
    } cases[] = {
        {"data/fine.txt", kaAssetSource::KIND_TEXT, ""},
        {"data/absent.png", kaAssetSource::KIND_PICTURE, "neither a file nor a member of the data archive"},
        {"data/short.png", kaAssetSource::KIND_PICTURE,
         "its data archive member is damaged: it does not inflate to the 1000 bytes and the checksum it declares"},
        {"data/bomb.png", kaAssetSource::KIND_PICTURE,
         "its data archive member declares 4294967000 bytes, more than the 67108864 a picture may have"},
        {"data/bomb.png", kaAssetSource::KIND_SOUND,
         "its data archive member declares 4294967000 bytes, more than the 16777216 a sound may have"},
        {"data/big.xml", kaAssetSource::KIND_TEXT,
         "its data archive member declares 1048577 bytes, more than the 1048576 a text may have"},
        {"data/big.xml", kaAssetSource::KIND_FONT, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.path << " as kind " << c.kind);
        const kaAssetSource source(c.path, c.kind);
        // A source is found exactly when its failure text is empty.
        EXPECT_EQ(source.IsFound(), c.failure.empty());
        EXPECT_EQ(source.GetFailure(), c.failure);
    }

    // In an archive of a few kilobytes, a member inflating to a thousand
    // times that is refused for it, whatever its kind would allow.
    const std::string small = scratch / "small.zip";
    // 4 MiB is well within the 64 MiB a picture may have, so only the proportion rule can refuse
    // this member.
    const sPackedZeros zeros = PackZeros(4ul << 20);
    AppendRawMember(small, "data/zeros.png", Z_DEFLATED, zeros.packed, 4ul << 20, zeros.crc);
    DataArchive smallArchive(small);
    const kaAssetSource source("data/zeros.png", kaAssetSource::KIND_PICTURE);
    EXPECT_FALSE(source.IsFound());
    // rfind from position 0 is a starts-with test. The rest of the message depends on the
    // archive's size.
    EXPECT_EQ(std::string(source.GetFailure()).rfind("its data archive member declares 4194304 bytes, more than 100 "
                                                     "times the ",
                                                     0),
              0u)
        << source.GetFailure();
}
