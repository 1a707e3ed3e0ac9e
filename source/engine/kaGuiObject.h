#ifndef KA_GUI_OBJECT_H
#define KA_GUI_OBJECT_H

#include "oldgui/Object.h"

class kaGuiSurface;

// Base of everything the engine updates and draws once per frame: ordered by
// a priority (higher is drawn later, on top), removed from its database by
// marking, and addressed by engine events.
class kaGuiObject : public GUI_Object
{
public:
    explicit kaGuiObject(const char* name);
    ~kaGuiObject() override;

    virtual void Draw(kaGuiSurface* surface);
    // frameFactor is the number of 60-Hz frames the last loop pass took.
    virtual void Update(float frameFactor);
    virtual void MarkForDeletion(bool marked);
    virtual bool IsMarkedForDeletion() const;
    virtual void SetPriority(int priority);
    virtual int GetPriority() const;
    // Receives an engine event; the result tells whether it was handled.
    virtual bool DispatchEvent(long id, kaGuiObject* sender, unsigned long param1,
                               unsigned long param2, unsigned long param3, unsigned long param4);

protected:
    kaGuiObject(const kaGuiObject& other) = default;
    kaGuiObject& operator=(const kaGuiObject& other) = default;

private:
    bool m_markedForDeletion;
    int m_priority;
};

#endif
