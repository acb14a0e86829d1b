// Plan cells as place requests, and the mount of an object cell through the modular, layout or
// page pickup handler that its first mount object asks for.
#include <algorithm>
#include <optional>

#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVALogicEvent.h"
#include "goxLayoutPlaceHandler.h"
#include "goxLogMessage.h"
#include "goxModularPlaceHandler.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPagePickupPlaceHandler.h"
#include "goxPlaceVersionCheck.h"
#include "goxVersionInterface.h"

namespace goxFlatPlanHandlerObjects {

// Translates a plan cell into a place request and carries out the mount that the cell asks for.
// initPlaceData gathers target location, objects and admitted versions; mountObject takes such a
// request, picks a handler from the cell's first mount object and runs it between the beforeMount
// and afterMount events. getPlaceDataForObject goes the other way, from an object to the request
// of the cell that holds it. Source documents opened for a mount are closed afterwards unless
// fHoldTemplates keeps them in fHeldTemplates.
bool listed(const std::vector<std::wstring>& ids, const std::wstring& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Under market filtering a version takes part when a mount object of the cells has no filter or
// names it.
bool admitted(const std::vector<const goxPagePlan::CellArea*>& cells, const std::wstring& version)
{
    // One match anywhere is enough. With filters {A} and {B} on two mounts, A and B are admitted
    // and C is not; a third mount without a filter would admit C too. Cells without mounts admit
    // nothing.
    for (const goxPagePlan::CellArea* cell : cells)
        for (const goxPagePlan::MountObject& mount : cell->mounts)
            if (mount.filterVersionObjectIDs.empty() || listed(mount.filterVersionObjectIDs, version))
                return true;
    return false;
}

}  // namespace goxFlatPlanHandlerObjects

// An index past the last cell is allowed and stands for the whole page: the cell is then empty, no
// objects are added, and the market filter looks at the mounts of all cells instead of one.
goxPlaceData goxFlatPlanHandler::initPlaceData(const goxObjectDetail& plannedPage, unsigned long cellIndex,
                                               const goxLocation& location) const
{
    const goxPagePlan& plan = plannedPage.pagePlan;
    goxPlaceData placeData;
    placeData.init(goxContextID());
    placeData.setMountOptions(false, false, false, 0.0);
    placeData.fixedLocation = true;

    const bool namesCell = cellIndex < plan.cells.size();
    const goxPagePlan::CellArea empty;
    const goxPagePlan::CellArea& cell = namesCell ? plan.cells[cellIndex] : empty;
    placeData.plan = plannedPage.object;
    placeData.cell = goxCell(cell.left, cell.top, cell.right, cell.bottom, plan.getCellID(cellIndex));
    const auto points = [this](double millimetres) {
        return fHelper ? fHelper->convertMillimetresToPoints(millimetres) : millimetres;
    };
    // The cell itself stays in millimetres, only the destination is converted. A cell 25.4 mm from
    // the left on a page at x 100 goes to 100 + 72 = 172 points. Without a helper there is no
    // conversion.
    placeData.setDestLocation(goxLocation(location.x + points(cell.left), location.y + points(cell.top)));

    if (namesCell)
        for (const goxPagePlan::MountObject& mount : cell.mounts) {
            if (goxDBInterface::it()->getObjectTypeKind(mount.object) == 2)
                placeData.appendItem(mount.object, goxAttribID(), goxPlaceData::Asset);
            else if (!mount.object.empty())
                placeData.appendItem(mount.object);
        }

    std::vector<const goxPagePlan::CellArea*> considered;
    if (namesCell)
        considered.push_back(&cell);
    else
        for (const goxPagePlan::CellArea& each : plan.cells)
            considered.push_back(&each);
    for (const std::wstring& version : plan.versionObjectIDs)
        if (!plan.useMarkets || goxFlatPlanHandlerObjects::admitted(considered, version))
            placeData.addVersionObjectID(version);
    if (!placeData.versionObjectIDs.empty())
        placeData.versionDetails = goxVersionInterface::it()->getMapping(placeData.versionObjectIDs);
    return placeData;
}

// True also covers having nothing to do: an unknown cell, a cell without mounts, or a first mount
// meant for other versions. False means that a mount was due and did not succeed.
bool goxFlatPlanHandler::mountObject(const goxObjectDetail& plannedPage, unsigned long cellIndex,
                                     goxPlaceData& placeData)
{
    const goxPagePlan& plan = plannedPage.pagePlan;
    if (cellIndex >= plan.cells.size() || plan.cells[cellIndex].mounts.empty())
        return true;
    const goxPagePlan::CellArea& cell = plan.cells[cellIndex];
    const goxPagePlan::MountObject& first = cell.mounts.front();
    // A filter {V3} on a plan with V1 and V2 skips the cell; {V2, V3} lets it through, as one
    // shared version is enough.
    if (!first.filterVersionObjectIDs.empty() &&
        std::none_of(first.filterVersionObjectIDs.begin(), first.filterVersionObjectIDs.end(),
                     [&](const std::wstring& id) { return goxFlatPlanHandlerObjects::listed(plan.versionObjectIDs, id); }))
        return true;

    placeData.priceTemplate = first.priceTemplate;
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
    // A pickup cell is settled entirely in this branch. If the pickup fails there is no second try
    // with the handlers below, but afterMount still follows beforeMount.
    if (!plan.pickupPage.empty() && cell.cellPickup) {
        hub.beforeMount(placeData, fDocument);
        bool result = false;
        const goxVersionDetail version = goxVersionInterface::it()->getVersionDetail(plan.pubPageVersionID);
        const auto paths =
            goxObjectRetrievalInterface::it()->getPathsToObject(goxObjectDetailRequest(version, plan.pickupPage));
        // The document to open is the pickup page's parent, the last entry but one of the first
        // path: index 1 in a path of three. The size test also keeps the unsigned subtraction from
        // wrapping round on a shorter path.
        if (!paths.empty() && paths.front().size() >= 2) {
            const goxKOVAObjectRef& parent = paths.front()[paths.front().size() - 2].object;
            std::unique_ptr<goxCachedDoc> source = goxCachedDoc::Factory::open(
                version.contextID, goxDBInterface::getMainWorkspaceID(), parent, goxCachedDoc::Factory::Template);
            if (source) {
                placeData.setLayoutID(parent.getObjectID());
                const int pageNumber = MountPagePrep::readPageNumber(plannedPage.name);
                goxPagePickupPlaceHandler pickup(source, fDocument, placeData, pageNumber);
                const goxLocation at = placeData.destLocation;
                result = pickup.placeUsingPickup(*this, plannedPage, at);
            }
        }
        hub.afterMount(placeData, fDocument, nullptr);
        return result;
    }

    // A cell in several versions places the versions that hold its object; each version that
    // holds nothing of it (while another does) gets no frames and is named once the cell is done.
    // Plan variants map their versions themselves.
    const size_t leftOutBefore = placeData.leftOut.size();
    std::optional<goxPlaceVersionCheck::Narrowing> narrowing;
    if (placeData.versionObjectIDs.size() > 1 && !goxPlaceHandler::fPlaceAdaptor && placeData.hasData() &&
        placeData.getTextType() == goxPlaceData::Object) {
        // The version check must be asked before the narrowing is set up from the same request.
        goxPlaceVersionCheck::ask(placeData);
        narrowing.emplace(placeData);
    }

    std::unique_ptr<goxCachedDoc> source;
    std::unique_ptr<goxPlaceHandler> handler;
    if (first.isTemplate) {
        placeData.mountSource = first.placeObject.getObjectID();
        placeData.mountType = 2;
        placeData.planMountObject = first.object;
        hub.beforeMount(placeData, fDocument);
        if (!first.placeObject.empty())
            source = goxCachedDoc::Factory::open(plannedPage.context, plannedPage.workspace, first.placeObject,
                                                 goxCachedDoc::Factory::Template);
        // When the mount names no place object, or it could not be opened, the source is sought
        // through the request itself.
        if (!source)
            goxPlaceHandler::openDocFromCache(placeData, source, fDocument);
        if (source)
            handler = std::make_unique<goxModularPlaceHandler>(source.get(), &fDocument, placeData);
    } else {
        hub.beforeMount(placeData, fDocument);
        if (!first.placeObject.empty())
            source = goxCachedDoc::Factory::open(plannedPage.context, plannedPage.workspace, first.placeObject,
                                                 goxCachedDoc::Factory::Template);
        placeData.mountSource = first.placeObject.getObjectID();
        placeData.mountType = 3;
        if (source)
            handler = std::make_unique<goxLayoutPlaceHandler>(*source, fDocument, placeData, false);
    }
    // Without a source there is no handler and the mount counts as failed. afterMount is still
    // called, then with a null handler.
    const bool result = handler ? handler->place() : false;
    hub.afterMount(placeData, fDocument, handler.get());
    // The order matters: the handler was built on the source document and the request, so it goes
    // first, while both are still whole. The narrowing ends next, before the left-out versions are
    // described, and the source is given up last.
    handler.reset();
    narrowing.reset();
    const std::wstring leftOut = placeData.describeLeftOut(leftOutBefore);
    if (!leftOut.empty())
        goxLogMessage::error(GOX_SITE, "%ls", leftOut.c_str());
    // try_emplace leaves its argument alone when the key exists. So the first document held under
    // an ID stays, and a second one remains in source and is closed by the reset below; after a
    // successful insert that reset finds nothing to close.
    if (fHoldTemplates && source && !first.placeObject.empty())
        fHeldTemplates.try_emplace(first.placeObject.getObjectID(), std::move(source));
    source.reset();
    return result;
}

goxPlaceData goxFlatPlanHandler::getPlaceDataForObject(const goxKOVAObjectRef& object,
                                                       const goxObjectDetail& plannedPage,
                                                       const goxLocation& location) const
{
    const goxPagePlan& plan = plannedPage.pagePlan;
    for (unsigned long index = 0; index < plan.cells.size(); ++index)
        for (const goxPagePlan::MountObject& mount : plan.cells[index].mounts) {
            // The search runs in cell order and the first match decides: an object mounted in
            // cells 2 and 5 yields the request for cell 2. If no cell holds it, the caller gets a
            // default request without plan or cell.
            if (!(mount.object == object))
                continue;
            goxPlaceData placeData = initPlaceData(plannedPage, index, location);
            if (!mount.placeObject.empty()) {
                placeData.mountSource = mount.placeObject.getObjectID();
                placeData.mountType = 2;
            }
            return placeData;
        }
    return goxPlaceData();
}
