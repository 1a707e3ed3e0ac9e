/*
 * Builds a menu-like tree of oldgui widgets on an offscreen 800 x 600 16-bit surface and times one
 * full redraw of it per iteration. DisplayPicture makes the 565 pictures the widgets show, and
 * AddTo attaches each widget to the root panel. The root is handed to a GUI_RealScreen wrapping
 * the target surface, and its DoUpdate draws the tree. Each picture and widget drops its creating
 * reference as soon as it has been handed on. The screen, target and font are released after the
 * loop.
 */
#include "oldgui/Button.h"
#include "oldgui/Label.h"
#include "oldgui/Panel.h"
#include "oldgui/Picture.h"
#include "oldgui/RealScreen.h"
#include "oldgui/Slider.h"
#include "oldgui/Surface.h"
#include "oldgui/TextEntry.h"
#include "oldgui/TrueTypeFont.h"

#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>

// The widget tree a menu screen redraws every frame, on the game's 800 x 600
// x 16 screen: a full-screen background picture, 10 buttons, 20 labels, a
// text entry and a slider, with pictures in the display's format as the
// game loads them. The floor is BM_FullScreenBlit.
namespace
{
const int SCREEN_WIDTH = 800;
const int SCREEN_HEIGHT = 600;

// A picture in the display's format, as the image database makes them.
GUI_Surface* DisplayPicture(int w, int h, Uint16 colour)
{
    // RGB 565 masks at 16 bits, the same format as the target surface.
    GUI_Surface* image = new GUI_Surface("picture", SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    image->Fill(nullptr, colour);
    // The inside is inset 2 pixels and xored with 0x0841, leaving a 2-pixel border in the plain
    // colour. A 200 x 50 picture gets a 196 x 46 inside.
    SDL_Rect inside{2, 2, static_cast<Uint16>(w - 4), static_cast<Uint16>(h - 4)};
    image->Fill(&inside, static_cast<Uint16>(colour ^ 0x0841));
    return image;
}

template <class T>
T* AddTo(GUI_Panel* panel, T* widget)
{
    // The reference new gave is dropped right after the widget joins the panel, and the returned
    // pointer is only used for set-up while the panel still holds the widget.
    panel->AddWidget(widget);
    widget->DecRef();
    return widget;
}
}

static void BM_MenuTreeRedraw(benchmark::State& state)
{
    TTF_Init();
    GUI_Surface* target =
        new GUI_Surface("screen", SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 16, 0xF800, 0x07E0, 0x001F, 0);
    GUI_RealScreen* screen = new GUI_RealScreen("screen", target);
    GUI_Panel* root = new GUI_Panel("root", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    screen->SetContents(root);
    root->DecRef();
    GUI_TrueTypeFont* font = new GUI_TrueTypeFont(MARBLEFALL_BENCH_FONT, 20);

    GUI_Surface* background = DisplayPicture(SCREEN_WIDTH, SCREEN_HEIGHT, 0x2104);
    AddTo(root, new GUI_Picture("background", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, background));
    background->DecRef();
    GUI_Surface* face = DisplayPicture(200, 50, 0x4A69);
    for (int i = 0; i < 10; ++i)
    {
        // Two columns of five: button i sits at x 20 or 240 and y 20 + (i / 2) * 60, so button 9
        // is at 240, 260.
        GUI_Button* button = AddTo(root, new GUI_Button("button", 20 + (i % 2) * 220, 20 + (i / 2) * 60, 200, 50));
        button->SetNormalImage(face);
        button->SetHighlightImage(face);
    }
    face->DecRef();
    for (int i = 0; i < 20; ++i)
    {
        const std::string text = "Row " + std::to_string(i + 1) + "  Player name  123456";
        AddTo(root, new GUI_Label("label", 480, 20 + i * 26, 300, 24, font, text.c_str()));
    }
    GUI_TextEntry* entry = AddTo(root, new GUI_TextEntry("entry", 20, 340, 300, 30, font, 14));
    GUI_Surface* field = DisplayPicture(300, 30, 0x1082);
    entry->SetNormalImage(field);
    entry->SetHighlightImage(field);
    entry->SetFocusImage(field);
    field->DecRef();
    GUI_Surface* cursor = DisplayPicture(2, 24, 0xFFFF);
    entry->SetCursorImage(cursor);
    cursor->DecRef();
    entry->SetText("Marble Player");
    GUI_Slider* slider = AddTo(root, new GUI_Slider("slider", 20, 400, 300, 20));
    GUI_Surface* sliderTrack = DisplayPicture(300, 20, 0x39E7);
    GUI_Surface* knob = DisplayPicture(20, 20, 0xFFE0);
    slider->SetBackgroundImage(sliderTrack);
    slider->SetKnobImage(knob);
    sliderTrack->DecRef();
    knob->DecRef();

    for (auto _ : state)
    {
        // ClobberMemory keeps the drawn pixels from being treated as unused.
        screen->DoUpdate(1);
        benchmark::ClobberMemory();
    }
    screen->DecRef();
    target->DecRef();
    // The font is released before TTF_Quit, while SDL_ttf is still initialised.
    font->DecRef();
    TTF_Quit();
}
BENCHMARK(BM_MenuTreeRedraw);
