#ifndef KA_EVENT_HANDLER_H
#define KA_EVENT_HANDLER_H

#include <SDL.h>

#include <deque>

class kaGuiObject;

// One queued engine event. The receiver is not reference counted: whoever
// queues an event keeps its receiver alive until the event is delivered.
struct sTriggeredEvent
{
    long id;
    // Milliseconds of the tick counter.
    double dueTime;
    kaGuiObject* receiver;
    kaGuiObject* sender;
    unsigned long params[4];
};

// A queue of engine events, each addressed to one object and delivered
// through its DispatchEvent once due.
class kaEventHandler
{
public:
    kaEventHandler();
    virtual ~kaEventHandler();

    // Queues an event due now.
    void Trigger(long id, kaGuiObject* sender, kaGuiObject* receiver, unsigned long param1,
                 unsigned long param2, unsigned long param3, unsigned long param4);
    // Queues an event due delay milliseconds from now.
    void DelayedTrigger(long id, double delay, kaGuiObject* sender, kaGuiObject* receiver,
                        unsigned long param1, unsigned long param2, unsigned long param3,
                        unsigned long param4);
    // Delivers an event at once, bypassing the queue.
    void TriggerDirect(long id, kaGuiObject* sender, kaGuiObject* receiver, unsigned long param1,
                       unsigned long param2, unsigned long param3, unsigned long param4);

    // Delivers every due event in queue order, including those queued by
    // receivers during this call. Events not yet due stay queued, in order,
    // for a later Update; events without a receiver are dropped.
    void Update();
    void RemoveAllTriggeredEvents();
    int GetTriggeredEventCount() const;
    bool HasTriggeredEvents() const { return GetTriggeredEventCount() > 0; }

    // Takes one event from SDL's queue; 1 if there was one, else 0.
    int PollEvent(SDL_Event* event);

private:
    kaEventHandler(const kaEventHandler&) = delete;
    kaEventHandler& operator=(const kaEventHandler&) = delete;

    void Queue(long id, double dueTime, kaGuiObject* sender, kaGuiObject* receiver,
               unsigned long param1, unsigned long param2, unsigned long param3,
               unsigned long param4);
    static bool IsDue(const sTriggeredEvent& event);
    // False when the event is not due yet or has no receiver.
    static bool DispatchEvent(const sTriggeredEvent& event);

    std::deque<sTriggeredEvent> m_queue;
    // Events an Update found not yet due; they go back to the queue at its end.
    std::deque<sTriggeredEvent> m_waiting;
};

#endif
