#ifndef GUI_SCREEN_H
#define GUI_SCREEN_H

#include "oldgui/Drawable.h"

class GUI_Surface;
class GUI_Widget;

// The root of a widget tree: owns the surface everything is drawn on, the
// widget at the top of the tree and the widget that has the keyboard focus.
class GUI_Screen : public GUI_Drawable
{
public:
    // The surface may be null while the screen is detached from a display.
    GUI_Screen(const char* name, GUI_Surface* surface);
    ~GUI_Screen() override;

    void Update(int force) override;
    void Draw(GUI_Surface* image, const SDL_Rect* src, const SDL_Rect* dst) override;
    void Fill(const SDL_Rect* area, SDL_Color color) override;
    int Event(const SDL_Event* event, int xoffset, int yoffset) override;
    void RemoveWidget(GUI_Widget* widget) override;
    virtual void FlushUpdates();
    virtual void UpdateRect(const SDL_Rect* rect);

    void SetContents(GUI_Widget* widget) { Keep(m_contents, widget); }
    GUI_Widget* GetContents() const { return m_contents.Get(); }
    void SetBackground(GUI_Surface* image);
    // Mapped in the surface's format.
    void SetBackgroundColor(SDL_Color color);
    void SetFocusWidget(GUI_Widget* widget);
    void ClearFocusWidget();
    GUI_Widget* GetFocusWidget() const { return m_focusWidget.Get(); }
    void SetSurface(GUI_Surface* surface);
    GUI_Surface* GetSurface() const { return m_surface.Get(); }

protected:
    kaRefPtr<GUI_Surface> m_surface;

private:
    kaRefPtr<GUI_Surface> m_background;
    kaRefPtr<GUI_Widget> m_contents;
    kaRefPtr<GUI_Widget> m_focusWidget;
    Uint32 m_backgroundColor;
};

#endif
