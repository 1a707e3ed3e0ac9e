#ifndef GAME_APPLICATION_H
#define GAME_APPLICATION_H

#include "engine/kaFiniteStateMachineState.h"
#include "engine/kaGuiObject.h"
#include "engine/kaRefPtr.h"
#include "engine/kaSingleton.h"
#include "engine/kaString.h"
#include "game/CommandLine.h"

#include <SDL.h>

#include <deque>
#include <memory>
#include <string>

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
class RoundRecording;
class RoundReplayer;

// The game's one application object: starts the engine with the game's
// display settings, owns the top-level state machine whose states are the
// game's screens, runs the frame loop until a quit is asked for and tears
// everything down in order.
class GameApplication : public kaGuiObject
{
public:
    // The game's screens, by state id.
    enum eGameState
    {
        STATE_TITLE = 0,
        STATE_MAIN_MENU = 1,
        STATE_PROFILES = 2,
        STATE_CREDITS = 3,
        STATE_OPTIONS = 4,
        STATE_HIGHSCORE = 5,
        STATE_ARCADE_INIT = 7,
        STATE_ARCADE = 8,
        STATE_ARCADE_QUIT = 9
    };

    GameApplication();
    ~GameApplication() override;

    static GameApplication* GetInstance() { return kaSingleton<GameApplication>::GetInstance(); }

    // Takes what the command line asked for, before Init: opens the data
    // archive named there or the first data.dat of the usual places
    // (GameFolders), picks the save folder, and keeps the display mode asked
    // for. Without this the game keeps the working folder's archive and
    // saves in the working folder.
    void ApplyCommandLine(const CommandLine::sSettings& settings);

    // True when the engine started and a display is open. The display mode
    // is the one asked for on the command line, which then becomes the saved
    // choice, or else the one saved in the options; the full-screen argument
    // is unused.
    // Without the data archive, the language file or a display it says so in
    // one line on standard error and returns false.
    bool Init(int subsystems, int frameRate, int width, int height, bool fullScreen, int bitsPerPixel);
    // Creates the profile store if there is none and reads the save file
    // into it.
    void LoadStore();
    void LoadResources();
    // Gives the window the game's icon, the marble of the installed icons,
    // from the data archive; false when there is none to give.
    bool SetWindowIcon();
    void Run();
    // One pass of the frame loop, paced by the engine's frame clock to the
    // frame rate given to Init; returns the frame factor it measured. A
    // pending SIGTERM or SIGINT (kaPlatform::CatchEndSignals) ends the game
    // instead: a running round is recorded and saved, then quit is requested.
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
    bool IsReplaying() const { return m_replay != nullptr; }
    // After a replay: the board came to something else than the recording
    // notes.
    bool ReplayDiffered() const { return m_replayDiffered; }

    // The application's own reaction to an event: focus, Alt+F4, closing.
    // Every state that drains the event queue passes each event here first.
    void HandleEvent(const SDL_Event& event);
    // During a round, queues input events for the board.
    void ForwardInputToBoard(const SDL_Event& event);
    // Loads the sound of every slot and makes the music object; the first
    // part of Run, before the first frame.
    void LoadSounds();

    void Update(float frameFactor) override;
    void Draw(kaGuiSurface* surface) override;

    // The number of 60-Hz frames an elapsed time stands for, at most 3.
    static float FrameFactorFor(Uint32 elapsedMs);

