/*
 * Runs the game. It finds the data archive and save folder, chooses a language, loads the profile
 * store and opens the display. It then steps a finite state machine once per frame, and each state
 * (title, menu, round, closing, highscores, options over the round, profiles, result, credits)
 * drains its events and draws. The menu's requests mostly become state transitions, and the
 * round's needs (sounds, music, sparkles, depth) are met here. RoundSession owns the board, its
 * recording and replay. The store holds options and scores and is saved in Quit. ApplyCommandLine
 * must come before Init, Init before LoadResources, and Run before Quit.
 */
#include "game/GameApplication.h"

#include "board/DailyDate.h"
#include "board/PuzzleBoard.h"
#include "engine/kaAudioDevice.h"
#include "engine/kaDataArchive.h"
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaGuiButton.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaKeyboard.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaMouse.h"
#include "engine/kaMusic.h"
#include "engine/kaSound.h"
#include "engine/kaSoundManager.h"
#include "engine/kaTessera.h"
#include "engine/kaTimer.h"
#include "engine/kaVideoSystem.h"
#include "game/AmbientParticles.h"
#include "game/GameFolders.h"
#include "game/GameHud.h"
#include "game/OnlineHighscores.h"
#include "game/PlayerProfile.h"
#include "game/ProfileStore.h"
#include "game/RoundSession.h"
#include "game/SettingsFile.h"
#include "game/menu/GameMenu.h"
#include "game/menu/OptionsController.h"
#include "oldgui/RealScreen.h"
#include "platform/kaPlatform.h"
#include "platform/kaPlatformFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

// Sections:
//   Making and starting
//   Loading resources
//   Running frames and quitting
//   Events and input
//   Application states
//   What the screens ask
//   Languages and settings
//   What the round asks
//   Rounds, recordings and replays

// ==== Making and starting ====
GameApplication::GameApplication()
    : kaGuiObject("Marblefall"), m_stateMachine(new kaFiniteStateMachine), m_screen(nullptr), m_saveFolder("./"),
      m_display(CommandLine::DISPLAY_SAVED), m_languageWanted(-1), m_depth(0), m_round(new RoundSession(*this)), m_musicId(-1), m_hud(new GameHud),
      m_active(true), m_showPause(false), m_exposed(false), m_frameFactor(1.0f), m_titleFade(0.0f),
      m_titleWasFading(false), m_lastFrameState(-1),
      m_quitRequested(false), m_goOnEvent(false), m_frameStart(0), m_fastForward(false)
{
    m_stateMachine->AddNewState(STATE_TITLE, "Title", this, &GameApplication::StateTitle);
    m_stateMachine->AddNewState(STATE_MAIN_MENU, "MainMenu", this, &GameApplication::StateMainMenu);
    m_stateMachine->AddNewState(STATE_ARCADE_INIT, "InGameArcadeInit", this, &GameApplication::StateArcadeInit);
    m_stateMachine->AddNewState(STATE_ARCADE, "InGameArcade", this, &GameApplication::StateArcade);
    m_stateMachine->AddNewState(STATE_ARCADE_QUIT, "InGameArcadeQuit", this, &GameApplication::StateArcadeQuit);
    m_stateMachine->AddNewState(STATE_HIGHSCORE, "Highscore", this, &GameApplication::StateHighscore);
    m_stateMachine->AddNewState(STATE_ROUND_UNDER_PANEL, "Options", this, &GameApplication::StateRoundUnderPanel);
    m_stateMachine->AddNewState(STATE_PROFILES, "Profiles", this, &GameApplication::StateProfiles);
    m_stateMachine->AddNewState(STATE_ROUND_RESULT, "RoundResult", this, &GameApplication::StateRoundResult);
    m_stateMachine->AddNewState(STATE_CREDITS, "Credits", this, &GameApplication::StateCredits);
    // Moves a running round to its closing state once IsRoundOver holds.
    m_stateMachine->AddTransition(STATE_ARCADE, &GameApplication::IsRoundOver, STATE_ARCADE_QUIT);

    m_stateMachine->SetInitialState(STATE_TITLE);
    // Enters the title state at once. LoadResources later moves again, to the title or straight
    // into a replay's round.
    m_stateMachine->Reset();
}

GameApplication::~GameApplication()
{
    // The state machine is the only member held by a raw pointer, so it is the only one deleted by
    // hand.
    delete m_stateMachine;
}

namespace
{
// Set and not "0": as --debug-redraw.
const char* const DEBUG_REDRAW_VARIABLE = "MARBLEFALL_DEBUG_REDRAW";
}

void GameApplication::ApplyCommandLine(const CommandLine::sSettings& settings)
{
    const kaString requested(settings.dataPath.c_str());
    // Candidates come from the working folder and the program's folder. An explicit --data path is
    // tried by FindDataArchive.
    const std::vector<kaString> places = GameFolders::DataArchiveCandidates(
        kaString(kaPlatformFiles::GetWorkingFolder().c_str()), kaString(kaPlatformFiles::GetProgramFolder().c_str()));
    // An empty result means no archive was found. m_dataPlaces then lists every place tried, for
    // the message RefuseToStart prints.
    const kaString archive = GameFolders::FindDataArchive(requested, places);
    m_dataPlaces.Empty();
    if (!archive.IsEmpty())
    {
        m_dataPlaces = archive;
    }
    else
    {
        for (const kaString& place : places)
        {
            if (!m_dataPlaces.IsEmpty())
                m_dataPlaces += ", ";
            m_dataPlaces += place;
        }
    }
    // The engine object opens the working folder's archive when it is made;
    // made first, it cannot replace the one chosen here.
    kaTessera::GetInstance();
    kaTessera::OpenDataArchive(archive.IsEmpty() ? nullptr : archive.GetString());
    m_saveFolder = GameFolders::FindSaveFolder();
    m_display = settings.display;
    m_languageArgument = settings.language;
    m_scaleArgument = settings.windowScale;
    // The variable counts when it is set, not empty and not "0". Either it or the flag turns the
    // outlines on.
    const char* outlines = std::getenv(DEBUG_REDRAW_VARIABLE);
    kaVideoSystem::GetInstance()->SetRedrawOutlines(settings.debugRedraw != 0 ||
                                                    (outlines && *outlines && std::strcmp(outlines, "0") != 0));
}

