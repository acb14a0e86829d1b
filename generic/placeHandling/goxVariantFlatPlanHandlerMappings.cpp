// The variant flat plan handler's version mappings: the plain mount of the variant, page and
// layout pickups that take the layers already in the document over, the layout placement's layer
// tables, and the names of variant layers.
#include <algorithm>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPlaceData.h"
#include "goxReportError.h"
#include "goxVariantFlatPlanHandler.h"
#include "goxVersionInterface.h"

namespace goxVariantFlatPlanHandlerMappings {

// Works out which document layer each template layer of the mounted variant goes to, as version
// details that carry layer mappings. getVersionMapping chooses between the plain mapping, the page
// pickup and the layout pickup. Each of the three fills a mutable member list while it is empty
// and answers that list on later calls, so a pickup list must be emptied before a new mount can be
// mapped. The front detail collects the mount's own layers, and details behind it stand for price
// variants. The layout pickup hooks only read the pickup list, so a pickup mapping has to be built
// before they are called.
const char* const TRACE_CATEGORY = "goxVariantPlanHandler";

// Adds to the detail the mapping of a layer taken over by the variant: a name without " - " goes
// whole behind the display name and " - ", else the part from its last " - " on follows it.
void mapTakenOverLayer(goxVersionDetail& detail, const std::wstring& layer, const std::wstring& mountName)
{
    // Searches from the end because a display name can itself contain " - ". With the mount name
    // "Sport", the layer "Base (Std - North) - Text" becomes "Sport - Text", where a search from
    // the front would give "Sport - North) - Text". A plain "Text" also becomes "Sport - Text".
    const size_t suffix = layer.rfind(goxVariantFlatPlanHandler::LAYER_SUFFIX);
    if (suffix == std::wstring::npos)
        detail.addMappings({layer}, mountName + goxVariantFlatPlanHandler::LAYER_SUFFIX, false);
    else
        detail.addMappings({layer}, mountName + layer.substr(suffix), true);
}

}  // namespace goxVariantFlatPlanHandlerMappings

using goxVariantFlatPlanHandlerMappings::mapTakenOverLayer;

// A true result promises the callers exactly one detail without mappings, which is what lets them
// use front() and add their own mappings to it.
bool goxVariantFlatPlanHandler::fetchForVariant(const goxPlaceData& placeData, goxVersionDetailList& list) const
{
    // Starts as true, so only a call that sets it to false counts as a failed fetch.
    bool fetched = true;
    list = goxVersionInterface::it()->getMapping(placeData.versionObjectIDs, &fetched);
    if (!fetched) {
        // Not taken for a version the server does not know: nothing is mapped, and the next
        // call asks again.
        list.clear();
        goxReportError::method(GOX_SITE, "The version details of the variant mount could not be fetched\n");
        return false;
    }
    // The size is tested first, so front() is never reached on an empty list. The list is kept
    // here: the service's own details become the caller's answer, and a list that is not empty is
    // not fetched again.
    if (list.size() != 1 || !list.front().empty()) {
        goxLogMessage::warning(GOX_SITE, "Variant mount layer mapping overridden\n");
        return false;
    }
    return true;
}

// The plan's mount layers win over the document's. A document without a helper gives an empty set,
// so no layer is mapped.
std::set<std::wstring> goxVariantFlatPlanHandler::layersToMap(const goxDocument& document) const
{
    const std::vector<std::wstring> mountLayers = getMountLayers();
    if (!mountLayers.empty())
        return std::set<std::wstring>(mountLayers.begin(), mountLayers.end());
    return document.getHelper() ? document.getHelper()->getLayers(false) : std::set<std::wstring>();
}

goxVersionDetailList goxVariantFlatPlanHandler::getVersionMapping(const goxPlaceData& placeData,
                                                                  const goxDocument& document) const
{
    // Tested before the mount type: a plan that picks a page up uses the page mapping whatever the
    // mount type is.
    if (!fPagePlan.pickupPage.empty())
        return getPagePickupVersionMapping(document, placeData);
    if (placeData.mountType == 3)
        return getPickupVersionMapping(document, placeData);
    // The plain mapping is made once, from the first call's place data.
    if (fMountVersionDetailList.empty() && fetchForVariant(placeData, fMountVersionDetailList))
        fMountVersionDetailList.front().addMappings(layersToMap(document), getMountVariantName() + LAYER_SUFFIX,
                                                    false);
    return fMountVersionDetailList;
}

