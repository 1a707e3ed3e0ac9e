/*
 * Drives the menu widgets through a real headless display: each test paints single-colour picture
 * files into a scratch folder, builds a kaMenu with screens and widgets, pushes SDL events through
 * the queue into the menu, then reads display pixels and a log of plain-function callbacks. Faces
 * are found from a base name plus suffixes, so the painted file names decide what each widget
 * shows. Widgets are reference counted: a container keeps its own reference, and each test drops
 * the ones it still holds. The fixture starts and quits the engine around every test and clears
 * the static click hook so no test sees another's.
 */
#include "GuiTestSupport.h"
#include "engine/kaFileTestSupport.h"

#include "engine/kaGui.h"
#include "engine/kaGuiButton.h"
#include "engine/kaGuiPicture.h"
#include "engine/kaGuiSlider.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaGuiTextEntry.h"
#include "engine/kaGuiThinWrappers.h"
#include "engine/kaGuiToggleButton.h"
#include "engine/kaGuiTrueTypeFont.h"
#include "engine/kaMenu.h"
#include "engine/kaMenuScreen.h"
#include "engine/kaMessageBox.h"
#include "engine/kaSprite.h"
#include "engine/kaTessera.h"
#include "engine/kaVideoSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Sections:
//   Helpers and fixture
//   Buttons and toggles
//   Sliders, text entries and pictures
//   Menu screens
//   Dialogs and message boxes

// ==== Helpers and fixture ====
namespace
{
// Pixel reduces every channel to full or empty, so these are the only colours the tests compare
// against.
const Uint32 RED = 0xFF0000;
const Uint32 GREEN = 0x00FF00;
const Uint32 BLUE = 0x0000FF;
const Uint32 YELLOW = 0xFFFF00;
const Uint32 WHITE = 0xFFFFFF;

// Records which plain functions were called, with what.
struct Calls
{
    // The log and arguments are static and outlive each test, which is why SetUp resets them
    // before every test.
    static void Record(const char* name, void* argument)
    {
        log.push_back(name);
        arguments.push_back(argument);
    }
    static void Reset()
    {
        log.clear();
        arguments.clear();
    }
    static std::vector<std::string> log;
    static std::vector<void*> arguments;
};
std::vector<std::string> Calls::log;
std::vector<void*> Calls::arguments;

// Plain callbacks of the engine's void-pointer form; each records its own name and the pointer it
// was handed.
void First(void* argument)
{
    Calls::Record("first", argument);
}

void Second(void* argument)
{
    Calls::Record("second", argument);
}

void Global(void* argument)
{
    Calls::Record("global", argument);
}

// A menu screen that counts how often the menu made it active.
class CountingScreen : public kaMenuScreen
{
public:
    using kaMenuScreen::kaMenuScreen;
    // SetActiveScreen calls Init on the screen it activates, so the count shows which screens were
    // made active and how often.
    void Init() override { ++inits; }
    int inits = 0;
};

// The engine with its GUI system on a 320 x 240 headless display, in a
// scratch folder where the tests paint the picture files they name.
class MenuTest : public testing::Test
{
protected:
    // m_scratch is declared before m_inScratch, so the folder exists before the working directory
    // moves into it; swapping the member order would change into a folder not yet made.
    MenuTest() : m_inScratch(m_scratch.Path()) {}

    void SetUp() override
    {
        Calls::Reset();
        // The 320 x 240 size and 16-bit depth here are what Pixel and the coordinates in every
        // test rely on.
        ASSERT_EQ(kaTessera::GetInstance()->Init(kaTessera::SUBSYSTEM_VIDEO | kaTessera::SUBSYSTEM_GUI, 60, 320,
                                                 240, false, 16),
                  kaTessera::INIT_OK);
        m_gui = kaTessera::GetInstance()->GetGuiSystem();
        m_display = kaVideoSystem::GetInstance()->GetScreenSurface();
    }

    void TearDown() override
    {
        // The global click hook is static, so leaving it set would fire in later tests; it is
        // cleared before the engine shuts down.
        GUI_AbstractButton::SetGlobalClick(nullptr);
        kaTessera::GetInstance()->Quit();
    }

