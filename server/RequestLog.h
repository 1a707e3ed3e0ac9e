#ifndef REQUEST_LOG_H
#define REQUEST_LOG_H

#include <cstdio>
#include <mutex>
#include <string>

// The server's log: one line per request answered and one per event that
// is no request (a connection closed before it sent a whole request,
// storing that fails or works again), each stamped with the time in UTC.
// What a client sent is written with every byte a terminal would act on
// as \xNN and cut, so that no line grows past a few hundred bytes. Safe to
// use from several threads at once.
class RequestLog
{
public:
    // Bytes of a client's text kept in a line, escapes counted.
    static constexpr size_t MAX_TARGET = 256;
    static constexpr size_t MAX_METHOD = 16;

    // Writes to the file; nothing when it is null.
    explicit RequestLog(FILE* file);

    void Request(const std::string& address, const std::string& method, const std::string& target, int status,
                 size_t bytes);
    void Note(const std::string& address, const std::string& text);

    // The text with bytes below 0x20, from 0x7F on and "\" written as
    // \xNN, cut to at most limit bytes with "..." marking the cut.
    static std::string Printable(const std::string& text, size_t limit);

private:
    void Write(const std::string& line);

    FILE* m_file;
    std::mutex m_mutex;
};

#endif
