#include "game/menu/OptionsController.h"

#include "engine/kaFiniteStateMachine.h"
#include "engine/kaGuiButton.h"
#include "engine/kaGuiSlider.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaGuiToggleButton.h"
#include "engine/kaMusic.h"
#include "engine/kaSound.h"
#include "engine/kaSoundManager.h"
#include "engine/kaTessera.h"
#include "game/GameApplication.h"
#include "game/ProfileStore.h"
#include "game/PuzzleBoard.h"
#include "game/menu/GameMenu.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"

namespace
{
const int BACKGROUND = 10;
const int MUSIC_SLIDER = 20;
const int EFFECTS_SLIDER = 21;
const int FACE_FULL_SCREEN = 47;
const int FACE_CLOSE = 46;
const int EFFECT_SAMPLE_SLOT = 1;

GameMenu& Menu()
{
    return *MenuController::App()->GetMenu();
}

GameOptions& Options()
{
    return MenuController::App()->GetStore()->GetOptions();
}
}

OptionsController::OptionsController(GameMenu& menu)
    : MenuController(menu, "optionmenu"), m_music(nullptr), m_effects(nullptr), m_fullScreen(nullptr)
{
}

void OptionsController::Init()
{
    kaMenuScreen* panel = MakeScreenOver(BACKGROUND, false);
    const GameOptions& options = Application().GetStore()->GetOptions();
    m_music = new kaGuiSlider(Text(MUSIC_SLIDER), 282, 107, &MusicMoved);
    m_effects = new kaGuiSlider(Text(EFFECTS_SLIDER), 282, 192, &EffectsMoved);
    PlaceKnob(m_music, options.GetMusicVolume());
    PlaceKnob(m_effects, options.GetEffectVolume());
    m_fullScreen = new kaGuiToggleButton(Text(FACE_FULL_SCREEN), 412, 266, nullptr, nullptr, &FullScreenToggled);
    if (options.IsFullScreen())
        m_fullScreen->On();
    for (GUI_Widget* widget : {static_cast<GUI_Widget*>(m_music), static_cast<GUI_Widget*>(m_effects),
                               static_cast<GUI_Widget*>(m_fullScreen)})
    {
        panel->AddWidget(widget);
        widget->DecRef();
    }
    AddButton(FACE_CLOSE, 188, 386, &Close);
}

int OptionsController::VolumeOf(kaGuiSlider* slider)
{
    const int travel = slider->GetArea().w - slider->GetKnobSurface()->GetWidth();
    if (travel <= 0)
        return 0;
    return static_cast<int>(static_cast<float>(slider->GetPosition()) / static_cast<float>(travel) *
                            GameOptions::MAX_VOLUME);
}

void OptionsController::PlaceKnob(kaGuiSlider* slider, int volume)
{
    const int travel = slider->GetArea().w - slider->GetKnobSurface()->GetWidth();
    slider->SetPosition(volume * travel / GameOptions::MAX_VOLUME);
}

void OptionsController::Open(void* button)
{
    GameMenu& menu = Menu();
    kaMenuScreen* panel = menu.GetOptions().GetScreen();
    const bool fromMainMenu = button && button == menu.GetMainMenu().GetOptionsButton();
    kaMenuScreen* screen = fromMainMenu ? menu.GetMainMenu().GetScreen() : menu.GetInGame().GetScreen();
    Centre(panel, screen->GetWidth(), screen->GetHeight());
    screen->Open(panel);
    if (!fromMainMenu)
        App()->GetStateMachine()->StateTransition(GameApplication::STATE_OPTIONS);
}

bool OptionsController::IsOpen() const
{
    return GetScreen()->GetParent() != nullptr;
}

void OptionsController::Close(void*)
{
    GameMenu& menu = Menu();
    kaMenuScreen* panel = menu.GetOptions().GetScreen();
    kaMenuScreen* main = menu.GetMainMenu().GetScreen();
    if (panel->GetParent() == main)
    {
        main->Close(panel);
        return;
    }
    menu.GetInGame().GetScreen()->Close(panel);
    PuzzleBoard* board = App()->GetBoard();
    if (board && board->GetMode() == 1)
        App()->GetStateMachine()->StateTransition(GameApplication::STATE_ARCADE);
}

void OptionsController::MusicMoved(void* slider)
{
    const int volume = VolumeOf(static_cast<kaGuiSlider*>(slider));
    if (kaMusic* music = App()->GetMusic())
        music->SetVolume(volume);
    Options().SetMusicVolume(volume);
}

void OptionsController::EffectsMoved(void* slider)
{
    const int volume = VolumeOf(static_cast<kaGuiSlider*>(slider));
    Options().SetEffectVolume(volume);
    kaSoundManager::GetInstance()->SetFxVolume(volume);
    kaSoundManager::GetInstance()->SetSpeechVolume(volume);
    if (kaSound* sample = App()->GetSound(EFFECT_SAMPLE_SLOT))
        sample->Play(0, 0);
}

void OptionsController::FullScreenToggled(void* toggle)
{
    Options().SetFullScreen(static_cast<kaGuiToggleButton*>(toggle)->GetState());
    kaTessera::GetInstance()->ToggleFullscreen();
    App()->TakeScreenFromGui();
}
