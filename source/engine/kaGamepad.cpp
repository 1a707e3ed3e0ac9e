/*
 * Turns SDL 1.2 joystick events into made-up keyboard events, queued in a deque that NextKey
 * empties one at a time, oldest first. Take maps the A, B, X and Start buttons to keys directly.
 * It sends the d-pad, the hat and the left stick through SetDirection, which keeps one direction
 * per source in m_source and a single held key in m_held, so at most one arrow key is down at a
 * time. Tick, called each frame with the same millisecond clock as Take, repeats the held key and
 * restarts the joystick subsystem when the device count changed. Close empties the queue and all
 * direction state without queueing any release.
 */
#include "engine/kaGamepad.h"

#include "platform/kaPlatform.h"

#include <cstdlib>

kaGamepad::kaGamepad()
    : m_open(false), m_held(SDLK_UNKNOWN), m_nextRepeat(0), m_stickX(0), m_stickY(0), m_inUse(false),
      m_deviceCount(-1), m_nextCheck(0)
{
    for (SDLKey& key : m_source)
        key = SDLK_UNKNOWN;
}

kaGamepad::~kaGamepad()
{
    Close();
}

void kaGamepad::PreferStandardLayout()
{
    kaPlatform::SetVariableUnlessSet("SDL12COMPAT_USE_GAME_CONTROLLERS", "1");
}

bool kaGamepad::Open(Uint32 now)
{
    // Reopening first lets go of the old sticks and the subsystem; Close returns at once when
    // nothing is open.
    Close();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return false;
    m_open = true;
    // Joystick events only reach SDL's event queue, and so Take, while this is enabled.
    SDL_JoystickEventState(SDL_ENABLE);
    OpenSticks();
    // The baseline that Tick compares the device count against; the first comparison falls due
    // CHECK_INTERVAL_MS after now.
    m_deviceCount = kaPlatform::CountInputDevices();
    m_nextCheck = now + CHECK_INTERVAL_MS;
    return true;
}

void kaGamepad::Close()
{
    if (!m_open)
        return;
    CloseSticks();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    m_open = false;
    m_keys.clear();
    for (SDLKey& key : m_source)
        key = SDLK_UNKNOWN;
    m_held = SDLK_UNKNOWN;
    m_stickX = m_stickY = 0;
}

void kaGamepad::OpenSticks()
{
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
    {
        // A joystick that fails to open is skipped, so GetOpenCount can be less than
        // SDL_NumJoysticks.
        if (SDL_Joystick* stick = SDL_JoystickOpen(i))
            m_sticks.push_back(stick);
    }
}

void kaGamepad::CloseSticks()
{
    for (SDL_Joystick* stick : m_sticks)
        SDL_JoystickClose(stick);
    m_sticks.clear();
}

