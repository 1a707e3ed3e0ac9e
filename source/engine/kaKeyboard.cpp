/*
 * Wraps SDL keyboard calls and keeps, for each key code, whether a release is still due, so
 * IsKeyReleased reports each release once.
 */
#include "engine/kaKeyboard.h"

kaKeyboard::kaKeyboard()
    : m_seenDown{}
{
}

kaKeyboard::~kaKeyboard() = default;

bool kaKeyboard::IsKeyPressed(int key) const
{
    if (!IsValidKey(key))
        return false;
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    // Checking count keeps key inside the array SDL returned.
    return keys && key < count && keys[key] != 0;
}

bool kaKeyboard::IsKeyReleased(int key)
{
    if (!IsValidKey(key))
        return false;
    // The press is remembered so that a later call can report the release.
    if (IsKeyPressed(key))
    {
        m_seenDown[key] = 1;
        return false;
    }
    if (m_seenDown[key])
    {
        m_seenDown[key] = 0;
        return true;
    }
    return false;
}

Uint8* kaKeyboard::GetKeyState(int* count) const
{
    return SDL_GetKeyState(count);
}

const char* kaKeyboard::GetKeyName(SDLKey key) const
{
    return SDL_GetKeyName(key);
}

SDLMod kaKeyboard::GetModState() const
{
    return SDL_GetModState();
}

void kaKeyboard::SetModState(SDLMod state)
{
    SDL_SetModState(state);
}

void kaKeyboard::EnableUnicode()
{
    SDL_EnableUNICODE(1);
}

void kaKeyboard::DisableUnicode()
{
    SDL_EnableUNICODE(0);
}

void kaKeyboard::EnableKeyRepeat(int delay, int interval)
{
    SDL_EnableKeyRepeat(delay, interval);
}
