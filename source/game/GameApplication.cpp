#include "game/GameApplication.h"

#include "engine/kaAudioDevice.h"
#include "engine/kaEventHandler.h"
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaKeyboard.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaMouse.h"
#include "engine/kaTessera.h"
#include "engine/kaTimer.h"
#include "engine/kaVideoSystem.h"
#include "game/ProfileStore.h"
#include "game/PuzzleBoard.h"
#include "platform/kaPlatform.h"

#include <cstdio>

GameApplication::GameApplication()
    : kaGuiObject("Marblefall"), m_stateMachine(new kaFiniteStateMachine), m_screen(nullptr),
      m_subsystems(0), m_width(0), m_height(0), m_frameRate(0), m_active(true),
      m_frameFactor(1.0f), m_titleFade(0.0f), m_quitRequested(false), m_quitAfterRound(false),
      m_paused(false), m_frameStart(0)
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
    m_stateMachine->DeleteAllStates();
    delete m_stateMachine;
}

bool GameApplication::Init(int subsystems, int frameRate, int width, int height, bool,
                           int bitsPerPixel)
{
    kaTessera* engine = kaTessera::GetInstance();
    engine->SetSavePath("./");
    m_subsystems = subsystems;
    m_width = width;
    m_height = height;
    m_frameRate = frameRate;

    // Every text and asset name is looked up by id in the language file.
    kaLanguageDatabase* language = kaLanguageDatabase::GetInstance();
    language->AddLanguage(0, kaString("data/english.xml"));
    language->SetLanguage(0);

    // The display mode is the player's saved choice, so the store is read
    // before the engine starts.
    LoadStore();
    const bool fullScreen = m_store->GetOptions().IsFullScreen();
    if (engine->Init(subsystems, frameRate, width, height, fullScreen, bitsPerPixel) != kaTessera::INIT_OK)
        return false;

    // Nothing can be shown without a display, so the game stops here with a
    // clear word instead of drawing into nothing.
    if (!kaVideoSystem::GetInstance()->GetScreenSurface())
    {
        const char* reason = SDL_GetError();
        std::fprintf(stderr, "Marblefall: no display could be opened for a %dx%d window%s%s\n", width, height,
                     *reason ? ": " : "", reason);
        return false;
    }
    return true;
}

void GameApplication::LoadStore()
{
    if (!m_store)
        m_store.reset(new ProfileStore);
    m_store->Load();
}

void GameApplication::LoadResources()
{
    m_stateMachine->StateTransition(STATE_TITLE);
}

void GameApplication::Run()
{
    m_screen = kaVideoSystem::GetInstance()->GetScreenSurface();
    while (!m_quitRequested)
        RunFrame();
}

float GameApplication::RunFrame()
{
    kaTimer* timer = kaTimer::GetInstance();
    m_frameStart = timer->GetTicks();
    if (m_active)
    {
        if (!m_stateMachine->WasResetted() && m_stateMachine->IsATransitionActive())
            m_stateMachine->StateTransition();
        m_stateMachine->ProcessCurrentState();
        Update(m_frameFactor);
        Draw(m_screen);
    }
    else
    {
        DrainEvents();
        timer->SetDelay(100);
    }
    m_frameFactor = FrameFactorFor(timer->GetTicks() - m_frameStart);
    return m_frameFactor;
}

void GameApplication::Quit()
{
    m_board.Reset();
    m_boardEvents.clear();
    if (m_store)
    {
        m_store->Save();
        m_store.reset();
    }
    if (kaAudioDevice::IsProcessWideOpen())
        kaAudioDevice::GetInstance()->Close();
    kaTessera::GetInstance()->Quit();
    m_screen = nullptr;
}

PlayerProfile* GameApplication::GetCurrentProfile() const
{
    return m_store ? m_store->GetCurrentProfile() : nullptr;
}

void GameApplication::Update(float frameFactor)
{
    if (kaMouse* mouse = kaTessera::GetInstance()->GetMouse())
        mouse->Update(frameFactor);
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

void GameApplication::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_ACTIVEEVENT:
        m_active = event.active.gain == 1;
        // Only a loss of the keyboard focus pauses the game; the pointer
        // leaving the window does not.
        if (!m_active && kaPlatform::GameWindowHasFocus())
            m_active = true;
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym != SDLK_F4 || !(event.key.keysym.mod & KMOD_ALT))
            break;
        [[fallthrough]];
    case SDL_QUIT:
        // A round is never dropped unasked: the player confirms first, and
        // the program ends once the round has been recorded.
        if (m_stateMachine->GetCurrentState() == STATE_ARCADE)
        {
            AskBackToMenu();
            m_quitAfterRound = true;
        }
        else
        {
            m_quitRequested = true;
        }
        break;
    default:
        break;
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
    return clicked || keyed;
}

void GameApplication::StateTitle(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        ShowMenuScreen("titlemenu");
        m_titleFade = 0.0f;
    }
    else if (phase == PS_PROCESS)
    {
        DrawMenu();
        // Events wait until the picture has faded in; held keys and the
        // mouse button still count below.
        if (m_titleFade < 1.0f)
            m_titleFade += m_frameFactor * 0.02f;
        else
            DrainEventsWithMenu(false);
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
    }
    else if (phase == PS_PROCESS)
    {
        DrainEventsWithMenu(true);
        if (kaEventHandler* events = kaTessera::GetInstance()->GetEventHandler())
            events->Update();
        m_boardEvents.clear();
        UpdateRound();
        UpdateHud();
        DrawMenu();
        DrawHud();
        DrawRound();
    }
}

void GameApplication::StateArcadeQuit(eProcessState phase)
{
    if (phase != PS_PROCESS)
        return;
    EndRound();
    m_board.Reset();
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
        ResetCredits();
        ShowMenuScreen("Credits");
    }
    else if (phase == PS_PROCESS)
    {
        DrainEventsWithMenu(false);
        kaVideoSystem::GetInstance()->ClearScreen();
        DrawMenu();
        DrawCredits();
    }
}

void GameApplication::ShowMenuScreen(const char*)
{
}

void GameApplication::PassEventToMenu(const SDL_Event&)
{
}

void GameApplication::DrawMenu()
{
}

void GameApplication::AskBackToMenu()
{
    // The "Back To Menu?" question opens over the in-game menu screen; the
    // round waits in the options state until it is answered.
    m_stateMachine->StateTransition(STATE_OPTIONS);
}

void GameApplication::EnsureCurrentProfile()
{
    // A first start gets one nameless profile, which the player then names.
    if (m_store && !m_store->GetCurrentProfile() && m_store->GetProfileCount() == 0)
        m_store->AddProfile("");
}

void GameApplication::StartRound()
{
    if (PlayerProfile* profile = GetCurrentProfile())
        profile->SetRoundScore(0);
    m_board.Adopt(new PuzzleBoard);
    m_board->Init(240, 48, 1, 0);
}

void GameApplication::UpdateRound()
{
    if (m_board)
        m_board->Update(m_frameFactor);
}

void GameApplication::DrawRound()
{
    if (m_board && m_screen)
        m_board->Draw(m_screen);
}

void GameApplication::UpdateHud()
{
}

void GameApplication::DrawHud()
{
}

void GameApplication::EndRound()
{
    PlayerProfile* profile = GetCurrentProfile();
    if (m_board && profile)
        profile->RaiseBestCombo(m_board->GetBestCombo());
}

bool GameApplication::RecordRound()
{
    return m_store && m_store->RecordRound() >= 0;
}

void GameApplication::ResetCredits()
{
}

void GameApplication::DrawCredits()
{
}
