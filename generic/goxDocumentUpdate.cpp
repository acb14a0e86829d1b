// The document-wide passes over the frames: update, layer action, update data, chosen updates
// and relinking. Each walks the frames once to collect one batch of server requests, prefetches
// the batch in one exchange, then walks them again working from the caches.
#include <algorithm>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemIterator.h"
#include "goxQueryHolder.h"
#include "goxSectionPartIndex.h"
#include "goxUpdateCounts.h"
#include "goxVersionInterface.h"

namespace {

// Text, asset, group and table frames, whole tables, master spreads; groups not entered.
goxPageItemFilter layerActionFilter()
{
    return goxPageItemFilter(true, true, true, true, false, false, true, true, false, false);
}

// Runs the visitor on every frame the iterator yields; each frame is deleted afterwards.
template <class Visit>
void forEachItem(std::unique_ptr<goxPageItemIterator> iterator, Visit&& visit)
{
    forEachPageItem(std::move(iterator), [&](std::unique_ptr<goxPageItem>& item) { visit(*item); });
}

// The second pass shared by update and layer action: for each frame not yet handled, its story
// parts from the last to the first, each acted on once and resynchronised.
template <class Act, class TraceItem, class TraceProcessed>
bool walkStoryParts(std::unique_ptr<goxPageItemIterator>& iterator, Act&& act, TraceItem&& traceItem,
                    TraceProcessed&& traceProcessed)
{
    // A null iterator counts as nothing to do and gives true. A failing part turns the result
    // false but does not stop the walk, so the other parts are still acted on.
    bool result = true;
    goxUpdateCounts* counts = goxUpdateCounts::it();
    while (iterator && iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (!item)
            continue;
        traceItem(*item, goxPageFactory::getPageItemIDData(*item));
        // A story spread over several frames is reached through each of them. With parts P1, P2
        // and P3 the first frame handles P3, P2 and P1; when the iterator later yields P2, its ID
        // is already counted and it is passed over.
        if (counts->isItemProcessed(goxPageFactory::getPageItemIDData(*item)))
            continue;
        const std::vector<goxPageItemIDData> parts = item->getPageItemDataList();
        for (auto id = parts.rbegin(); id != parts.rend(); ++id) {
            std::unique_ptr<goxPageItem> part = goxPageFactory::getPageItem(*id, -1);
            if (!part) {
                goxLogMessage::error(GOX_SITE, "Null item part for %ls", id->toString().c_str());
                result = false;
            } else {
                // A part that cannot be modified is not an error: it is left unchanged, yet still
                // resynchronised and counted as processed.
                if (part->canModify() && !act(*part)) {
                    goxLogMessage::error(GOX_SITE, "Problem updating part %ls", id->toString().c_str());
                    result = false;
                }
                part->resyncPageItem(nullptr);
                traceProcessed(*part, *id);
            }
            // Counted even when the part was missing or failed, so another frame of the story does
            // not try it again.
            counts->addProcessedItem(*id);
        }
    }
    return result;
}

// Reports a batch the server could not deliver; the caller changes nothing further.
bool fetched(const std::vector<goxObjectDetailRequest>& requests, bool format, const char* operation)
{
    if (goxObjectRetrievalInterface::it()->prefetchData(requests, format))
        return true;
    goxLogMessage::error(GOX_SITE, "%s: the server data could not be fetched - the document is left as it was",
                         operation);
    return false;
}

// Fetches the first pass's batch; then a fresh iterator for the second pass with the counts
// reset, or, when the fetch failed, the cache cleared and false.
bool startSecondPass(const goxQueryHolder& query, const goxPageItemFilter& filter, goxDocument* document,
                     const char* operation, std::unique_ptr<goxPageItemIterator>& iterator)
{
    // The order matters: the walk that changes frames cannot begin before the batch has arrived,
    // and the counts are reset first because IDs left from an earlier run would make
    // walkStoryParts skip those frames. On failure the iterator stays as the caller passed it.
    if (!fetched(query.getQueryRequests(), true, operation)) {
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        return false;
    }
    iterator = goxPageFactory::createPageItemIterator(filter, document);
    goxUpdateCounts::it()->reset();
    return true;
}

}  // namespace

