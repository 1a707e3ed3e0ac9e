/*
 * Walks parent links up to the root, both to test ancestry and to build the root-first path of
 * names.
 */
#include "engine/kaClassType.h"

kaClassType::kaClassType(const char* name, const kaClassType* parent)
    : m_parent(parent), m_name(name)
{
}

bool kaClassType::IsDerivedFrom(const kaClassType& other) const
{
    for (const kaClassType* type = this; type; type = type->m_parent)
    {
        if (type == &other)
            return true;
    }
    return false;
}

kaString kaClassType::GetFullName() const
{
    kaString path;
    for (const kaClassType* type = this; type; type = type->m_parent)
    {
        // Each ancestor's name goes in front, so for C under B under A the path grows "C/", then
        // "B/C/", then "A/B/C/".
        kaString prefix(type->m_name);
        prefix += "/";
        prefix += path;
        path = prefix;
    }
    return path;
}
