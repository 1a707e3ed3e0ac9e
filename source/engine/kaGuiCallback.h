#ifndef KA_GUI_CALLBACK_H
#define KA_GUI_CALLBACK_H

#include "engine/kaRefPtr.h"
#include "oldgui/Callback.h"

#include <functional>

class kaGuiObject;

// A toolkit callback over a plain function, whose data is given up with the
// callback, never released by it; or over an action that carries what it
// needs itself, such as a menu screen's member function.
class kaGuiCallback : public GUI_Callback
{
public:
    typedef std::function<void()> Action;

    kaGuiCallback(const char* name, Function function, void* data);
    kaGuiCallback(const char* name, Action action);

    // A callback named "callback" for a holder that takes its own reference
    // on it; empty for a null function or action.
    static kaRefPtr<kaGuiCallback> Make(Function function, void* data);
    static kaRefPtr<kaGuiCallback> Make(Action action);

    void Call(GUI_Object* object) override;
    virtual void Call(kaGuiObject* object);

private:
    Action m_action;
};

#endif
