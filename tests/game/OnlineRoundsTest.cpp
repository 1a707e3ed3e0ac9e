/*
 * Checks how OnlineRounds turns a server's XML answers into verdicts, table rows and rules
 * versions, and how Submit posts a round recording. Each reader takes a byte pointer and a length,
 * and returns whether it accepted the whole answer. The table and rules tests show that a refused
 * answer leaves the output as it was. A refused verdict reads NO_ANSWER, an empty reason, round 0
 * and score -1. Every case is written out with KeepFuzzSeed under a folder name for its reader.
 * The Submit test runs against a LoopbackServer and checks the exact request it received.
 */
#include "FuzzSeeds.h"
#include "engine/kaFileTestSupport.h"
#include "LoopbackServer.h"
#include "board/RoundRecording.h"
#include "game/OnlineRounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every answer gets this prefix, so each reader sees a proper XML document and the cases differ
// only in what follows it.
const char HEAD[] = "<?xml version=\"1.0\"?>\n";

TEST(OnlineRounds, AVerdictIsReadWithItsReasonOrRefusedWhole)
{
    // One answer with everything ReadVerdict should leave behind. read is the expected return
    // value. reason comes from the reason attribute only, never from the element's text: the
    // stored case's "in the table" does not show up in it.
    struct sCase
    {
        const char* name;
        std::string answer;
        bool read;
        OnlineRounds::sVerdict::eResult result;
        const char* reason;
        long long round;
        int score;
    };
    // A stored verdict keeps its round and score. Practice gives no round, so it reads 0. A
    // refusal keeps only its reason. In the refused cases a result must be a known word, and a
    // number must be plain digits within range: "12x" fails, 99999999999 is past what score holds,
    // and a negative round is refused.
    const sCase cases[] = {
        {"stored", "<verdict result=\"stored\" round=\"17\" score=\"1234\" level=\"2\">in the table</verdict>", true,
         OnlineRounds::sVerdict::STORED, "", 17, 1234},
        {"practice", "<verdict result=\"practice\" score=\"5\" level=\"0\" day=\"2027-01-01\">practice</verdict>", true,
         OnlineRounds::sVerdict::PRACTICE, "", 0, 5},
        {"rules", "<verdict result=\"refused\" reason=\"rules\">this server runs another version of the game</verdict>",
         true, OnlineRounds::sVerdict::REFUSED, "rules", 0, -1},
        {"unknown result", "<verdict result=\"maybe\">x</verdict>", false, OnlineRounds::sVerdict::NO_ANSWER, "", 0, -1},
        {"no result", "<verdict>x</verdict>", false, OnlineRounds::sVerdict::NO_ANSWER, "", 0, -1},
        {"score not a number", "<verdict result=\"stored\" score=\"12x\"/>", false, OnlineRounds::sVerdict::NO_ANSWER,
         "", 0, -1},
        {"score past any score", "<verdict result=\"stored\" score=\"99999999999\"/>", false,
         OnlineRounds::sVerdict::NO_ANSWER, "", 0, -1},
        {"round below zero", "<verdict result=\"stored\" round=\"-3\"/>", false, OnlineRounds::sVerdict::NO_ANSWER,
         "", 0, -1},
        {"a table instead", "<entry><player name=\"a\">1</player></entry>", false, OnlineRounds::sVerdict::NO_ANSWER,
         "", 0, -1},
        {"not XML", "ok\n", false, OnlineRounds::sVerdict::NO_ANSWER, "", 0, -1},
    };
    // SCOPED_TRACE puts the case's name on every failure inside the loop, since the checks
    // themselves name nothing.
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string answer = HEAD + c.answer;
        // The case's name becomes the seed's file name, so each answer is also kept as a fuzzing
        // input.
        KeepFuzzSeed("round_verdict", std::string(c.name) + ".xml", answer);
        // Each case starts from a fresh verdict, so the fields checked are only what this one
        // answer left.
        OnlineRounds::sVerdict verdict;
        EXPECT_EQ(OnlineRounds::ReadVerdict(answer.data(), answer.size(), verdict), c.read);
        EXPECT_EQ(verdict.result, c.result);
        EXPECT_EQ(verdict.reason, c.reason);
        EXPECT_EQ(verdict.round, c.round);
        EXPECT_EQ(verdict.score, c.score);
    }

    // A server's long text is cut to what the screen shows.
    const std::string wordy = HEAD + std::string("<verdict result=\"refused\" reason=\"") + std::string(500, 'r') +
                              "\">" + std::string(5000, 'w') + "</verdict>";
    // The reason attribute is 500 bytes and the text is 5000 bytes. Both are cut rather than
    // refused, so the answer still reads.
    OnlineRounds::sVerdict verdict;
    ASSERT_TRUE(OnlineRounds::ReadVerdict(wordy.data(), wordy.size(), verdict));
    EXPECT_EQ(verdict.text.size(), OnlineRounds::MAX_TEXT);
    // Only an upper bound is checked for the reason, not its exact cut length.
    EXPECT_LE(verdict.reason.size(), 20u);
}

