/*
 * Builds and sends one HTTP request through kaHttpTransfer and keeps its answer in the client's
 * fixed buffers. Request parses the URL with ParseUrl and adds the Accept header. For the POST
 * kinds it also builds a body from the stored arguments: a name=value&... form string, or a
 * multipart body from BuildMultipartBody. A ResponseReader created just before the transfer clears
 * both response buffers, then fills them chunk by chunk, each cut at BUFFER_SIZE - 1 bytes.
 * Failures go through Fail, which records the code and logs a warning.
 */
#include "engine/kaHttpClient.h"

#include "engine/kaError.h"
#include "platform/kaHttpTransfer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// The delimiter appears in the Content-Type header and between the parts, so by the multipart
// format it must not occur inside any part's data.
const char* const kaHttpClient::BOUNDARY = "--MULTI-PARTS-FORM-DATA-BOUNDARY";

namespace
{
struct sContentType
{
    const char* extension;
    const char* type;
};

// Matched without regard to case against the text from the file name's last dot, in table order;
// the first match wins.
const sContentType CONTENT_TYPES[] = {
    {".txt", "text/plain"},      {".htm", "text/html"},        {".html", "text/html"},
    {".xml", "text/xml"},        {".css", "text/css"},         {".png", "image/png"},
    {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},      {".gif", "image/gif"},
    {".bmp", "image/bmp"},       {".wav", "audio/wav"},        {".ogg", "audio/ogg"},
    {".mid", "audio/midi"},      {".zip", "application/zip"},  {".pdf", "application/pdf"},
};

// A part of the URL, never null, cut to the longest part kept.
kaString Cut(const kaString& url, int first, int length)
{
    kaString part("");
    // A length above MAX_URL_PART is cut to it, so a 2000-character path keeps its first 1023
    // characters.
    part += url.Mid(first, length < kaHttpClient::MAX_URL_PART ? length : kaHttpClient::MAX_URL_PART);
    return part;
}

void CopyCut(char* target, size_t size, const char* text)
{
    // A null text gives an empty field; a longer one is cut to size - 1 characters, so a
    // 300-character name keeps 255 in szName.
    std::snprintf(target, size, "%s", text ? text : "");
}

void Append(std::vector<char>& body, const char* text)
{
    // The text must be non-null; its terminator is not copied, so the pieces join without zeros
    // between them.
    body.insert(body.end(), text, text + std::strlen(text));
}

bool AppendFile(std::vector<char>& body, const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char chunk[4096];
    size_t got = 0;
    // fread returns 0 both at end of file and on an error; ferror below tells the two apart.
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        body.insert(body.end(), chunk, chunk + got);
    const bool read = !std::ferror(file);
    std::fclose(file);
    return read;
}
}

// Fills the client's buffers from the response as it arrives, each as far
// as it goes with room for the terminator.
class kaHttpClient::ResponseReader : public kaHttpTransfer::Receiver
{
public:
    // Zeroing both buffers keeps bytes of an earlier response from showing past the new data, and
    // leaves every unwritten byte as a terminator.
    explicit ResponseReader(kaHttpClient& client) : m_client(client), m_headerLength(0), m_headersCut(false)
    {
        std::memset(m_client.m_responseBody, 0, BUFFER_SIZE);
        std::memset(m_client.m_responseHeaders, 0, BUFFER_SIZE);
        m_client.m_responseLength = 0;
    }

    bool ReceiveHeader(const char* data, size_t size) override
    {
        // One byte is always left for the terminator. With 99990 bytes held and 20 arriving, 9 are
        // copied, the headers are marked cut and false goes back to the transfer.
        const size_t room = BUFFER_SIZE - 1 - m_headerLength;
        if (size > room)
        {
            std::memcpy(m_client.m_responseHeaders + m_headerLength, data, room);
            m_headerLength += room;
            m_headersCut = true;
            return false;
        }
        std::memcpy(m_client.m_responseHeaders + m_headerLength, data, size);
        m_headerLength += size;
        return true;
    }

