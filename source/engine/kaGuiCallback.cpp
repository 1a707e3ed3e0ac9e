#include "engine/kaGuiCallback.h"

#include "engine/kaGuiObject.h"

kaGuiCallback::kaGuiCallback(const char* name, Function function, void* data)
    : GUI_Callback(name, function, nullptr, data)
{
}

kaRefPtr<kaGuiCallback> kaGuiCallback::Make(Function function, void* data)
{
    kaRefPtr<kaGuiCallback> callback;
    if (function)
        callback.Adopt(new kaGuiCallback("callback", function, data));
    return callback;
}

void kaGuiCallback::Call(kaGuiObject* object)
{
    GUI_Callback::Call(object);
}
