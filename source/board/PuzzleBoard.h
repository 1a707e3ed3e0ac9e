#ifndef PUZZLE_BOARD_H
#define PUZZLE_BOARD_H

#include "board/BoardRandom.h"
#include "engine/kaFiniteStateMachineState.h"
#include "engine/kaGuiObject.h"
#include "engine/kaIndicator.h"
#include "engine/kaRefPtr.h"
#include "engine/kaSprite.h"

#include <SDL.h>

#include <array>
#include <deque>
#include <memory>
#include <set>
#include <vector>

class BoardFeedback;
class BoardItem;
class kaFiniteStateMachine;
class RoundPlayer;
class RoundRecording;
struct sLevelData;

// The 8 by 8 board of 64-pixel cells and the items on it. There is no stored
// array of cells: every item keeps its own pixel position, and a grid
// snapshot is built from those positions whenever a cell view is needed.
// The implementation is split by concern: PuzzleBoard.cpp (model and
// geometry), PuzzleBoardMatching.cpp (lines and explosions),
// PuzzleBoardGravity.cpp (gravity, refill and moves) and
// PuzzleBoardRound.cpp (the round's states).
class PuzzleBoard : public kaGuiObject
{
public:
    // The version of these rules. Raise it with every change that makes a
    // recorded round replay to anything else (the committed round's test
    // fails on such a change): recordings carry it, and the highscore
    // server checks only rounds of the version it plays.
    static constexpr int RULES_VERSION = 1;
    static const int COLUMNS = 8;
    static const int ROWS = 8;
    static const int CELL_SIZE = 64;
    static const int BOARD_SIZE = 512;
    // Kinds run from 0 to 26.
    static const int KIND_COUNT = 27;

    // Snapshot of the cells, indexed column * 8 + row; empty cells are null.
    typedef std::array<BoardItem*, COLUMNS * ROWS> Grid;
    // Whether some item covers the top-left pixel of each cell, indexed as
    // the grid.
    typedef std::array<bool, COLUMNS * ROWS> Corners;
    typedef std::vector<BoardItem*> ItemList;
    // Items in the order they were created, so that every scan of the set
    // and therefore the whole round follows from the seed and the input.
    struct sCreationOrder
    {
        bool operator()(const BoardItem* a, const BoardItem* b) const;
    };
    typedef std::set<BoardItem*, sCreationOrder> ItemSet;

    // Pixel rectangle (x1, y1, x2, y2) that the items exploded by one pass
    // cover; the score is shown at its centre.
    struct sBox
    {
        int x1 = 9999;
        int y1 = 9999;
        int x2 = -9999;
        int y2 = -9999;
    };

    // The arcade round's states.
    enum eRoundState
    {
        ROUND_START = 0,
        ROUND_IDLE = 1,
        ROUND_FIRST_ITEM = 2,
        ROUND_SWAP = 3,
        ROUND_FALL = 4,
        ROUND_EXPLODE = 5,
        ROUND_TIME_UP = 6,
        ROUND_GAME_OVER = 7,
        ROUND_NEXT_LEVEL = 8,
        ROUND_REMIX_OUT = 9,
        ROUND_REMIX_IN = 10,
        ROUND_SUMMARY = 11,
        ROUND_QUIT = 12
    };

    // The kinds of round the board plays; only the arcade round exists.
    enum eMode
    {
        MODE_ARCADE = 1
    };

    // Slots of the game's sound table that the round plays.
    enum eSound
    {
        SOUND_CLICK = 1,
        SOUND_FILL = 2,
        SOUND_REJECT = 4,
        SOUND_LANDED = 5,
        SOUND_HINT = 6,
        SOUND_EXPLODED = 7,
        SOUND_BIG_EXPLODED = 8,
        SOUND_COMBO = 9,
        SOUND_COMBO_LOST = 10,
        SOUND_LEVEL_COMPLETE = 13,
        SOUND_GAME_OVER = 14
    };

    // The round's message indicators; the combo ones follow each other, one
    // per ten lines of a combo.
    enum eIndicator
    {
        INDICATOR_LEVEL_COMPLETE = 0,
        INDICATOR_REMIX = 1,
        INDICATOR_GAME_OVER = 2,
        INDICATOR_COMBO = 3,
        COMBO_INDICATOR_COUNT = 4
    };

    static const int MAX_TIME = 60;

    // Takes its random numbers from the clock, again at every fill. The
    // feedback outlives the board.
    explicit PuzzleBoard(BoardFeedback& feedback);
    // Every fill and refill follows from the seed: the same seed and the
    // same calls give the same round.
    PuzzleBoard(BoardFeedback& feedback, unsigned int seed);
    ~PuzzleBoard() override;

