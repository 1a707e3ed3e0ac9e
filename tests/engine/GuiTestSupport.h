#ifndef GUI_TEST_SUPPORT_H
#define GUI_TEST_SUPPORT_H

#include "oldgui/Callback.h"
#include "oldgui/Screen.h"
#include "oldgui/Surface.h"
#include "oldgui/Toolkit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Synthetic input, as SDL delivers it.
inline SDL_Event Motion(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    return event;
}

inline SDL_Event Button(Uint8 type, int x, int y, Uint8 button)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    return event;
}

inline SDL_Event Press(int x, int y, Uint8 button = SDL_BUTTON_LEFT)
{
    return Button(SDL_MOUSEBUTTONDOWN, x, y, button);
}

inline SDL_Event Release(int x, int y, Uint8 button = SDL_BUTTON_LEFT)
{
    return Button(SDL_MOUSEBUTTONUP, x, y, button);
}

inline SDL_Event Key(SDLKey sym, Uint16 unicode = 0)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    event.key.keysym.unicode = unicode;
    return event;
}

// A picture of one colour, without alpha, owned by the caller.
inline GUI_Surface* Solid(int w, int h, Uint32 rgb)
{
    GUI_Surface* image = new GUI_Surface("solid", SDL_SWSURFACE, w, h, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    image->Fill(nullptr, rgb);
    return image;
}

// Counts its calls and remembers, in one log shared by several recorders,
// who was called in which order.
class CallRecorder
{
public:
    explicit CallRecorder(const std::string& name, std::vector<std::string>* log = nullptr)
        : m_name(name), m_log(log), m_calls(0)
    {
    }

    // A callback that calls this recorder; the caller owns one reference.
    GUI_Callback* MakeCallback() { return new GUI_Callback("recorder", &CallRecorder::Record, nullptr, this); }
    int Calls() const { return m_calls; }

private:
    static void Record(void* data)
    {
        CallRecorder* recorder = static_cast<CallRecorder*>(data);
        ++recorder->m_calls;
        if (recorder->m_log)
            recorder->m_log->push_back(recorder->m_name);
    }

    std::string m_name;
    std::vector<std::string>* m_log;
    int m_calls;
};

// A toolkit with a screen over a 200 x 150 surface of 32-bit colour,
// cleared to black, as the current screen. Pixels read back as 0xRRGGBB.
class ToolkitTest : public testing::Test
{
protected:
    static const int WIDTH = 200;
    static const int HEIGHT = 150;

    void SetUp() override
    {
        GUI_Init();
        m_target = new GUI_Surface("target", SDL_SWSURFACE, WIDTH, HEIGHT, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        m_target->Fill(nullptr, 0);
        m_screen = new GUI_Screen("screen", m_target);
        GUI_SetScreen(m_screen);
    }

    void TearDown() override
    {
        GUI_SetScreen(nullptr);
        m_screen->DecRef();
        m_target->DecRef();
        GUI_Quit();
    }

    Uint32 Pixel(int x, int y) const
    {
        SDL_Surface* image = m_target->GetSurface();
        const Uint8* row = static_cast<const Uint8*>(image->pixels) + y * image->pitch;
        return reinterpret_cast<const Uint32*>(row)[x] & 0xFFFFFF;
    }

    void Clear() { m_target->Fill(nullptr, 0); }

    // Redraws the whole tree as a frame does.
    void Redraw()
    {
        Clear();
        m_screen->DoUpdate(1);
    }

    int Send(const SDL_Event& event) { return m_screen->Event(&event, 0, 0); }

    GUI_Surface* m_target = nullptr;
    GUI_Screen* m_screen = nullptr;
};

#endif
