#ifndef GAME_APPLICATION_H
#define GAME_APPLICATION_H

#include "board/BoardFeedback.h"
#include "engine/kaFiniteStateMachineState.h"
#include "engine/kaGuiObject.h"
#include "engine/kaRefPtr.h"
#include "engine/kaSingleton.h"
#include "engine/kaString.h"
#include "game/CommandLine.h"
#include "game/GameLanguages.h"
#include "game/WindowScale.h"
#include "game/menu/MenuHost.h"
#include "oldgui/Surface.h"

#include <SDL.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

class AmbientParticles;
class GameHud;
class GameMenu;
class kaFiniteStateMachine;
class kaGuiSurface;
class kaMusic;
class kaSound;
class PlayerProfile;
class ProfileStore;
class PuzzleBoard;
class RoundSession;

// The game's one application object: starts the engine with the game's
// display settings, owns the top-level state machine whose states are the
// game's screens, runs the frame loop until a quit is asked for and tears
// everything down in order. It is the one place that decides which screen
// is shown: the screens ask it by intent (MenuHost), the round's board asks
// it for sounds, music and the like (BoardFeedback).
class GameApplication : public kaGuiObject, public MenuHost, public BoardFeedback
{
public:
    // The game's screens, by state id.
    enum eGameState
    {
        STATE_TITLE = 0,
        STATE_MAIN_MENU = 1,
        STATE_PROFILES = 2,
        STATE_CREDITS = 3,
        // The round waits under the options or "Back to menu?".
        STATE_ROUND_UNDER_PANEL = 4,
        STATE_HIGHSCORE = 5,
        // The round is over; what it came to shows over the in-game frame.
        STATE_ROUND_RESULT = 6,
        STATE_ARCADE_INIT = 7,
        STATE_ARCADE = 8,
        STATE_ARCADE_QUIT = 9
    };

    // The game's canvas: every position and picture is made for it.
    static constexpr int CANVAS_WIDTH = 800;
    static constexpr int CANVAS_HEIGHT = 600;
    static constexpr int CANVAS_BITS_PER_PIXEL = 16;
    static constexpr int FRAME_RATE = 60;
    static constexpr int SOUND_SLOTS = 14;

    GameApplication();
    ~GameApplication() override;

    static GameApplication* GetInstance() { return kaSingleton<GameApplication>::GetInstance(); }

    // Takes what the command line asked for, before Init: opens the data
    // archive named there or the first data.dat of the usual places
    // (GameFolders), picks the save folder, and keeps the display mode asked
    // for. Without this the game keeps the working folder's archive and
    // saves in the working folder.
    void ApplyCommandLine(const CommandLine::sSettings& settings);

    // True when the engine started with every subsystem and a display is
    // open. The display mode is the one asked for on the command line,
    // which then becomes the saved choice, or else the one saved in the
    // options. Without the data archive, the language file or a display it
    // says so in one line on standard error and returns false.
    bool Init();
    // The same with only some of the engine's subsystems (kaTessera's
    // bits), as tests start it.
    bool Init(int subsystems);
    // Creates the profile store if there is none and reads the save file
    // into it.
    void LoadStore();
    void LoadResources();
    // Gives the window the game's icon, the marble of the installed icons,
    // from the data archive; false when there is none to give.
    bool SetWindowIcon();
    void Run();
    // One pass of the frame loop, paced by the engine's frame clock to the
    // frame rate; returns the frame factor it measured. A pending SIGTERM or
    // SIGINT (kaPlatform::CatchEndSignals) ends the game instead: a running
    // round is recorded and saved, then quit is requested.
    float RunFrame();
    void Quit();

    // Records every round from now on and writes each, as it ends, to path;
    // the file holds the last round played.
    void RecordRoundsTo(const std::string& path);
    // Reads a recorded round, which the game then plays back instead of
    // showing the title: the board is driven by the recorded frames and
    // input alone, the player's input goes to the menus only, and the round
    // ends the program. A replay leaves the save file and the highscore
    // table alone. False, with a line on standard error, when the file
    // cannot be used.
    bool ReplayFrom(const std::string& path);
    bool IsReplaying() const;
    // After a replay: the board came to something else than the recording
    // notes.
    bool ReplayDiffered() const;

