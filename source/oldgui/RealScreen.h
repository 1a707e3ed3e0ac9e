#ifndef GUI_REAL_SCREEN_H
#define GUI_REAL_SCREEN_H

#include "oldgui/Screen.h"

// A screen on the display: redraws its whole tree every frame and collects
// the rectangles that need to reach the display.
class GUI_RealScreen : public GUI_Screen
{
public:
    static constexpr int MAX_PENDING_UPDATES = 200;

    GUI_RealScreen(const char* name, GUI_Surface* surface);

    void Update(int force) override;
    void FlushUpdates() override;
    // Queues a rectangle; one partly off the surface is dropped with a
    // diagnostic.
    void UpdateRect(const SDL_Rect* rect) override;
    int GetPendingUpdateCount() const { return m_updateCount; }

private:
    int m_updateCount;
    SDL_Rect m_updates[MAX_PENDING_UPDATES];
};

#endif
