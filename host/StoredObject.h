#pragma once
// One object of a database: its class and its components. The epoch stamps belong to the
// copy-on-write journal: a component whose stamp equals the journal's current epoch has already
// been saved in it.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Component.h"

namespace host {

struct ComponentSlot {
    InterfaceID iid = 0;
    std::unique_ptr<Component> component;
    uint64_t savedEpoch = 0;
};

class StoredObject {
public:
    ClassID classID = kInvalidClass;
    uint64_t createdEpoch = 0;
    std::vector<ComponentSlot> slots;

    ComponentSlot* find(InterfaceID iid);
    const ComponentSlot* find(InterfaceID iid) const;
    bool sameContent(const StoredObject& other) const;
};

} // namespace host
