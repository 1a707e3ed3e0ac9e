/*
 * Loads, animates and draws the numbers, bars and bobbing figure shown around the board. Load
 * creates the three number indicators and the sprites, and Release drops them again. Update and
 * both draw methods return at once while m_score is empty, so calling them before Load or after
 * Release does nothing. Update copies the board's figures into the indicators and advances the
 * bobbing phase once per frame. The two draw methods only read that state, as two layers whose
 * order the caller chooses.
 */
#include "game/GameHud.h"

#include "board/PuzzleBoard.h"
#include "engine/kaIndicator.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaRect.h"
#include "engine/kaSprite.h"
#include "game/PlayerProfile.h"

#include <algorithm>
#include <cmath>

namespace
{
const int DIGITS = 94;
const int BAR = 29;
const int COMBO_BAR = 30;
const int COMBO_FRAME = 153;
const int COMBO_TIMES = 72;
const int COMBO_CAPTION = 71;
const int FIRST_BOBBING = 66;
const int DEPTHS = 5;
const float TWO_TURNS = 12.566f;

// Builds the sprite from the language database's string for id. Keyed sprites treat magenta (255,
// 0, 255) as transparent. The caller takes the new sprite over through Adopt.
kaSprite* LoadSprite(int id, bool keyed)
{
    kaSprite* sprite = new kaSprite(kaLanguageDatabase::GetInstance()->GetString(id));
    if (keyed)
        sprite->SetColorKey(255, 0, 255);
    return sprite;
}

// The air left, as a fraction of the full minute.
float AirLeft(const PuzzleBoard& board)
{
    // Multiplies by 1/60: 60 seconds left gives 1.0 and 15 seconds gives 0.25.
    return board.GetTimeLeft() * 0.016666668f;
}

// Draws the sprite's frame cut to width pixels from the left.
void DrawCut(kaSprite* sprite, kaGuiSurface* screen, int x, int y, int width)
{
    sprite->SetPos(x, y);
    // The width is clamped to 0 through the frame's width: a negative width draws nothing and an
    // oversized one draws the whole frame.
    sprite->SetDrawRect(kaRect{0, 0, std::max(0, std::min(width, sprite->GetWidth())), sprite->GetHeight()});
    sprite->Draw(screen);
}
}

GameHud::GameHud()
    : m_phase(0.0f)
{
}

GameHud::~GameHud() = default;

void GameHud::Load()
{
    const kaString digits = kaLanguageDatabase::GetInstance()->GetString(DIGITS);
    // All three indicators share the digits font; only their position and alignment differ.
    struct
    {
        kaRefPtr<kaIndicator>* indicator;
        int x;
        int y;
        int alignment;
    } numbers[] = {{&m_score, 185, 36, kaIndicator::ALIGN_RIGHT},
                   {&m_combo, 162, 262, kaIndicator::ALIGN_CENTRE},
                   {&m_level, 590, 15, kaIndicator::ALIGN_RIGHT}};
    for (auto& number : numbers)
    {
        number.indicator->Adopt(new kaIndicator(digits, 0, 0));
        (*number.indicator)->InitStatic(0, number.x, number.y);
        (*number.indicator)->SetAlignment(number.alignment);
    }
    m_bar.Adopt(LoadSprite(BAR, true));
    m_comboBar.Adopt(LoadSprite(COMBO_BAR, true));
    m_comboFrame.Adopt(LoadSprite(COMBO_FRAME, false));
    m_comboTimes.Adopt(LoadSprite(COMBO_TIMES, true));
    m_comboCaption.Adopt(LoadSprite(COMBO_CAPTION, true));
    m_comboTimes->SetPos(100, 265);
    m_comboCaption->SetPos(100, 265);
    m_bobbing.Adopt(LoadSprite(FIRST_BOBBING, true));
    // The figure is animating as soon as it loads, even if SetBackground is never called.
    m_bobbing->PlayAnim(0, -1);
}

void GameHud::Release()
{
    m_score.Reset();
    m_combo.Reset();
    m_level.Reset();
    m_bar.Reset();
    m_comboBar.Reset();
    m_comboFrame.Reset();
    m_comboTimes.Reset();
    m_comboCaption.Reset();
    m_bobbing.Reset();
}

void GameHud::SetBackground(int n)
{
    // A depth outside 0 to 4, or a call before Load, leaves the current figure as it is.
    if (!m_bobbing || n < 0 || n >= DEPTHS)
        return;
    // Create reloads the picture, so the colour key and the animation have to be set again
    // afterwards.
    m_bobbing->Create(kaLanguageDatabase::GetInstance()->GetString(FIRST_BOBBING + n));
    m_bobbing->SetColorKey(255, 0, 255);
    m_bobbing->PlayAnim(0, -1);
}