// Starts every engine subsystem.
bool GameApplication::Init()
{
    return Init(kaTessera::SUBSYSTEM_VIDEO | kaTessera::SUBSYSTEM_AUDIO | kaTessera::SUBSYSTEM_GUI |
                kaTessera::SUBSYSTEM_INPUT | kaTessera::SUBSYSTEM_EVENTS);
}

bool GameApplication::Init(int subsystems)
{
    kaTessera* engine = kaTessera::GetInstance();
    // The save folder comes from ApplyCommandLine, which must have run first.
    engine->SetSavePath(m_saveFolder);
    m_quitRequested = false;
    m_keysUsedByMenu.clear();
    // The first frame of a game started again moves as far as the first
    // of the first game did.
    m_frameFactor = 1.0f;

    // Without its data the game could only show a black window.
    if (!kaDataArchive::Get())
        return RefuseToStart("the data archive is missing or damaged");
    // Every text and asset name is looked up by id in the language file.
    kaLanguageDatabase* language = kaLanguageDatabase::GetInstance();
    // Every language is registered before one is chosen, so that any of them can be set.
    GameLanguages::RegisterAll(*language);
    m_languageWanted = -1;
    const GameLanguages::sLanguage& chosen = ChooseLanguage();
    // A language that fails falls back to English once. If English fails too, the game refuses to
    // start.
    bool spoken = language->SetLanguage(chosen.id);
    if (!spoken && chosen.id != GameLanguages::ENGLISH)
    {
        std::fprintf(stderr, "Marblefall: the language file %s is missing or broken; the game speaks English\n",
                     chosen.file);
        spoken = language->SetLanguage(GameLanguages::ENGLISH);
    }
    if (!spoken)
        return RefuseToStart("the language file data/english.xml is missing or broken");
    // Prints the language actually in use, which may be English after a fallback.
    std::printf("- language: %s\n", GameLanguages::FindById(language->GetCurrentLanguage())->name);

    // The display mode is the player's saved choice, so the store is read
    // before the engine starts.
    LoadStore();
    // Like the options panel's toggle: the choice is kept from now on.
    if (m_display != CommandLine::DISPLAY_SAVED)
        m_store->GetOptions().SetFullScreen(m_display == CommandLine::DISPLAY_FULL_SCREEN);
    const bool fullScreen = m_store->GetOptions().IsFullScreen();
    // The scale is set before the engine opens its window, so the first window already has the
    // chosen size.
    ReadWindowScale();
    kaVideoSystem::GetInstance()->SetWindowScale(m_windowScale.GetHalves());
    // Cleared first, so the SDL error printed below is the one left by this Init.
    SDL_ClearError();
    const int started =
        engine->Init(subsystems, FRAME_RATE, CANVAS_WIDTH, CANVAS_HEIGHT, fullScreen, CANVAS_BITS_PER_PIXEL);
    // Nothing can be shown without a display, so the game stops here with a
    // clear word instead of drawing into nothing.
    if (started == kaTessera::INIT_NO_DISPLAY)
    {
        // An empty SDL message leaves out the ": " too.
        const char* reason = SDL_GetError();
        std::fprintf(stderr, "Marblefall: no display could be opened for a %dx%d window%s%s\n", CANVAS_WIDTH,
                     CANVAS_HEIGHT, *reason ? ": " : "", reason);
        return false;
    }
    // Any other result that is not INIT_OK also returns false, with no message here.
    return started == kaTessera::INIT_OK;
}

namespace
{
const char* const WINDOW_SCALE_SETTING = "window_scale";
}

void GameApplication::ReadWindowScale()
{
    // Starts from the default scale, which applies when neither the argument nor the saved setting
    // gives one.
    m_windowScale = WindowScale();
    // A valid --scale is saved at once, so it holds in later runs as well.
    if (!m_scaleArgument.empty() && WindowScale::Parse(m_scaleArgument, m_windowScale))
    {
        KeepSetting(WINDOW_SCALE_SETTING, m_windowScale.ToText(), "the window size");
        return;
    }
    SettingsFile settings;
    const std::string path = OnlineHighscores::GetSettingsFileName().GetString();
    // The load's result is not checked. Only a saved value that fails to parse is reported below.
    settings.Load(path.c_str());
    const std::string saved = settings.Get(WINDOW_SCALE_SETTING);
    if (!saved.empty() && !WindowScale::Parse(saved, m_windowScale))
        std::fprintf(stderr,
                     "Marblefall: %s: %s = \"%s\" is no window size (auto, or 1 to 8 in steps of 0.5); the window "
                     "takes the largest size that fits\n",
                     path.c_str(), WINDOW_SCALE_SETTING, SettingsFile::Printable(saved).c_str());
}

bool GameApplication::RefuseToStart(const char* what)
{
    // Without recorded places the working folder is named instead. Returning false lets Init
    // return this call directly.
    kaString places = m_dataPlaces;
    if (places.IsEmpty())
        places = kaPlatformFiles::GetWorkingFolder().c_str();
    std::fprintf(stderr, "Marblefall: %s (looked in %s)\n", what,
                 places.IsEmpty() ? "the working folder" : places.GetString());
    return false;
}

void GameApplication::LoadStore()
{
    // The store is created once and loaded again on each Init.
    if (!m_store)
        m_store.reset(new ProfileStore);
    m_store->Load();
}

// ==== Loading resources ====
namespace
{
const int HOVER_SOUND_SLOT = 11;
const int CLICK_SOUND_SLOT = 12;
const int MENU_MUSIC = 86;
const int ROUND_MUSIC = 87;
// Drawn by the asset generator with the installed icons.
const char* const WINDOW_ICON = "data/icon.png";
// The bubbles start the same way in every run.
const unsigned int BUBBLE_SEED = 4711;
const int EFFECT_SAMPLE_SLOT = 1;
const int IDLE_STEPS = 10;
const Uint32 IDLE_STEP_MS = 10;
// Recorded frames a frame while a watched round is fast-forwarded.
const int FAST_FORWARD_FRAMES = 4;
}

