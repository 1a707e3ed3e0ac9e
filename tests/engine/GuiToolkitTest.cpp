/*
 * Tests the toolkit's flag notices, mouse routing, container ownership, vertical layout, focus,
 * clipping, update merging, tiling, erasing, dragging, card stacks, callbacks and object
 * lifetimes. ToolkitTest supplies a screen over a 200 x 150 target. TreeTest adds a full-size root
 * panel held by that screen. Its Add hands each new widget's only reference to its parent. Tests
 * drive the tree with synthetic SDL events through Send and read pixels back after Redraw.
 * Lifetimes are checked by comparing GUI_Object::GetLiveCount before and after, so every reference
 * a test takes must be dropped before its final count.
 */
#include "GuiTestSupport.h"

#include "engine/kaRefPtr.h"
#include "oldgui/Button.h"
#include "oldgui/CardStack.h"
#include "oldgui/Container.h"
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

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Sections:
//   Helpers and fixture
//   Drawables and flags
//   Mouse routing
//   Containers, layout and focus
//   Clipping, updates and tiling
//   Panels, card stacks and callbacks
//   Object lifetimes

// ==== Helpers and fixture ====
namespace
{
// A plain widget that records what the toolkit calls on it.
class ProbeWidget : public GUI_Widget
{
public:
    ProbeWidget(const char* name, int x, int y, int w, int h) : GUI_Widget(name, x, y, w, h) {}

    // Only x and y of the rectangle are used; the size is left at zero. The routing test shows the
    // coordinates are in the parent's space, not the widget's own.
    void Clicked(int x, int y) override { clicks.push_back(SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0}); }
    // Counts entries only: the routing test expects a second motion inside the widget to leave
    // this at 1.
    void MouseOver(int, int) override { ++mouseOvers; }
    // Records each force value instead of drawing, so a probe never paints pixels.
    void Update(int force) override { updates.push_back(force); }

    std::vector<SDL_Rect> clicks;
    int mouseOvers = 0;
    std::vector<int> updates;
};

// A screen whose contents are a full-size panel, the usual root of a tree.
class TreeTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_root = new GUI_Panel("root", 0, 0, WIDTH, HEIGHT);
        m_screen->SetContents(m_root);
        // SetContents gives the screen its own reference, so dropping the creator's leaves m_root
        // borrowed and alive until TearDown releases the screen.
        m_root->DecRef();
    }

    // Adds a freshly made widget to parent, which then holds it alone.
    template <class T>
    T* Add(GUI_Container* parent, T* widget)
    {
        // AddWidget takes a reference; the container test sees the count rise from 1 to 2.
        parent->AddWidget(widget);
        // Drops the creator's reference so the parent is the sole holder; the returned pointer is
        // borrowed and valid only while the parent keeps the widget.
        widget->DecRef();
        return widget;
    }

    GUI_Panel* m_root = nullptr;
};
}

// ==== Drawables and flags ====
TEST(GUI_Drawable, FlagWritesNotifyExactlyTheBitsThatChanged)
{
    CallRecorder status("status");
    GUI_Callback* callback = status.MakeCallback();
    GUI_Widget* widget = new GUI_Widget("widget", 0, 0, 10, 10);
    widget->SetStatusCallback(callback);
    // The widget keeps its own reference to the callback, so the one from MakeCallback can go now
    // and the callback still fires below.
    callback->DecRef();

    // INSIDE was clear, so this is a change: one status call, and the delta holds just that bit.
    widget->SetFlags(GUI_FLAG_INSIDE);
    EXPECT_EQ(status.Calls(), 1);
    EXPECT_EQ(widget->GetFlagDelta(), GUI_FLAG_INSIDE);
    widget->SetFlags(GUI_FLAG_INSIDE);
    EXPECT_EQ(status.Calls(), 1) << "writing bits already set is no change";
    // INSIDE is already set, so of the two bits written only PRESSED changes and is reported.
    widget->WriteFlags(-1, GUI_FLAG_INSIDE | GUI_FLAG_PRESSED);
    EXPECT_EQ(widget->GetFlagDelta(), GUI_FLAG_PRESSED);
    // DISABLED was never set, so clearing it is no change; the delta is the two bits that really
    // went from 1 to 0. The three status calls come from this line and the two writes above.
    widget->ClearFlags(GUI_FLAG_INSIDE | GUI_FLAG_PRESSED | GUI_FLAG_DISABLED);
    EXPECT_EQ(widget->GetFlagDelta(), GUI_FLAG_INSIDE | GUI_FLAG_PRESSED);
    EXPECT_EQ(status.Calls(), 3);

    widget->SetAlign(GUI_FLAG_HORIZ_RIGHT | GUI_FLAG_VERT_TOP);
    widget->SetAlign(GUI_FLAG_HORIZ_LEFT);
    EXPECT_EQ(widget->GetFlags() & GUI_FLAG_ALIGN_MASK, GUI_FLAG_HORIZ_LEFT) << "alignment is replaced";
    // The delta counts bits going both ways: RIGHT and TOP were cleared and LEFT was set.
    EXPECT_EQ(widget->GetFlagDelta(), GUI_FLAG_HORIZ_RIGHT | GUI_FLAG_VERT_TOP | GUI_FLAG_HORIZ_LEFT);

    // Area changes and the changed mark go through other paths than the status callback, so the
    // count must not move.
    const int calls = status.Calls();
    widget->MarkChanged();
    widget->SetPosition(3, 4);
    widget->SetSize(5, 6);
    EXPECT_EQ(status.Calls(), calls) << "changes of area and the changed mark are not reported";
    EXPECT_TRUE(widget->GetFlags() & GUI_FLAG_CHANGED);
    // Freeing the widget also drops its reference to the callback.
    widget->DecRef();
}

