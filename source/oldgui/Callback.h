#ifndef GUI_CALLBACK_H
#define GUI_CALLBACK_H

#include "oldgui/Object.h"

// A plain function with the data it is called with, and an optional function
// that releases the data when the callback goes.
class GUI_Callback : public GUI_Object
{
public:
    typedef void (*Function)(void* data);

    GUI_Callback(const char* name, Function function, Function releaseFunction, void* data);
    ~GUI_Callback() override;
    GUI_Callback(const GUI_Callback&) = delete;
    GUI_Callback& operator=(const GUI_Callback&) = delete;

    // The object that fired is not passed on; the function gets the data.
    virtual void Call(GUI_Object* object);
    void* GetData() const { return m_data; }

private:
    Function m_function;
    Function m_releaseFunction;
    void* m_data;
};

#endif
