#ifndef OPTIONS_CONTROLLER_H
#define OPTIONS_CONTROLLER_H

#include "game/menu/MenuController.h"

class kaGuiButton;
class kaGuiSlider;
class kaGuiToggleButton;

// The options panel: music and effect volume, full screen, language, Close. It opens
// over the main menu, or over the round, which then waits.
class OptionsController : public MenuController
{
public:
    explicit OptionsController(GameMenu& menu);

    void Init() override;
    // The sliders and the toggle as the options are now.
    void ShowOptions();
    void OpenOverMainMenu();
    void OpenOverRound();
    bool IsOpen() const;
    // Takes the panel away wherever it is open; the round stays paused.
    void Close();
    kaGuiSlider* GetMusicSlider() const { return m_music; }
    kaGuiSlider* GetEffectSlider() const { return m_effects; }
    kaGuiToggleButton* GetFullScreenToggle() const { return m_fullScreen; }
    // Shows the language spoken; a click takes the next one, after the
    // last the first.
    kaGuiButton* GetLanguageButton() const { return m_language; }

private:
    void Open(MenuController& under);
    // The Close button: over the round, the round goes on.
    void CloseClicked();
    void MusicMoved();
    void EffectsMoved();
    void FullScreenToggled();
    void LanguageClicked();

    // The volume, 0 to 128, that a slider's knob stands for, and back.
    static int VolumeOf(kaGuiSlider* slider);
    static void PlaceKnob(kaGuiSlider* slider, int volume);

    kaGuiSlider* m_music;
    kaGuiSlider* m_effects;
    kaGuiToggleButton* m_fullScreen;
    kaGuiButton* m_language;
};

#endif
