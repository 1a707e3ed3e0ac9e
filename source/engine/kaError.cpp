/*
 * Formats diagnostics into one static buffer and sends them to the platform's debug output. It
 * also builds the assertion reports: the fatal one aborts the process, and the interactive one
 * asks the user through kaPlatform whether to debug.
 */
#include "engine/kaError.h"

#include "platform/kaPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
char g_errorBuffer[1024];

const char* const g_rule =
    "----------------------------------------"
    "------------------------------------------------";

const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// Local variadic front end, so that the assertion reports can format through VPrintf.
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
    // vsnprintf returns the length the whole text would need. A negative result clears the buffer,
    // and a long one is clamped to the bytes actually kept: a 1500-byte text reports 1023.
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

bool kaError::AltAssert(const char* comment, const char* expression, const char* file, int line)
{
    char text[1024];
    // The report is built in two steps. This part is printed first, and then the rule lines and
    // the question are appended after it for the dialog only.
    std::snprintf(text, sizeof(text), "expression:     KA_ASSERT( %s )\n\nfile: %s\nline: %d comment:%s\n",
                  OrEmpty(expression), OrEmpty(file), line, OrEmpty(comment));
    Printf("******** ASSERTION ********\n");
    Printf("%s", text);

    const size_t used = std::strlen(text);
    std::snprintf(text + used, sizeof(text) - used, "\n%s\n\n Debug application?\n\n%s\n", g_rule, g_rule);
    switch (kaPlatform::AskYesNoCancel("ASSERTION", text))
    {
    case kaPlatform::ANSWER_YES:
        return true;
    case kaPlatform::ANSWER_NO:
        Exit(EXIT_FAILURE);
    case kaPlatform::ANSWER_CANCEL:
        std::_Exit(EXIT_FAILURE);
    }
    // Reached only for an answer other than the three handled.
    return false;
}
