// The arcade round: its states, clicks and keys, score, time and combo, the
// hint, and the feedback it asks of the game shell.
#include "board/PuzzleBoard.h"

#include "board/BoardFeedback.h"
#include "board/BoardItem.h"
#include "board/BoardRandom.h"
#include "board/LevelTable.h"
#include "board/RoundPlayer.h"
#include "board/RoundRecording.h"
#include "engine/kaFiniteStateMachine.h"

#include <algorithm>
#include <cstdlib>

// Sections:
//   Constants and helpers
//   Hint, score, time and combo
//   Clicks and keys
//   Stepping the round
//   Round states
//   Sounds, music and the game shell

// ==== Constants and helpers ====
namespace
{
// Indicator lifetimes are given in frames, while END_SECONDS is measured in FrameSeconds units.
const float MESSAGE_FRAMES = 300.0f;
const float SCORE_FRAMES = 150.0f;
const float END_SECONDS = 5.0f;
// A hint costs this many seconds. It is refused unless more time than this is left, so a hint
// alone never empties the clock.
const float HINT_COST = 3.0f;
const float FLY_OFF_GRAVITY = 300.0f;
const int MUSIC_FADE_OUT_MS = 1000;
const int MUSIC_FADE_IN_MS = 2000;
const int BACKGROUND_COUNT = 5;
const int CLICK_SPARKLES = 3;
// Items to clear per level: level 0 needs 100 and level 3 needs 250.
const int ITEMS_PER_LEVEL = 50;
const int FIRST_LEVEL_ITEMS = 100;
}

// Seconds in this frame: the frame factor times the item frame length. TimeStep and ComboStep
// further scale it by the level's speedFactor.
float PuzzleBoard::FrameSeconds() const
{
    return m_frameFactor * BoardItem::FRAME_SECONDS;
}

// Each recording call returns whether recording goes on. On false, the outcome is stored and the
// pointer is dropped, so later input is not recorded.
void PuzzleBoard::KeepRecording(bool kept)
{
    if (kept)
        return;
    m_recording->SetOutcome(*this);
    m_recording = nullptr;
}

void PuzzleBoard::AddClickSparkles(int x, int y)
{
    for (int i = 0; i < CLICK_SPARKLES; ++i)
    {
        const int down = m_random.Next();
        const int across = m_random.Next();
        AddSparkle(x + across % 11 - 5, y + down % 11 - 5);
    }
}

// ==== Hint, score, time and combo ====
void PuzzleBoard::ShowHint()
{
    // The request is recorded before any check, so refused hints appear in the recording too.
    if (m_recording)
        KeepRecording(m_recording->AddHint());
    const int state = GetRoundState();
    if ((state != ROUND_IDLE && state != ROUND_FIRST_ITEM) || m_timeLeft <= HINT_COST || m_paused ||
        m_hintItem)
        return;
    // Leaving ROUND_FIRST_ITEM runs that state's leaving branch, which drops the selection before
    // the hint is placed.
    if (state == ROUND_FIRST_ITEM)
        GoTo(ROUND_IDLE);
    Grid grid;
    BuildGrid(grid);
    ItemList moves;
    FindMoves(grid, moves);
    if (moves.empty())
        return;
    // The first move FindMoves reports is the one shown. The hint costs time and ends the combo,
    // with the combo-lost sound.
    m_hintItem = moves.front();
    m_hintItem->ShowHint();
    AddClickSparkles(m_hintItem->GetX(), m_hintItem->GetY());
    PlaySound(SOUND_HINT);
    AddTime(-HINT_COST);
    ResetCombo(true);
}

// The product is truncated toward zero. For example, multiplier 2, scoreFactor 1.5 and base 10
// give 30 points, which go to both the board and the player.
int PuzzleBoard::AddScore(int base)
{
    const float product = static_cast<float>(GetMultiplier()) * LevelRow().scoreFactor * static_cast<float>(base);
    const int points = static_cast<int>(product);
    m_score += points;
    if (RoundPlayer* player = Player())
        player->AddRoundScore(points);
    return points;
}

