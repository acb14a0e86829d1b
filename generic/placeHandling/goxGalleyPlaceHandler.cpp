/*
 * Appends an object's filled template text to destination frames, version by version. The central
 * method, place, fetches the version mappings, takes a source frame from the template, collects
 * the data requests of its tags, prefetches them and then appends the frame's content on the
 * destination layers. The source and destination documents and the place data, whose destLocation
 * selects the frames, are shared through the base class. The prefetch has to come before the
 * append, and its cache is cleared before the next version begins. The keyletter check uses the
 * same source lookup but appends nothing.
 */
#include "goxGalleyPlaceHandler.h"

#include <vector>

#include "goxAttribID.h"
#include "goxDocument.h"
#include "goxKOVATextIterator.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPageItemText.h"
#include "goxQueryHolder.h"
#include "goxRef.h"
#include "goxReportError.h"
#include "goxVersionDetailList.h"
#include "goxVersionInterface.h"

namespace goxGalleyPlaceHandlerImpl {

// The document layers of the mappings the version owns itself, in key order: where its galley
// is filled.
std::vector<std::wstring> ownedLayers(const goxVersionDetail& version)
{
    // If version V1 maps T1 to D1 as its own and T2 to D2 as owned by V2, the result is D1 alone.
    // Two template layers that map to the same document layer yield it twice.
    std::vector<std::wstring> layers;
    for (const auto& [templateLayer, mapping] : version.layerMappings)
        if (mapping.ownerVersionID == version.versionID)
            layers.push_back(mapping.documentLayer);
    return layers;
}

// The template's frames: text frames, graphic frames and groups as a whole.
goxPageItemFilter sourceFilter()
{
    return goxPageItemFilter(true, true, true, false, false, false, true, false, false, false);
}

// The destination's text frames and tables, inside groups too.
goxPageItemFilter destinationFilter()
{
    return goxPageItemFilter(true, false, false, true, true, false, true, false, false, false);
}

}  // namespace goxGalleyPlaceHandlerImpl

goxGalleyPlaceHandler::goxGalleyPlaceHandler(goxDocument& source, goxDocument& destination, goxPlaceData& placeData)
    : goxPlaceHandler(&source, &destination, placeData)
{
}

goxGalleyPlaceHandler::~goxGalleyPlaceHandler() = default;

goxPageItem* goxGalleyPlaceHandler::locateSrcItem(const goxVersionDetail& version, bool singleVersion) const
{
    const goxPageItemFilter filter = goxGalleyPlaceHandlerImpl::sourceFilter();
    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(filter, fSource);
    std::unique_ptr<goxPageItem> result;
    bool nonText = false;
    bool another = false;
    // Without mappings a single version takes its frame from any layer.
    const bool onMappedLayers = !singleVersion || !version.layerMappings.empty();
    while (iterator && iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (!item)
            continue;
        // The mappings are keyed by template layer, so the item's own layer name is looked up
        // directly.
        if (onMappedLayers && !version.layerMappings.count(item->getLayerName()))
            continue;
        // A second frame on these layers ends the walk whether it holds text or not. Text followed
        // by a graphic sets another; a graphic followed by text sets nonText and still returns the
        // text frame. Both are reported.
        if (result) {
            another = true;
            break;
        }
        if (item->getPageItemTextHelper())
            result = std::move(item);
        else
            nonText = true;
    }
    if (!iterator || !result || nonText || another)
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVAGalleyTemplateErrorStringKey", goxLog::error);
    // Ownership passes to the caller; place and wantsKeyletter put the pointer straight into a
    // unique_ptr.
    return result.release();
}

// Tries one frame, the first that matches: when its append fails, no further frame on the layer is
// tried and the failure is returned.
int goxGalleyPlaceHandler::placeIntoDestination(const goxPageItemFilter& filter, const std::wstring& layer,
                                                const goxPageItem* source)
{
    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(filter, fDestination);
    const goxLocation at = fPlaceData->destLocation;
    while (iterator && iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (!item || !item->isInItemBox(at.x, at.y) || item->getLayerName() != layer)
            continue;
        return item->appendAppliedContentFrom(source, *fPlaceData, -1, -1) ? kAppended : kAppendFailed;
    }
    // A miss is merely traced here, because another owned layer may still take the object; place
    // reports it once all of the version's layers have been tried.
    goxTraceFlow::method(GOX_SITE, "goxGalleyPlaceHandler", "No destination on layer %ls", layer.c_str());
    return kNoDestination;
}

// Uses the same frame test as placeIntoDestination, so that the plan comes from a frame that the
// append will really reach. Change the two tests together, or the prefetch would ask under a
// different plan than the fill.
std::wstring goxGalleyPlaceHandler::destinationPlanID(const goxPageItemFilter& filter,
                                                     const std::vector<std::wstring>& layers) const
{
    const goxLocation at = fPlaceData->destLocation;
    for (const std::wstring& layer : layers) {
        std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(filter, fDestination);
        while (iterator && iterator->hasNext()) {
            std::unique_ptr<goxPageItem> item = iterator->get();
            if (item && item->isInItemBox(at.x, at.y) && item->getLayerName() == layer)
                return item->getPlaceDataHolder().planID;
        }
    }
    // No frame to append to: nothing is filled, and the requests stay as the template asked.
    return std::wstring();
}

