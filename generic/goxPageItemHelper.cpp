/*
 * Builds the default versioned reference afresh from the frame's current data on each call.
 */
#include "goxPageItemHelper.h"

#include "goxVersionedRef.h"

goxVersionedRef goxPageItemHelper::getVersionedRef() const
{
    return goxVersionedRef(getKOVAPageItemData());
}