// Only the upper end is clamped. ShowHint's cost check is what keeps a negative amount from
// draining the clock.
void PuzzleBoard::AddTime(float seconds)
{
    m_timeLeft += seconds;
    if (m_timeLeft > MAX_TIME)
        m_timeLeft = MAX_TIME;
}

// The combo rests at 1, not 0. The loss sound plays only for a combo above 5.
void PuzzleBoard::ResetCombo(bool withSound)
{
    if (withSound && m_combo > 5)
        PlaySound(SOUND_COMBO_LOST);
    m_combo = 1;
    m_comboTimer = 0.0f;
}

// ==== Clicks and keys ====
void PuzzleBoard::FirstClick(int x, int y)
{
    // A click on empty space changes nothing. Otherwise the item becomes the selection and the
    // round waits for the second item.
    BoardItem* item = GetItemAt(x, y);
    if (!item)
        return;
    item->Select();
    AddClickSparkles(x, y);
    m_selection = item;
    PlaySound(SOUND_CLICK);
    GoTo(ROUND_FIRST_ITEM);
}

void PuzzleBoard::SecondClick(int x, int y)
{
    BoardItem* item = GetItemAt(x, y);
    if (!item || !m_selection)
        return;
    PlaySound(SOUND_CLICK);
    // Distance in whole cells relative to the board origin. For example, selection (2,3) and item
    // (3,3) give 1 + 0 = 1, a swap; the diagonal (3,4) gives 2, which moves the selection.
    const int columns = std::abs((item->GetX() - m_originX) / CELL_SIZE - (m_selection->GetX() - m_originX) / CELL_SIZE);
    const int rows = std::abs((item->GetY() - m_originY) / CELL_SIZE - (m_selection->GetY() - m_originY) / CELL_SIZE);
    if (columns + rows == 1)
    {
        item->Select();
        AddClickSparkles(x, y);
        item->StartSwap(m_selection->GetX(), m_selection->GetY(), nullptr);
        // The first item clicked leads the swap and decides it.
        m_selection->StartSwap(item->GetX(), item->GetY(), item);
        GoTo(ROUND_SWAP);
    }
    else if (item != m_selection)
    {
        m_selection->Deselect();
        m_selection->HideHint();
        m_selection = item;
        item->Select();
    }
    else
    {
        // Clicking the selected item again returns to idle, and StateFirstItem's leaving branch
        // deselects it.
        GoTo(ROUND_IDLE);
    }
}

void PuzzleBoard::OnMouseButton(const SDL_MouseButtonEvent& event)
{
    // Every press ends a drag and hides the keyboard cursor. Only a left press does anything more.
    m_dragging = false;
    m_cursorShown = false;
    if (m_paused || event.button != SDL_BUTTON_LEFT)
        return;
    const int state = GetRoundState();
    if (state == ROUND_IDLE)
        FirstClick(event.x, event.y);
    else if (state == ROUND_FIRST_ITEM)
        SecondClick(event.x, event.y);
    // A press that picked a marble may go on as a drag to its neighbour.
    if (GetRoundState() == ROUND_FIRST_ITEM && m_selection && GetItemAt(event.x, event.y) == m_selection)
    {
        m_dragging = true;
        m_dragX = event.x;
        m_dragY = event.y;
    }
}

// Fakes a left press at the centre of a cell and records it. The cursor flag is set afterwards,
// because OnMouseButton clears it.
void PuzzleBoard::ClickCell(int column, int row)
{
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.state = SDL_PRESSED;
    click.button.x = static_cast<Uint16>(CellX(column) + CELL_SIZE / 2);
    click.button.y = static_cast<Uint16>(CellY(row) + CELL_SIZE / 2);
    if (m_recording)
        KeepRecording(m_recording->AddClick(click.button.button, click.button.x, click.button.y));
    OnMouseButton(click.button);
    m_cursorShown = true;
}