TEST(GUI_Drawable, HiddenIsNotUpdatedButLosesItsChangedMark)
{
    ProbeWidget* widget = new ProbeWidget("probe", 0, 0, 10, 10);
    widget->MarkChanged();
    // The first update after MarkChanged passes 1 even though 0 was asked, then clears the mark,
    // so the second passes 0 as asked.
    widget->DoUpdate(0);
    widget->DoUpdate(0);
    EXPECT_EQ(widget->updates, (std::vector<int>{1, 0})) << "a change forces one full update";

    widget->SetFlags(GUI_FLAG_HIDDEN);
    widget->MarkChanged();
    // Even a forced update skips Update on a hidden widget, so the record stays at 2 entries, yet
    // the changed mark is still cleared.
    widget->DoUpdate(1);
    EXPECT_EQ(widget->updates.size(), 2u);
    EXPECT_FALSE(widget->GetFlags() & GUI_FLAG_CHANGED);
    widget->DecRef();
}

// ==== Mouse routing ====
TEST_F(TreeTest, MouseReachesWidgetsInTheirParentsCoordinates)
{
    GUI_Panel* panel = Add(m_root, new GUI_Panel("panel", 20, 10, 100, 100));
    // The probe covers screen x 25..54 and y 15..34: its offset of 5,5 plus the panel's 20,10.
    ProbeWidget* probe = Add(panel, new ProbeWidget("probe", 5, 5, 30, 20));

    Send(Motion(30, 20));
    Send(Motion(31, 21));
    EXPECT_EQ(probe->mouseOvers, 1) << "only entering counts";
    EXPECT_TRUE(probe->GetFlags() & GUI_FLAG_INSIDE);
    // Screen point 5,5 lies outside the probe, so this motion clears INSIDE.
    Send(Motion(5, 5));
    EXPECT_FALSE(probe->GetFlags() & GUI_FLAG_INSIDE);

    Send(Press(30, 20));
    EXPECT_TRUE(probe->GetFlags() & GUI_FLAG_PRESSED);
    // The release still falls inside the probe, so it completes a click. Its coordinates arrive
    // relative to the panel: 31 - 20 = 11 and 22 - 10 = 12.
    Send(Release(31, 22));
    ASSERT_EQ(probe->clicks.size(), 1u);
    EXPECT_EQ(probe->clicks[0].x, 11);
    EXPECT_EQ(probe->clicks[0].y, 12);
    EXPECT_FALSE(probe->GetFlags() & GUI_FLAG_PRESSED);

    // A right press and release over the same point must leave the click count unchanged.
    Send(Press(30, 20, SDL_BUTTON_RIGHT));
    Send(Release(30, 20, SDL_BUTTON_RIGHT));
    EXPECT_EQ(probe->clicks.size(), 1u) << "only the left button clicks";
}

TEST_F(TreeTest, PressInsideAndReleaseOutsideIsNoClick)
{
    ProbeWidget* probe = Add(m_root, new ProbeWidget("probe", 10, 10, 20, 20));
    // The press sets PRESSED; a release outside clears it without a click.
    Send(Press(15, 15));
    Send(Release(50, 50));
    EXPECT_TRUE(probe->clicks.empty());
    EXPECT_FALSE(probe->GetFlags() & GUI_FLAG_PRESSED);
    Send(Release(15, 15));
    EXPECT_TRUE(probe->clicks.empty()) << "a release without its press is no click";
}

