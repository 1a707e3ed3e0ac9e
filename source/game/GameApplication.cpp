#include "game/GameApplication.h"

#include "engine/kaAudioDevice.h"
#include "engine/kaEventHandler.h"
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaGuiButton.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaKeyboard.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaMessageBox.h"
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
#include "game/PlayerProfile.h"
#include "game/ProfileStore.h"
#include "game/PuzzleBoard.h"
#include "game/RoundRecording.h"
#include "game/RoundReplayer.h"
#include "game/menu/CreditsController.h"
#include "game/menu/GameMenu.h"
#include "game/menu/HighscoreController.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/OptionsController.h"
#include "game/menu/QuestionController.h"
#include "oldgui/RealScreen.h"
#include "platform/kaPlatform.h"
#include "platform/kaPlatformFiles.h"

#include <cstdio>
#include <vector>

// Sections:
//   Making and starting
//   Loading resources
//   Running frames and quitting
//   Events and input
//   Application states
//   Menu helpers
//   Rounds, recordings and replays

// ==== Making and starting ====
GameApplication::GameApplication()
    : kaGuiObject("Marblefall"), m_stateMachine(new kaFiniteStateMachine), m_screen(nullptr), m_saveFolder("./"),
      m_display(CommandLine::DISPLAY_SAVED), m_musicId(-1),
      m_hud(new GameHud), m_subsystems(0), m_width(0), m_height(0), m_frameRate(0), m_active(true),
      m_frameFactor(1.0f), m_titleFade(0.0f), m_quitRequested(false), m_quitAfterRound(false),
      m_paused(false), m_maySubmit(false), m_goOnEvent(false), m_frameStart(0),
      m_replayDiffered(false)
{
    m_stateMachine->AddNewState(STATE_TITLE, "Title", this, &GameApplication::StateTitle);
    m_stateMachine->AddNewState(STATE_MAIN_MENU, "MainMenu", this, &GameApplication::StateMainMenu);
    m_stateMachine->AddNewState(STATE_ARCADE_INIT, "InGameArcadeInit", this, &GameApplication::StateArcadeInit);
    m_stateMachine->AddNewState(STATE_ARCADE, "InGameArcade", this, &GameApplication::StateArcade);
    m_stateMachine->AddNewState(STATE_ARCADE_QUIT, "InGameArcadeQuit", this, &GameApplication::StateArcadeQuit);
    m_stateMachine->AddNewState(STATE_HIGHSCORE, "Highscore", this, &GameApplication::StateHighscore);
    m_stateMachine->AddNewState(STATE_OPTIONS, "Options", this, &GameApplication::StateOptions);
    m_stateMachine->AddNewState(STATE_PROFILES, "Profiles", this, &GameApplication::StateProfiles);
    m_stateMachine->AddNewState(STATE_CREDITS, "Credits", this, &GameApplication::StateCredits);
    m_stateMachine->AddTransition(STATE_ARCADE, &GameApplication::IsRoundOver, STATE_ARCADE_QUIT);

    m_stateMachine->SetInitialState(STATE_TITLE);
    m_stateMachine->Reset();
}

GameApplication::~GameApplication()
{
    delete m_stateMachine;
}

void GameApplication::ApplyCommandLine(const CommandLine::sSettings& settings)
{
    const kaString requested(settings.dataPath.c_str());
    const std::vector<kaString> places = GameFolders::DataArchiveCandidates(
        kaString(kaPlatformFiles::GetWorkingFolder().c_str()), kaString(kaPlatformFiles::GetProgramFolder().c_str()));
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
}

