/*
 * Name storage, a per-object reference count and a process-wide count of live objects, plus plain
 * functions that accept a null object and then do nothing.
 */
#include "oldgui/Object.h"

#include "engine/kaError.h"

#include <cstdio>
#include <cstring>

std::atomic<int> GUI_Object::s_liveCount{0};

GUI_Object::GUI_Object(const char* name)
    : m_refCount(1), m_name{}, m_id(-1)
{
    ++s_liveCount;
    KA_VERIFY(name != nullptr);
    SetName(name);
}

// A copy starts its own count at 1 but shares the source's id.
GUI_Object::GUI_Object(const GUI_Object& other)
    : m_refCount(1), m_name{}, m_id(other.m_id)
{
    ++s_liveCount;
    SetName(other.m_name);
}

GUI_Object& GUI_Object::operator=(const GUI_Object& other)
{
    if (this != &other)
    {
        SetName(other.m_name);
        m_id = other.m_id;
    }
    return *this;
}

GUI_Object::~GUI_Object()
{
    --s_liveCount;
}

int GUI_Object::DecRef()
{
    // Returns 1 so the caller knows its pointer now points to a deleted object.
    if (--m_refCount <= 0)
    {
        delete this;
        return 1;
    }
    return 0;
}

void GUI_Object::SetName(const char* name)
{
    // snprintf cuts names longer than 127 characters and always terminates the name; null becomes
    // an empty name.
    std::snprintf(m_name, sizeof(m_name), "%s", name ? name : "");
}

int GUI_Object::CheckName(const char* name) const
{
    return std::strcmp(m_name, name ? name : "");
}

GUI_Object* GUI_ObjectCreate(const char* name)
{
    return new GUI_Object(name);
}

const char* GUI_ObjectGetName(GUI_Object* object)
{
    return object ? object->GetName() : nullptr;
}

void GUI_ObjectSetName(GUI_Object* object, const char* name)
{
    if (object)
        object->SetName(name);
}

GUI_Object* GUI_ObjectIncRef(GUI_Object* object)
{
    if (object)
        object->IncRef();
    return object;
}

int GUI_ObjectDecRef(GUI_Object* object)
{
    return object ? object->DecRef() : 0;
}

int GUI_ObjectKeep(GUI_Object** holder, GUI_Object* object)
{
    if (*holder == object)
        return 0;
    // The new reference is taken before the old one is released, which keeps object alive when the
    // old occupant held the only other reference to it.
    if (object)
        object->IncRef();
    if (*holder)
        (*holder)->DecRef();
    *holder = object;
    return 1;
}
