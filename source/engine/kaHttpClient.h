#ifndef KA_HTTP_CLIENT_H
#define KA_HTTP_CLIENT_H

#include "engine/kaString.h"

#include <atomic>
#include <cstddef>
#include <vector>

// Sends one HTTP request to a URL and keeps the response body and the raw
// response headers in fixed buffers of its own: GET, a POST with a form body
// in application/x-www-form-urlencoded, or a multipart/form-data POST that
// carries text fields and files. The call returns when the whole response
// is read or the request failed; an unreachable or silent server is given
// up after a few seconds.
class kaHttpClient
{
public:
    enum eRequestKind
    {
        REQUEST_GET = 1,
        REQUEST_POST = 2,
        REQUEST_POST_MULTIPART = 3
    };

    enum eArgumentType
    {
        ARGUMENT_TEXT = 1,
        ARGUMENT_FILE = 2
    };

    // A field of a POST body; a file argument's value is the file's path.
    struct sArgument
    {
        char szName[256];
        char szValue[1024];
        int nType;
    };

    // A URL taken apart.
    struct sUrl
    {
        kaString protocol;
        kaString host;
        int nPort;
        kaString object;
    };

    static constexpr int BUFFER_SIZE = 100000;
    // Protocol, host and object are cut to this many characters.
    static constexpr int MAX_URL_PART = 1023;
    static constexpr int MAX_FORM_BODY = 1024;
    static const char* const BOUNDARY;

    kaHttpClient();
    virtual ~kaHttpClient();
    kaHttpClient(const kaHttpClient&) = delete;
    kaHttpClient& operator=(const kaHttpClient&) = delete;

    // Once the flag is set, from any thread, a request gives up within
    // about a second; null for none.
    void SetCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // Appends a field for the POST kinds; name and value are cut to fit.
    void AddArgument(const char* name, const char* value, eArgumentType type);

    // The whole exchange: true when the request was sent and a non-empty
    // body arrived. Any kind other than the POST ones is a GET.
    bool Request(const char* url, int kind, const char* agent);

    // The body as a zero-terminated text; at most BUFFER_SIZE - 1 bytes of
    // it are kept, GetResponseLength of them.
    const char* GetResponseBody() const { return m_responseBody; }
    size_t GetResponseLength() const { return m_responseLength; }
    // The raw response headers, CRLF-separated and zero-terminated.
    const char* GetResponseHeaders() const { return m_responseHeaders; }
    // The HTTP library's code of the last failed step; 0 before any failure.
    unsigned int GetLastError() const { return m_lastError; }

    static sUrl ParseUrl(const char* url);
    // The content type of a file by its extension; application/octet-stream
    // for anything unknown.
    static const char* GetContentType(const char* path);
    // The text with every byte but letters, digits and "-_.~" written as %XX,
    // so that it stays one value inside a query.
    static kaString Escape(const char* text);

private:
    class ResponseReader;

    bool BuildMultipartBody(std::vector<char>& body);
    void Fail(unsigned int code, const char* text);

    std::vector<sArgument> m_arguments;
    kaString m_acceptType;
    char m_responseBody[BUFFER_SIZE];
    char m_responseHeaders[BUFFER_SIZE];
    size_t m_responseLength;
    unsigned int m_lastError;
    const std::atomic<bool>* m_cancel;
};

#endif
