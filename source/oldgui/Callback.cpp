/*
 * Pairs a plain function pointer with its data: Call passes only the data, and the destructor
 * hands the data to the release function, so the data lasts as long as the callback.
 */
#include "oldgui/Callback.h"

GUI_Callback::GUI_Callback(const char* name, Function function, Function releaseFunction, void* data)
    : GUI_Object(name), m_function(function), m_releaseFunction(releaseFunction), m_data(data)
{
}

GUI_Callback::~GUI_Callback()
{
    if (m_releaseFunction)
        m_releaseFunction(m_data);
}

void GUI_Callback::Call(GUI_Object*)
{
    if (m_function)
        m_function(m_data);
}