    // Notes every frame, click, key and hint from now on in recording (not
    // owned; null stops). A recording that fills up notes the outcome and
    // is let go.
    void RecordInto(RoundRecording* recording) { m_recording = recording; }

    // Deletes every item and lifts a pause, then sets the origin (top-left
    // pixel of cell 0, 0), starts at the first level without a combo and,
    // on a watched board, loads the pause and kind sprites and the
    // indicators. extra is kept for the game shell.
    void Init(int originX, int originY, int mode, int extra);

    int GetOriginX() const { return m_originX; }
    int GetOriginY() const { return m_originY; }
    int GetCentreX() const { return m_centreX; }
    int GetCentreY() const { return m_centreY; }
    int GetMode() const { return m_mode; }
    // Whether the board shows itself: only a watched board has pictures,
    // indicators and texts (BoardFeedback::IsWatched).
    bool IsWatched() const { return m_watched; }
    // The board's own generator; every random number of its round and its
    // items is drawn from it.
    BoardRandom& GetRandom() { return m_random; }
    // The round's pause: while set, the board neither takes clicks nor
    // moves, and shows only its pause picture.
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }
    int GetExtra() const { return m_extra; }
    int GetLevel() const { return m_level; }
    // The points this round has scored; they are the current player's round
    // score when there is a player.
    int GetScore() const { return m_score; }
    float GetTimeLeft() const { return m_timeLeft; }
    int GetItemsToClear() const { return m_itemsToClear; }
    int GetCombo() const { return m_combo; }
    int GetBestCombo() const { return m_bestCombo; }
    // Lines of exactly four and of exactly five made this round.
    int GetLinesOfFour() const { return m_linesOfFour; }
    int GetLinesOfFive() const { return m_linesOfFive; }
    float GetComboTimer() const { return m_comboTimer; }
    // 1 for combos 1 to 9, 2 for 10 to 19, and so on.
    int GetMultiplier() const { return m_combo / 10 + 1; }
    bool IsRoundOver() const;
    int GetRoundState() const;
    kaFiniteStateMachine* GetRoundMachine() const { return m_roundMachine.get(); }
    // Kinds the current level deals, ascending.
    const std::vector<int>& GetKindList() const { return m_kindList; }
    BoardItem* GetSelection() const { return m_selection; }
    BoardItem* GetHintItem() const { return m_hintItem; }
    // Null before Init and on a board nobody watches, as are the indicators.
    const kaSprite* GetPauseSprite() const { return m_pauseSprite.Get(); }
    // A message indicator (eIndicator) and the indicator of the points.
    kaIndicator* GetIndicator(int indicator) const { return m_indicators[indicator].Get(); }
    kaIndicator* GetScoreIndicator() const { return m_scoreIndicator.Get(); }
    const kaSprite& GetKindSprite(int kind) const;

    bool IsOnBoard(int px, int py) const;
    // The first item of the item set that contains the point, or null.
    BoardItem* GetItemAt(int px, int py) const;
    // The snapshot entry of the cell holding the point; null off the board.
    BoardItem* GetGridItem(const Grid& grid, int px, int py) const;
    void BuildGrid(Grid& grid) const;
    void SnapToCell(float& x, float& y) const;
    // A new item at the point, entered in grid when one is given. The caller
    // hands it to the board with QueueItem or InsertItem.
    BoardItem* CreateItem(Grid* grid, int px, int py, int kind);

    // The board owns every item in its set and in its drop queues.
    void InsertItem(BoardItem* item);
    // Items wait in their column's queue, in drop order, until they drop.
    void QueueItem(int column, BoardItem* item);
    const ItemSet& GetItems() const { return m_items; }
    const std::deque<BoardItem*>& GetDropQueue(int column) const;
    // Deletes the items of the set and of every drop queue.
    void DeleteAllItems();

    // What happened to items this frame, for the board's sounds.
    void SetLanded() { m_landed = true; }
    void SetExploded() { m_exploded = true; }
    void SetBigExploded() { m_bigExploded = true; }
    bool HasLanded() const { return m_landed; }
    bool HasExploded() const { return m_exploded; }
    bool HasBigExploded() const { return m_bigExploded; }

    // A sparkle rising from the point, in the game's particle layer.
    void AddSparkle(int x, int y);

    // Matching. Runs walk from the cell beside (px, py) in steps of
    // (dx, dy) pixels and collect the items that match start and the item
    // before them; jokers match only when one of the items was swapped.
    void CollectRun(const Grid& grid, int px, int py, int dx, int dy, BoardItem* start, ItemList& list) const;
    // Explodes the item in the cell and whatever its bomb or joker takes
    // along; returns the points scored.
    int ExplodeItem(const Grid& grid, int px, int py, int lineKind, sBox& box);
    // Counts a line of three or more into the combo and pays its bonus: a
    // bomb from four, a joker from five. The item that becomes the bomb or
    // joker leaves the line, so it does not explode.
    void ProcessLine(ItemList& line);
    // Explodes every line whose first member has settled; true when one was
    // found, and the round then explodes.
    bool FindLines();
    // Keeps a finished swap that forms a line, swaps it back otherwise.
    void CheckSwaps();

    // Gravity and refill.
    // Settled items with nothing at the top-left pixel of the cell below
    // them start to fall.
    bool StartFalling();
    void MarkCoveredCorners(Corners& covered) const;
    // Falling items that reach an item or the bottom edge land.
    void LandItems();
    // At most one queued item per column drops, into an empty top cell.
    void DropQueued();
    // Queues a new item for the empty cell at (px, py), of a kind that
    // differs from its neighbours left, right and below where it will land.
    BoardItem* NewRandomItem(Grid& grid, int px, int py, bool allowBlocker);
    // Fills the empty board with items spiralling in, two moves planted in
    // the bottom corners.
    void FillBoard();
    // Plans the items that refill the board after a fall, planting a move
    // when fewer than three remain.
    void PlanRefill();
    bool PlantMove(Grid& grid, int existingMoves);
    bool PlantVerticalMove(Grid& grid);
    bool PlantTopRowMove(Grid& grid);
    // The items that could be swapped in to complete a line, in scan order;
    // an item may appear more than once. Empty when no move is left.
    void FindMoves(const Grid& grid, ItemList& list) const;
    // A board without a move is remixed; true when that began.
    bool CheckDeadBoard();
    // The kind after kind in the level's list, cyclically.
    int NextKind(int kind) const;

    // Round.
    // Marks an item that can complete a line, for three seconds of time;
    // refused with three seconds or less left, while paused, while a hint
    // shows or outside the round's waiting states.
    void ShowHint();
    int AddScore(int base);
    // Never above sixty seconds.
    void AddTime(float seconds);
    void ResetCombo(bool withSound);
    void FirstClick(int x, int y);
    void SecondClick(int x, int y);
    void OnMouseButton(const SDL_MouseButtonEvent& event);
    // The pointer moved with the left button held; a drag of a third of a
    // cell from the marble the press picked swaps it with that neighbour,
    // noted in a recording as the second click it stands for.
    void OnDrag(int x, int y);
    void OnKey(const SDL_KeyboardEvent& event);
    // Keys pressed: the arrows move the keyboard's cursor, or swap the
    // selected marble with that neighbour; Space or Return pick the marble
    // under the cursor; H asks for a hint. What they do to the round is
    // noted in a recording as the clicks and hints they stand for.
    void OnKeyDown(SDLKey key);
    int GetCursorColumn() const { return m_cursorColumn; }
    int GetCursorRow() const { return m_cursorRow; }
    // The cursor shows once a key moved or used it, until the mouse is.
    bool IsCursorShown() const { return m_cursorShown; }

    // Mouse button presses, drags and key releases; param1 is the SDL
    // event.
    bool DispatchEvent(long id, kaGuiObject* sender, unsigned long param1, unsigned long param2,
                       unsigned long param3, unsigned long param4) override;
    void Update(float frameFactor) override;
    // While the game is paused only the pause sprite; otherwise the items
    // that stay in their cells first and the flying ones over them.
    void Draw(kaGuiSurface* surface) override;

