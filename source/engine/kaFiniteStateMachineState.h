#ifndef KA_FINITE_STATE_MACHINE_STATE_H
#define KA_FINITE_STATE_MACHINE_STATE_H

#include <vector>

class kaGuiObject;

// The phase a state handler is called with.
enum eProcessState
{
    PS_ENTER = 0,
    PS_PROCESS = 1,
    PS_LEAVE = 2
};

// A state's behaviour and a transition's guard are methods of the owner;
// derived owners pass their own methods through static_cast.
typedef void (kaGuiObject::*kaStateHandler)(eProcessState phase);
typedef bool (kaGuiObject::*kaTransitionCondition)() const;

// One state of a machine: an id, a display name, the owner's handler method
// and the guarded transitions in the order they were added.
class kaFiniteStateMachineState
{
public:
    // A negative id is kept as 0.
    kaFiniteStateMachineState(int id, kaGuiObject* owner, kaStateHandler handler);
    kaFiniteStateMachineState(const kaFiniteStateMachineState& other) = default;
    kaFiniteStateMachineState& operator=(const kaFiniteStateMachineState& other) = default;
    virtual ~kaFiniteStateMachineState();

    // Names are cut to 127 characters.
    void SetName(const char* name);
    const char* GetName() const { return m_name; }
    int GetId() const { return m_id; }

    void AddTransition(kaTransitionCondition condition, int outputState);
    // An index out of range is ignored.
    void DeleteTransition(int index);
    int GetTransitionCount() const { return static_cast<int>(m_transitions.size()); }
    bool HasTransitions() const { return !m_transitions.empty(); }
    // False for an index out of range.
    bool IsTransitionActive(int index) const;
    // 0 for an index out of range.
    int GetTransitionOutputState(int index) const;

    void Process(eProcessState phase);

private:
    struct sTransition
    {
        kaTransitionCondition condition;
        int outputState;
    };

    bool IsValidIndex(int index) const { return index >= 0 && index < GetTransitionCount(); }

    int m_id;
    kaGuiObject* m_owner;
    kaStateHandler m_handler;
    std::vector<sTransition> m_transitions;
    char m_name[128];
};

#endif
