#pragma once
// Event cycles: the session's event interface (0x14F) with event objects by ID. A module waiting
// for the user inside a nested loop (a panel's "continue") steps an event object; one step is one
// event cycle, which runs the next event step the user's driver has queued (UIDriver::queueEvent).
// A cycle with no step queued is a failure (the driver's failure handler: a test's failure) and
// answers false, so that the loop ends: a wait never spins.
#include <cstdint>
#include <map>
#include <memory>

#include "host/HostTypes.h"
#include "host/IPMUnknown.h"

namespace host::ui {

constexpr InterfaceID IID_IEVENTCYCLES = 0x14F;

class EventObject {
public:
    explicit EventObject(uint32_t id) : fID(id) {}
    uint32_t id() const { return fID; }
    // One event cycle (the flags are the caller's, passed on unread): false when none could run,
    // which ends the caller's loop.
    bool Step(int32_t flags);
    // The cycles run through this object.
    int32_t cycles() const { return fCycles; }

private:
    uint32_t fID;
    int32_t fCycles = 0;
};

class EventCycles : public IPMUnknown {
public:
    static constexpr InterfaceID kIID = IID_IEVENTCYCLES;
    static EventCycles& current();

    // Registers an event object under the ID (the one registered already when the ID is taken).
    EventObject* RegisterEvent(uint32_t id);
    // Removing an ID that is not registered does nothing.
    void UnregisterEvent(uint32_t id);
    // Null for an ID not registered.
    EventObject* QueryEvent(uint32_t id) const;
    // Forgets the event objects (the modules that registered them are going).
    void reset() { fEvents.clear(); }

private:
    EventCycles() = default;
    std::map<uint32_t, std::unique_ptr<EventObject>> fEvents;
};

} // namespace host::ui