void GameApplication::LoadResources()
{
    m_screen = kaVideoSystem::GetInstance()->GetScreenSurface();
    // The menu below needs a store to refer to.
    if (!m_store)
        m_store.reset(new ProfileStore);
    BuildMenu();
    m_hud->Load();
    m_particles.Adopt(new AmbientParticles);
    // The fixed seed makes the bubbles start the same way in every run.
    m_particles->Seed(BUBBLE_SEED);
    // A replay goes straight into its round.
    m_stateMachine->StateTransition(IsReplaying() ? STATE_ARCADE_INIT : STATE_TITLE);
}

void GameApplication::BuildMenu()
{
    // The old menu is shut down before it is replaced. This matters when SwitchLanguage builds a
    // new one.
    if (m_menu)
        m_menu->Quit();
    m_menu.Adopt(new GameMenu(kaTessera::GetInstance()->GetGuiSystem(), *this, *m_store));
    m_menu->Init();
    // Every button plays these slots on hover and click. PlaySound ignores a slot whose sound is
    // not loaded.
    kaGuiButton::SetGlobalMouseOverAction([this] { PlaySound(HOVER_SOUND_SLOT); });
    kaGuiButton::SetGlobalClickAction([this] { PlaySound(CLICK_SOUND_SLOT); });
}

bool GameApplication::SetWindowIcon()
{
    SDL_Surface* icon = GUI_Surface::DecodeImage(WINDOW_ICON);
    if (!icon)
        return false;
    const bool set = kaPlatform::SetWindowIcon(icon);
    // The decoded image is freed here whether or not setting the icon worked.
    SDL_FreeSurface(icon);
    return set;
}

void GameApplication::LoadSounds()
{
    // Slots count from 1, so slot s loads the language string SOUND_IDS[s - 1].
    static const int SOUND_IDS[SOUND_SLOTS] = {77, 80, 79, 81, 78, 82, 83, 202, 104, 105, 84, 85, 95, 96};
    kaAudioDevice::GetInstance()->Open();
    kaLanguageDatabase* language = kaLanguageDatabase::GetInstance();
    for (int slot = 1; slot <= SOUND_SLOTS; ++slot)
    {
        m_sounds[slot].Adopt(new kaSound);
        m_sounds[slot]->Load(language->GetString(SOUND_IDS[slot - 1]));
    }
    m_music.Adopt(new kaMusic);
    // Without a store the effects play at 128.
    const int effects = m_store ? m_store->GetOptions().GetEffectVolume() : 128;
    kaSoundManager::GetInstance()->SetFxVolume(effects);
    kaSoundManager::GetInstance()->SetSpeechVolume(effects);
}

// ==== Running frames and quitting ====
void GameApplication::Run()
{
    // Sounds are loaded here and not in LoadResources, just before the first frame.
    LoadSounds();
    m_screen = kaVideoSystem::GetInstance()->GetScreenSurface();
    while (!m_quitRequested)
        RunFrame();
}

kaSound* GameApplication::GetSound(int slot) const
{
    // Slots outside 1 to SOUND_SLOTS give null, so callers can pass any slot and just test the
    // result.
    return slot >= 1 && slot <= SOUND_SLOTS ? m_sounds[slot].Get() : nullptr;
}

void GameApplication::TakeScreenFromGui()
{
    GUI_RealScreen* main = kaTessera::GetInstance()->GetMainScreen();
    // Toggling full screen can change the GUI's main surface, so the pointer is taken again. It
    // becomes null without a main screen.
    m_screen = main ? static_cast<kaGuiSurface*>(main->GetSurface()) : nullptr;
}

float GameApplication::RunFrame()
{
    // Skips the frame's work. The loop in Run stops once CloseRequested has set m_quitRequested.
    if (kaPlatform::TakeEndSignal())
    {
        EndOnSignal();
        return m_frameFactor;
    }
    kaTimer* timer = kaTimer::GetInstance();
    // The start time is taken before any work, so the frame factor covers the whole frame,
    // including the wait.
    m_frameStart = timer->GetTicks();
    // A window nobody can see, covered or minimised, idles as an inactive one.
    const bool seen = !kaPlatform::GameWindowIsHidden();
    // An inactive game still runs one frame while m_showPause is set, so the pause picture is
    // drawn before idling.
    if ((m_active || m_showPause) && seen)
    {
        // A round paused by losing the focus still shows that it is paused.
        m_showPause = false;
        const int state = m_stateMachine->GetCurrentState();
        m_stateMachine->Step();
        // Set after Step, so that in the next frame the handlers see a state entered during this
        // Step as new and redraw the whole screen.
        m_lastFrameState = state;
        Update(m_frameFactor);
        Draw(m_screen);
        // Showing a frame does not wait for the display, so the loop sleeps
        // the rest of the frame instead of drawing frames nobody sees.
        kaTessera::GetInstance()->WaitFrame();
    }
    else
    {
        // While idle, events are still handled, so focus, expose and close still reach
        // HandleEvent.
        DrainEvents();
        // A window uncovered while inactive is shown again once, without stepping the states.
        if (m_exposed && seen)
            Draw(m_screen);
        m_exposed = false;
        Idle();
    }
    // After an idle frame of up to about 100 ms the factor is capped at 3.
    m_frameFactor = FrameFactorFor(timer->GetTicks() - m_frameStart);
    return m_frameFactor;
}

void GameApplication::Idle()
{
    // Up to a tenth of a second, but awake at once when the window comes
    // back, so that it is drawn again without a black moment.
    kaTimer* timer = kaTimer::GetInstance();
    // Ten steps of 10 ms make the tenth of a second.
    for (int step = 0; step < IDLE_STEPS; ++step)
    {
        timer->SetDelay(IDLE_STEP_MS);
        SDL_PumpEvents();
        // Only peeks, so the event stays queued for the next frame to handle.
        if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0)
            return;
    }
}

void GameApplication::EndOnSignal()
{
    // Asked to end from outside: as closing the window.
    CloseRequested();
}

