/*
 * Holds what every button shares: a caption widget, its own click and mouse-over callbacks, and
 * two static global ones. Update draws the image GetCurrentImage picks into the parent, then the
 * caption; the base class picks none, so subclasses choose images by their flags. Clicked and
 * MouseOver call the button's own callback first and then the global one, both whenever set, while
 * holding a reference to the button.
 */
#include "oldgui/AbstractButton.h"

#include "engine/kaString.h"
#include "oldgui/Callback.h"
#include "oldgui/Label.h"
#include "oldgui/Surface.h"

GUI_Callback* GUI_AbstractButton::s_globalClick = nullptr;
GUI_Callback* GUI_AbstractButton::s_globalMouseOver = nullptr;

GUI_AbstractButton::GUI_AbstractButton(const char* name, int x, int y, int w, int h)
    : GUI_Widget(name, x, y, w, h)
{
    SetTransparent(true);
}

GUI_AbstractButton::~GUI_AbstractButton()
{
    // The caption may outlive the button; it must not point back to it.
    Keep(m_caption, nullptr);
}

void GUI_AbstractButton::Update(int force)
{
    // Without a parent there is nothing to draw into, and the caption is not updated either.
    if (!m_parent)
        return;
    if (GUI_Surface* image = GetCurrentImage())
        m_parent->Draw(image, nullptr, &m_area);
    if (m_caption)
        m_caption->DoUpdate(force);
}

void GUI_AbstractButton::Erase(const SDL_Rect*)
{
}

void GUI_AbstractButton::Fill(const SDL_Rect*, SDL_Color)
{
}

void GUI_AbstractButton::Clicked(int, int)
{
    // A callback may let go of the button's last holder.
    kaRefPtr<GUI_AbstractButton> hold;
    hold.Assign(this);
    if (m_click)
        m_click->Call(this);
    // The global callback runs even when the button has no callback of its own.
    if (s_globalClick)
        s_globalClick->Call(this);
}

void GUI_AbstractButton::MouseOver(int, int)
{
    kaRefPtr<GUI_AbstractButton> hold;
    hold.Assign(this);
    if (m_mouseOver)
        m_mouseOver->Call(this);
    if (s_globalMouseOver)
        s_globalMouseOver->Call(this);
}

void GUI_AbstractButton::RemoveWidget(GUI_Widget* widget)
{
    // Only the caption is let go; any other widget passed in is ignored.
    if (widget && widget == m_caption.Get())
        Keep(m_caption, nullptr);
}

void GUI_AbstractButton::Notify(int changed)
{
    MarkChanged();
    GUI_Widget::Notify(changed);
}

GUI_Surface* GUI_AbstractButton::GetCurrentImage()
{
    return nullptr;
}

void GUI_AbstractButton::SetClick(GUI_Callback* callback)
{
    m_click.Assign(callback);
}

void GUI_AbstractButton::SetMouseOver(GUI_Callback* callback)
{
    m_mouseOver.Assign(callback);
}

void GUI_AbstractButton::SetText(const kaString& text)
{
    // With no caption, or one that is not a label, SetText changes nothing.
    if (m_caption && m_caption->GetType() == TYPE_LABEL)
        static_cast<GUI_Label*>(m_caption.Get())->SetText(text.GetString());
}

void GUI_AbstractButton::SetGlobalClick(GUI_Callback* callback)
{
    GUI_ObjectKeep(reinterpret_cast<GUI_Object**>(&s_globalClick), callback);
}

void GUI_AbstractButton::SetGlobalMouseOver(GUI_Callback* callback)
{
    GUI_ObjectKeep(reinterpret_cast<GUI_Object**>(&s_globalMouseOver), callback);
}
