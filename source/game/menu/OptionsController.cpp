/*
 * Runs the options panel, which opens over the main menu screen or the in-game screen and reports
 * each change straight to the MenuHost. Init builds the widgets and ShowOptions sets them from the
 * stored GameOptions; the sliders turn knob positions into volumes from 0 to MAX_VOLUME through
 * VolumeOf and back through PlaceKnob. Close looks for its parent among the two screens it can
 * open over, and CloseClicked checks which it was before closing, so that only a panel over the
 * round lets the round go on.
 */
#include "game/menu/OptionsController.h"

#include "engine/kaGuiButton.h"
#include "engine/kaGuiSlider.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaGuiToggleButton.h"
#include "game/GameLanguages.h"
#include "game/ProfileStore.h"
#include "game/menu/GameMenu.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/MenuHost.h"

namespace
{
const int BACKGROUND = 10;
const int MUSIC_SLIDER = 20;
const int EFFECTS_SLIDER = 21;
const int FACE_FULL_SCREEN = 47;
const int FACE_CLOSE = 46;
const int FACE_VALUE = 406;
// Where the panel's captions leave room for the values, right of them.
const int VALUE_X = 284;
const int LANGUAGE_Y = 318;
const int VALUE_POINT_SIZE = 20;
}

OptionsController::OptionsController(GameMenu& menu)
    : MenuController(menu, "optionmenu"), m_music(nullptr), m_effects(nullptr), m_fullScreen(nullptr),
      m_language(nullptr)
{
}

void OptionsController::Init()
{
    kaMenuScreen* panel = MakeScreenOver(BACKGROUND, false);
    m_music = new kaGuiSlider(Text(MUSIC_SLIDER), VALUE_X, 85, nullptr);
    m_effects = new kaGuiSlider(Text(EFFECTS_SLIDER), VALUE_X, 149, nullptr);
    m_music->SetMovedCallback(kaGuiCallback::Make([this] { MusicMoved(); }).Get());
    m_effects->SetMovedCallback(kaGuiCallback::Make([this] { EffectsMoved(); }).Get());
    m_fullScreen = new kaGuiToggleButton(Text(FACE_FULL_SCREEN), VALUE_X, 206, nullptr, nullptr, nullptr);
    // ShowOptions needs both sliders and the toggle, so it runs only once all three are made.
    ShowOptions();
    m_fullScreen->SetClick(kaGuiCallback::Make([this] { FullScreenToggled(); }).Get());
    for (GUI_Widget* widget : {static_cast<GUI_Widget*>(m_music), static_cast<GUI_Widget*>(m_effects),
                               static_cast<GUI_Widget*>(m_fullScreen)})
    {
        panel->AddWidget(widget);
        widget->DecRef();
    }
    // Each language by its own name, so that a player lost in another
    // language finds theirs.
    const GameLanguages::sLanguage* language = GameLanguages::FindById(Host().GetLanguage());
    m_language = new kaGuiButton(Text(FACE_VALUE), VALUE_X, LANGUAGE_Y, m_menu.GetFont(VALUE_POINT_SIZE),
                                 language ? language->nativeName : "", nullptr);
    m_language->SetClick(kaGuiCallback::Make([this] { LanguageClicked(); }).Get());
    panel->AddWidget(m_language);
    m_language->DecRef();
    panel->SetBackButton(AddButton(FACE_CLOSE, 195, 406, [this] { CloseClicked(); }));
}

void OptionsController::ShowOptions()
{
    const GameOptions& options = Store().GetOptions();
    PlaceKnob(m_music, options.GetMusicVolume());
    PlaceKnob(m_effects, options.GetEffectVolume());
    if (options.IsFullScreen())
        m_fullScreen->On();
    else
        m_fullScreen->Off();
}

int OptionsController::VolumeOf(kaGuiSlider* slider)
{
    // The knob travels the slider's width less its own: a 200-wide slider with a 20-wide knob
    // travels 180. Zero or less travel gives volume 0 instead of dividing by zero.
    const int travel = slider->GetArea().w - slider->GetKnobSurface()->GetWidth();
    if (travel <= 0)
        return 0;
    // At position 90 of 180 this gives 90 / 180 * 128 = 64, the fraction being cut toward zero.
    return static_cast<int>(static_cast<float>(slider->GetPosition()) / static_cast<float>(travel) *
                            GameOptions::MAX_VOLUME);
}

void OptionsController::PlaceKnob(kaGuiSlider* slider, int volume)
{
    const int travel = slider->GetArea().w - slider->GetKnobSurface()->GetWidth();
    // Integer arithmetic: volume 64 over travel 180 gives 64 * 180 / 128 = 90.
    slider->SetPosition(volume * travel / GameOptions::MAX_VOLUME);
}

void OptionsController::OpenOverMainMenu()
{
    Open(m_menu.GetMainMenu());
}

void OptionsController::OpenOverRound()
{
    Open(m_menu.GetInGame());
    // The round is paused only after the panel is open over it.
    Host().PauseRoundUnderPanel();
}

void OptionsController::Open(MenuController& under)
{
    kaMenuScreen* screen = under.GetScreen();
    // Centred by the under screen's size alone, its position not taken into account.
    Centre(GetScreen(), screen->GetWidth(), screen->GetHeight());
    screen->Open(GetScreen());
}

bool OptionsController::IsOpen() const
{
    return GetScreen()->GetParent() != nullptr;
}

void OptionsController::Close()
{
    for (MenuController* under : {static_cast<MenuController*>(&m_menu.GetMainMenu()),
                                  static_cast<MenuController*>(&m_menu.GetInGame())})
    {
        // Only the screen that is the panel's parent closes it; with neither, nothing happens.
        if (GetScreen()->GetParent() == under->GetScreen())
            under->GetScreen()->Close(GetScreen());
    }
}

void OptionsController::CloseClicked()
{
    // Read before Close, while the panel still has its parent.
    const bool overRound = GetScreen()->GetParent() == m_menu.GetInGame().GetScreen();
    Close();
    if (overRound)
        Host().ResumeRound();
}

void OptionsController::MusicMoved()
{
    Host().SetMusicVolume(VolumeOf(m_music));
}

void OptionsController::EffectsMoved()
{
    Host().SetEffectVolume(VolumeOf(m_effects));
}

void OptionsController::LanguageClicked()
{
    // The next id wraps after the last: with three languages, id 2 goes to 0.
    Host().SetLanguage((Host().GetLanguage() + 1) % GameLanguages::GetCount());
}

void OptionsController::FullScreenToggled()
{
    // The toggle's state is read after the click has changed it.
    Host().SetFullScreen(m_fullScreen->GetState());
}
