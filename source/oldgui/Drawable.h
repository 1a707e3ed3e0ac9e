#ifndef GUI_DRAWABLE_H
#define GUI_DRAWABLE_H

#include "engine/kaRefPtr.h"
#include "oldgui/Object.h"

#include <SDL.h>

class GUI_Callback;
class GUI_Surface;
class GUI_Widget;

// The flag word every drawable carries.
enum
{
    GUI_FLAG_PRESSED = 0x0001,      // button 1 went down inside and is still down
    GUI_FLAG_INSIDE = 0x0002,       // the pointer is inside the area
    GUI_FLAG_HIDDEN = 0x0004,       // neither updated nor drawn
    GUI_FLAG_CHANGED = 0x0008,      // needs a full redraw at the next update
    GUI_FLAG_TRANSPARENT = 0x0010,  // no background of its own
    GUI_FLAG_HAS_FOCUS = 0x0020,    // the screen's focus widget
    GUI_FLAG_TURNED_ON = 0x0080,    // on/off state
    GUI_FLAG_HORIZ_RIGHT = 0x0100,
    GUI_FLAG_HORIZ_LEFT = 0x0200,
    GUI_FLAG_VERT_TOP = 0x0400,
    GUI_FLAG_VERT_BOTTOM = 0x0800,
    GUI_FLAG_DISABLED = 0x1000,     // ignores the mouse
    // Both or neither bit of a direction means centred.
    GUI_FLAG_ALIGN_MASK = 0x0F00,
    GUI_FLAG_HORIZ_MASK = 0x0300,
    GUI_FLAG_VERT_MASK = 0x0C00
};

// Something with an area that can be drawn and receives events. A drawable
// paints nothing itself: it hands images to its parent, level by level, down
// to the screen, which blits them onto its surface.
class GUI_Drawable : public GUI_Object
{
public:
    GUI_Drawable(const char* name, int x, int y, int w, int h);
    ~GUI_Drawable() override;
    GUI_Drawable(const GUI_Drawable&) = delete;
    GUI_Drawable& operator=(const GUI_Drawable&) = delete;

    virtual void Update(int force);
    virtual void Draw(GUI_Surface* image, const SDL_Rect* src, const SDL_Rect* dst);
    virtual void Erase(const SDL_Rect* area);
    virtual void Fill(const SDL_Rect* area, SDL_Color color);
    // Non-zero when the event was consumed. The offsets turn the event's
    // screen position into this drawable's parent's coordinates.
    virtual int Event(const SDL_Event* event, int xoffset, int yoffset);
    // Both get the point in the parent's coordinates.
    virtual void Clicked(int x, int y);
    virtual void MouseOver(int x, int y);
    virtual void RemoveWidget(GUI_Widget* widget);
    // Called with the bits that changed on every flag write that changed any.
    virtual void Notify(int changed);
    virtual int GetWidth();
    virtual int GetHeight();

    SDL_Rect GetArea() const { return m_area; }
    // Both mark the drawable changed without notifying; the place it
    // leaves is damaged too.
    void SetPosition(int x, int y);
    void SetSize(int w, int h);

    int GetFlags() const { return m_flags; }
    int GetFlagDelta() const { return m_flagDelta; }
    void WriteFlags(int mask, int bits);
    void SetFlags(int bits) { WriteFlags(-1, bits); }
    void ClearFlags(int bits) { WriteFlags(~bits, 0); }
    // Marks the drawable to be drawn in full and tells the toolkit's
    // damage sink where it lies.
    void MarkChanged();
    // Tells the damage sink where the drawable lies on the current screen;
    // nothing when it is on none.
    void ReportDamage() const;

    // Updates unless hidden, in full when marked changed; the mark is
    // cleared either way.
    void DoUpdate(int force);
    void SetStatusCallback(GUI_Callback* callback);

    // Covers rect with copies of image, drawn through this drawable. The
    // pattern is fixed to the coordinate origin, shifted by the offsets.
    void TileImage(GUI_Surface* image, const SDL_Rect* rect, int xoffset, int yoffset);

protected:
    // rect moved by this drawable's position.
    SDL_Rect Adjust(const SDL_Rect* rect) const;
    // Stores a child in *holder, which then holds one reference on it and
    // makes this drawable its parent.
    void Keep(kaRefPtr<GUI_Widget>& holder, GUI_Widget* widget);
    // True when (x, y), in the parent's coordinates, lies in the area.
    bool Contains(int x, int y) const;

    int m_flags;
    int m_flagDelta;
    SDL_Rect m_area;

private:
    kaRefPtr<GUI_Callback> m_statusCallback;
};

#endif
