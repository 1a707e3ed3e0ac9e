/*
 * Exercises the old toolkit's widgets by sending pointer and key events to a screen, redrawing it
 * and reading back pixel colours, with the expected positions worked out from each widget's
 * rectangle. A BlockFont stands in for real text rendering: it draws every byte as a fixed-size
 * block and records each string it renders, so tests can count renders. The WidgetTest fixture
 * puts a full-screen root panel into the screen, and its helpers hand widgets and images to their
 * holders and then drop the test's own reference, leaving the holder as sole owner. The last test
 * runs one table over every object-storing setter to check how references are kept.
 */
#include "GuiTestSupport.h"

#include "engine/kaString.h"
#include "oldgui/Button.h"
#include "oldgui/Font.h"
#include "oldgui/Label.h"
#include "oldgui/Panel.h"
#include "oldgui/Picture.h"
#include "oldgui/ProgressBar.h"
#include "oldgui/ScrollBar.h"
#include "oldgui/Slider.h"
#include "oldgui/TextEntry.h"
#include "oldgui/ToggleButton.h"
#include "oldgui/VBoxLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Sections:
//   Helpers and fixture
//   Buttons and toggles
//   Labels and pictures
//   Text entries
//   Sliders, scroll and progress bars
//   What setters keep

// ==== Helpers and fixture ====
namespace
{
// A font that draws every character as a 10 x 8 block of the text colour
// and counts what it renders.
class BlockFont : public GUI_Font
{
public:
    // Each byte of text becomes one 10 x 8 cell, so "ab" draws as a 20 x 8 block and a two-byte
    // UTF-8 character takes two cells; the tests derive text positions from these two values.
    static const int CELL_WIDTH = 10;
    static const int CELL_HEIGHT = 8;

    BlockFont() : GUI_Font("blocks") {}

    // Records every string it is asked for, the empty one included, before deciding what to draw;
    // an empty string yields no surface, and any other yields a fresh 32-bit surface filled with
    // the requested colour.
    GUI_Surface* RenderQuality(const char* s, SDL_Color color) override
    {
        rendered.push_back(s);
        const int length = static_cast<int>(std::strlen(s));
        if (length == 0)
            return nullptr;
        GUI_Surface* text = new GUI_Surface("text", SDL_SWSURFACE, length * CELL_WIDTH, CELL_HEIGHT, 32, 0xFF0000,
                                            0x00FF00, 0x0000FF, 0);
        text->Fill(nullptr, text->MapRGB(color.r, color.g, color.b));
        return text;
    }

    // Gives the size from strlen alone without rendering, so measuring never adds to rendered and
    // cannot disturb the render counts the tests check.
    SDL_Rect GetTextSize(const char* s) override
    {
        return SDL_Rect{0, 0, static_cast<Uint16>(std::strlen(s) * CELL_WIDTH), CELL_HEIGHT};
    }

    // Only characters from space up to lastCharacter count as drawable, so controls below 0x20 are
    // always refused; a test raises the upper bound to 0x17F so that é (0xE9) and Ł (0x141) pass
    // while 0x4E2D does not.
    bool HasCharacter(uint32_t character) override { return character >= 0x20 && character <= lastCharacter; }
    uint32_t lastCharacter = 0x7E;

    // Every string passed to RenderQuality, in order; tests compare this list to prove that
    // unchanged text is not rendered again.
    std::vector<std::string> rendered;
};

class WidgetTest : public ToolkitTest
{
protected:
    // The screen takes its own reference on the root, so after DecRef the screen alone keeps it
    // alive; the font keeps its creation reference until TearDown.
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_root = new GUI_Panel("root", 0, 0, WIDTH, HEIGHT);
        m_screen->SetContents(m_root);
        m_root->DecRef();
        m_font = new BlockFont;
    }

    // Only the fixture's reference on the font is dropped here; widgets that were given the font
    // hold their own.
    void TearDown() override
    {
        m_font->DecRef();
        ToolkitTest::TearDown();
    }

    // The root takes a reference and the test's is dropped, so the returned pointer stays usable
    // only while the root holds the widget.
    template <class T>
    T* Add(T* widget)
    {
        m_root->AddWidget(widget);
        widget->DecRef();
        return widget;
    }

    // Sets an image through setter and lets the widget hold it alone.
    template <class T, class Base>
    static void Give(T* widget, void (Base::*setter)(GUI_Surface*), int w, int h, Uint32 rgb)
    {
        GUI_Surface* image = Solid(w, h, rgb);
        (widget->*setter)(image);
        image->DecRef();
    }

    // Owned by the screen, not by the fixture, which is why TearDown does not release it.
    GUI_Panel* m_root = nullptr;
    BlockFont* m_font = nullptr;
};

// Colours are 0xRRGGBB values, compared directly with what Pixel reads; 0 is read wherever nothing
// was drawn.
const Uint32 RED = 0xFF0000;
const Uint32 GREEN = 0x00FF00;
const Uint32 BLUE = 0x0000FF;
const Uint32 GREY = 0x808080;
const Uint32 WHITE = 0xFFFFFF;
}

