#ifndef KA_DATABASE_H
#define KA_DATABASE_H

#include "engine/kaString.h"

#include <vector>

class kaGuiObject;
class kaGuiSurface;

typedef bool (*kaCompareFunction)(kaGuiObject* a, kaGuiObject* b);

// A reference-counting container of engine objects: updates them, drops the
// ones marked for deletion and draws them in priority order. It holds one
// reference on every object it keeps and only ever releases that reference.
class kaDatabase
{
public:
    enum eSortType
    {
        SORT_DESCENDING = 1,
        SORT_ASCENDING = 2,
        SORT_CUSTOM = 3
    };

    explicit kaDatabase(const char* name);
    virtual ~kaDatabase();

    virtual void AddObject(kaGuiObject* object) = 0;
    virtual bool RemoveObject(kaGuiObject* object) = 0;
    virtual void Clear() = 0;
    virtual void Update(float frameFactor) = 0;
    virtual void Draw(kaGuiSurface* surface) = 0;
    virtual int GetCount() = 0;
    virtual kaGuiObject* GetObject(const char* name) = 0;
    virtual kaGuiObject* GetFirstElement() = 0;
    virtual kaGuiObject* GetNextElement() = 0;

    // comparison is read at each sort through the pointer, so the caller
    // keeps the pointed-to function pointer alive; only SORT_CUSTOM uses it.
    // Any type other than the three leaves the draw order as it is.
    void SetSortType(int type, kaCompareFunction* comparison = nullptr);
    const kaString& GetName() const { return m_name; }

    static bool Greater(kaGuiObject* a, kaGuiObject* b);
    static bool Lesser(kaGuiObject* a, kaGuiObject* b);

protected:
    // Stable: objects that compare equal keep their order.
    void Sort(std::vector<kaGuiObject*>& objects) const;
    // Ids start at 1; -1 once the counter is used up.
    int GetUniqueId();

private:
    kaDatabase(const kaDatabase&) = delete;
    kaDatabase& operator=(const kaDatabase&) = delete;

    kaString m_name;
    int m_idCounter;
    int m_sortType;
    kaCompareFunction* m_comparison;
};

#endif