    // A picture file of one colour; its name may end in ".png" whatever it
    // holds, as the decoder goes by the contents.
    void Paint(const std::string& name, int w, int h, Uint32 rgb)
    {
        // Saved as BMP whatever the name says; 24 bits keeps each colour exact in the file.
        SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        ASSERT_NE(image, nullptr);
        SDL_FillRect(image, nullptr, rgb);
        ASSERT_EQ(SDL_SaveBMP(image, name.c_str()), 0);
        SDL_FreeSurface(image);
    }

    // Starts the menu with one full-display screen and shows it.
    static kaMenuScreen* ShowNewScreen(kaMenu& menu)
    {
        // Init creates the menu's page list, so it has to run before a screen can be added to it;
        // the new screen is then made active so it is drawn and gets events.
        menu.Init();
        kaMenuScreen* screen = AddTo(menu.GetMenuPageList(), new kaMenuScreen("screen", 0, 0, 320, 240));
        menu.SetActiveScreen(screen);
        return screen;
    }

    Uint32 Pixel(int x, int y)
    {
        Uint8 r, g, b;
        m_display->Lock();
        m_display->GetPixel(x, y, r, g, b);
        m_display->Unlock();
        // The display has 16 bits; the tests' colours are full or empty.
        return (r > 127 ? 0xFF0000u : 0u) | (g > 127 ? 0x00FF00u : 0u) | (b > 127 ? 0x0000FFu : 0u);
    }

    // Sends events as SDL delivers them: through the queue, then the menu.
    void Deliver(kaMenu& menu, std::vector<SDL_Event> events)
    {
        // Every event is queued before any is read, so the menu sees them in order and one per
        // Update call, as it would from SDL.
        for (SDL_Event& event : events)
            ASSERT_EQ(SDL_PushEvent(&event), 0);
        SDL_Event event;
        while (SDL_PollEvent(&event))
            menu.Update(&event);
    }

    // The pointer moves onto the spot first, since buttons react to a press only once the pointer
    // is over them.
    void Click(kaMenu& menu, int x, int y) { Deliver(menu, {Motion(x, y), Press(x, y), Release(x, y)}); }

    void Frame(kaMenu& menu)
    {
        // Clearing to black first means any pixel no widget drew reads as 0.
        kaVideoSystem::GetInstance()->ClearScreen();
        menu.Draw(m_display);
    }

    template <class T>
    static T* AddTo(GUI_Container* parent, T* widget)
    {
        // The container takes its own reference, so dropping the creator's leaves the container as
        // sole owner; the returned pointer stays valid only while the container holds the widget.
        parent->AddWidget(widget);
        widget->DecRef();
        return widget;
    }

    ScratchFolder m_scratch;
    ScopedWorkingFolder m_inScratch;
    kaGui* m_gui = nullptr;
    kaGuiSurface* m_display = nullptr;
};
}

// ==== Buttons and toggles ====
TEST_F(MenuTest, ButtonFacesFollowTheNamingRule)
{
    Paint("b_N.png", 40, 20, RED);
    Paint("b_H.png", 40, 20, GREEN);
    kaMenu menu(m_gui);
    kaMenuScreen* screen = ShowNewScreen(menu);
    // b_N and b_H are the normal and highlight faces for base name b; the text is unused because
    // no font is given. The button takes the normal face's size, covering x 10 to 49 and y 10 to
    // 29.
    kaGuiButton* button = AddTo(screen, new kaGuiButton("b", 10, 10, nullptr, "ignored", &First));
    EXPECT_EQ(button->GetArea().w, 40) << "the size of the normal face";
    EXPECT_EQ(button->GetArea().h, 20);
    EXPECT_EQ(button->GetCaption(), nullptr) << "no caption without a font";

    struct Step
    {
        const char* name;
        std::vector<SDL_Event> events;
        Uint32 face;
    };
    // With no pressed face painted, a pressed or released button under the pointer keeps the
    // highlight face; the single "first" in the log shows one click for the full press and
    // release.
    const Step steps[] = {
        {"normal", {Motion(200, 200)}, RED},
        {"highlight", {Motion(15, 15)}, GREEN},
        {"pressed", {Press(15, 15)}, GREEN},
        {"released", {Release(15, 15)}, GREEN},
    };
    for (const Step& step : steps)
    {
        Deliver(menu, step.events);
        Frame(menu);
        EXPECT_EQ(Pixel(10, 10), step.face) << step.name;
        EXPECT_EQ(Pixel(49, 29), step.face) << step.name;
        // Column 50 lies one past the 40-pixel face that starts at x 10, so it must stay black.
        EXPECT_EQ(Pixel(50, 29), 0u) << step.name;
    }
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(Calls::arguments[0], static_cast<void*>(button)) << "the function gets the button";
    button->SetEnabled(false);
    Frame(menu);
    EXPECT_EQ(Pixel(10, 10), RED) << "without a disabled face, disabled shows the normal one";

    Paint("d_N.png", 40, 20, RED);
    Paint("d_D.png", 40, 20, BLUE);
    // A face file with suffix D, when present, is shown while the button is disabled, and the
    // normal face returns once it is enabled again.
    kaGuiButton* grey = AddTo(screen, new kaGuiButton("d", 100, 10, nullptr, nullptr, &First));
    grey->SetEnabled(false);
    Frame(menu);
    EXPECT_EQ(Pixel(100, 10), BLUE) << "a disabled face of its own";
    grey->SetEnabled(true);
    Frame(menu);
    EXPECT_EQ(Pixel(100, 10), RED);
}

