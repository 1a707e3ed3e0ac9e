#ifndef KA_DATABASE_UNIQUE_H
#define KA_DATABASE_UNIQUE_H

#include "engine/kaDatabase.h"

#include <map>
#include <vector>

// A database that keys its objects by an id it assigns. Objects added are
// held pending and taken in at the next Update, so adding from inside an
// object's Update never disturbs the walk over the objects.
class kaDatabaseUnique : public kaDatabase
{
public:
    explicit kaDatabaseUnique(const char* name);
    ~kaDatabaseUnique() override;

    void AddObject(kaGuiObject* object) override;
    // Pending objects are not searched.
    bool RemoveObject(kaGuiObject* object) override;
    // Pending objects stay pending.
    void Clear() override;
    void Update(float frameFactor) override;
    void Draw(kaGuiSurface* surface) override;
    int GetCount() override;
    kaGuiObject* GetObject(const char* name) override;
    kaGuiObject* GetObject(int id);
    // As GetObject, taking a reference for the caller.
    kaGuiObject* QueryObject(int id);
    // Gives back a reference taken with QueryObject.
    void ReleaseObject(int id);
    // Walk in ascending id, the order the objects were taken in.
    kaGuiObject* GetFirstElement() override;
    kaGuiObject* GetNextElement() override;

protected:
    void AddObjectToList(kaGuiObject* object);

private:
    typedef std::map<int, kaGuiObject*> ObjectMap;

    ObjectMap m_objects;
    std::vector<kaGuiObject*> m_pending;
    // Id of the element the walk stands on; kept as an id rather than an
    // iterator so that removing that element does not break the walk.
    int m_cursor;
};

#endif
