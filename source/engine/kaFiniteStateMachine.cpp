/*
 * The machine keeps every state by id in m_states and also holds the ones it made in m_ownStates,
 * so erasing from both deletes owned states but only drops borrowed ones. Step checks the current
 * state's transitions and follows the first that holds through ChangeState, which runs the leave
 * phase on the old state and the enter phase on the new one; it then runs the process phase. After
 * Reset the transition check is skipped, and ProcessCurrentState runs the enter phase before the
 * first process phase.
 */
#include "engine/kaFiniteStateMachine.h"

#include "engine/kaError.h"
#include "engine/kaFiniteStateMachineState.h"

kaFiniteStateMachine::kaFiniteStateMachine()
    : m_currentState(-1), m_initialState(-1), m_activeTransition(-1), m_wasReset(false)
{
}

kaFiniteStateMachine::~kaFiniteStateMachine() = default;

void kaFiniteStateMachine::AddState(kaFiniteStateMachineState* state)
{
    if (!state)
        return;
    // AddNewState calls this before it stores its own pointer. An owned state kept under the same
    // id survives only when it is this very state; a different one is deleted here, and the new
    // pointer takes its place in m_states.
    const auto own = m_ownStates.find(state->GetId());
    if (own != m_ownStates.end() && own->second.get() != state)
        m_ownStates.erase(own);
    m_states[state->GetId()] = state;
}

void kaFiniteStateMachine::DeleteState(int id)
{
    m_states.erase(id);
    m_ownStates.erase(id);
}

void kaFiniteStateMachine::DeleteAllStates()
{
    m_states.clear();
    m_ownStates.clear();
}

kaFiniteStateMachineState* kaFiniteStateMachine::GetState(int id) const
{
    std::map<int, kaFiniteStateMachineState*>::const_iterator it = m_states.find(id);
    return it == m_states.end() ? nullptr : it->second;
}

kaFiniteStateMachineState* kaFiniteStateMachine::GetFirstState(int& id) const
{
    if (m_states.empty())
    {
        id = -1;
        return nullptr;
    }
    id = m_states.begin()->first;
    return m_states.begin()->second;
}

kaFiniteStateMachineState* kaFiniteStateMachine::GetNextState(int& id) const
{
    if (id < 0)
        return nullptr;
    // An id that is no longer in the table ends the walk rather than resuming at the next larger
    // id.
    std::map<int, kaFiniteStateMachineState*>::const_iterator it = m_states.find(id);
    if (it != m_states.end())
        ++it;
    if (it == m_states.end())
    {
        id = -1;
        return nullptr;
    }
    id = it->first;
    return it->second;
}

void kaFiniteStateMachine::Reset()
{
    m_currentState = m_initialState;
    m_wasReset = true;
}

void kaFiniteStateMachine::SetCurrentStateAfterLoad(int id)
{
    m_currentState = id;
    m_wasReset = false;
}

bool kaFiniteStateMachine::IsATransitionActive()
{
    kaFiniteStateMachineState* current = GetState(m_currentState);
    if (!current)
        return false;
    // Cleared before the scan so that a failed check leaves no stale index for StateTransition.
    m_activeTransition = -1;
    for (int i = 0; i < current->GetTransitionCount(); ++i)
    {
        if (current->IsTransitionActive(i))
        {
            m_activeTransition = i;
            return true;
        }
    }
    return false;
}

void kaFiniteStateMachine::StateTransition()
{
    kaFiniteStateMachineState* current = GetState(m_currentState);
    // The index may belong to a state that was current at the last check.
    if (!current || m_activeTransition < 0 || m_activeTransition >= current->GetTransitionCount())
        return;
    ChangeState(current, current->GetTransitionOutputState(m_activeTransition));
}

void kaFiniteStateMachine::StateTransition(int id)
{
    kaFiniteStateMachineState* current = GetState(m_currentState);
    if (current)
        ChangeState(current, id);
}

void kaFiniteStateMachine::ChangeState(kaFiniteStateMachineState* current, int id)
{
    kaFiniteStateMachineState* next = GetState(id);
    // Going to a state that does not exist would leave the machine in no
    // state at all; it stays where it is instead.
    if (!next)
    {
        kaError::Warning("kaFiniteStateMachine: no state %d to go to from %d\n", id, m_currentState);
        return;
    }
    // The id switches between leave and enter, so the enter handler already sees the new state as
    // current. Clearing m_wasReset afterwards keeps a pending reset from entering a second time.
    current->Process(PS_LEAVE);
    m_currentState = id;
    next->Process(PS_ENTER);
    m_wasReset = false;
}

void kaFiniteStateMachine::Step()
{
    // Just after Reset the initial state has not been entered yet, so its transitions wait until
    // ProcessCurrentState has run its enter phase.
    if (!m_wasReset && IsATransitionActive())
        StateTransition();
    ProcessCurrentState();
}

void kaFiniteStateMachine::ProcessCurrentState()
{
    kaFiniteStateMachineState* current = GetState(m_currentState);
    if (!current)
        return;
    if (m_wasReset)
    {
        current->Process(PS_ENTER);
        m_wasReset = false;
        // The enter phase may have moved on to another state already.
        current = GetState(m_currentState);
        if (!current)
            return;
    }
    current->Process(PS_PROCESS);
}
