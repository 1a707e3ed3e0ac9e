/*
 * Declares plain functions over the toolkit's classes, grouped by class. Each group has a Create
 * function that builds an object from the constructor's arguments and returns a pointer, followed
 * by functions that take that pointer first and call one method on it. Integers stand in for
 * booleans and flag sets, and SDL types carry rectangles, colours and events. The Check functions
 * test an arbitrary GUI_Object's class before a caller casts it. There is no Destroy function
 * here: a GUI_Object's count starts at 1, and GUI_ObjectDecRef from Object.h deletes the object
 * when the count reaches 0.
 */
#ifndef GUI_FLAT_INTERFACE_H
#define GUI_FLAT_INTERFACE_H

// The toolkit as plain functions: GUI_<Class>Create makes an object with
// the constructor's arguments, GUI_<Class><Method> calls the method on it.
// Every function only forwards.

#include "oldgui/Object.h"
#include "oldgui/Surface.h"

#include <SDL.h>

// Only declared: callers handle these as opaque pointers, so this header needs no class
// definitions beyond GUI_Object and GUI_Surface.
class GUI_Callback;
class GUI_CardStack;
class GUI_Container;
class GUI_Drawable;
class GUI_Font;
class GUI_Label;
class GUI_Layout;
class GUI_Panel;
class GUI_Picture;
class GUI_ProgressBar;
class GUI_RealScreen;
class GUI_Screen;
class GUI_ScrollBar;
class GUI_Slider;
class GUI_TextEntry;
class GUI_ToggleButton;
class GUI_Button;
class GUI_AbstractButton;
class GUI_VBoxLayout;
class GUI_Widget;

GUI_Drawable* GUI_DrawableCreate(const char* name, int x, int y, int w, int h);
void GUI_DrawableDoUpdate(GUI_Drawable* drawable, int force);
// In the label and the knob track, Update draws nothing unless force is nonzero and the widget has
// a parent.
void GUI_DrawableUpdate(GUI_Drawable* drawable, int force);
void GUI_DrawableDraw(GUI_Drawable* drawable, GUI_Surface* image, const SDL_Rect* src, const SDL_Rect* dst);
void GUI_DrawableErase(GUI_Drawable* drawable, const SDL_Rect* area);
void GUI_DrawableFill(GUI_Drawable* drawable, const SDL_Rect* area, SDL_Color color);
// Subtracting xoffset and yoffset from the mouse coordinates gives the point in the parent's
// space. The knob track returns 1 for events it consumed and passes the others on to the widget's
// own Event.
int GUI_DrawableEvent(GUI_Drawable* drawable, const SDL_Event* event, int xoffset, int yoffset);
void GUI_DrawableClicked(GUI_Drawable* drawable, int x, int y);
void GUI_DrawableMouseOver(GUI_Drawable* drawable, int x, int y);
void GUI_DrawableRemoveWidget(GUI_Drawable* drawable, GUI_Widget* widget);
int GUI_DrawableGetWidth(GUI_Drawable* drawable);
int GUI_DrawableGetHeight(GUI_Drawable* drawable);
// Returned by value, so changing the copy does not move the drawable.
SDL_Rect GUI_DrawableGetArea(GUI_Drawable* drawable);
void GUI_DrawableSetPosition(GUI_Drawable* drawable, int x, int y);
void GUI_DrawableSetSize(GUI_Drawable* drawable, int w, int h);
int GUI_DrawableGetFlags(GUI_Drawable* drawable);
int GUI_DrawableGetFlagDelta(GUI_Drawable* drawable);
void GUI_DrawableWriteFlags(GUI_Drawable* drawable, int mask, int bits);
void GUI_DrawableSetFlags(GUI_Drawable* drawable, int bits);
void GUI_DrawableClearFlags(GUI_Drawable* drawable, int bits);
// The label and the knob track call MarkChanged after each visible change.
void GUI_DrawableMarkChanged(GUI_Drawable* drawable);
void GUI_DrawableSetStatusCallback(GUI_Drawable* drawable, GUI_Callback* callback);
// The knob track's Erase calls TileImage with offsets 0, 0 to cover the erased area with its
// background image.
void GUI_DrawableTileImage(GUI_Drawable* drawable, GUI_Surface* image, const SDL_Rect* rect, int xoffset,
                           int yoffset);

