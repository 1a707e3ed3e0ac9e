/*
 * Builds the server's log lines and writes them. Request and Note put a line together from its
 * parts and do nothing when the file is null, so Write is only reached with a file. Printable
 * escapes and cuts what a client sent. Write stamps each line with the time in UTC, then writes
 * and flushes it under the mutex so lines from different threads never interleave.
 */
#include "RequestLog.h"

#include <ctime>

RequestLog::RequestLog(FILE* file) : m_file(file)
{
}

void RequestLog::Request(const std::string& address, const std::string& method, const std::string& target, int status,
                         size_t bytes)
{
    if (!m_file)
        return;
    Write(address + " " + (method.empty() ? "-" : Printable(method, MAX_METHOD)) + " " +
          (target.empty() ? "-" : Printable(target, MAX_TARGET)) + " " + std::to_string(status) + " " +
          std::to_string(bytes));
}

void RequestLog::Note(const std::string& address, const std::string& text)
{
    if (!m_file)
        return;
    Write((address.empty() ? "-" : address) + " " + text);
}

std::string RequestLog::Printable(const std::string& text, size_t limit)
{
    static const char HEX[] = "0123456789abcdef";
    static const char CUT[] = "...";
    std::string printable;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // An escaped byte takes four bytes of the limit. For example, with limit 8 and text
        // "ab\ncd", "ab" fits; the newline then needs 2 + 4 + 3 for the cut mark, which is 9 and
        // past 8, so the result is "ab...".
        const size_t width = c < 0x20 || c >= 0x7F || c == '\\' ? 4 : 1;
        // Room for the cut mark unless this is the last byte.
        const size_t room = i + 1 < text.size() ? sizeof(CUT) - 1 : 0;
        if (printable.size() + width + room > limit)
            return printable + CUT;
        if (width == 4)
        {
            printable += "\\x";
            printable += HEX[c >> 4];
            printable += HEX[c & 15];
        }
        else
        {
            printable += static_cast<char>(c);
        }
    }
    return printable;
}

void RequestLog::Write(const std::string& line)
{
    char when[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(when, sizeof(when), "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fprintf(m_file, "%s %s\n", when, line.c_str());
    // Flushed after every line, so each line reaches the file as soon as it is written rather than
    // waiting in the buffer.
    std::fflush(m_file);
}
