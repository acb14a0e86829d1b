#pragma once
// A database's objects by UID, in pages of 4096 slots that exist only where objects do: lookups
// are direct, and a document whose UIDs run high after many deletions (or a file that says so)
// costs memory for its objects, not for its highest UID.
#include <array>
#include <memory>
#include <vector>

#include "host/StoredObject.h"

namespace host {

class ObjectTable {
public:
    StoredObject* get(UID uid) const;
    // Stores an object in a free slot; false when the slot is taken.
    bool put(UID uid, std::unique_ptr<StoredObject> object);
    std::unique_ptr<StoredObject> take(UID uid);
    // The UIDs of the stored objects, ascending.
    std::vector<UID> uids() const;

private:
    static constexpr unsigned kPageBits = 12;
    static constexpr UID kPageMask = (1u << kPageBits) - 1;
    using Page = std::array<std::unique_ptr<StoredObject>, size_t(1) << kPageBits>;
    std::vector<std::unique_ptr<Page>> fPages;
};

} // namespace host