    kaFiniteStateMachine* GetStateMachine() const { return m_stateMachine; }
    float GetFrameFactor() const { return m_frameFactor; }
    bool IsActive() const { return m_active; }
    bool IsQuitRequested() const { return m_quitRequested; }
    bool IsQuitAfterRound() const { return m_quitAfterRound; }
    void RequestQuit() { m_quitRequested = true; }
    // The round's pause: while set, the board neither takes clicks nor
    // moves, and shows only its pause picture.
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }
    kaGuiSurface* GetScreen() const { return m_screen; }
    // Profiles, options and the local highscore table; null until Init.
    ProfileStore* GetStore() const { return m_store.get(); }
    // The player whose rounds are counted; null when there is none.
    PlayerProfile* GetCurrentProfile() const;
    // The running round's board; null outside a round.
    PuzzleBoard* GetBoard() const { return m_board.Get(); }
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
    // The look of depth n (0 to 4): the bobbing figure and the in-game
    // frame.
    void SetBackground(int n);
    // Set while the round just entered into the table may be sent to the
    // online table.
    bool MaySubmit() const { return m_maySubmit; }
    void SetMaySubmit(bool maySubmit) { m_maySubmit = maySubmit; }
    // "Back To Menu?" answered no: the game goes on after the round.
    void WithdrawQuitAfterRound() { m_quitAfterRound = false; }
    // After the display mode changed, draws on the GUI's new screen.
    void TakeScreenFromGui();

    static constexpr int SOUND_SLOTS = 14;

private:
    bool RefuseToStart(const char* what);
    void EndOnSignal();
    void DrainEvents();
    void DrainEventsWithMenu(bool forwardToBoard);
    // Closing the window or Alt+F4.
    void CloseRequested();
    bool IsRoundOver() const;
    bool IsGoOnPressed();

    void StateTitle(eProcessState phase);
    void StateMainMenu(eProcessState phase);
    void StateArcadeInit(eProcessState phase);
    void StateArcade(eProcessState phase);
    void StateArcadeQuit(eProcessState phase);
    void StateHighscore(eProcessState phase);
    void StateOptions(eProcessState phase);
    void StateProfiles(eProcessState phase);
    void StateCredits(eProcessState phase);

    void ShowMenuScreen(const char* screenName);
    void PassEventToMenu(const SDL_Event& event);
    void DrawMenu();
    void AskBackToMenu();
    void EnsureCurrentProfile();
    void StartRound();
    // The round's board: seeded when the round is recorded or replayed.
    PuzzleBoard* MakeBoard();
    // Says what the replayed round came to and ends the program.
    void EndReplay();
    void UpdateRound();
    void DrawRound();
    // Picks the piece the state wants and fades it in once the other one has
    // faded out.
    void ChooseMusic();
    void UpdateHud();
    void DrawHud();
    void EndRound();
    // Records the round in the profile store; true when it entered the
    // local highscore table.
    bool RecordRound();

    kaFiniteStateMachine* m_stateMachine;
    kaGuiSurface* m_screen;
    // Where the save file goes and where the data archive was looked for.
    kaString m_saveFolder;
    kaString m_dataPlaces;
    int m_display;
    std::unique_ptr<ProfileStore> m_store;
    // The board of the running round; empty outside a round.
    kaRefPtr<PuzzleBoard> m_board;
    kaRefPtr<GameMenu> m_menu;
    kaRefPtr<kaSound> m_sounds[SOUND_SLOTS + 1];
    kaRefPtr<kaMusic> m_music;
    int m_musicId;
    kaRefPtr<AmbientParticles> m_particles;
    std::unique_ptr<GameHud> m_hud;
    int m_subsystems;
    int m_width;
    int m_height;
    int m_frameRate;
    bool m_active;
    float m_frameFactor;
    float m_titleFade;
    bool m_quitRequested;
    bool m_quitAfterRound;
    bool m_paused;
    bool m_maySubmit;
    // A release of the left button, or Return, Escape or Space, drained
    // this frame: the title goes on even when a click came and went
    // between two frames.
    bool m_goOnEvent;
    Uint32 m_frameStart;
    // Copies of the events queued for the board this frame; each stays
    // unchanged until the event queue has delivered it.
    std::deque<SDL_Event> m_boardEvents;
    std::string m_recordPath;
    // The recording of the running round.
    std::unique_ptr<RoundRecording> m_recording;
    std::string m_replayPath;
    std::unique_ptr<RoundRecording> m_replay;
    std::unique_ptr<RoundReplayer> m_replayer;
    bool m_replayDiffered;
};

static kaSingleton<GameApplication>::Guard s_gameApplicationGuard;

#endif
