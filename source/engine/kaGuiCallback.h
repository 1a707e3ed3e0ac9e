#ifndef KA_GUI_CALLBACK_H
#define KA_GUI_CALLBACK_H

#include "engine/kaRefPtr.h"
#include "oldgui/Callback.h"

class kaGuiObject;

// A toolkit callback over a plain function; the data is given up with the
// callback, never released by it.
class kaGuiCallback : public GUI_Callback
{
public:
    kaGuiCallback(const char* name, Function function, void* data);

    // A callback named "callback" for a holder that takes its own reference
    // on it; empty for a null function.
    static kaRefPtr<kaGuiCallback> Make(Function function, void* data);

    using GUI_Callback::Call;
    virtual void Call(kaGuiObject* object);
};

#endif
