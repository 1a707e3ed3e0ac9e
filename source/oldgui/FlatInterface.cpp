/*
 * Exposes the toolkit's classes as free functions that take the object as their first argument, so
 * callers can create widgets, set their properties and query them without the class interfaces.
 * Each function makes one constructor or member call and returns its result unchanged, so each
 * pointer argument must name a live object of the stated type. The Check functions use
 * dynamic_cast to tell whether a GUI_Object is of a given class.
 */
#include "oldgui/FlatInterface.h"

#include "oldgui/Button.h"
#include "oldgui/Callback.h"
#include "oldgui/CardStack.h"
#include "oldgui/FastFont.h"
#include "oldgui/Label.h"
#include "oldgui/Panel.h"
#include "oldgui/Picture.h"
#include "oldgui/ProgressBar.h"
#include "oldgui/RealScreen.h"
#include "oldgui/ScrollBar.h"
#include "oldgui/Slider.h"
#include "oldgui/TextEntry.h"
#include "oldgui/ToggleButton.h"
#include "oldgui/TrueTypeFont.h"
#include "oldgui/VBoxLayout.h"

// Sections:
//   Drawables
//   Widgets
//   Containers
//   Screens and callbacks
//   Labels and pictures
//   Buttons
//   Text entries, sliders, scroll and progress bars
//   Panels, card stacks and layouts
//   Type checks and fonts

// ==== Drawables ====
GUI_Drawable* GUI_DrawableCreate(const char* name, int x, int y, int w, int h)
{
    // The plain drawable keeps the empty hooks, so it draws and reacts to nothing by itself.
    return new GUI_Drawable(name, x, y, w, h);
}

void GUI_DrawableDoUpdate(GUI_Drawable* drawable, int force)
{
    // Honours HIDDEN and CHANGED and clears CHANGED, unlike GUI_DrawableUpdate, which calls the
    // hook directly with the caller's force.
    drawable->DoUpdate(force);
}

void GUI_DrawableUpdate(GUI_Drawable* drawable, int force)
{
    drawable->Update(force);
}

void GUI_DrawableDraw(GUI_Drawable* drawable, GUI_Surface* image, const SDL_Rect* src, const SDL_Rect* dst)
{
    // Routes the image through the drawable's own Draw; the base version draws nothing.
    drawable->Draw(image, src, dst);
}

void GUI_DrawableErase(GUI_Drawable* drawable, const SDL_Rect* area)
{
    drawable->Erase(area);
}

void GUI_DrawableFill(GUI_Drawable* drawable, const SDL_Rect* area, SDL_Color color)
{
    drawable->Fill(area, color);
}

int GUI_DrawableEvent(GUI_Drawable* drawable, const SDL_Event* event, int xoffset, int yoffset)
{
    // The base handler always returns 0, even after a click.
    return drawable->Event(event, xoffset, yoffset);
}

void GUI_DrawableClicked(GUI_Drawable* drawable, int x, int y)
{
    // Calls the hook directly, without the PRESSED and Contains checks that Event applies.
    drawable->Clicked(x, y);
}

void GUI_DrawableMouseOver(GUI_Drawable* drawable, int x, int y)
{
    // Likewise skips the INSIDE check, so it fires even when the pointer was already inside.
    drawable->MouseOver(x, y);
}

void GUI_DrawableRemoveWidget(GUI_Drawable* drawable, GUI_Widget* widget)
{
    drawable->RemoveWidget(widget);
}

int GUI_DrawableGetWidth(GUI_Drawable* drawable)
{
    // Virtual, so a subclass may report a size other than its area's.
    return drawable->GetWidth();
}

int GUI_DrawableGetHeight(GUI_Drawable* drawable)
{
    return drawable->GetHeight();
}

SDL_Rect GUI_DrawableGetArea(GUI_Drawable* drawable)
{
    // A copy in the parent's coordinates; changing it does not move the drawable.
    return drawable->GetArea();
}

void GUI_DrawableSetPosition(GUI_Drawable* drawable, int x, int y)
{
    // Repaints both the old and the new place and sets CHANGED without calling the status
    // callback.
    drawable->SetPosition(x, y);
}

