#ifndef GUI_CONTAINER_H
#define GUI_CONTAINER_H

#include "oldgui/Widget.h"

#include <vector>

// A widget that holds other widgets, one reference on each, and draws them
// clipped to its own area, moved by its scroll offsets.
class GUI_Container : public GUI_Widget
{
public:
    GUI_Container(const char* name, int x, int y, int w, int h);
    ~GUI_Container() override;

    void Draw(GUI_Surface* image, const SDL_Rect* src, const SDL_Rect* dst) override;
    void Erase(const SDL_Rect* area) override;
    void Fill(const SDL_Rect* area, SDL_Color color) override;
    // Takes the widget out of the container it was in before.
    void AddWidget(GUI_Widget* widget);
    void RemoveWidget(GUI_Widget* widget) override;
    virtual void UpdateLayout();

    bool ContainsWidget(GUI_Widget* widget) const;
    // Null outside 0 ... count - 1.
    GUI_Widget* GetWidget(int index) const;
    int GetWidgetCount() const { return static_cast<int>(m_children.size()); }
    void SetChildFlags(int bits);
    void ClearChildFlags(int bits);
    int GetXOffset() const { return m_xoffset; }
    int GetYOffset() const { return m_yoffset; }
    void SetXOffset(int offset) { m_xoffset = offset; }
    void SetYOffset(int offset) { m_yoffset = offset; }
    void SetBackground(GUI_Surface* image);
    GUI_Surface* GetBackground() const { return m_background.Get(); }
    void SetBackgroundColor(SDL_Color color);

protected:
    // Passes the event to each child in order, in this container's
    // coordinates; true when one consumed it. A child that a callback
    // removes on the way is kept alive until its own handling is over.
    bool RouteEventToChild(GUI_Widget* child, const SDL_Event* event, int xoffset, int yoffset);
    bool RouteEventToChildren(const SDL_Event* event, int xoffset, int yoffset);
    // dst moved into the parent's coordinates.
    SDL_Rect ToParent(const SDL_Rect* dst) const;

    std::vector<GUI_Widget*> m_children;
    int m_xoffset;
    int m_yoffset;
    kaRefPtr<GUI_Surface> m_background;
    SDL_Color m_backgroundColor;
};

#endif