bool GameApplication::Init(int subsystems, int frameRate, int width, int height, bool,
                           int bitsPerPixel)
{
    kaTessera* engine = kaTessera::GetInstance();
    engine->SetSavePath(m_saveFolder);
    m_subsystems = subsystems;
    m_width = width;
    m_height = height;
    m_frameRate = frameRate;

    // Without its data the game could only show a black window.
    if (!kaTessera::g_sDataFile)
        return RefuseToStart("the data archive is missing or damaged");
    // Every text and asset name is looked up by id in the language file.
    kaLanguageDatabase* language = kaLanguageDatabase::GetInstance();
    language->AddLanguage(0, kaString("data/english.xml"));
    if (!language->SetLanguage(0))
        return RefuseToStart("the language file data/english.xml is missing or broken");

    // The display mode is the player's saved choice, so the store is read
    // before the engine starts.
    LoadStore();
    // Like the options panel's toggle: the choice is kept from now on.
    if (m_display != CommandLine::DISPLAY_SAVED)
        m_store->GetOptions().SetFullScreen(m_display == CommandLine::DISPLAY_FULL_SCREEN);
    const bool fullScreen = m_store->GetOptions().IsFullScreen();
    SDL_ClearError();
    const int started = engine->Init(subsystems, frameRate, width, height, fullScreen, bitsPerPixel);
    // Nothing can be shown without a display, so the game stops here with a
    // clear word instead of drawing into nothing.
    if (started == kaTessera::INIT_NO_DISPLAY)
    {
        const char* reason = SDL_GetError();
        std::fprintf(stderr, "Marblefall: no display could be opened for a %dx%d window%s%s\n", width, height,
                     *reason ? ": " : "", reason);
        return false;
    }
    return started == kaTessera::INIT_OK;
}

bool GameApplication::RefuseToStart(const char* what)
{
    kaString places = m_dataPlaces;
    if (places.IsEmpty())
        places = kaPlatformFiles::GetWorkingFolder().c_str();
    std::fprintf(stderr, "Marblefall: %s (looked in %s)\n", what,
                 places.IsEmpty() ? "the working folder" : places.GetString());
    return false;
}

void GameApplication::LoadStore()
{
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

void PlaySlot(int slot)
{
    if (kaSound* sound = GameApplication::GetInstance()->GetSound(slot))
        kaSoundManager::GetInstance()->PlayEffect(sound, 0);
}

void ButtonHovered(void*)
{
    PlaySlot(HOVER_SOUND_SLOT);
}

void ButtonClicked(void*)
{
    PlaySlot(CLICK_SOUND_SLOT);
}
}

void GameApplication::LoadResources()
{
    m_screen = kaVideoSystem::GetInstance()->GetScreenSurface();
    m_menu.Adopt(new GameMenu(kaTessera::GetInstance()->GetGuiSystem(), *this));
    m_menu->Init();
    if (m_store)
        m_store->SetView(m_menu.Get());
    kaGuiButton::SetGlobalMouseOver(&ButtonHovered);
    kaGuiButton::SetGlobalClick(&ButtonClicked);
    m_hud->Load();
    // After the credits were built, which seeded the C library's numbers.
    m_particles.Adopt(new AmbientParticles);
    m_particles->Seed();
    // The options panel exists on the main menu before its first use.
    MainMenuController& main = m_menu->GetMainMenu();
    OptionsController::Open(main.GetOptionsButton());
    OptionsController::Close(main.GetOptionsButton());
    // A replay goes straight into its round.
    m_stateMachine->StateTransition(m_replay ? STATE_ARCADE_INIT : STATE_TITLE);
}

bool GameApplication::SetWindowIcon()
{
    SDL_Surface* icon = GUI_Surface::DecodeImage(WINDOW_ICON);
    if (!icon)
        return false;
    const bool set = kaPlatform::SetWindowIcon(icon);
    SDL_FreeSurface(icon);
    return set;
}

void GameApplication::LoadSounds()
{
    static const int SOUND_IDS[SOUND_SLOTS] = {77, 80, 79, 81, 78, 82, 83, 202, 104, 105, 84, 85, 95, 96};
    kaAudioDevice::GetInstance()->Open();
    kaLanguageDatabase* language = kaLanguageDatabase::GetInstance();
    for (int slot = 1; slot <= SOUND_SLOTS; ++slot)
    {
        m_sounds[slot].Adopt(new kaSound);
        m_sounds[slot]->Load(language->GetString(SOUND_IDS[slot - 1]));
    }
    m_music.Adopt(new kaMusic);
    const int effects = m_store ? m_store->GetOptions().GetEffectVolume() : 128;
    kaSoundManager::GetInstance()->SetFxVolume(effects);
    kaSoundManager::GetInstance()->SetSpeechVolume(effects);
}