void GameApplication::Quit()
{
    // Music stops first, and then the round, menu and particles are released before the store is
    // saved.
    if (m_music)
        m_music->Halt();
    m_hud->Release();
    m_round->Abandon();
    if (m_menu)
    {
        m_menu->Quit();
        m_menu.Reset();
    }
    if (m_particles)
    {
        m_particles->Clear();
        m_particles.Reset();
    }
    if (m_store)
    {
        // A replayed round is not the player's; a watched one leaves the
        // player's own to be saved.
        if (!IsReplaying() || m_round->IsWatching())
            m_store->Save();
        m_store.reset();
    }
    // The audio device is closed only when it was opened for the whole process.
    if (kaAudioDevice::IsProcessWideOpen())
        kaAudioDevice::GetInstance()->Close();
    kaTessera::GetInstance()->Quit();
    m_screen = nullptr;
    for (kaRefPtr<kaSound>& sound : m_sounds)
        sound.Reset();
    m_music.Reset();
    // -1 matches no piece, so ChooseMusic starts music again after a restart.
    m_musicId = -1;
}

PlayerProfile* GameApplication::GetCurrentProfile() const
{
    return m_store ? m_store->GetCurrentProfile() : nullptr;
}

RoundPlayer* GameApplication::GetPlayer()
{
    // Someone else's round counts nothing for the player watching it.
    return m_round->IsWatching() ? nullptr : GetCurrentProfile();
}

PuzzleBoard* GameApplication::GetBoard() const
{
    return m_round->GetBoard();
}

void GameApplication::Update(float frameFactor)
{
    // A language change waits until here, so the menu that asked for it is not rebuilt while its
    // own event is still being handled.
    if (m_languageWanted >= 0)
        SwitchLanguage();
    if (m_menu)
        m_menu->Poll();
    ChooseMusic();
    if (kaMouse* mouse = kaTessera::GetInstance()->GetMouse())
        mouse->Update(frameFactor);
}

void GameApplication::ChooseMusic()
{
    // Nothing is chosen while a fade runs, so a fade-out always ends before the next piece starts.
    if (!m_music || m_music->IsFading())
        return;
    const int state = m_stateMachine->GetCurrentState();
    int wanted = MENU_MUSIC;
    // The options over a round keep what plays.
    if (state == STATE_ROUND_UNDER_PANEL)
        wanted = m_musicId;
    else if (state >= STATE_ARCADE_INIT && state <= STATE_ARCADE_QUIT)
        wanted = ROUND_MUSIC;
    // The ids are language strings that name the music files.
    if (wanted == m_musicId)
        return;
    // Switching takes two passes. This call only starts the fade-out. A later frame, with nothing
    // fading or playing, loads the wanted piece. Example: title to round fades the menu music for
    // 1000 ms, then fades the round music in over 2000 ms.
    if (m_music->IsPlaying())
    {
        // The switch waits until the piece playing has faded out.
        m_music->FadeOut(1000);
        return;
    }
    // The old piece is let go before the new one is loaded.
    m_music->Quit();
    m_music->Init(kaLanguageDatabase::GetInstance()->GetString(wanted));
    m_music->FadeIn(-1, 2000);
    m_music->SetVolume(m_store ? m_store->GetOptions().GetMusicVolume() : kaMusic::DEFAULT_VOLUME);
    m_musicId = wanted;
}

void GameApplication::Draw(kaGuiSurface*)
{
    // The states draw during Step, so drawing here only shows the finished frame.
    kaVideoSystem::GetInstance()->Flip();
}

float GameApplication::FrameFactorFor(Uint32 elapsedMs)
{
    // 0.06 per millisecond makes a 60 fps frame (about 16.7 ms) worth 1.0. Example: 30 ms gives
    // 1.8, and 50 ms or more gives the cap of 3, so a long stall never moves things more than
    // three frames' worth.
    const float factor = static_cast<float>(elapsedMs) * 0.06f;
    return factor > 3.0f ? 3.0f : factor;
}

// ==== Events and input ====
bool GameApplication::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_ACTIVEEVENT:
        // gain is 1 when a focus or visibility is gained and 0 when it is lost.
        m_active = event.active.gain == 1;
        // Only a loss of the keyboard focus pauses the game; the pointer
        // leaving the window does not. A minimised window pauses it even
        // where the window manager leaves it the focus.
        if (!m_active && !(event.active.state & SDL_APPACTIVE) && kaPlatform::GameWindowHasFocus())
            m_active = true;
        // A game in the background is silent, and its round waits behind the
        // pause picture as if P had been pressed.
        if (m_music && m_active)
            m_music->Resume();
        else if (m_music)
            m_music->Pause();
        // PauseRoundInBackground pauses the round only when the state allows it.
        if (!m_active)
            PauseRoundInBackground();
        break;
    case SDL_VIDEOEXPOSE:
        m_exposed = true;
        break;
    case SDL_KEYDOWN:
    {
        const SDLKey key = event.key.keysym.sym;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        // Alt+F4 closes the game even where the window manager does not pass it on as a quit
        // event.
        if (key == SDLK_F4 && alt)
        {
            CloseRequested();
            return true;
        }
        // F11 or Alt+Enter flips the mode and saves the choice through SetFullScreen. With no
        // store, SetFullScreen returns without changing anything.
        if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt))
        {
            SetFullScreen(!m_store || !m_store->GetOptions().IsFullScreen());
            if (m_menu)
                m_menu->ShowOptions();
            return true;
        }
        break;
    }
    case SDL_QUIT:
        CloseRequested();
        return true;
    default:
        break;
    }
    // True only for events handled here. The menu and the round never see those.
    return false;
}

void GameApplication::CloseRequested()
{
    // Closing the window ends the game at once, whatever it shows; a round
    // is recorded and saved first, never dropped.
    if (m_round->GetBoard())
    {
        // Round panels close before the round is recorded without its result screen.
        if (m_menu)
            m_menu->CloseRoundPanels();
        CloseRound(false);
    }
    m_quitRequested = true;
}

void GameApplication::PauseRoundInBackground()
{
    PuzzleBoard* board = m_round->GetBoard();
    // Only a running, unpaused round of the player's own, not yet over, is paused. A replay keeps
    // running.
    if (!board || board->IsPaused() || m_stateMachine->GetCurrentState() != STATE_ARCADE ||
        board->GetRoundState() == PuzzleBoard::ROUND_GAME_OVER || IsReplaying())
        return;
    board->SetPaused(true);
    // Lets RunFrame step one more frame while inactive, so the pause picture gets drawn.
    m_showPause = true;
}