void GameHud::Update(const PuzzleBoard& board, const PlayerProfile* profile, float frameFactor)
{
    if (!m_score)
        return;
    // Shown as 5 × (level + 1): level 0 shows 5, and level 3 shows 20.
    m_level->SetShowNumber(5 * (board.GetLevel() + 1));
    // Without a player, as when a round is watched, the board's own score.
    m_score->SetShowNumber(profile ? profile->GetRoundScore() : board.GetScore());
    m_combo->SetShowNumber(board.GetCombo());
    m_level->Update(frameFactor);
    m_score->Update(frameFactor);
    m_combo->Update(frameFactor);

    // The less air is left, the faster the figure bobs and moves.
    const float air = AirLeft(board);
    // With a frame factor of 1, the step is 0.04 at full air and 0.29 with no air. A full cycle
    // therefore takes about 314 frames at full air and about 43 frames when the air is gone.
    m_phase += ((1.0f - air) * 0.25f + 0.04f) * frameFactor;
    // Wraps at 4π, the period of sin(phase / 2), so the horizontal swing continues without a jump.
    while (m_phase >= TWO_TURNS)
        m_phase -= TWO_TURNS;
    // The figure moves ±8 pixels sideways at half the rate and ±16 pixels around y = 450.
    m_bobbing->SetPos(static_cast<int>(std::sin(m_phase * 0.5f) * 8.0f),
                      static_cast<int>(std::sin(m_phase) * 16.0f + 450.0f));
    // The speed value runs from 2 at full air to 100 at none; half the air gives 51.
    m_bobbing->SetAnimSpeed(0, 100 - static_cast<int>(air * 98.0f));
    m_bobbing->Update(frameFactor);
}

void GameHud::DrawBarsAndNumbers(kaGuiSurface* screen, const PuzzleBoard& board)
{
    if (!m_score)
        return;
    // The level's progress: full when the last of its items is cleared.
    const int width = m_bar->GetWidth();
    // Level 0 gives 100: with 25 items still to clear and a 200-pixel bar, 200 − 25/100 × 200 =
    // 150 pixels are drawn.
    const float start = static_cast<float>((board.GetLevel() + 2) * 50);
    DrawCut(m_bar.Get(), screen, 28, 117,
            width - static_cast<int>(static_cast<float>(board.GetItemsToClear()) / start * static_cast<float>(width)));

    if (board.GetMode() == PuzzleBoard::MODE_ARCADE)
    {
        m_comboFrame->SetPos(28, 290);
        m_comboFrame->Draw(screen);
        // A full combo bar is five seconds.
        const float left = std::max(board.GetComboTimer(), 0.0f);
        // The frame follows the multiplier, capped at frame 4.
        m_comboBar->SetAnimFrame(std::min(board.GetMultiplier(), 4));
        DrawCut(m_comboBar.Get(), screen, 28, 297,
                static_cast<int>(left * 0.2f * static_cast<float>(m_comboBar->GetWidth())));
        const int combo = board.GetCombo();
        if (combo >= 2)
        {
            // Moves the caption and the "times" sign 8 pixels left for each extra digit: a combo
            // of 12 shifts by 8, and 345 shifts by 16.
            const int shift = combo < 10 ? 0 : combo < 100 ? 8 : combo < 1000 ? 16 : 24;
            m_comboTimes->SetPos(m_comboCaption->GetWidth() - shift + 50, 263);
            m_comboTimes->Draw(screen);
            m_combo->Draw(screen);
            m_comboCaption->SetPos(45 - shift, 263);
            m_comboCaption->Draw(screen);
        }
        else
        {
            // Below a combo of 2, only the caption is shown, at a fixed place and with no number.
            m_comboCaption->SetPos(60, 263);
            m_comboCaption->Draw(screen);
        }
    }
    m_level->Draw(screen);
    m_score->Draw(screen);
}

void GameHud::DrawAirAndFigure(kaGuiSurface* screen, const PuzzleBoard& board)
{
    if (!m_score)
        return;
    // Reuses the progress bar's sprite lower down, cut to the air fraction: 45 seconds left on a
    // 200-pixel bar draws 150 pixels.
    DrawCut(m_bar.Get(), screen, 28, 205, static_cast<int>(static_cast<float>(m_bar->GetWidth()) * AirLeft(board)));
    m_bobbing->Draw(screen);
}
