#ifndef KA_PLATFORM_H
#define KA_PLATFORM_H

#include <string>

struct SDL_Surface;

// The few operating-system services the engine needs beyond SDL, in their
// Linux form: diagnostic output, a millisecond clock, a high-resolution
// counter, the assertion question, the window icon, whether the game
// window has the input focus or can be seen at all, and the desktop's
// language.
class kaPlatform
{
public:
    enum eAnswer
    {
        ANSWER_YES,
        ANSWER_NO,
        ANSWER_CANCEL
    };

    // Diagnostics go to standard error, where a developer's terminal or a
    // debugger sees them.
    static void DebugOutput(const char* text);
    // Milliseconds of a monotonic system clock; wraps like any 32-bit count.
    static unsigned int GetTimeMs();
    // Nanoseconds of the monotonic system clock, for measuring short code
    // sections; GetCounterFrequency gives the counts per second.
    static unsigned long long GetCounter();
    static unsigned long long GetCounterFrequency();
    // Asks a yes/no/cancel question on the terminal that standard input is
    // (text, then the prompt on standard error, the answer read from standard
    // input) until it gets one of the three. Without a terminal, or when
    // the input ends, nobody can answer and the reply is ANSWER_CANCEL.
    static eAnswer AskYesNoCancel(const char* title, const char* text);
    // Stops in an attached debugger; without one the process ends with a
    // core dump that a debugger can open.
    static void BreakIntoDebugger();
    // Hands the picture to the window system as the window's icon; the
    // caller keeps the surface.
    static bool SetWindowIcon(SDL_Surface* icon);
    // True while the game window has the keyboard focus; the mouse leaving
    // the window does not count as a loss.
    static bool GameWindowHasFocus();
    // True while no part of the game window can be seen: it is unmapped
    // (minimised) or fully covered by other windows. Known only on X11;
    // elsewhere, and without a window, the answer is false. The first call
    // for a window starts watching it; StopWatchingGameWindow ends that and
    // must come before the display closes.
    static bool GameWindowIsHidden();
    static void StopWatchingGameWindow();
    // True when SDL's video part runs on a driver without a screen that
    // nobody asked for: with no display at all SDL falls back to one, and a
    // game that nobody can see must not start. Naming the driver in
    // SDL_VIDEODRIVER (as the tests do) is asking for it.
    static bool IsUnrequestedHeadlessVideo();
    // Sets an environment variable unless it is set already, so that what
    // the user set outside still wins.
    static void SetVariableUnlessSet(const char* name, const char* value);
    // False when nothing names a display to open: neither DISPLAY nor
    // WAYLAND_DISPLAY is set and no SDL_VIDEODRIVER is asked for.
    static bool HasDisplayToOpen();
    // The locale the user wants messages in, such as "de_DE.UTF-8": the
    // first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, the
    // order in which the C library takes them; empty when none is.
    static std::string GetMessagesLocale();

    // From now on SIGTERM and SIGINT only leave a mark that TakeEndSignal
    // reports (once per signal), so the program can end in its own order.
    // Installed before SDL starts, they keep SDL from turning the signals
    // into quit events of its own.
    static void CatchEndSignals();
    static bool TakeEndSignal();
};

#endif
