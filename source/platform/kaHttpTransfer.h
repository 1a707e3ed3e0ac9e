#ifndef KA_HTTP_TRANSFER_H
#define KA_HTTP_TRANSFER_H

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

// One HTTP/1.0 exchange over the system's HTTP library: sends a request line
// with exactly the target given, the header lines given and a body, and
// hands the response's raw header lines and body bytes to a receiver as
// they arrive. The connection is made for the one exchange and closed
// after it; proxies come from the environment as for any other program.
class kaHttpTransfer
{
public:
    // Where the response goes. Returning false from either stops the
    // exchange there; Perform then still reports success.
    class Receiver
    {
    public:
        virtual ~Receiver() = default;
        virtual bool ReceiveHeader(const char* data, size_t size) = 0;
        virtual bool ReceiveBody(const char* data, size_t size) = 0;
    };

    // A server that cannot be reached within this is given up, and so is a
    // whole exchange that takes longer than the second, so an unreachable
    // or silent server never holds the caller for long.
    static constexpr long CONNECT_TIMEOUT_MS = 5000;
    static constexpr long EXCHANGE_TIMEOUT_MS = 10000;

    explicit kaHttpTransfer(const char* agent);
    ~kaHttpTransfer();
    kaHttpTransfer(const kaHttpTransfer&) = delete;
    kaHttpTransfer& operator=(const kaHttpTransfer&) = delete;

    // Header lines are sent as given, without their line end.
    void AddHeader(const char* line);
    // Once the flag is set, from any thread, the exchange gives up within
    // about a second; null for none.
    void SetCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    // Sends verb and target to protocol://host:port (http or https) and
    // reads the response into the receiver. False when the exchange failed;
    // GetLastError and GetErrorText then say why.
    bool Perform(const char* verb, const char* protocol, const char* host, int port, const char* target,
                 const char* body, size_t bodyLength, Receiver& receiver);

    unsigned int GetLastError() const { return m_lastError; }
    const char* GetErrorText() const { return m_errorText.c_str(); }

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, long long, long long, long long, long long);
    size_t Pass(bool (Receiver::*take)(const char*, size_t), const char* data, size_t size);
    bool Fail(unsigned int code, const char* detail);

    std::string m_agent;
    std::vector<std::string> m_headers;
    Receiver* m_receiver;
    const std::atomic<bool>* m_cancel;
    bool m_stoppedByReceiver;
    unsigned int m_lastError;
    std::string m_errorText;
};

#endif