TEST_F(TreeTest, DisabledWidgetIgnoresTheMouse)
{
    ProbeWidget* probe = Add(m_root, new ProbeWidget("probe", 10, 10, 20, 20));
    Send(Motion(15, 15));
    ASSERT_TRUE(probe->GetFlags() & GUI_FLAG_INSIDE);
    // Disabling does not clear INSIDE by itself; the next motion does.
    probe->SetEnabled(false);
    Send(Motion(16, 16));
    EXPECT_FALSE(probe->GetFlags() & GUI_FLAG_INSIDE) << "the next motion takes the pointer away";
    Send(Motion(17, 17));
    Send(Press(15, 15));
    Send(Release(15, 15));
    // The one entry counted is the one from before disabling; nothing after it reaches the probe.
    EXPECT_EQ(probe->mouseOvers, 1);
    EXPECT_TRUE(probe->clicks.empty());
    EXPECT_FALSE(probe->GetFlags() & GUI_FLAG_PRESSED);
}

TEST_F(TreeTest, FirstChildThatConsumesAnEventEndsTheRouting)
{
    // Both widgets cover the same area. The slider comes first in child order, and it consumes the
    // press. The probe therefore never sees it.
    GUI_Slider* slider = Add(m_root, new GUI_Slider("slider", 10, 10, 50, 10));
    ProbeWidget* probe = Add(m_root, new ProbeWidget("probe", 10, 10, 50, 10));
    // Send returns 1 when some widget consumed the event and 0 otherwise.
    EXPECT_EQ(Send(Press(20, 15)), 1);
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_FALSE(probe->GetFlags() & GUI_FLAG_PRESSED);
    Send(Release(20, 15));
    EXPECT_EQ(Send(Motion(100, 100)), 0) << "plain motion is nobody's";
}

// ==== Containers, layout and focus ====
TEST(GUI_Container, ChildrenAreHeldOnceInOrderAndMoveBetweenContainers)
{
    GUI_Container* first = new GUI_Container("first", 0, 0, 100, 100);
    GUI_Container* second = new GUI_Container("second", 0, 0, 100, 100);
    std::vector<GUI_Widget*> children;
    // Seventeen children, all added to first; each has a reference from here and one from first.
    for (int i = 0; i < 17; ++i)
    {
        children.push_back(new GUI_Widget(std::to_string(i).c_str(), 0, 0, 1, 1));
        first->AddWidget(children.back());
    }
    // Adding a child that is already present is ignored: count and references stay as they were.
    first->AddWidget(children[3]);
    ASSERT_EQ(first->GetWidgetCount(), 17) << "the 17th child grows the array; a second add is ignored";
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(first->GetWidget(i), children[static_cast<size_t>(i)]);
    EXPECT_EQ(first->GetWidget(17), nullptr);
    EXPECT_EQ(first->GetWidget(-1), nullptr);
    EXPECT_EQ(children[3]->GetRefCount(), 2);
    EXPECT_EQ(children[3]->GetParent(), first);

    // Adding to second moves the child. Second takes a reference and first releases its own, so
    // the count stays at 2.
    second->AddWidget(children[3]);
    EXPECT_FALSE(first->ContainsWidget(children[3]));
    EXPECT_EQ(first->GetWidget(3), children[4]) << "the others keep their order";
    EXPECT_EQ(children[3]->GetParent(), second);
    EXPECT_EQ(children[3]->GetRefCount(), 2);

    // Removal clears the parent and drops the container's reference, leaving only the one from
    // creation.
    second->RemoveWidget(children[3]);
    EXPECT_EQ(children[3]->GetParent(), nullptr);
    EXPECT_EQ(children[3]->GetRefCount(), 1);

    const int before = GUI_Object::GetLiveCount();
    for (GUI_Widget* child : children)
        child->DecRef();
    // The 16 children still in first survive; children[3] had only this reference and is freed.
    EXPECT_EQ(GUI_Object::GetLiveCount(), before - 1) << "only the removed child had no other holder";
    first->DecRef();
    second->DecRef();
    // Freeing first takes its 16 children with it, so 1 + 16 + 1 + 1 = 19 objects in all have
    // gone.
    EXPECT_EQ(GUI_Object::GetLiveCount(), before - 19);
}

TEST(GUI_VBoxLayout, StacksChildrenCentredWithTheFreeHeightSplit)
{
    GUI_Panel* panel = new GUI_Panel("panel", 0, 0, 60, 100);
    GUI_VBoxLayout* layout = new GUI_VBoxLayout("vbox");
    panel->SetLayout(layout);
    layout->DecRef();
    GUI_Widget* upper = new GUI_Widget("upper", 0, 0, 40, 20);
    GUI_Widget* lower = new GUI_Widget("lower", 0, 0, 10, 30);
    panel->AddWidget(upper);
    panel->AddWidget(lower);
    // The children total 50 of the panel's 100 pixels of height. The free 50 is split evenly above
    // and below the stack. Upper starts at 25 and lower follows directly at 25 + 20 = 45.
    EXPECT_EQ(upper->GetArea().y, 25);
    EXPECT_EQ(lower->GetArea().y, 45);
    // Each child is centred across: (60 - 40) / 2 = 10 and (60 - 10) / 2 = 25.
    EXPECT_EQ(upper->GetArea().x, 10);
    EXPECT_EQ(lower->GetArea().x, 25);
    panel->RemoveWidget(upper);
    // Alone, lower leaves 70 free, so it starts at 35.
    EXPECT_EQ(lower->GetArea().y, 35) << "removing lays out again";
    // Removal left the creator's reference as the only one, so this frees upper.
    upper->DecRef();
    lower->DecRef();
    panel->DecRef();
}

