/*
 * Formats the printf-style message into the fixed buffer, truncating; failures leave it empty.
 */
#include "oldgui/Exception.h"

#include <cstdarg>
#include <cstdio>

GUI_Exception::GUI_Exception(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(m_message, sizeof(m_message), format ? format : "", args) < 0)
        m_message[0] = '\0';
    va_end(args);
}
