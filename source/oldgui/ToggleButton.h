#ifndef GUI_TOGGLE_BUTTON_H
#define GUI_TOGGLE_BUTTON_H

#include "oldgui/AbstractButton.h"

// A button that turns on and off with each click, with a normal and a
// highlighted image for each state.
class GUI_ToggleButton : public GUI_AbstractButton
{
public:
    GUI_ToggleButton(const char* name, int x, int y, int w, int h);
    ~GUI_ToggleButton() override;

    // Flips the state before the callbacks run, so they see the new one.
    void Clicked(int x, int y) override;
    GUI_Surface* GetCurrentImage() override;

    void SetOffNormalImage(GUI_Surface* image) { KeepImage(m_offNormal, image); }
    void SetOffHighlightImage(GUI_Surface* image) { KeepImage(m_offHighlight, image); }
    void SetOnNormalImage(GUI_Surface* image) { KeepImage(m_onNormal, image); }
    void SetOnHighlightImage(GUI_Surface* image) { KeepImage(m_onHighlight, image); }

protected:
    // Stand-ins of the given size for all four images.
    void MakePlaceholders(int w, int h);

private:
    kaRefPtr<GUI_Surface> m_offNormal;
    kaRefPtr<GUI_Surface> m_offHighlight;
    kaRefPtr<GUI_Surface> m_onNormal;
    kaRefPtr<GUI_Surface> m_onHighlight;
};

#endif