// The parser steps over a UTF-8 character's bytes without looking for the
// end of the text: an answer whose last byte leads a four-byte character
// took it past the terminator (found by the fuzzer; the sanitizer build
// tells).
TEST(OnlineRounds, AnAnswerEndingInALeadByteIsReadWithinItsBytes)
{
    // The seed file is read from disk rather than built here. Its last byte must be 0xF3, a byte
    // that leads a four-byte character, or the test proves nothing.
    const std::string answer = ReadDiskFile(FuzzSeedPath("round_table", "utf8-lead-byte-last.xml"));
    ASSERT_EQ(static_cast<unsigned char>(answer.back()), 0xF3);
    std::vector<OnlineRounds::sRow> rows;
    // Refusal is the expected outcome; the reader must reach it without reading beyond
    // answer.size() bytes.
    EXPECT_FALSE(OnlineRounds::ReadTable(answer.data(), answer.size(), rows));
}

TEST(OnlineRounds, ATableIsReadWithEachRowsDepthOrRefusedWhole)
{
    // Player i is named Pi, with level i % 4, score 900 - i, round 50 + i for the first ten and
    // round 0 for the last two. For i = 3 that gives level 3, score 897 and round 53, the values
    // checked below.
    std::string players;
    for (int i = 0; i < 12; ++i)
        players += "<player name=\"P" + std::to_string(i) + "\" level=\"" + std::to_string(i % 4) +
                   "\" rules=\"1\" round=\"" + std::to_string(i < 10 ? 50 + i : 0) + "\">" +
                   std::to_string(900 - i) + "</player>";
    const std::string table = HEAD + std::string("<entry>") + players + "</entry>";
    KeepFuzzSeed("round_table", "twelve.xml", table);
    std::vector<OnlineRounds::sRow> rows;
    ASSERT_TRUE(OnlineRounds::ReadTable(table.data(), table.size(), rows));
    // Twelve players are sent and only ROWS rows come back, so extra rows are dropped rather than
    // the table being refused.
    ASSERT_EQ(rows.size(), static_cast<size_t>(OnlineRounds::ROWS));
    EXPECT_STREQ(rows[3].name.GetString(), "P3");
    EXPECT_EQ(rows[3].score, 897);
    EXPECT_EQ(rows[3].level, 3);
    EXPECT_EQ(rows[3].round, 53);

    // An old server's rows have no level: the first, and nothing to watch.
    const std::string old = HEAD + std::string("<entry><player name=\"Old\">77</player></entry>");
    // rows still holds the twelve-player table here, and a successful read replaces it with the
    // single row.
    ASSERT_TRUE(OnlineRounds::ReadTable(old.data(), old.size(), rows));
    ASSERT_EQ(rows.size(), 1u);
    // A missing level reads as 0, and so does a missing round.
    EXPECT_EQ(rows[0].level, 0);
    EXPECT_EQ(rows[0].round, 0);

    // Each answer is refused whole: a negative level, a level written with an exponent, a round
    // past 64-bit range, a verdict where a table belongs, and an entry that is never closed.
    const char* const refused[] = {
        "<entry><player name=\"a\" level=\"-1\">1</player></entry>",
        "<entry><player name=\"a\" level=\"1e3\">1</player></entry>",
        "<entry><player name=\"a\" round=\"99999999999999999999\">1</player></entry>",
        "<verdict result=\"stored\"/>",
        "<entry><player name=\"a\">1</player>",
    };
    for (const char* answer : refused)
    {
        const std::string text = HEAD + std::string(answer);
        EXPECT_FALSE(OnlineRounds::ReadTable(text.data(), text.size(), rows)) << answer;
        // rows must still hold the one row from the old-server read, which shows that a refused
        // read writes nothing.
        EXPECT_EQ(rows.size(), 1u) << "left alone: " << answer;
    }
}