void GameApplication::DrainEvents()
{
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    SDL_Event event;
    // Only the window-level handling. The menu and the round receive nothing.
    while (video->PollEvent(&event))
        HandleEvent(event);
}

void GameApplication::DrainEventsWithMenu(bool forwardToRound)
{
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    SDL_Event event;
    while (video->PollEvent(&event))
    {
        // Close, focus and full-screen keys come first and go no further.
        if (HandleEvent(event))
            continue;
        // A key the menu used is not the round's, nor is its release.
        if (event.type == SDL_KEYUP && m_keysUsedByMenu.erase(event.key.keysym.sym) > 0)
            continue;
        // While watching, Escape and the fast-forward keys belong to playback and never reach the
        // menu.
        if (forwardToRound && m_round->IsWatching() && HandleWatchingKey(event))
            continue;
        const bool used = PassEventToMenu(event);
        // The key is remembered so that its release is swallowed above.
        if (used && event.type == SDL_KEYDOWN)
            m_keysUsedByMenu.insert(event.key.keysym.sym);
        // Only events the menu did not use reach the board.
        if (forwardToRound && !used)
            m_round->Forward(event);
        const bool released = event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT;
        const SDLKey key = event.key.keysym.sym;
        const bool keyed =
            event.type == SDL_KEYDOWN && (key == SDLK_RETURN || key == SDLK_ESCAPE || key == SDLK_SPACE);
        // Sets the flag that IsGoOnPressed reads, even for a key the menu used.
        if (released || keyed)
            m_goOnEvent = true;
    }
}

bool GameApplication::IsRoundOver() const
{
    return m_round->IsRoundOver();
}

bool GameApplication::IsGoOnPressed()
{
    kaTessera* engine = kaTessera::GetInstance();
    kaMouse* mouse = engine->GetMouse();
    kaKeyboard* keyboard = engine->GetKeyboard();
    const bool clicked = mouse && mouse->IsButtonUp(1);
    const bool keyed = keyboard && (keyboard->IsKeyPressed(SDLK_RETURN) || keyboard->IsKeyPressed(SDLK_ESCAPE) ||
                                    keyboard->IsKeyPressed(SDLK_SPACE));
    const bool drained = m_goOnEvent;
    // Cleared on reading, so a drained press counts once.
    m_goOnEvent = false;
    return clicked || keyed || drained;
}

bool GameApplication::PassEventToMenu(const SDL_Event& event)
{
    if (!m_menu)
        return false;
    // The menu's Update takes a modifiable event, so a copy is passed.
    SDL_Event copy = event;
    return m_menu->Update(&copy) != 0;
}

void GameApplication::DrawMenu()
{
    if (m_menu)
        m_menu->Draw(m_screen);
}

void GameApplication::InvalidateOnNewState()
{
    // Compares with the state before the last Step. A state entered during that Step therefore
    // redraws everything on its first frame.
    if (m_stateMachine->GetCurrentState() != m_lastFrameState)
        kaVideoSystem::GetInstance()->InvalidateAll();
}

void GameApplication::DrawMenuWhereChanged(bool clear)
{
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    InvalidateOnNewState();
    if (m_menu)
        m_menu->Prepare();
    // The menu is prepared even when nothing needs drawing.
    if (video->BeginDrawing())
    {
        if (clear)
            video->ClearScreen();
        DrawMenu();
    }
    // EndDrawing is called whether or not BeginDrawing allowed drawing, so the two always pair.
    video->EndDrawing();
}

// ==== Application states ====
void GameApplication::StateTitle(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        if (m_menu)
            m_menu->ShowTitle();
        // Each entry starts the fade from black, and stray presses from before the title do not
        // count.
        m_titleFade = 0.0f;
        m_goOnEvent = false;
        GUI_Surface::ResetWaterEffect();
    }
    else if (phase == PS_PROCESS)
    {
        kaVideoSystem* video = kaVideoSystem::GetInstance();
        InvalidateOnNewState();
        if (m_menu)
            m_menu->Prepare();
        // Darkening touches every pixel, and so does its end.
        const bool fading = m_titleFade < 1.0f;
        // Invalidating everything once more on the frame the fade ends replaces the last darkened
        // picture.
        if (fading || m_titleWasFading)
            video->InvalidateAll();
        m_titleWasFading = fading;
        // The rows the water pushed are put back as drawn and pushed anew.
        MarkWaterRows();
        GUI_Surface::RestoreWaterRows(m_screen);
        if (video->BeginDrawing())
            DrawMenu();
        if (m_screen)
        {
            GUI_Surface::WaterEffect(m_screen, m_frameFactor, 3, 100, 10.0f, true);
            MarkWaterRows();
        }
        // Events wait until the picture has faded in; held keys and the
        // mouse button still count below.
        if (m_titleFade < 1.0f)
        {
            // At factor 1 this adds 0.02 per frame, so the fade takes 50 frames, about 0.83 s at
            // 60 fps.
            m_titleFade += m_frameFactor * 0.02f;
            if (m_screen)
                m_screen->FadeToBlack(m_titleFade);
        }
        else
        {
            // Events are drained only after the fade, so until then only held keys and the mouse
            // button move on.
            DrainEventsWithMenu(false);
        }
        video->EndDrawing();
        // A click, Return, Escape or Space moves on to the main menu.
        if (IsGoOnPressed())
            m_stateMachine->StateTransition(STATE_MAIN_MENU);
    }
}

void GameApplication::StateMainMenu(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        if (m_menu)
            m_menu->ShowMainMenu();
    }
    else if (phase == PS_PROCESS)
    {
        DrainEventsWithMenu(false);
        DrawMenuWhereChanged(true);
    }
}

void GameApplication::StateArcadeInit(eProcessState phase)
{
    // The round starts when this state is entered. The next Step moves straight into play.
    if (phase == PS_ENTER)
        BeginRound();
    else if (phase == PS_PROCESS)
        m_stateMachine->StateTransition(STATE_ARCADE);
}