GUI_Widget* GUI_WidgetCreate(const char* name, int x, int y, int w, int h);
void GUI_WidgetSetAlign(GUI_Widget* widget, int bits);
// Labels and knob tracks make themselves transparent on creation. The knob track's Erase then runs
// the widget's own Erase first and tiles its background after it.
void GUI_WidgetSetTransparent(GUI_Widget* widget, int transparent);
void GUI_WidgetSetEnabled(GUI_Widget* widget, int enabled);
void GUI_WidgetSetState(GUI_Widget* widget, int on);
int GUI_WidgetGetState(GUI_Widget* widget);
void GUI_WidgetSetFocus(GUI_Widget* widget, int focus);
int GUI_WidgetHasFocus(GUI_Widget* widget);
void GUI_WidgetSetFocusCallback(GUI_Widget* widget, GUI_Callback* callback);
void GUI_WidgetSetUnfocusCallback(GUI_Widget* widget, GUI_Callback* callback);
GUI_Drawable* GUI_WidgetGetParent(GUI_Widget* widget);
void GUI_WidgetSetParent(GUI_Widget* widget, GUI_Drawable* parent);
// A label reports TYPE_LABEL, which its constructor sets.
int GUI_WidgetGetType(GUI_Widget* widget);

GUI_Container* GUI_ContainerCreate(const char* name, int x, int y, int w, int h);
void GUI_ContainerAdd(GUI_Container* container, GUI_Widget* widget);
void GUI_ContainerRemove(GUI_Container* container, GUI_Widget* widget);
int GUI_ContainerContains(GUI_Container* container, GUI_Widget* widget);
GUI_Widget* GUI_ContainerGetChild(GUI_Container* container, int index);
int GUI_ContainerGetCount(GUI_Container* container);
void GUI_ContainerSetChildFlags(GUI_Container* container, int bits);
void GUI_ContainerClearChildFlags(GUI_Container* container, int bits);
void GUI_ContainerSetXOffset(GUI_Container* container, int offset);
void GUI_ContainerSetYOffset(GUI_Container* container, int offset);
void GUI_ContainerSetBackground(GUI_Container* container, GUI_Surface* image);
void GUI_ContainerSetBackgroundColor(GUI_Container* container, SDL_Color color);
void GUI_ContainerUpdateLayout(GUI_Container* container);

GUI_Screen* GUI_ScreenCreate(const char* name, GUI_Surface* surface);
void GUI_ScreenSetContents(GUI_Screen* screen, GUI_Widget* widget);
void GUI_ScreenSetBackground(GUI_Screen* screen, GUI_Surface* image);
void GUI_ScreenSetBackgroundColor(GUI_Screen* screen, SDL_Color color);
void GUI_ScreenSetFocusWidget(GUI_Screen* screen, GUI_Widget* widget);
void GUI_ScreenClearFocusWidget(GUI_Screen* screen);
GUI_Widget* GUI_ScreenGetFocusWidget(GUI_Screen* screen);
void GUI_ScreenSetSurface(GUI_Screen* screen, GUI_Surface* surface);
GUI_Surface* GUI_ScreenGetSurface(GUI_Screen* screen);
void GUI_ScreenFlushUpdates(GUI_Screen* screen);
void GUI_ScreenUpdateRect(GUI_Screen* screen, const SDL_Rect* rect);

GUI_RealScreen* GUI_RealScreenCreate(const char* name, GUI_Surface* surface);

// Named "callback".
GUI_Callback* GUI_CallbackCreate(void (*function)(void*), void (*releaseFunction)(void*), void* data);
void GUI_CallbackCall(GUI_Callback* callback);

