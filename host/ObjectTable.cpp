/*
 * Stores objects in lazily created pages: the high bits of a UID pick the page, the low 12 bits
 * the slot. The table owns what it holds until the object is taken out.
 */
#include "host/ObjectTable.h"

namespace host {

StoredObject* ObjectTable::get(UID uid) const
{
    // UID 5000 lies on page 1, slot 904 (5000 - 4096).
    const size_t page = uid >> kPageBits;
    return page < fPages.size() && fPages[page] ? (*fPages[page])[uid & kPageMask].get() : nullptr;
}

bool ObjectTable::put(UID uid, std::unique_ptr<StoredObject> object)
{
    const size_t page = uid >> kPageBits;
    if (page >= fPages.size())
        fPages.resize(page + 1);
    if (!fPages[page])
        fPages[page] = std::make_unique<Page>();
    std::unique_ptr<StoredObject>& slot = (*fPages[page])[uid & kPageMask];
    // The stored object stays; the rejected one is destroyed with the parameter.
    if (slot)
        return false;
    slot = std::move(object);
    return true;
}

std::unique_ptr<StoredObject> ObjectTable::take(UID uid)
{
    const size_t page = uid >> kPageBits;
    if (page >= fPages.size() || !fPages[page])
        return nullptr;
    // Moving out leaves the slot null, so the UID can be stored again; the page itself stays
    // allocated.
    return std::move((*fPages[page])[uid & kPageMask]);
}

std::vector<UID> ObjectTable::uids() const
{
    std::vector<UID> result;
    for (size_t page = 0; page < fPages.size(); ++page) {
        if (!fPages[page])
            continue;
        for (size_t i = 0; i < fPages[page]->size(); ++i)
            if ((*fPages[page])[i])
                result.push_back(static_cast<UID>((page << kPageBits) | i));
    }
    return result;
}

} // namespace host
