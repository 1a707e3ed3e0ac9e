#include "engine/kaMouse.h"

kaMouse::kaMouse()
    : m_seenDown{}, m_buttonState(0)
{
}

kaMouse::~kaMouse()
{
    ShowCursor();
}

void kaMouse::Update(float)
{
    TakeButtonState(GetButtonState());
}

void kaMouse::TakeButtonState(int mask)
{
    m_buttonState = mask & 0xFF;
}

void kaMouse::GetPosition(int& x, int& y) const
{
    SDL_GetMouseState(&x, &y);
}

void kaMouse::GetRelativePosition(int& dx, int& dy) const
{
    SDL_GetRelativeMouseState(&dx, &dy);
}

void kaMouse::WarpToPosition(int x, int y)
{
    SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
}

int kaMouse::GetButtonState() const
{
    return SDL_GetMouseState(nullptr, nullptr);
}

int kaMouse::GetRelativeButtonState() const
{
    return SDL_GetRelativeMouseState(nullptr, nullptr);
}

bool kaMouse::IsButtonDown(int button) const
{
    return IsValidButton(button) && (m_buttonState & SDL_BUTTON(button)) != 0;
}

bool kaMouse::IsButtonUp(int button)
{
    if (!IsValidButton(button))
        return false;
    if (IsButtonDown(button))
    {
        m_seenDown[button] = 1;
        return false;
    }
    if (m_seenDown[button])
    {
        m_seenDown[button] = 0;
        return true;
    }
    return false;
}

void kaMouse::ShowCursor()
{
    SDL_ShowCursor(SDL_ENABLE);
}

void kaMouse::HideCursor()
{
    SDL_ShowCursor(SDL_DISABLE);
}