// Tries the most exact match first for each version and goes on only while nothing was mapped: the
// version ID on a mounted layer, then the mount variant's name at the start of a layer name, then
// the base variant by ID and by name, and at last the plain mapping by layers.
goxVersionDetailList goxVariantFlatPlanHandler::getPagePickupVersionMapping(const goxDocument& document,
                                                                            const goxPlaceData& placeData) const
{
    if (fPickupVersionDetailList.empty() && fetchForVariant(placeData, fPickupVersionDetailList)) {
        // Reading the layers' versions walks the document without changing it.
        const goxLayerMap layerMap = const_cast<goxDocument&>(document).getMountedLayerVersionData();
        const std::wstring mountName = getMountVariantName();
        for (const std::wstring& versionID : placeData.versionObjectIDs) {
            if (addPickupMappingFromVersionID(layerMap, versionID) ||
                addPickupMappingFromVersionName(layerMap, mountName, L""))
                continue;
            // Only the mount variant itself may fall back on its base; any other requested version
            // goes straight to the mapping by layers.
            if (!fBaseVariantID.empty() && versionID == fMountVariantID &&
                (addPickupMappingFromVersionID(layerMap, fBaseVariantID) ||
                 addPickupMappingFromVersionName(layerMap, mountName, getBaseVariantName())))
                continue;
            addPickupMappingByLayers(document, mountName);
        }
    }
    traceLayoutMapping();
    return fPickupVersionDetailList;
}

// Answers false without changing anything when no mounted layer holds the version, so the caller
// can try its next way of matching.
bool goxVariantFlatPlanHandler::addPickupMappingFromVersionID(const goxLayerMap& layerMap,
                                                              const std::wstring& versionID) const
{
    const auto mounted = std::find_if(layerMap.begin(), layerMap.end(),
                                      [&](const auto& entry) { return entry.second.versionObjectID == versionID; });
    if (mounted == layerMap.end() || fPickupVersionDetailList.empty())
        return false;
    // The empty prefix leaves the layer's name as it is, since the layer already belongs to this
    // version.
    fPickupVersionDetailList.front().addMappings({mounted->first}, L"", false);

    // Every layer holding one of the variant's price variants keeps its name too, under a detail
    // of that price version.
    const goxVersionDetail first = fPickupVersionDetailList.front();
    // Price variants are looked up in the plan, so a version that the plan lacks gets its own
    // mapping but no price details.
    for (const goxPagePlan::Variant& variant : fPagePlan.variants) {
        if (variant.versionObjectID != versionID)
            continue;
        for (const goxPagePlan::Variant& price : variant.priceVariants)
            for (const auto& [layer, details] : layerMap) {
                if (details.versionObjectID != price.versionObjectID)
                    continue;
                // Starts from the front detail so that fields such as the context and workspace
                // carry over; the version and the mappings are then replaced. A price version
                // found on two layers yields two details with the same version ID.
                goxVersionDetail priceDetail = first;
                priceDetail.versionID = price.versionObjectID;
                priceDetail.layerMappings.clear();
                priceDetail.addMappings({layer}, L"", false);
                fPickupVersionDetailList.push_back(priceDetail);
            }
    }
    return true;
}

bool goxVariantFlatPlanHandler::addPickupMappingFromVersionName(const goxLayerMap& layerMap,
                                                                const std::wstring& mountName,
                                                                std::wstring name) const
{
    if (fPickupVersionDetailList.empty())
        return false;
    // An empty name stands for the mount variant's display name. When the plan lacks the base
    // variant, its name is empty and the search only repeats the one that has just failed, which
    // leads on to the mapping by layers.
    const std::wstring needle = name.empty() ? mountName : name;
    bool matched = false;
    // Runs through the whole map, without stopping at the first hit, so that every layer with the
    // name in front is taken over.
    for (const auto& [layer, details] : layerMap)
        if (layer.compare(0, needle.size(), needle) == 0) {
            mapTakenOverLayer(fPickupVersionDetailList.front(), layer, mountName);
            matched = true;
        }
    return matched;
}

void goxVariantFlatPlanHandler::addPickupMappingByLayers(const goxDocument& document,
                                                         const std::wstring& mountName) const
{
    // front() needs an element, and the list stays empty when the version details could not be
    // fetched.
    if (!fPickupVersionDetailList.empty())
        fPickupVersionDetailList.front().addMappings(layersToMap(document), mountName + LAYER_SUFFIX, false);
}