goxPageItemFilter goxDocument::getUpdateFilter(const goxUpdateOptions& options, bool inlineItems)
{
    goxPageItemFilter filter;
    filter.textItems = options.somethingToUpdate();
    filter.assetItems = options.allAsset || !options.assets.empty() || options.templateSection;
    // Exactly one of groupItems and enterGroups comes out true: a group is taken as one frame or
    // entered, not both, so its content is not handled twice. With inlineItems false, as update
    // passes it, groups stay whole; with true, and no templateSection, the frames inside are
    // visited instead.
    filter.groupItems = options.templateSection || !inlineItems;
    filter.tableItems = true;
    filter.enterGroups = !options.templateSection && inlineItems;
    filter.layerCheck = false;
    filter.wholeTables = true;
    filter.masterSpreads = true;
    return filter;
}

bool goxDocument::update(const goxUpdateOptions& options)
{
    const goxSectionPartIndex::Pass pass;
    const goxPageItemFilter filter = getUpdateFilter(options, false);
    goxQueryHolder query;
    forEachItem(goxPageFactory::createPageItemIterator(filter, this), [&](goxPageItem& item) {
        if (item.canModify())
            item.getUpdateQuery(query, options, false);
    });
    goxObjectRetrievalInterface* service = goxObjectRetrievalInterface::it();
    std::unique_ptr<goxPageItemIterator> iterator;
    if (!startSecondPass(query, filter, this, "update", iterator))
        return false;
    // False here means that some part was missing or failed while others may have been updated;
    // the false returned above means that the updating walk never began.
    const bool result = updateIteratorItems(iterator, options);
    goxUpdateCounts::it()->logUpdates(options.displayUpdateCount);
    service->clearPrefetchCache(false);
    return result;
}

bool goxDocument::updateIteratorItems(std::unique_ptr<goxPageItemIterator>& iterator, const goxUpdateOptions& options)
{
    const auto noTrace = [](goxPageItem&, const goxPageItemIDData&) {};
    return walkStoryParts(iterator, [&](goxPageItem& part) { return part.update(options); }, noTrace, noTrace);
}

bool goxDocument::layerAction(const goxLayerMap& map, bool tryTableContent, goxPageItem::DataUpdateRule rule,
                              bool lastFlag)
{
    const goxSectionPartIndex::Pass pass;
    goxKOVADocDataHolder docData = getDocDataHolder();
    std::set<std::wstring> kept;
    std::map<std::wstring, std::wstring> versionMap;
    goxQueryHolder query;
    const goxPageItemFilter filter = layerActionFilter();
    // Besides collecting requests, this walk notes the versions on the frames: kept holds those on
    // frames whose layer has no action, versionMap leads those of the other frames to the version
    // of their layer's action. It has to come before the action, which may change what the frames
    // carry.
    forEachItem(goxPageFactory::createPageItemIterator(filter, this), [&](goxPageItem& item) {
        if (!item.canModify())
            return;
        const auto layer = map.find(item.getLayerName());
        const goxKOVAPageItemDataHolder data = item.getKOVAPageItemData();
        if (layer == map.end()) {
            if (!docData.dropVersions.empty())
                kept.insert(data.appliedVersions.begin(), data.appliedVersions.end());
            return;
        }
        item.getLayerActionQuery(query, layer->second);
        if (data.appliedVersions.empty()) {
            const std::wstring master = data.getMasterVersionObjectID();
            if (!master.empty())
                versionMap[master] = layer->second.versionObjectID;
        } else {
            for (const std::wstring& version : data.appliedVersions)
                versionMap[version] = layer->second.versionObjectID;
        }
    });
    goxObjectRetrievalInterface* service = goxObjectRetrievalInterface::it();
    std::unique_ptr<goxPageItemIterator> iterator;
    if (!startSecondPass(query, filter, this, "layerAction", iterator))
        return false;
    // With DontUpdateValue both flags go out as false, whatever the caller asked for.
    const bool keepFlags = rule != goxPageItem::DontUpdateValue;
    const bool result = layerActionIteratorItems(iterator, map, true, keepFlags && tryTableContent, rule,
                                                 keepFlags && lastFlag);
    service->clearPrefetchCache(false);
    // The dropped list follows the frames. Example: A and B are dropped; A sits on a layer without
    // an action and also on one whose action has version C, B is on no frame. A stays because it
    // was kept, C joins it through versionMap, B goes, and the list becomes A, C.
    if (!docData.dropVersions.empty()) {
        std::vector<std::wstring> rebuilt;
        for (const std::wstring& version : docData.dropVersions) {
            if (kept.count(version))
                rebuilt.push_back(version);
            const auto mapped = versionMap.find(version);
            if (mapped != versionMap.end())
                rebuilt.push_back(mapped->second);
        }
        docData.dropVersions = rebuilt;
        if (fHelper)
            fHelper->setKOVADocData(docData);
    }
    return result;
}