TEST_F(TreeTest, FocusMovesBetweenWidgetsAndCallsTheirCallbacks)
{
    std::vector<std::string> log;
    CallRecorder focus("focus", &log);
    CallRecorder unfocus("unfocus", &log);
    GUI_Widget* first = Add(m_root, new GUI_Widget("first", 0, 0, 10, 10));
    GUI_Widget* second = Add(m_root, new GUI_Widget("second", 0, 0, 10, 10));
    GUI_Callback* onFocus = focus.MakeCallback();
    GUI_Callback* onUnfocus = unfocus.MakeCallback();
    first->SetFocusCallback(onFocus);
    first->SetUnfocusCallback(onUnfocus);
    onFocus->DecRef();
    onUnfocus->DecRef();

    first->SetFocus(true);
    EXPECT_TRUE(first->HasFocus());
    EXPECT_EQ(m_screen->GetFocusWidget(), first);
    // The screen holds a reference to its focus widget, besides the root's.
    EXPECT_EQ(first->GetRefCount(), 2);
    m_screen->SetFocusWidget(first);
    EXPECT_EQ(first->GetRefCount(), 2) << "the focus widget again changes nothing";

    // Moving the focus releases the screen's reference to first. The expected log shows first's
    // unfocus callback does not run on this switch.
    m_screen->SetFocusWidget(second);
    EXPECT_FALSE(first->HasFocus());
    EXPECT_TRUE(second->HasFocus());
    EXPECT_EQ(first->GetRefCount(), 1);

    first->SetFocus(false);
    EXPECT_EQ(unfocus.Calls(), 0) << "a widget without the focus has none to lose";
    // Taking the focus back from second calls the focus callback again. Giving it up on the next
    // line calls unfocus and leaves the screen with no focus widget.
    first->SetFocus(true);
    first->SetFocus(false);
    EXPECT_EQ(m_screen->GetFocusWidget(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"focus", "focus", "unfocus"}));
}

// ==== Clipping, updates and tiling ====
TEST(GUI_ClipRect, CutsDestinationAndSourceAlike)
{
    // Each case is clipped twice: once with a source rectangle and once without, expecting the
    // same result.
    struct Case
    {
        const char* name;
        SDL_Rect dst;
        SDL_Rect clip;
        int result;
        SDL_Rect dstAfter;
        SDL_Rect srcAfter;
    };
    const SDL_Rect src{100, 200, 10, 10};
    // In the second case the destination reaches 3 left of and 4 above the clip. Both rectangles
    // lose that much: dst becomes 0,0,7,6 and src moves to 103,204. A result of 0 leaves both
    // rectangles untouched. A rectangle starting at the clip's right edge, 50, shares no pixel
    // with it.
    const Case cases[] = {
        {"inside", {5, 5, 10, 10}, {0, 0, 50, 50}, 1, {5, 5, 10, 10}, {100, 200, 10, 10}},
        {"over left and top", {-3, -4, 10, 10}, {0, 0, 50, 50}, 1, {0, 0, 7, 6}, {103, 204, 7, 6}},
        {"over right and bottom", {45, 46, 10, 10}, {0, 0, 50, 50}, 1, {45, 46, 5, 4}, {100, 200, 5, 4}},
        {"around the clip", {0, 0, 10, 10}, {3, 4, 5, 5}, 1, {3, 4, 5, 5}, {103, 204, 5, 5}},
        {"left of the clip", {-20, 5, 10, 10}, {0, 0, 50, 50}, 0, {-20, 5, 10, 10}, src},
        {"below the clip", {5, 60, 10, 10}, {0, 0, 50, 50}, 0, {5, 60, 10, 10}, src},
        {"touching the right edge", {50, 5, 10, 10}, {0, 0, 50, 50}, 0, {50, 5, 10, 10}, src},
    };
    for (const Case& c : cases)
    {
        SDL_Rect dst = c.dst;
        SDL_Rect source = src;
        EXPECT_EQ(GUI_ClipRect(&source, &dst, &c.clip), c.result) << c.name;
        EXPECT_EQ((std::vector<int>{dst.x, dst.y, dst.w, dst.h}),
                  (std::vector<int>{c.dstAfter.x, c.dstAfter.y, c.dstAfter.w, c.dstAfter.h}))
            << c.name;
        EXPECT_EQ((std::vector<int>{source.x, source.y, source.w, source.h}),
                  (std::vector<int>{c.srcAfter.x, c.srcAfter.y, c.srcAfter.w, c.srcAfter.h}))
            << c.name;
        SDL_Rect withoutSource = c.dst;
        EXPECT_EQ(GUI_ClipRect(nullptr, &withoutSource, &c.clip), c.result) << c.name << " without a source";
    }
}