TEST_F(MenuTest, ButtonWithFontAndTextHasABlackCaption)
{
    Paint("b_N.png", 100, 30, WHITE);
    Paint("b_H.png", 100, 30, WHITE);
    kaGuiTrueTypeFont* font = new kaGuiTrueTypeFont(MARBLEFALL_TEST_FONT, 20);
    kaGuiButton* button = new kaGuiButton("b", 0, 0, font, "OK", nullptr);
    ASSERT_NE(button->GetCaption(), nullptr);
    EXPECT_STREQ(button->GetCaption()->GetName(), "label");
    EXPECT_STREQ(button->GetText(), "OK");
    // The caption widget is made as wide as the button, so the text can be centred across the
    // whole 100-pixel face.
    EXPECT_EQ(button->GetCaption()->GetArea().w, 100);
    kaGuiButton* withoutText = new kaGuiButton("b", 0, 0, font, nullptr, nullptr);
    EXPECT_EQ(withoutText->GetCaption(), nullptr);
    EXPECT_STREQ(withoutText->GetText(), "");

    kaMenu menu(m_gui);
    kaMenuScreen* screen = ShowNewScreen(menu);
    screen->AddWidget(button);
    Frame(menu);
    int black = 0;
    for (int x = 0; x < 100; ++x)
        black += Pixel(x, 15) == 0;
    EXPECT_GT(black, 3) << "the text is drawn in black over the face";
    // This button was added with AddWidget and not AddTo, so the test still holds its own
    // reference; withoutText was never added, so its DecRef is the last.
    button->DecRef();
    withoutText->DecRef();
    font->DecRef();
}

TEST_F(MenuTest, MissingFaceLeavesAButtonThatCanBeSeenAndClicked)
{
    kaMenu menu(m_gui);
    kaMenuScreen* screen = ShowNewScreen(menu);
    kaGuiButton* button = AddTo(screen, new kaGuiButton("nowhere/face", 10, 10, nullptr, nullptr, &First));
    EXPECT_EQ(button->GetArea().w, kaGuiButton::MISSING_FACE_WIDTH);
    EXPECT_EQ(button->GetArea().h, kaGuiButton::MISSING_FACE_HEIGHT);
    Click(menu, 20, 20);
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"first"}));
}

TEST_F(MenuTest, GlobalClickRunsAfterTheButtonsOwnWithNull)
{
    Paint("b_N.png", 40, 20, RED);
    Paint("b_H.png", 40, 20, GREEN);
    kaMenu menu(m_gui);
    kaMenuScreen* screen = ShowNewScreen(menu);
    kaGuiButton* button = AddTo(screen, new kaGuiButton("b", 10, 10, nullptr, nullptr, &First));
    // The global hook runs after the button's own function and receives null instead of the
    // button.
    kaGuiButton::SetGlobalClick(&Global);
    Click(menu, 15, 15);
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"first", "global"}));
    EXPECT_EQ(Calls::arguments[0], static_cast<void*>(button));
    EXPECT_EQ(Calls::arguments[1], nullptr);

    // SetClick replaces the button's function; with the hook cleared, only the new one runs.
    button->SetClick(&Second);
    kaGuiButton::SetGlobalClick(nullptr);
    Click(menu, 15, 15);
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"first", "global", "second"}));
}

