/*
 * Drives kaFiniteStateMachine through an Owner whose three handlers log "enter N", "process N" or
 * "leave N", so each test checks the exact order of handler calls. The fixture creates states with
 * Add, lends them to the machine and keeps them in unique_ptrs, and Start sets the initial state
 * and resets. The guards count their calls, which shows when transitions are checked and in what
 * order. The last test lets the machine make its own states with AddNewState and mixes in a state
 * lent by the test.
 */
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaFiniteStateMachineState.h"
#include "engine/kaGuiObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Copies would share, and delete twice, the states the machine made.
static_assert(!std::is_copy_constructible<kaFiniteStateMachine>::value, "the machine cannot be copied");
static_assert(!std::is_copy_assignable<kaFiniteStateMachine>::value, "the machine cannot be copied");

namespace
{
typedef std::vector<std::string> Log;

// An owner whose three states log each phase and whose transition guards
// count how often they were asked.
class Owner : public kaGuiObject
{
public:
    Owner() : kaGuiObject("owner") {}

    void StateOne(eProcessState phase) { Record(phase, 1); }
    void StateTwo(eProcessState phase) { Record(phase, 2); }
    void StateThree(eProcessState phase) { Record(phase, 3); }
    // The guards are const to match the pointer type Guard casts from, so the counters they bump
    // are mutable; each returns its m_go flag unchanged.
    bool GuardA() const
    {
        ++m_checksA;
        return m_goA;
    }
    bool GuardB() const
    {
        ++m_checksB;
        return m_goB;
    }

    Log m_log;
    bool m_goA = false;
    bool m_goB = false;
    mutable int m_checksA = 0;
    mutable int m_checksB = 0;
    // Forced transition the next enter of state 1 makes, -1 for none.
    kaFiniteStateMachine* m_machine = nullptr;
    int m_forceOnEnterOne = -1;

private:
    void Record(eProcessState phase, int id)
    {
        // The phase indexes this array directly, so the log reads right only while the phases are
        // numbered enter, process, leave from zero, as every expected log assumes.
        static const char* const names[] = {"enter", "process", "leave"};
        m_log.push_back(std::string(names[phase]) + " " + std::to_string(id));
        // The forced transition runs inside the machine's own enter call, which lets a test see
        // how the machine treats a transition made while entering.
        if (id == 1 && phase == PS_ENTER && m_machine && m_forceOnEnterOne >= 0)
            m_machine->StateTransition(m_forceOnEnterOne);
    }
};

// Owns the states as the machine's users do.
class kaFiniteStateMachineTest : public ::testing::Test
{
protected:
    // Lends the state to the machine while m_states keeps ownership; the state is returned so a
    // test can chain AddTransition onto it.
    kaFiniteStateMachineState* Add(int id, void (Owner::*handler)(eProcessState))
    {
        m_states.emplace_back(new kaFiniteStateMachineState(id, &m_owner, static_cast<kaStateHandler>(handler)));
        m_machine.AddState(m_states.back().get());
        return m_states.back().get();
    }
    static kaTransitionCondition Guard(bool (Owner::*guard)() const)
    {
        return static_cast<kaTransitionCondition>(guard);
    }
    // The initial state must be set first, because Reset moves the machine to whatever the initial
    // state is at that moment.
    void Start(int id)
    {
        m_machine.SetInitialState(id);
        m_machine.Reset();
    }

    // Members are destroyed in reverse order: the states go first, then the machine holding
    // pointers to them, then the owner their handlers call.
    Owner m_owner;
    kaFiniteStateMachine m_machine;
    std::vector<std::unique_ptr<kaFiniteStateMachineState>> m_states;
};
} // namespace