TEST_F(ToolkitTest, RealScreenMergesUpdateRectanglesAndFlushesAt200)
{
    GUI_RealScreen* screen = new GUI_RealScreen("real", m_target);
    const SDL_Rect big{10, 10, 50, 50};
    const SDL_Rect inside{20, 20, 5, 5};
    const SDL_Rect offTheSide{190, 10, 20, 5};
    const SDL_Rect bigger{0, 0, 100, 100};
    screen->UpdateRect(&big);
    screen->UpdateRect(&inside);
    EXPECT_EQ(screen->GetPendingUpdateCount(), 1) << "a rectangle inside a pending one adds nothing";
    // The rectangle spans x 190..209, past the 200-pixel width, so it is not queued at all.
    screen->UpdateRect(&offTheSide);
    EXPECT_EQ(screen->GetPendingUpdateCount(), 1) << "a rectangle reaching off the surface is dropped";
    screen->UpdateRect(&bigger);
    EXPECT_EQ(screen->GetPendingUpdateCount(), 1) << "a rectangle around a pending one replaces it";
    screen->UpdateRect(&inside);
    EXPECT_EQ(screen->GetPendingUpdateCount(), 1);

    // Adds MAX_PENDING_UPDATES - 2 one-pixel rectangles at x 100 and beyond, y 100 or 110. They
    // all lie outside the pending 0,0,100,100 and apart from each other, so none merges. With the
    // one pending, that makes MAX_PENDING_UPDATES - 1.
    for (int i = 1; i < GUI_RealScreen::MAX_PENDING_UPDATES - 1; ++i)
    {
        const SDL_Rect single{static_cast<Sint16>(100 + i % 100), static_cast<Sint16>(i / 100 * 10 + 100), 1, 1};
        screen->UpdateRect(&single);
    }
    EXPECT_EQ(screen->GetPendingUpdateCount(), GUI_RealScreen::MAX_PENDING_UPDATES - 1);
    // Also outside everything pending, so it is the one that reaches the limit.
    const SDL_Rect last{0, 140, 1, 1};
    screen->UpdateRect(&last);
    EXPECT_EQ(screen->GetPendingUpdateCount(), 0) << "the 200th rectangle flushes them all";
    screen->DecRef();
}

TEST_F(TreeTest, ContainersClipTheirChildrenAndScroll)
{
    // The panel covers screen x 50..79 and y 40..59. The picture starts 20 into it, at screen x
    // 70, and its 40 x 40 would run past both edges.
    GUI_Panel* panel = Add(m_root, new GUI_Panel("panel", 50, 40, 30, 20));
    GUI_Surface* red = Solid(40, 40, 0xFF0000);
    Add(panel, new GUI_Picture("picture", 20, 0, 40, 40, red));
    red->DecRef();

    Redraw();
    EXPECT_EQ(Pixel(70, 40), 0xFF0000u) << "the picture's left edge, moved by both parents";
    EXPECT_EQ(Pixel(79, 59), 0xFF0000u);
    EXPECT_EQ(Pixel(80, 45), 0u) << "clipped at the panel's right edge";
    EXPECT_EQ(Pixel(70, 60), 0u) << "clipped at the panel's bottom edge";
    EXPECT_EQ(Pixel(69, 45), 0u);

    // Scrolling moves the children left by the offset: the picture's edge goes from 70 to 55.
    panel->SetXOffset(15);
    Redraw();
    EXPECT_EQ(Pixel(55, 45), 0xFF0000u) << "scrolled 15 to the left";
    EXPECT_EQ(Pixel(54, 45), 0u);

    // A button wider than its picture, reaching past the panel's edge: the
    // picture itself fits and is drawn whole.
    panel->SetXOffset(0);
    GUI_Button* wide = Add(panel, new GUI_Button("wide", 20, 0, 40, 10));
    GUI_Surface* face = Solid(8, 10, 0x00FF00);
    wide->SetNormalImage(face);
    face->DecRef();
    Redraw();
    // The button is drawn after the picture and over it, so this pixel turns from red to green.
    EXPECT_EQ(Pixel(70, 45), 0x00FF00u);
    EXPECT_EQ(Pixel(77, 45), 0x00FF00u);
}