// A null text becomes a single space. The text is copied, cut to 255 bytes at a UTF-8 character
// boundary, and rendered at once with the font's RenderQuality in white. A null font leaves the
// label without an image, so it draws nothing and measures 0 x 0.
GUI_Label* GUI_LabelCreate(const char* name, int x, int y, int w, int h, GUI_Font* font, const char* text);
// Null clears both the text and the image. A text equal to the current one after cutting changes
// nothing and skips the render.
void GUI_LabelSetText(GUI_Label* label, const char* text);
// Points into the label's own buffer, which the next SetText overwrites, so copy the text to keep
// it.
const char* GUI_LabelGetText(GUI_Label* label);
// Renders again only when the label already has an image; a label without one does not gain one
// here.
void GUI_LabelSetFont(GUI_Label* label, GUI_Font* font);
// GUI_Label casts each channel to Uint8, so 300 becomes 44. With no rendered image, the colour
// waits for the next render.
void GUI_LabelSetTextColor(GUI_Label* label, int r, int g, int b);
// Applies to the current image only. SetText, SetFont and SetTextColor render a new image, so the
// alpha must be set again after them. GUI_Label takes a Uint8, so values run from 0 to 255.
void GUI_LabelSetAlpha(GUI_Label* label, int alpha);

GUI_Picture* GUI_PictureCreate(const char* name, int x, int y, int w, int h, GUI_Surface* image);
void GUI_PictureSetImage(GUI_Picture* picture, GUI_Surface* image);
void GUI_PictureSetCaption(GUI_Picture* picture, GUI_Widget* caption);

void GUI_AbstractButtonSetCaption(GUI_AbstractButton* button, GUI_Widget* caption);
void GUI_AbstractButtonSetClick(GUI_AbstractButton* button, GUI_Callback* callback);
void GUI_AbstractButtonSetMouseOver(GUI_AbstractButton* button, GUI_Callback* callback);
void GUI_AbstractButtonSetGlobalClick(GUI_Callback* callback);
void GUI_AbstractButtonSetGlobalMouseOver(GUI_Callback* callback);

GUI_Button* GUI_ButtonCreate(const char* name, int x, int y, int w, int h);
void GUI_ButtonSetNormalImage(GUI_Button* button, GUI_Surface* image);
void GUI_ButtonSetHighlightImage(GUI_Button* button, GUI_Surface* image);
void GUI_ButtonSetPressedImage(GUI_Button* button, GUI_Surface* image);
void GUI_ButtonSetDisabledImage(GUI_Button* button, GUI_Surface* image);

GUI_ToggleButton* GUI_ToggleButtonCreate(const char* name, int x, int y, int w, int h);
void GUI_ToggleButtonSetOffNormalImage(GUI_ToggleButton* button, GUI_Surface* image);
void GUI_ToggleButtonSetOffHighlightImage(GUI_ToggleButton* button, GUI_Surface* image);
void GUI_ToggleButtonSetOnNormalImage(GUI_ToggleButton* button, GUI_Surface* image);
void GUI_ToggleButtonSetOnHighlightImage(GUI_ToggleButton* button, GUI_Surface* image);

GUI_TextEntry* GUI_TextEntryCreate(const char* name, int x, int y, int w, int h, GUI_Font* font, int maxLength);
void GUI_TextEntrySetText(GUI_TextEntry* entry, const char* text);
const char* GUI_TextEntryGetText(GUI_TextEntry* entry);
void GUI_TextEntrySetFont(GUI_TextEntry* entry, GUI_Font* font);
void GUI_TextEntrySetTextColor(GUI_TextEntry* entry, int r, int g, int b);
void GUI_TextEntrySetNormalImage(GUI_TextEntry* entry, GUI_Surface* image);
void GUI_TextEntrySetHighlightImage(GUI_TextEntry* entry, GUI_Surface* image);
void GUI_TextEntrySetFocusImage(GUI_TextEntry* entry, GUI_Surface* image);
void GUI_TextEntrySetCursorImage(GUI_TextEntry* entry, GUI_Surface* image);

