#include "engine/kaError.h"

#include "platform/kaPlatform.h"

#include <cstdio>
#include <cstdlib>

namespace
{
char g_errorBuffer[1024];

int Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = kaError::VPrintf(format, args);
    va_end(args);
    return length;
}
}

int kaError::VPrintf(const char* format, va_list args)
{
    int length = std::vsnprintf(g_errorBuffer, sizeof(g_errorBuffer), format ? format : "", args);
    if (length < 0)
    {
        g_errorBuffer[0] = '\0';
        length = 0;
    }
    else if (length >= static_cast<int>(sizeof(g_errorBuffer)))
    {
        length = static_cast<int>(sizeof(g_errorBuffer)) - 1;
    }
    kaPlatform::DebugOutput(g_errorBuffer);
    return length;
}

int kaError::Warning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = VPrintf(format, args);
    va_end(args);
    return length;
}

void kaError::Exit(int code)
{
    std::exit(code);
}

void kaError::Assert(const char* expression, const char* file, int line)
{
    Printf("*** ASSERTION ***\nexpression: %s\nfile: %s\nline: %d\n", expression, file, line);
    std::abort();
}