TEST_F(ToolkitTest, TilingIsFixedToTheOriginAndShiftedByTheOffsets)
{
    GUI_Surface* tile = Solid(3, 3, 0x0000FF);
    SDL_Rect corner{0, 0, 1, 1};
    // Marks the tile's top-left pixel white so the tile grid can be seen in the output.
    tile->Fill(&corner, 0xFFFFFF);
    const SDL_Rect area{2, 2, 8, 7};
    for (int offset : {0, 1})
    {
        Clear();
        m_screen->TileImage(tile, &area, offset, offset);
        for (int y = 0; y < 12; ++y)
        {
            for (int x = 0; x < 12; ++x)
            {
                const bool inArea = x >= 2 && x < 10 && y >= 2 && y < 9;
                // Tiles are aligned to screen coordinates, not to the area. With offset 0 the
                // markers sit at x and y of 3, 6 and 9, so the area's first column, 2, is no
                // marker. An offset of 1 shifts the grid one pixel back, to 2, 5 and 8.
                const bool marker = (x + offset) % 3 == 0 && (y + offset) % 3 == 0;
                const Uint32 expected = !inArea ? 0u : marker ? 0xFFFFFFu : 0x0000FFu;
                ASSERT_EQ(Pixel(x, y), expected) << "x " << x << " y " << y << " offset " << offset;
            }
        }
    }
    tile->DecRef();
}

TEST_F(TreeTest, ErasingAContainerTilesItsBackgroundOrFillsItsColour)
{
    GUI_Panel* panel = Add(m_root, new GUI_Panel("panel", 10, 10, 20, 20));
    const SDL_Rect part{5, 5, 30, 30};
    // Opaque, so erasing paints the colour instead of leaving what lies behind.
    panel->SetTransparent(false);
    panel->SetBackgroundColor(SDL_Color{0, 255, 0, 0});
    // The part is in the panel's own coordinates: 5..34 becomes screen 15..44, cut to the panel's
    // 10..29. That is why 14 stays black and 29 turns green.
    panel->Erase(&part);
    EXPECT_EQ(Pixel(15, 15), 0x00FF00u);
    EXPECT_EQ(Pixel(29, 29), 0x00FF00u);
    EXPECT_EQ(Pixel(30, 30), 0u) << "erasing stays inside the container";
    EXPECT_EQ(Pixel(14, 14), 0u);

    GUI_Surface* background = Solid(4, 4, 0xFF0000);
    // With a background image set, erasing tiles that image instead of filling the colour.
    panel->SetBackground(background);
    background->DecRef();
    panel->Erase(&part);
    EXPECT_EQ(Pixel(20, 20), 0xFF0000u);
}

// ==== Panels, card stacks and callbacks ====
TEST_F(TreeTest, DraggablePanelMovesByItsTopStripWithinItsParent)
{
    GUI_Panel* dialog = Add(m_root, new GUI_Panel("dialog", 10, 10, 50, 80));
    dialog->SetDragable(true);
    // The press lands 5 pixels below the dialog's top, inside its drag strip.
    Send(Press(20, 15));
    // The dialog follows the pointer's 20,20 movement from 10,10 to 30,30.
    Send(Motion(40, 35));
    EXPECT_EQ(dialog->GetArea().x, 30);
    EXPECT_EQ(dialog->GetArea().y, 30);
    // This move would put the dialog at x 180, its right edge past the root's 200. The move is
    // refused rather than clamped, so x stays 30 and not 150.
    Send(Motion(190, 35));
    EXPECT_EQ(dialog->GetArea().x, 30) << "the panel stays inside its parent";
    Send(Release(40, 35));
    Send(Motion(60, 60));
    EXPECT_EQ(dialog->GetArea().x, 30) << "released, it stays";

    // The press is 5 pixels below the strip, measured from the dialog's top at y 30.
    Send(Press(40, 30 + GUI_Panel::DRAG_STRIP_HEIGHT + 5));
    Send(Motion(60, 100));
    EXPECT_EQ(dialog->GetArea().y, 30) << "below the strip is no handle";
    Send(Release(60, 100));
}

