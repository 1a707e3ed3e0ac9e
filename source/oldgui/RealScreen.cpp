/*
 * Collects the rectangles of a display surface that need to be shown, merges any that contain each
 * other, and passes them to the surface in one call when the frame is flushed or the list is full.
 * Update always forces a full redraw of the tree. The base Update ends by calling FlushUpdates.
 */
#include "oldgui/RealScreen.h"

#include "engine/kaError.h"
#include "oldgui/Surface.h"

#include <cstdio>

namespace
{
bool Encloses(const SDL_Rect& outer, const SDL_Rect& inner)
{
    // Containment includes shared edges, so equal rectangles enclose each other.
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
}

GUI_RealScreen::GUI_RealScreen(const char* name, GUI_Surface* surface)
    : GUI_Screen(name, surface), m_updateCount(0), m_updates{}
{
}

void GUI_RealScreen::Update(int)
{
    GUI_Screen::Update(1);
}

void GUI_RealScreen::FlushUpdates()
{
    if (m_updateCount > 0 && m_surface)
        m_surface->UpdateRects(m_updateCount, m_updates);
    m_updateCount = 0;
}

void GUI_RealScreen::UpdateRect(const SDL_Rect* rect)
{
    KA_VERIFY(rect != nullptr);
    KA_VERIFY(m_surface);
    const int surfaceWidth = m_surface->GetWidth();
    const int surfaceHeight = m_surface->GetHeight();
    if (rect->x < 0 || rect->y < 0 || rect->x + rect->w > surfaceWidth || rect->y + rect->h > surfaceHeight)
    {
        std::printf("Bad UpdateRect x=%d y=%d w=%d h=%d screen w=%d h=%d\n", rect->x, rect->y, rect->w, rect->h,
                    surfaceWidth, surfaceHeight);
        return;
    }
    // A rectangle already covered is dropped. One that covers a queued rectangle takes the place
    // of the first such rectangle found, and any others it covers stay queued.
    for (int i = 0; i < m_updateCount; ++i)
    {
        if (Encloses(m_updates[i], *rect))
            return;
        if (Encloses(*rect, m_updates[i]))
        {
            m_updates[i] = *rect;
            return;
        }
    }
    m_updates[m_updateCount++] = *rect;
    // A full list is flushed at once so the next rectangle has room.
    if (m_updateCount == MAX_PENDING_UPDATES)
        FlushUpdates();
}