bool kaGamepad::Take(const SDL_Event& event, Uint32 now)
{
    switch (event.type)
    {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    {
        const bool down = event.type == SDL_JOYBUTTONDOWN;
        SDLKey key = SDLK_UNKNOWN;
        switch (event.jbutton.button)
        {
        case BUTTON_A:
            key = SDLK_RETURN;
            break;
        case BUTTON_B:
            key = SDLK_ESCAPE;
            break;
        case BUTTON_X:
            key = SDLK_h;
            break;
        case BUTTON_START:
            key = SDLK_p;
            break;
        case BUTTON_DPAD_UP:
        case BUTTON_DPAD_DOWN:
        case BUTTON_DPAD_LEFT:
        case BUTTON_DPAD_RIGHT:
        {
            static const SDLKey ARROWS[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
            // The four d-pad buttons are numbered 11 to 14 in the same order as ARROWS; e.g.
            // button 13 gives ARROWS[2], SDLK_LEFT.
            const SDLKey arrow = ARROWS[event.jbutton.button - BUTTON_DPAD_UP];
            // A release only clears the d-pad's direction when it is the one the d-pad now points.
            // For example, press up, then left, then release up: the d-pad still points left.
            if (down)
                SetDirection(SOURCE_DPAD, arrow, now);
            else if (m_source[SOURCE_DPAD] == arrow)
                SetDirection(SOURCE_DPAD, SDLK_UNKNOWN, now);
            return true;
        }
        // Buttons with no meaning here are swallowed without a key.
        default:
            return true;
        }
        // Button keys go straight to the queue, not through m_held, so they never repeat and never
        // release an arrow.
        Queue(down ? SDL_KEYDOWN : SDL_KEYUP, key);
        return true;
    }
    case SDL_JOYHATMOTION:
    {
        // A diagonal counts as up or down: the menus and the board move
        // one way at a time.
        const Uint8 hat = event.jhat.value;
        SDLKey key = SDLK_UNKNOWN;
        // The order of the tests decides a diagonal: up-left gives SDLK_UP and down-right gives
        // SDLK_DOWN.
        if (hat & SDL_HAT_UP)
            key = SDLK_UP;
        else if (hat & SDL_HAT_DOWN)
            key = SDLK_DOWN;
        else if (hat & SDL_HAT_LEFT)
            key = SDLK_LEFT;
        else if (hat & SDL_HAT_RIGHT)
            key = SDLK_RIGHT;
        SetDirection(SOURCE_HAT, key, now);
        return true;
    }
    case SDL_JOYAXISMOTION:
        // Only axes 0 and 1, the stick's x and y, steer; other axes are consumed and ignored.
        if (event.jaxis.axis == 0)
            m_stickX = event.jaxis.value;
        else if (event.jaxis.axis == 1)
            m_stickY = event.jaxis.value;
        else
            return true;
        SetDirection(SOURCE_STICK, StickDirection(), now);
        return true;
    // Trackball motion is swallowed so the game never sees it.
    case SDL_JOYBALLMOTION:
        return true;
    default:
        return false;
    }
}

SDLKey kaGamepad::StickDirection() const
{
    // While the stick holds a direction, that direction stays as long as the stick's reading along
    // it exceeds RELEASE_ZONE. Example: holding right with x = 10000 keeps SDLK_RIGHT, though
    // 10000 is under DEAD_ZONE. At x = 7000 and y = 0 the test fails, both axes are under 16000,
    // and the result is SDLK_UNKNOWN.
    const int along = m_source[SOURCE_STICK] == SDLK_LEFT || m_source[SOURCE_STICK] == SDLK_RIGHT ? m_stickX : m_stickY;
    const bool positive = m_source[SOURCE_STICK] == SDLK_RIGHT || m_source[SOURCE_STICK] == SDLK_DOWN;
    if (m_source[SOURCE_STICK] != SDLK_UNKNOWN && (positive ? along : -along) > RELEASE_ZONE)
        return m_source[SOURCE_STICK];
    if (std::abs(m_stickX) < DEAD_ZONE && std::abs(m_stickY) < DEAD_ZONE)
        return SDLK_UNKNOWN;
    // The larger axis wins, so the result is one arrow, never a diagonal: x = 20000, y = −25000
    // gives SDLK_UP.
    if (std::abs(m_stickX) > std::abs(m_stickY))
        return m_stickX > 0 ? SDLK_RIGHT : SDLK_LEFT;
    return m_stickY > 0 ? SDLK_DOWN : SDLK_UP;
}

void kaGamepad::SetDirection(eSource source, SDLKey key, Uint32 now)
{
    const SDLKey old = m_source[source];
    // An unchanged direction queues nothing, so repeated axis events inside one zone produce no
    // key events.
    if (old == key)
        return;
    m_source[source] = key;
    if (key != SDLK_UNKNOWN)
    {
        // The previous arrow is released before the new one is pressed, so the latest press from
        // any source takes over.
        if (m_held != SDLK_UNKNOWN)
            Queue(SDL_KEYUP, m_held);
        Queue(SDL_KEYDOWN, key);
        m_held = key;
        // The first repeat comes REPEAT_DELAY_MS after the press.
        m_nextRepeat = now + REPEAT_DELAY_MS;
        return;
    }
    // A source letting go of a direction that a newer press from another source already replaced
    // changes nothing.
    if (old != m_held)
        return;
    // Another source may still point; it takes over without a new press.
    Queue(SDL_KEYUP, m_held);
    m_held = SDLK_UNKNOWN;
}

void kaGamepad::Queue(Uint8 type, SDLKey key)
{
    // Zeroed first so the fields not set below, such as the scancode and unicode, are 0.
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = KMOD_NONE;
    m_keys.push_back(event);
    // Only presses mark the pad as the device in use; KeyboardUsed clears the mark.
    if (type == SDL_KEYDOWN)
        m_inUse = true;
}

void kaGamepad::Tick(Uint32 now)
{
    // The signed difference keeps the test right when the 32-bit millisecond clock wraps. Example:
    // now = 5 just after the wrap and m_nextRepeat = 0xFFFFFFF0 give a difference of 21, so the
    // repeat is due.
    if (m_held != SDLK_UNKNOWN && static_cast<Sint32>(now - m_nextRepeat) >= 0)
    {
        Queue(SDL_KEYDOWN, m_held);
        // Later repeats come every REPEAT_INTERVAL_MS for as long as the key stays held.
        m_nextRepeat = now + REPEAT_INTERVAL_MS;
    }
    if (!m_open || static_cast<Sint32>(now - m_nextCheck) < 0)
        return;
    // The next check is scheduled before the device count is compared, so a check that finds no
    // change still waits a full interval.
    m_nextCheck = now + CHECK_INTERVAL_MS;
    // SDL 1.2 names no pad that comes or goes: its joystick part counts
    // them when it starts, so it is started anew when the devices changed.
    // Not while a direction is held: its release would be lost.
    if (m_held != SDLK_UNKNOWN || kaPlatform::CountInputDevices() == m_deviceCount)
        return;
    // The subsystem is torn down here rather than through Close, which keeps the queued key events
    // and m_source. With m_open false, Open's own call to Close then returns at once.
    CloseSticks();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    m_open = false;
    Open(now);
}

bool kaGamepad::NextKey(SDL_Event& key)
{
    if (m_keys.empty())
        return false;
    key = m_keys.front();
    m_keys.pop_front();
    return true;
}
