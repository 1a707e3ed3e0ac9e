#include "platform/kaPlatform.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace
{
volatile std::sig_atomic_t g_endSignal = 0;

void MarkEndSignal(int)
{
    g_endSignal = 1;
}

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// What the game window looked like when the X server last said. The watch
// has a connection of its own: an event mask belongs to a connection, so the
// visibility and map events go to it alone and SDL's connection, its mask
// and its event queue stay exactly as SDL left them. Taking the events out
// of SDL's queue instead would race SDL's own reading of that queue.
struct WindowWatch
{
    Display* display = nullptr;
    Window window = 0;
    bool mapped = false;
    bool fullyObscured = false;
};
WindowWatch g_watch;

// The game's X11 window, or 0 when there is none (another driver, no mode).
Window GameX11Window(SDL_SysWMinfo& info)
{
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return 0;
    return info.info.x11.window;
}

void StartWatching(Display* gameDisplay, Window window)
{
    // Kept even when watching fails, so a failure is not retried each frame.
    g_watch.window = window;
    Display* display = XOpenDisplay(DisplayString(gameDisplay));
    if (!display)
        return;
    // Selected before the state is read, so no change falls in between.
    XSelectInput(display, window, VisibilityChangeMask | StructureNotifyMask);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
    {
        XCloseDisplay(display);
        return;
    }
    g_watch.display = display;
    g_watch.mapped = attributes.map_state != IsUnmapped;
    // Until the server says otherwise a mapped window counts as seen.
    g_watch.fullyObscured = false;
}

void ReadWatchEvents()
{
    while (XPending(g_watch.display) > 0)
    {
        XEvent event;
        XNextEvent(g_watch.display, &event);
        if (event.xany.window != g_watch.window)
            continue;
        switch (event.type)
        {
        case VisibilityNotify:
            g_watch.fullyObscured = event.xvisibility.state == VisibilityFullyObscured;
            break;
        case MapNotify:
            g_watch.mapped = true;
            break;
        case UnmapNotify:
            g_watch.mapped = false;
            break;
        default:
            break;
        }
    }
}
}

void kaPlatform::DebugOutput(const char* text)
{
    if (!text)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

unsigned int kaPlatform::GetTimeMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long seconds = static_cast<unsigned long long>(now.tv_sec);
    const unsigned long long nanoseconds = static_cast<unsigned long long>(now.tv_nsec);
    return static_cast<unsigned int>(seconds * 1000ull + nanoseconds / 1000000ull);
}

unsigned long long kaPlatform::GetCounter()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<unsigned long long>(now.tv_sec) * 1000000000ull +
           static_cast<unsigned long long>(now.tv_nsec);
}

unsigned long long kaPlatform::GetCounterFrequency()
{
    return 1000000000ull;
}

kaPlatform::eAnswer kaPlatform::AskYesNoCancel(const char* title, const char* text)
{
    if (!isatty(STDIN_FILENO))
        return ANSWER_CANCEL;
    std::fprintf(stderr, "\n%s\n%s", title ? title : "", text ? text : "");
    for (;;)
    {
        std::fputs("[y]es, [n]o or [c]ancel? ", stderr);
        std::fflush(stderr);
        // Read the line byte by byte straight from the descriptor, so no
        // buffered input is left behind for whoever reads standard input next.
        char first = '\0';
        bool gotFirst = false;
        for (;;)
        {
            char c = '\0';
            const ssize_t got = read(STDIN_FILENO, &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return ANSWER_CANCEL;
            if (c == '\n')
                break;
            if (!gotFirst && c != ' ' && c != '\t')
            {
                first = c;
                gotFirst = true;
            }
        }
        switch (first)
        {
        case 'y':
        case 'Y':
            return ANSWER_YES;
        case 'n':
        case 'N':
            return ANSWER_NO;
        case 'c':
        case 'C':
            return ANSWER_CANCEL;
        default:
            break;
        }
    }
}

void kaPlatform::BreakIntoDebugger()
{
    std::raise(SIGTRAP);
}

bool kaPlatform::SetWindowIcon(SDL_Surface* icon)
{
    if (!icon)
        return false;
    SDL_WM_SetIcon(icon, nullptr);
    return true;
}

bool kaPlatform::GameWindowHasFocus()
{
    return (SDL_GetAppState() & SDL_APPINPUTFOCUS) != 0;
}

bool kaPlatform::GameWindowIsHidden()
{
    SDL_SysWMinfo info;
    const Window window = GameX11Window(info);
    if (window != g_watch.window)
    {
        // A new mode can bring a new window.
        StopWatchingGameWindow();
        if (window)
            StartWatching(info.info.x11.display, window);
    }
    if (!g_watch.display)
        return false;
    ReadWatchEvents();
    return !g_watch.mapped || g_watch.fullyObscured;
}

void kaPlatform::StopWatchingGameWindow()
{
    if (g_watch.display)
        XCloseDisplay(g_watch.display);
    g_watch = WindowWatch();
}

bool kaPlatform::IsUnrequestedHeadlessVideo()
{
    char driver[64] = "";
    if (!SDL_VideoDriverName(driver, sizeof(driver)))
        return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)
        return false;
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    return !requested || std::strcmp(requested, driver) != 0;
}

void kaPlatform::SetVariableUnlessSet(const char* name, const char* value)
{
    setenv(name, value, 0);
}

bool kaPlatform::HasDisplayToOpen()
{
    return IsSet("SDL_VIDEODRIVER") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

std::string kaPlatform::GetMessagesLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        if (IsSet(variable))
            return std::getenv(variable);
    }
    return std::string();
}

void kaPlatform::CatchEndSignals()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = MarkEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool kaPlatform::TakeEndSignal()
{
    if (!g_endSignal)
        return false;
    g_endSignal = 0;
    return true;
}