// ==== Running frames and quitting ====
void GameApplication::Run()
{
    LoadSounds();
    m_screen = kaVideoSystem::GetInstance()->GetScreenSurface();
    while (!m_quitRequested)
        RunFrame();
}

kaSound* GameApplication::GetSound(int slot) const
{
    return slot >= 1 && slot <= SOUND_SLOTS ? m_sounds[slot].Get() : nullptr;
}

void GameApplication::SetBackground(int n)
{
    m_hud->SetBackground(n);
    if (m_menu)
        m_menu->GetInGame().SetPicture(n);
}

void GameApplication::TakeScreenFromGui()
{
    GUI_RealScreen* main = kaTessera::GetInstance()->GetMainScreen();
    m_screen = main ? static_cast<kaGuiSurface*>(main->GetSurface()) : nullptr;
}

float GameApplication::RunFrame()
{
    if (kaPlatform::TakeEndSignal())
    {
        EndOnSignal();
        return m_frameFactor;
    }
    kaTimer* timer = kaTimer::GetInstance();
    m_frameStart = timer->GetTicks();
    // A window nobody can see, covered or minimised, idles as an inactive one.
    if (m_active && !kaPlatform::GameWindowIsHidden())
    {
        m_stateMachine->Step();
        Update(m_frameFactor);
        Draw(m_screen);
        // Showing a frame does not wait for the display, so the loop sleeps
        // the rest of the frame instead of drawing frames nobody sees.
        kaTessera::GetInstance()->WaitFrame();
    }
    else
    {
        DrainEvents();
        timer->SetDelay(100);
    }
    m_frameFactor = FrameFactorFor(timer->GetTicks() - m_frameStart);
    return m_frameFactor;
}

void GameApplication::EndOnSignal()
{
    // Asked to end from outside: a running round is closed and recorded as
    // its own end would, with no question asked.
    if (m_board)
    {
        EndRound();
        m_board.Reset();
        RecordRound();
    }
    m_quitRequested = true;
}

void GameApplication::Quit()
{
    if (m_music)
        m_music->Halt();
    m_hud->Release();
    m_board.Reset();
    m_boardEvents.clear();
    // The online table only borrows the store's rows: the local ones are
    // what gets saved below.
    if (m_store && m_menu && m_menu->GetHighscore().IsOnlineShown())
        m_store->LoadRows();
    if (m_store)
        m_store->SetView(nullptr);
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
        // A replayed round is not the player's.
        if (!m_replay)
            m_store->Save();
        m_store.reset();
    }
    if (kaAudioDevice::IsProcessWideOpen())
        kaAudioDevice::GetInstance()->Close();
    kaTessera::GetInstance()->Quit();
    m_screen = nullptr;
    for (kaRefPtr<kaSound>& sound : m_sounds)
        sound.Reset();
    m_music.Reset();
    m_musicId = -1;
}

PlayerProfile* GameApplication::GetCurrentProfile() const
{
    return m_store ? m_store->GetCurrentProfile() : nullptr;
}

void GameApplication::Update(float frameFactor)
{
    ChooseMusic();
    if (kaMouse* mouse = kaTessera::GetInstance()->GetMouse())
        mouse->Update(frameFactor);
}

void GameApplication::ChooseMusic()
{
    if (!m_music || m_music->IsFading())
        return;
    const int state = m_stateMachine->GetCurrentState();
    int wanted = MENU_MUSIC;
    // The options over a round keep what plays.
    if (state == STATE_OPTIONS)
        wanted = m_musicId;
    else if (state >= STATE_ARCADE_INIT && state <= STATE_ARCADE_QUIT)
        wanted = ROUND_MUSIC;
    if (wanted == m_musicId)
        return;
    if (m_music->IsPlaying())
    {
        // The switch waits until the piece playing has faded out.
        m_music->FadeOut(1000);
        return;
    }
    m_music->Quit();
    m_music->Init(kaLanguageDatabase::GetInstance()->GetString(wanted));
    m_music->FadeIn(-1, 2000);
    m_music->SetVolume(m_store ? m_store->GetOptions().GetMusicVolume() : kaMusic::DEFAULT_VOLUME);
    m_musicId = wanted;
}