TEST_F(MenuTest, ToggleFacesFollowTheNamingRule)
{
    const struct
    {
        const char* file;
        Uint32 colour;
    } faces[] = {{"t_no.png", RED}, {"t_ho.png", GREEN}, {"t_nf.png", BLUE}, {"t_hf.png", YELLOW}};
    for (const auto& face : faces)
        Paint(face.file, face.file[3] == 'f' && face.file[2] == 'h' ? 60 : 50, 10, face.colour);
    kaMenu menu(m_gui);
    kaMenuScreen* screen = ShowNewScreen(menu);
    kaGuiToggleButton* toggle = AddTo(screen, new kaGuiToggleButton("t.png", 10, 10, nullptr, nullptr, &First));
    EXPECT_EQ(toggle->GetArea().w, 60) << "the size of the off-highlight face";

    const struct
    {
        const char* name;
        std::vector<SDL_Event> events;
        Uint32 face;
    } steps[] = {
        {"off", {Motion(200, 200)}, BLUE},
        {"off under the pointer", {Motion(15, 15)}, YELLOW},
        {"on under the pointer", {Press(15, 15), Release(15, 15)}, GREEN},
        {"on", {Motion(200, 200)}, RED},
    };
    for (const auto& step : steps)
    {
        Deliver(menu, step.events);
        Frame(menu);
        EXPECT_EQ(Pixel(12, 12), step.face) << step.name;
    }
    toggle->Off();
    EXPECT_FALSE(toggle->GetState());
    toggle->On();
    EXPECT_TRUE(toggle->GetState());
}

// ==== Sliders, text entries and pictures ====
TEST_F(MenuTest, SliderMapsItsKnobToValues)
{
    Paint("s.png", 100, 10, BLUE);
    Paint("s_button.png", 20, 10, RED);
    // The knob face is the track's base name plus "_button". The knob travels over the track width
    // less its own, 100 - 20 = 80 pixels, so positions run from 0 to 80.
    kaGuiSlider* slider = new kaGuiSlider("s.png", 0, 0, &First);
    EXPECT_EQ(slider->GetArea().w, 100);
    EXPECT_EQ(slider->GetKnobSurface()->GetWidth(), 20);
    EXPECT_EQ(slider->GetPageStep(), 2);

    slider->SetValue(0.0f, 1.0f, 0.5f);
    // Half of the range 0 to 1 lands at half of the travel: 0.5 x 80 = 40.
    EXPECT_EQ(slider->GetPosition(), 40);
    EXPECT_FLOAT_EQ(slider->GetValue(0.0f, 1.0f), 0.5f);
    slider->SetValue(-1.0f, 1.0f, 0.0f);
    EXPECT_EQ(slider->GetPosition(), 0) << "a value at 0 is the left end";
    slider->SetValue(0.0f, 128.0f, 128.0f);
    EXPECT_EQ(slider->GetPosition(), 80);
    EXPECT_FLOAT_EQ(slider->GetValue(0.0f, 128.0f), 128.0f);
    // A value above the maximum is clamped to the right end, 80.
    slider->SetValue(0.0f, 1.0f, 7.0f);
    EXPECT_EQ(slider->GetPosition(), 80) << "a value past the end stops there";
    EXPECT_TRUE(Calls::log.empty()) << "setting a value does not call back";
    slider->DecRef();

    // With no track file, placeholder sizes are used, and the knob is as wide as the track is
    // high, so its full travel is the placeholder width less the placeholder height.
    kaGuiSlider* missing = new kaGuiSlider("nowhere.png", 0, 0, nullptr);
    EXPECT_EQ(missing->GetArea().w, kaGuiSlider::MISSING_TRACK_WIDTH);
    EXPECT_EQ(missing->GetKnobSurface()->GetWidth(), kaGuiSlider::MISSING_TRACK_HEIGHT);
    missing->SetValue(0.0f, 1.0f, 1.0f);
    EXPECT_EQ(missing->GetPosition(), kaGuiSlider::MISSING_TRACK_WIDTH - kaGuiSlider::MISSING_TRACK_HEIGHT);
    missing->DecRef();
}

