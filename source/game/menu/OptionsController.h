#ifndef OPTIONS_CONTROLLER_H
#define OPTIONS_CONTROLLER_H

#include "game/menu/MenuController.h"

class kaGuiSlider;
class kaGuiToggleButton;

// The options panel: music and effect volume, full screen, Close. It opens
// over the main menu, or over the round, which then waits.
class OptionsController : public MenuController
{
public:
    explicit OptionsController(GameMenu& menu);

    void Init() override;
    // A button's function: the main menu's Options button opens the panel
    // over the main menu; any other opens it over the round.
    static void Open(void* button);
    bool IsOpen() const;
    kaGuiSlider* GetMusicSlider() const { return m_music; }
    kaGuiSlider* GetEffectSlider() const { return m_effects; }
    kaGuiToggleButton* GetFullScreenToggle() const { return m_fullScreen; }

    // Closes the panel as its Close button does.
    static void Close(void* button);

private:
    static void MusicMoved(void* slider);
    static void EffectsMoved(void* slider);
    static void FullScreenToggled(void* toggle);

    // The volume, 0 to 128, that a slider's knob stands for, and back.
    static int VolumeOf(kaGuiSlider* slider);
    static void PlaceKnob(kaGuiSlider* slider, int volume);

    kaGuiSlider* m_music;
    kaGuiSlider* m_effects;
    kaGuiToggleButton* m_fullScreen;
};

#endif
