#ifndef KA_FINITE_STATE_MACHINE_H
#define KA_FINITE_STATE_MACHINE_H

#include "engine/kaFiniteStateMachineState.h"

#include <map>

// A table of states keyed by id with a current, an initial state and the
// transition found by the last check. It never owns its states.
//
// The owner drives it once per frame, before anything else of its own:
//     if (!fsm.WasResetted() && fsm.IsATransitionActive())
//         fsm.StateTransition();
//     fsm.ProcessCurrentState();
class kaFiniteStateMachine
{
public:
    kaFiniteStateMachine();
    kaFiniteStateMachine(const kaFiniteStateMachine& other) = default;
    kaFiniteStateMachine& operator=(const kaFiniteStateMachine& other) = default;
    virtual ~kaFiniteStateMachine();

    // Replaces a state already kept under the same id (without deleting it).
    void AddState(kaFiniteStateMachineState* state);
    void DeleteState(int id);
    // Makes, names and adds a state whose handler is a method of owner.
    template <class Owner>
    kaFiniteStateMachineState* AddNewState(int id, const char* name, Owner* owner,
                                           void (Owner::*handler)(eProcessState))
    {
        kaFiniteStateMachineState* state =
            new kaFiniteStateMachineState(id, owner, static_cast<kaStateHandler>(handler));
        state->SetName(name);
        AddState(state);
        return state;
    }
    // Adds a transition guarded by a method of the owner to the state from;
    // nothing when that state is not registered.
    template <class Owner>
    void AddTransition(int from, bool (Owner::*condition)() const, int to)
    {
        if (kaFiniteStateMachineState* state = GetState(from))
            state->AddTransition(static_cast<kaTransitionCondition>(condition), to);
    }
    // Deletes every state held, for owners that made their states with
    // AddNewState, and empties the table.
    void DeleteAllStates();
    kaFiniteStateMachineState* GetState(int id) const;
    // Walk in ascending id; id becomes -1 and the result null at the end.
    kaFiniteStateMachineState* GetFirstState(int& id) const;
    kaFiniteStateMachineState* GetNextState(int& id) const;

    void SetInitialState(int id) { m_initialState = id; }
    int GetInitialState() const { return m_initialState; }
    // Only sets the id; no handler runs.
    void SetCurrentState(int id) { m_currentState = id; }
    int GetCurrentState() const { return m_currentState; }

    // Makes the initial state current; it is entered by the next
    // ProcessCurrentState.
    void Reset();
    bool WasResetted() const { return m_wasReset; }
    // Takes id as current and already entered, as after restoring a save.
    void SetCurrentStateAfterLoad(int id);

    // Checks the current state's transitions in the order they were added;
    // the first that holds is remembered for StateTransition().
    bool IsATransitionActive();
    void StateTransition();
    // Leaves the current state and enters id, even when id is current.
    void StateTransition(int id);
    void ProcessCurrentState();

private:
    void ChangeState(kaFiniteStateMachineState* current, int id);

    std::map<int, kaFiniteStateMachineState*> m_states;
    int m_currentState;
    int m_initialState;
    int m_activeTransition;
    bool m_wasReset;
};

#endif
