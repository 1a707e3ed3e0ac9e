#ifndef GUI_WIDGET_H
#define GUI_WIDGET_H

#include "oldgui/Drawable.h"

// A drawable that lives in a container: it draws through its parent and can
// take the screen's focus.
class GUI_Widget : public GUI_Drawable
{
public:
    // The value of GetType for each concrete widget.
    enum eType
    {
        TYPE_PLAIN = 0,
        TYPE_BUTTON = 1,
        TYPE_TOGGLE_BUTTON = 2,
        TYPE_SLIDER = 3,
        TYPE_PICTURE = 4,
        TYPE_PANEL = 5,
        TYPE_CARD_STACK = 6,
        TYPE_PROGRESS_BAR = 7,
        TYPE_SCROLL_BAR = 8,
        TYPE_LABEL = 9,
        TYPE_TEXT_ENTRY = 10
    };

    GUI_Widget(const char* name, int x, int y, int w, int h);
    ~GUI_Widget() override;

    void Draw(GUI_Surface* image, const SDL_Rect* src, const SDL_Rect* dst) override;
    void Erase(const SDL_Rect* area) override;
    void Fill(const SDL_Rect* area, SDL_Color color) override;

    // Replaces the alignment bits.
    void SetAlign(int bits) { WriteFlags(~GUI_FLAG_ALIGN_MASK, bits); }
    void SetTransparent(bool transparent);
    void SetEnabled(bool enabled);
    void SetState(bool on);
    bool GetState() const { return (m_flags & GUI_FLAG_TURNED_ON) != 0; }
    // Gaining the focus calls the focus callback first; losing it calls the
    // unfocus callback last.
    void SetFocus(bool focus);
    bool HasFocus() const { return (m_flags & GUI_FLAG_HAS_FOCUS) != 0; }
    void SetFocusCallback(GUI_Callback* callback);
    void SetUnfocusCallback(GUI_Callback* callback);
    GUI_Drawable* GetParent() const { return m_parent; }
    // The parent is not counted: the parent holds the widget, not the
    // other way round.
    void SetParent(GUI_Drawable* parent) { m_parent = parent; }
    int GetType() const { return m_type; }

protected:
    // Where an image of tw x th goes in the area by the alignment bits, in
    // the parent's coordinates.
    SDL_Rect AlignInArea(int tw, int th) const;
    // An image of the widget's own that stands in until a real one is set:
    // an outer colour with an inner rectangle 4 pixels in from each side.
    static GUI_Surface* CreatePlaceholder(const char* name, int w, int h, Uint32 outer, Uint32 inner);
    static GUI_Surface* CreatePlaceholder(const char* name, int w, int h, Uint32 color);
    // Draws image (or the src part of it) at dst, given in the parent's
    // coordinates.
    void DrawOnParent(GUI_Surface* image, const SDL_Rect* src, const SDL_Rect* dst);
    // Keeps image in *holder and redraws when it changed.
    void KeepImage(kaRefPtr<GUI_Surface>& holder, GUI_Surface* image);
    void CallFocusCallback();
    void CallUnfocusCallback();

    GUI_Drawable* m_parent;
    int m_type;

private:
    kaRefPtr<GUI_Callback> m_focusCallback;
    kaRefPtr<GUI_Callback> m_unfocusCallback;
};

#endif