void PuzzleBoard::OnKeyDown(SDLKey key)
{
    if (m_paused)
        return;
    int dx = 0;
    int dy = 0;
    switch (key)
    {
    case SDLK_LEFT:
        dx = -1;
        break;
    case SDLK_RIGHT:
        dx = 1;
        break;
    case SDLK_UP:
        dy = -1;
        break;
    case SDLK_DOWN:
        dy = 1;
        break;
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        ClickCell(m_cursorColumn, m_cursorRow);
        return;
    case SDLK_h:
        ShowHint();
        return;
    default:
        return;
    }
    // The cursor is clamped to the board, so at an edge the position stays put.
    const int column = std::max(0, std::min(COLUMNS - 1, m_cursorColumn + dx));
    const int row = std::max(0, std::min(ROWS - 1, m_cursorRow + dy));
    // The first key only shows where the cursor is; the edge stops it.
    if (!m_cursorShown)
    {
        m_cursorShown = true;
        return;
    }
    if (column == m_cursorColumn && row == m_cursorRow)
        return;
    // CellIndex is compared with column * ROWS + row, the cell the cursor is leaving.
    const bool swapping = GetRoundState() == ROUND_FIRST_ITEM && m_selection &&
                          CellIndex(m_selection->GetX(), m_selection->GetY()) == m_cursorColumn * ROWS + m_cursorRow;
    m_cursorColumn = column;
    m_cursorRow = row;
    // With the marble under the cursor picked, the arrow swaps it there.
    if (swapping)
        ClickCell(column, row);
}

void PuzzleBoard::OnDrag(int x, int y)
{
    // Any drag that is not live (the button was released, the game is paused, nothing is selected
    // or the state changed) is dropped.
    if (!m_dragging || m_paused || !m_selection || GetRoundState() != ROUND_FIRST_ITEM)
    {
        m_dragging = false;
        return;
    }
    const int dx = x - m_dragX;
    const int dy = y - m_dragY;
    // Movement below DRAG_DISTANCE on both axes is still part of the press.
    if (std::max(std::abs(dx), std::abs(dy)) < DRAG_DISTANCE)
        return;
    m_dragging = false;
    // The neighbour the drag points at, along its longer direction, takes a
    // second click at its centre, and the round goes on as after two clicks.
    const bool across = std::abs(dx) >= std::abs(dy);
    // For example, dx = 30 and dy = -10 point across and to the right, to the centre of the
    // right-hand neighbour.
    const int targetX = m_selection->GetX() + CELL_SIZE / 2 + (across ? (dx > 0 ? CELL_SIZE : -CELL_SIZE) : 0);
    const int targetY = m_selection->GetY() + CELL_SIZE / 2 + (across ? 0 : (dy > 0 ? CELL_SIZE : -CELL_SIZE));
    // The drag is already ended, so a move off the board cancels it without a second click.
    if (!IsOnBoard(targetX, targetY))
        return;
    if (m_recording)
        KeepRecording(m_recording->AddClick(SDL_BUTTON_LEFT, targetX, targetY));
    SecondClick(targetX, targetY);
}

// Handles key releases. Escape opens the options, and P toggles pause in any state but game over.
void PuzzleBoard::OnKey(const SDL_KeyboardEvent& event)
{
    if (event.keysym.sym == SDLK_ESCAPE)
        m_feedback.OpenOptions();
    else if (event.keysym.sym == SDLK_p && GetRoundState() != ROUND_GAME_OVER)
        m_paused = !m_paused;
}