TEST_F(MenuTest, TextEntryCursorIsTheSpritesPicture)
{
    Paint("cursor.bmp", 2, 8, WHITE);
    // A sprite description with one single-frame animation over cursor.bmp; the sprite named
    // "cursor" loads it.
    WriteDiskFile("cursor.anm", "SPRANIM\nanimations= 1\nbitmap= cursor.bmp\ncollision= 0\nalpha= 0\nwidth= 2\n"
                                "height= 8\nname= a\nmode= 8\nframes= 1\nfps= 1\n");
    kaSprite* sprite = new kaSprite(kaString("cursor"));
    ASSERT_NE(sprite->GetSpriteSurface(), nullptr);
    kaGuiTrueTypeFont* font = new kaGuiTrueTypeFont(MARBLEFALL_TEST_FONT, 20);
    kaGuiTextEntry* entry = new kaGuiTextEntry("entry", 10, 10, 200, 30, sprite, font, 14);
    const int spriteReferences = sprite->GetRefCount();
    sprite->DecRef();
    // The count of 2 is the test's reference plus the entry's, so the sprite lives on after the
    // test drops its own.
    EXPECT_EQ(spriteReferences, 2) << "the entry keeps the sprite";
    entry->SetFocusCallback(&First);
    // Passing a null function leaves the earlier callback in place, so gaining focus still calls
    // First with the entry.
    entry->SetFocusCallback(static_cast<GUI_Callback::Function>(nullptr));
    entry->SetFocus(true);
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"first"})) << "a null function keeps the callback";
    EXPECT_EQ(Calls::arguments[0], static_cast<void*>(entry));
    entry->SetFocus(false);

    kaMenu menu(m_gui);
    kaMenuScreen* screen = ShowNewScreen(menu);
    screen->AddWidget(entry);
    entry->SetAlign(GUI_FLAG_HORIZ_LEFT);
    Frame(menu);
    // Left aligned, the cursor sits at the entry's left edge, at x 10, and is vertically centred
    // on the text height: if "TEST" were 22 high, the row checked would be 10 + (30 - 22) / 2 =
    // 14.
    EXPECT_EQ(Pixel(10, 10 + (30 - font->GetTextSize("TEST").h) / 2), WHITE)
        << "the cursor at the start of the empty text";
    entry->DecRef();
    font->DecRef();
}

TEST_F(MenuTest, PictureShowsTheFileItIsNamedAfter)
{
    Paint("p.png", 30, 20, GREEN);
    kaGuiPicture* picture = new kaGuiPicture("p.png", 0, 0, 30, 20);
    ASSERT_NE(picture->GetImage(), nullptr);
    EXPECT_EQ(picture->GetImage()->GetWidth(), 30);
    picture->DecRef();
    // A picture whose file cannot be loaded keeps a null image instead of failing.
    kaGuiPicture* empty = new kaGuiPicture("nowhere.png", 0, 0, 30, 20);
    EXPECT_EQ(empty->GetImage(), nullptr);
    empty->DecRef();
}