// ==== Buttons and toggles ====
TEST_F(WidgetTest, ButtonShowsTheImageOfItsState)
{
    // The button covers x 10 to 29 and y 10 to 19, so (10,10) and (29,19) are its corners and
    // (30,19) lies just outside.
    GUI_Button* button = Add(new GUI_Button("button", 10, 10, 20, 10));
    Give(button, &GUI_Button::SetNormalImage, 20, 10, RED);
    Give(button, &GUI_Button::SetHighlightImage, 20, 10, GREEN);
    Give(button, &GUI_Button::SetPressedImage, 20, 10, BLUE);
    Give(button, &GUI_Button::SetDisabledImage, 20, 10, GREY);
    struct Step
    {
        const char* name;
        SDL_Event event;
        Uint32 shown;
    };
    // The steps run in order and each starts from the state left by the one before: moving out
    // while pressed shows the normal image, not the pressed one, and a release outside leaves it
    // normal until the pointer returns.
    const Step steps[] = {
        {"at rest", Motion(100, 100), RED},        {"under the pointer", Motion(15, 15), GREEN},
        {"pressed", Press(15, 15), BLUE},          {"pointer left while pressed", Motion(50, 50), RED},
        {"released outside", Release(50, 50), RED}, {"back under the pointer", Motion(15, 15), GREEN},
    };
    for (const Step& step : steps)
    {
        Send(step.event);
        Redraw();
        EXPECT_EQ(Pixel(10, 10), step.shown) << step.name;
        EXPECT_EQ(Pixel(29, 19), step.shown) << step.name;
        EXPECT_EQ(Pixel(30, 19), 0u) << step.name;
    }
    // A disabled button shows its disabled image even though the pointer is still over it from the
    // last step.
    button->SetEnabled(false);
    Redraw();
    EXPECT_EQ(Pixel(10, 10), GREY);
}

TEST_F(WidgetTest, ButtonCallsItsOwnCallbacksBeforeTheGlobalOnes)
{
    std::vector<std::string> log;
    CallRecorder own("own click", &log);
    CallRecorder global("global click", &log);
    CallRecorder ownOver("own over", &log);
    CallRecorder globalOver("global over", &log);
    GUI_Button* button = Add(new GUI_Button("button", 10, 10, 20, 10));
    // Both per-button callbacks are set through member pointers, and each is released once the
    // button holds it.
    for (auto [recorder, setter] : {std::make_pair(&own, &GUI_AbstractButton::SetClick),
                                    std::make_pair(&ownOver, &GUI_AbstractButton::SetMouseOver)})
    {
        GUI_Callback* callback = recorder->MakeCallback();
        (button->*setter)(callback);
        callback->DecRef();
    }
    GUI_Callback* globalClick = global.MakeCallback();
    GUI_Callback* globalMouseOver = globalOver.MakeCallback();
    // The global callbacks are static on GUI_AbstractButton and shared by every button, so this
    // test clears them again below to keep them out of other tests.
    GUI_AbstractButton::SetGlobalClick(globalClick);
    GUI_AbstractButton::SetGlobalMouseOver(globalMouseOver);
    globalClick->DecRef();
    globalMouseOver->DecRef();

    Send(Motion(12, 12));
    Send(Press(12, 12));
    Send(Release(12, 12));
    // Each event fires the button's own callback and then the global one: the mouse-over pair on
    // the motion, the click pair on the release.
    EXPECT_EQ(log, (std::vector<std::string>{"own over", "global over", "own click", "global click"}));

    GUI_AbstractButton::SetGlobalClick(nullptr);
    GUI_AbstractButton::SetGlobalMouseOver(nullptr);
    // With the globals cleared, this second click reaches only the button's own callback.
    Send(Press(12, 12));
    Send(Release(12, 12));
    EXPECT_EQ(global.Calls(), 1) << "a removed global callback is not called";
    EXPECT_EQ(own.Calls(), 2);
}

TEST_F(WidgetTest, ToggleButtonFlipsBeforeItsCallbackAndBackOnTheSecondClick)
{
    GUI_ToggleButton* toggle = Add(new GUI_ToggleButton("toggle", 10, 10, 20, 10));
    Give(toggle, &GUI_ToggleButton::SetOffNormalImage, 20, 10, RED);
    Give(toggle, &GUI_ToggleButton::SetOffHighlightImage, 20, 10, GREEN);
    Give(toggle, &GUI_ToggleButton::SetOnNormalImage, 20, 10, BLUE);
    Give(toggle, &GUI_ToggleButton::SetOnHighlightImage, 20, 10, WHITE);
    struct Seen
    {
        // Reads the toggle's state at the moment of the callback, so the recorded true after the
        // first click shows that the state flips before the callback runs.
        static void Record(void* data)
        {
            Seen* seen = static_cast<Seen*>(data);
            seen->states.push_back(seen->toggle->GetState());
        }
        GUI_ToggleButton* toggle;
        std::vector<bool> states;
    } seen{toggle, {}};
    GUI_Callback* callback = new GUI_Callback("seen", &Seen::Record, nullptr, &seen);
    toggle->SetClick(callback);
    callback->DecRef();

    Redraw();
    EXPECT_EQ(Pixel(10, 10), RED);
    Send(Motion(12, 12));
    Send(Press(12, 12));
    Send(Release(12, 12));
    Redraw();
    // After the click the toggle is on and still under the pointer, so it shows the on-highlight
    // image rather than the plain on image.
    EXPECT_EQ(Pixel(10, 10), WHITE) << "on, under the pointer";
    Send(Motion(50, 50));
    Redraw();
    EXPECT_EQ(Pixel(10, 10), BLUE) << "on";
    Send(Motion(12, 12));
    Send(Press(12, 12));
    Send(Release(12, 12));
    // The second click flips it back to off, and the callback has seen both states in turn.
    EXPECT_FALSE(toggle->GetState());
    EXPECT_EQ(seen.states, (std::vector<bool>{true, false}));
}

