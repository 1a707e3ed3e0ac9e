#ifndef GUI_PICTURE_H
#define GUI_PICTURE_H

#include "oldgui/Widget.h"

// An image centred in the area, with an optional widget drawn over it.
class GUI_Picture : public GUI_Widget
{
public:
    GUI_Picture(const char* name, int x, int y, int w, int h);
    GUI_Picture(const char* name, int x, int y, int w, int h, GUI_Surface* image);
    ~GUI_Picture() override;

    void Update(int force) override;
    void Erase(const SDL_Rect* area) override;
    // The caption sees the event first.
    int Event(const SDL_Event* event, int xoffset, int yoffset) override;
    void RemoveWidget(GUI_Widget* widget) override;

    void SetImage(GUI_Surface* image);
    GUI_Surface* GetImage() const { return m_image.Get(); }
    void SetCaption(GUI_Widget* caption) { Keep(m_caption, caption); }
    GUI_Widget* GetCaption() const { return m_caption.Get(); }

private:
    // Where the centred image lies, in the picture's own coordinates.
    SDL_Rect ImageArea() const;

    kaRefPtr<GUI_Surface> m_image;
    kaRefPtr<GUI_Widget> m_caption;
};

#endif