TEST(OnlineRounds, TheRulesVersionsAreReadOrRefusedWhole)
{
    struct sCase
    {
        const char* answer;
        bool read;
        std::vector<int> versions;
    };
    // versions starts as {7} in every case. A refusal therefore shows as {7} left alone, and an
    // accepted empty rules element shows as {} replacing it. A version of 0, "2x", an empty
    // version element or a root other than rules is refused.
    const sCase cases[] = {
        {"<rules><version>1</version></rules>", true, {1}},
        {"<rules><version>1</version><version>3</version></rules>", true, {1, 3}},
        {"<rules></rules>", true, {}},
        {"<rules><version>0</version></rules>", false, {7}},
        {"<rules><version>2x</version></rules>", false, {7}},
        {"<rules><version/></rules>", false, {7}},
        {"<entry/>", false, {7}},
    };
    for (const sCase& c : cases)
    {
        const std::string text = HEAD + std::string(c.answer);
        // &c - cases is the case's index. It names the seed file, since these cases carry no name
        // of their own.
        KeepFuzzSeed("rules_versions", std::to_string(&c - cases) + ".xml", text);
        std::vector<int> versions{7};
        EXPECT_EQ(OnlineRounds::ReadRulesVersions(text.data(), text.size(), versions), c.read) << c.answer;
        EXPECT_EQ(versions, c.versions) << c.answer;
    }
}

// Submit posts the recording as the game writes it, the name in the
// query; a server that says nothing usable is no verdict.
TEST(OnlineRounds, SubmitPostsTheRecordingAndReadsTheVerdict)
{
    // The server answers with the body set here. Requests() then gives back what it received.
    LoopbackServer server;
    server.SetBody(std::string(HEAD) + "<verdict result=\"refused\" reason=\"replay\">no</verdict>");
    // A seed, one frame and one click, so the posted body is more than a header.
    RoundRecording recording(305419896);
    recording.AddFrame(1.0f);
    recording.AddClick(1, 300, 100);
    // Submit is called on a temporary OnlineRounds built from the server's address. The name holds
    // a blank and an ampersand to test escaping in the query.
    const OnlineRounds::sVerdict verdict = OnlineRounds(server.Address().c_str()).Submit(recording, "Ann Lee&x");
    EXPECT_EQ(verdict.result, OnlineRounds::sVerdict::REFUSED);
    EXPECT_EQ(verdict.reason, "replay");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The blank becomes %20 and the ampersand %26. SUBMIT_PATH is joined straight to "name=", so
    // it carries the start of the query itself.
    EXPECT_EQ(LoopbackServer::RequestLine(requests[0]),
              std::string("POST ") + OnlineRounds::SUBMIT_PATH + "name=Ann%20Lee%26x HTTP/1.0");
    // The body is the recording's ToText, byte for byte.
    EXPECT_EQ(LoopbackServer::Body(requests[0]), recording.ToText());

    // A plain "ok" is no XML verdict, so Submit reports NO_ANSWER rather than any result.
    server.SetBody("ok");
    EXPECT_EQ(OnlineRounds(server.Address().c_str()).Submit(recording, "Ann").result,
              OnlineRounds::sVerdict::NO_ANSWER);
}
}