TEST_F(WidgetTest, ButtonTextGoesToALabelCaptionOnly)
{
    GUI_Button* button = Add(new GUI_Button("button", 10, 10, 60, 20));
    // Before a caption exists, SetText has nowhere to put the text, and the caption's own "old" is
    // replaced later.
    button->SetText(kaString("ignored"));
    GUI_Label* caption = new GUI_Label("label", 0, 0, 60, 20, m_font, "old");
    button->SetCaption(caption);
    caption->DecRef();
    button->SetText(kaString("new"));
    EXPECT_STREQ(caption->GetText(), "new");
    Redraw();
    // "new" is three 10-wide cells, so it is centred in the 60-wide button at 10 + (60 - 30) / 2 =
    // 25; y 20 falls inside the 8-high block centred in height, which runs from 16 to 23.
    const int textLeft = 10 + (60 - 3 * BlockFont::CELL_WIDTH) / 2;
    EXPECT_EQ(Pixel(textLeft, 20), WHITE) << "the caption is drawn over the button, centred";
    EXPECT_EQ(Pixel(textLeft - 1, 20), 0u);
}

// ==== Labels and pictures ====
TEST_F(WidgetTest, LabelPlacesItsTextByTheAlignmentBits)
{
    // "ab" renders as 20 x 8 inside a 100 x 20 label, leaving 80 pixels of slack across and 12
    // down.
    GUI_Label* label = Add(new GUI_Label("label", 10, 10, 100, 20, m_font, "ab"));
    struct Case
    {
        int align;
        int left;
        int top;
    };
    // Centring gives 10 + 80 / 2 = 50 and 10 + 12 / 2 = 16; the last case sets both horizontal
    // bits and the whole vertical mask and expects the same centred place as no bits at all.
    const Case cases[] = {
        {0, 10 + 40, 10 + 6},
        {GUI_FLAG_HORIZ_LEFT | GUI_FLAG_VERT_TOP, 10, 10},
        {GUI_FLAG_HORIZ_RIGHT | GUI_FLAG_VERT_BOTTOM, 10 + 80, 10 + 12},
        {GUI_FLAG_HORIZ_LEFT | GUI_FLAG_HORIZ_RIGHT | GUI_FLAG_VERT_MASK, 10 + 40, 10 + 6},
    };
    for (const Case& c : cases)
    {
        label->SetAlign(c.align);
        Redraw();
        EXPECT_EQ(Pixel(c.left, c.top), WHITE) << "alignment " << c.align;
        // (left + 19, top + 7) is the last pixel of the 20 x 8 block, and the two checks after
        // this one make sure nothing is drawn just before its first pixel.
        EXPECT_EQ(Pixel(c.left + 19, c.top + 7), WHITE) << "alignment " << c.align;
        EXPECT_EQ(Pixel(c.left - 1, c.top), 0u) << "alignment " << c.align;
        EXPECT_EQ(Pixel(c.left, c.top - 1), 0u) << "alignment " << c.align;
    }
}

TEST_F(WidgetTest, LabelRendersOnlyWhenItsTextFontOrColourChange)
{
    GUI_Label* label = Add(new GUI_Label("label", 0, 0, 100, 20, m_font, nullptr));
    // A label made without text renders a single space at construction.
    EXPECT_EQ(m_font->rendered, (std::vector<std::string>{" "})) << "no text is one space";
    label->SetText("score");
    Redraw();
    Redraw();
    // DoUpdate(0) clears GUI_FLAG_CHANGED, so the flag checked next reflects only the repeated
    // SetText.
    label->DoUpdate(0);
    label->SetText("score");
    EXPECT_FALSE(label->GetFlags() & GUI_FLAG_CHANGED) << "the same text is no change";
    label->SetFont(m_font);
    // Two redraws, a repeated text and a repeated font together caused only one render of "score".
    EXPECT_EQ(m_font->rendered, (std::vector<std::string>{" ", "score"}));

    label->SetTextColor(0x00FF00u);
    Redraw();
    // "score" is 50 wide, centred in 100 x 20 at x 25 and y 6, and now drawn in the new green.
    EXPECT_EQ(Pixel(25, 6), GREEN);
    EXPECT_EQ(m_font->rendered.size(), 3u);

    label->SetText(nullptr);
    // With no text the label reports zero width and height.
    EXPECT_EQ(label->GetWidth(), 0);
    EXPECT_EQ(label->GetHeight(), 0);
    Redraw();
    EXPECT_EQ(Pixel(25, 6), 0u) << "an empty label draws nothing";
    label->SetTextColor(255, 0, 0);
    // A colour change with no text causes no render, unlike the space rendered at construction.
    EXPECT_EQ(m_font->rendered.size(), 3u) << "no text, nothing to render again";
}