// Looks for the version on the mounted layers first and otherwise for a frame that was placed from
// the same object. When neither is found, the detail stays without mappings, and because the list
// is no longer empty, later calls do not walk the document again.
goxVersionDetailList goxVariantFlatPlanHandler::getPickupVersionMapping(const goxDocument& document,
                                                                        const goxPlaceData& placeData) const
{
    if (fPickupVersionDetailList.empty() && fetchForVariant(placeData, fPickupVersionDetailList)) {
        goxDocument& walked = const_cast<goxDocument&>(document);
        const goxLayerMap layerMap = walked.getMountedLayerVersionData();
        const goxPageItemFilter filter(true, true, true, true, true, false, true, false, false, false);
        for (const std::wstring& versionID : placeData.versionObjectIDs) {
            // Without an object reference there is nothing to compare the frames with, so the walk
            // is skipped.
            if (addPickupMappingFromVersionID(layerMap, versionID) || placeData.getObjectRef().empty())
                continue;
            // The first frame placed from the same object, on a layer mounted in the pickup
            // version's context and workspace, decides whose layers are taken over.
            std::unique_ptr<goxPageItemIterator> frames = goxPageFactory::createPageItemIterator(filter, &walked);
            while (frames && frames->hasNext()) {
                const std::unique_ptr<goxPageItem> item = frames->get();
                if (!item) {
                    goxLogMessage::error(GOX_SITE, "Problem with obtaining page item from iterator");
                    continue;
                }
                if (!item->getPlaceDataHolder().objectMatch(placeData.getObjectRef()))
                    continue;
                const auto layer = layerMap.find(item->getLayerName());
                const goxVersionDetail& first = fPickupVersionDetailList.front();
                // A frame on a layer without version data cannot tell whose layers to take over,
                // so the walk goes on to the next frame.
                if (layer == layerMap.end() || layer->second.contextID != first.contextID ||
                    layer->second.workspaceID != first.workspaceID)
                    continue;
                const std::wstring mountName = getMountVariantName();
                // Takes over every layer of the matched frame's version, not just the frame's own.
                // If "Base - Text" and "Base - Images" hold that version and the mount name is
                // "Sport", they map to "Sport - Text" and "Sport - Images".
                for (const auto& [name, details] : layerMap)
                    if (details.versionObjectID == layer->second.versionObjectID)
                        mapTakenOverLayer(fPickupVersionDetailList.front(), name, mountName);
                break;
            }
        }
    }
    traceLayoutMapping();
    return fPickupVersionDetailList;
}

void goxVariantFlatPlanHandler::traceLayoutMapping() const
{
    goxLog* log = goxLog::it();
    // Leaves early so that the text is put together only when the trace is on.
    if (!log || !log->isOn(goxLog::debug, goxVariantFlatPlanHandlerMappings::TRACE_CATEGORY))
        return;
    std::wstring text;
    for (const goxVersionDetail& detail : fPickupVersionDetailList)
        text += detail.toString();
    goxTraceFlow::method(GOX_SITE, goxVariantFlatPlanHandlerMappings::TRACE_CATEGORY, "layout mapping is %ls\n",
                         text.c_str());
}

void goxVariantFlatPlanHandler::storeLayoutPickupMappingInfo(
    std::set<std::wstring>& templateLayers, std::map<std::wstring, std::set<std::wstring>>& templateToDocLayers,
    std::map<std::wstring, goxVersionDetail>& ownerVersions,
    std::map<std::wstring, std::set<std::wstring>>& versionIDs) const
{
    for (const goxVersionDetail& detail : fPickupVersionDetailList)
        for (const auto& [templateLayer, mapping] : detail) {
            templateLayers.insert(templateLayer);
            // The table covers the whole list at once, so it is fetched for the first mapping
            // only; a table the caller has already filled is left alone.
            if (templateToDocLayers.empty())
                templateToDocLayers = fPickupVersionDetailList.getTemplateToDocLayerMapping({});
            // When several details map the same template layer, the last one sets the owner, while
            // the version IDs of all of them are collected.
            ownerVersions[templateLayer] = goxVersionDetail::ownerOf(mapping);
            versionIDs[templateLayer].insert(detail.versionID);
        }
}

bool goxVariantFlatPlanHandler::includeItemInLayoutPickup(const std::unique_ptr<goxPageItem>& item) const
{
    // An empty list means that no pickup mapping is at hand to judge by, so the item is refused
    // and the error logged.
    if (fPickupVersionDetailList.empty()) {
        goxLogMessage::error(GOX_SITE, "Invalid fPickupVersionDetailList size %d\n", 0);
        return false;
    }
    // A null item is looked up under an empty layer name instead of being dereferenced.
    const std::wstring layer = item ? item->getLayerName() : std::wstring();
    return std::any_of(fPickupVersionDetailList.begin(), fPickupVersionDetailList.end(),
                       [&](const goxVersionDetail& detail) { return detail.layerMappings.count(layer) != 0; });
}

std::vector<std::wstring> goxVariantFlatPlanHandler::getMountLayers() const
{
    const auto variant = fPlanVariants.find(fMountVariantID);
    return variant == fPlanVariants.end() ? std::vector<std::wstring>() : variant->second.mountLayers;
}

bool goxVariantFlatPlanHandler::isVersionUsedByMountVariant(const std::wstring& versionID) const
{
    const auto variant = fPlanVariants.find(fMountVariantID);
    // Comes before the comparison of IDs, so even the mount variant's own ID answers false when
    // the plan does not contain the variant.
    if (variant == fPlanVariants.end())
        return false;
    if (versionID == fMountVariantID)
        return true;
    return std::any_of(variant->second.priceVariants.begin(), variant->second.priceVariants.end(),
                       [&](const goxPagePlan::Variant& price) { return price.versionObjectID == versionID; });
}

std::wstring goxVariantFlatPlanHandler::getDestMountVariantLayerName(goxDocument& document, const std::wstring& layer,
                                                                     const std::wstring& baseName,
                                                                     const std::wstring& variantName)
{
    // A short-lived layer handler is built just for its naming rule, which keeps the names given
    // here the same as those used when variant content is copied.
    return MountVariantHandler(*this, document).getDestLayerName(layer, baseName, variantName);
}
