/*
 * Forwards update and draw calls to its database of status objects only while the visible flag is
 * set, and the constructor leaves that flag cleared.
 */
#include "engine/kaStatusBar.h"

#include "engine/kaStatusObject.h"

kaStatusBar::kaStatusBar()
    : kaGuiObject("Statusbar"), m_visible(false), m_stateMachine(nullptr), m_objects("StatusObjDb")
{
}

kaStatusBar::~kaStatusBar() = default;

void kaStatusBar::Update(float frameFactor)
{
    if (m_visible)
        m_objects.Update(frameFactor);
}

void kaStatusBar::Draw(kaGuiSurface* surface)
{
    if (m_visible)
        m_objects.Draw(surface);
}

void kaStatusBar::AddStatusObject(kaStatusObject* object)
{
    m_objects.AddObject(object);
}