TEST_F(WidgetTest, LabelKeepsTheFirst255Characters)
{
    const std::string longText(300, 'x');
    GUI_Label* label = Add(new GUI_Label("label", 0, 0, 100, 20, m_font, longText.c_str()));
    // The constructor already cuts the text to MAX_TEXT_LENGTH bytes.
    EXPECT_EQ(std::string(label->GetText()), longText.substr(0, GUI_Label::MAX_TEXT_LENGTH));
    label->SetText(longText.c_str());
    EXPECT_EQ(m_font->rendered.size(), 1u) << "the same text, cut the same way, is no change";
    // Even a different text counts as no change when its first MAX_TEXT_LENGTH bytes match the
    // stored ones, because the added "y" lies beyond the cut.
    label->SetText((longText + "y").c_str());
    EXPECT_EQ(m_font->rendered.size(), 1u);
}

TEST_F(WidgetTest, LabelCutsALongUtf8TextAfterAWholeCharacter)
{
    // 150 two-byte characters: byte 255 is the first half of the 128th.
    std::string longText;
    for (int i = 0; i < 150; ++i)
        longText += "\xC3\xA9";
    GUI_Label* label = Add(new GUI_Label("label", 0, 0, 100, 20, m_font, longText.c_str()));
    // 254 bytes hold 127 whole characters; keeping byte 255 would leave half of the 128th, so it
    // is dropped as well.
    EXPECT_EQ(std::string(label->GetText()), longText.substr(0, 254));
    label->SetText(("x" + longText).c_str());
    // With the leading "x", 1 + 254 = 255 bytes end exactly on a character boundary, so the text
    // is kept at the full length.
    EXPECT_EQ(std::string(label->GetText()), "x" + longText.substr(0, 254));
}

TEST_F(WidgetTest, PictureIsCentredAndItsCaptionGetsEventsFirst)
{
    GUI_Surface* image = Solid(10, 6, BLUE);
    GUI_Picture* picture = Add(new GUI_Picture("picture", 40, 40, 30, 20, image));
    image->DecRef();
    // An image given to the constructor does not mark the picture as changed.
    EXPECT_FALSE(picture->GetFlags() & GUI_FLAG_CHANGED) << "the first image is no change";
    GUI_Slider* caption = new GUI_Slider("caption", 2, 2, 20, 4);
    picture->SetCaption(caption);
    caption->DecRef();
    // The 10 x 6 image is centred in the 30 x 20 picture at 40 + 10 = 50 and 40 + 7 = 47, so it
    // spans x 50 to 59 and y 47 to 52.
    Redraw();
    EXPECT_EQ(Pixel(50, 47), BLUE);
    EXPECT_EQ(Pixel(59, 52), BLUE);
    EXPECT_EQ(Pixel(49, 47), 0u);
    EXPECT_EQ(Pixel(60, 47), 0u);

    // The caption sits at (2,2) inside the picture, which is 42 to 61 across and 42 to 45 down on
    // screen, so (43,43) lands on it and never reaches the picture.
    EXPECT_EQ(Send(Press(43, 43)), 1) << "the caption, placed in the picture, consumed it";
    EXPECT_FALSE(picture->GetFlags() & GUI_FLAG_PRESSED);
    Send(Release(43, 43));
    // A press outside the caption returns 0 from Send, yet the picture itself is still marked
    // pressed.
    EXPECT_EQ(Send(Press(65, 55)), 0);
    EXPECT_TRUE(picture->GetFlags() & GUI_FLAG_PRESSED);

    picture->DoUpdate(0);
    GUI_Surface* other = Solid(4, 4, RED);
    picture->SetImage(other);
    other->DecRef();
    EXPECT_TRUE(picture->GetFlags() & GUI_FLAG_CHANGED);
}

// ==== Text entries ====
TEST_F(WidgetTest, TextEntryTypesUpToItsLimitAndGivesUpTheFocusOnReturn)
{
    // The last argument limits the entry to three characters.
    GUI_TextEntry* entry = Add(new GUI_TextEntry("entry", 10, 10, 100, 20, m_font, 3));
    entry->SetAlign(GUI_FLAG_HORIZ_LEFT);
    CallRecorder focus("focus");
    CallRecorder unfocus("unfocus");
    GUI_Callback* onFocus = focus.MakeCallback();
    GUI_Callback* onUnfocus = unfocus.MakeCallback();
    entry->SetFocusCallback(onFocus);
    entry->SetUnfocusCallback(onUnfocus);
    onFocus->DecRef();
    onUnfocus->DecRef();

    // A key sent before the entry has focus is not consumed.
    EXPECT_EQ(Send(Key(SDLK_a, 'a')), 0) << "without the focus, keys are not its";
    Send(Press(20, 20));
    Send(Release(20, 20));
    EXPECT_TRUE(entry->HasFocus());
    EXPECT_EQ(focus.Calls(), 1);
    Send(Press(20, 20));
    Send(Release(20, 20));
    EXPECT_EQ(focus.Calls(), 1) << "a second click keeps the focus";

    // Casting a letter straight to SDLKey relies on SDL's letter key codes equalling their ASCII
    // values; the fourth key is still consumed even though its character is dropped.
    for (char c : std::string("abcd"))
        EXPECT_EQ(Send(Key(static_cast<SDLKey>(c), static_cast<Uint16>(c))), 1);
    EXPECT_STREQ(entry->GetText(), "abc") << "the fourth character is dropped";
    EXPECT_EQ(Send(Key(SDLK_UP, 0)), 0) << "keys without a printable character are left alone";
    EXPECT_EQ(Send(Key(SDLK_ESCAPE, 27)), 0) << "controls are the screen's";

    // The cursor image is 2 x 8 green, and the focus image fills the whole entry in grey.
    GUI_Surface* cursor = Solid(2, 8, GREEN);
    entry->SetCursorImage(cursor);
    cursor->DecRef();
    Give(entry, &GUI_TextEntry::SetFocusImage, 100, 20, GREY);
    Redraw();
    // "abc" is 30 wide from x 10, top 10 + (20 - 8) / 2 = 16; the cursor takes x 40 and 41, and x
    // 42 shows the grey focus image.
    EXPECT_EQ(Pixel(10, 16), WHITE) << "the text starts at the left edge, centred in height";
    EXPECT_EQ(Pixel(40, 16), GREEN) << "the cursor follows the text";
    EXPECT_EQ(Pixel(42, 16), GREY);

    // All four Backspaces are consumed, including the fourth one on an already empty entry.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Send(Key(SDLK_BACKSPACE, 8)), 1);
    EXPECT_STREQ(entry->GetText(), "") << "Backspace on an empty entry changes nothing";

    // Return is consumed once and gives up the focus, so a second Return reaches no focused entry
    // and returns 0.
    EXPECT_EQ(Send(Key(SDLK_RETURN, 13)), 1);
    EXPECT_FALSE(entry->HasFocus());
    EXPECT_EQ(m_screen->GetFocusWidget(), nullptr);
    EXPECT_EQ(Send(Key(SDLK_RETURN, 13)), 0);
    EXPECT_EQ(unfocus.Calls(), 1);
}