void GUI_DrawableSetSize(GUI_Drawable* drawable, int w, int h)
{
    // Sizes are narrowed to 16 bits as in the constructor.
    drawable->SetSize(w, h);
}

int GUI_DrawableGetFlags(GUI_Drawable* drawable)
{
    return drawable->GetFlags();
}

int GUI_DrawableGetFlagDelta(GUI_Drawable* drawable)
{
    // Holds the bits that changed in the last flag write that changed any, so it is meaningful
    // inside the status callback.
    return drawable->GetFlagDelta();
}

void GUI_DrawableWriteFlags(GUI_Drawable* drawable, int mask, int bits)
{
    // Keeps the bits in mask, then adds bits; a mask of -1 only sets, and a zero mask replaces the
    // whole word.
    drawable->WriteFlags(mask, bits);
}

void GUI_DrawableSetFlags(GUI_Drawable* drawable, int bits)
{
    // Notifies only when some bit was not already set.
    drawable->SetFlags(bits);
}

void GUI_DrawableClearFlags(GUI_Drawable* drawable, int bits)
{
    // Clearing bits that are already clear changes nothing and calls nothing.
    drawable->ClearFlags(bits);
}

void GUI_DrawableMarkChanged(GUI_Drawable* drawable)
{
    // Unlike a flag write, this never calls the status callback.
    drawable->MarkChanged();
}

void GUI_DrawableSetStatusCallback(GUI_Drawable* drawable, GUI_Callback* callback)
{
    // The callback is called with the drawable on every flag write that changed a bit.
    drawable->SetStatusCallback(callback);
}

void GUI_DrawableTileImage(GUI_Drawable* drawable, GUI_Surface* image, const SDL_Rect* rect, int xoffset, int yoffset)
{
    // The offsets shift the pattern: xoffset 3 starts the first column at image column 3.
    drawable->TileImage(image, rect, xoffset, yoffset);
}

// ==== Widgets ====
GUI_Widget* GUI_WidgetCreate(const char* name, int x, int y, int w, int h)
{
    return new GUI_Widget(name, x, y, w, h);
}

void GUI_WidgetSetAlign(GUI_Widget* widget, int bits)
{
    widget->SetAlign(bits);
}

void GUI_WidgetSetTransparent(GUI_Widget* widget, int transparent)
{
    widget->SetTransparent(transparent);
}

void GUI_WidgetSetEnabled(GUI_Widget* widget, int enabled)
{
    widget->SetEnabled(enabled);
}

void GUI_WidgetSetState(GUI_Widget* widget, int on)
{
    widget->SetState(on);
}

int GUI_WidgetGetState(GUI_Widget* widget)
{
    return widget->GetState();
}

void GUI_WidgetSetFocus(GUI_Widget* widget, int focus)
{
    widget->SetFocus(focus);
}

int GUI_WidgetHasFocus(GUI_Widget* widget)
{
    return widget->HasFocus();
}

void GUI_WidgetSetFocusCallback(GUI_Widget* widget, GUI_Callback* callback)
{
    widget->SetFocusCallback(callback);
}

void GUI_WidgetSetUnfocusCallback(GUI_Widget* widget, GUI_Callback* callback)
{
    widget->SetUnfocusCallback(callback);
}

GUI_Drawable* GUI_WidgetGetParent(GUI_Widget* widget)
{
    // Returns a drawable, since a parent need not be a widget; ReportDamage ends its walk at the
    // first such parent.
    return widget->GetParent();
}

void GUI_WidgetSetParent(GUI_Widget* widget, GUI_Drawable* parent)
{
    // Only sets the link; Drawable::Keep, by contrast, also stores the child in its holder and
    // marks the parent changed.
    widget->SetParent(parent);
}

int GUI_WidgetGetType(GUI_Widget* widget)
{
    return widget->GetType();
}

// ==== Containers ====
GUI_Container* GUI_ContainerCreate(const char* name, int x, int y, int w, int h)
{
    return new GUI_Container(name, x, y, w, h);
}

