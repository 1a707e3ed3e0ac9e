// The attacks that once starved, bloated or defaced marblefall-scores, each
// against the program itself on 127.0.0.1, bounded in count and time, with
// the figure it must keep. Clients come from many addresses of the
// loopback range, as players do, so that no per-address limit hides what
// the server itself does. Memory and time figures are not checked in a
// sanitizer build, which is far bigger and slower.
#include "HttpConnection.h"
#include "LoadClient.h"
#include "ScoreDatabase.h"
#include "ScoreServer.h"
#include "ScoresProgram.h"
#include "SeededRound.h"
#include "StrictXml.h"
#include "TestStore.h"
#include "engine/kaFileTestSupport.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

// Sections:
//   The program under attack
//   Memory
//   Connections that hold on
//   Load
//   The table
//   Checked rounds
//   Storage

// ==== The program under attack ====
namespace
{
typedef std::chrono::steady_clock Clock;

// Set by the build; when false, the memory and latency bounds below are only printed by Tell,
// never checked.
const bool FIGURES = MARBLEFALL_ATTACK_FIGURES;
// 64 << 20 bytes, 64 MiB, compared with the server's peak in CheckPeakMemory.
const long long PEAK_MEMORY = 64LL << 20;
const std::chrono::milliseconds FETCH_WITHIN(1000);
const double P99_SECONDS = 0.100;
const double FETCH_BESIDE_CHECKS_SECONDS = 0.100;
const double STOP_SECONDS = 2.0;

const std::string GAME = "MarblefallV1.02";
// Ends with the fmaxentries parameter open, so each use appends the count, as in FETCH + "10".
const std::string FETCH = std::string(ScoreServer::FETCH_PATH) + "?&fgame=" + GAME + "&fgamemode=1&fmaxentries=";

// The name is pasted in as given, so callers pass it already percent-encoded, as
// DefacingNamesAreRefused does.
std::string Submission(const std::string& name, long long points, const std::string& game = GAME)
{
    return std::string(ScoreServer::SUBMIT_PATH) + "?fname=" + name + "&fsurename=&fgame=" + game +
           "&fpoints=" + std::to_string(points) + "&fgamemode=1&fcompany=QUILLFAN";
}

// One address of the loopback range per number, from a block of its own
// for each attack.
std::string From(int block, int number)
{
    return "127." + std::to_string(block) + "." + std::to_string(number / 250) + "." + std::to_string(number % 250 + 1);
}

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A figure the suite checks, written out for the record.
void Tell(const char* figure, double value, const char* unit)
{
    std::printf("figure: %s %.1f %s\n", figure, value, unit);
}

// 1 GiB of zeros, compressed to under a kilobyte.
const std::string& CompressedGibibyte()
{
    // Built once, on first use, and shared by every later call.
    static const std::string compressed = [] {
        BrotliEncoderState* encoder = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
        BrotliEncoderSetParameter(encoder, BROTLI_PARAM_QUALITY, 5);
        BrotliEncoderSetParameter(encoder, BROTLI_PARAM_LGWIN, 24);
        const std::string zeros(1 << 20, '\0');
        std::string output;
        uint8_t chunk[65536];
        // Each pass offers the same 1 MiB of zeros again and counts only what the encoder took,
        // until 1 << 30 bytes are in; then FINISH passes drain the encoder in 64 KiB pieces until
        // it reports that it is done.
        for (size_t fed = 0;;)
        {
            const bool more = fed < (size_t(1) << 30);
            size_t inputLeft = more ? zeros.size() : 0;
            const uint8_t* input = reinterpret_cast<const uint8_t*>(zeros.data());
            size_t outputLeft = sizeof(chunk);
            uint8_t* out = chunk;
            BrotliEncoderCompressStream(encoder, more ? BROTLI_OPERATION_PROCESS : BROTLI_OPERATION_FINISH, &inputLeft,
                                        &input, &outputLeft, &out, nullptr);
            fed += more ? zeros.size() - inputLeft : 0;
            output.append(reinterpret_cast<char*>(chunk), sizeof(chunk) - outputLeft);
            if (!more && BrotliEncoderIsFinished(encoder))
                break;
        }
        BrotliEncoderDestroyInstance(encoder);
        return output;
    }();
    return compressed;
}

// The program, on a database that holds a table of ten players, and that
// table as it was answered before the attack.
class ScoresAttack : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestStore::Missing().empty())
            GTEST_SKIP() << TestStore::Missing();
        // A thousand connections and more are open files here too.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        {
            std::string why;
            // The seeding store lives only in this block, so it is closed before the program opens
            // the same database.
            const std::unique_ptr<ScoreStore> seed = m_store.Open(why);
            ASSERT_TRUE(seed) << m_store.Error() << why;
            std::vector<ScoreStore::sEntry> rows;
            for (int i = 0; i < 10; ++i)
                rows.push_back({GAME, 1, "Player" + std::to_string(i), 1000 * (i + 1)});
            std::vector<ScoreStore::sRound> rounds;
            ASSERT_EQ(seed->Add(rows, rounds, why), ScoreStore::STORED) << why;
        }
        m_program.reset(new ScoresProgram(Database()));
        ASSERT_GT(Port(), 0);
        // The table as answered before any attack; TearDown compares against it while m_tableStays
        // holds.
        m_table = Table();
    }

    void TearDown() override
    {
        if (!m_program || m_program->Pid() <= 0)
            return;
        if (m_tableStays)
        {
            EXPECT_EQ(Table(), m_table) << "the table changed";
        }
        CheckPeakMemory();
    }

    // Before the program ends, where a test ends it.
    void CheckPeakMemory()
    {
        const long long peak = m_program->PeakMemory();
        Tell("server peak resident memory", static_cast<double>(peak) / (1 << 20), "MB");
        if (FIGURES)
        {
            EXPECT_LT(peak, PEAK_MEMORY);
        }
    }

    // The file or the PostgreSQL address (TestStore) the program keeps
    // its tables in.
    std::string Database() const { return m_store.Location(); }
    int Port() const { return m_program->Port(); }
    // Asks for up to 100 entries, more than the ten seeded, so the whole table comes back.
    std::string Table() const { return HttpConnection::Exchange(Port(), FETCH + "100").body; }

    size_t LinesWith(const std::string& text)
    {
        size_t count = 0;
        for (const std::string& line : m_program->Lines())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // Declared before m_store, whose initializer uses it; members are built in declaration order,
    // so swapping the two would use the folder before it exists.
    ScratchFolder m_folder;
    TestStore m_store{m_folder / "scores.db"};
    std::unique_ptr<ScoresProgram> m_program;
    std::string m_table;
    // Cleared by the attacks whose requests are accepted.
    bool m_tableStays = true;
};