    bool ReceiveBody(const char* data, size_t size) override
    {
        size_t& length = m_client.m_responseLength;
        const size_t room = BUFFER_SIZE - 1 - length;
        const size_t taken = size < room ? size : room;
        std::memcpy(m_client.m_responseBody + length, data, taken);
        length += taken;
        // False once 99999 bytes are held. Any part of a chunk beyond the room is dropped, and a
        // full buffer takes nothing more.
        return length < BUFFER_SIZE - 1;
    }

    bool HeadersCut() const { return m_headersCut; }

private:
    kaHttpClient& m_client;
    size_t m_headerLength;
    bool m_headersCut;
};

kaHttpClient::kaHttpClient() : m_acceptType("*/*"), m_responseLength(0), m_lastError(0), m_cancel(nullptr)
{
    m_responseBody[0] = '\0';
    m_responseHeaders[0] = '\0';
}

kaHttpClient::~kaHttpClient() = default;

void kaHttpClient::AddArgument(const char* name, const char* value, eArgumentType type)
{
    sArgument argument;
    CopyCut(argument.szName, sizeof(argument.szName), name);
    CopyCut(argument.szValue, sizeof(argument.szValue), value);
    argument.nType = type;
    m_arguments.push_back(argument);
}

bool kaHttpClient::Request(const char* url, int kind, const char* agent)
{
    // A null URL is parsed as an empty text, which gives protocol http, port 80, and an empty host
    // and object.
    const sUrl parts = ParseUrl(url ? url : "");
    kaHttpTransfer transfer(agent);
    transfer.SetCancel(m_cancel);
    kaString accept("Accept: ");
    accept += m_acceptType;
    transfer.AddHeader(accept);

    const char* verb = "GET";
    std::vector<char> body;
    const char* bodyBytes = nullptr;
    if (kind == REQUEST_POST)
    {
        verb = "POST";
        // Names and values go in as stored, without Escape. A file argument is sent as its path
        // text here.
        std::string form;
        for (const sArgument& argument : m_arguments)
        {
            if (!form.empty())
                form += '&';
            form += argument.szName;
            form += '=';
            form += argument.szValue;
        }
        // Cut to 1024 bytes, which can split a pair.
        if (form.size() > MAX_FORM_BODY)
            form.resize(MAX_FORM_BODY);
        body.assign(form.begin(), form.end());
        // For a GET the body stays empty, so a null pointer and size 0 are passed.
        bodyBytes = body.data();
        transfer.AddHeader("Content-Type: application/x-www-form-urlencoded");
    }
    else if (kind == REQUEST_POST_MULTIPART)
    {
        verb = "POST";
        // BuildMultipartBody has already recorded the failure, and no request is sent.
        if (!BuildMultipartBody(body))
            return false;
        bodyBytes = body.data();
        kaString type;
        type.Format("Content-Type: multipart/form-data; boundary=%s", BOUNDARY);
        transfer.AddHeader(type);
        kaString length;
        length.Format("Content-Length: %d", static_cast<int>(body.size()));
        transfer.AddHeader(length);
    }

    // Constructing the reader clears the previous response. From here on the old answer is gone,
    // even if the transfer fails.
    ResponseReader reader(*this);
    if (!transfer.Perform(verb, parts.protocol, parts.host, parts.nPort, parts.object, bodyBytes, body.size(),
                          reader))
    {
        // A body that stopped half way still counts as an answer.
        Fail(transfer.GetLastError(), transfer.GetErrorText());
        return m_responseLength > 0;
    }
    // Cut headers fail the request even when a body arrived.
    if (reader.HeadersCut())
    {
        Fail(ENOBUFS, "the response headers do not fit the header buffer");
        return false;
    }
    return m_responseLength > 0;
}