void GameApplication::Draw(kaGuiSurface*)
{
    kaVideoSystem::GetInstance()->Flip();
}

float GameApplication::FrameFactorFor(Uint32 elapsedMs)
{
    const float factor = static_cast<float>(elapsedMs) * 0.06f;
    return factor > 3.0f ? 3.0f : factor;
}

// ==== Events and input ====
void GameApplication::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_ACTIVEEVENT:
        m_active = event.active.gain == 1;
        // Only a loss of the keyboard focus pauses the game; the pointer
        // leaving the window does not. A minimised window pauses it even
        // where the window manager leaves it the focus.
        if (!m_active && !(event.active.state & SDL_APPACTIVE) && kaPlatform::GameWindowHasFocus())
            m_active = true;
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym != SDLK_F4 || !(event.key.keysym.mod & KMOD_ALT))
            break;
        [[fallthrough]];
    case SDL_QUIT:
        CloseRequested();
        break;
    default:
        break;
    }
}

void GameApplication::CloseRequested()
{
    const int state = m_stateMachine->GetCurrentState();
    if (state == STATE_ARCADE)
    {
        // A round is never dropped unasked: the player confirms first, and
        // the program ends once the round has been recorded.
        AskBackToMenu();
        m_quitAfterRound = true;
    }
    else if (state == STATE_OPTIONS && m_board)
    {
        // Asked again while the round waits for a question or the options:
        // the round is recorded before the program ends, never dropped.
        if (m_menu)
        {
            m_menu->GetBackToMenuQuestion().GetBox()->Close();
            kaMenuScreen* panel = m_menu->GetOptions().GetScreen();
            if (GUI_Drawable* parent = panel->GetParent())
                static_cast<kaMenuScreen*>(parent)->Close(panel);
        }
        m_quitAfterRound = true;
        m_stateMachine->StateTransition(STATE_ARCADE_QUIT);
    }
    else
    {
        m_quitRequested = true;
    }
}

void GameApplication::ForwardInputToBoard(const SDL_Event& event)
{
    if (!m_board || event.type < SDL_KEYDOWN || event.type > SDL_MOUSEBUTTONUP)
        return;
    kaEventHandler* events = kaTessera::GetInstance()->GetEventHandler();
    if (!events)
        return;
    m_boardEvents.push_back(event);
    events->Trigger(event.type, this, m_board.Get(), reinterpret_cast<unsigned long>(&m_boardEvents.back()), 0, 0, 0);
}

void GameApplication::DrainEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
}

void GameApplication::DrainEventsWithMenu(bool forwardToBoard)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        HandleEvent(event);
        PassEventToMenu(event);
        if (forwardToBoard)
            ForwardInputToBoard(event);
        const bool released = event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT;
        const SDLKey key = event.key.keysym.sym;
        const bool keyed =
            event.type == SDL_KEYDOWN && (key == SDLK_RETURN || key == SDLK_ESCAPE || key == SDLK_SPACE);
        if (released || keyed)
            m_goOnEvent = true;
    }
}

bool GameApplication::IsRoundOver() const
{
    return m_board && m_board->IsRoundOver();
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
    m_goOnEvent = false;
    return clicked || keyed || drained;
}

// ==== Application states ====
void GameApplication::StateTitle(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        ShowMenuScreen("titlemenu");
        m_titleFade = 0.0f;
        m_goOnEvent = false;
        GUI_Surface::ResetWaterEffect();
    }
    else if (phase == PS_PROCESS)
    {
        DrawMenu();
        if (m_screen)
            GUI_Surface::WaterEffect(m_screen, m_frameFactor, 3, 100, 10.0f);
        // Events wait until the picture has faded in; held keys and the
        // mouse button still count below.
        if (m_titleFade < 1.0f)
        {
            m_titleFade += m_frameFactor * 0.02f;
            if (m_screen)
                m_screen->FadeToBlack(m_titleFade);
        }
        else
        {
            DrainEventsWithMenu(false);
        }
        if (IsGoOnPressed())
            m_stateMachine->StateTransition(STATE_MAIN_MENU);
    }
}