// ==== Menu screens ====
TEST_F(MenuTest, ActiveScreenIsTheOnlyOneDrawnAndReached)
{
    Paint("b_N.png", 40, 20, RED);
    Paint("b_H.png", 40, 20, GREEN);
    Paint("back.png", 320, 240, BLUE);
    kaMenu menu(m_gui);
    // Init returns 0 and places the menu's root widget, named "menu", as the GUI screen's
    // contents.
    ASSERT_EQ(menu.Init(), 0);
    GUI_Widget* contents = m_gui->GetScreen()->GetContents();
    ASSERT_NE(contents, nullptr);
    EXPECT_STREQ(contents->GetName(), "menu");
    EXPECT_STREQ(menu.GetMenuPageList()->GetName(), "MenuScreens");

    CountingScreen* first = new CountingScreen("first", 0, 0, 320, 240);
    CountingScreen* second = new CountingScreen("second", 0, 0, 320, 240);
    // Added through AddMenuScreen and not AddTo, so the test keeps its references and drops them
    // at the end.
    menu.AddMenuScreen(first);
    menu.AddMenuScreen(second);
    AddTo(first, new kaGuiButton("b", 10, 10, nullptr, nullptr, &First));
    AddTo(second, new kaGuiPicture("back.png", 0, 0, 320, 240));
    AddTo(second, new kaGuiButton("b", 10, 10, nullptr, nullptr, &Second));

    // Making the second screen active initialises it once and leaves the first untouched.
    menu.SetActiveScreen(second);
    EXPECT_EQ(second->inits, 1);
    EXPECT_EQ(first->inits, 0);
    EXPECT_EQ(menu.GetActiveMenuScreen(), second);
    Frame(menu);
    // The full-screen blue picture shows only while its screen is active, and it goes black once
    // the other screen takes over.
    EXPECT_EQ(Pixel(100, 100), BLUE);
    Click(menu, 15, 15);
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"second"}));

    menu.SetActiveScreen(first);
    Frame(menu);
    EXPECT_EQ(Pixel(100, 100), 0u) << "the other screen is no longer drawn";
    Click(menu, 15, 15);
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"second", "first"}));

    // Deleting the active screen also clears the active pointer, so nothing stale is drawn or
    // reached afterwards.
    menu.DeleteMenuScreen(first);
    EXPECT_EQ(menu.GetActiveMenuScreen(), nullptr) << "a deleted screen is no longer active";
    first->DecRef();
    second->DecRef();
    // Quit takes the menu's root widget off the GUI screen, leaving it empty.
    menu.Quit();
    EXPECT_EQ(m_gui->GetScreen()->GetContents(), nullptr);
}

// ==== Dialogs and message boxes ====
TEST_F(MenuTest, MessageBoxBlocksItsScreenUntilAnswered)
{
    Paint("b_N.png", 40, 20, RED);
    Paint("b_H.png", 40, 20, GREEN);
    Paint("ok_N.png", 40, 20, GREEN);
    Paint("ok_H.png", 40, 20, GREEN);
    Paint("no_N.png", 40, 20, BLUE);
    Paint("no_H.png", 40, 20, BLUE);
    Paint("question.png", 300, 180, YELLOW);
    kaMenu menu(m_gui);
    kaMenuScreen* screen = ShowNewScreen(menu);
    AddTo(screen, new kaGuiButton("b", 0, 200, nullptr, nullptr, &First));

    struct Answer
    {
        // The box passes itself as the argument, so the callback can read whether it was answered
        // OK or cancelled.
        static void Record(void* box)
        {
            Calls::Record(static_cast<kaMessageBox*>(box)->GetState() == kaMessageBox::STATE_OK ? "yes" : "no",
                          box);
        }
    };
    // The background picture, the base names of the OK and cancel faces, the answer callback, the
    // text, then the box's position and size.
    kaMessageBox* box = new kaMessageBox("question.png", "ok", "no", &Answer::Record, nullptr, "Sure?", 10, 10, 300,
                                         180);
    EXPECT_EQ(box->GetState(), kaMessageBox::STATE_NEW);
    // Two rounds show that one box can be reopened after an answer; the first round answers OK and
    // the second cancels.
    for (int round = 0; round < 2; ++round)
    {
        box->Open(screen);
        EXPECT_EQ(box->GetState(), kaMessageBox::STATE_OPEN);
        EXPECT_EQ(screen->GetDialog(), box);
        Frame(menu);
        EXPECT_EQ(Pixel(20, 20), YELLOW) << "the question over the screen";
        // The box places its OK and cancel buttons at fixed offsets inside itself, so these points
        // are the box origin (10, 10) plus each offset.
        EXPECT_EQ(Pixel(10 + 45, 10 + 139), GREEN) << "OK";
        EXPECT_EQ(Pixel(10 + 249, 10 + 138), BLUE) << "cancel";
        const size_t answered = Calls::log.size();
        // The screen's own button, at (0, 200), must not fire while the box is open.
        Click(menu, 5, 205);
        EXPECT_EQ(Calls::log.size(), answered) << "the screen's button is blocked";

        // Five pixels to the right of each button's left edge, and x 10 + 145 below the box top,
        // land inside the chosen button.
        const int x = round == 0 ? 10 + 45 + 5 : 10 + 249 + 5;
        Click(menu, x, 10 + 145);
        EXPECT_EQ(box->GetState(), round == 0 ? kaMessageBox::STATE_OK : kaMessageBox::STATE_CANCELLED);
        EXPECT_EQ(screen->GetDialog(), nullptr);
        EXPECT_FALSE(screen->ContainsWidget(box));
        // Once answered, the box has left the screen, so this click reaches the screen's button
        // and logs "first".
        Click(menu, 5, 205);
    }
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"yes", "first", "no", "first"}))
        << "one answer per question, and the screen works again after it";
    EXPECT_EQ(Calls::arguments[0], static_cast<void*>(box));
    box->DecRef();
}