TEST_F(TreeTest, CardStackShowsAndRoutesOnlyItsCurrentChild)
{
    GUI_CardStack* stack = Add(m_root, new GUI_CardStack("stack", 0, 0, 50, 50));
    const Uint32 colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i)
    {
        GUI_Surface* image = Solid(50, 50, colours[i]);
        Add(stack, new GUI_Picture(names[i], 0, 0, 50, 50, image));
        image->DecRef();
    }
    EXPECT_EQ(stack->GetIndex(), 0);
    // From the first card, Prev goes to the last.
    stack->Prev();
    EXPECT_EQ(stack->GetIndex(), 2) << "wraps backwards";
    stack->Next();
    EXPECT_EQ(stack->GetIndex(), 0) << "wraps forwards";
    stack->Show("b");
    EXPECT_EQ(stack->GetIndex(), 1);
    // An unknown name leaves the shown card as it was, and so does an index past the three cards.
    stack->Show("nobody");
    EXPECT_EQ(stack->GetIndex(), 1);
    stack->ShowIndex(7);
    EXPECT_EQ(stack->GetIndex(), 1);
    Redraw();
    EXPECT_EQ(Pixel(25, 25), 0x00FF00u) << "only the shown card is drawn";

    GUI_Slider* onCard = new GUI_Slider("slider", 0, 0, 50, 10);
    // The slider becomes the caption of card 2, which is not yet shown.
    static_cast<GUI_Picture*>(stack->GetWidget(2))->SetCaption(onCard);
    onCard->DecRef();
    EXPECT_EQ(Send(Press(5, 5)), 0) << "a card that is not shown gets no events";
    stack->ShowIndex(2);
    // Once card 2 is shown, its caption slider consumes the same press.
    EXPECT_EQ(Send(Press(5, 5)), 1);
}

TEST(GUI_Callback, CallsItsFunctionWithItsDataAndReleasesTheDataAtTheEnd)
{
    struct Data
    {
        int calls = 0;
        int releases = 0;
    } data;
    GUI_Callback* callback = new GUI_Callback(
        "callback", [](void* d) { ++static_cast<Data*>(d)->calls; }, [](void* d) { ++static_cast<Data*>(d)->releases; },
        &data);
    // Whatever is passed to Call, the function receives the callback's own data pointer.
    callback->Call(nullptr);
    callback->Call(callback);
    EXPECT_EQ(data.calls, 2);
    EXPECT_EQ(data.releases, 0);
    // The release function runs when the last reference goes, not on calls.
    callback->DecRef();
    EXPECT_EQ(data.releases, 1);
}

// ==== Object lifetimes ====
TEST_F(TreeTest, WholeTreeLeavesNoObjectBehind)
{
    const int before = GUI_Object::GetLiveCount();
    {
        CallRecorder recorder("any");
        kaRefPtr<GUI_Callback> callback;
        // Adopt takes over the reference from MakeCallback; the kaRefPtr drops it when the block
        // ends.
        callback.Adopt(recorder.MakeCallback());
        // Global callbacks hold the callback too, until they are reset to null below.
        GUI_AbstractButton::SetGlobalClick(callback.Get());
        GUI_AbstractButton::SetGlobalMouseOver(callback.Get());

        GUI_Surface* background = Solid(WIDTH, HEIGHT, 0x102030);
        m_screen->SetBackground(background);
        background->DecRef();
        // The screen still holds the background after the DecRef above, so the picture can take it
        // later.
        GUI_Panel* panel = Add(m_root, new GUI_Panel("panel", 5, 5, 150, 140));
        GUI_VBoxLayout* layout = new GUI_VBoxLayout("vbox");
        panel->SetLayout(layout);
        layout->DecRef();
        GUI_CardStack* stack = Add(m_root, new GUI_CardStack("stack", 0, 0, 30, 30));
        Add(stack, new GUI_Panel("card", 0, 0, 30, 30));
        GUI_Button* button = Add(panel, new GUI_Button("button", 0, 0, 40, 10));
        button->SetClick(callback.Get());
        // The button keeps its own reference to the caption, so the creator's can go on the next
        // line.
        button->SetCaption(new GUI_Widget("caption", 0, 0, 4, 4));
        button->GetCaption()->DecRef();
        GUI_ToggleButton* toggle = Add(panel, new GUI_ToggleButton("toggle", 0, 0, 40, 10));
        toggle->SetMouseOver(callback.Get());
        GUI_Picture* picture = Add(panel, new GUI_Picture("picture", 0, 0, 20, 20, background));
        picture->SetCaption(new GUI_Label("caption", 0, 0, 20, 20, nullptr, "x"));
        picture->GetCaption()->DecRef();
        GUI_TextEntry* entry = Add(panel, new GUI_TextEntry("entry", 0, 0, 60, 12, nullptr, 8));
        entry->SetFocusCallback(callback.Get());
        entry->SetStatusCallback(callback.Get());
        GUI_Slider* slider = Add(panel, new GUI_Slider("slider", 0, 0, 60, 10));
        slider->SetMovedCallback(callback.Get());
        Add(panel, new GUI_ScrollBar("scroll", 0, 0, 10, 40));
        Add(panel, new GUI_ProgressBar("progress", 0, 0, 60, 8));
        Add(panel, new GUI_Label("label", 0, 0, 60, 8, nullptr, "text"));

        // Motion, press and release at 0,0, 7,7 up to 147,147 cross the tree diagonally and reach
        // most widgets and the global callbacks.
        for (int y = 0; y < HEIGHT; y += 7)
        {
            Send(Motion(y, y));
            Send(Press(y, y));
            Send(Release(y, y));
        }
        entry->SetFocus(true);
        Send(Key(SDLK_a, 'a'));
        Redraw();

        // Each release matches a holder made above: the screen's background, both subtrees, both
        // global callbacks and the screen's focus reference.
        m_screen->SetBackground(nullptr);
        m_root->RemoveWidget(panel);
        m_root->RemoveWidget(stack);
        GUI_AbstractButton::SetGlobalClick(nullptr);
        GUI_AbstractButton::SetGlobalMouseOver(nullptr);
        // Removing the entry's panel does not take the focus away, so the screen's reference must
        // be dropped on its own.
        EXPECT_EQ(m_screen->GetFocusWidget(), entry) << "the screen still holds the focus";
        m_screen->ClearFocusWidget();
    }
    EXPECT_EQ(GUI_Object::GetLiveCount(), before);
}