TEST_F(kaFiniteStateMachineTest, ResetEntersAndProcessesWithoutCheckingTransitions)
{
    Add(1, &Owner::StateOne)->AddTransition(Guard(&Owner::GuardA), 2);
    Add(2, &Owner::StateTwo);
    m_owner.m_goA = true;
    // Before any Start the current id is -1, and a Step there calls no handler.
    EXPECT_EQ(m_machine.GetCurrentState(), -1);
    EXPECT_FALSE(m_machine.WasResetted());
    m_machine.Step();
    EXPECT_TRUE(m_owner.m_log.empty());

    // Start leaves the machine marked as reset; the first Step then enters and processes state 1
    // and clears the mark, without asking GuardA even though it holds.
    Start(1);
    EXPECT_TRUE(m_machine.WasResetted());
    m_machine.Step();
    EXPECT_EQ(m_owner.m_log, (Log{"enter 1", "process 1"}));
    EXPECT_EQ(m_owner.m_checksA, 0);
    EXPECT_FALSE(m_machine.WasResetted());

    m_owner.m_log.clear();
    // Only from the second Step on are transitions checked; GuardA holds, so one Step leaves 1,
    // enters 2 and processes 2.
    m_machine.Step();
    EXPECT_EQ(m_owner.m_log, (Log{"leave 1", "enter 2", "process 2"}));
    EXPECT_EQ(m_machine.GetCurrentState(), 2);

    // Reset goes back without leaving; the enter comes with the next frame.
    m_owner.m_log.clear();
    m_machine.Reset();
    EXPECT_EQ(m_machine.GetCurrentState(), 1);
    EXPECT_TRUE(m_owner.m_log.empty());
    m_machine.Step();
    EXPECT_EQ(m_owner.m_log, (Log{"enter 1", "process 1"}));
}

TEST_F(kaFiniteStateMachineTest, FirstAddedTransitionThatHoldsWins)
{
    kaFiniteStateMachineState* one = Add(1, &Owner::StateOne);
    one->AddTransition(Guard(&Owner::GuardA), 2);
    one->AddTransition(Guard(&Owner::GuardB), 3);
    Add(2, &Owner::StateTwo);
    Add(3, &Owner::StateThree);
    Start(1);
    m_machine.Step();

    m_owner.m_goB = true;
    m_owner.m_log.clear();
    // GuardA is false and GuardB true, so checking finds and remembers the second transition;
    // StateTransition with no argument follows it and, unlike Step, calls no process handler.
    EXPECT_TRUE(m_machine.IsATransitionActive());
    m_machine.StateTransition();
    EXPECT_EQ(m_machine.GetCurrentState(), 3);
    EXPECT_EQ(m_owner.m_log, (Log{"leave 1", "enter 3"}));

    // Returns to state 1 without an enter call. With both guards true, Step takes the first-added
    // transition to 2, and GuardB is never asked.
    m_machine.SetCurrentStateAfterLoad(1);
    m_owner.m_goA = true;
    m_owner.m_checksB = 0;
    m_owner.m_log.clear();
    m_machine.Step();
    EXPECT_EQ(m_machine.GetCurrentState(), 2);
    EXPECT_EQ(m_owner.m_checksB, 0);
    EXPECT_EQ(m_owner.m_log, (Log{"leave 1", "enter 2", "process 2"}));

    // No transition holds: nothing is remembered for StateTransition.
    m_owner.m_log.clear();
    // State 2 has no transitions, so checking fails and the argumentless StateTransition changes
    // nothing.
    EXPECT_FALSE(m_machine.IsATransitionActive());
    m_machine.StateTransition();
    EXPECT_TRUE(m_owner.m_log.empty());
}

TEST_F(kaFiniteStateMachineTest, ForcedTransitionsLeaveAndEnterEvenTheSameState)
{
    Add(1, &Owner::StateOne);
    Add(2, &Owner::StateTwo);
    Start(1);
    m_machine.Step();
    m_owner.m_log.clear();

    m_machine.StateTransition(1);
    EXPECT_EQ(m_owner.m_log, (Log{"leave 1", "enter 1"}));
    m_machine.StateTransition(2);
    EXPECT_EQ(m_owner.m_log, (Log{"leave 1", "enter 1", "leave 1", "enter 2"}));
    EXPECT_EQ(m_machine.GetCurrentState(), 2);

    // A forced transition right after a reset counts as the enter.
    m_machine.Reset();
    m_owner.m_log.clear();
    // Right after Reset the machine sits in state 1, not yet entered, yet the forced transition
    // still leaves 1 first; it also clears the reset mark, so ProcessCurrentState then only
    // processes.
    m_machine.StateTransition(2);
    EXPECT_FALSE(m_machine.WasResetted());
    m_machine.ProcessCurrentState();
    EXPECT_EQ(m_owner.m_log, (Log{"leave 1", "enter 2", "process 2"}));
}