bool goxDocument::layerActionIteratorItems(std::unique_ptr<goxPageItemIterator>& iterator, const goxLayerMap& map,
                                           bool flag1, bool flag2, goxPageItem::DataUpdateRule rule, bool flag4)
{
    const auto traceItem = [](goxPageItem& item, const goxPageItemIDData& id) {
        goxTraceFlow::method(GOX_SITE, "layerAction", "Iterator item ID %ls - type %s\n", id.toString().c_str(),
                             item.getPageItemType().c_str());
    };
    const auto traceProcessed = [](goxPageItem& part, const goxPageItemIDData& id) {
        goxTraceFlow::method(GOX_SITE, "layerAction", "  processed item ID %ls - type %s\n", id.toString().c_str(),
                             part.getPageItemType().c_str());
    };
    return walkStoryParts(
        iterator, [&](goxPageItem& part) { return part.layerAction(map, flag1, flag2, rule, flag4); }, traceItem,
        traceProcessed);
}

// Gathers the frames' data and the requests in one walk, then fetches the server's data and drops
// the entries that have not changed. An empty map can mean no difference or a failed comparison;
// only the failure text tells them apart, so a caller that must know has to pass the pointer.
goxPageItem::UpdateDataMap goxDocument::getUpdateData(bool writeback, std::wstring* failure)
{
    if (failure)
        failure->clear();
    const goxSectionPartIndex::Pass pass;
    goxPageItem::UpdateDataMap map;
    goxQueryHolder query;
    const goxPageItemFilter filter = layerActionFilter();
    forEachItem(goxPageFactory::createPageItemIterator(filter, this),
                [&](goxPageItem& item) { item.getUpdateData(map, query, writeback); });
    goxObjectRetrievalInterface* service = goxObjectRetrievalInterface::it();
    if (!map.empty()) {
        // Comparing with data the server could not deliver would list pieces as changed, or as
        // removed on the server: nothing is answered then.
        bool compared = fetched(query.getQueryRequests(), !writeback, "getUpdateData");
        // The && keeps the comparison from running on a cache that was not filled. The comparison
        // can also fail by itself, which ends the same way as a failed fetch.
        if (compared && !goxFrameUpdateDataManipulator::removeNoChangeItems(map, writeback)) {
            goxLogMessage::error(GOX_SITE, "getUpdateData: server data for the comparison could not be fetched");
            compared = false;
        }
        if (!compared) {
            if (failure)
                *failure = L"The server data could not be fetched";
            map.clear();
            service->clearPrefetchCache(writeback);
            return map;
        }
    }
    // Without writeback the cache is not cleared here after a successful comparison;
    // performUpdates, which prefetches no batch of its own, clears it at its end.
    if (writeback)
        service->clearPrefetchCache(true);
    return map;
}

