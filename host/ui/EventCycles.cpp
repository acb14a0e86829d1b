/*
 * Keeps one event object per ID and lets a nested loop run the driver's next queued step through
 * it.
 */
#include "host/ui/EventCycles.h"

#include "host/ui/UIDriver.h"

namespace host::ui {

bool EventObject::Step(int32_t)
{
    ++fCycles;
    return UIDriver::current().runEventCycle();
}

EventCycles& EventCycles::current()
{
    static EventCycles cycles;
    return cycles;
}

EventObject* EventCycles::RegisterEvent(uint32_t id)
{
    // Looking up a new ID leaves an empty slot, filled once; later calls get the same object.
    std::unique_ptr<EventObject>& slot = fEvents[id];
    if (!slot)
        slot = std::make_unique<EventObject>(id);
    return slot.get();
}

void EventCycles::UnregisterEvent(uint32_t id)
{
    fEvents.erase(id);
}

EventObject* EventCycles::QueryEvent(uint32_t id) const
{
    const auto found = fEvents.find(id);
    return found != fEvents.end() ? found->second.get() : nullptr;
}

} // namespace host::ui
