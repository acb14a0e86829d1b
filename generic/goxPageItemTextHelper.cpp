/*
 * Default bodies for the operations a host need not override: notifications do nothing, and
 * queries answer false, null or an empty list. A host overrides just those it supports, and
 * callers can call the rest without testing for support first.
 */
#include "goxPageItemTextHelper.h"

#include "goxPageItem.h"

void goxPageItemTextHelper::adjustRangeForDelete(long, long) {}

bool goxPageItemTextHelper::getTemplateSectionPageItemDataHolder(goxKOVAPageItemDataHolder&)
{
    return false;
}

std::unique_ptr<goxPageItem> goxPageItemTextHelper::resyncPageItem(goxPageItem*)
{
    return nullptr;
}

void goxPageItemTextHelper::preTableChange() {}

void goxPageItemTextHelper::postTableChange() {}

bool goxPageItemTextHelper::isSetHeightToContent() const
{
    return false;
}

goxPageItemTextHelper::RangeList goxPageItemTextHelper::getExportableRanges(long start, long end) const
{
    // One pair comes back even for an empty range: 5 to 5 gives {5, 5}, not an empty list.
    return {{start, end}};
}

void goxPageItemTextHelper::beginInsertResolvedAttrib(long, goxXMLElement&) {}

std::vector<goxReference> goxPageItemTextHelper::getTableCellOrigins() const
{
    return {};
}

bool goxPageItemTextHelper::isTableTextCell() const
{
    return false;
}

void goxPageItemTextHelper::setIgnoreTextWrap() {}

void goxPageItemTextHelper::addBreakChar(long, BreakType) {}

bool goxPageItemTextHelper::insertIndexExport(const std::wstring&, const goxXMLElement&, long, long)
{
    return false;
}