namespace {

// Options for applying one chosen range.
goxUpdateOptions optionsFor(const goxFrameUpdateData::UpdateData& update)
{
    // A matching table structure overrides the choice by type. A range of type 3 from 10 to 25
    // gives the switches false, false, true; with the match it gives true, true, false and sets
    // tryTableContent. Types 5, 6 and 8 without a match leave all three switches false and are
    // told apart by the fields set below.
    const bool match = update.tableStructureMatch;
    goxUpdateOptions options(update.type == 1 || update.type == 7 || match, update.type == 2 || match,
                             update.type == 3 && !match, update.start, update.end);
    options.templateSection = update.type == 5;
    options.repeatArea = update.type == 6;
    options.attributeGroupUpdate = update.type == 8;
    options.tryTableContent = match;
    return options;
}

// Ends are exclusive: 0 to 5 and 5 to 9 touch but do not overlap, so both can be applied.
bool overlaps(const goxFrameUpdateData::UpdateData& a, const goxFrameUpdateData::UpdateData& b)
{
    return a.start < b.end && b.start < a.end;
}

// The ranges sorted from the end of the text towards its start, overlapping ones dropped (the
// one with the smaller start survives).
void dropOverlaps(std::vector<goxFrameUpdateData::UpdateData>& list)
{
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.start > b.start; });
    // Works from the back, where the smallest start sits, and removes the ranges ahead of it that
    // overlap it. With 0-10, 5-15 and 12-20 the sorted starts are 12, 5, 0: keeping 0-10 removes
    // 5-15, and 12-20 survives because the range it overlapped is gone.
    size_t current = list.size();
    while (current > 1) {
        const goxFrameUpdateData::UpdateData kept = list[current - 1];
        const auto end = list.begin() + static_cast<std::ptrdiff_t>(current - 1);
        const auto removed =
            std::remove_if(list.begin(), end, [&](const auto& other) { return overlaps(other, kept); });
        if (removed != end) {
            list.erase(removed, end);
            current = list.size();
        } else {
            --current;
        }
    }
}

}  // namespace

// Applies the ranges in the map story by story, each part once, however many entries lead to it.
// The first range that fails ends the run after its part is resynchronised; updates made before it
// stay.
bool goxDocument::performUpdates(goxPageItem::UpdateDataMap& map)
{
    const goxSectionPartIndex::Pass pass;
    goxUpdateCounts* counts = goxUpdateCounts::it();
    goxObjectRetrievalInterface* service = goxObjectRetrievalInterface::it();
    counts->reset();
    bool result = true;
    for (auto entry = map.begin(); entry != map.end() && result; ++entry) {
        if (entry->second.updates.empty())
            continue;
        std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(entry->first, -1);
        if (!item || !item->canModify())
            continue;
        const std::vector<goxPageItemIDData> parts = item->getPageItemDataList();
        for (auto id = parts.rbegin(); id != parts.rend() && result; ++id) {
            if (counts->isItemProcessed(*id))
                continue;
            // Marked before the lookup, so that parts without an entry or without ranges are also
            // passed over when another entry leads to the same story.
            counts->addProcessedItem(*id);
            const auto partEntry = map.find(*id);
            if (partEntry == map.end())
                continue;
            const goxFrameUpdateData& frameData = partEntry->second;
            if (frameData.updates.empty())
                continue;
            std::unique_ptr<goxPageItem> part = goxPageFactory::getPageItem(*id, -1);
            if (!part)
                continue;
            std::vector<goxFrameUpdateData::UpdateData> ranges;
            // The ranges of all the part's objects are pooled first, because overlaps have to be
            // found across objects, not only within one object's list.
            for (const auto& [object, list] : frameData.updates)
                ranges.insert(ranges.end(), list.begin(), list.end());
            dropOverlaps(ranges);
            // Going from the end of the text keeps the positions of the remaining ranges valid:
            // when 12-20 is replaced by longer text, 0-10 still covers the same characters.
            for (const goxFrameUpdateData::UpdateData& range : ranges) {
                if (!part->mutateToTextRange(range.start, range.end) || !part->update(optionsFor(range))) {
                    result = false;
                    break;
                }
            }
            part->resyncPageItem(nullptr);
        }
    }
    service->clearPrefetchCache(false);
    return result;
}