// Characters come as SDL's 16-bit Unicode of a key; the limit counts
// characters, whatever their bytes.
TEST_F(WidgetTest, TextEntryTypesWhatTheFontDrawsAndRefusesTheRest)
{
    const struct
    {
        const char* what;
        int limit;
        std::vector<Uint16> typed;
        const char* text;
        int refused;
    } cases[] = {
        {"accents", 14, {'Z', 'o', 0xEB, ' ', 'M', 0xFC, 'l', 'l', 'e', 'r'}, "Zo\xC3\xAB M\xC3\xBCller", 0},
        {"Polish", 14, {0x141, 'u', 'k', 'a', 's', 'z'}, "\xC5\x81ukasz", 0},
        {"the limit in characters", 4, std::vector<Uint16>(5, 0xE9), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 0},
        {"a character the font lacks", 14, {'A', 0x4E2D, 'B'}, "AB", 1},
        {"a right-to-left override", 14, {'A', 0x202E, 'B'}, "AB", 1},
        {"zero-width and separators", 14, {0x200B, 0x2028, 0xFEFF, 0xAD}, "", 4},
        {"half a surrogate pair", 14, {0xD83D, 'x'}, "x", 1},
    };
    // Raised so that Latin accents and Ł count as drawable while 0x4E2D stays outside the font.
    m_font->lastCharacter = 0x17F;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case adds a fresh entry at the same place, so it is removed at the end of the loop
        // and the next case's clicks reach only its own entry.
        GUI_TextEntry* entry = Add(new GUI_TextEntry("entry", 10, 10, 100, 20, m_font, c.limit));
        CallRecorder refused("refused");
        GUI_Callback* onRefused = refused.MakeCallback();
        entry->SetRefusedCallback(onRefused);
        onRefused->DecRef();
        Send(Press(20, 20));
        Send(Release(20, 20));
        for (Uint16 character : c.typed)
            EXPECT_EQ(Send(Key(SDLK_a, character)), 1);
        EXPECT_STREQ(entry->GetText(), c.text);
        EXPECT_EQ(refused.Calls(), c.refused);
        m_root->RemoveWidget(entry);
    }
}

TEST_F(WidgetTest, TextEntrySetTextTakesNoMoreThanTheLimit)
{
    GUI_TextEntry* entry = Add(new GUI_TextEntry("entry", 10, 10, 100, 20, m_font, 3));
    entry->SetText("abc");
    EXPECT_STREQ(entry->GetText(), "abc");
    entry->SetText("abcd");
    // A text over the limit is ignored as a whole rather than cut, so the old text stays.
    EXPECT_STREQ(entry->GetText(), "abc") << "a longer text is ignored";
    entry->SetText("\xF0\x9F\x90\x9F\xC3\xA9\xC3\xA9");
    // The limit counts characters, not bytes: the fish and two é make three characters in eight
    // bytes.
    EXPECT_STREQ(entry->GetText(), "\xF0\x9F\x90\x9F\xC3\xA9\xC3\xA9") << "three characters of eight bytes";
    entry->SetText("");
    EXPECT_STREQ(entry->GetText(), "");
}

TEST_F(WidgetTest, TextEntryBackspaceRemovesAWholeUtf8Character)
{
    GUI_TextEntry* entry = Add(new GUI_TextEntry("entry", 10, 10, 100, 20, m_font, 14));
    // "Zoë Łu", then a character beyond U+FFFF and a stray byte.
    entry->SetText("Zo\xC3\xAB \xC5\x81u\xF0\x9F\x90\x9F\x80");
    Send(Press(20, 20));
    Send(Release(20, 20));
    // The first Backspace removes only the stray byte, the second all four bytes of the fish, and
    // later ones the two bytes of Ł and of ë.
    const char* const expected[] = {"Zo\xC3\xAB \xC5\x81u\xF0\x9F\x90\x9F", "Zo\xC3\xAB \xC5\x81u",
                                    "Zo\xC3\xAB \xC5\x81", "Zo\xC3\xAB ", "Zo\xC3\xAB", "Zo", "Z"};
    for (const char* text : expected)
    {
        Send(Key(SDLK_BACKSPACE, 8));
        EXPECT_STREQ(entry->GetText(), text);
    }
}

