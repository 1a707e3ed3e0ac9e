#ifndef GUI_OBJECT_H
#define GUI_OBJECT_H

#include <atomic>

// Root of every toolkit and engine object: a name of up to 127 characters,
// an id that object databases may assign, and a reference count that starts
// at 1. DecRef deletes the object when the count reaches 0.
class GUI_Object
{
public:
    explicit GUI_Object(const char* name);
    virtual ~GUI_Object();

    void IncRef() { ++m_refCount; }
    // Returns 1 when this call deleted the object.
    int DecRef();
    int GetRefCount() const { return m_refCount; }

    const char* GetName() const { return m_name; }
    void SetName(const char* name);
    int CheckName(const char* name) const;
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }

    // How many objects exist right now, so that a test can see that a torn
    // down tree left none behind. Counted across threads: boards replayed
    // on several at once make objects too.
    static int GetLiveCount() { return s_liveCount; }

protected:
    // A copy is a new object with a count of its own; assignment keeps the
    // count of the object assigned to.
    GUI_Object(const GUI_Object& other);
    GUI_Object& operator=(const GUI_Object& other);

private:
    int m_refCount;
    char m_name[128];
    int m_id;

    static std::atomic<int> s_liveCount;
};

GUI_Object* GUI_ObjectCreate(const char* name);
const char* GUI_ObjectGetName(GUI_Object* object);
void GUI_ObjectSetName(GUI_Object* object, const char* name);
GUI_Object* GUI_ObjectIncRef(GUI_Object* object);
int GUI_ObjectDecRef(GUI_Object* object);
// Stores object in *holder, taking a reference on it and releasing the old
// occupant; returns 0 when object already was there.
int GUI_ObjectKeep(GUI_Object** holder, GUI_Object* object);

#endif