bool goxDocument::relinkDocument(const std::map<std::wstring, std::wstring>& versions,
                                 const std::map<std::wstring, std::wstring>& plans,
                                 const std::map<std::wstring, std::wstring>& sections, bool deleteUnmappedVersion,
                                 bool updateAllValues, bool tryTableContentUpdate)
{
    goxTraceFlow::method(GOX_SITE, "relinkDocument", "enter\n");
    std::set<std::wstring> wanted;
    // For A to B and C to C, only B is looked up when unmapped versions are kept; with
    // deleteUnmappedVersion C is looked up too, since without a detail it would read as unmapped.
    for (const auto& [oldID, newID] : versions)
        if (deleteUnmappedVersion || oldID != newID)
            wanted.insert(newID);
    bool versionsFetched = true;
    const goxVersionDetailList fetchedDetails =
        wanted.empty() ? goxVersionDetailList()
                       : goxVersionInterface::it()->getMapping(std::vector<std::wstring>(wanted.begin(), wanted.end()),
                                                               &versionsFetched);
    if (!versionsFetched) {
        // Versions the lookup could not answer would read as unknown ones: frames would lose
        // their versions, or be deleted when unmapped versions are dropped.
        goxLogMessage::error(GOX_SITE, "relinkDocument: the version details could not be fetched - the document is "
                                       "left as it was");
        return false;
    }
    std::map<std::wstring, goxVersionDetail> details;
    // Keyed by the old ID, so a frame's present version leads straight to its new detail. Several
    // old IDs may share one new version; an old ID whose new version has no detail gets no entry.
    for (const auto& [oldID, newID] : versions)
        for (const goxVersionDetail& detail : fetchedDetails)
            if (detail.versionID == newID)
                details[oldID] = detail;

    goxTraceFlow::method(GOX_SITE, "relinkDocument", "starting to relink\n");
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.forced = false;
    options.dontUpdateValue = !updateAllValues;
    options.tryTableContent = tryTableContentUpdate;
    options.versionChange = deleteUnmappedVersion ? 2 : 1;
    goxUpdateCounts::it()->reset();

    goxPageItemFilter filter(true, true, true, false, true, false, true, true, false, false);
    forEachItem(goxPageFactory::createPageItemIterator(filter, this), [&](goxPageItem& item) {
        if (item.canModify())
            item.relinkDocument(sections, details, options);
        else
            goxLogMessage::warning(GOX_SITE, "Page item cannot be modified - relink is skipping\n");
    });
    // The relinking walk went into groups to reach each frame there; the query and update walks
    // take a group as one frame, as update does.
    filter.enterGroups = false;

    // Relinking may have renumbered sections: the index opens only now.
    const goxSectionPartIndex::Pass pass;
    // Stays true when updateAllValues is false: nothing is fetched then, yet the update walk below
    // still runs, with dontUpdateValue set.
    bool update = true;
    if (updateAllValues) {
        goxTraceFlow::method(GOX_SITE, "relinkDocument", "build updateQuery\n");
        goxQueryHolder query;
        forEachItem(goxPageFactory::createPageItemIterator(filter, this), [&](goxPageItem& item) {
            if (item.canModify())
                item.getUpdateQuery(query, options, false);
        });
        // Frames updated from caches the server could not fill would lose their content: the
        // relinked data stays, the values are not touched.
        update = fetched(query.getQueryRequests(), true, "relinkDocument");
    }
    if (update) {
        forEachItem(goxPageFactory::createPageItemIterator(filter, this), [&](goxPageItem& item) {
            if (item.canModify())
                item.update(options);
        });
    }

    goxTraceFlow::method(GOX_SITE, "relinkDocument", "doing document\n");
    // Runs even when the values could not be fetched: the frames are relinked by then, and the
    // document's own plans and sections have to follow them.
    if (fHelper)
        fHelper->relinkDocument(plans, sections);
    goxTraceFlow::method(GOX_SITE, "relinkDocument", "done\n");
    // False here means relinked without fresh values, whereas the false returned for missing
    // version details means that nothing was touched.
    return update;
}