TEST_F(kaFiniteStateMachineTest, TransitionMadeWhileEnteringAfterResetIsFollowed)
{
    Add(1, &Owner::StateOne);
    Add(2, &Owner::StateTwo);
    // Entering state 1 in the first Step after Start forces a move to 2; the machine follows it
    // and processes state 2, never state 1.
    m_owner.m_machine = &m_machine;
    m_owner.m_forceOnEnterOne = 2;
    Start(1);
    m_machine.Step();
    EXPECT_EQ(m_owner.m_log, (Log{"enter 1", "leave 1", "enter 2", "process 2"}));
}

TEST_F(kaFiniteStateMachineTest, LoadedStateIsProcessedWithoutEntering)
{
    Add(1, &Owner::StateOne);
    Add(2, &Owner::StateTwo);
    Start(1);
    // Setting the state after a load clears the reset mark Start left, so the loaded state is
    // processed at once with no enter call.
    m_machine.SetCurrentStateAfterLoad(2);
    EXPECT_FALSE(m_machine.WasResetted());
    m_machine.Step();
    EXPECT_EQ(m_owner.m_log, (Log{"process 2"}));
}

TEST_F(kaFiniteStateMachineTest, UnregisteredIdsCallNoHandler)
{
    kaFiniteStateMachineState* one = Add(1, &Owner::StateOne);
    one->AddTransition(Guard(&Owner::GuardA), 9);
    m_owner.m_goA = true;

    // Current id not in the table: everything is ignored.
    m_machine.SetCurrentState(7);
    EXPECT_FALSE(m_machine.IsATransitionActive());
    m_machine.StateTransition();
    m_machine.StateTransition(1);
    m_machine.ProcessCurrentState();
    EXPECT_TRUE(m_owner.m_log.empty());
    EXPECT_EQ(m_machine.GetCurrentState(), 7);

    // Transitions to a missing state: the machine stays where it is.
    Start(1);
    m_machine.Step();
    m_owner.m_log.clear();
    // GuardA holds but its target 9 does not exist, so this Step neither leaves nor enters and
    // only processes state 1.
    m_machine.Step();
    EXPECT_EQ(m_owner.m_log, (Log{"process 1"}));
    EXPECT_EQ(m_machine.GetCurrentState(), 1);
    m_machine.StateTransition(9);
    EXPECT_EQ(m_owner.m_log, (Log{"process 1"}));
    EXPECT_EQ(m_machine.GetCurrentState(), 1);

    // A state deleted after the check found its transition.
    Add(2, &Owner::StateTwo);
    // The transition to 9 is removed so the new one to 2 is what checking finds and remembers;
    // once state 2 is deleted, StateTransition finds no target and keeps the machine in 1.
    one->DeleteTransition(0);
    one->AddTransition(Guard(&Owner::GuardA), 2);
    EXPECT_TRUE(m_machine.IsATransitionActive());
    m_machine.DeleteState(2);
    m_machine.StateTransition();
    EXPECT_EQ(m_machine.GetCurrentState(), 1);
    EXPECT_EQ(m_owner.m_log, (Log{"process 1"}));
}