protected:
    // What the board shows of itself, over the items.
    // Starts a message indicator (eIndicator) for 300 frames.
    virtual void ShowIndicator(int indicator);
    // The points of one pass of explosions, at the centre of the area.
    virtual void ShowScore(int points, int x, int y);

private:
    // Seconds a line gives to make the next one and keep the combo.
    static constexpr float COMBO_SECONDS = 5.0f;
    static constexpr int DRAG_DISTANCE = CELL_SIZE / 3;

    PuzzleBoard(BoardFeedback& feedback, bool seeded, unsigned int seed);
    PuzzleBoard(const PuzzleBoard&) = delete;
    PuzzleBoard& operator=(const PuzzleBoard&) = delete;

    // Index of the cell holding the point, or -1 off the board.
    int CellIndex(int px, int py) const;
    // Snapshot entry of a cell; null for a cell outside the grid.
    static BoardItem* CellItem(const Grid& grid, int column, int row);
    static bool IsInGrid(int column, int row);
    int CellX(int column) const { return m_originX + column * CELL_SIZE; }
    int CellY(int row) const { return m_originY + row * CELL_SIZE; }
    // The kind of the item in the cell if the level deals it, else -1. Moves
    // are planted only beside such items: one planted beside a blocker would
    // be no move, one beside a joker would hand out more jokers.
    int DealtKindAt(const Grid& grid, int column, int row) const;
    // A new item of the kind for the cell, entered in the snapshot and queued
    // in its column.
    BoardItem* QueueNewItem(Grid& grid, int column, int row, int kind);
    void ReleasePauseSprite();
    void CreateIndicators();
    void ReleaseIndicators();
    void UpdateIndicator(kaIndicator* indicator);
    static void DrawIndicator(kaIndicator* indicator, kaGuiSurface* surface);
    // The current player, whom the round counts for; null when there is
    // none, and the round then counts for nobody.
    RoundPlayer* Player() const;
    void PlaySound(int slot);
    const sLevelData& LevelRow() const;
    float FrameSeconds() const;
    int RandomKind();
    void AddClickSparkles(int x, int y);
    // Lets a recording go once it could not keep a call, with the outcome up
    // to there.
    void KeepRecording(bool kept);
    // A left click at the centre of the cell, noted as one.
    void ClickCell(int column, int row);
    void DrawCursor(kaGuiSurface* surface) const;

    void GoTo(int state);
    void UpdateItems();
    void RemoveDoneItems();
    void TimeStep();
    void ComboStep();
    bool AreAllItemsSettled() const;
    bool AreOnBoardItemsSettled() const;
    bool AreQueuesEmptyAndSettled() const;
    bool IsLevelComplete() const { return m_itemsToClear <= 0; }
    bool IsTimeOut() const { return m_timeLeft <= 0.0f; }
    bool IsGameOverDone() const { return m_gameOverTimer <= 0.0f; }
    bool IsLevelEndDone() const { return m_levelEndTimer <= 0.0f; }
    bool IsTopRowOpen() const;

    void StateStart(eProcessState phase);
    void StateIdle(eProcessState phase);
    void StateFirstItem(eProcessState phase);
    void StateSwap(eProcessState phase);
    void StateFall(eProcessState phase);
    void StateExplode(eProcessState phase);
    void StateUnused(eProcessState phase);
    void StateGameOver(eProcessState phase);
    void StateNextLevel(eProcessState phase);
    void StateRemixOut(eProcessState phase);
    void StateRemixIn(eProcessState phase);
    void StateQuit(eProcessState phase);

    BoardFeedback& m_feedback;
    const bool m_watched;
    BoardRandom m_random;
    std::unique_ptr<kaFiniteStateMachine> m_roundMachine;
    // Fills reseed from the clock unless the board was given a seed.
    bool m_seeded;
    RoundRecording* m_recording;
    BoardItem* m_hintItem;
    BoardItem* m_selection;

    ItemSet m_items;
    std::deque<BoardItem*> m_dropQueues[COLUMNS];
    // Loaded for the kinds that appear in a round, so that their
    // descriptions are read once; never drawn.
    kaSprite m_kindSprites[KIND_COUNT];
    kaRefPtr<kaSprite> m_pauseSprite;
    // Level complete, remix, game over and score, then the four combos.
    kaRefPtr<kaIndicator> m_indicators[INDICATOR_COMBO + COMBO_INDICATOR_COUNT];
    kaRefPtr<kaIndicator> m_scoreIndicator;
    int m_mode;
    int m_extra;
    int m_originX;
    int m_originY;
    int m_centreX;
    int m_centreY;
    int m_level;
    int m_score;
    std::vector<int> m_kindList;
    float m_frameFactor;
    float m_timeLeft;
    int m_itemsToClear;
    float m_gameOverTimer;
    float m_levelEndTimer;
    float m_comboTimer;
    int m_combo;
    int m_bestCombo;
    int m_linesOfFour;
    int m_linesOfFive;
    bool m_landed;
    bool m_exploded;
    bool m_bigExploded;
    bool m_paused;
    int m_cursorColumn;
    int m_cursorRow;
    bool m_cursorShown;
    // A press picked a marble and the button is still held.
    bool m_dragging;
    int m_dragX;
    int m_dragY;
};

#endif