void GUI_ContainerAdd(GUI_Container* container, GUI_Widget* widget)
{
    container->AddWidget(widget);
}

void GUI_ContainerRemove(GUI_Container* container, GUI_Widget* widget)
{
    container->RemoveWidget(widget);
}

int GUI_ContainerContains(GUI_Container* container, GUI_Widget* widget)
{
    // Asks about membership of a widget, not about a point as Drawable::Contains does.
    return container->ContainsWidget(widget);
}

GUI_Widget* GUI_ContainerGetChild(GUI_Container* container, int index)
{
    return container->GetWidget(index);
}

int GUI_ContainerGetCount(GUI_Container* container)
{
    return container->GetWidgetCount();
}

void GUI_ContainerSetChildFlags(GUI_Container* container, int bits)
{
    container->SetChildFlags(bits);
}

void GUI_ContainerClearChildFlags(GUI_Container* container, int bits)
{
    container->ClearChildFlags(bits);
}

void GUI_ContainerSetXOffset(GUI_Container* container, int offset)
{
    container->SetXOffset(offset);
}

void GUI_ContainerSetYOffset(GUI_Container* container, int offset)
{
    container->SetYOffset(offset);
}

void GUI_ContainerSetBackground(GUI_Container* container, GUI_Surface* image)
{
    container->SetBackground(image);
}

void GUI_ContainerSetBackgroundColor(GUI_Container* container, SDL_Color color)
{
    container->SetBackgroundColor(color);
}

void GUI_ContainerUpdateLayout(GUI_Container* container)
{
    container->UpdateLayout();
}

// ==== Screens and callbacks ====
GUI_Screen* GUI_ScreenCreate(const char* name, GUI_Surface* surface)
{
    return new GUI_Screen(name, surface);
}

void GUI_ScreenSetContents(GUI_Screen* screen, GUI_Widget* widget)
{
    screen->SetContents(widget);
}

void GUI_ScreenSetBackground(GUI_Screen* screen, GUI_Surface* image)
{
    screen->SetBackground(image);
}

void GUI_ScreenSetBackgroundColor(GUI_Screen* screen, SDL_Color color)
{
    screen->SetBackgroundColor(color);
}

void GUI_ScreenSetFocusWidget(GUI_Screen* screen, GUI_Widget* widget)
{
    screen->SetFocusWidget(widget);
}

void GUI_ScreenClearFocusWidget(GUI_Screen* screen)
{
    screen->ClearFocusWidget();
}

GUI_Widget* GUI_ScreenGetFocusWidget(GUI_Screen* screen)
{
    return screen->GetFocusWidget();
}

void GUI_ScreenSetSurface(GUI_Screen* screen, GUI_Surface* surface)
{
    screen->SetSurface(surface);
}

GUI_Surface* GUI_ScreenGetSurface(GUI_Screen* screen)
{
    return screen->GetSurface();
}

void GUI_ScreenFlushUpdates(GUI_Screen* screen)
{
    screen->FlushUpdates();
}

void GUI_ScreenUpdateRect(GUI_Screen* screen, const SDL_Rect* rect)
{
    screen->UpdateRect(rect);
}

GUI_RealScreen* GUI_RealScreenCreate(const char* name, GUI_Surface* surface)
{
    return new GUI_RealScreen(name, surface);
}

GUI_Callback* GUI_CallbackCreate(void (*function)(void*), void (*releaseFunction)(void*), void* data)
{
    // Names every callback made here callback; function, releaseFunction and data are passed to it
    // unchanged.
    return new GUI_Callback("callback", function, releaseFunction, data);
}

void GUI_CallbackCall(GUI_Callback* callback)
{
    // Passes nullptr as the object, whereas a status callback fired by Notify receives the
    // drawable.
    callback->Call(nullptr);
}

// ==== Labels and pictures ====
GUI_Label* GUI_LabelCreate(const char* name, int x, int y, int w, int h, GUI_Font* font, const char* text)
{
    return new GUI_Label(name, x, y, w, h, font, text);
}

