/*
 * Objects pass through two stages: AddObject takes a reference and queues them in m_pending, and
 * Update moves them into the id-keyed map, then updates them and drops the marked ones. The map's
 * single reference per object is given back by RemoveObject, Clear or the deletion pass;
 * QueryObject and ReleaseObject add and remove extra references on top of it. The walk keeps its
 * place as an id in m_cursor, which GetObject(int) also moves.
 */
#include "engine/kaDatabaseUnique.h"

#include "engine/kaError.h"
#include "engine/kaGuiObject.h"

kaDatabaseUnique::kaDatabaseUnique(const char* name)
    : kaDatabase(name), m_cursor(-1)
{
}

kaDatabaseUnique::~kaDatabaseUnique()
{
    Clear();
    // Objects never taken in would otherwise keep the reference added for
    // them and never be deleted.
    for (kaGuiObject* object : m_pending)
        object->DecRef();
}

void kaDatabaseUnique::AddObject(kaGuiObject* object)
{
    if (!object)
        return;
    object->IncRef();
    m_pending.push_back(object);
}

void kaDatabaseUnique::AddObjectToList(kaGuiObject* object)
{
    const int id = GetUniqueId();
    if (id < 0)
    {
        // With the ids used up a further entry would replace an existing
        // one; the object is dropped instead.
        kaError::Warning("kaDatabaseUnique %s: no id left for %s\n", GetName().GetString(),
                         object->GetName());
        object->DecRef();
        return;
    }
    object->SetId(id);
    // Ids only grow, so each new entry lands above every key already in the map, and ascending id
    // is the order taken in.
    m_objects[id] = object;
}

bool kaDatabaseUnique::RemoveObject(kaGuiObject* object)
{
    if (!object)
        return false;
    ObjectMap::iterator it = m_objects.find(object->GetId());
    // The id alone is not enough: the entry must be this very object, so an object whose id leads
    // to a different entry is left alone and false returned.
    if (it == m_objects.end() || it->second != object)
        return false;
    m_objects.erase(it);
    object->DecRef();
    return true;
}

void kaDatabaseUnique::Clear()
{
    ObjectMap objects;
    // The map is emptied before any DecRef runs, so a release that reaches back into this database
    // finds it already empty.
    objects.swap(m_objects);
    for (ObjectMap::value_type& entry : objects)
        entry.second->DecRef();
}

void kaDatabaseUnique::Update(float frameFactor)
{
    std::vector<kaGuiObject*> pending;
    // The queue is swapped out so objects added by the Update calls below land in a fresh
    // m_pending and wait for the next Update.
    pending.swap(m_pending);
    for (kaGuiObject* object : pending)
        AddObjectToList(object);

    // Walk by id so that objects removed by another object's Update are
    // skipped instead of touched.
    std::vector<int> ids;
    ids.reserve(m_objects.size());
    for (const ObjectMap::value_type& entry : m_objects)
        ids.push_back(entry.first);

    std::vector<int> marked;
    for (int id : ids)
    {
        ObjectMap::iterator it = m_objects.find(id);
        if (it == m_objects.end())
            continue;
        if (it->second->IsMarkedForDeletion())
            marked.push_back(id);
        else
            it->second->Update(frameFactor);
    }

    for (int id : marked)
    {
        // Looked up again because an object updated later in the loop above may already have
        // removed a marked entry.
        ObjectMap::iterator it = m_objects.find(id);
        if (it == m_objects.end())
            continue;
        kaGuiObject* object = it->second;
        m_objects.erase(it);
        object->DecRef();
    }
}

void kaDatabaseUnique::Draw(kaGuiSurface* surface)
{
    std::vector<kaGuiObject*> objects;
    objects.reserve(m_objects.size());
    for (const ObjectMap::value_type& entry : m_objects)
        objects.push_back(entry.second);
    Sort(objects);
    for (kaGuiObject* object : objects)
        object->Draw(surface);
}

int kaDatabaseUnique::GetCount()
{
    return static_cast<int>(m_objects.size());
}

kaGuiObject* kaDatabaseUnique::GetObject(const char* name)
{
    // The first match in ascending id is returned; CheckName returning 0 counts as a match.
    for (const ObjectMap::value_type& entry : m_objects)
    {
        if (entry.second->CheckName(name) == 0)
            return entry.second;
    }
    return nullptr;
}

kaGuiObject* kaDatabaseUnique::GetObject(int id)
{
    ObjectMap::iterator it = m_objects.find(id);
    if (it == m_objects.end())
        return nullptr;
    // Finding an object by id also moves the walk's cursor there, so a GetNextElement after it
    // continues from that id.
    m_cursor = id;
    return it->second;
}

kaGuiObject* kaDatabaseUnique::QueryObject(int id)
{
    kaGuiObject* object = GetObject(id);
    if (object)
        object->IncRef();
    return object;
}

void kaDatabaseUnique::ReleaseObject(int id)
{
    kaGuiObject* object = GetObject(id);
    if (!object)
        return;
    // The last reference is the database's own; giving it back here would
    // delete an object the map still points to.
    if (object->GetRefCount() <= 1)
    {
        kaError::Warning("kaDatabaseUnique %s: release of %d without a query\n",
                         GetName().GetString(), id);
        return;
    }
    object->DecRef();
}

kaGuiObject* kaDatabaseUnique::GetFirstElement()
{
    if (m_objects.empty())
    {
        m_cursor = -1;
        return nullptr;
    }
    m_cursor = m_objects.begin()->first;
    return m_objects.begin()->second;
}

kaGuiObject* kaDatabaseUnique::GetNextElement()
{
    if (m_cursor < 0)
        return nullptr;
    // upper_bound finds the next id above the cursor even when the cursor's own entry has since
    // been removed.
    ObjectMap::iterator it = m_objects.upper_bound(m_cursor);
    if (it == m_objects.end())
    {
        m_cursor = -1;
        return nullptr;
    }
    m_cursor = it->first;
    return it->second;
}
