#ifndef KA_FINITE_STATE_MACHINE_H
#define KA_FINITE_STATE_MACHINE_H

#include "engine/kaFiniteStateMachineState.h"

#include <map>
#include <memory>

// A table of states keyed by id with a current, an initial state and the
// transition found by the last check. The states it makes with AddNewState
// are its own and die with it; states handed to AddState stay their
// caller's. The owner calls Step() once per frame, before anything else of
// its own.
class kaFiniteStateMachine
{
public:
    kaFiniteStateMachine();
    // A copy would share the states it owns.
    kaFiniteStateMachine(const kaFiniteStateMachine& other) = delete;
    kaFiniteStateMachine& operator=(const kaFiniteStateMachine& other) = delete;
    virtual ~kaFiniteStateMachine();

    // Replaces a state already kept under the same id; a replaced state the
    // machine made is deleted.
    void AddState(kaFiniteStateMachineState* state);
    // Deletes the state too when the machine made it.
    void DeleteState(int id);
    // Makes, names and adds a state whose handler is a method of owner; the
    // machine keeps it until it is replaced, deleted or the machine dies.
    template <class Owner>
    kaFiniteStateMachineState* AddNewState(int id, const char* name, Owner* owner,
                                           void (Owner::*handler)(eProcessState))
    {
        std::unique_ptr<kaFiniteStateMachineState> state(
            new kaFiniteStateMachineState(id, owner, static_cast<kaStateHandler>(handler)));
        state->SetName(name);
        AddState(state.get());
        kaFiniteStateMachineState* made = state.get();
        m_ownStates[made->GetId()] = std::move(state);
        return made;
    }
    // Adds a transition guarded by a method of the owner to the state from;
    // nothing when that state is not registered.
    template <class Owner>
    void AddTransition(int from, bool (Owner::*condition)() const, int to)
    {
        if (kaFiniteStateMachineState* state = GetState(from))
            state->AddTransition(static_cast<kaTransitionCondition>(condition), to);
    }
    // Empties the table, deleting the states the machine made.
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
    // The per-frame step: follows the transition that holds, unless the
    // machine was just reset, then processes the current state.
    void Step();

private:
    void ChangeState(kaFiniteStateMachineState* current, int id);

    std::map<int, kaFiniteStateMachineState*> m_states;
    std::map<int, std::unique_ptr<kaFiniteStateMachineState>> m_ownStates;
    int m_currentState;
    int m_initialState;
    int m_activeTransition;
    bool m_wasReset;
};

#endif
