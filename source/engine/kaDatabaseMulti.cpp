/*
 * Keeps objects in a vector in the order added, each entry holding one reference that AddObject
 * takes and that RemoveObject, Clear or Update's deletion pass gives back. GetFirstElement and
 * GetNextElement walk the vector by index through m_cursor, and Draw sorts the vector in place
 * before drawing.
 */
#include "engine/kaDatabaseMulti.h"

#include "engine/kaGuiObject.h"

#include <algorithm>

kaDatabaseMulti::kaDatabaseMulti(const char* name)
    : kaDatabase(name), m_cursor(0)
{
}

kaDatabaseMulti::~kaDatabaseMulti()
{
    Clear();
}

void kaDatabaseMulti::AddObject(kaGuiObject* object)
{
    if (!object)
        return;
    object->IncRef();
    m_objects.push_back(object);
}

bool kaDatabaseMulti::RemoveObject(kaGuiObject* object)
{
    std::vector<kaGuiObject*>::iterator it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end())
        return false;
    m_objects.erase(it);
    object->DecRef();
    return true;
}

void kaDatabaseMulti::Clear()
{
    std::vector<kaGuiObject*> objects;
    // The list is emptied before any DecRef runs, so a release that reaches back into this
    // database finds it already empty.
    objects.swap(m_objects);
    for (kaGuiObject* object : objects)
        object->DecRef();
}

void kaDatabaseMulti::Update(float frameFactor)
{
    // By index, reading the length anew: an object's Update may add to or
    // remove from this list.
    std::vector<kaGuiObject*> marked;
    for (size_t i = 0; i < m_objects.size(); ++i)
    {
        kaGuiObject* object = m_objects[i];
        if (object->IsMarkedForDeletion())
            marked.push_back(object);
        else
            object->Update(frameFactor);
    }
    // Removal waits until the walk ends so its indices stay valid; an object held twice is marked
    // twice and so removed twice.
    for (kaGuiObject* object : marked)
        RemoveObject(object);
}

void kaDatabaseMulti::Draw(kaGuiSurface* surface)
{
    Sort(m_objects);
    for (kaGuiObject* object : m_objects)
        object->Draw(surface);
}

int kaDatabaseMulti::GetCount()
{
    return static_cast<int>(m_objects.size());
}

kaGuiObject* kaDatabaseMulti::GetObject(const char* name)
{
    for (kaGuiObject* object : m_objects)
    {
        if (object->CheckName(name) == 0)
            return object;
    }
    return nullptr;
}

kaGuiObject* kaDatabaseMulti::GetFirstElement()
{
    m_cursor = 0;
    return m_objects.empty() ? nullptr : m_objects[0];
}

kaGuiObject* kaDatabaseMulti::GetNextElement()
{
    // Past the end the cursor stays at size(), so further calls keep returning null until
    // GetFirstElement resets it.
    if (m_cursor + 1 >= m_objects.size())
    {
        m_cursor = m_objects.size();
        return nullptr;
    }
    return m_objects[++m_cursor];
}