bool PuzzleBoard::DispatchEvent(long id, kaGuiObject*, unsigned long param1, unsigned long, unsigned long,
                                unsigned long)
{
    // param1 carries the address of the SDL event. A true return means the event was taken as
    // input.
    const SDL_Event* event = reinterpret_cast<const SDL_Event*>(param1);
    if (!event)
        return false;
    if (id == SDL_MOUSEBUTTONDOWN)
    {
        if (m_recording)
            KeepRecording(m_recording->AddClick(event->button.button, event->button.x, event->button.y));
        OnMouseButton(event->button);
        return true;
    }
    // Moves and releases only carry a drag on; they are no input of their
    // own.
    if (id == SDL_MOUSEMOTION)
    {
        if (event->motion.state & SDL_BUTTON(SDL_BUTTON_LEFT))
            OnDrag(event->motion.x, event->motion.y);
        else
            m_dragging = false;
        return false;
    }
    if (id == SDL_MOUSEBUTTONUP)
    {
        m_dragging = false;
        return false;
    }
    // Only key releases are recorded. Presses reach OnKeyDown unrecorded.
    if (id == SDL_KEYUP)
    {
        if (m_recording)
            KeepRecording(m_recording->AddKey(event->key.keysym.sym));
        OnKey(event->key);
        return true;
    }
    if (id == SDL_KEYDOWN)
    {
        OnKeyDown(event->key.keysym.sym);
        return true;
    }
    return false;
}

// ==== Stepping the round ====
bool PuzzleBoard::IsRoundOver() const
{
    return GetRoundState() == ROUND_QUIT;
}

int PuzzleBoard::GetRoundState() const
{
    return m_roundMachine->GetCurrentState();
}

void PuzzleBoard::GoTo(int state)
{
    m_roundMachine->StateTransition(state);
}

// The frame is recorded even while paused, before the pause check returns.
void PuzzleBoard::Update(float frameFactor)
{
    if (m_recording)
        KeepRecording(m_recording->AddFrame(frameFactor));
    if (m_paused)
        return;
    m_frameFactor = frameFactor;
    // These sound flags are cleared before Step and read after it, so each sound plays at most
    // once per frame.
    m_landed = false;
    m_exploded = false;
    m_bigExploded = false;
    m_roundMachine->Step();
    for (int i = 0; i < INDICATOR_COMBO; ++i)
        UpdateIndicator(m_indicators[i].Get());
    UpdateIndicator(m_scoreIndicator.Get());
    // Indicators are updated in this order: those below INDICATOR_COMBO, then the score, then the
    // combo indicators.
    for (int i = INDICATOR_COMBO; i < INDICATOR_COMBO + COMBO_INDICATOR_COUNT; ++i)
        UpdateIndicator(m_indicators[i].Get());
    if (RoundPlayer* player = Player())
        player->AddPlayTime(FrameSeconds());
    // One play per frame, however many items caused it.
    if (m_landed)
        PlaySound(SOUND_LANDED);
    if (m_exploded)
        PlaySound(SOUND_EXPLODED);
    if (m_bigExploded)
        PlaySound(SOUND_BIG_EXPLODED);
}

void PuzzleBoard::UpdateIndicator(kaIndicator* indicator)
{
    if (indicator)
        indicator->Update(m_frameFactor);
}

void PuzzleBoard::UpdateItems()
{
    for (BoardItem* item : m_items)
        item->Update(m_frameFactor);
}

// Removes items in STATE_DONE and drops the board's reference. The hint and selection pointers are
// cleared first so they never point at a released item.
void PuzzleBoard::RemoveDoneItems()
{
    for (ItemSet::iterator it = m_items.begin(); it != m_items.end();)
    {
        BoardItem* item = *it;
        if (item->GetState() != BoardItem::STATE_DONE)
        {
            ++it;
            continue;
        }
        if (item == m_hintItem)
            m_hintItem = nullptr;
        if (item == m_selection)
            m_selection = nullptr;
        it = m_items.erase(it);
        item->DecRef();
    }
}