void GUI_LabelSetText(GUI_Label* label, const char* text)
{
    label->SetText(text);
}

const char* GUI_LabelGetText(GUI_Label* label)
{
    return label->GetText();
}

void GUI_LabelSetFont(GUI_Label* label, GUI_Font* font)
{
    label->SetFont(font);
}

void GUI_LabelSetTextColor(GUI_Label* label, int r, int g, int b)
{
    // The colour comes as three ints, not as an SDL_Color as for GUI_DrawableFill.
    label->SetTextColor(r, g, b);
}

void GUI_LabelSetAlpha(GUI_Label* label, int alpha)
{
    label->SetAlpha(alpha);
}

GUI_Picture* GUI_PictureCreate(const char* name, int x, int y, int w, int h, GUI_Surface* image)
{
    return new GUI_Picture(name, x, y, w, h, image);
}

void GUI_PictureSetImage(GUI_Picture* picture, GUI_Surface* image)
{
    picture->SetImage(image);
}

void GUI_PictureSetCaption(GUI_Picture* picture, GUI_Widget* caption)
{
    picture->SetCaption(caption);
}

// ==== Buttons ====
void GUI_AbstractButtonSetCaption(GUI_AbstractButton* button, GUI_Widget* caption)
{
    button->SetCaption(caption);
}

void GUI_AbstractButtonSetClick(GUI_AbstractButton* button, GUI_Callback* callback)
{
    button->SetClick(callback);
}

void GUI_AbstractButtonSetMouseOver(GUI_AbstractButton* button, GUI_Callback* callback)
{
    button->SetMouseOver(callback);
}

void GUI_AbstractButtonSetGlobalClick(GUI_Callback* callback)
{
    // A class-wide setting, so it takes no button.
    GUI_AbstractButton::SetGlobalClick(callback);
}

void GUI_AbstractButtonSetGlobalMouseOver(GUI_Callback* callback)
{
    // Also set on the class rather than on one button.
    GUI_AbstractButton::SetGlobalMouseOver(callback);
}

GUI_Button* GUI_ButtonCreate(const char* name, int x, int y, int w, int h)
{
    return new GUI_Button(name, x, y, w, h);
}

void GUI_ButtonSetNormalImage(GUI_Button* button, GUI_Surface* image)
{
    button->SetNormalImage(image);
}

void GUI_ButtonSetHighlightImage(GUI_Button* button, GUI_Surface* image)
{
    button->SetHighlightImage(image);
}

void GUI_ButtonSetPressedImage(GUI_Button* button, GUI_Surface* image)
{
    button->SetPressedImage(image);
}

void GUI_ButtonSetDisabledImage(GUI_Button* button, GUI_Surface* image)
{
    button->SetDisabledImage(image);
}

GUI_ToggleButton* GUI_ToggleButtonCreate(const char* name, int x, int y, int w, int h)
{
    return new GUI_ToggleButton(name, x, y, w, h);
}

void GUI_ToggleButtonSetOffNormalImage(GUI_ToggleButton* button, GUI_Surface* image)
{
    button->SetOffNormalImage(image);
}

void GUI_ToggleButtonSetOffHighlightImage(GUI_ToggleButton* button, GUI_Surface* image)
{
    button->SetOffHighlightImage(image);
}

void GUI_ToggleButtonSetOnNormalImage(GUI_ToggleButton* button, GUI_Surface* image)
{
    button->SetOnNormalImage(image);
}

void GUI_ToggleButtonSetOnHighlightImage(GUI_ToggleButton* button, GUI_Surface* image)
{
    button->SetOnHighlightImage(image);
}

// ==== Text entries, sliders, scroll and progress bars ====
GUI_TextEntry* GUI_TextEntryCreate(const char* name, int x, int y, int w, int h, GUI_Font* font, int maxLength)
{
    return new GUI_TextEntry(name, x, y, w, h, font, maxLength);
}

void GUI_TextEntrySetText(GUI_TextEntry* entry, const char* text)
{
    entry->SetText(text);
}

const char* GUI_TextEntryGetText(GUI_TextEntry* entry)
{
    return entry->GetText();
}