// ==== Memory ====

TEST_F(ScoresAttack, NoConnectionGrowsTheServerHoweverItFramesWhatItSends)
{
    struct sCase
    {
        const char* what;
        std::string head;
        std::string filler;
        size_t most;
        // -1 where the connection is only closed: a body without a length
        // is found too long when no answer can be given any more.
        int status;
    };
    // Chunk sizes are hex, so "1000" announces the 4096 bytes that follow.
    const std::string chunk = "1000\r\n" + std::string(4096, 'a') + "\r\n";
    // Each case sends its head, then repeats its filler until most bytes have gone or the server
    // closes. 256u << 20 is 256 MiB, and 2013 is the length of one padding header, 11 + 2000 + 2.
    // The compressed case puts its whole body in head and has most 0, so nothing more is sent.
    const sCase cases[] = {
        {"a chunked body that never ends, on a path that answers 404",
         "POST /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", chunk, 256u << 20, 404},
        {"a chunked body that never ends, on the table's path",
         "GET " + FETCH + "10 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", chunk, 256u << 20, -1},
        {"a body without a length", "POST " + Submission("Ann", 1) + " HTTP/1.1\r\nHost: x\r\n\r\n",
         std::string(65536, 'a'), 256u << 20, 405},
        {"a body far over its limit", "GET " + FETCH + "10 HTTP/1.1\r\nHost: x\r\nContent-Length: 268435456\r\n\r\n",
         std::string(65536, 'a'), 256u << 20, 413},
        {"a compressed body that inflates to 1 GiB",
         "GET " + FETCH + "10 HTTP/1.1\r\nHost: x\r\nContent-Encoding: br\r\nContent-Length: " +
             std::to_string(CompressedGibibyte().size()) + "\r\n\r\n" + CompressedGibibyte(),
         "", 0, 415},
        {"100,000 headers of 2,000 bytes", "GET " + FETCH + "10 HTTP/1.1\r\nHost: x\r\n",
         "X-Padding: " + std::string(2000, 'p') + "\r\n", 100000u * 2013, 431},
        {"300,000 small headers", "GET " + FETCH + "10 HTTP/1.1\r\nHost: x\r\n", "a: b\r\n", 300000u * 6, 431},
    };
    int number = 0;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Clock::time_point start = Clock::now();
        // A new address per case keeps one case's connection from counting against the next under
        // the per-address limits.
        HttpConnection connection(Port(), From(4, number++));
        ASSERT_TRUE(connection.Connected());
        size_t sent = 0;
        bool open = connection.Send(c.head);
        // Stops at the first failed send, which is how the server closing shows, at the case's
        // byte cap, or after 10 seconds.
        while (open && sent < c.most && Since(start) < 10)
        {
            open = connection.Send(c.filler);
            sent += c.filler.size();
        }
        if (c.status > 0)
        {
            EXPECT_EQ(connection.Read(3000).status, c.status) << "after " << sent << " bytes";
        }
        else
        {
            EXPECT_TRUE(connection.Ends(3000)) << "after " << sent << " bytes";
            EXPECT_FALSE(m_program->WaitForLine("closed: a request body over 8 KB", 2000).empty());
        }
        EXPECT_LT(Since(start), 10) << "answered at once";
        EXPECT_EQ(HttpConnection::Exchange(Port(), FETCH + "10").status, 200) << "still serving";
    }
}

