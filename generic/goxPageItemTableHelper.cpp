#include "goxPageItemTableHelper.h"

#include "goxPageItem.h"
#include "goxPageItemText.h"

// A host that keeps these has tables that never split on the generic road and ignores deleted
// and keep-with-next rows.

void goxPageItemTableHelper::deleteRows(unsigned long, unsigned long)
{
}

void goxPageItemTableHelper::setKeepNext(int)
{
}

bool goxPageItemTableHelper::adjust(double)
{
    return false;
}

int goxPageItemTableHelper::getOversetState() const
{
    return 2;
}

std::unique_ptr<goxPageItem> goxPageItemTableHelper::createSplitPart(double, double, bool, bool*)
{
    return nullptr;
}

bool goxPageItemTableHelper::isGreaterThanColumnHeight(double) const
{
    return false;
}

int goxPageItemTableHelper::getPartPageIndex() const
{
    return -1;
}
