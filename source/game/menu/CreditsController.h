#ifndef CREDITS_CONTROLLER_H
#define CREDITS_CONTROLLER_H

#include "game/menu/MenuController.h"

#include <vector>

class kaGuiPicture;

// The credits: lines of text rising slowly over the menu background, shown
// only within a window in the middle of the screen, and a Back button.
class CreditsController : public MenuController
{
public:
    static constexpr int LINE_COUNT = 19;

    explicit CreditsController(GameMenu& menu);

    void Init() override;
    // Starts the lines from below the screen.
    void ResetScroll();
    // Moves the lines on by the frame factor: 30 pixels a second at 60
    // frames a second, from the start again once they have passed.
    void Scroll(float frameFactor);
    void SetBackgroundPicture();
    float GetScroll() const { return m_scroll; }
    GUI_Label* GetLine(int index) const { return m_lines[static_cast<size_t>(index)]; }

private:
    void Back();

    std::vector<GUI_Label*> m_lines;
    kaGuiPicture* m_background;
    float m_scroll;
};

#endif
