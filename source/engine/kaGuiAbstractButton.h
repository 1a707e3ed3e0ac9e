#ifndef KA_GUI_ABSTRACT_BUTTON_H
#define KA_GUI_ABSTRACT_BUTTON_H

#include "engine/kaGuiCallback.h"
#include "oldgui/AbstractButton.h"
#include "oldgui/Label.h"

#include <utility>

class GUI_Font;

// What the engine's push and toggle buttons add to the toolkit's: callbacks
// given as plain functions and a text caption. A button's own functions get
// the button; the global ones, called for every button after its own, get
// null.
template <class ToolkitButton>
class kaGuiAbstractButton : public ToolkitButton
{
public:
    using ToolkitButton::ToolkitButton;
    using ToolkitButton::SetClick;
    using ToolkitButton::SetMouseOver;

    // Null removes the callback.
    void SetClick(GUI_Callback::Function function) { SetClick(kaGuiCallback::Make(function, this).Get()); }
    void SetMouseOver(GUI_Callback::Function function)
    {
        SetMouseOver(kaGuiCallback::Make(function, this).Get());
    }
    static void SetGlobalClick(GUI_Callback::Function function)
    {
        GUI_AbstractButton::SetGlobalClick(kaGuiCallback::Make(function, nullptr).Get());
    }
    static void SetGlobalMouseOver(GUI_Callback::Function function)
    {
        GUI_AbstractButton::SetGlobalMouseOver(kaGuiCallback::Make(function, nullptr).Get());
    }
    static void SetGlobalClickAction(kaGuiCallback::Action action)
    {
        GUI_AbstractButton::SetGlobalClick(kaGuiCallback::Make(std::move(action)).Get());
    }
    static void SetGlobalMouseOverAction(kaGuiCallback::Action action)
    {
        GUI_AbstractButton::SetGlobalMouseOver(kaGuiCallback::Make(std::move(action)).Get());
    }

    // The caption's text and colour (0xRRGGBB); "" and nothing without a
    // label caption.
    const char* GetText() const
    {
        const GUI_Label* label = CaptionLabel();
        return label ? label->GetText() : "";
    }
    // Replaces the caption's text; nothing without a label caption.
    void SetText(const char* text)
    {
        if (GUI_Label* label = CaptionLabel())
            label->SetText(text);
    }
    void SetTextColor(Uint32 rgb)
    {
        if (GUI_Label* label = CaptionLabel())
            label->SetTextColor(rgb);
    }

protected:
    // With both font and text, a black label of the button's size becomes
    // the caption, centred.
    void AddCaption(GUI_Font* font, const char* text)
    {
        if (!font || !text)
            return;
        const SDL_Rect area = this->GetArea();
        GUI_Label* caption = new GUI_Label("label", 0, 0, area.w, area.h, font, text);
        caption->SetTextColor(0, 0, 0);
        this->SetCaption(caption);
        caption->DecRef();
    }

private:
    GUI_Label* CaptionLabel() const
    {
        GUI_Widget* caption = this->GetCaption();
        return caption && caption->GetType() == GUI_Widget::TYPE_LABEL ? static_cast<GUI_Label*>(caption) : nullptr;
    }
};

#endif
