/*
 * Holds what every database shares: its name, an id counter, and the draw-order rule that Sort
 * applies to whatever list a subclass passes in.
 */
#include "engine/kaDatabase.h"

#include "engine/kaGuiObject.h"

#include <algorithm>
#include <climits>

kaDatabase::kaDatabase(const char* name)
    : m_name(name), m_idCounter(0), m_sortType(SORT_ASCENDING), m_comparison(nullptr)
{
}

kaDatabase::~kaDatabase() = default;

void kaDatabase::SetSortType(int type, kaCompareFunction* comparison)
{
    m_sortType = type;
    m_comparison = comparison;
}

bool kaDatabase::Greater(kaGuiObject* a, kaGuiObject* b)
{
    // Higher priority first; used for SORT_DESCENDING.
    return a->GetPriority() > b->GetPriority();
}

bool kaDatabase::Lesser(kaGuiObject* a, kaGuiObject* b)
{
    return a->GetPriority() < b->GetPriority();
}

void kaDatabase::Sort(std::vector<kaGuiObject*>& objects) const
{
    kaCompareFunction compare = nullptr;
    switch (m_sortType)
    {
    case SORT_DESCENDING:
        compare = &kaDatabase::Greater;
        break;
    case SORT_ASCENDING:
        compare = &kaDatabase::Lesser;
        break;
    case SORT_CUSTOM:
        // A custom order without a function to call keeps the order as is.
        if (m_comparison && *m_comparison)
            compare = *m_comparison;
        break;
    default:
        break;
    }
    if (compare)
        std::stable_sort(objects.begin(), objects.end(), compare);
}

int kaDatabase::GetUniqueId()
{
    // Stops one short so ++ cannot overflow: the largest id handed out is INT_MAX - 1.
    if (m_idCounter >= INT_MAX - 1)
        return -1;
    return ++m_idCounter;
}
