// Copying frames from one document into another: template frames onto a destination page, their
// layer versions brought into line with the destination's versions (asking the user once per
// version), and everything another document holds from a page plan picked up onto a page here.
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxKOVAStringSupport.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPlanMountRef.h"
#include "goxReportError.h"
#include "goxVersionInterface.h"

// The document's log lines go to its own category, whichever of its sources writes them.
#define DOCUMENT_SITE "goxDocument.cpp", __LINE__, __func__

namespace {

// The version a copy on the layer is moved to: the owner of the first mapping onto that document
// layer in the list, else the only version when it maps no layers, else no version.
LayerVersionDetails targetVersion(const goxVersionDetailList& versions, const std::wstring& layer)
{
    LayerVersionDetails target;
    for (const goxVersionDetail& version : versions)
        for (const auto& [templateLayer, mapping] : version)
            if (mapping.documentLayer == layer) {
                target.versionObjectID = mapping.ownerVersionID;
                target.contextID = mapping.ownerContextID;
                target.workspaceID = mapping.ownerWorkspaceID;
                return target;
            }
    if (versions.size() == 1 && versions.front().empty()) {
        target.versionObjectID = versions.front().versionID;
        target.contextID = versions.front().contextID;
        target.workspaceID = versions.front().workspaceID;
    }
    return target;
}

// Asks whether copies showing the version on the layer are to show the target version instead.
bool agreeToVersionChange(const std::wstring& version, const std::wstring& layer, const std::wstring& target)
{
    const std::wstring message = goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADifferentVersionOnLayer1Key") +
                                 L" " + version + L" " +
                                 goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADifferentVersionOnLayer2Key") +
                                 L" " + layer + L" " +
                                 goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADifferentVersionOnLayer3Key") +
                                 L" " + target + L" " +
                                 goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADifferentVersionOnLayer4Key");
    return goxShowQuestion::method(GOX_SITE, "", message);
}

}  // namespace

void goxDocument::copyToDestination(goxDocument& destination, long pageIndex, double yOffset, double xOffset,
                                    const std::set<goxPageItem*>& items, const goxVersionDetailList& versions,
                                    const std::map<std::wstring, std::set<std::wstring>>& layers, std::vector<goxPageItem*>& copies)
{
    // The host copies between two host documents: without either there is nothing to copy.
    if (!fHelper || !destination.fHelper)
        return;
    std::vector<goxPageItem*> made;
    fHelper->copyToDestination(pageIndex, yOffset, xOffset, items, destination.fHelper, layers, made);

    std::map<std::wstring, bool> removeVersion;  // the user's answer per mounted version
    for (goxPageItem* copy : made) {
        if (!copy)
            continue;
        goxLayerMap map;
        copy->getMountedLayerVersionData(map);
        if (map.empty()) {
            copies.push_back(copy);
            continue;
        }
        const std::wstring mountedLayer = map.begin()->first;
        const std::wstring mountedVersion = map.begin()->second.versionObjectID;
        const LayerVersionDetails target = targetVersion(versions, mountedLayer);
        auto answer = removeVersion.find(mountedVersion);
        if (answer == removeVersion.end()) {
            const bool agreed = agreeToVersionChange(mountedVersion, mountedLayer, target.versionObjectID);
            if (agreed)
                goxLogMessage::error(DOCUMENT_SITE, "Found layer version mismatch on layer(%ls) mapping to version(%ls)",
                                     mountedLayer.c_str(), target.versionObjectID.c_str());
            answer = removeVersion.emplace(mountedVersion, !agreed).first;
        }
        if (answer->second) {
            copy->destroy();
            delete copy;
            continue;
        }
        map[copy->getLayerName()] = target;
        copy->layerAction(map, false, false, goxPageItem::KeepMatchingValue, false);
        copies.push_back(copy);
    }
}

bool goxDocument::pickupPlanItems(const goxDocument& source, const goxKOVAObjectRef& plan,
                                  const std::vector<std::wstring>& versionIDs, const goxObjectDetail& planDetail,
                                  int pageIndex)
{
    if (!fHelper || pageIndex >= fHelper->getNumPages() || !source.fHelper)
        return false;
    // Copies made with layer mappings or plan versions that could not be fetched would land on
    // the wrong layers and record no versions: both lookups are checked before anything is copied.
    const auto notFetched = [] {
        goxLogMessage::error(GOX_SITE, "pickupPlanItems: the version details could not be fetched - nothing is "
                                       "picked up\n");
        return false;
    };
    bool versionsFetched = true;
    const goxVersionDetailList versions = goxVersionInterface::it()->getMapping(versionIDs, &versionsFetched);
    if (!versionsFetched)
        return notFetched();
    goxDocumentHelper::LayerMapping layers;
    for (const goxVersionDetail& version : versions)
        for (const auto& [templateLayer, mapping] : version)
            layers[mapping.documentLayer] = {mapping.documentLayer};

    int sourcePage = -1;
    bool found = false;
    for (const auto& [page, planID] : source.getPageToPlanMap())
        if (planID == plan.getObjectID()) {
            sourcePage = page;
            found = true;
            break;
        }
    if (!found || sourcePage == -1)
        return true;
    goxLocation sourceOrigin;
    goxLocation targetOrigin;
    if (!source.fHelper->getPageNCoordinates(sourcePage, sourceOrigin) ||
        !fHelper->getPageNCoordinates(fHelper->getPageNumber(pageIndex), targetOrigin))
        return false;
    const double xShift = targetOrigin.x - sourceOrigin.x;

    const std::vector<goxPlanMountRef> cells = source.fHelper->getItemsMountedFromPlan(plan.getObjectID());
    const goxVersionDetailList planVersions =
        goxVersionInterface::it()->getMapping(planDetail.pagePlan.versionObjectIDs, &versionsFetched);
    if (!versionsFetched)
        return notFetched();
    for (const goxPlanMountRef& cell : cells) {
        goxPlaceData placeData;
        for (const goxKOVAObjectRef& object : cell.objects)
            placeData.appendItem(object);
        goxLocation destination;
        fHelper->getPageNCoordinates(fHelper->getPageNumber(pageIndex), destination);
        destination.x += fHelper->convertMillimetresToPoints(cell.cell.left);
        destination.y += fHelper->convertMillimetresToPoints(cell.cell.top);
        placeData.setDestLocation(destination);
        placeData.plan = planDetail.object;
        placeData.cell = cell.cell;
        placeData.mountSource = cell.mountSource;
        placeData.mountType = cell.mountType;

        std::set<goxPageItem*> frames;
        for (const goxKOVAObjectRef& object : cell.objects)
            source.fHelper->getMountedItems(frames, object);
        // The host answers every placement of the object, anywhere in the document, and every
        // placement at all for the empty object of the plan's page furniture: only the frames
        // whose own placement record names this plan and this cell belong to the cell. Without
        // this, frames of other cells and plans would be copied again under this cell.
        for (auto frame = frames.begin(); frame != frames.end();) {
            if (cell.isSameCell((*frame)->getPlaceDataHolder().toPlanMountRef())) {
                ++frame;
                continue;
            }
            delete *frame;
            frame = frames.erase(frame);
        }
        std::vector<goxPageItem*> copies;
        source.fHelper->copyToDestination(pageIndex, 0, xShift, frames, fHelper, layers, copies);
        markPlacedItems(placeData, copies, planVersions);
        for (goxPageItem* frame : frames)
            delete frame;
        for (goxPageItem* copy : copies)
            delete copy;
    }
    return true;
}

#undef DOCUMENT_SITE
