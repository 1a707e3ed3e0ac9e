#ifndef MENU_HOST_H
#define MENU_HOST_H

#include "game/WindowScale.h"

#include <vector>

class DailyDate;
class RoundRecording;

// What the game's screens ask of the game around them, by intent: the
// screens decide what a click means, the host decides which state the game
// is in. The application implements it; tests may give a fake.
class MenuHost
{
public:
    virtual ~MenuHost() = default;

    // Play, or Continue on the help shown before a round.
    virtual void StartRound() = 0;
    // Daily dive: a round on the board of that day.
    virtual void StartDailyDive(const DailyDate& day) = 0;
    // Plays a recorded round back for the player to watch; its end, or
    // Escape, goes back to the highscores.
    virtual void WatchRound(const RoundRecording& round) = 0;
    // The round waits while a panel or a question is open over it.
    virtual void PauseRoundUnderPanel() = 0;
    // The panel or question over the round is gone and the round goes on.
    virtual void ResumeRound() = 0;
    // "Back to menu?" answered yes: the round is closed and recorded.
    virtual void EndRound() = 0;
    // Asks the running round for a hint.
    virtual void AskForHint() = 0;
    virtual void ShowMainMenu() = 0;
    // The table as the last round left it.
    virtual void ShowHighscores() = 0;
    virtual void ShowCredits() = 0;
    // Quit on the main menu: the game ends.
    virtual void RequestQuit() = 0;

    // Options, 0 to 128, kept in the store and heard at once.
    virtual void SetMusicVolume(int volume) = 0;
    virtual void SetEffectVolume(int volume) = 0;
    // Full screen or a window; nothing when the display already is so.
    virtual void SetFullScreen(bool fullScreen) = 0;
    // The window size: kept in the settings file and, in a window, seen at
    // once.
    virtual void SetWindowScale(const WindowScale& scale) = 0;
    virtual WindowScale GetWindowScale() const = 0;
    // What this desktop offers: Automatic, then 1x up to the largest window
    // that fits it.
    virtual std::vector<WindowScale> GetWindowScaleChoices() const = 0;
    // The language the game speaks, by its id: kept in the settings file;
    // every screen is built anew in it before the next frame.
    virtual void SetLanguage(int id) = 0;
    virtual int GetLanguage() const = 0;
};

#endif
