/*
 * Finds the page items in the same section and on the same layer as a start item and passes each
 * to processSectionPart. Candidates come from the section part index or, failing that, from an
 * iterator; both go through offer, so the same tests apply. PageItemSectionPartCollector gathers
 * the accepted parts into a list.
 */
#include "AbstractSectionPartScanner.h"

#include <memory>

#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemIterator.h"
#include "goxSectionPartIndex.h"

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
    // An item with an empty source reference never matches, even with the right section ID.
    if (data.attribID.getSourceRef().empty() || data.sectionID != fSectionID)
        return false;
    return part && part->getLayerName() == fLayerName;
}

goxPageItemFilter AbstractSectionPartScanner::partFilter()
{
    return goxPageItemFilter(true, true, true, false, true, false, true, false, false, false);
}

void AbstractSectionPartScanner::offer(std::unique_ptr<goxPageItem> part, int pageIndex, bool all)
{
    if (!part)
        return;
    const goxKOVAPageItemDataHolder& data = part->getKOVAPageItemData();
    if (!isMatchingSection(data, part.get()))
        return;
    // Unless all is set, parts holding the start item's parent object or no object are dropped.
    if (!all && (data.objectRef == fParentObject || data.objectRef.empty()))
        return;
    // Ownership passes on only if processSectionPart returns true; after false the part is deleted
    // here, so an implementation must not keep the pointer.
    goxPageItem* raw = part.release();
    if (!processSectionPart(raw, pageIndex))
        delete raw;
}

void AbstractSectionPartScanner::scanItems(bool all)
{
    std::vector<goxSectionPartIndex::Entry> entries;
    // A true result ends the scan even with no entries.
    if (goxSectionPartIndex::find(fItem, fSectionID, fLayerName, entries)) {
        // Each noted frame is read again: one destroyed or changed since is left out.
        for (const goxSectionPartIndex::Entry& entry : entries)
            offer(goxPageFactory::getPageItem(entry.id, -1), entry.pageIndex, all);
        return;
    }
    const goxPageItemFilter filter = partFilter();
    std::unique_ptr<goxPageItemIterator> iterator =
        goxPageFactory::createPageItemIterator(filter, const_cast<goxPageItem*>(fItem));
    while (iterator && iterator->hasNext())
        offer(iterator->get(), iterator->getPageIndex(), all);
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
    // Without this, a second call would return the earlier parts again.
    fParts.clear();
    scanItems(all);
    return fParts;
}
