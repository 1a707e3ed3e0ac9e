#ifndef KA_GAMEPAD_H
#define KA_GAMEPAD_H

#include <SDL.h>

#include <deque>
#include <vector>

// Game controllers as keys, so that the menus and the board answer a pad
// as they answer the keyboard: the d-pad, a hat and the left stick are the
// arrow keys, repeating while held; A is Return, B Escape, X H and Start P.
// Buttons are numbered as SDL's standard controller layout numbers them,
// which sdl12-compat presents once PreferStandardLayout was called. A pad
// plugged in while the game runs is found at the next check of the input
// devices.
class kaGamepad
{
public:
    // The buttons of the standard layout that mean something here.
    enum eButton
    {
        BUTTON_A = 0,
        BUTTON_B = 1,
        BUTTON_X = 2,
        BUTTON_START = 6,
        BUTTON_DPAD_UP = 11,
        BUTTON_DPAD_DOWN = 12,
        BUTTON_DPAD_LEFT = 13,
        BUTTON_DPAD_RIGHT = 14
    };
    // A stick further out than this points; a held direction lets go
    // only once the stick is back inside RELEASE_ZONE, so that a stick
    // resting near the edge does not flicker.
    static constexpr int DEAD_ZONE = 16000;
    static constexpr int RELEASE_ZONE = 8000;
    static constexpr Uint32 REPEAT_DELAY_MS = 400;
    static constexpr Uint32 REPEAT_INTERVAL_MS = 120;
    static constexpr Uint32 CHECK_INTERVAL_MS = 2000;

    kaGamepad();
    ~kaGamepad();

    // Asks sdl12-compat for controllers in the standard layout; before
    // SDL_Init, and the user's own setting wins.
    static void PreferStandardLayout();
    // Starts SDL's joystick part and opens every joystick; false when the
    // part cannot start (the game then goes on without pads).
    bool Open(Uint32 now);
    void Close();
    int GetOpenCount() const { return static_cast<int>(m_sticks.size()); }

    // A joystick event becomes the key events it stands for, taken by
    // NextKey; true for every joystick event, which the game never sees.
    bool Take(const SDL_Event& event, Uint32 now);
    // A key typed on the keyboard: the pad is no longer the one in use.
    void KeyboardUsed() { m_inUse = false; }
    // Repeats a held direction when due, and checks the input devices at
    // CHECK_INTERVAL_MS: when their count changed, the joysticks are opened
    // anew.
    void Tick(Uint32 now);
    // The next key event the pad made; false when there is none.
    bool NextKey(SDL_Event& key);
    // True when the last key came from a pad rather than the keyboard.
    bool IsInUse() const { return m_inUse; }

private:
    // What points a direction: each holds one, the latest press wins.
    enum eSource
    {
        SOURCE_HAT,
        SOURCE_DPAD,
        SOURCE_STICK,
        SOURCE_COUNT
    };

    void SetDirection(eSource source, SDLKey key, Uint32 now);
    SDLKey StickDirection() const;
    void Queue(Uint8 type, SDLKey key);
    void OpenSticks();
    void CloseSticks();

    bool m_open;
    std::vector<SDL_Joystick*> m_sticks;
    std::deque<SDL_Event> m_keys;
    SDLKey m_source[SOURCE_COUNT];
    // The direction whose key is down, and when it next repeats.
    SDLKey m_held;
    Uint32 m_nextRepeat;
    int m_stickX;
    int m_stickY;
    bool m_inUse;
    int m_deviceCount;
    Uint32 m_nextCheck;
};

#endif