    // The application's own reaction to an event: focus, Alt+F4, closing,
    // F11 and Alt+Return for full screen. Every state that drains the event
    // queue passes each event here first; true when it was the
    // application's alone.
    bool HandleEvent(const SDL_Event& event);
    // Loads the sound of every slot and makes the music object; the first
    // part of Run, before the first frame.
    void LoadSounds();

    void Update(float frameFactor) override;
    void Draw(kaGuiSurface* surface) override;

    // The number of 60-Hz frames an elapsed time stands for, at most 3.
    static float FrameFactorFor(Uint32 elapsedMs);

    // What the screens ask of the game.
    void StartRound() override;
    void StartDailyDive(const DailyDate& day) override;
    void WatchRound(const RoundRecording& round) override;
    void PauseRoundUnderPanel() override;
    void ResumeRound() override;
    void EndRound() override;
    void AskForHint() override;
    void ShowMainMenu() override;
    void ShowHighscores() override;
    void ShowCredits() override;
    void SetMusicVolume(int volume) override;
    void SetEffectVolume(int volume) override;
    void SetFullScreen(bool fullScreen) override;
    void SetLanguage(int id) override;
    int GetLanguage() const override;
    void SetWindowScale(const WindowScale& scale) override;
    WindowScale GetWindowScale() const override { return m_windowScale; }
    std::vector<WindowScale> GetWindowScaleChoices() const override;
    // The loop ends after this frame.
    void RequestQuit() override { m_quitRequested = true; }

    // What the round's board asks of the game.
    bool IsWatched() const override { return true; }
    void PlaySound(int slot) override;
    void FadeMusicOut(int ms) override;
    void FadeMusicIn(int loops, int ms) override;
    void AddSparkle(int x, int y) override;
    void ChangeDepth(int depth) override;
    RoundPlayer* GetPlayer() override;
    void OpenOptions() override;

    kaFiniteStateMachine* GetStateMachine() const { return m_stateMachine; }
    float GetFrameFactor() const { return m_frameFactor; }
    bool IsActive() const { return m_active; }
    bool IsQuitRequested() const { return m_quitRequested; }
    kaGuiSurface* GetScreen() const { return m_screen; }
    // Profiles, options and the local highscore table; null until Init.
    ProfileStore* GetStore() const { return m_store.get(); }
    // The player whose rounds are counted; null when there is none.
    PlayerProfile* GetCurrentProfile() const;
    // The running round's board; null outside a round.
    PuzzleBoard* GetBoard() const;
    // All screens, panels and questions; null until LoadResources.
    GameMenu* GetMenu() const { return m_menu.Get(); }
    // The sound of a slot, 1 to 14; null when there is none.
    kaSound* GetSound(int slot) const;
    kaMusic* GetMusic() const { return m_music.Get(); }
    // The language id of the music loaded now; -1 before the first.
    int GetMusicId() const { return m_musicId; }
    // The bubbles and sparkles of the round; null until LoadResources.
    AmbientParticles* GetParticles() const { return m_particles.Get(); }
    GameHud* GetHud() const { return m_hud.get(); }

private:
    bool RefuseToStart(const char* what);
    // The command line's language, else the one kept in the settings file,
    // else the desktop's.
    const GameLanguages::sLanguage& ChooseLanguage() const;
    // Sets a line of the settings file; what could not be kept is said
    // once, naming what.
    void KeepSetting(const char* name, const std::string& value, const char* what);
    // Makes every screen, panel and question in the current language.
    void BuildMenu();
    // Speaks the language asked for since the last frame, rebuilding the
    // screens and opening the options panel again where it was.
    void SwitchLanguage();
    void EndOnSignal();
    // Waits a little while the game is in the background.
    void Idle();
    // A running round that loses the focus pauses as P pauses it.
    void PauseRoundInBackground();
    void DrainEvents();
    void DrainEventsWithMenu(bool forwardToRound);
    // Closing the window or Alt+F4: a running round is recorded, then the
    // game ends.
    void CloseRequested();
    bool IsRoundOver() const;
    bool IsGoOnPressed();
    // While a round is watched: Escape leaves it, F or Right held (the
    // pad's right too) plays it faster. True for an event used so.
    bool HandleWatchingKey(const SDL_Event& event);

