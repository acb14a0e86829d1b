// Questions about the frames of a document as a whole: frame IDs unique per page, the frames'
// data, the placed objects per page and version, layer versions and transformations.
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemIterator.h"
#include "goxQueryHolder.h"
#include "goxReportError.h"
#include "goxVersionInterface.h"

namespace {

// Text, asset, group and table frames, groups entered, the host's layout test, whole tables.
goxPageItemFilter frameIDFilter()
{
    return goxPageItemFilter(true, true, true, true, true, true, true, false, false, false);
}

// Text, asset and table frames, groups entered, the host's layout test, whole tables.
goxPageItemFilter frameDataFilter()
{
    return goxPageItemFilter(true, true, false, true, true, true, true, false, false, false);
}

// Text, asset and table frames, groups entered, whole tables, master spreads too: every frame
// whose references can show a layer's version.
goxPageItemFilter mountedLayerFilter()
{
    return goxPageItemFilter(true, true, false, true, true, false, true, true, false, false);
}

}  // namespace

// Tells whether the ID is still free on the page the frame stands on. Other pages are not looked
// at, which matches ensureUniqueFrameIDs, where uniqueness also holds per page. An empty ID is
// refused without a report, while a missing helper or iterator is reported and refused too.
bool goxDocument::canSetFrameID(goxPageItem* frame, const std::wstring& id)
{
    if (!fHelper || !frame || !frame->getHelper()) {
        goxReportError::method(GOX_SITE, "Document problem for canSetFrameID");
        return false;
    }
    if (id.empty())
        return false;
    // Kept in a named local because the filter must outlive the iterator made from it.
    const goxPageItemFilter filter = frameIDFilter();
    std::unique_ptr<goxPageItemIterator> iterator =
        fHelper->createPageItemIteratorForNthPage(filter, frame->getHelper()->getPageIndex());
    if (!iterator) {
        goxReportError::method(GOX_SITE, "iterator problem for canSetFrameID");
        return false;
    }
    bool free = true;
    forEachPageItem(std::move(iterator), [&](std::unique_ptr<goxPageItem>& other) {
        // The walk also meets the frame itself, as an object of the iterator's own, so the frames
        // are compared by value and not by pointer. A frame may therefore be given the ID it
        // already has.
        if (free && other->getKOVAPageItemData().frameID == id && *other != *frame)
            free = false;
    });
    return free;
}

// Goes over each page twice: the first pass notes which frame owns each ID, the second gives new
// IDs to frames without one or with one that belongs to another frame. True means that a duplicate
// was replaced; filling in missing IDs alone does not count.
bool goxDocument::ensureUniqueFrameIDs()
{
    if (!fHelper) {
        goxReportError::method(GOX_SITE, "Document problem for ensureUniqueFrameIDs");
        return false;
    }
    const goxPageItemFilter filter = frameIDFilter();
    bool replaced = false;
    for (int page = 0; page < fHelper->getNumPages(); ++page) {
        // Starts empty for every page, so the same ID may occur on two different pages.
        UsedIDMap used;
        std::unique_ptr<goxPageItemIterator> first = fHelper->createPageItemIteratorForNthPage(filter, page);
        if (!first) {
            goxReportError::method(GOX_SITE, "iterator problem for ensureUniqueFrameIDs");
            return false;
        }
        forEachPageItem(std::move(first), [&](std::unique_ptr<goxPageItem>& frame) {
            const std::wstring& id = frame->getKOVAPageItemData().frameID;
            // The first frame met with an ID keeps it. The whole page has to be recorded before
            // anything is changed, or a generated ID could collide with one that a later frame
            // already carries.
            if (!id.empty() && !used.count(id))
                used[id] = goxPageFactory::getPageItemIDData(*frame).toString();
        });
        std::unique_ptr<goxPageItemIterator> second = fHelper->createPageItemIteratorForNthPage(filter, page);
        if (!second) {
            goxReportError::method(GOX_SITE, "iterator problem for ensureUniqueFrameIDs");
            return false;
        }
        forEachPageItem(std::move(second), [&](std::unique_ptr<goxPageItem>& frame) {
            goxKOVAPageItemDataHolder data = frame->getKOVAPageItemData();
            const std::wstring uid = goxPageFactory::getPageItemIDData(*frame).toString();
            const std::wstring id = data.frameID;
            if (id.empty()) {
                // A frame without an ID takes its own page item ID as the base, with a suffix only
                // if that text is already in use on the page.
                assignUniqueID(data, uid, uid, used, frame);
                return;
            }
            const auto owner = used.find(id);
            if (owner == used.end()) {
                goxReportError::method(GOX_SITE, "Should not be possible - item not found in map");
            } else if (owner->second != uid) {
                // Example: frames A, B and C carry "x", "x" and "x-1". The first pass records x
                // for A and x-1 for C, so B finds x owned by A, skips x-1 and becomes "x-2". A and
                // C stay as they are.
                assignUniqueID(data, id, uid, used, frame);
                replaced = true;
            }
        });
    }
    return replaced;
}

