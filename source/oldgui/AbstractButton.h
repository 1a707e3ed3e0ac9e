#ifndef GUI_ABSTRACT_BUTTON_H
#define GUI_ABSTRACT_BUTTON_H

#include "oldgui/Widget.h"

class kaString;

// What push and toggle buttons share: a caption, the click and mouse-over
// callbacks of the button, and global ones called for every button after
// the button's own. The image shown follows the flags.
class GUI_AbstractButton : public GUI_Widget
{
public:
    GUI_AbstractButton(const char* name, int x, int y, int w, int h);
    ~GUI_AbstractButton() override;

    void Update(int force) override;
    void Erase(const SDL_Rect* area) override;
    void Fill(const SDL_Rect* area, SDL_Color color) override;
    void Clicked(int x, int y) override;
    void MouseOver(int x, int y) override;
    void RemoveWidget(GUI_Widget* widget) override;
    // Every flag change redraws the button.
    void Notify(int changed) override;
    virtual GUI_Surface* GetCurrentImage();

    void SetCaption(GUI_Widget* caption) { Keep(m_caption, caption); }
    GUI_Widget* GetCaption() const { return m_caption.Get(); }
    void SetClick(GUI_Callback* callback);
    void SetMouseOver(GUI_Callback* callback);
    // Sets the caption's text when the caption is a label.
    void SetText(const kaString& text);

    static void SetGlobalClick(GUI_Callback* callback);
    static void SetGlobalMouseOver(GUI_Callback* callback);
    static GUI_Callback* GetGlobalMouseOver() { return s_globalMouseOver; }

private:
    kaRefPtr<GUI_Widget> m_caption;
    kaRefPtr<GUI_Callback> m_click;
    kaRefPtr<GUI_Callback> m_mouseOver;

    // Kept by GUI_ObjectKeep rather than a kaRefPtr: a static holder would
    // release the callbacks at exit, after what their data points to.
    static GUI_Callback* s_globalClick;
    static GUI_Callback* s_globalMouseOver;
};

#endif