    void StateTitle(eProcessState phase);
    void StateMainMenu(eProcessState phase);
    void StateArcadeInit(eProcessState phase);
    void StateArcade(eProcessState phase);
    void StateArcadeQuit(eProcessState phase);
    void StateHighscore(eProcessState phase);
    void StateRoundUnderPanel(eProcessState phase);
    void StateRoundResult(eProcessState phase);
    void StateProfiles(eProcessState phase);
    void StateCredits(eProcessState phase);

    // True when the menu used the event up.
    bool PassEventToMenu(const SDL_Event& event);
    void DrawMenu();
    // A screen of the menu alone (cleared first when asked), drawn only
    // where it changed.
    void DrawMenuWhereChanged(bool clear);
    // A state that draws only what changed draws whole after another.
    void InvalidateOnNewState();
    void BeginRound();
    // Picks the piece the state wants and fades it in once the other one has
    // faded out.
    void ChooseMusic();
    void UpdateHud();
    // The running round drawn only where it changed: the frame is drawn
    // once into a recording to learn which blits differ from the last
    // frame's, then the recording is drawn there alone. The water pushes
    // rows of the picture after, and puts them back before the next frame.
    void DrawRoundWhereChanged();
    // The rows the water pushed change on the window.
    void MarkWaterRows();
    // Bubbles, HUD, board and sparkles, in that order.
    void DrawRoundLayers();
    void DrawHud();
    void DrawRound();
    // Closes the round and records it in the profile store, and shows what
    // it came to when asked; false for a replay.
    bool CloseRound(bool showResult);
    // After the display mode changed, draws on the GUI's new screen.
    void TakeScreenFromGui();
    // The window size from the command line, which is then kept, or else
    // from the settings file; a setting that is no window size is said once
    // and read as Automatic.
    void ReadWindowScale();

    kaFiniteStateMachine* m_stateMachine;
    kaGuiSurface* m_screen;
    // Where the save file goes and where the data archive was looked for.
    kaString m_saveFolder;
    kaString m_dataPlaces;
    int m_display;
    // The language the command line asked for; empty for the kept one.
    std::string m_languageArgument;
    // The language id to switch to before the next frame; -1 for none.
    int m_languageWanted;
    // The round's depth as the frame shows it.
    int m_depth;
    // The window size the command line asked for; empty for the saved one.
    std::string m_scaleArgument;
    WindowScale m_windowScale;
    std::unique_ptr<ProfileStore> m_store;
    std::unique_ptr<RoundSession> m_round;
    kaRefPtr<GameMenu> m_menu;
    kaRefPtr<kaSound> m_sounds[SOUND_SLOTS + 1];
    kaRefPtr<kaMusic> m_music;
    int m_musicId;
    kaRefPtr<AmbientParticles> m_particles;
    std::unique_ptr<GameHud> m_hud;
    bool m_active;
    // One more frame is drawn after the focus went, to show the pause.
    bool m_showPause;
    // The window system asks for the picture again.
    bool m_exposed;
    float m_frameFactor;
    float m_titleFade;
    // The title was darkened in the last frame: this one is drawn whole.
    bool m_titleWasFading;
    // The state that ran the last frame, and so drew its canvas.
    int m_lastFrameState;
    // What the round drew in this frame, in order, and sorted, and in the
    // last frame, sorted.
    std::vector<GUI_DrawOp> m_roundOps;
    std::vector<GUI_DrawOp> m_sortedRoundOps;
    std::vector<GUI_DrawOp> m_lastRoundOps;
    std::vector<GUI_DrawOp> m_roundChanged;
    std::vector<SDL_Rect> m_roundParts;
    bool m_quitRequested;
    // A release of the left button, or Return, Escape or Space, drained
    // this frame: the title goes on even when a click came and went
    // between two frames.
    bool m_goOnEvent;
    Uint32 m_frameStart;
    // A watched round plays several recorded frames a frame.
    bool m_fastForward;
    // Keys pressed on the menu, whose release is the menu's too.
    std::set<int> m_keysUsedByMenu;
};

static kaSingleton<GameApplication>::Guard s_gameApplicationGuard;

#endif
