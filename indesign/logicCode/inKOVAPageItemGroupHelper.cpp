/*
 * Lets the group reference be replaced, ignores lock requests and reports every group as unlocked.
 */
#include "inKOVAPageItemGroupHelper.h"

#include "inKOVALogicUtils.h"

void inKOVAPageItemGroupHelper::setPageItemIDData(const goxPageItemIDData& id)
{
    fGroup = inKOVALogicUtils::getUIDRef(id);
}

void inKOVAPageItemGroupHelper::setLockState(bool) {}

bool inKOVAPageItemGroupHelper::isLocked() const
{
    return false;
}