TEST_F(WidgetTest, TextEntryRendersItsTextOnlyWhenItChanges)
{
    GUI_TextEntry* entry = Add(new GUI_TextEntry("entry", 10, 10, 100, 20, m_font, 8));
    entry->SetText("hi");
    for (int frame = 0; frame < 3; ++frame)
        Redraw();
    // Three frames with an unchanged text caused a single render.
    EXPECT_EQ(m_font->rendered, (std::vector<std::string>{"hi"}));
    entry->SetTextColor(255, 0, 0);
    Redraw();
    Redraw();
    // A colour change renders once more, however many frames follow.
    EXPECT_EQ(m_font->rendered, (std::vector<std::string>{"hi", "hi"}));
}

// ==== Sliders, scroll and progress bars ====
TEST_F(WidgetTest, SliderJumpsToAClickAndDragsWithinItsTrack)
{
    GUI_Panel* panel = new GUI_Panel("panel", 30, 40, 150, 50);
    m_root->AddWidget(panel);
    panel->DecRef();
    // The slider sits at (20,10) inside a panel at (30,40), so its track starts at x 50 on screen
    // and y 55 is its middle row.
    GUI_Slider* slider = new GUI_Slider("slider", 20, 10, 100, 10);
    panel->AddWidget(slider);
    slider->DecRef();
    Give(slider, &GUI_Slider::SetBackgroundImage, 100, 10, GREY);
    Give(slider, &GUI_Slider::SetKnobImage, 20, 10, BLUE);
    CallRecorder moved("moved");
    GUI_Callback* callback = moved.MakeCallback();
    slider->SetMovedCallback(callback);
    callback->DecRef();
    // A 20-wide knob on a 100-wide track gives positions 0 to 80.
    const int left = 30 + 20;
    const int y = 40 + 10 + 5;

    EXPECT_EQ(Send(Press(left + 70, y)), 1);
    EXPECT_EQ(slider->GetPosition(), 0) << "pressing the track does nothing yet";
    EXPECT_EQ(Send(Release(left + 70, y)), 1);
    // On release the knob is centred on x 70, so its left edge, which is the position, becomes 70
    // - 10 = 60.
    EXPECT_EQ(slider->GetPosition(), 60) << "the knob's centre jumps to the point";
    EXPECT_EQ(moved.Calls(), 1);

    // The press at 65 lands on the knob, which spans 60 to 79, 5 pixels from its left edge; a drag
    // keeps that offset, so moving to 15 gives 15 - 5 = 10.
    Send(Press(left + 65, y));
    Send(Motion(left + 300, y));
    EXPECT_EQ(slider->GetPosition(), 80) << "stops at the right end";
    Send(Motion(0, y));
    EXPECT_EQ(slider->GetPosition(), 0) << "stops at the left end";
    Send(Motion(left + 15, y));
    EXPECT_EQ(slider->GetPosition(), 10);
    // One report from the click plus one from each of the three moves.
    EXPECT_EQ(moved.Calls(), 4);
    Send(Release(left + 15, y));
    Send(Motion(left + 90, y));
    EXPECT_EQ(slider->GetPosition(), 10) << "released, the knob stays";

    Redraw();
    // With position 10 the knob covers x 10 to 29 of the track, and the grey track shows on either
    // side.
    EXPECT_EQ(Pixel(left + 10, y), BLUE);
    EXPECT_EQ(Pixel(left + 29, y), BLUE);
    EXPECT_EQ(Pixel(left + 9, y), GREY);
    EXPECT_EQ(Pixel(left + 30, y), GREY);

    // SetPosition applies no clamping and calls no moved callback.
    slider->SetPosition(500);
    EXPECT_EQ(slider->GetPosition(), 500) << "a set position is taken as given";
    EXPECT_EQ(moved.Calls(), 4);
}

TEST_F(WidgetTest, ScrollBarStepsAPageTowardsAClickOnItsTrack)
{
    GUI_ScrollBar* bar = Add(new GUI_ScrollBar("bar", 20, 20, 10, 100));
    Give(bar, &GUI_ScrollBar::SetKnobImage, 10, 10, BLUE);
    CallRecorder moved("moved");
    GUI_Callback* callback = moved.MakeCallback();
    bar->SetMovedCallback(callback);
    callback->DecRef();
    // The page step starts at 10.
    EXPECT_EQ(bar->GetPageStep(), 10);

    struct Click
    {
        int y;
        int position;
    };
    // Points measured from the bar's top; the knob is 10 high.
    const Click clicks[] = {{80, 10}, {80, 20}, {5, 10}, {99, 20}};
    for (const Click& click : clicks)
    {
        Send(Press(25, 20 + click.y));
        EXPECT_EQ(Send(Release(25, 20 + click.y)), 1);
        EXPECT_EQ(bar->GetPosition(), click.position) << "click at " << click.y;
    }
    // The move is decided by where the release lands: pressed at 60 but released at 25, which is
    // on the knob at 20 to 29, it stays put, yet the moved callback still counts a fifth call.
    Send(Press(25, 20 + 60));
    EXPECT_EQ(Send(Release(25, 20 + 25)), 1);
    EXPECT_EQ(bar->GetPosition(), 20) << "a release on the knob itself does not move it";
    EXPECT_EQ(moved.Calls(), 5) << "but reports";
    bar->SetPosition(85);
    bar->SetPageStep(30);
    Send(Press(25, 119));
    Send(Release(25, 119));
    // 85 + 30 = 115 is clamped to 90, the 100-high bar minus the 10-high knob.
    EXPECT_EQ(bar->GetPosition(), 90) << "stops at the bottom";
}

