/*
 * Gives every engine object defaults that do nothing: no drawing, no update and no handled events.
 * The deletion mark and the priority are plain stored values. A new object is unmarked with
 * priority −1, below any priority of 0 or more.
 */
#include "engine/kaGuiObject.h"

kaGuiObject::kaGuiObject(const char* name)
    : GUI_Object(name), m_markedForDeletion(false), m_priority(-1)
{
}

kaGuiObject::~kaGuiObject() = default;

void kaGuiObject::Draw(kaGuiSurface*)
{
}

void kaGuiObject::Update(float)
{
}

void kaGuiObject::MarkForDeletion(bool marked)
{
    m_markedForDeletion = marked;
}

bool kaGuiObject::IsMarkedForDeletion() const
{
    return m_markedForDeletion;
}

void kaGuiObject::SetPriority(int priority)
{
    m_priority = priority;
}

int kaGuiObject::GetPriority() const
{
    return m_priority;
}

bool kaGuiObject::DispatchEvent(long, kaGuiObject*, unsigned long, unsigned long, unsigned long,
                                unsigned long)
{
    return false;
}
