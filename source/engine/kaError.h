#ifndef KA_ERROR_H
#define KA_ERROR_H

#include "platform/kaPlatform.h"

#include <cstdarg>

// Diagnostics: warnings to the platform's debugger output, process exit, fatal
// assertions and assertions that ask whether to debug.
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
    // Reports a failed KA_ASSERT and asks whether to debug. Yes returns true;
    // No exits and Cancel ends the process at once, both with a failure code,
    // as does the lack of anyone to answer.
    static bool AltAssert(const char* comment, const char* expression, const char* file, int line);
};

// Stops the program with the failed expression, file and line.
#define KA_VERIFY(expression) \
    ((expression) ? static_cast<void>(0) : kaError::Assert(#expression, __FILE__, __LINE__))

// Reports the failed expression with a comment; if the user chooses to debug,
// stops in the debugger right at the assertion.
#define KA_ASSERT(expression, comment)                                                 \
    do                                                                                 \
    {                                                                                  \
        if (!(expression) && kaError::AltAssert(comment, #expression, __FILE__, __LINE__)) \
            kaPlatform::BreakIntoDebugger();                                           \
    } while (0)

#endif
