#ifndef KA_FINITE_STATE_MACHINE_TEST_SUPPORT_H
#define KA_FINITE_STATE_MACHINE_TEST_SUPPORT_H

#include "engine/kaFiniteStateMachine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// The ids of a machine's states in ascending order. A state's name is only
// there for reading the machine while debugging, so of the names it is only
// checked that each state has one and no two share it.
inline std::vector<int> NamedStateIds(const kaFiniteStateMachine& machine)
{
    std::vector<int> ids;
    std::set<std::string> names;
    int id = 0;
    for (kaFiniteStateMachineState* state = machine.GetFirstState(id); state; state = machine.GetNextState(id))
    {
        EXPECT_STRNE(state->GetName(), "") << "state " << id;
        EXPECT_TRUE(names.insert(state->GetName()).second) << "two states named " << state->GetName();
        ids.push_back(id);
    }
    return ids;
}

// Every id from first to last.
inline std::vector<int> IdRange(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

#endif