void GameApplication::StateArcade(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        if (m_menu)
            m_menu->ShowRound();
        GUI_Surface::ResetWaterEffect();
        m_hud->ResetPhase();
    }
    else if (phase == PS_PROCESS)
    {
        // A replayed board takes its input from the recording alone.
        DrainEventsWithMenu(true);
        // Fast-forwarding runs four round updates per shown frame, all with the same frame factor.
        for (int i = 0; i < (m_fastForward ? FAST_FORWARD_FRAMES : 1); ++i)
            m_round->Update(m_frameFactor);
        // A watched replay that ends closes like a round. A command-line replay ends the program.
        if (m_round->IsReplayOver() && m_round->IsWatching())
            m_stateMachine->StateTransition(STATE_ARCADE_QUIT);
        else if (m_round->IsReplayOver())
            m_quitRequested = true;
        UpdateHud();
        if (m_particles)
            m_particles->Update(m_frameFactor);
        DrawRoundWhereChanged();
    }
}

void GameApplication::StateArcadeQuit(eProcessState phase)
{
    if (phase != PS_PROCESS)
        return;
    if (IsReplaying())
    {
        // Read before End, which ends the watching.
        const bool watched = m_round->IsWatching();
        // Null credits the round to no player.
        m_round->End(nullptr);
        if (watched)
            ShowHighscores();
        else
            m_quitRequested = true;
        return;
    }
    // CloseRound gives false when there is no store, and the main menu is shown instead of the
    // result.
    m_stateMachine->StateTransition(CloseRound(true) ? STATE_ROUND_RESULT : STATE_MAIN_MENU);
}

void GameApplication::StateHighscore(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        if (m_menu)
            m_menu->ShowHighscores();
    }
    else if (phase == PS_PROCESS)
    {
        DrainEventsWithMenu(false);
        // Drawn without clearing the screen first.
        DrawMenuWhereChanged(false);
    }
}

void GameApplication::StateRoundUnderPanel(eProcessState phase)
{
    if (phase != PS_PROCESS)
        return;
    DrainEventsWithMenu(false);
    DrawMenuWhereChanged(true);
}

void GameApplication::StateRoundResult(eProcessState phase)
{
    if (phase != PS_PROCESS)
        return;
    DrainEventsWithMenu(false);
    DrawMenuWhereChanged(true);
}

void GameApplication::StateProfiles(eProcessState phase)
{
    // Only window events are handled here, and nothing is drawn.
    if (phase == PS_PROCESS)
        DrainEvents();
}

void GameApplication::StateCredits(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        if (m_menu)
            m_menu->ShowCredits();
    }
    else if (phase == PS_PROCESS)
    {
        DrainEventsWithMenu(false);
        // The credits scroll on every frame.
        kaVideoSystem::GetInstance()->InvalidateAll();
        DrawMenuWhereChanged(true);
        // Scrolling after drawing means the new offset shows in the next frame.
        if (m_menu)
            m_menu->ScrollCredits(m_frameFactor);
    }
}

// ==== What the screens ask ====
void GameApplication::StartRound()
{
    m_stateMachine->StateTransition(STATE_ARCADE_INIT);
}

void GameApplication::StartDailyDive(const DailyDate& day)
{
    // The round is set up before the transition, so BeginRound, on entering the init state, starts
    // this dive.
    m_round->PlayDailyNext(day);
    StartRound();
}

void GameApplication::WatchRound(const RoundRecording& round)
{
    m_round->Watch(round);
    StartRound();
}

void GameApplication::PauseRoundUnderPanel()
{
    m_stateMachine->StateTransition(STATE_ROUND_UNDER_PANEL);
}

void GameApplication::ResumeRound()
{
    // Without a board there is no round to go back to or to end, so nothing changes.
    if (m_round->GetBoard())
        m_stateMachine->StateTransition(STATE_ARCADE);
}

void GameApplication::EndRound()
{
    if (m_round->GetBoard())
        m_stateMachine->StateTransition(STATE_ARCADE_QUIT);
}

void GameApplication::AskForHint()
{
    // A replayed round takes its hints from the recording.
    PuzzleBoard* board = m_round->GetBoard();
    // The player's own round only.
    if (board && !IsReplaying())
        board->ShowHint();
}

void GameApplication::ShowMainMenu()
{
    m_stateMachine->StateTransition(STATE_MAIN_MENU);
}

void GameApplication::ShowHighscores()
{
    m_stateMachine->StateTransition(STATE_HIGHSCORE);
}

void GameApplication::ShowCredits()
{
    m_stateMachine->StateTransition(STATE_CREDITS);
}

void GameApplication::SetMusicVolume(int volume)
{
    if (m_music)
        m_music->SetVolume(volume);
    // Applied to the music that is playing and kept in the options.
    m_store->GetOptions().SetMusicVolume(volume);
}

void GameApplication::SetEffectVolume(int volume)
{
    m_store->GetOptions().SetEffectVolume(volume);
    kaSoundManager::GetInstance()->SetFxVolume(volume);
    kaSoundManager::GetInstance()->SetSpeechVolume(volume);
    // The sample plays so the player hears the new level.
    if (kaSound* sample = GetSound(EFFECT_SAMPLE_SLOT))
        sample->Play(0, 0);
}

void GameApplication::SetFullScreen(bool fullScreen)
{
    if (!m_store)
        return;
    // The choice is kept even when the display already matches. The mode is toggled only when it
    // differs.
    m_store->GetOptions().SetFullScreen(fullScreen);
    if (kaVideoSystem::GetInstance()->IsFullscreen() == fullScreen)
        return;
    kaTessera::GetInstance()->ToggleFullscreen();
    // The toggle can change the screen surface, so it is taken again.
    TakeScreenFromGui();
}

void GameApplication::SetWindowScale(const WindowScale& scale)
{
    // The same scale neither resizes the window nor writes the setting.
    if (scale == m_windowScale)
        return;
    m_windowScale = scale;
    kaVideoSystem::GetInstance()->SetWindowScale(scale.GetHalves());
    KeepSetting(WINDOW_SCALE_SETTING, m_windowScale.ToText(), "the window size");
}

