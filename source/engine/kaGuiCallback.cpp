/*
 * Adapts toolkit callbacks to either of two forms. One is a plain function with its data pointer,
 * which the base GUI_Callback calls. The other is a std::function action kept in m_action, which
 * Call runs instead. Make returns an empty pointer for a null function or action, so passing its
 * Get() to a widget's setter clears that callback.
 */
#include "engine/kaGuiCallback.h"

#include "engine/kaGuiObject.h"

#include <utility>

kaGuiCallback::kaGuiCallback(const char* name, Function function, void* data)
    : GUI_Callback(name, function, nullptr, data)
{
}

kaGuiCallback::kaGuiCallback(const char* name, Action action)
    : GUI_Callback(name, nullptr, nullptr, nullptr), m_action(std::move(action))
{
}

kaRefPtr<kaGuiCallback> kaGuiCallback::Make(Function function, void* data)
{
    kaRefPtr<kaGuiCallback> callback;
    if (function)
        callback.Adopt(new kaGuiCallback("callback", function, data));
    return callback;
}

kaRefPtr<kaGuiCallback> kaGuiCallback::Make(Action action)
{
    kaRefPtr<kaGuiCallback> callback;
    if (action)
        callback.Adopt(new kaGuiCallback("callback", std::move(action)));
    return callback;
}

void kaGuiCallback::Call(GUI_Object* object)
{
    // The action may replace this callback on its widget.
    kaRefPtr<kaGuiCallback> hold;
    // The local reference keeps this callback alive until Call returns, even when the action drops
    // its widget's reference to it.
    hold.Assign(this);
    if (m_action)
        m_action();
    else
        GUI_Callback::Call(object);
}

// Both overloads end in the same path, so an engine object is treated like any toolkit object.
void kaGuiCallback::Call(kaGuiObject* object)
{
    Call(static_cast<GUI_Object*>(object));
}
