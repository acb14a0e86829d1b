// Continuation notes around a column break: frames copied from a notes document, one kind at the
// foot of the column where the mount breaks (type 8), the other at the head of the column where
// it goes on (type 9), and recorded as used space once the column is done.
#include "goxModularPlaceHandler.h"

#include <algorithm>
#include <set>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPlaceData.h"
#include "goxTemplateItem.h"

// Copies continuation notes onto the page being mounted and makes room for them in the column.
// addContinuationNotes selects, copies and fills the frames for both sides of a break.
// prepareContinuationNotes calls it before the break and pulls the end of the free area up to the
// notes' top, whereas addContinuationNotesAfterSplit calls it in the next column and pushes the
// start position down. Notes before a break stay with the caller until storeContinuationNotes
// records and deletes them; those after it are recorded and deleted at once.
goxModularPlaceHandler::DocPageInfoCache::DocPageInfoCache(const goxDocumentHelper* helper)
    : fDocument(std::make_unique<goxDocument>(helper ? helper->clone().release() : nullptr))
{
}

goxModularPlaceHandler::DocPageInfoCache::~DocPageInfoCache() = default;

// Page data is read once per index and then served from the map, as many frames on a spread ask
// for the same page. Without a helper, default data is stored and returned.
goxPagePlaceData& goxModularPlaceHandler::DocPageInfoCache::getPageInfo(int pageIndex)
{
    auto found = fPages.find(pageIndex);
    if (found != fPages.end())
        return found->second;
    goxPagePlaceData data;
    if (goxDocumentHelper* helper = fDocument->getHelper())
        helper->getBasicPagePlaceData(data, pageIndex);
    return fPages.emplace(pageIndex, std::move(data)).first->second;
}

// Appends to notes, whose new entries the caller has to delete later. It adds nothing if a
// precondition fails or no frame matches; items only supply layer names.
void goxModularPlaceHandler::addContinuationNotes(goxKOVAPageItemDataHolder::FrameType type,
                                                  std::vector<goxTemplateItem*>& notes,
                                                  const std::vector<goxTemplateItem*>& items)
{
    if ((type != goxKOVAPageItemDataHolder::CONTINUATION_BEFORE_SPLIT && type != goxKOVAPageItemDataHolder::CONTINUATION_AFTER_SPLIT) || items.empty() || !fPlaceData || !fPlaceData->continuationNotesDocument ||
        !fDestination)
        return;
    goxDocumentHelper* notesHelper = fPlaceData->continuationNotesDocument;
    DocPageInfoCache pages(notesHelper);
    const int spread = fPlaceData->continuationNotesSpreadNo - 1;
    std::set<std::wstring> layers;
    for (const goxTemplateItem* item : items)
        if (const goxPageItem* pageItem = item ? item->getPageItem() : nullptr)
            layers.insert(pageItem->getLayerName());

    // The set owns the frames through released raw pointers until releasePageItemSet. The return
    // before that is taken only with an empty set, so nothing leaks there.
    std::set<goxPageItem*> taken;
    goxDocument notesDocument(notesHelper->clone().release());
    const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(filter, &notesDocument);
    while (iterator && iterator->hasNext()) {
        // Depends on the iterator delivering spreads in ascending order: the first frame past the
        // wanted spread ends the search.
        if (iterator->getSpreadNumber() > spread)
            break;
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (!item || iterator->getSpreadNumber() != spread)
            continue;
        const goxPagePlaceData& page = pages.getPageInfo(iterator->getPageIndex());
        // A note must be on the same side of the spread as the current page, of the requested
        // kind, on a layer that some item of the mount uses, and in the current column.
        if (page.fLeftPage == fPageModel.fLeftPage && item->getKOVAPageItemData().frameType == type &&
            layers.count(item->getLayerName()) && page.isInColumn(item.get(), fCurrentColumn))
            taken.insert(item.release());
    }
    if (taken.empty())
        return;

    // The notes' layers go where the version mapping sends them, and a layer the document has
    // under the same name also to itself.
    const std::set<std::wstring> notesLayers = notesHelper->getLayers(false);
    goxDocumentHelper::LayerMapping mapping = fPlaceData->versionDetails.getTemplateToDocLayerMapping(notesLayers);
    std::set<std::wstring> documentLayers;
    for (const auto& entry : mapping)
        documentLayers.insert(entry.second.begin(), entry.second.end());
    // If the mapping sends A to B and the notes have both layers, B is a target and gains itself,
    // so A and B both reach B. A notes layer that is no target keeps its mapping unchanged.
    for (const std::wstring& layer : notesLayers)
        if (documentLayers.count(layer))
            mapping[layer].insert(layer);

    std::vector<goxPageItem*> copied;
    notesHelper->copyToDestination(fPageModel.fPageIndex, 0, 0, taken, fDestinationHelper, mapping, copied);
    goxTraceFlow::method(GOX_SITE, "ContinuationNotes", "Copied %d continuation notes (pFrameType=%d)",
                         static_cast<int>(copied.size()), static_cast<int>(type));
    releasePageItemSet(taken);

    fDestination->markPlacedItems(*fPlaceData, copied, fPlaceData->versionDetails);
    // Each copy passes to a template item that owns it. Taking from the back reverses the order,
    // which does not matter because the whole list is sorted next.
    while (!copied.empty()) {
        notes.push_back(new goxTemplateItem(std::unique_ptr<goxPageItem>(copied.back()), nullptr));
        copied.pop_back();
    }
    std::stable_sort(notes.begin(), notes.end(), goxTemplateItem::topLeftCompare);
    goxObjectRetrievalInterface* retrieval = goxObjectRetrievalInterface::it();
    // The previous setting is kept so that it can be put back once applyToTemplate has filled the
    // notes; without that, later prefetches would run with clearing switched off.
    const bool clearBefore = retrieval ? retrieval->setClearCacheOnPrefetch(false) : true;
    applyToTemplate(notes, fPageModel.fBottom);
    if (retrieval)
        retrieval->setClearCacheOnPrefetch(clearBefore);
}