std::vector<WindowScale> GameApplication::GetWindowScaleChoices() const
{
    return WindowScale::Choices(kaVideoSystem::GetInstance()->GetLargestWindowScale());
}

// ==== Languages and settings ====
namespace
{
const char* const LANGUAGE_SETTING = "language";
}

void GameApplication::SetLanguage(int id)
{
    const GameLanguages::sLanguage* language = GameLanguages::FindById(id);
    if (!language)
        return;
    // The choice is kept even when it is the current language. The switch itself waits for Update.
    KeepSetting(LANGUAGE_SETTING, language->name, "the language");
    if (id != GetLanguage())
        m_languageWanted = id;
}

int GameApplication::GetLanguage() const
{
    // A pending switch counts as the language already, so the options show it at once.
    return m_languageWanted >= 0 ? m_languageWanted : kaLanguageDatabase::GetInstance()->GetCurrentLanguage();
}

const GameLanguages::sLanguage& GameApplication::ChooseLanguage() const
{
    // The order is the command line's name, then the saved setting, then the desktop's language.
    if (const GameLanguages::sLanguage* asked = GameLanguages::FindByName(m_languageArgument))
        return *asked;
    SettingsFile settings;
    const kaString path = OnlineHighscores::GetSettingsFileName();
    settings.Load(path.GetString());
    const std::string kept = settings.Get(LANGUAGE_SETTING);
    if (const GameLanguages::sLanguage* language = GameLanguages::FindByName(kept))
        return *language;
    // Only a saved name that matches no language is reported. A missing setting is silent.
    if (!kept.empty())
        std::fprintf(stderr, "Marblefall: %s: the language \"%s\" is unknown (the languages are %s); the desktop's is spoken\n",
                     path.GetString(), SettingsFile::Printable(kept).c_str(), GameLanguages::ListNames().c_str());
    return GameLanguages::FromDesktop();
}

void GameApplication::KeepSetting(const char* name, const std::string& value, const char* what)
{
    const kaString path = OnlineHighscores::GetSettingsFileName();
    const kaString folder = kaTessera::GetInstance()->GetSavePath();
    SettingsFile settings;
    std::string failedAt = path.GetString();
    // A settings file that cannot be loaded, or a save folder that cannot be made (owner-only,
    // 0700), stops the write, so no other setting is lost.
    bool kept = settings.Load(path.GetString()) && (folder.IsEmpty() || kaPlatformFiles::MakeFolders(folder, 0700));
    if (kept)
    {
        settings.Set(name, value);
        kept = settings.Save(path.GetString(), failedAt);
    }
    // failedAt starts as the file's path, so a load or folder failure names the file. Save may set
    // it to the step that failed.
    if (!kept)
        std::fprintf(stderr, "Marblefall: %s could not be kept in %s (%s); it holds for this game only\n", what,
                     failedAt.c_str(), std::strerror(errno));
}

void GameApplication::SwitchLanguage()
{
    const int id = m_languageWanted;
    // Cleared first, so a failing switch is not tried again every frame.
    m_languageWanted = -1;
    kaLanguageDatabase* database = kaLanguageDatabase::GetInstance();
    const int before = database->GetCurrentLanguage();
    if (!database->SetLanguage(id))
    {
        std::fprintf(stderr, "Marblefall: the language file %s is missing or broken; the language stays as it was\n",
                     GameLanguages::FindById(id)->file);
        // The previous language is set again, so the texts stay whole.
        database->SetLanguage(before);
        return;
    }
    // A new menu reads every text in the new language.
    BuildMenu();
    // Every screen is made anew.
    kaVideoSystem::GetInstance()->InvalidateAll();
    // The options panel was open, over the round or over the main menu.
    if (m_stateMachine->GetCurrentState() == STATE_ROUND_UNDER_PANEL)
    {
        m_menu->ShowRound();
        m_menu->SetDepth(m_depth);
        m_menu->OpenOptionsOverRound();
    }
    else
    {
        m_menu->ShowMainMenu();
        m_menu->GetOptions().OpenOverMainMenu();
    }
    // The keyboard goes on from where it chose.
    OptionsController& options = m_menu->GetOptions();
    // Focus goes back to the language button, so the keyboard continues from there.
    options.GetScreen()->SetFirstFocus(options.GetLanguageButton());
}

// ==== What the round asks ====
void GameApplication::PlaySound(int slot)
{
    if (kaSound* sound = GetSound(slot))
        kaSoundManager::GetInstance()->PlayEffect(sound, 0);
}

void GameApplication::FadeMusicOut(int ms)
{
    if (m_music)
        m_music->FadeOut(ms);
}

void GameApplication::FadeMusicIn(int loops, int ms)
{
    if (m_music)
        m_music->FadeIn(loops, ms);
}

void GameApplication::AddSparkle(int x, int y)
{
    if (m_particles)
        m_particles->Add(AmbientParticles::KIND_ONCE, x, y);
}

void GameApplication::ChangeDepth(int depth)
{
    // The depth is kept here, so SwitchLanguage can hand it to a new menu.
    m_depth = depth;
    m_hud->SetBackground(depth);
    if (m_menu)
        m_menu->SetDepth(depth);
    // The round's picture behind everything changes.
    kaVideoSystem::GetInstance()->InvalidateAll();
}

void GameApplication::OpenOptions()
{
    // As the in-game Options button: the panel opens over the round, which
    // waits.
    if (m_menu)
        m_menu->OpenOptionsOverRound();
}

// ==== Rounds, recordings and replays ====
void GameApplication::BeginRound()
{
    PlayerProfile* profile = GetCurrentProfile();
    // Only the player's own round resets its score. A watched round leaves it alone.
    if (profile && !m_round->IsWatching())
        profile->SetRoundScore(0);
    // A fast-forward held during the last watched round does not carry over.
    m_fastForward = false;
    m_round->Start();
    // A new round starts in the shallows, whatever depth the last reached.
    ChangeDepth(0);
}

void GameApplication::RecordRoundsTo(const std::string& path)
{
    m_round->RecordTo(path);
}