GUI_Slider* GUI_SliderCreate(const char* name, int x, int y, int w, int h);
int GUI_SliderGetPosition(GUI_Slider* slider);
void GUI_SliderSetPosition(GUI_Slider* slider, int position);
void GUI_SliderSetPageStep(GUI_Slider* slider, int step);
void GUI_SliderSetMovedCallback(GUI_Slider* slider, GUI_Callback* callback);
void GUI_SliderSetBackgroundImage(GUI_Slider* slider, GUI_Surface* image);
void GUI_SliderSetKnobImage(GUI_Slider* slider, GUI_Surface* image);

GUI_ScrollBar* GUI_ScrollBarCreate(const char* name, int x, int y, int w, int h);
int GUI_ScrollBarGetPosition(GUI_ScrollBar* bar);
void GUI_ScrollBarSetPosition(GUI_ScrollBar* bar, int position);
void GUI_ScrollBarSetPageStep(GUI_ScrollBar* bar, int step);
void GUI_ScrollBarSetMovedCallback(GUI_ScrollBar* bar, GUI_Callback* callback);
void GUI_ScrollBarSetBackgroundImage(GUI_ScrollBar* bar, GUI_Surface* image);
void GUI_ScrollBarSetKnobImage(GUI_ScrollBar* bar, GUI_Surface* image);

GUI_ProgressBar* GUI_ProgressBarCreate(const char* name, int x, int y, int w, int h);
void GUI_ProgressBarSetPosition(GUI_ProgressBar* bar, double position);
void GUI_ProgressBarSetImage1(GUI_ProgressBar* bar, GUI_Surface* image);
void GUI_ProgressBarSetImage2(GUI_ProgressBar* bar, GUI_Surface* image);

GUI_Panel* GUI_PanelCreate(const char* name, int x, int y, int w, int h);
void GUI_PanelSetLayout(GUI_Panel* panel, GUI_Layout* layout);
void GUI_PanelSetDragable(GUI_Panel* panel, int dragable);
int GUI_PanelIsDragable(GUI_Panel* panel);

GUI_CardStack* GUI_CardStackCreate(const char* name, int x, int y, int w, int h);
void GUI_CardStackNext(GUI_CardStack* stack);
void GUI_CardStackPrev(GUI_CardStack* stack);
void GUI_CardStackShowIndex(GUI_CardStack* stack, int index);
void GUI_CardStackShow(GUI_CardStack* stack, const char* name);
int GUI_CardStackGetIndex(GUI_CardStack* stack);

// Named "vbox".
GUI_VBoxLayout* GUI_VBoxLayoutCreate();
// The base GUI_Layout's Layout does nothing, so a plain layout leaves the children where they are.
void GUI_LayoutLayout(GUI_Layout* layout, GUI_Container* container);

// 1 when the object is of that class.
int GUI_ButtonCheck(GUI_Object* object);
int GUI_CardStackCheck(GUI_Object* object);
int GUI_LabelCheck(GUI_Object* object);
int GUI_PanelCheck(GUI_Object* object);
int GUI_PictureCheck(GUI_Object* object);
int GUI_ProgressBarCheck(GUI_Object* object);
int GUI_ScrollBarCheck(GUI_Object* object);
int GUI_SliderCheck(GUI_Object* object);
int GUI_TextEntryCheck(GUI_Object* object);
int GUI_ToggleButtonCheck(GUI_Object* object);

GUI_Font* GUI_FontLoadTrueType(const char* fileName, int pointSize);
GUI_Font* GUI_FontLoadBitmap(const char* imageName);
// The caller owns the surface returned. The base GUI_Font throws GUI_Exception here, so only a
// font that overrides these two can render.
GUI_Surface* GUI_FontRenderFast(GUI_Font* font, const char* s, SDL_Color color);
GUI_Surface* GUI_FontRenderQuality(GUI_Font* font, const char* s, SDL_Color color);
// On the base GUI_Font this draws nothing.
void GUI_FontRenderText(GUI_Font* font, GUI_Surface* target, const char* s, int x, int y);
// The base GUI_Font throws GUI_Exception; a font that overrides it returns a rectangle whose x and
// y are 0.
SDL_Rect GUI_FontGetTextSize(GUI_Font* font, const char* s);

#endif
