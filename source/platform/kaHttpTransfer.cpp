/*
 * Makes one library handle for each Perform and points its callbacks back at this object. It runs
 * the exchange to the end and frees everything before returning. The receiver is reachable only
 * during Perform. Headers and body go through Pass, and every failure goes through Fail, which
 * keeps the code and a text for GetLastError and GetErrorText.
 */
#include "platform/kaHttpTransfer.h"

#include <curl/curl.h>

kaHttpTransfer::kaHttpTransfer(const char* agent)
    : m_agent(agent ? agent : ""), m_receiver(nullptr), m_cancel(nullptr), m_stoppedByReceiver(false),
      m_lastError(0)
{
}

kaHttpTransfer::~kaHttpTransfer() = default;

void kaHttpTransfer::AddHeader(const char* line)
{
    m_headers.push_back(line);
}

bool kaHttpTransfer::Perform(const char* verb, const char* protocol, const char* host, int port,
                             const char* target, const char* body, size_t bodyLength, Receiver& receiver)
{
    CURL* curl = curl_easy_init();
    // There is no handle, so the text comes from the library's description of the code.
    if (!curl)
        return Fail(CURLE_FAILED_INIT, nullptr);

    // The target goes out as given; the library only needs the server.
    const std::string server = std::string(protocol) + "://" + host + ":" + std::to_string(port) + "/";
    curl_slist* headers = nullptr;
    for (const std::string& line : m_headers)
        headers = curl_slist_append(headers, line.c_str());
    // No "Expect: 100-continue" dance: the body follows the headers at once.
    headers = curl_slist_append(headers, "Expect:");

    // Starts empty, so Fail can tell when the library left no text of its own.
    char errorText[CURL_ERROR_SIZE] = "";
    m_receiver = &receiver;
    m_stoppedByReceiver = false;
    curl_easy_setopt(curl, CURLOPT_URL, server.c_str());
    // target must not be null; an empty one sends "/".
    curl_easy_setopt(curl, CURLOPT_REQUEST_TARGET, *target ? target : "/");
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, m_agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // With no body no data is set, but CURLOPT_CUSTOMREQUEST below still sends the verb as given.
    if (body)
    {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodyLength));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
    }
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb);
    // Keeps the library from using signals for its timeouts, which would reach the whole process.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, CONNECT_TIMEOUT_MS);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, EXCHANGE_TIMEOUT_MS);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Progress reporting, which is the only way the cancel flag gets read, is switched on only
    // when there is a flag.
    if (m_cancel)
    {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode result = curl_easy_perform(curl);
    // The header list is freed only after the handle that uses it is gone.
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    m_receiver = nullptr;

    // A receiver's stop shows up as a write error and counts as success. A cancel comes back as
    // another code and fails.
    if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && m_stoppedByReceiver))
        return true;
    return Fail(result, errorText);
}

int kaHttpTransfer::OnProgress(void* self, long long, long long, long long, long long)
{
    // Called about once a second even while nothing arrives.
    return static_cast<kaHttpTransfer*>(self)->m_cancel->load() ? 1 : 0;
}

size_t kaHttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self)
{
    // size times count is the byte count of this piece.
    return static_cast<kaHttpTransfer*>(self)->Pass(&Receiver::ReceiveHeader, data, size * count);
}

size_t kaHttpTransfer::OnBody(char* data, size_t size, size_t count, void* self)
{
    return static_cast<kaHttpTransfer*>(self)->Pass(&Receiver::ReceiveBody, data, size * count);
}

size_t kaHttpTransfer::Pass(bool (Receiver::*take)(const char*, size_t), const char* data, size_t size)
{
    if ((m_receiver->*take)(data, size))
        return size;
    // Taking less than was given makes the library stop the exchange.
    m_stoppedByReceiver = true;
    return 0;
}

bool kaHttpTransfer::Fail(unsigned int code, const char* detail)
{
    m_lastError = code;
    m_errorText = detail && *detail ? detail : curl_easy_strerror(static_cast<CURLcode>(code));
    return false;
}
