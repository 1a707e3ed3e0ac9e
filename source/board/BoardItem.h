#ifndef BOARD_ITEM_H
#define BOARD_ITEM_H

#include "engine/kaFiniteStateMachineState.h"
#include "engine/kaGuiObject.h"
#include "engine/kaSprite.h"
#include "engine/kaVector2.h"

class kaFiniteStateMachine;
class PuzzleBoard;

// One item on the puzzle board. It moves only through its own state
// machine: the board commands a state and reads the state id to learn
// whether the item has settled (Idle).
class BoardItem : public kaGuiObject
{
public:
    // One 60-Hz frame in seconds, as a 32-bit float: a frame factor of 1.
    static constexpr float FRAME_SECONDS = 0.016666668f;

    enum eItemState
    {
        STATE_IDLE = 0,
        STATE_SWAP = 1,
        STATE_SWAP_MASTER = 2,
        STATE_SWAP_SLAVE = 3,
        STATE_SWAP_BACK = 4,
        STATE_EXPLODE = 5,
        STATE_CYCLE_IN = 6,
        STATE_CYCLE_OUT = 7,
        STATE_FALL = 8,
        STATE_CLEAR = 9,
        STATE_CHANGED_TYPE = 10,
        STATE_TO_PEARL = 11,
        STATE_BLOCK = 12,
        STATE_DONE = 13
    };

    // Kinds 0 to 7 are the plain kinds.
    enum eKind
    {
        KIND_BLOCKER = 24,
        KIND_JOKER = 25,
        KIND_PEARL = 26
    };

    BoardItem();
    ~BoardItem() override;

    void Init(float x, float y, int kind, PuzzleBoard* board);
    void ChangeKind(int kind);

    void Select();
    void Deselect();
    void ShowHint();
    void HideHint();

    // Only items that count as on the board are hit, anywhere in the cell's
    // square at their position.
    bool Contains(int px, int py) const;
    bool IsMovable() const;
    // Blockers and pearls match nothing; a joker matches any kind when
    // allowJoker is set. Only this item's kind is checked for the former.
    bool Matches(const BoardItem* other, bool allowJoker) const;
    // Every state but CycleIn, Clear and Done counts as on the board.
    bool IsOnBoard() const;
    bool IsSettled() const { return GetState() == STATE_IDLE; }
    // Flying items are drawn over the others.
    bool IsFlying() const;

    int GetX() const { return static_cast<int>(m_x); }
    int GetY() const { return static_cast<int>(m_y); }
    kaVector2 GetPosition() const { return kaVector2(m_x, m_y); }
    kaVector2 GetDrawPosition() const { return kaVector2(m_drawX, m_drawY); }
    void SetPosition(float x, float y);
    int GetState() const;
    // Items are numbered as they are made; the board keeps them in this
    // order.
    unsigned long long GetSerial() const { return m_serial; }
    kaFiniteStateMachine* GetStateMachine() const { return m_stateMachine; }
    int GetKind() const { return m_kind; }
    bool IsBomb() const { return m_bomb; }
    bool IsSelected() const { return m_selected; }
    bool IsHintShown() const { return m_hint; }
    bool IsMoved() const { return m_moved; }
    BoardItem* GetPartner() const { return m_partner; }
    const kaVector2& GetVelocity() const { return m_velocity; }
    float GetGravity() const { return m_gravity; }
    float GetExplodeTimer() const { return m_explodeTimer; }

    // Commands: field changes followed by a forced transition.
    void StartSwap(int targetX, int targetY, BoardItem* partner);
    void ConfirmSwap();
    void RejectSwap();
    void Fall();
    void Land();
    void SpiralIn(int centreX, int centreY);
    void SpiralOut(int centreX, int centreY);
    // An item already exploding keeps its timer.
    void Explode();
    void MakeBomb();
    void MakeJoker();
    void MakePearl();
    void FlyOff(float gravity);
    void ClearMoved() { m_moved = false; }

    // The sprites: the item's picture (animation 0 idle, 1 selected, 2
    // flying) and the selection, bomb and hint overlays.
    const kaSprite& GetMainSprite() const { return m_mainSprite; }
    const kaSprite& GetSelectionSprite() const { return m_selectionSprite; }
    const kaSprite& GetBombSprite() const { return m_bombSprite; }
    const kaSprite& GetHintSprite() const { return m_hintSprite; }

    void Update(float frameFactor) override;
    void Draw(kaGuiSurface* surface) override;

private:
    BoardItem(const BoardItem&) = delete;
    BoardItem& operator=(const BoardItem&) = delete;

    // Sprites are made only for an item on a watched board.
    bool IsWatched() const;
    void CreateMainSprite();
    // A draw from the board's generator.
    int NextRandom();
    void PlaceSprites(int x, int y);
    void SyncDrawPosition();
    // Random sideways and upward speed of an item flung off the board.
    void Fling();
    // Vertical speed under gravity, never faster than 700 downwards.
    void ApplyGravity();

    void StateIdle(eProcessState phase);
    void StateSwap(eProcessState phase);
    void StateSwapped(eProcessState phase);
    void StateSwapBack(eProcessState phase);
    void StateExplode(eProcessState phase);
    void StateCycleIn(eProcessState phase);
    void StateCycleOut(eProcessState phase);
    void StateFall(eProcessState phase);
    void StateClear(eProcessState phase);
    void StateChangedType(eProcessState phase);
    void StateToPearl(eProcessState phase);
    void StateBlock(eProcessState phase);
    void StateDone(eProcessState phase);

    bool IsSwapOverWithPartner() const { return m_swapTimer <= 0.0f && m_partner; }
    bool IsSwapOverAlone() const { return m_swapTimer <= 0.0f && !m_partner; }
    bool IsExplodeOver() const { return m_explodeTimer <= 0.0f; }
    bool IsSpiralInOver() const { return m_spiralInTimer <= 0.0f; }
    bool IsSpiralOutOver() const { return m_spiralOutTimer <= 0.0f; }
    bool IsBelowScreen() const;
    bool IsFlightOver() const { return m_flyTimer <= 0.0f; }

    kaFiniteStateMachine* m_stateMachine;
    const unsigned long long m_serial;
    int m_kind;
    PuzzleBoard* m_board;
    float m_x;
    float m_y;
    float m_drawX;
    float m_drawY;
    bool m_selected;
    bool m_bomb;
    bool m_hint;
    bool m_moved;
    float m_frameSeconds;
    float m_gravity;
    int m_swapTargetX;
    int m_swapTargetY;
    int m_swapStartX;
    int m_swapStartY;
    float m_swapTimer;
    BoardItem* m_partner;
    float m_explodeTimer;
    kaVector2 m_velocity;
    int m_spiralInX;
    int m_spiralInY;
    float m_spiralInTimer;
    int m_spiralOutX;
    int m_spiralOutY;
    float m_spiralOutTimer;
    float m_flyTimer;
    kaSprite m_mainSprite;
    kaSprite m_selectionSprite;
    kaSprite m_bombSprite;
    kaSprite m_hintSprite;
};

#endif