void GameApplication::StateMainMenu(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        ShowMenuScreen("startmenu");
        EnsureCurrentProfile();
    }
    else if (phase == PS_PROCESS)
    {
        DrainEventsWithMenu(false);
        kaVideoSystem::GetInstance()->ClearScreen();
        DrawMenu();
    }
}

void GameApplication::StateArcadeInit(eProcessState phase)
{
    if (phase == PS_ENTER)
        StartRound();
    else if (phase == PS_PROCESS)
        m_stateMachine->StateTransition(STATE_ARCADE);
}

void GameApplication::StateArcade(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        ShowMenuScreen("InGameMenu");
        GUI_Surface::ResetWaterEffect();
        m_hud->ResetPhase();
    }
    else if (phase == PS_PROCESS)
    {
        // A replayed board takes its input from the recording alone.
        DrainEventsWithMenu(!m_replay);
        if (kaEventHandler* events = kaTessera::GetInstance()->GetEventHandler())
            events->Update();
        m_boardEvents.clear();
        UpdateRound();
        UpdateHud();
        if (m_particles)
            m_particles->Update(m_frameFactor);
        DrawMenu();
        DrawHud();
        DrawRound();
        if (m_particles && m_screen)
            m_particles->Draw(m_screen);
        if (m_screen)
            GUI_Surface::WaterEffect(m_screen, m_frameFactor, 2, 12, 2.0f);
    }
}

void GameApplication::StateArcadeQuit(eProcessState phase)
{
    if (phase != PS_PROCESS)
        return;
    if (m_replay)
    {
        EndReplay();
        m_board.Reset();
        return;
    }
    EndRound();
    m_board.Reset();
    if (m_menu)
        m_menu->GetHighscore().SetGameMode(1);
    m_stateMachine->StateTransition(RecordRound() ? STATE_HIGHSCORE : STATE_MAIN_MENU);
    if (m_quitAfterRound)
        m_quitRequested = true;
}

void GameApplication::StateHighscore(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        ShowMenuScreen("highscore");
    }
    else if (phase == PS_PROCESS)
    {
        DrainEventsWithMenu(false);
        DrawMenu();
    }
}

void GameApplication::StateOptions(eProcessState phase)
{
    if (phase != PS_PROCESS)
        return;
    DrainEventsWithMenu(false);
    kaVideoSystem::GetInstance()->ClearScreen();
    DrawMenu();
}

void GameApplication::StateProfiles(eProcessState phase)
{
    if (phase == PS_PROCESS)
        DrainEvents();
}

void GameApplication::StateCredits(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        if (m_menu)
            m_menu->GetCredits().ResetScroll();
        ShowMenuScreen("Credits");
    }
    else if (phase == PS_PROCESS)
    {
        DrainEventsWithMenu(false);
        kaVideoSystem::GetInstance()->ClearScreen();
        DrawMenu();
        if (m_menu)
            m_menu->GetCredits().Scroll(m_frameFactor);
    }
}

// ==== Menu helpers ====
void GameApplication::ShowMenuScreen(const char* screenName)
{
    if (m_menu)
        m_menu->ShowScreen(screenName);
}

void GameApplication::PassEventToMenu(const SDL_Event& event)
{
    if (!m_menu)
        return;
    SDL_Event copy = event;
    m_menu->Update(&copy);
}

void GameApplication::DrawMenu()
{
    if (m_menu)
        m_menu->Draw(m_screen);
}

void GameApplication::AskBackToMenu()
{
    // The "Back To Menu?" question opens over the in-game menu screen; the
    // round waits in the options state until it is answered.
    if (m_menu)
        m_menu->GetInGame().AskBackToMenu();
    else
        m_stateMachine->StateTransition(STATE_OPTIONS);
}