namespace
{
// Takes widget out of parent when called, once.
struct Removal
{
    GUI_Container* parent;
    GUI_Widget* widget;

    // The containment check makes any call after the first do nothing, even if a trigger fires the
    // callback again.
    static void Remove(void* data)
    {
        Removal* removal = static_cast<Removal*>(data);
        if (removal->parent->ContainsWidget(removal->widget))
            removal->parent->RemoveWidget(removal->widget);
    }
};

GUI_Widget* ButtonClicking(GUI_Callback* callback)
{
    // The caller gets the creator's reference, which Add then hands to the root.
    GUI_Button* button = new GUI_Button("button", 0, 0, 20, 10);
    button->SetClick(callback);
    return button;
}
}

// A callback may take the widget that runs it out of its container, which
// held it alone: the widget stays alive until its own handling is over and
// goes after it.
TEST_F(TreeTest, CallbackMayLetGoOfItsWidgetsLastHolder)
{
    struct Case
    {
        // Each case builds a widget that has the remover set as one of its callbacks, then
        // triggers that callback.
        const char* name;
        // The widget to add to the root, with the callback set somewhere.
        std::function<GUI_Widget*(GUI_Callback*)> make;
        std::function<void(GUI_Widget*)> trigger;
    };
    // Point 5,5 falls inside every case's widget, which sits at 0,0 with size 20 x 10 in the root.
    const auto click = [this](GUI_Widget*) {
        Send(Press(5, 5));
        Send(Release(5, 5));
    };
    const Case cases[] = {
        {"button click", ButtonClicking, click},
        {"button mouse-over",
         [](GUI_Callback* callback) {
             GUI_Button* button = new GUI_Button("button", 0, 0, 20, 10);
             button->SetMouseOver(callback);
             return button;
         },
         [this](GUI_Widget*) { Send(Motion(5, 5)); }},
        {"panel of the clicked button",
         [](GUI_Callback* callback) {
             GUI_Panel* panel = new GUI_Panel("inner", 0, 0, 20, 10);
             GUI_Widget* button = ButtonClicking(callback);
             panel->AddWidget(button);
             button->DecRef();
             return panel;
         },
         click},
        {"focus given up",
         [](GUI_Callback* callback) {
             GUI_Widget* widget = new GUI_Widget("widget", 0, 0, 20, 10);
             widget->SetUnfocusCallback(callback);
             return widget;
         },
         [](GUI_Widget* widget) {
             widget->SetFocus(true);
             widget->SetFocus(false);
         }},
        {"text entry left with Return",
         [](GUI_Callback* callback) {
             GUI_TextEntry* entry = new GUI_TextEntry("entry", 0, 0, 20, 10, nullptr, 8);
             entry->SetUnfocusCallback(callback);
             return entry;
         },
         [this, click](GUI_Widget* widget) {
             click(widget);
             Send(Key(SDLK_RETURN));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int before = GUI_Object::GetLiveCount();
        // The widget is filled in after Add, because the callback has to exist before make can
        // attach it.
        Removal removal{m_root, nullptr};
        kaRefPtr<GUI_Callback> remover;
        remover.Adopt(new GUI_Callback("remover", &Removal::Remove, nullptr, &removal));
        // After Add the root is the widget's sole holder, so the removal inside the callback takes
        // its last reference.
        removal.widget = Add(m_root, c.make(remover.Get()));
        c.trigger(removal.widget);
        EXPECT_FALSE(m_root->ContainsWidget(removal.widget)) << "the callback ran";
        // No removed widget may stay as the screen's focus, which would keep it alive.
        EXPECT_EQ(m_screen->GetFocusWidget(), nullptr);
        // Drops the test's reference to the callback; the widget that held the other has already
        // gone.
        remover.Reset();
        EXPECT_EQ(GUI_Object::GetLiveCount(), before) << "the widget went once its handling was over";
    }
}
