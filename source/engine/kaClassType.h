#ifndef KA_CLASS_TYPE_H
#define KA_CLASS_TYPE_H

#include "engine/kaString.h"

// A named type descriptor; types form a tree through their parent links.
class kaClassType
{
public:
    explicit kaClassType(const char* name, const kaClassType* parent = nullptr);
    virtual ~kaClassType() = default;

    const char* GetName() const { return m_name.GetString(); }
    operator const char*() const { return m_name.GetString(); }
    operator kaString() const { return m_name; }
    const kaClassType* GetParentType() const { return m_parent; }

    // True when other is this very type or one of its ancestors.
    bool IsDerivedFrom(const kaClassType& other) const;
    // The names from the root down, each followed by "/": "A/B/C/".
    kaString GetFullName() const;

private:
    const kaClassType* m_parent;
    kaString m_name;
};

#endif