TEST_F(WidgetTest, ProgressBarFillsFromTheLeftAsFarAsItsPosition)
{
    GUI_ProgressBar* bar = Add(new GUI_ProgressBar("bar", 10, 10, 50, 10));
    Give(bar, &GUI_ProgressBar::SetImage1, 50, 10, GREY);
    Give(bar, &GUI_ProgressBar::SetImage2, 50, 10, GREEN);
    struct Case
    {
        double position;
        int fullUpTo;
    };
    // The filled width is the position times 50, cut down to whole pixels: 0.999 gives 49.95 and
    // so 49, and positions below 0 or above 1 are clamped.
    const Case cases[] = {{0.0, 0}, {1.0, 50}, {0.5, 25}, {0.999, 49}, {-2.0, 0}, {3.0, 50}};
    for (const Case& c : cases)
    {
        bar->SetPosition(c.position);
        Redraw();
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(Pixel(10 + x, 15), x < c.fullUpTo ? GREEN : GREY) << "position " << c.position << " x " << x;
        EXPECT_EQ(Pixel(60, 15), 0u);
    }
    bar->DoUpdate(0);
    bar->SetPosition(3.0);
    // 3.0 was already set in the last case, so setting it again does not mark the bar changed,
    // even though it is drawn clamped to full.
    EXPECT_FALSE(bar->GetFlags() & GUI_FLAG_CHANGED) << "the same position is no change";
}

// ==== What setters keep ====
namespace
{
// One setter that stores a toolkit object in its holder.
struct KeepCase
{
    const char* name;
    // Each factory returns a new object that still holds its creation reference.
    std::function<GUI_Drawable*()> makeHolder;
    std::function<GUI_Object*()> makeObject;
    // Stores obj in the holder through one particular setter; a null object clears the holder's
    // slot.
    std::function<void(GUI_Drawable*, GUI_Object*)> set;
    // Whether a new occupant marks the holder for a redraw.
    bool marksChanged;
};

// Downcasts with static_cast and no check, so each case must pair a holder factory with a setter
// of that holder's class and an object factory of the kind the setter takes.
template <class Holder, class Kept>
std::function<void(GUI_Drawable*, GUI_Object*)> Setter(void (Holder::*setter)(Kept*))
{
    return [setter](GUI_Drawable* holder, GUI_Object* object) {
        (static_cast<Holder*>(holder)->*setter)(static_cast<Kept*>(object));
    };
}

GUI_Drawable* PlainWidget() { return new GUI_Widget("widget", 0, 0, 20, 10); }
GUI_Drawable* PushButton() { return new GUI_Button("button", 0, 0, 20, 10); }
GUI_Drawable* Toggle() { return new GUI_ToggleButton("toggle", 0, 0, 20, 10); }
GUI_Drawable* Picture() { return new GUI_Picture("picture", 0, 0, 20, 10); }
GUI_Drawable* Progress() { return new GUI_ProgressBar("progress", 0, 0, 20, 10); }
GUI_Drawable* Slider() { return new GUI_Slider("slider", 0, 0, 40, 10); }
// The label and the entry start without a font, so the font cases begin from an empty slot.
GUI_Drawable* Label() { return new GUI_Label("label", 0, 0, 20, 10, nullptr, "text"); }
GUI_Drawable* Entry() { return new GUI_TextEntry("entry", 0, 0, 40, 10, nullptr, 8); }
GUI_Drawable* Panel() { return new GUI_Panel("panel", 0, 0, 20, 10); }
// The screen takes its own reference on the target surface, and the factory drops its own.
GUI_Drawable* Screen()
{
    GUI_Surface* target = Solid(20, 10, 0);
    GUI_Screen* screen = new GUI_Screen("screen", target);
    target->DecRef();
    return screen;
}

GUI_Object* Image() { return Solid(8, 8, 0x808080); }
GUI_Object* Callback() { return new GUI_Callback("callback", nullptr, nullptr, nullptr); }
GUI_Object* Font() { return new BlockFont; }
GUI_Object* Layout() { return new GUI_VBoxLayout("vbox"); }
GUI_Object* Child() { return new GUI_Widget("child", 0, 0, 4, 4); }
}

