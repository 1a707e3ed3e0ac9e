/*
 * Holds one state of a machine whose behaviour lives in an owner object. The handler and every
 * transition guard are member-function pointers called on that owner, so a state does nothing, and
 * each guard reads false, while the owner or the pointer is null. Transitions keep the order they
 * were added. Each method that takes an index checks it first, so callers can walk 0 to
 * GetTransitionCount() − 1 and read each guard with its output state.
 */
#include "engine/kaFiniteStateMachineState.h"

#include "engine/kaGuiObject.h"

#include <cstdio>

kaFiniteStateMachineState::kaFiniteStateMachineState(int id, kaGuiObject* owner,
                                                     kaStateHandler handler)
    : m_id(id < 0 ? 0 : id), m_owner(owner), m_handler(handler), m_name{}
{
}

kaFiniteStateMachineState::~kaFiniteStateMachineState() = default;

void kaFiniteStateMachineState::SetName(const char* name)
{
    // The "%s" format copies the text without reading it as a format of its own; snprintf stops at
    // the buffer's size and always ends the name with a terminator.
    std::snprintf(m_name, sizeof(m_name), "%s", name ? name : "");
}

void kaFiniteStateMachineState::AddTransition(kaTransitionCondition condition, int outputState)
{
    m_transitions.push_back(sTransition{condition, outputState});
}

void kaFiniteStateMachineState::DeleteTransition(int index)
{
    if (IsValidIndex(index))
        m_transitions.erase(m_transitions.begin() + index);
}

bool kaFiniteStateMachineState::IsTransitionActive(int index) const
{
    if (!IsValidIndex(index) || !m_owner || !m_transitions[index].condition)
        return false;
    return (m_owner->*m_transitions[index].condition)();
}

int kaFiniteStateMachineState::GetTransitionOutputState(int index) const
{
    return IsValidIndex(index) ? m_transitions[index].outputState : 0;
}

void kaFiniteStateMachineState::Process(eProcessState phase)
{
    if (m_owner && m_handler)
        (m_owner->*m_handler)(phase);
}