void GameApplication::EnsureCurrentProfile()
{
    // A first start gets one nameless profile, which the player then names.
    if (m_store && !m_store->GetCurrentProfile() && m_store->GetProfileCount() == 0)
        m_store->AddProfile("");
}

// ==== Rounds, recordings and replays ====
void GameApplication::StartRound()
{
    if (PlayerProfile* profile = GetCurrentProfile())
        profile->SetRoundScore(0);
    m_board.Adopt(MakeBoard());
    m_board->Init(240, 48, 1, 0);
    if (m_recording)
        m_board->RecordInto(m_recording.get());
    // A new round starts in the shallows, whatever depth the last reached.
    SetBackground(0);
}

PuzzleBoard* GameApplication::MakeBoard()
{
    if (m_replay)
    {
        m_replayer.reset(new RoundReplayer(*m_replay));
        return new PuzzleBoard(m_replay->GetSeed());
    }
    if (m_recordPath.empty())
        return new PuzzleBoard;
    const unsigned int seed = kaPlatform::GetTimeMs();
    m_recording.reset(new RoundRecording(seed));
    return new PuzzleBoard(seed);
}

void GameApplication::UpdateRound()
{
    if (!m_board)
        return;
    if (!m_replayer)
        m_board->Update(m_frameFactor);
    else if (!m_replayer->Step(*m_board.Get()))
        EndReplay();
}

void GameApplication::RecordRoundsTo(const std::string& path)
{
    m_recordPath = path;
}

bool GameApplication::ReplayFrom(const std::string& path)
{
    std::unique_ptr<RoundRecording> replay(new RoundRecording);
    std::string error;
    if (!replay->Load(path, error))
    {
        std::fprintf(stderr, "Marblefall: cannot replay %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    m_replay = std::move(replay);
    m_replayPath = path;
    return true;
}

void GameApplication::EndReplay()
{
    if (!m_board || !m_replayer || m_quitRequested)
        return;
    const RoundRecording::sOutcome outcome = RoundRecording::DescribeBoard(*m_board.Get());
    m_replayDiffered = m_replayer->Differs(*m_board.Get());
    std::string verdict = ", as recorded";
    if (!m_replay->HasOutcome())
        verdict = " (the recording notes no outcome)";
    else if (m_replayDiffered)
        verdict = ", unlike the recording: " + m_replay->GetOutcome().Describe();
    std::printf("Marblefall: replayed %ld frames of %s: %s%s\n", m_replayer->GetFramesPlayed(), m_replayPath.c_str(),
                outcome.Describe().c_str(), verdict.c_str());
    std::fflush(stdout);
    m_quitRequested = true;
}

void GameApplication::DrawRound()
{
    if (m_board && m_screen)
        m_board->Draw(m_screen);
}

void GameApplication::UpdateHud()
{
    if (m_board)
        m_hud->Update(*m_board.Get(), GetCurrentProfile(), m_frameFactor);
}

void GameApplication::DrawHud()
{
    if (!m_board || !m_screen)
        return;
    m_hud->DrawBarsAndNumbers(m_screen, *m_board.Get());
    if (m_menu)
        m_menu->GetInGame().DrawOverFrame(m_screen);
    m_hud->DrawAirAndFigure(m_screen, *m_board.Get(), m_frameFactor);
}

void GameApplication::EndRound()
{
    PlayerProfile* profile = GetCurrentProfile();
    if (m_board && profile)
        profile->RaiseBestCombo(m_board->GetBestCombo());
    if (!m_board || !m_recording)
        return;
    m_board->RecordInto(nullptr);
    m_recording->SetOutcome(*m_board.Get());
    if (!m_recording->Save(m_recordPath))
        std::fprintf(stderr, "Marblefall: the round could not be written to %s\n", m_recordPath.c_str());
    m_recording.reset();
}

bool GameApplication::RecordRound()
{
    if (!m_store || m_replay)
        return false;
    if (m_menu)
        m_menu->GetHighscore().LeaveOnlineView();
    const bool entered = m_store->RecordRound() >= 0;
    if (entered && m_menu)
        m_menu->GetHighscore().AllowSubmit();
    return entered;
}
