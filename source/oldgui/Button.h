#ifndef GUI_BUTTON_H
#define GUI_BUTTON_H

#include "oldgui/AbstractButton.h"

// A push button with one image for each look: normal, under the pointer,
// pressed and disabled.
class GUI_Button : public GUI_AbstractButton
{
public:
    GUI_Button(const char* name, int x, int y, int w, int h);
    ~GUI_Button() override;

    GUI_Surface* GetCurrentImage() override;

    void SetNormalImage(GUI_Surface* image) { KeepImage(m_normal, image); }
    void SetHighlightImage(GUI_Surface* image) { KeepImage(m_highlight, image); }
    void SetPressedImage(GUI_Surface* image) { KeepImage(m_pressed, image); }
    void SetDisabledImage(GUI_Surface* image) { KeepImage(m_disabled, image); }

protected:
    // Stand-ins of the given size for all four images.
    void MakePlaceholders(int w, int h);

private:
    kaRefPtr<GUI_Surface> m_normal;
    kaRefPtr<GUI_Surface> m_highlight;
    kaRefPtr<GUI_Surface> m_pressed;
    kaRefPtr<GUI_Surface> m_disabled;
};

#endif