// ==== Connections that hold on ====

// Connections that send nothing and connections that send a byte now and
// then, each from an address of its own.
class HeldConnections
{
public:
    HeldConnections(int port, int idle, int dripping)
    {
        // Idle ones come from block 2 and dripping ones from block 3, one address each, so no
        // per-address connection limit ends them first.
        for (int i = 0; i < idle; ++i)
            m_connections.emplace_back(new HttpConnection(port, From(2, i)));
        for (int i = 0; i < dripping; ++i)
        {
            m_connections.emplace_back(new HttpConnection(port, From(3, i)));
            m_dripping.push_back(m_connections.back().get());
        }
        // Sends the next byte of one whole request to every dripping connection, then sleeps 200
        // ms, until the request is used up or m_stop is set; so each request takes at least 200 ms
        // per byte to arrive.
        m_dripper = std::thread([this] {
            const std::string request = "GET " + FETCH + "10 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            for (size_t at = 0; !m_stop && at < request.size(); ++at)
            {
                for (HttpConnection* connection : m_dripping)
                    connection->Send(request.substr(at, 1));
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
    }
    ~HeldConnections()
    {
        // The thread is joined in the destructor's body, before the members are destroyed, so the
        // connections it writes to outlive it; the join may wait out one 200 ms sleep.
        m_stop = true;
        m_dripper.join();
    }

    size_t Connected() const
    {
        size_t connected = 0;
        for (const auto& connection : m_connections)
            connected += connection->Connected() ? 1 : 0;
        return connected;
    }

    // How many the server has ended by now.
    size_t Ended()
    {
        size_t ended = 0;
        for (const auto& connection : m_connections)
            ended += connection->Ends(1) ? 1 : 0;
        return ended;
    }

private:
    std::vector<std::unique_ptr<HttpConnection>> m_connections;
    std::vector<HttpConnection*> m_dripping;
    std::atomic<bool> m_stop{false};
    std::thread m_dripper;
};

TEST_F(ScoresAttack, SlowAndIdleConnectionsCannotHoldOffAPlayer)
{
    const Clock::time_point opened = Clock::now();
    HeldConnections held(Port(), 1000, 50);
    ASSERT_EQ(held.Connected(), 1050u);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const double within = std::chrono::duration<double>(FETCH_WITHIN).count();
    Clock::time_point start = Clock::now();
    // The seeded table holds ten players, so asking for 10 gives the same body as m_table, which
    // was fetched with 100.
    EXPECT_EQ(HttpConnection::Exchange(Port(), FETCH + "10,").body, m_table);
    Tell("a table fetch beside 1,000 idle and 50 slow connections answered in", Since(start) * 1000, "ms");
    EXPECT_LT(Since(start), within);
    start = Clock::now();
    // Another game and an address outside blocks 2 and 3, so the seeded table stays equal to
    // m_table and no held connection shares the address.
    EXPECT_EQ(HttpConnection::Exchange(Port(), Submission("Ann", 5, "OtherV1.02"), "GET", "127.0.0.9").status, 200);
    Tell("a submission beside them answered in", Since(start) * 1000, "ms");
    EXPECT_LT(Since(start), within);

    // Each is closed once its time for a whole request ran out, and said so.
    std::this_thread::sleep_for(std::chrono::seconds(ScoreServer::REQUEST_SECONDS) + std::chrono::milliseconds(1500) -
                                (Clock::now() - opened));
    // The sleep above runs until REQUEST_SECONDS plus 1.5 s after the connections were opened,
    // minus the time already spent, so by now every one, idle or dripping, must have been ended.
    EXPECT_EQ(held.Ended(), 1050u);
    // The log may lag the closes, so this polls up to 100 times at 20 ms, 2 seconds in all, for
    // all 1050 lines.
    for (int wait = 0; wait < 100 && LinesWith("closed: no whole request within") < 1050; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(LinesWith("closed: no whole request within"), 1050u);
}

TEST_F(ScoresAttack, OneAddressHoldsOnlyAFewConnections)
{
    std::vector<std::unique_ptr<HttpConnection>> connections;
    for (unsigned i = 0; i < ScoreServer::CONNECTIONS_PER_ADDRESS + 4; ++i)
        connections.emplace_back(new HttpConnection(Port(), "127.5.0.1"));
    size_t ended = 0;
    for (const auto& connection : connections)
        ended += connection->Ends(200) ? 1 : 0;
    EXPECT_EQ(ended, 4u) << "the ones past the limit";
    EXPECT_EQ(HttpConnection::Exchange(Port(), FETCH + "10", "GET", "127.5.0.2").status, 200);
}

TEST_F(ScoresAttack, SigtermEndsTheServerWhoeverIsConnected)
{
    // 200 idle, 20 dripping and the 4 kept below make the 224 connections the figure reports.
    HeldConnections held(Port(), 200, 20);
    ASSERT_EQ(held.Connected(), 220u);
    // And some that keep their connection after an answer.
    std::vector<std::unique_ptr<HttpConnection>> kept;
    for (int i = 0; i < 4; ++i)
    {
        kept.emplace_back(new HttpConnection(Port(), From(6, i)));
        kept.back()->Send("GET " + FETCH + "10 HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(kept.back()->Read().status, 200);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    CheckPeakMemory();

    double seconds = 0;
    // Stop reports in seconds how long the program took to end; the wait status must show a normal
    // exit with code 0 within STOP_SECONDS.
    const int status = m_program->Stop(SIGTERM, &seconds);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Tell("SIGTERM with 224 clients connected ended the server in", seconds * 1000, "ms");
    EXPECT_LT(seconds, STOP_SECONDS);
    const std::vector<std::string> lines = m_program->Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "marblefall-scores: stopped\n");
}

// ==== Load ====

TEST_F(ScoresAttack, MixedLoadIsAnsweredQuicklyAndLosesNothing)
{
    m_tableStays = false;
    const std::string game = "LoadV1.02";
    const size_t count = 10000;
    // Every third request a submission, every fourth asking to keep its
    // connection, each from an address no other request uses.
    const std::vector<LoadClient::sResult> results = LoadClient::Run(
        Port(), count, 200,
        [&](size_t i) {
            LoadClient::sRequest request;
            request.target =
                i % 3 == 0 ? Submission("L" + std::to_string(i), static_cast<long long>(i), game) : FETCH + "10,";
            request.from =
                From(10 + static_cast<int>(i % 200) / 100, static_cast<int>(i / 200) * 100 + static_cast<int>(i % 100));
            request.keep = i % 4 == 0;
            return request;
        },
        std::chrono::seconds(60));

    size_t failed = 0;
    long long acknowledged = 0;
    // acknowledged counts the submissions, every i divisible by 3, that were answered 200; with no
    // failures that is 3334 of the 10,000.
    for (size_t i = 0; i < count; ++i)
    {
        failed += results[i].status != 200 ? 1 : 0;
        acknowledged += i % 3 == 0 && results[i].status == 200 ? 1 : 0;
    }
    EXPECT_EQ(failed, 0u);
    const double p99 = LoadClient::Percentile(results, 0.99);
    Tell("p99 of 10,000 mixed requests at concurrency 200", p99 * 1000, "ms");
    if (FIGURES)
    {
        EXPECT_LT(p99, P99_SECONDS);
    }

    CheckPeakMemory();

    // Not even a kill loses an acknowledged submission.
    m_program->Stop(SIGKILL);
    std::string why;
    const std::unique_ptr<ScoreStore> store = m_store.Open(why);
    ASSERT_TRUE(store) << why;
    // Each submission has its own name, L followed by its index, under game LoadV1.02 mode 1, so
    // the count must equal acknowledged exactly.
    EXPECT_EQ(store->Count(game, 1), acknowledged);
}

TEST_F(ScoresAttack, AFloodOfAddressesCannotSlowTheLimiter)
{
    const std::string game = "FloodV1.02";
    const size_t count = 60000;
    const Clock::time_point start = Clock::now();
    const std::vector<LoadClient::sResult> results = LoadClient::Run(
        Port(), count, 200,
        [&](size_t i) {
            LoadClient::sRequest request;
            request.target = Submission("F" + std::to_string(i), static_cast<long long>(i), game);
            // Blocks 20 to 23 take 15,000 numbers each, so each of the 60,000 submissions has an
            // address of its own; i = 15001 gives From(21, 1), which is 127.21.0.2.
            request.from = From(20 + static_cast<int>(i / 15000), static_cast<int>(i % 15000));
            return request;
        },
        std::chrono::seconds(40));
    const double seconds = Since(start);

    size_t acknowledged = 0;
    for (const LoadClient::sResult& result : results)
        acknowledged += result.status == 200 ? 1 : 0;
    // No address sends twice, so no per-address limit applies and every submission must be
    // acknowledged.
    EXPECT_EQ(acknowledged, count);
    const double p99 = LoadClient::Percentile(results, 0.99);
    Tell("60,000 submissions from as many addresses took", seconds, "s");
    Tell("p99 of the submissions from 60,000 addresses", p99 * 1000, "ms");
    if (FIGURES)
    {
        EXPECT_LT(p99, P99_SECONDS);
    }

    // The limit still holds for one address.
    const std::string query = Submission("Ann", 1, game);
    for (int i = 0; i < ScoreServer::SUBMISSIONS_PER_MINUTE; ++i)
        ASSERT_EQ(HttpConnection::Exchange(Port(), query, "GET", "127.30.0.1").status, 200) << i;
    EXPECT_EQ(HttpConnection::Exchange(Port(), query, "GET", "127.30.0.1").status, 429);
}

// ==== The table ====

TEST_F(ScoresAttack, DefacingNamesAreRefused)
{
    const std::string names[] = {
        std::string(255, 'W'),
        std::string(15, 'W'),
        "%FF%FE%E2%96%A1broken",
        "caf%E9",
        "a%C2%85b",
        "a%C2%9B31mb",
        "line%E2%80%A8break",
        "evil%E2%80%AEtxt.exe",
        "a%E2%81%A6b",
        "a%E2%80%8Bb",
        "%EF%BB%BFAnn",
        "%20%20%20",
        "a%0Ab",
    };
    // Each submission carries 999999 points, so an accepted one would top the table; each must be
    // refused with 400 and a body that names fname.
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name.substr(0, 40));
        const HttpConnection::sAnswer answer = HttpConnection::Exchange(Port(), Submission(name, 999999));
        EXPECT_EQ(answer.status, 400);
        EXPECT_NE(answer.body.find("fname"), std::string::npos) << answer.body;
    }
    std::vector<std::string> players;
    std::string error;
    // The table must still parse under the strict reader and still hold exactly the ten seeded
    // players.
    EXPECT_TRUE(StrictXml::Read(Table(), players, error)) << error;
    EXPECT_EQ(players.size(), 10u);
}

TEST_F(ScoresAttack, SmallRequestsHaveNoOutsizedEffects)
{
    // One range from 0, then 2600 more of "1-", 2601 overlapping ranges in all; the answer must be
    // the plain 200 table, not one split into parts.
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 2600; ++i)
        ranges += ",1-";
    HttpConnection ranged(Port());
    ranged.Send("GET " + FETCH + "100 HTTP/1.1\r\nHost: x\r\nConnection: close\r\nRange: " + ranges + "\r\n\r\n");
    const HttpConnection::sAnswer answer = ranged.Read();
    EXPECT_EQ(answer.status, 200) << "ranges are not served";
    EXPECT_TRUE(answer.body == m_table) << "an answer of " << answer.body.size() << " bytes";

    EXPECT_EQ(HttpConnection::Exchange(Port(), Submission("Headless", 123456789), "HEAD").status, 200);
    // A points value holding a second = must be refused rather than read as a number.
    EXPECT_EQ(HttpConnection::Exchange(Port(), std::string(ScoreServer::SUBMIT_PATH) + "?fname=Eq&fgame=" + GAME +
                                                   "&fgamemode=1&fpoints=abc=7")
                  .status,
              400);

    const size_t before = m_program->Lines().size();
    // 8000 bytes of 0xFF in fgame; the log line for the refusal must stay under 512 bytes however
    // long the query was.
    const std::string junk = std::string(ScoreServer::FETCH_PATH) + "?fgame=" + std::string(8000, '\xFF');
    EXPECT_EQ(HttpConnection::Exchange(Port(), junk).status, 400);
    const std::string line = m_program->WaitForLine(" 400 ", 2000, before);
    ASSERT_FALSE(line.empty());
    EXPECT_LT(line.size(), 512u) << "a log line";
}

// ==== Checked rounds ====

// Rounds keep coming, valid ones that each take a replay to check, from
// more addresses than any per-address limit could stop, while a player
// fetches the tables: every fetch is answered at once, the checks wait
// their turn or are turned away.
TEST_F(ScoresAttack, AFloodOfRoundsToCheckCannotSlowAFetch)
{
    // Ten minutes of play, the longest a check takes; a minute in a
    // sanitizer build, where ten would pass the processor time a check may
    // take.
    const long frames = (FIGURES ? 600 : 60) * 60;
    const std::string round = SeededRound::Play(41, frames, frames).ToText();
    const std::string post = "POST " + std::string(ScoreServer::ROUND_SUBMIT_PATH) +
                             "?name=Flood HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
                             std::to_string(round.size()) + "\r\n\r\n" + round;
    // 48 senders of 40 rounds each, at most 1920 rounds, each on a new connection from From(40 +
    // t, i), blocks 40 to 87.
    const int SENDERS = 48;
    const int ROUNDS_EACH = 40;
    std::atomic<bool> going(true);
    std::atomic<int> stored(0);
    std::atomic<int> turnedAway(0);
    std::vector<std::thread> senders;
    for (int t = 0; t < SENDERS; ++t)
    {
        senders.emplace_back([&, t] {
            for (int i = 0; i < ROUNDS_EACH && going; ++i)
            {
                HttpConnection connection(Port(), From(40 + t, i));
                connection.Send(post);
                // The counter is picked by status 200, and 1 is added only for 200 or 503, so any
                // other status counts nowhere.
                const int status = connection.Read(15000).status;
                (status == 200 ? stored : turnedAway) += status == 200 || status == 503 ? 1 : 0;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string verified = std::string(ScoreServer::ROUND_TABLE_PATH) + "?count=10";
    std::vector<LoadClient::sResult> fetches;
    // 60 fetches 50 ms apart, alternating between the seeded table and the table of checked
    // rounds, each timed on its own.
    for (int i = 0; i < 60; ++i)
    {
        const Clock::time_point start = Clock::now();
        LoadClient::sResult result;
        result.status = HttpConnection::Exchange(Port(), i % 2 ? verified : FETCH + "10", "GET", From(49, i)).status;
        result.seconds = Since(start);
        fetches.push_back(result);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Senders finish the round they are on before stopping, so the join can wait for answers still
    // in progress.
    going = false;
    for (std::thread& sender : senders)
        sender.join();

    for (const LoadClient::sResult& fetch : fetches)
        EXPECT_EQ(fetch.status, 200);
    // With share 1.0, Percentile picks index 60 * 1.0 + 0.999999 truncated to 60, minus 1, which
    // is the slowest of the 60.
    const double slowest = LoadClient::Percentile(fetches, 1.0);
    Tell("slowest of 60 table fetches beside a flood of rounds to check", slowest * 1000, "ms");
    Tell("rounds of the flood stored", stored, "");
    Tell("rounds of the flood turned away while the checks were busy", turnedAway, "");
    if (FIGURES)
    {
        EXPECT_LT(slowest, FETCH_BESIDE_CHECKS_SECONDS);
    }
    EXPECT_GT(stored, 0) << "checking went on";
}

// ==== Storage ====

TEST_F(ScoresAttack, AnotherWritersLockIsWaitedFor)
{
    m_tableStays = false;
    // A second SQLite connection takes the write lock with BEGIN IMMEDIATE and holds it for 300 ms
    // while the submission is under way.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Database().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    int status = 0;
    std::thread submit([&] { status = HttpConnection::Exchange(Port(), Submission("Patient", 999999)).status; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    submit.join();
    sqlite3_close(other);
    EXPECT_EQ(status, 200);
    EXPECT_NE(Table().find("\"Patient\">999999<"), std::string::npos);
}

TEST_F(ScoresAttack, ADeletedDatabaseIsRefusedAndSaidSoOnce)
{
    // SQLite keeps the -wal and -shm files beside the database; all three are removed while the
    // program runs.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((Database() + suffix).c_str());
    EXPECT_EQ(HttpConnection::Exchange(Port(), Submission("Lost", 1)).status, 503);
    EXPECT_EQ(HttpConnection::Exchange(Port(), Submission("Lost", 2)).status, 503);
    EXPECT_FALSE(m_program->WaitForLine(" 503 ", 2000).empty());
    // Two refused submissions but a single log line: the deletion is reported once.
    EXPECT_EQ(LinesWith("was deleted or moved"), 1u);
}

TEST_F(ScoresAttack, AnAcknowledgedSubmissionHasReachedTheDisk)
{
    m_tableStays = false;
    // The program SetUp started is ended first, so the one below is the only one using the
    // database.
    m_program.reset();
    const std::string counted = m_folder / "syncs";
    ScoresProgram::sOptions options;
    // LD_PRELOAD loads the sync counter into the program, and syncs reads the count it leaves in
    // counted.
    options.environment = {"LD_PRELOAD=" MARBLEFALL_SYNC_COUNTER, "MARBLEFALL_SYNC_COUNT=" + counted};
    m_program.reset(new ScoresProgram(Database(), options));
    ASSERT_GT(Port(), 0);
    const auto syncs = [&] {
        std::ifstream file(counted);
        long long count = 0;
        // Reads 0 when the file is missing or holds no number.
        file >> count;
        return count;
    };
    const long long before = syncs();
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(HttpConnection::Exchange(Port(), Submission("Durable", i)).status, 200);
    EXPECT_GE(syncs() - before, 5) << "one sync to disk at least for each answer";
}

TEST(ScoresProgramStart, AReadOnlyDatabaseIsRefusedAtStart)
{
    ScratchFolder folder;
    const std::string database = folder / "scores.db";
    {
        ScoreDatabase made;
        ASSERT_TRUE(made.Open(database)) << made.GetError();
    }
    ASSERT_EQ(chmod(database.c_str(), 0444), 0);
    ScoresProgram::sOptions options;
    options.obeyFilePermissions = true;
    ScoresProgram program(database, options);
    // Port 0 means the program never began serving; it must exit with code 1 and explain why on
    // its first line.
    EXPECT_EQ(program.Port(), 0) << "not serving";
    const int status = program.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::vector<std::string> lines = program.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "marblefall-scores: cannot use the database " + database + ": it is read-only\n");
}
}
