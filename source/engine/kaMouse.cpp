/*
 * Wraps SDL's mouse behind a per-frame snapshot. Update reads the position and buttons once, moves
 * the optional cursor sprite and stores the button mask. IsButtonDown and IsButtonUp read that
 * snapshot. GetButtonState and the position calls ask SDL directly, at the moment of the call.
 */
#include "engine/kaMouse.h"

#include "engine/kaSprite.h"
#include "engine/kaVideoSystem.h"

kaMouse::kaMouse(kaSprite* cursor)
    : m_seenDown{}, m_buttonState(0)
{
    m_cursor.Adopt(cursor);
}

kaMouse::~kaMouse()
{
    // The system cursor is left visible after the mouse object is gone.
    ShowCursor();
}

void kaMouse::Update(float)
{
    int x = 0;
    int y = 0;
    const int buttons = kaVideoSystem::GetInstance()->GetMouseState(&x, &y);
    if (m_cursor)
        m_cursor->SetPos(x, y);
    TakeButtonState(buttons);
}

void kaMouse::Draw(kaGuiSurface* surface)
{
    if (m_cursor)
        m_cursor->Draw(surface);
}

void kaMouse::TakeButtonState(int mask)
{
    // Only the low eight bits are kept; a mask of 0x105 gives 0x05, buttons 1 and 3.
    m_buttonState = mask & 0xFF;
}

void kaMouse::GetPosition(int& x, int& y) const
{
    kaVideoSystem::GetInstance()->GetMouseState(&x, &y);
}

void kaMouse::GetRelativePosition(int& dx, int& dy) const
{
    SDL_GetRelativeMouseState(&dx, &dy);
}

void kaMouse::WarpToPosition(int x, int y)
{
    kaVideoSystem::GetInstance()->WarpMouse(x, y);
}

int kaMouse::GetButtonState() const
{
    return kaVideoSystem::GetInstance()->GetMouseState(nullptr, nullptr);
}

int kaMouse::GetRelativeButtonState() const
{
    return SDL_GetRelativeMouseState(nullptr, nullptr);
}

bool kaMouse::IsButtonDown(int button) const
{
    return IsValidButton(button) && (m_buttonState & SDL_BUTTON(button)) != 0;
}

// Across three calls: down sets the flag and gives false, then up gives true and clears the flag,
// then up again gives false. A press and release that both fall between calls is never reported.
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
    if (m_cursor)
        m_cursor->SetActive(true);
}

void kaMouse::HideCursor()
{
    SDL_ShowCursor(SDL_DISABLE);
    if (m_cursor)
        m_cursor->SetActive(false);
}
