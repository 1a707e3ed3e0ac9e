#ifndef GAME_HUD_H
#define GAME_HUD_H

#include "engine/kaRefPtr.h"

class kaGuiSurface;
class kaIndicator;
class kaSprite;
class PlayerProfile;
class PuzzleBoard;

// What the round shows around the board: depth, score and combo numbers,
// the bars of the level's progress, the air left and the combo timer, the
// combo display, and a small figure bobbing faster as the air runs out.
class GameHud
{
public:
    GameHud();
    ~GameHud();
    GameHud(const GameHud&) = delete;
    GameHud& operator=(const GameHud&) = delete;

    // Loads the numbers and pictures.
    void Load();
    void Release();
    // The bobbing figure of depth n (0 to 4).
    void SetBackground(int n);
    // A new round starts the figure's bobbing from the top.
    void ResetPhase() { m_phase = 0.0f; }

    // The score is the player's round score, or the board's without one;
    // the figure bobs on. Drawing changes nothing, so a frame may draw twice.
    void Update(const PuzzleBoard& board, const PlayerProfile* profile, float frameFactor);
    // The level's progress, the combo timer and display, depth and score.
    void DrawBarsAndNumbers(kaGuiSurface* screen, const PuzzleBoard& board);
    // The air left and the bobbing figure, which go over whatever the
    // in-game frame draws after the numbers.
    void DrawAirAndFigure(kaGuiSurface* screen, const PuzzleBoard& board);

    kaIndicator* GetScoreIndicator() const { return m_score.Get(); }
    kaIndicator* GetComboIndicator() const { return m_combo.Get(); }
    kaIndicator* GetLevelIndicator() const { return m_level.Get(); }
    kaSprite* GetBobbingSprite() const { return m_bobbing.Get(); }
    float GetPhase() const { return m_phase; }

private:
    kaRefPtr<kaIndicator> m_score;
    kaRefPtr<kaIndicator> m_combo;
    kaRefPtr<kaIndicator> m_level;
    kaRefPtr<kaSprite> m_bar;
    kaRefPtr<kaSprite> m_comboBar;
    kaRefPtr<kaSprite> m_comboFrame;
    kaRefPtr<kaSprite> m_comboTimes;
    kaRefPtr<kaSprite> m_comboCaption;
    kaRefPtr<kaSprite> m_bobbing;
    float m_phase;
};

#endif