void PuzzleBoard::TimeStep()
{
    // The clock drains faster on levels with a higher speedFactor.
    m_timeLeft -= FrameSeconds() * LevelRow().speedFactor;
}

void PuzzleBoard::ComboStep()
{
    // The combo timer runs only while positive. When it runs out, the combo resets with its sound.
    if (m_comboTimer <= 0.0f)
        return;
    m_comboTimer -= FrameSeconds() * LevelRow().speedFactor;
    if (m_comboTimer <= 0.0f)
        ResetCombo(true);
}

bool PuzzleBoard::AreAllItemsSettled() const
{
    return std::all_of(m_items.begin(), m_items.end(), [](const BoardItem* item) { return item->IsSettled(); });
}

bool PuzzleBoard::AreOnBoardItemsSettled() const
{
    return std::all_of(m_items.begin(), m_items.end(),
                       [](const BoardItem* item) { return !item->IsOnBoard() || item->IsSettled(); });
}

bool PuzzleBoard::AreQueuesEmptyAndSettled() const
{
    // Every drop queue must be empty before the items on the board are checked.
    for (const std::deque<BoardItem*>& queue : m_dropQueues)
    {
        if (!queue.empty())
            return false;
    }
    return AreOnBoardItemsSettled();
}

// Any empty cell in row 0 means the board needs a refill.
bool PuzzleBoard::IsTopRowOpen() const
{
    Grid grid;
    BuildGrid(grid);
    for (int column = 0; column < COLUMNS; ++column)
    {
        if (!CellItem(grid, column, 0))
            return true;
    }
    return false;
}

// ==== Round states ====
void PuzzleBoard::StateStart(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        m_kindList.clear();
        // Each set bit is a kind in play. For example, mask 0x2D gives kinds 0, 2, 3 and 5.
        const unsigned int mask = LevelRow().kindMask;
        for (int kind = 0; kind < 32; ++kind)
        {
            if (mask & (1u << kind))
                m_kindList.push_back(kind);
        }
        FillBoard();
        PlaySound(SOUND_FILL);
        m_timeLeft = MAX_TIME;
        m_itemsToClear = m_level * ITEMS_PER_LEVEL + FIRST_LEVEL_ITEMS;
        if (RoundPlayer* player = Player())
            player->RaiseBestLevel(m_level + 1);
    }
    else if (phase == PS_PROCESS)
    {
        UpdateItems();
    }
}

void PuzzleBoard::StateIdle(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        if (m_hintItem)
        {
            m_hintItem->Deselect();
            m_hintItem->HideHint();
        }
        m_hintItem = nullptr;
    }
    else if (phase == PS_PROCESS)
    {
        UpdateItems();
        // Falling items and new lines take precedence. An open top row comes next, then the
        // dead-board check. The clock and combo drain only when none of these applies.
        if (StartFalling() || FindLines())
            return;
        if (IsTopRowOpen())
        {
            GoTo(ROUND_FALL);
            return;
        }
        if (CheckDeadBoard())
            return;
        RemoveDoneItems();
        ComboStep();
        TimeStep();
    }
}

void PuzzleBoard::StateFirstItem(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        // After this, IsMoved in CollectRun reflects only items moved from this point on.
        for (BoardItem* item : m_items)
            item->ClearMoved();
    }
    else if (phase == PS_PROCESS)
    {
        UpdateItems();
        ComboStep();
        TimeStep();
    }
    else if (m_selection)
    {
        m_selection->Deselect();
        m_selection->HideHint();
        m_selection = nullptr;
    }
}

void PuzzleBoard::StateSwap(eProcessState phase)
{
    if (phase != PS_PROCESS)
        return;
    UpdateItems();
    CheckSwaps();
    ComboStep();
    TimeStep();
}

void PuzzleBoard::StateFall(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        // The refill is planned once on entry. Each frame then drops queued items, moves them,
        // lands them and starts new falls.
        PlanRefill();
    }
    else if (phase == PS_PROCESS)
    {
        DropQueued();
        UpdateItems();
        LandItems();
        StartFalling();
        TimeStep();
    }
}