bool kaHttpClient::BuildMultipartBody(std::vector<char>& body)
{
    // Each part's delimiter line is "--" and the boundary, which itself
    // begins with "--"; the closing delimiter ends with a lone CR.
    for (const sArgument& argument : m_arguments)
    {
        // For a text field a with value 1 this writes the delimiter, CRLF, the Content-Disposition
        // line with name="a", a blank line, then "1" and CRLF.
        Append(body, "--");
        Append(body, BOUNDARY);
        Append(body, "\r\nContent-Disposition: form-data; name=\"");
        Append(body, argument.szName);
        if (argument.nType == ARGUMENT_FILE)
        {
            Append(body, "\"; filename=\"");
            Append(body, argument.szValue);
            Append(body, "\"\r\nContent-Type: ");
            Append(body, GetContentType(argument.szValue));
            Append(body, "\r\n\r\n");
            if (!AppendFile(body, argument.szValue))
            {
                kaString text;
                text.Format("the file %s cannot be read", argument.szValue);
                // The part already written stays in body; the caller returns false without sending
                // it.
                Fail(static_cast<unsigned int>(errno), text);
                return false;
            }
        }
        else
        {
            Append(body, "\"\r\n\r\n");
            Append(body, argument.szValue);
        }
        Append(body, "\r\n");
    }
    Append(body, "--");
    Append(body, BOUNDARY);
    Append(body, "--\r");
    return true;
}

void kaHttpClient::Fail(unsigned int code, const char* text)
{
    // Only the latest failure's code is kept, and a later success does not reset it.
    m_lastError = code;
    kaError::Warning("kaHttpClient: %s (error %u)\n", text, code);
}

kaHttpClient::sUrl kaHttpClient::ParseUrl(const char* url)
{
    const kaString text(url);
    const int length = text.GetLength();
    int i = text.Find(':');
    if (i < 0)
        i = length;

    sUrl parts;
    // A colon followed by '/' ends the scheme, and three characters are skipped for "://". For
    // "h:8080/x" the colon is followed by '8', so the protocol is http, the host h, the port 8080
    // and the object "/x".
    if (i + 1 < length && text[i + 1] == '/')
    {
        parts.protocol = Cut(text, 0, i);
        i = i + 3 < length ? i + 3 : length;
    }
    else
    {
        parts.protocol = "http";
        i = 0;
    }

    int j = text.Find('/', i);
    if (j < 0)
        j = length;
    const int k = text.Find(':', i);
    if (k >= 0 && k < j)
    {
        // Digits up to the first other character, as atoi reads them; a
        // number too large for a port gives port 0, which nothing answers.
        int port = 0;
        // "12ab" before the slash gives 12, while "99999" stops past 65535 and becomes 0.
        for (int p = k + 1; p < j && text[p] >= '0' && text[p] <= '9' && port <= 65535; ++p)
            port = port * 10 + (text[p] - '0');
        parts.nPort = port <= 65535 ? port : 0;
        parts.host = Cut(text, i, k - i);
    }
    else
    {
        parts.host = Cut(text, i, j - i);
        // Without a port, https gets 443 and any other protocol gets 80.
        parts.nPort = parts.protocol.Compare("https") == 0 ? 443 : 80;
    }
    // The object keeps its leading slash, and it is empty when the URL has no slash after the
    // host.
    parts.object = Cut(text, j, length - j);
    return parts;
}

const char* kaHttpClient::GetContentType(const char* path)
{
    // Only the last dot counts, so for "a.tar.gz" only ".gz" is tried; a path without a dot gets
    // octet-stream.
    const char* dot = std::strrchr(path, '.');
    if (dot)
    {
        for (const sContentType& entry : CONTENT_TYPES)
        {
            if (kaString(dot).CompareNoCase(entry.extension) == 0)
                return entry.type;
        }
    }
    return "application/octet-stream";
}

kaString kaHttpClient::Escape(const char* text)
{
    static const char HEX[] = "0123456789ABCDEF";
    kaString escaped("");
    if (!text)
        return escaped;
    // Bytes are read as unsigned so values above 127 index HEX correctly; a space, 0x20, becomes
    // %20.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    {
        const unsigned char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
        {
            escaped += static_cast<char>(c);
        }
        else
        {
            escaped += '%';
            // High nibble first, then low nibble.
            escaped += HEX[c >> 4];
            escaped += HEX[c & 15];
        }
    }
    return escaped;
}