void GUI_TextEntrySetFont(GUI_TextEntry* entry, GUI_Font* font)
{
    entry->SetFont(font);
}

void GUI_TextEntrySetTextColor(GUI_TextEntry* entry, int r, int g, int b)
{
    entry->SetTextColor(r, g, b);
}

void GUI_TextEntrySetNormalImage(GUI_TextEntry* entry, GUI_Surface* image)
{
    entry->SetNormalImage(image);
}

void GUI_TextEntrySetHighlightImage(GUI_TextEntry* entry, GUI_Surface* image)
{
    entry->SetHighlightImage(image);
}

void GUI_TextEntrySetFocusImage(GUI_TextEntry* entry, GUI_Surface* image)
{
    entry->SetFocusImage(image);
}

void GUI_TextEntrySetCursorImage(GUI_TextEntry* entry, GUI_Surface* image)
{
    entry->SetCursorImage(image);
}

GUI_Slider* GUI_SliderCreate(const char* name, int x, int y, int w, int h)
{
    return new GUI_Slider(name, x, y, w, h);
}

int GUI_SliderGetPosition(GUI_Slider* slider)
{
    return slider->GetPosition();
}

void GUI_SliderSetPosition(GUI_Slider* slider, int position)
{
    slider->SetPosition(position);
}

void GUI_SliderSetPageStep(GUI_Slider* slider, int step)
{
    slider->SetPageStep(step);
}

void GUI_SliderSetMovedCallback(GUI_Slider* slider, GUI_Callback* callback)
{
    slider->SetMovedCallback(callback);
}

void GUI_SliderSetBackgroundImage(GUI_Slider* slider, GUI_Surface* image)
{
    slider->SetBackgroundImage(image);
}

void GUI_SliderSetKnobImage(GUI_Slider* slider, GUI_Surface* image)
{
    slider->SetKnobImage(image);
}

GUI_ScrollBar* GUI_ScrollBarCreate(const char* name, int x, int y, int w, int h)
{
    return new GUI_ScrollBar(name, x, y, w, h);
}

int GUI_ScrollBarGetPosition(GUI_ScrollBar* bar)
{
    return bar->GetPosition();
}

void GUI_ScrollBarSetPosition(GUI_ScrollBar* bar, int position)
{
    bar->SetPosition(position);
}

void GUI_ScrollBarSetPageStep(GUI_ScrollBar* bar, int step)
{
    bar->SetPageStep(step);
}

void GUI_ScrollBarSetMovedCallback(GUI_ScrollBar* bar, GUI_Callback* callback)
{
    bar->SetMovedCallback(callback);
}

void GUI_ScrollBarSetBackgroundImage(GUI_ScrollBar* bar, GUI_Surface* image)
{
    bar->SetBackgroundImage(image);
}

void GUI_ScrollBarSetKnobImage(GUI_ScrollBar* bar, GUI_Surface* image)
{
    bar->SetKnobImage(image);
}

GUI_ProgressBar* GUI_ProgressBarCreate(const char* name, int x, int y, int w, int h)
{
    return new GUI_ProgressBar(name, x, y, w, h);
}

void GUI_ProgressBarSetPosition(GUI_ProgressBar* bar, double position)
{
    // The position is a double here, while slider and scroll bar positions are ints.
    bar->SetPosition(position);
}

void GUI_ProgressBarSetImage1(GUI_ProgressBar* bar, GUI_Surface* image)
{
    bar->SetImage1(image);
}

void GUI_ProgressBarSetImage2(GUI_ProgressBar* bar, GUI_Surface* image)
{
    bar->SetImage2(image);
}

// ==== Panels, card stacks and layouts ====
GUI_Panel* GUI_PanelCreate(const char* name, int x, int y, int w, int h)
{
    return new GUI_Panel(name, x, y, w, h);
}

void GUI_PanelSetLayout(GUI_Panel* panel, GUI_Layout* layout)
{
    panel->SetLayout(layout);
}

void GUI_PanelSetDragable(GUI_Panel* panel, int dragable)
{
    panel->SetDragable(dragable);
}