TEST_F(MenuTest, DialogOverADialogLeavesTheScreenBehindBothBlocked)
{
    Paint("b_N.png", 40, 20, RED);
    Paint("b_H.png", 40, 20, GREEN);
    kaMenu menu(m_gui);
    kaMenuScreen* screen = ShowNewScreen(menu);
    kaGuiButton* behind = AddTo(screen, new kaGuiButton("b", 0, 200, nullptr, nullptr, &First));
    kaGuiButton* alreadyOff = AddTo(screen, new kaGuiButton("b", 100, 200, nullptr, nullptr, &First));
    alreadyOff->SetEnabled(false);
    GUI_Panel* panel = new GUI_Panel("panel", 0, 0, 200, 100);
    AddTo(panel, new kaGuiButton("b", 10, 10, nullptr, nullptr, &Second));
    GUI_Panel* inner = new GUI_Panel("inner", 150, 120, 100, 60);

    // Opening a dialog disables the screen's widgets behind it; a second dialog disables the first
    // in turn.
    screen->Open(panel);
    screen->Open(inner);
    EXPECT_EQ(screen->GetDialog(), inner);
    EXPECT_TRUE(panel->GetFlags() & GUI_FLAG_DISABLED);
    screen->Close(inner);
    EXPECT_EQ(screen->GetDialog(), panel);
    EXPECT_TRUE(behind->GetFlags() & GUI_FLAG_DISABLED) << "the first dialog is still open";
    // (15, 15) falls on the panel's own button at (10, 10), which is enabled again now that the
    // inner dialog is closed.
    Click(menu, 15, 15);
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"second"}));
    screen->Close(panel);
    EXPECT_FALSE(behind->GetFlags() & GUI_FLAG_DISABLED);
    // The screen remembers which widgets were disabled before any dialog opened, and closing the
    // last dialog re-enables only the others.
    EXPECT_TRUE(alreadyOff->GetFlags() & GUI_FLAG_DISABLED) << "what was off before stays off";
    EXPECT_FALSE(screen->GetFlags() & GUI_FLAG_DISABLED);
    panel->DecRef();
    inner->DecRef();
}

TEST_F(MenuTest, AnsweringABoxAfterItsMenuWentDoesNoHarm)
{
    Paint("ok_N.png", 40, 20, GREEN);
    Paint("ok_H.png", 40, 20, GREEN);
    kaMenu* menu = new kaMenu(m_gui);
    menu->Init();
    kaMenuScreen* screen = AddTo(menu->GetMenuPageList(), new kaMenuScreen("screen", 0, 0, 320, 240));
    // The empty background name and single-space text make a box with no picture; widget 0 is its
    // OK button.
    kaMessageBox* box = new kaMessageBox("", "ok", "no", &First, nullptr, " ", 0, 0, 300, 180);
    box->Open(screen);
    GUI_Widget* ok = box->GetWidget(0);
    // Dropping the menu frees it and its screen while the test still holds the box, so the answer
    // below arrives with no menu behind it.
    menu->DecRef();
    kaMessageBox::ClickedOkButton(ok);
    EXPECT_EQ(box->GetState(), kaMessageBox::STATE_OK);
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"first"}));
    // Once answered, the box ignores further clicks, so the callback runs only once.
    kaMessageBox::ClickedOkButton(ok);
    EXPECT_EQ(Calls::log.size(), 1u) << "a closed box is answered once";
    // A null button reaching the cancel handler does not throw or fault; the call returns with
    // nothing to answer.
    kaMessageBox::ClickedCancleButton(nullptr);
    box->DecRef();
}
