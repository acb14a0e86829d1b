/*
 * Builds and extends UID lists bound to one database, which an empty, unbound list takes from its
 * first appended reference.
 */
#include "host/UIDList.h"

namespace host {

UIDList::UIDList(const UIDRef& item) : fDatabase(item.GetDataBase())
{
    // An invalid UID leaves the list empty but still bound.
    if (item.GetUID() != kInvalidUID)
        fUIDs.push_back(item.GetUID());
}

bool UIDList::Append(const UIDRef& item)
{
    if (fDatabase == nullptr && fUIDs.empty())
        fDatabase = item.GetDataBase();
    if (item.GetDataBase() != fDatabase)
        return false;
    fUIDs.push_back(item.GetUID());
    return true;
}

} // namespace host
