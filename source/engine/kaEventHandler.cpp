/*
 * Keeps a queue of events, each stamped with a due time on kaTimer's millisecond tick clock, and
 * hands each one to its receiver's DispatchEvent once Update finds it due. Trigger and
 * DelayedTrigger only queue, while TriggerDirect delivers at once. Update sets aside the events
 * that are not yet due in m_waiting and swaps them back, so they wait for a later call.
 */
#include "engine/kaEventHandler.h"

#include "engine/kaGuiObject.h"
#include "engine/kaTimer.h"
#include "engine/kaVideoSystem.h"

namespace
{
double Now()
{
    return static_cast<double>(kaTimer::GetInstance()->GetTicks());
}
} // namespace

kaEventHandler::kaEventHandler() = default;

kaEventHandler::~kaEventHandler() = default;

void kaEventHandler::Trigger(long id, kaGuiObject* sender, kaGuiObject* receiver,
                             unsigned long param1, unsigned long param2, unsigned long param3,
                             unsigned long param4)
{
    Queue(id, Now(), sender, receiver, param1, param2, param3, param4);
}

void kaEventHandler::DelayedTrigger(long id, double delay, kaGuiObject* sender,
                                    kaGuiObject* receiver, unsigned long param1,
                                    unsigned long param2, unsigned long param3,
                                    unsigned long param4)
{
    Queue(id, Now() + delay, sender, receiver, param1, param2, param3, param4);
}

void kaEventHandler::TriggerDirect(long id, kaGuiObject* sender, kaGuiObject* receiver,
                                   unsigned long param1, unsigned long param2,
                                   unsigned long param3, unsigned long param4)
{
    // The braces follow sTriggeredEvent's field order, receiver before sender, which is the
    // reverse of the parameter order.
    const sTriggeredEvent event = {id, Now(), receiver, sender, {param1, param2, param3, param4}};
    DispatchEvent(event);
}

void kaEventHandler::Queue(long id, double dueTime, kaGuiObject* sender, kaGuiObject* receiver,
                           unsigned long param1, unsigned long param2, unsigned long param3,
                           unsigned long param4)
{
    m_queue.push_back({id, dueTime, receiver, sender, {param1, param2, param3, param4}});
}

void kaEventHandler::Update()
{
    // Taken from the front one by one, so that events a receiver queues now
    // are delivered in this same call after the earlier ones, and a receiver
    // that empties the queue stops the rest.
    while (!m_queue.empty())
    {
        const sTriggeredEvent event = m_queue.front();
        m_queue.pop_front();
        // An event with no receiver is not held back; DispatchEvent drops it.
        if (event.receiver && !IsDue(event))
            m_waiting.push_back(event);
        else
            DispatchEvent(event);
    }
    // The loop left m_queue empty, so after the swap m_queue holds only the waiting events, in
    // their original order, and m_waiting is empty for the next call.
    m_queue.swap(m_waiting);
}

void kaEventHandler::RemoveAllTriggeredEvents()
{
    m_queue.clear();
    m_waiting.clear();
}

int kaEventHandler::GetTriggeredEventCount() const
{
    return static_cast<int>(m_queue.size() + m_waiting.size());
}

int kaEventHandler::PollEvent(SDL_Event* event)
{
    return kaVideoSystem::GetInstance()->PollEvent(event);
}

bool kaEventHandler::IsDue(const sTriggeredEvent& event)
{
    // An event counts as due when its time is at most 0.0005 ms ahead of the clock. An event
    // queued for now is therefore delivered in this Update.
    return event.dueTime - Now() <= 0.0005;
}

bool kaEventHandler::DispatchEvent(const sTriggeredEvent& event)
{
    if (!IsDue(event) || !event.receiver)
        return false;
    event.receiver->DispatchEvent(event.id, event.sender, event.params[0], event.params[1],
                                  event.params[2], event.params[3]);
    return true;
}