// Each holder owns exactly one reference on what it holds: setting the same
// object again keeps it even when the holder is its only owner, a new
// occupant or null releases the old one, and the holder releases its
// occupant when it goes itself.
TEST(GUI_Widget, SettersHoldOneReferenceOnWhatTheyKeep)
{
    // The last field is false for callbacks and for the screen's surface, whose replacement does
    // not mark the holder changed.
    const KeepCase cases[] = {
        {"status callback", PlainWidget, Callback, Setter(&GUI_Drawable::SetStatusCallback), false},
        {"focus callback", PlainWidget, Callback, Setter(&GUI_Widget::SetFocusCallback), false},
        {"unfocus callback", PlainWidget, Callback, Setter(&GUI_Widget::SetUnfocusCallback), false},
        {"button caption", PushButton, Child, Setter(&GUI_AbstractButton::SetCaption), true},
        {"button click", PushButton, Callback, Setter(&GUI_AbstractButton::SetClick), false},
        {"button mouse-over", PushButton, Callback, Setter(&GUI_AbstractButton::SetMouseOver), false},
        {"button normal", PushButton, Image, Setter(&GUI_Button::SetNormalImage), true},
        {"button highlight", PushButton, Image, Setter(&GUI_Button::SetHighlightImage), true},
        {"button pressed", PushButton, Image, Setter(&GUI_Button::SetPressedImage), true},
        {"button disabled", PushButton, Image, Setter(&GUI_Button::SetDisabledImage), true},
        {"toggle off", Toggle, Image, Setter(&GUI_ToggleButton::SetOffNormalImage), true},
        {"toggle off highlight", Toggle, Image, Setter(&GUI_ToggleButton::SetOffHighlightImage), true},
        {"toggle on", Toggle, Image, Setter(&GUI_ToggleButton::SetOnNormalImage), true},
        {"toggle on highlight", Toggle, Image, Setter(&GUI_ToggleButton::SetOnHighlightImage), true},
        {"picture image", Picture, Image, Setter(&GUI_Picture::SetImage), true},
        {"picture caption", Picture, Child, Setter(&GUI_Picture::SetCaption), true},
        {"progress empty", Progress, Image, Setter(&GUI_ProgressBar::SetImage1), true},
        {"progress full", Progress, Image, Setter(&GUI_ProgressBar::SetImage2), true},
        {"slider track", Slider, Image, Setter(&GUI_KnobTrack::SetBackgroundImage), true},
        {"slider knob", Slider, Image, Setter(&GUI_KnobTrack::SetKnobImage), true},
        {"slider moved", Slider, Callback, Setter(&GUI_KnobTrack::SetMovedCallback), false},
        {"label font", Label, Font, Setter(&GUI_Label::SetFont), true},
        {"entry font", Entry, Font, Setter(&GUI_TextEntry::SetFont), true},
        {"entry normal", Entry, Image, Setter(&GUI_TextEntry::SetNormalImage), true},
        {"entry highlight", Entry, Image, Setter(&GUI_TextEntry::SetHighlightImage), true},
        {"entry focus", Entry, Image, Setter(&GUI_TextEntry::SetFocusImage), true},
        {"entry cursor", Entry, Image, Setter(&GUI_TextEntry::SetCursorImage), true},
        {"panel background", Panel, Image, Setter(&GUI_Container::SetBackground), true},
        {"panel layout", Panel, Layout, Setter(&GUI_Panel::SetLayout), true},
        {"screen background", Screen, Image, Setter(&GUI_Screen::SetBackground), true},
        {"screen contents", Screen, Child, Setter(&GUI_Screen::SetContents), true},
        {"screen surface", Screen, Image, Setter(&GUI_Screen::SetSurface), false},
    };
    for (const KeepCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Objects alive before the holder exists, used at the end to prove everything made in this
        // case is gone.
        const int before = GUI_Object::GetLiveCount();
        GUI_Drawable* holder = c.makeHolder();

        GUI_Object* first = c.makeObject();
        c.set(holder, first);
        // One reference is the creation reference and the other is the holder's.
        EXPECT_EQ(first->GetRefCount(), 2) << "the holder takes one reference";
        first->DecRef();
        // After DecRef the holder is the only owner of first.
        const int held = GUI_Object::GetLiveCount();
        // Clears GUI_FLAG_CHANGED so the checks that follow see only the effect of setting the
        // same object again.
        holder->DoUpdate(0);
        // A setter that released the old occupant before taking a reference on the new one would
        // destroy first right here, because the holder is its only owner.
        c.set(holder, first);
        // An ASSERT, so a failure ends the test instead of going on to use a freed object.
        ASSERT_EQ(GUI_Object::GetLiveCount(), held) << "setting what it holds again keeps it alive";
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_FALSE(holder->GetFlags() & GUI_FLAG_CHANGED) << "the same object is no change";

        GUI_Object* second = c.makeObject();
        c.set(holder, second);
        second->DecRef();
        // The live count stays the same: first has been destroyed and second has taken its place.
        EXPECT_EQ(GUI_Object::GetLiveCount(), held) << "the first goes, the second stays";
        EXPECT_EQ(second->GetRefCount(), 1);
        EXPECT_EQ((holder->GetFlags() & GUI_FLAG_CHANGED) != 0, c.marksChanged);

        // Clearing the slot releases second, which the holder alone kept alive, so one object
        // fewer is alive.
        c.set(holder, nullptr);
        EXPECT_EQ(GUI_Object::GetLiveCount(), held - 1) << "null releases the occupant";

        GUI_Object* last = c.makeObject();
        c.set(holder, last);
        last->DecRef();
        // Destroying the holder must also release last; the count returning to before proves that
        // both have gone.
        holder->DecRef();
        EXPECT_EQ(GUI_Object::GetLiveCount(), before) << "the holder releases what it holds with itself";
    }
}
