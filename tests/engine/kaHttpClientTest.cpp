/*
 * Tests kaHttpClient in two layers. URL splitting, percent escaping and content-type lookup are
 * checked as plain functions. Whole exchanges then run against a LoopbackServer that records each
 * request and replies with a set answer. Exchange tests build the URL from the server's address,
 * queue arguments with AddArgument, call Request with a request kind and user agent, and check
 * both what the server received and what the client kept. The checks pin the client's fixed
 * limits: a 1024-byte form body, a 99999-byte response body, a BUFFER_SIZE header buffer, and its
 * connect and exchange time-outs.
 */
#include "LoopbackServer.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace
{
const char* const AGENT = "TestAgent/1.0";

// One row of the URL table: the input, then the expected protocol, host, port and object (path
// with query).
struct sUrlCase
{
    const char* url;
    const char* protocol;
    const char* host;
    int port;
    const char* object;
};

TEST(kaHttpClientUrl, SplitsIntoProtocolHostPortAndObject)
{
    // The rows show the defaults. No scheme means http. A missing port is 80 for http and 443 for
    // https. A missing path gives an empty object. A port too large to parse becomes 0 while host
    // and object still split. The object keeps its query text as given, trailing comma included.
    const sUrlCase cases[] = {
        {"http://h/path?a=1", "http", "h", 80, "/path?a=1"},
        {"https://h/x", "https", "h", 443, "/x"},
        {"h:8080/x", "http", "h", 8080, "/x"},
        {"http://h", "http", "h", 80, ""},
        {"http://127.0.0.1:8090/games/t.php?&a=1,", "http", "127.0.0.1", 8090, "/games/t.php?&a=1,"},
        {"h", "http", "h", 80, ""},
        {"http://h:99999999999/x", "http", "h", 0, "/x"},
    };
    for (const sUrlCase& c : cases)
    {
        SCOPED_TRACE(c.url);
        const kaHttpClient::sUrl parts = kaHttpClient::ParseUrl(c.url);
        EXPECT_STREQ(parts.protocol, c.protocol);
        EXPECT_STREQ(parts.host, c.host);
        EXPECT_EQ(parts.nPort, c.port);
        EXPECT_STREQ(parts.object, c.object);
    }
}

TEST(kaHttpClientUrl, KeepsAtMost1023CharactersOfHostAndObject)
{
    // A 3000-character host and a 3000-character path are each cut to 1023 characters. The object
    // keeps its leading slash, so the cut falls at the end.
    const std::string longHost(3000, 'h');
    const std::string longObject = "/" + std::string(3000, 'o');
    const kaHttpClient::sUrl parts = kaHttpClient::ParseUrl(("http://" + longHost + longObject).c_str());
    EXPECT_EQ(parts.host.GetLength(), 1023);
    EXPECT_EQ(parts.object.GetLength(), 1023);
    EXPECT_EQ(parts.object[0], '/');
}

TEST(kaHttpClientText, EscapesAllButUnreservedBytes)
{
    EXPECT_STREQ(kaHttpClient::Escape("Ann"), "Ann");
    EXPECT_STREQ(kaHttpClient::Escape("MarblefallV1.02"), "MarblefallV1.02");
    // Reserved characters and space become %XX in upper-case hex: & gives %26, = gives %3D, #
    // gives %23 and space gives %20. Letters, digits and dots stay as they are.
    EXPECT_STREQ(kaHttpClient::Escape("a&b=c#d e"), "a%26b%3Dc%23d%20e");
    EXPECT_STREQ(kaHttpClient::Escape("\xE9+%"), "%E9%2B%25");
    EXPECT_STREQ(kaHttpClient::Escape(""), "");
}

TEST(kaHttpClientText, ContentTypeComesFromTheExtension)
{
    // The extension is matched without regard to case, so .PNG gives image/png. An unknown
    // extension, no extension, or a dot only in a directory name all fall back to
    // application/octet-stream.
    EXPECT_STREQ(kaHttpClient::GetContentType("shot.PNG"), "image/png");
    EXPECT_STREQ(kaHttpClient::GetContentType("dir/notes.txt"), "text/plain");
    EXPECT_STREQ(kaHttpClient::GetContentType("Marblefall.dat"), "application/octet-stream");
    EXPECT_STREQ(kaHttpClient::GetContentType("dir.png/noextension"), "application/octet-stream");
    EXPECT_STREQ(kaHttpClient::GetContentType("noextension"), "application/octet-stream");
}

// Each test gets a fresh server and client. Url appends an object path to the server's address.
class kaHttpClientExchange : public testing::Test
{
protected:
    std::string Url(const std::string& object) const { return m_server.Address() + object; }
    // Returns the one request the server saw and fails the test if there was not exactly one. When
    // there were none it returns an empty string, so later checks fail instead of reading past the
    // vector.
    std::string OnlyRequest() const
    {
        const std::vector<std::string> requests = m_server.Requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? std::string() : requests.back();
    }

    LoopbackServer m_server;
    kaHttpClient m_client;
};

TEST_F(kaHttpClientExchange, GetSendsAnHttp10RequestLineAndKeepsTheAnswer)
{
    m_server.SetAnswer("HTTP/1.0 200 OK\r\nX-Test: yes\r\n\r\n<entry/>");
    // The object goes out exactly as written, with its escapes and trailing comma; Request escapes
    // nothing in the URL.
    EXPECT_TRUE(m_client.Request(Url("/path?a=1&b=x%20y,").c_str(), kaHttpClient::REQUEST_GET, AGENT));
    EXPECT_STREQ(m_client.GetResponseBody(), "<entry/>");
    EXPECT_EQ(m_client.GetResponseLength(), 8u);
    // Headers are kept up to and including the blank line, and the body starts right after it, so
    // the body length is the 8 bytes of <entry/>.
    EXPECT_STREQ(m_client.GetResponseHeaders(), "HTTP/1.0 200 OK\r\nX-Test: yes\r\n\r\n");

    const std::string request = OnlyRequest();
    EXPECT_EQ(LoopbackServer::RequestLine(request), "GET /path?a=1&b=x%20y, HTTP/1.0");
    EXPECT_EQ(LoopbackServer::Header(request, "Accept"), "*/*");
    EXPECT_EQ(LoopbackServer::Header(request, "User-Agent"), AGENT);
    // Host carries the server's port as well as its address.
    EXPECT_EQ(LoopbackServer::Header(request, "Host"), "127.0.0.1:" + std::to_string(m_server.Port()));
    EXPECT_EQ(LoopbackServer::Body(request), "");
}

TEST_F(kaHttpClientExchange, AnUrlWithoutObjectAsksForTheRoot)
{
    m_server.SetBody("x");
    EXPECT_TRUE(m_client.Request(m_server.Address().c_str(), kaHttpClient::REQUEST_GET, AGENT));
    EXPECT_EQ(LoopbackServer::RequestLine(OnlyRequest()), "GET / HTTP/1.0");
}

TEST_F(kaHttpClientExchange, AnyOtherKindIsAGet)
{
    m_server.SetBody("x");
    m_client.AddArgument("a", "1", kaHttpClient::ARGUMENT_TEXT);
    // 7 matches no request kind, and the request goes out as a GET.
    EXPECT_TRUE(m_client.Request(Url("/k").c_str(), 7, AGENT));
    EXPECT_EQ(LoopbackServer::RequestLine(OnlyRequest()), "GET /k HTTP/1.0");
}

TEST_F(kaHttpClientExchange, FormPostJoinsTheArgumentsUnencoded)
{
    m_server.SetBody("ok");
    // Text arguments are joined as name=value with &, unescaped. a=1&b=2 is 7 bytes, which is the
    // Content-Length sent.
    m_client.AddArgument("a", "1", kaHttpClient::ARGUMENT_TEXT);
    m_client.AddArgument("b", "2", kaHttpClient::ARGUMENT_TEXT);
    ASSERT_TRUE(m_client.Request(Url("/form").c_str(), kaHttpClient::REQUEST_POST, AGENT));
    const std::string request = OnlyRequest();
    EXPECT_EQ(LoopbackServer::RequestLine(request), "POST /form HTTP/1.0");
    EXPECT_EQ(LoopbackServer::Header(request, "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(LoopbackServer::Header(request, "Content-Length"), "7");
    EXPECT_EQ(LoopbackServer::Body(request), "a=1&b=2");
}

TEST_F(kaHttpClientExchange, FormBodyIsCutAt1024Bytes)
{
    m_server.SetBody("ok");
    // Joined whole, the body would be 2 + 1000 + 3 + 1000 = 2005 bytes. It is cut to 1024: a=, the
    // 1000 x's and &b= make 1005 bytes, followed by 19 y's.
    m_client.AddArgument("a", std::string(1000, 'x').c_str(), kaHttpClient::ARGUMENT_TEXT);
    m_client.AddArgument("b", std::string(1000, 'y').c_str(), kaHttpClient::ARGUMENT_TEXT);
    ASSERT_TRUE(m_client.Request(Url("/form").c_str(), kaHttpClient::REQUEST_POST, AGENT));
    const std::string body = LoopbackServer::Body(OnlyRequest());
    EXPECT_EQ(body.size(), 1024u);
    EXPECT_EQ(body.substr(0, 1006), "a=" + std::string(1000, 'x') + "&b=" + "y");
}

TEST_F(kaHttpClientExchange, MultipartBodyByteForByte)
{
    // The file's bytes include a NUL, so an exact match shows the body is copied byte for byte
    // rather than as a C string.
    ScratchFolder folder;
    const std::string file = folder / "shot.png";
    const std::string fileBytes("\x89PNG\r\n\0\x01\xFF", 9);
    WriteDiskFile(file, fileBytes);
    m_server.SetBody("ok");
    m_client.AddArgument("title", "My shot", kaHttpClient::ARGUMENT_TEXT);
    m_client.AddArgument("upload", file.c_str(), kaHttpClient::ARGUMENT_FILE);
    ASSERT_TRUE(m_client.Request(Url("/up").c_str(), kaHttpClient::REQUEST_POST_MULTIPART, AGENT));

    // Each part opens with the boundary line, then its Content-Disposition, then a blank line,
    // then the data. A file part also names the file by its full path and adds a type from its
    // extension. The closing boundary adds -- and ends in a bare \r. The boundary in the
    // Content-Type header is the part line minus its two leading dashes.
    const std::string expected = "----MULTI-PARTS-FORM-DATA-BOUNDARY\r\n"
                                 "Content-Disposition: form-data; name=\"title\"\r\n"
                                 "\r\n"
                                 "My shot\r\n"
                                 "----MULTI-PARTS-FORM-DATA-BOUNDARY\r\n"
                                 "Content-Disposition: form-data; name=\"upload\"; filename=\"" +
                                 file +
                                 "\"\r\n"
                                 "Content-Type: image/png\r\n"
                                 "\r\n" +
                                 fileBytes +
                                 "\r\n"
                                 "----MULTI-PARTS-FORM-DATA-BOUNDARY--\r";
    const std::string request = OnlyRequest();
    EXPECT_EQ(LoopbackServer::RequestLine(request), "POST /up HTTP/1.0");
    EXPECT_EQ(LoopbackServer::Header(request, "Content-Type"),
              "multipart/form-data; boundary=--MULTI-PARTS-FORM-DATA-BOUNDARY");
    // Content-Length counts exactly this body, file bytes included.
    EXPECT_EQ(LoopbackServer::Header(request, "Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(LoopbackServer::Body(request), expected);
}

TEST_F(kaHttpClientExchange, MultipartWithAnUnreadableFileSendsNothing)
{
    // An unreadable file fails the request before anything is sent: the server sees no request and
    // GetLastError is non-zero.
    m_client.AddArgument("upload", "/nonexistent/file.txt", kaHttpClient::ARGUMENT_FILE);
    EXPECT_FALSE(m_client.Request(Url("/up").c_str(), kaHttpClient::REQUEST_POST_MULTIPART, AGENT));
    EXPECT_NE(m_client.GetLastError(), 0u);
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(kaHttpClientExchange, LongBodyIsCutToTheBufferAndStillCounts)
{
    // Of 150000 bytes only the first 99999 are kept. The byte at index 99998 is marked to show the
    // kept part ends exactly there, and the reported length is the kept count.
    std::string body(150000, 'b');
    body[99998] = 'e';
    m_server.SetBody(body);
    EXPECT_TRUE(m_client.Request(Url("/big").c_str(), kaHttpClient::REQUEST_GET, AGENT));
    EXPECT_EQ(m_client.GetResponseLength(), 99999u);
    EXPECT_EQ(std::strlen(m_client.GetResponseBody()), 99999u);
    EXPECT_EQ(m_client.GetResponseBody()[99998], 'e');
}

TEST_F(kaHttpClientExchange, ABodyOfExactlyTheBufferLessOneFits)
{
    // A body of exactly 99999 bytes, the limit shown above, is kept whole.
    m_server.SetBody(std::string(99999, 'b'));
    EXPECT_TRUE(m_client.Request(Url("/fits").c_str(), kaHttpClient::REQUEST_GET, AGENT));
    EXPECT_EQ(std::strlen(m_client.GetResponseBody()), 99999u);
}

TEST_F(kaHttpClientExchange, EmptyBodyIsNoAnswer)
{
    // A reply with headers but no body makes Request return false and leaves the body empty.
    m_server.SetAnswer("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
    EXPECT_FALSE(m_client.Request(Url("/empty").c_str(), kaHttpClient::REQUEST_GET, AGENT));
    EXPECT_STREQ(m_client.GetResponseBody(), "");
}

TEST_F(kaHttpClientExchange, AnErrorPageCountsAsAnAnswer)
{
    // Status codes are not checked: a 404 with a body still counts as success, and its body is
    // kept.
    m_server.SetAnswer("HTTP/1.0 404 Not Found\r\n\r\nnot here");
    EXPECT_TRUE(m_client.Request(Url("/missing").c_str(), kaHttpClient::REQUEST_GET, AGENT));
    EXPECT_STREQ(m_client.GetResponseBody(), "not here");
}

TEST_F(kaHttpClientExchange, BufferHoldsOnlyTheLatestAnswer)
{
    // The shorter second answer must read back with no tail of the first, so each response is
    // terminated at its own length.
    m_server.SetBody("a much longer first answer");
    ASSERT_TRUE(m_client.Request(Url("/1").c_str(), kaHttpClient::REQUEST_GET, AGENT));
    m_server.SetBody("short");
    ASSERT_TRUE(m_client.Request(Url("/2").c_str(), kaHttpClient::REQUEST_GET, AGENT));
    EXPECT_STREQ(m_client.GetResponseBody(), "short");
}

TEST_F(kaHttpClientExchange, HeadersBeyondTheBufferFailTheRequest)
{
    // 200 headers of over 1000 bytes each overflow the header buffer. The request fails, an error
    // is set, and the kept headers stay shorter than BUFFER_SIZE.
    std::string answer = "HTTP/1.0 200 OK\r\n";
    for (int i = 0; i < 200; ++i)
        answer += "X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'f') + "\r\n";
    m_server.SetAnswer(answer + "\r\nbody");
    EXPECT_FALSE(m_client.Request(Url("/headers").c_str(), kaHttpClient::REQUEST_GET, AGENT));
    EXPECT_NE(m_client.GetLastError(), 0u);
    EXPECT_LT(std::strlen(m_client.GetResponseHeaders()), static_cast<size_t>(kaHttpClient::BUFFER_SIZE));
}

TEST_F(kaHttpClientExchange, GarbageInsteadOfHttpFails)
{
    // The length 14 is given explicitly so the leading NUL byte is sent too. A reply that is not
    // an HTTP response fails the request.
    m_server.SetAnswer(std::string("\x00\x01garbage\xFF\r\n\r\n", 14));
    EXPECT_FALSE(m_client.Request(Url("/garbage").c_str(), kaHttpClient::REQUEST_GET, AGENT));
}

TEST(kaHttpClientFailure, RefusedConnectionFailsAtOnce)
{
    kaHttpClient client;
    // UnusedPort gives a port with no listener, so the connection is refused.
    const std::string url = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/x";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Request(url.c_str(), kaHttpClient::REQUEST_GET, AGENT));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_NE(client.GetLastError(), 0u);
    EXPECT_STREQ(client.GetResponseBody(), "");
    // Well inside the connect time-out: a refusal is not waited out.
    EXPECT_LT(took, std::chrono::seconds(3));
}

TEST(kaHttpClientFailure, SilentServerIsGivenUpAfterTheExchangeTimeOut)
{
    LoopbackServer server;
    // Hold makes the server take the request but never answer.
    server.Hold();
    kaHttpClient client;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Request((server.Address() + "/silent").c_str(), kaHttpClient::REQUEST_GET, AGENT));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_NE(client.GetLastError(), 0u);
    EXPECT_EQ(server.Requests().size(), 1u) << "the request went out";
    // Ended by the client's own limit, not by the server.
    EXPECT_GE(took, std::chrono::seconds(9));
    // The 9 to 20 second window brackets the client's exchange time-out.
    EXPECT_LT(took, std::chrono::seconds(20));
}
}