bool goxGalleyPlaceHandler::place()
{
    const goxVersionDetailList versions = goxVersionInterface::it()->getMapping(fPlaceData->versionObjectIDs);
    // A true answer means a mismatch. Nothing is placed, yet the result is true, since false is
    // kept for a missing template frame or a failed append.
    if (checkLayerVersionMatch(versions)) {
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVALayerMismatchKey", goxLog::error);
        return true;
    }
    const bool several = versions.size() > 1;
    for (const goxVersionDetail& version : versions)
        if (!version.ownsALayer()) {
            // A single version may lack a layer of its own; without mappings it goes by the source
            // frame's layer. The break after the first such version keeps the alert to one,
            // however many versions are affected.
            if (several) {
                fVersionLayerWarning = false;
                goxShowAlert::method(GOX_SITE, "0xa7a00kKOVALogicVersionWithoutLayerStringKey", goxLog::error);
            }
            break;
        }

    bool result = true;
    bool nothingMounted = true;
    const goxPageItemFilter destination = goxGalleyPlaceHandlerImpl::destinationFilter();
    // What an append answered: a failure fails the placement, a success counts as mounted.
    auto note = [&](int answer) {
        // kNoDestination changes neither flag. If one version is appended and another finds no
        // frame, the result stays true and the closing alert is not shown.
        if (answer == kAppendFailed)
            result = false;
        else if (answer == kAppended)
            nothingMounted = false;
    };
    for (const goxVersionDetail& version : versions) {
        if (several && !version.ownsALayer()) {
            goxLogMessage::warning(GOX_SITE, "goxGalleyPlaceHandler::place skipped version %ls - doesn't own a layer",
                                   version.versionID.c_str());
            continue;
        }
        std::unique_ptr<goxPageItem> source(locateSrcItem(version, versions.size() == 1));
        if (!source) {
            result = false;
            continue;
        }
        // Several versions always go by their mappings. A single one without mappings is placed on
        // the destination layer that has the same name as the source frame's layer.
        const bool mapped = several || !version.layerMappings.empty();
        goxQueryHolder query(*fPlaceData);
        goxVersionDetailList queried;
        // The mapped query is given all versions, not just the current one; the unmapped one gets
        // a mapping built from the source frame's layer.
        if (mapped)
            queried = versions;
        else
            queried.push_back(goxVersionDetail::createSimpleMap(version, source->getLayerName()));
        source->addDBQueryTo(query, queried, fPlaceData->getObjectRef(), -1, -1);
        // The template's tags ask without a plan; once appended they are filled in the destination
        // frame under the plan that frame was placed for. The prefetch asks under that plan, so
        // that the fill finds its values in the caches instead of asking the server again.
        std::vector<goxObjectDetailRequest> requests = query.getQueryRequests();
        const std::wstring plan = destinationPlanID(
            destination, mapped ? goxGalleyPlaceHandlerImpl::ownedLayers(version)
                                : std::vector<std::wstring>{source->getLayerName()});
        // Requests that already name a plan keep it.
        for (goxObjectDetailRequest& request : requests)
            if (request.plan.empty())
                request.plan = plan;
        goxObjectRetrievalInterface::it()->prefetchData(requests, true);

        if (mapped) {
            bool placedHere = false;
            for (const auto& [templateLayer, mapping] : version.layerMappings) {
                if (mapping.ownerVersionID != version.versionID)
                    continue;
                const int answer = placeIntoDestination(destination, mapping.documentLayer, source.get());
                note(answer);
                // A failed append also counts as having found a destination, so the version is not
                // reported as lacking one on top of the failure.
                placedHere = placedHere || answer != kNoDestination;
            }
            if (!placedHere)
                goxReportError::method(GOX_SITE, "No Destination item found for galley mount of version %ls",
                                       version.versionID.c_str());
        } else {
            const int answer = placeIntoDestination(destination, source->getLayerName(), source.get());
            note(answer);
            if (answer == kNoDestination)
                goxReportError::method(GOX_SITE, "No Destination item found for galley mount of version %ls",
                                       version.versionID.c_str());
        }
        // The continue for a missing source frame skips this call, but nothing has been prefetched
        // by then.
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }
    // An empty version list ends here as well: the alert is shown and the result is still true.
    if (nothingMounted)
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVANoDataMountedKey", goxLog::error);
    return result;
}

// Looks through the versions' source frames and stops at the first keyletter reference.
// locateSrcItem reports a faulty template here too, so asking can show its alert.
bool goxGalleyPlaceHandler::wantsKeyletter() const
{
    const goxVersionDetailList versions = goxVersionInterface::it()->getMapping(fPlaceData->versionObjectIDs);
    const goxAttribID keyletter = goxAttribID::Factory::createKeyletter();
    for (const goxVersionDetail& version : versions) {
        std::unique_ptr<goxPageItem> source(locateSrcItem(version, versions.size() == 1));
        auto* text = dynamic_cast<goxPageItemText*>(source.get());
        // The cast gives null for a missing source frame as well as for an item of another type,
        // so this test covers both and moves on to the next version.
        if (!text || !text->getPageItemTextHelper())
            continue;
        goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
        while (iterator && iterator->next() != goxKOVATextIterator::kNone) {
            bool skipped = false;
            std::unique_ptr<goxRef> reference = text->getRefHandler(iterator, skipped, nullptr);
            // The reference can be null for a text element, hence the test before the comparison;
            // a comparison result of 0 means the same attribute.
            if (reference && reference->getAttribID().attribIDCompare(keyletter) == 0)
                return true;
        }
    }
    return false;
}
