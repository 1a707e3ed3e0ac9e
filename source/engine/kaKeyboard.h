#ifndef KA_KEYBOARD_H
#define KA_KEYBOARD_H

#include <SDL.h>

// Key queries over SDL's keyboard state, with edge detection for releases.
class kaKeyboard
{
public:
    kaKeyboard();
    virtual ~kaKeyboard();

    // False for a key code outside 1 to 322.
    bool IsKeyPressed(int key) const;
    // True exactly once per release: on the first call after the key went
    // up, provided an earlier call saw it down. A press and release that
    // both fall between two calls is never reported.
    bool IsKeyReleased(int key);

    Uint8* GetKeyState(int* count) const;
    const char* GetKeyName(SDLKey key) const;
    SDLMod GetModState() const;
    void SetModState(SDLMod state);
    void EnableUnicode();
    void DisableUnicode();
    void EnableKeyRepeat(int delay, int interval);

private:
    enum
    {
        KEY_COUNT = 323
    };

    static bool IsValidKey(int key) { return key >= 1 && key < KEY_COUNT; }

    // Set while a key has been seen down and not yet reported released.
    Uint8 m_seenDown[KEY_COUNT];
};

#endif