TEST_F(kaFiniteStateMachineTest, StatesAreKeptByIdAndWalkedInAscendingOrder)
{
    int id = 5;
    // On an empty table GetFirstState returns null and sets the id to -1.
    EXPECT_EQ(m_machine.GetFirstState(id), nullptr);
    EXPECT_EQ(id, -1);

    Add(5, &Owner::StateOne);
    kaFiniteStateMachineState* first3 = Add(3, &Owner::StateOne);
    Add(1, &Owner::StateOne);
    // A second state with id 3 replaces the first in the table, and the null added next gives no
    // entry in the walk.
    kaFiniteStateMachineState* second3 = Add(3, &Owner::StateTwo);
    m_machine.AddState(nullptr);
    EXPECT_NE(first3, second3);
    EXPECT_EQ(m_machine.GetState(3), second3);
    EXPECT_EQ(m_machine.GetState(4), nullptr);

    std::vector<int> walked;
    // Both calls report the returned state's id through the reference; after the last state they
    // return null and set the id to -1.
    for (kaFiniteStateMachineState* s = m_machine.GetFirstState(id); s; s = m_machine.GetNextState(id))
    {
        EXPECT_EQ(s->GetId(), id);
        walked.push_back(id);
    }
    EXPECT_EQ(walked, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(id, -1);

    // For ids not in the table, -4 gives null and leaves the id alone, while 2 gives null and sets
    // it to -1.
    id = -4;
    EXPECT_EQ(m_machine.GetNextState(id), nullptr);
    EXPECT_EQ(id, -4);
    id = 2;
    EXPECT_EQ(m_machine.GetNextState(id), nullptr);
    EXPECT_EQ(id, -1);

    m_machine.DeleteState(3);
    EXPECT_EQ(m_machine.GetState(3), nullptr);
    id = 1;
    EXPECT_EQ(m_machine.GetNextState(id), m_machine.GetState(5));
    EXPECT_EQ(id, 5);
}

TEST_F(kaFiniteStateMachineTest, StateTransitionListAndName)
{
    Owner& owner = m_owner;
    // A negative id is stored as 0.
    kaFiniteStateMachineState state(-3, &owner, static_cast<kaStateHandler>(&Owner::StateOne));
    EXPECT_EQ(state.GetId(), 0);
    EXPECT_FALSE(state.HasTransitions());

    state.AddTransition(Guard(&Owner::GuardA), 4);
    state.AddTransition(Guard(&Owner::GuardB), 6);
    owner.m_goB = true;
    EXPECT_EQ(state.GetTransitionCount(), 2);
    // Indices outside 0 to count - 1 report an inactive transition and output state 0.
    EXPECT_FALSE(state.IsTransitionActive(0));
    EXPECT_TRUE(state.IsTransitionActive(1));
    EXPECT_FALSE(state.IsTransitionActive(2));
    EXPECT_FALSE(state.IsTransitionActive(-1));
    EXPECT_EQ(state.GetTransitionOutputState(1), 6);
    EXPECT_EQ(state.GetTransitionOutputState(2), 0);

    // Deleting at an out-of-range index changes nothing; deleting index 0 moves the transition to
    // 6 down to index 0.
    state.DeleteTransition(5);
    state.DeleteTransition(-1);
    EXPECT_EQ(state.GetTransitionCount(), 2);
    state.DeleteTransition(0);
    EXPECT_EQ(state.GetTransitionCount(), 1);
    EXPECT_EQ(state.GetTransitionOutputState(0), 6);

    state.SetName("Running");
    EXPECT_STREQ(state.GetName(), "Running");
    // A 200-character name is cut to its first 127 characters.
    const std::string longName(200, 'x');
    state.SetName(longName.c_str());
    EXPECT_EQ(std::string(state.GetName()), longName.substr(0, 127));
}

TEST(kaFiniteStateMachineOwned, StatesMadeByTheMachineRunAndAreDeletedWithIt)
{
    // The sanitizer build finds a made state that is never deleted, or one
    // deleted twice.
    Owner owner;
    // Declared before the machine so it outlives it; the machine only borrows it later.
    kaFiniteStateMachineState lent(1, &owner, static_cast<kaStateHandler>(&Owner::StateOne));
    kaFiniteStateMachine machine;
    EXPECT_STREQ(machine.AddNewState(1, "One", &owner, &Owner::StateOne)->GetName(), "One");
    machine.AddNewState(2, "Two", &owner, &Owner::StateTwo);
    // Transitions are added by state id; no state has id 7, so GuardB is never asked.
    machine.AddTransition(1, &Owner::GuardA, 2);
    machine.AddTransition(7, &Owner::GuardB, 1); // no state 7: nothing happens
    owner.m_goA = true;
    machine.SetInitialState(1);
    machine.Reset();
    machine.Step();
    machine.Step();
    EXPECT_EQ(owner.m_log, (Log{"enter 1", "process 1", "leave 1", "enter 2", "process 2"}));
    EXPECT_EQ(owner.m_checksB, 0);

    // Replacing a made state deletes it; the new one runs in its place.
    machine.AddNewState(2, "Three", &owner, &Owner::StateThree);
    machine.AddState(&lent);
    owner.m_log.clear();
    // State 2 was current when it was replaced, so this Step processes the new state 3 without
    // entering it; lent has taken made state 1's place.
    machine.Step();
    EXPECT_STREQ(machine.GetState(2)->GetName(), "Three");
    EXPECT_EQ(machine.GetState(1), &lent);
    EXPECT_EQ(owner.m_log, (Log{"process 3"}));

    // A lent state stays its owner's when it leaves the table.
    machine.DeleteAllStates();
    int id = 0;
    EXPECT_EQ(machine.GetFirstState(id), nullptr);
    EXPECT_EQ(id, -1);
    // These states are still in the table when the machine is destroyed, where the sanitizer build
    // checks that made states are deleted once and lent ones never.
    machine.AddState(&lent);
    machine.AddNewState(3, "Three", &owner, &Owner::StateThree);
}
