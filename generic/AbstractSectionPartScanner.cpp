#include "AbstractSectionPartScanner.h"

#include <memory>

#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"

AbstractSectionPartScanner::AbstractSectionPartScanner(const goxPageItem* item) : fItem(item)
{
    if (!item)
        return;
    const goxKOVAPageItemDataHolder& data = item->getKOVAPageItemData();
    fSectionID = data.sectionID;
    fParentObject = data.parentObjectRef;
    fLayerName = item->getLayerName();
}

bool AbstractSectionPartScanner::isMatchingSection(const goxKOVAPageItemDataHolder& data,
                                                   const goxPageItem* part) const
{
    if (data.attribID.getSourceRef().empty() || data.sectionID != fSectionID)
        return false;
    return part && part->getLayerName() == fLayerName;
}

void AbstractSectionPartScanner::scanItems(bool all)
{
    // Text, asset and group frames with groups entered; nothing inside tables.
    const goxPageItemFilter filter(true, true, true, false, true, false, true, false, false, false);
    std::unique_ptr<goxPageItemIterator> iterator =
        goxPageFactory::createPageItemIterator(filter, const_cast<goxPageItem*>(fItem));
    while (iterator && iterator->hasNext()) {
        std::unique_ptr<goxPageItem> part = iterator->get();
        if (!part)
            continue;
        const goxKOVAPageItemDataHolder& data = part->getKOVAPageItemData();
        if (!isMatchingSection(data, part.get()))
            continue;
        if (!all && (data.objectRef == fParentObject || data.objectRef.empty()))
            continue;
        goxPageItem* raw = part.release();
        if (!processSectionPart(raw, iterator->getPageIndex()))
            delete raw;
    }
}

bool PageItemSectionPartCollector::processSectionPart(goxPageItem* part, int pageIndex)
{
    fParts.push_back(part);
    if (pageIndex > fHighestPageIndex)
        fHighestPageIndex = pageIndex;
    return true;
}

std::vector<goxPageItem*> PageItemSectionPartCollector::getAll(bool all)
{
    fParts.clear();
    scanItems(all);
    return fParts;
}