void goxModularPlaceHandler::prepareContinuationNotes(double& areaEnd, std::vector<goxTemplateItem*>& items,
                                                      std::vector<goxTemplateItem*>& notes, double& notesTop)
{
    // Starting at areaEnd means that only an item reaching below it raises the value. A mount that
    // fits exactly does not break and gets no notes.
    double maxBottom = areaEnd;
    for (const goxTemplateItem* item : items)
        if (const goxPageItem* pageItem = item ? item->getPageItem() : nullptr) {
            double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
            pageItem->getLocation(l, t, r, b, true, false);
            maxBottom = std::max(maxBottom, b);
        }
    if (maxBottom <= areaEnd)
        return;

    addContinuationNotes(goxKOVAPageItemDataHolder::CONTINUATION_BEFORE_SPLIT, notes, items);
    bool anyNote = false;
    double noteBottom = 0.0;
    std::set<goxPageItem*> movable;
    for (const goxTemplateItem* note : notes)
        if (goxPageItem* pageItem = note ? note->getPageItem() : nullptr) {
            double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
            pageItem->getLocation(l, t, r, b, true, false);
            notesTop = anyNote ? std::min(notesTop, t) : t;
            noteBottom = anyNote ? std::max(noteBottom, b) : b;
            anyNote = true;
            if (pageItem->canMove())
                movable.insert(pageItem);
        }
    if (anyNote && fPlaceData->continuationNotesPosition == 1 && noteBottom < areaEnd) {
        // The notes sit at the foot of the free area.
        const double shift = areaEnd - noteBottom;
        if (fDestinationHelper)
            fDestinationHelper->moveItems(fPageModel.fPageIndex, shift, 0, movable);
        notesTop += shift;
    }
    if (anyNote && notesTop < areaEnd) {
        // The items are fitted above the notes.
        areaEnd = notesTop;
        fPageModel.setColumnBottom(fCurrentColumn, notesTop);
    }
}

// The resplit calls this after setToNextSpace and before moveItemsToNewLocation, because the move
// starts from the y that is changed here. With y at 50 and notes ending at 40, 60 and 80, the
// mount goes on at 80.
void goxModularPlaceHandler::addContinuationNotesAfterSplit(const std::vector<goxTemplateItem*>& items)
{
    std::vector<goxTemplateItem*> notes;
    addContinuationNotes(goxKOVAPageItemDataHolder::CONTINUATION_AFTER_SPLIT, notes, items);
    std::vector<goxPageItem*> used;
    for (const goxTemplateItem* note : notes)
        if (goxPageItem* pageItem = note->getPageItem()) {
            double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
            pageItem->getLocation(l, t, r, b, true, false);
            // The mount goes on below the note.
            if (fLocation && b > fLocation->y)
                setLocationY(b);
            used.push_back(pageItem);
        }
    fPageModel.addToUsage(used);
    deleteItemList(notes);
}

// Usage is recorded before the list is deleted, since the collected pointers belong to the notes.
// The caller must not use the entries afterwards.
void goxModularPlaceHandler::storeContinuationNotes(std::vector<goxTemplateItem*>& notes)
{
    std::vector<goxPageItem*> used;
    for (const goxTemplateItem* note : notes)
        if (goxPageItem* pageItem = note ? note->getPageItem() : nullptr)
            used.push_back(pageItem);
    fPageModel.addToUsage(used);
    for (const goxPageItem* pageItem : used)
        addCurrentPlaceUsage(pageItem);
    deleteItemList(notes);
}