// Tries the base itself, then base-1, base-2 and so on until one is not in the map. The result is
// entered in the map at once, so that the next call for the same page cannot hand it out again.
void goxDocument::assignUniqueID(goxKOVAPageItemDataHolder& data, const std::wstring& base, const std::wstring& owner,
                                 UsedIDMap& used, std::unique_ptr<goxPageItem>& frame)
{
    data.frameID = base;
    for (int n = 1; used.count(data.frameID); ++n)
        data.frameID = base + L"-" + std::to_wstring(n);
    // Without a frame the ID is still put into the data and reserved in the map, but nothing is
    // written to the document.
    if (frame)
        frame->setKOVAPageItemData(data);
    used[data.frameID] = owner;
}

std::map<goxPageItemIDData, goxKOVAPageItemDataHolder> goxDocument::getPageItemDataHolders()
{
    std::map<goxPageItemIDData, goxKOVAPageItemDataHolder> result;
    const goxPageItemFilter filter = frameDataFilter();
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, this), [&](std::unique_ptr<goxPageItem>& frame) {
        result[goxPageFactory::getPageItemIDData(*frame)] = frame->getKOVAPageItemData();
    });
    return result;
}

// One query collects the update data of all the frames, and its requests are the answer.
std::vector<goxObjectDetailRequest> goxDocument::getPlacedObjects()
{
    goxQueryHolder query;
    const goxPageItemFilter filter = frameDataFilter();
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, this),
            [&](std::unique_ptr<goxPageItem>& frame) { frame->getUpdateData(query, false); });
    return query.getQueryRequests();
}

// Works in two steps. Frames that record applied versions are filed under those at once; the
// others wait until the whole page has been read, because their versions are worked out from their
// layer. Without a helper or an iterator the map is empty and `fetched` stays true; only a failed
// version lookup sets it to false.
goxDocument::PlaceMap goxDocument::getPlacedItemList(int page, bool* fetched) const
{
    if (fetched)
        *fetched = true;
    PlaceMap result;
    if (!fHelper)
        return result;
    std::unique_ptr<goxPageItemIterator> iterator =
        fHelper->createPageItemIteratorForNthPage(goxSpaceUsageModel::getPageItemFilter(), page);
    if (!iterator)
        return result;
    const std::wstring noteLayer = goxKOVAUtils::getKOVAAppDataHolder(false).getNoteLayer();
    struct Unversioned {
        std::wstring layer;
        std::set<goxKOVAObjectRef> objects;
        goxSpaceUsageModel::FrameInfo info;
    };
    // A frame further on may still show which versions its layer carries, so these cannot be filed
    // during the walk.
    std::vector<Unversioned> unversioned;
    std::map<std::wstring, std::set<std::wstring>> layerVersions;
    std::set<std::wstring> pageVersions;
    forEachPageItem(std::move(iterator), [&](std::unique_ptr<goxPageItem>& frame) {
        const std::wstring layer = frame->getLayerName();
        // Frames on the note layers are left out completely: they add neither objects nor space
        // usage.
        if (layer == noteLayer || layer == L"ActualNotes")
            return;
        Unversioned record{layer, {}, {}};
        frame->addPlacedObjects(record.objects);
        frame->getSpaceUsage(record.info);
        const auto& applied = frame->getKOVAPageItemData().appliedVersions;
        if (applied.empty()) {
            unversioned.push_back(record);
            return;
        }
        std::set<std::wstring>& versions = layerVersions[layer];
        for (const std::wstring& version : applied) {
            versions.insert(version);
            setVersionPlaceMapEntry(version, result, record.objects, layer, record.info);
            pageVersions.insert(version);
        }
    });
    if (unversioned.empty())
        return result;
    bool versionsFetched = true;
    const goxVersionDetailList details = goxVersionInterface::it()->getMapping(
        std::vector<std::wstring>(pageVersions.begin(), pageVersions.end()), &versionsFetched);
    if (!versionsFetched) {
        // Without the layer mappings the unversioned frames would all be filed under no version.
        goxLogMessage::error(GOX_SITE, "getPlacedItemList: the version details could not be fetched\n");
        if (fetched)
            *fetched = false;
        // The frames already filed are dropped too, so a caller never takes part of a page for the
        // whole.
        return PlaceMap();
    }
    for (const Unversioned& frame : unversioned) {
        // First choice: the versions that other frames on the same layer record. If those on layer
        // "A" record V1 and V2, an unversioned frame on "A" is filed under both.
        const auto known = layerVersions.find(frame.layer);
        if (known != layerVersions.end() && !known->second.empty()) {
            for (const std::wstring& version : known->second)
                setVersionPlaceMapEntry(version, result, frame.objects, frame.layer, frame.info);
            continue;
        }
        // Second choice: the mappings of the versions used on this page. If only V2 maps a
        // template layer onto the document layer "B", a frame on "B" is filed under V2; if several
        // versions map onto it, each of them gets the frame.
        bool matched = false;
        for (const goxVersionDetail& detail : details)
            for (const auto& [templateLayer, mapping] : detail)
                if (mapping.documentLayer == frame.layer) {
                    setVersionPlaceMapEntry(detail.versionID, result, frame.objects, frame.layer, frame.info);
                    matched = true;
                }
        // A single version that maps no layers takes the frame whatever its layer is. Otherwise a
        // frame that matched nothing goes under the empty version ID, so that it is not lost from
        // the map.
        if (details.size() == 1 && details.front().empty())
            setVersionPlaceMapEntry(details.front().versionID, result, frame.objects, frame.layer, frame.info);
        else if (!matched)
            setVersionPlaceMapEntry(L"", result, frame.objects, frame.layer, frame.info);
    }
    return result;
}

