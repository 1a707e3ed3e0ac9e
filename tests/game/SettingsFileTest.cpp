/*
 * Tests the settings file through its public calls: Parse or Load fills it, Get reads a value, Set
 * rewrites or appends one line, and GetText and Save give the text back. Parsed builds a parsed
 * file from a string, and Contents reads a file's bytes exactly as stored. The first test checks
 * which line Get picks. The second checks that Set leaves every other byte in place and keeps a
 * value on one line. The third checks how Load and Save treat a missing file, an oversized file
 * and a folder.
 */
#include "FuzzSeeds.h"
#include "engine/kaFileTestSupport.h"
#include "game/SettingsFile.h"
#include "platform/kaPlatformFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace
{
// The size is passed along with the data, so Parse sees the whole string, including any zero
// bytes, rather than stopping at the first one.
SettingsFile Parsed(const std::string& text)
{
    SettingsFile file;
    file.Parse(text.data(), text.size());
    return file;
}

std::string Contents(const std::string& path)
{
    // Binary mode keeps CR LF pairs as written, so a test can compare the exact bytes Save
    // produced.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
}

TEST(SettingsFile, GetsTheFirstLineThatSetsANameWhateverTheBlanksAndComments)
{
    struct Case
    {
        std::string text;
        const char* value;
    };
    // An empty expected value covers a line that sets another name, a line with no equals sign, a
    // line with no name and the empty file. Only the first equals sign splits a line, as the a = b
    // case shows. A later duplicate line is ignored.
    const Case cases[] = {
        {"window_scale = 2\n", "2"},
        {"window_scale=1.5", "1.5"},
        {"  window_scale \t=\t auto \r\n", "auto"},
        {"# window_scale = 3\nwindow_scale = 2\n", "2"},
        {"window_scale = 2\nwindow_scale = 3\n", "2"},
        {"window_scale_x = 2\nwindow = 2\n", ""},
        {"window_scale\n", ""},
        {"= 2\n", ""},
        {"window_scale = a = b\n", "a = b"},
        {"window_scale =\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.text).Get("window_scale"), c.value) << '"' << c.text << '"';
    using namespace std::string_literals;
    // The s suffix makes std::string literals whose length counts the embedded zero bytes, so the
    // text reaches Parse whole and the expected value keeps its zero.
    EXPECT_EQ(Parsed("x = \0\nwindow_scale = 2\0junk\n"s).Get("window_scale"), "2\0junk"s)
        << "zero bytes are kept for the reader of the value to refuse";
}

// The player's own lines and comments stay as written, byte for byte; only
// the line set changes, or one is added at the end.
TEST(SettingsFile, SettingALineKeepsEveryOtherLineAsItWas)
{
    // The text mixes CR LF and LF endings and holds a blank line, an indented line with a trailing
    // comment and a line with no equals sign. After Set, only the window_scale line is rewritten,
    // in the plain "name = value" form with LF, and its indent and comment are dropped.
    const std::string hand = "# my settings\r\nhighscore_server = http://scores.example.org:8090\r\n\n"
                             "  window_scale = 3  # was too big\nodd line without equals\n";
    SettingsFile file = Parsed(hand);
    file.Set("window_scale", "1.5");
    EXPECT_EQ(file.GetText(), "# my settings\r\nhighscore_server = http://scores.example.org:8090\r\n\n"
                              "window_scale = 1.5\nodd line without equals\n");

    // A name that the text does not set yet is appended as a new last line.
    SettingsFile fresh = Parsed("highscore_server = http://a\n");
    fresh.Set("window_scale", "auto");
    EXPECT_EQ(fresh.GetText(), "highscore_server = http://a\nwindow_scale = auto\n");

    // A value cannot make a second line.
    fresh.Set("window_scale", "2\nhighscore_server = http://evil");
    // The newline inside the value became a space, so the injected text stays part of the
    // window_scale value.
    EXPECT_EQ(fresh.GetText(), "highscore_server = http://a\nwindow_scale = 2 highscore_server = http://evil\n");
    // Parsing the result again still finds the original server on the first highscore_server line.
    EXPECT_EQ(Parsed(fresh.GetText()).Get("highscore_server"), "http://a");
    // Both the hand-written text and its edited form are kept under the settings_file seed set.
    KeepFuzzSeed("settings_file", "hand-written.cfg", hand);
    KeepFuzzSeed("settings_file", "set.cfg", file.GetText());
}

TEST(SettingsFile, SavesWholeAndNeverCutsAFileTooLongToRead)
{
    ScratchFolder scratch;
    const std::string path = scratch / "Marblefall.cfg";
    SettingsFile missing;
    ASSERT_TRUE(missing.Load(path.c_str())) << "a missing file reads as empty";
    EXPECT_EQ(missing.GetText(), "");
    missing.Set("window_scale", "2");
    std::string failedAt;
    // On failure, Save names the failing step through failedAt. Here it must succeed and write
    // only the appended line.
    ASSERT_TRUE(missing.Save(path.c_str(), failedAt));
    EXPECT_EQ(Contents(path), "window_scale = 2\n");

    // A file longer than is ever read: setting a line would drop its end.
    const std::string longText = "highscore_server = http://a\n" + std::string(SettingsFile::MAX_SIZE, '#');
    {
        std::ofstream out(path, std::ios::binary);
        out << longText;
    }
    SettingsFile tooLong;
    // Load still succeeds on the oversized file and keeps what it read, so the first line's value
    // can be read. IsTooLong records that the rest was not read.
    ASSERT_TRUE(tooLong.Load(path.c_str()));
    EXPECT_TRUE(tooLong.IsTooLong());
    EXPECT_EQ(tooLong.Get("highscore_server"), "http://a");
    tooLong.Set("window_scale", "2");
    // errno is cleared first, so the EFBIG check proves that Save set it. The file must keep its
    // long text intact.
    errno = 0;
    EXPECT_FALSE(tooLong.Save(path.c_str(), failedAt));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(Contents(path), longText);

    // A folder where the file should be cannot be read.
    const std::string folder = scratch / "folder.cfg";
    // A folder at the path makes Load fail, unlike a missing file, which reads as empty.
    ASSERT_TRUE(kaPlatformFiles::MakeFolder(folder.c_str()));
    SettingsFile unreadable;
    EXPECT_FALSE(unreadable.Load(folder.c_str()));
}
