/*
 * Builds one object of each toolkit kind through the plain C-style GUI_ functions and checks,
 * through class methods or other plain getters, that each call had its effect. Each row pairs the
 * names of the calls it covers with a check lambda that creates, acts, reads back and drops its
 * own references before returning. The rows do not depend on each other except through the shared
 * callback counter. The final loop runs the rows in order and, on a false result, reports the
 * row's call names.
 */
#include "GuiTestSupport.h"

#include "oldgui/Button.h"
#include "oldgui/Font.h"
#include "oldgui/CardStack.h"
#include "oldgui/FlatInterface.h"
#include "oldgui/Label.h"
#include "oldgui/Panel.h"
#include "oldgui/Picture.h"
#include "oldgui/ProgressBar.h"
#include "oldgui/RealScreen.h"
#include "oldgui/ScrollBar.h"
#include "oldgui/Slider.h"
#include "oldgui/TextEntry.h"
#include "oldgui/ToggleButton.h"
#include "oldgui/VBoxLayout.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

// Each row makes an object through the plain functions and checks through
// the class that the call arrived.
TEST_F(ToolkitTest, PlainFunctionsForwardToTheirClasses)
{
    // A row's call string is only a label for the failure message; its check returns true when
    // every expectation in it held.
    struct Row
    {
        const char* call;
        std::function<bool()> check;
    };
    // Only the callback row touches this counter, so it is still zero when that row runs and the
    // check can expect exactly 1.
    int calls = 0;
    // Captures nothing, so it converts to a plain function pointer for GUI_CallbackCreate and
    // reaches the counter through the data pointer.
    const auto count = [](void* data) { ++*static_cast<int*>(data); };
    const Row rows[] = {
        {"GUI_WidgetCreate, GUI_WidgetSetAlign",
         [] {
             GUI_Widget* w = GUI_WidgetCreate("w", 1, 2, 3, 4);
             GUI_WidgetSetAlign(w, GUI_FLAG_HORIZ_RIGHT);
             // Masks with GUI_FLAG_ALIGN_MASK so that other drawable flags do not spoil the
             // comparison; y must still be the 2 given at creation, and a plain widget's type is
             // 0.
             const bool ok = (GUI_DrawableGetFlags(w) & GUI_FLAG_ALIGN_MASK) == GUI_FLAG_HORIZ_RIGHT &&
                             GUI_DrawableGetArea(w).y == 2 && GUI_WidgetGetType(w) == 0;
             GUI_ObjectDecRef(w);
             return ok;
         }},
        {"GUI_ContainerAdd, GUI_ContainerRemove, GUI_ContainerGetCount",
         [] {
             GUI_Container* c = GUI_ContainerCreate("c", 0, 0, 10, 10);
             GUI_Widget* w = GUI_WidgetCreate("w", 0, 0, 1, 1);
             GUI_ContainerAdd(c, w);
             const bool added = GUI_ContainerGetCount(c) == 1 && GUI_ContainerGetChild(c, 0) == w &&
                                GUI_WidgetGetParent(w) == c && GUI_ContainerContains(c, w);
             GUI_ContainerRemove(c, w);
             // The removal must leave w with its count back to what it was before
             // GUI_ContainerAdd; the row expects the DecRef that then releases w to return 1.
             const bool ok = added && GUI_ContainerGetCount(c) == 0 && GUI_ObjectDecRef(w) == 1;
             GUI_ObjectDecRef(c);
             return ok;
         }},
        {"GUI_CallbackCreate, GUI_CallbackCall",
         [&calls, count] {
             GUI_Callback* cb = GUI_CallbackCreate(count, nullptr, &calls);
             GUI_CallbackCall(cb);
             const bool ok = calls == 1 && cb->CheckName("callback") == 0;
             GUI_ObjectDecRef(cb);
             return ok;
         }},
        {"GUI_ScreenCreate, GUI_ScreenSetFocusWidget",
         [this] {
             GUI_Screen* s = GUI_ScreenCreate("s", m_target);
             GUI_Widget* w = GUI_WidgetCreate("w", 0, 0, 1, 1);
             GUI_ScreenSetFocusWidget(s, w);
             const bool ok = s && GUI_ScreenGetFocusWidget(s) == w && GUI_WidgetHasFocus(w) &&
                             GUI_ScreenGetSurface(s) == m_target && GUI_DrawableGetWidth(s) == WIDTH;
             // Focus is cleared before either reference is dropped, so the screen is not left
             // pointing at w when w is released.
             GUI_ScreenClearFocusWidget(s);
             GUI_ObjectDecRef(w);
             GUI_ObjectDecRef(s);
             return ok;
         }},
        {"GUI_RealScreenCreate",
         [this] {
             GUI_RealScreen* s = GUI_RealScreenCreate("r", m_target);
             const SDL_Rect r{0, 0, 5, 5};
             GUI_ScreenUpdateRect(s, &r);
             // The one rectangle just queued should make one pending update, and the flush should
             // bring the count back to zero.
             const bool ok = s->GetPendingUpdateCount() == 1;
             GUI_ScreenFlushUpdates(s);
             const bool flushed = s->GetPendingUpdateCount() == 0;
             GUI_ObjectDecRef(s);
             return ok && flushed;
         }},
        {"GUI_LabelCreate, GUI_LabelSetText",
         [] {
             GUI_Label* l = GUI_LabelCreate("l", 0, 0, 10, 10, nullptr, "a");
             GUI_LabelSetText(l, "b");
             const bool ok = std::string(GUI_LabelGetText(l)) == "b" && GUI_LabelCheck(l) && !GUI_ButtonCheck(l);
             GUI_ObjectDecRef(l);
             return ok;
         }},
        {"GUI_ButtonCreate, GUI_ButtonCheck",
         [] {
             GUI_Button* b = GUI_ButtonCreate("b", 0, 0, 10, 10);
             // The type numbers 0, 1 and 2 in these rows tell a plain widget, a button and a
             // toggle button apart.
             const bool ok = GUI_ButtonCheck(b) && !GUI_ToggleButtonCheck(b) && GUI_WidgetGetType(b) == 1;
             GUI_ObjectDecRef(b);
             return ok;
         }},
        {"GUI_ToggleButtonCreate, GUI_WidgetSetState",
         [] {
             GUI_ToggleButton* t = GUI_ToggleButtonCreate("t", 0, 0, 10, 10);
             GUI_WidgetSetState(t, 1);
             const bool ok = GUI_ToggleButtonCheck(t) && GUI_WidgetGetState(t) && t->GetType() == 2;
             GUI_ObjectDecRef(t);
             return ok;
         }},
        {"GUI_PictureCreate, GUI_PictureSetImage",
         [] {
             GUI_Picture* p = GUI_PictureCreate("p", 0, 0, 10, 10, nullptr);
             GUI_Surface* image = Solid(2, 2, 0);
             GUI_PictureSetImage(p, image);
             // A count of 2 means the test's own reference from Solid plus the one the picture
             // took; the test then drops its own before releasing the picture.
             const bool ok = GUI_PictureCheck(p) && p->GetImage() == image && image->GetRefCount() == 2;
             GUI_ObjectDecRef(image);
             GUI_ObjectDecRef(p);
             return ok;
         }},
        {"GUI_TextEntryCreate, GUI_TextEntrySetText",
         [] {
             GUI_TextEntry* e = GUI_TextEntryCreate("e", 0, 0, 10, 10, nullptr, 5);
             GUI_TextEntrySetText(e, "abc");
             const bool ok = std::string(GUI_TextEntryGetText(e)) == "abc" && GUI_TextEntryCheck(e);
             GUI_ObjectDecRef(e);
             return ok;
         }},
        {"GUI_SliderCreate, GUI_SliderSetPosition",
         [] {
             GUI_Slider* s = GUI_SliderCreate("s", 0, 0, 100, 10);
             GUI_SliderSetPosition(s, 42);
             const bool ok = GUI_SliderGetPosition(s) == 42 && GUI_SliderCheck(s) && !GUI_ScrollBarCheck(s);
             GUI_ObjectDecRef(s);
             return ok;
         }},
        {"GUI_ScrollBarCreate, GUI_ScrollBarSetPosition, GUI_ScrollBarSetPageStep",
         [] {
             GUI_ScrollBar* s = GUI_ScrollBarCreate("s", 0, 0, 10, 100);
             GUI_ScrollBarSetPosition(s, 7);
             GUI_ScrollBarSetPageStep(s, 3);
             const bool ok = GUI_ScrollBarGetPosition(s) == 7 && s->GetPageStep() == 3 && GUI_ScrollBarCheck(s);
             GUI_ObjectDecRef(s);
             return ok;
         }},
        {"GUI_ProgressBarCreate, GUI_ProgressBarSetPosition",
         [] {
             GUI_ProgressBar* p = GUI_ProgressBarCreate("p", 0, 0, 10, 10);
             GUI_ProgressBarSetPosition(p, 0.25);
             const bool ok = p->GetPosition() == 0.25 && GUI_ProgressBarCheck(p);
             GUI_ObjectDecRef(p);
             return ok;
         }},
        {"GUI_PanelCreate, GUI_PanelSetLayout, GUI_VBoxLayoutCreate",
         [] {
             GUI_Panel* p = GUI_PanelCreate("p", 0, 0, 10, 100);
             GUI_VBoxLayout* layout = GUI_VBoxLayoutCreate();
             GUI_PanelSetLayout(p, layout);
             GUI_PanelSetDragable(p, 1);
             GUI_Widget* w = GUI_WidgetCreate("w", 0, 0, 10, 20);
             GUI_ContainerAdd(p, w);
             // The widget was created at y 0, so y 40 inside the 100-tall panel can only come from
             // the vertical layout placing it.
             const bool ok = GUI_DrawableGetArea(w).y == 40 && GUI_PanelIsDragable(p) && GUI_PanelCheck(p) &&
                             layout->CheckName("vbox") == 0;
             GUI_ObjectDecRef(w);
             GUI_ObjectDecRef(layout);
             GUI_ObjectDecRef(p);
             return ok;
         }},
        {"GUI_CardStackCreate, GUI_CardStackShow",
         [] {
             GUI_CardStack* c = GUI_CardStackCreate("c", 0, 0, 10, 10);
             for (const char* name : {"x", "y"})
             {
                 GUI_Widget* w = GUI_WidgetCreate(name, 0, 0, 1, 1);
                 GUI_ContainerAdd(c, w);
                 // The test's reference is dropped right after adding, so from here on the card
                 // stack alone keeps each child alive.
                 GUI_ObjectDecRef(w);
             }
             GUI_CardStackShow(c, "y");
             // "y" was added second, so showing it by name gives index 1; with only two cards, the
             // following Next wraps round to index 0.
             const bool shown = GUI_CardStackGetIndex(c) == 1;
             GUI_CardStackNext(c);
             const bool ok = shown && GUI_CardStackGetIndex(c) == 0 && GUI_CardStackCheck(c);
             GUI_ObjectDecRef(c);
             return ok;
         }},
        {"GUI_FontLoadTrueType, GUI_FontGetTextSize",
         [] {
             // TTF is set up and shut down within this row alone, so the font and the rendered
             // text are released before TTF_Quit.
             TTF_Init();
             GUI_Font* f = GUI_FontLoadTrueType(MARBLEFALL_TEST_FONT, 12);
             const SDL_Rect size = GUI_FontGetTextSize(f, "abc");
             GUI_Surface* text = GUI_FontRenderQuality(f, "abc", SDL_Color{});
             // The surface rendered from "abc" must be exactly as wide as GUI_FontGetTextSize
             // measured it.
             const bool ok = size.w > 0 && text && text->GetWidth() == size.w;
             GUI_ObjectDecRef(text);
             GUI_ObjectDecRef(f);
             TTF_Quit();
             return ok;
         }},
    };
    // A row that returns false does not stop the loop; every row still runs, and each failure
    // names its calls.
    for (const Row& row : rows)
        EXPECT_TRUE(row.check()) << row.call;
}
