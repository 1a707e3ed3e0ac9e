#ifndef KA_DATABASE_MULTI_H
#define KA_DATABASE_MULTI_H

#include "engine/kaDatabase.h"

#include <cstddef>
#include <vector>

// A database over a plain ordered list; the same object may be held more
// than once. Drawing sorts the list itself, so the draw order is kept.
class kaDatabaseMulti : public kaDatabase
{
public:
    explicit kaDatabaseMulti(const char* name);
    ~kaDatabaseMulti() override;

    void AddObject(kaGuiObject* object) override;
    // Removes the first occurrence only.
    bool RemoveObject(kaGuiObject* object) override;
    void Clear() override;
    void Update(float frameFactor) override;
    void Draw(kaGuiSurface* surface) override;
    int GetCount() override;
    kaGuiObject* GetObject(const char* name) override;
    kaGuiObject* GetFirstElement() override;
    kaGuiObject* GetNextElement() override;

private:
    std::vector<kaGuiObject*> m_objects;
    // Index of the element the walk stands on.
    std::size_t m_cursor;
};

#endif
