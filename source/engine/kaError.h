#ifndef KA_ERROR_H
#define KA_ERROR_H

#include <cstdarg>

// Diagnostics: warnings to the platform's debugger output, process exit and
// fatal assertions.
class kaError
{
public:
    // Formats into one shared 1024-byte buffer, so a text is cut at 1023
    // bytes; returns the length written.
    static int VPrintf(const char* format, va_list args);
    static int Warning(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    [[noreturn]] static void Exit(int code);
    [[noreturn]] static void Assert(const char* expression, const char* file, int line);
};

// Stops the program with the failed expression, file and line.
#define KA_VERIFY(expression) \
    ((expression) ? static_cast<void>(0) : kaError::Assert(#expression, __FILE__, __LINE__))

#endif
