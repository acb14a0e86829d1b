#include "goxSpaceUsageModel.h"

const goxPageItemFilter& goxSpaceUsageModel::getPageItemFilter()
{
    // One process-wide filter (iterators keep a reference to it); every call puts the table,
    // group-member, host-check and whole-table options back off.
    static goxPageItemFilter filter(true, true, true, true, true, true, true, false, false, false);
    filter.tableItems = false;
    filter.enterGroups = false;
    filter.hostCheck = false;
    filter.wholeTables = false;
    return filter;
}
