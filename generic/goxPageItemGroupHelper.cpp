/*
 * Gives group helpers that do not override resyncing a null answer.
 */
#include "goxPageItemGroupHelper.h"

#include "goxPageItem.h"

std::unique_ptr<goxPageItem> goxPageItemGroupHelper::resyncPageItem(goxPageItem*)
{
    return nullptr;
}