bool GameApplication::ReplayFrom(const std::string& path)
{
    std::string error;
    if (m_round->ReplayFrom(path, error))
        return true;
    // The reason goes to stderr, and the caller gets false.
    std::fprintf(stderr, "Marblefall: cannot replay %s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool GameApplication::IsReplaying() const
{
    return m_round->IsReplaying();
}

bool GameApplication::ReplayDiffered() const
{
    return m_round->ReplayDiffered();
}

bool GameApplication::HandleWatchingKey(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return false;
    const SDLKey key = event.key.keysym.sym;
    if (key == SDLK_ESCAPE)
    {
        // Escape ends the watched round on its press. Its release is swallowed too.
        if (event.type == SDL_KEYDOWN)
            EndRound();
        return true;
    }
    if (key != SDLK_f && key != SDLK_RIGHT)
        return false;
    // F or Right fast-forwards while held and stops when released.
    m_fastForward = event.type == SDL_KEYDOWN;
    return true;
}

void GameApplication::DrawRoundWhereChanged()
{
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    InvalidateOnNewState();
    if (m_menu)
        m_menu->Prepare();
    if (m_screen)
    {
        // The frame is drawn once into a recording: a blit or fill that is
        // not one of the last frame's changes the picture where it lands,
        // and one gone where it landed.
        m_roundOps.clear();
        // Records the menu and round layers' blits and fills into m_roundOps in drawing order.
        GUI_Surface::RecordDrawing(m_screen, &m_roundOps);
        DrawMenu();
        DrawRoundLayers();
        GUI_Surface::RecordDrawing(nullptr, nullptr);
        // set_symmetric_difference needs sorted ranges, so a sorted copy is compared. m_roundOps
        // keeps the drawing order for replay.
        m_sortedRoundOps = m_roundOps;
        std::sort(m_sortedRoundOps.begin(), m_sortedRoundOps.end());
        m_roundChanged.clear();
        // An operation found in only one of the two frames marks its area. Example: a marble
        // moving from A to B has its old blit only in the last frame and its new blit only in this
        // one, so both A and B are redrawn.
        std::set_symmetric_difference(m_sortedRoundOps.begin(), m_sortedRoundOps.end(), m_lastRoundOps.begin(),
                                      m_lastRoundOps.end(), std::back_inserter(m_roundChanged));
        for (const GUI_DrawOp& op : m_roundChanged)
            video->Invalidate(op.area);
        // The swap keeps this frame's sorted operations for the next comparison.
        m_lastRoundOps.swap(m_sortedRoundOps);
        // The rows the water pushed are put back as drawn, so what is
        // drawn below lands on the picture without water.
        MarkWaterRows();
        GUI_Surface::RestoreWaterRows(m_screen);
    }
    // BeginDrawingParts fills m_roundParts with the areas to draw this frame.
    if (video->BeginDrawingParts(m_roundParts))
    {
        // A single part the size of the screen is drawn directly. Any other parts replay the
        // recorded operations clipped to them.
        const bool whole = m_roundParts.size() == 1 && m_roundParts[0].w == video->GetScreenResolutionX() &&
                           m_roundParts[0].h == video->GetScreenResolutionY();
        if (whole)
        {
            DrawMenu();
            DrawRoundLayers();
        }
        else
        {
            GUI_Surface::ReplayDrawing(m_screen, m_roundOps, m_roundParts);
        }
    }
    if (m_screen)
    {
        // The water goes over the finished picture, and the rows it moved are marked as drawn.
        GUI_Surface::WaterEffect(m_screen, m_frameFactor, 2, 12, 2.0f, true);
        MarkWaterRows();
    }
    video->EndDrawing();
}

void GameApplication::MarkWaterRows()
{
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    const Uint16 width = static_cast<Uint16>(video->GetScreenResolutionX());
    // Each row the water effect keeps is marked drawn across the full width, one pixel high.
    for (int row : GUI_Surface::GetKeptWaterRows())
        video->MarkDrawn(SDL_Rect{0, static_cast<Sint16>(row), width, 1});
}

void GameApplication::DrawRoundLayers()
{
    if (!m_screen)
        return;
    // Bubbles rise behind the HUD's bars and numbers, sparkles over the
    // board.
    if (m_particles)
        m_particles->DrawKind(m_screen, AmbientParticles::KIND_WRAPPING);
    // The HUD goes under the board, and the sparkles go over both.
    DrawHud();
    DrawRound();
    if (m_particles)
        m_particles->DrawKind(m_screen, AmbientParticles::KIND_ONCE);
}

void GameApplication::DrawRound()
{
    if (m_round->GetBoard() && m_screen)
        m_round->GetBoard()->Draw(m_screen);
}

void GameApplication::UpdateHud()
{
    // A watched round updates the HUD without a profile.
    if (PuzzleBoard* board = m_round->GetBoard())
        m_hud->Update(*board, m_round->IsWatching() ? nullptr : GetCurrentProfile(), m_frameFactor);
}

void GameApplication::DrawHud()
{
    PuzzleBoard* board = m_round->GetBoard();
    if (!board || !m_screen)
        return;
    // The menu draws over the frame between the HUD's two layers, so the air and the figure stay
    // on top.
    m_hud->DrawBarsAndNumbers(m_screen, *board);
    if (m_menu)
        m_menu->DrawOverFrame(m_screen);
    m_hud->DrawAirAndFigure(m_screen, *board);
}

bool GameApplication::CloseRound(bool showResult)
{
    PlayerProfile* player = GetCurrentProfile();
    // Read before End, which can raise the best score. The result screen compares against it.
    const int bestBefore = player ? player->GetBestScore() : 0;
    // A watched round is over once it ended: ask before.
    const bool replayed = IsReplaying();
    const RoundResult result = m_round->End(player);
    // Without a store, or for a replay, nothing is recorded and false is returned.
    if (!m_store || replayed)
        return false;
    // The store gives the row the round took, and the menu uses it to show the round.
    const int row = m_store->RecordRound();
    if (m_menu)
    {
        // The round is always passed on to the menu, but the result screen is shown only when
        // asked.
        m_menu->RoundRecorded(row, m_round->GetLastRound());
        if (showResult)
            m_menu->ShowRoundResult(result, bestBefore);
    }
    return true;
}
