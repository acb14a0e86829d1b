// The host table helper's measures across frames and its work on single parts. Until the table
// is measured against its frames these answer as for a table that cannot be measured: no
// distance, the last frame, no room left, no page.
#include "goxPageItemText.h"
#include "host/Database.h"
#include "host/TableLayout.h"
#include "inKOVAPageItemTableHelper.h"

double inKOVAPageItemTableHelper::getDistanceToFrameEnd(bool) const
{
    return 0;
}

bool inKOVAPageItemTableHelper::isLastFrame() const
{
    return true;
}

bool inKOVAPageItemTableHelper::isFilledToEndOfLastFrame() const
{
    return true;
}

double inKOVAPageItemTableHelper::getRemainingSpace(unsigned long, double, bool)
{
    return -1;
}

bool inKOVAPageItemTableHelper::getLimits(const goxPageItemText&, double& frameBottom, double& columnHeight) const
{
    frameBottom = 0;
    columnHeight = 0;
    return true;
}

bool inKOVAPageItemTableHelper::isGreaterThanColumnHeight(double) const
{
    return false;
}

unsigned long inKOVAPageItemTableHelper::getPartRowCount() const
{
    if (fBindingKind != 2)
        return static_cast<unsigned long>(getNumRows());
    const host::TableFrame* tableFrame = fTable.GetDataBase()->query<host::TableFrame>(fTable.GetUID());
    return tableFrame ? static_cast<unsigned long>(tableFrame->GetRowCount()) : 0;
}

double inKOVAPageItemTableHelper::getPartRowHeight(unsigned long row) const
{
    if (fBindingKind != 2)
        return getRowHeight(static_cast<int>(row));
    const host::TableLayout* tableLayout = queryModel<host::TableLayout>("tableLayout");
    if (!tableLayout)
        return 0;
    const std::optional<host::TableRowLayout> laidOut = tableLayout->GetRow(fTable.GetUID(), static_cast<int32_t>(row));
    return laidOut ? laidOut->height : 0;
}

int inKOVAPageItemTableHelper::getPartPageIndex() const
{
    return -1;
}

bool inKOVAPageItemTableHelper::getPositionRange(unsigned long& start, unsigned long& end) const
{
    const host::TableTextContainer* container = queryModel<host::TableTextContainer>("tableTextContainer");
    if (!container)
        return false;
    start = static_cast<unsigned long>(container->GetAnchorTextIndex());
    end = start + static_cast<unsigned long>(container->GetSpan());
    return true;
}

void inKOVAPageItemTableHelper::deleteToTableEnd() {}

std::unique_ptr<goxPageItemText> inKOVAPageItemTableHelper::getOwner() const
{
    return nullptr;
}