void PuzzleBoard::StateExplode(eProcessState phase)
{
    if (phase != PS_PROCESS)
        return;
    UpdateItems();
    RemoveDoneItems();
    TimeStep();
}

void PuzzleBoard::StateUnused(eProcessState)
{
    // The arcade round never enters these states.
}

void PuzzleBoard::StateGameOver(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        m_feedback.FadeMusicOut(MUSIC_FADE_OUT_MS);
        PlaySound(SOUND_GAME_OVER);
        ShowIndicator(INDICATOR_GAME_OVER);
        m_gameOverTimer = END_SECONDS;
    }
    else if (phase == PS_PROCESS)
    {
        m_gameOverTimer -= FrameSeconds();
        RemoveDoneItems();
    }
}

void PuzzleBoard::StateNextLevel(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        m_feedback.FadeMusicOut(MUSIC_FADE_OUT_MS);
        PlaySound(SOUND_LEVEL_COMPLETE);
        ShowIndicator(INDICATOR_LEVEL_COMPLETE);
        // m_level rises on entry, so the leaving branch picks the background for the new level;
        // for example, level 7 gives 7 % 5 = 2.
        ++m_level;
        m_levelEndTimer = END_SECONDS;
        for (BoardItem* item : m_items)
            item->FlyOff(FLY_OFF_GRAVITY);
        // A running combo carries into the next level.
        if (m_combo >= 2)
            m_comboTimer = COMBO_SECONDS;
    }
    else if (phase == PS_PROCESS)
    {
        UpdateItems();
        m_levelEndTimer -= FrameSeconds();
    }
    else
    {
        m_feedback.ChangeDepth(m_level % BACKGROUND_COUNT);
        DeleteAllItems();
        m_feedback.FadeMusicIn(-1, MUSIC_FADE_IN_MS);
    }
}

void PuzzleBoard::StateRemixOut(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        // Each item spirals out from its current position. On leaving, all items are deleted
        // before StateRemixIn refills the board.
        for (BoardItem* item : m_items)
            item->SpiralOut(item->GetX(), item->GetY());
        ShowIndicator(INDICATOR_REMIX);
        m_feedback.FadeMusicOut(MUSIC_FADE_OUT_MS);
        PlaySound(SOUND_GAME_OVER);
    }
    else if (phase == PS_PROCESS)
    {
        UpdateItems();
    }
    else
    {
        DeleteAllItems();
        m_feedback.FadeMusicIn(-1, MUSIC_FADE_IN_MS);
    }
}

void PuzzleBoard::StateRemixIn(eProcessState phase)
{
    if (phase == PS_ENTER)
    {
        FillBoard();
        PlaySound(SOUND_FILL);
    }
    else if (phase == PS_PROCESS)
    {
        UpdateItems();
    }
}

void PuzzleBoard::StateQuit(eProcessState phase)
{
    if (phase == PS_ENTER)
        DeleteAllItems();
}

// ==== Sounds, music and the game shell ====
void PuzzleBoard::PlaySound(int slot)
{
    m_feedback.PlaySound(slot);
}

void PuzzleBoard::ShowIndicator(int indicator)
{
    // Out-of-range indices and empty slots are ignored.
    if (indicator >= 0 && indicator < INDICATOR_COMBO + COMBO_INDICATOR_COUNT && m_indicators[indicator])
        m_indicators[indicator]->Init(MESSAGE_FRAMES, true);
}

void PuzzleBoard::ShowScore(int points, int x, int y)
{
    // The popup shows the points at the given pixel for SCORE_FRAMES frames.
    if (m_scoreIndicator)
        m_scoreIndicator->Init(static_cast<unsigned int>(points), x, y, SCORE_FRAMES, true);
}
