/*
 * Finds an object's components by a linear scan of its slots, null when none has the interface,
 * and compares two objects by class and component contents, leaving the epoch stamps out.
 */
#include "host/StoredObject.h"

namespace host {

ComponentSlot* StoredObject::find(InterfaceID iid)
{
    for (auto& slot : slots)
        if (slot.iid == iid)
            return &slot;
    return nullptr;
}

const ComponentSlot* StoredObject::find(InterfaceID iid) const
{
    return const_cast<StoredObject*>(this)->find(iid);
}

bool StoredObject::sameContent(const StoredObject& other) const
{
    if (classID != other.classID || slots.size() != other.slots.size())
        return false;
    // Slot order counts too.
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].iid != other.slots[i].iid || !slots[i].component->equals(*other.slots[i].component))
            return false;
    }
    return true;
}

} // namespace host