// Gathers the versions per layer from getPlacedItemList, for one page or, with a negative page,
// for all. In a document of three pages, -1 reads pages 0, 1 and 2, 1 reads only page 1, and 5
// reads none and gives an empty map.
std::map<std::wstring, std::set<std::wstring>> goxDocument::getLayerVersionUsage(int page, bool* fetched) const
{
    if (fetched)
        *fetched = true;
    std::map<std::wstring, std::set<std::wstring>> result;
    if (!fHelper)
        return result;
    const int pages = fHelper->getNumPages();
    for (int current = page < 0 ? 0 : page; current < pages; ++current) {
        bool pageFetched = true;
        const PlaceMap placedItems = getPlacedItemList(current, &pageFetched);
        if (!pageFetched) {
            if (fetched)
                *fetched = false;
            // One page that could not be resolved discards the pages before it as well, since a
            // partial usage map would look complete.
            return {};
        }
        for (const auto& [version, placed] : placedItems)
            for (const std::wstring& layer : placed.layers)
                if (!layer.empty() && !version.empty())
                    result[layer].insert(version);
        if (page >= 0)
            break;
    }
    return result;
}

goxLayerMap goxDocument::getMountedLayerVersionData()
{
    goxLayerMap map;
    const goxPageItemFilter filter = mountedLayerFilter();
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, this),
            [&](std::unique_ptr<goxPageItem>& frame) { frame->getMountedLayerVersionData(map); });
    return map;
}

// As above, but the walk ends as soon as the probe reports that it is done, which spares reading
// the rest of a large document. A probe that is done beforehand starts no walk.
goxLayerMap goxDocument::getMountedLayerVersionData(goxLayerVersionProbe& probe)
{
    if (probe.done())
        return probe.mounted();
    const goxPageItemFilter filter = mountedLayerFilter();
    forEachPageItemWhile(goxPageFactory::createPageItemIterator(filter, this),
            [&](std::unique_ptr<goxPageItem>& frame) {
                frame->addMountedLayerVersions(probe);
                return !probe.done();
            });
    return probe.mounted();
}

void goxDocument::findInvalidTransformations(std::set<AttributeTransformation>& found) const
{
    // Text frames, groups entered, master spreads included. removeTransformations uses the same
    // values, so that it reaches the frames whose transformations are found here; change both
    // together.
    const goxPageItemFilter filter(true, false, false, false, true, false, true, true, false, false);
    // The iterator factory takes a non-const document, hence the cast in this const method.
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, const_cast<goxDocument*>(this)),
            [&](std::unique_ptr<goxPageItem>& frame) { frame->findInvalidTransformations(found); });
}

bool goxDocument::removeTransformations(const std::set<AttributeTransformation>& transformations)
{
    bool result = true;
    const goxPageItemFilter filter(true, false, false, false, true, false, true, true, false, false);
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, this), [&](std::unique_ptr<goxPageItem>& frame) {
        // A frame that fails does not stop the walk: the others are still processed, and the
        // failure shows only in the result. A document without matching frames gives true.
        if (!frame->removeAttributeTransformations(transformations))
            result = false;
    });
    return result;
}

// Creates the version's entry on first use. Layers and objects are merged as sets, while the
// frame's space usage is appended on every call, so a frame with two versions is listed once under
// each.
void goxDocument::setVersionPlaceMapEntry(const std::wstring& versionID, PlaceMap& map,
                                          const std::set<goxKOVAObjectRef>& objects, const std::wstring& layerName,
                                          const goxSpaceUsageModel::FrameInfo& frame) const
{
    PlaceData& entry = map[versionID];
    entry.layers.insert(layerName);
    entry.objects.insert(objects.begin(), objects.end());
    entry.frames.push_back(frame);
}