int GUI_PanelIsDragable(GUI_Panel* panel)
{
    return panel->IsDragable();
}

GUI_CardStack* GUI_CardStackCreate(const char* name, int x, int y, int w, int h)
{
    return new GUI_CardStack(name, x, y, w, h);
}

void GUI_CardStackNext(GUI_CardStack* stack)
{
    stack->Next();
}

void GUI_CardStackPrev(GUI_CardStack* stack)
{
    stack->Prev();
}

void GUI_CardStackShowIndex(GUI_CardStack* stack, int index)
{
    stack->ShowIndex(index);
}

void GUI_CardStackShow(GUI_CardStack* stack, const char* name)
{
    stack->Show(name);
}

int GUI_CardStackGetIndex(GUI_CardStack* stack)
{
    return stack->GetIndex();
}

GUI_VBoxLayout* GUI_VBoxLayoutCreate()
{
    // Every layout made here is named vbox.
    return new GUI_VBoxLayout("vbox");
}

void GUI_LayoutLayout(GUI_Layout* layout, GUI_Container* container)
{
    layout->Layout(container);
}

// ==== Type checks and fonts ====
int GUI_ButtonCheck(GUI_Object* object)
{
    // dynamic_cast also accepts classes derived from GUI_Button and yields 0 for a null object;
    // the checks below follow the same rule.
    return dynamic_cast<GUI_Button*>(object) ? 1 : 0;
}

int GUI_CardStackCheck(GUI_Object* object)
{
    return dynamic_cast<GUI_CardStack*>(object) ? 1 : 0;
}

int GUI_LabelCheck(GUI_Object* object)
{
    return dynamic_cast<GUI_Label*>(object) ? 1 : 0;
}

int GUI_PanelCheck(GUI_Object* object)
{
    return dynamic_cast<GUI_Panel*>(object) ? 1 : 0;
}

int GUI_PictureCheck(GUI_Object* object)
{
    return dynamic_cast<GUI_Picture*>(object) ? 1 : 0;
}

int GUI_ProgressBarCheck(GUI_Object* object)
{
    return dynamic_cast<GUI_ProgressBar*>(object) ? 1 : 0;
}

int GUI_ScrollBarCheck(GUI_Object* object)
{
    return dynamic_cast<GUI_ScrollBar*>(object) ? 1 : 0;
}

int GUI_SliderCheck(GUI_Object* object)
{
    return dynamic_cast<GUI_Slider*>(object) ? 1 : 0;
}

int GUI_TextEntryCheck(GUI_Object* object)
{
    return dynamic_cast<GUI_TextEntry*>(object) ? 1 : 0;
}

int GUI_ToggleButtonCheck(GUI_Object* object)
{
    return dynamic_cast<GUI_ToggleButton*>(object) ? 1 : 0;
}

GUI_Font* GUI_FontLoadTrueType(const char* fileName, int pointSize)
{
    return new GUI_TrueTypeFont(fileName, pointSize);
}

GUI_Font* GUI_FontLoadBitmap(const char* imageName)
{
    // The image is split into 256 equal cells; colours passed to the render functions are not used
    // by this font.
    return new GUI_FastFont(imageName);
}

GUI_Surface* GUI_FontRenderFast(GUI_Font* font, const char* s, SDL_Color color)
{
    // For a bitmap font this returns null on empty text, and each call makes a new surface.
    return font->RenderFast(s, color);
}

GUI_Surface* GUI_FontRenderQuality(GUI_Font* font, const char* s, SDL_Color color)
{
    return font->RenderQuality(s, color);
}

void GUI_FontRenderText(GUI_Font* font, GUI_Surface* target, const char* s, int x, int y)
{
    // A bitmap font drops characters that would pass the target's right edge.
    font->RenderText(target, s, x, y);
}

SDL_Rect GUI_FontGetTextSize(GUI_Font* font, const char* s)
{
    // For a bitmap font the width is length times cell width, capped at 65535: 5 characters of 8
    // pixels give 40.
    return font->GetTextSize(s);
}
