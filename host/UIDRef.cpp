/*
 * Tests whether a reference names an existing object, and orders references for sorted containers.
 */
#include "host/UIDRef.h"

#include <cstdint>
#include <functional>

#include "host/Database.h"

namespace host {

const UIDRef UIDRef::gNull;

bool UIDRef::ExistsInDB() const
{
    return fDatabase && fUID != kInvalidUID && fDatabase->GetClass(fUID) != kInvalidClass;
}

bool operator<(const UIDRef& a, const UIDRef& b)
{
    // The built-in < on unrelated pointers has no guaranteed order; std::less gives a total one.
    if (a.fDatabase != b.fDatabase)
        return std::less<const Database*>()(a.fDatabase, b.fDatabase);
    return a.fUID < b.fUID;
}

} // namespace host
