// The document command facade on page plans: mounting and unmounting plans and cells, the plan
// maps and queries, and plan variants. Each member is a fixed recipe around the generic plan
// machinery: the flat plan handler mounts and unmounts pages and cells, the variant handler acts
// on the variants of market plans, and the document model answers the plan questions.
#include "inKOVALogicDocCmd.h"

#include <algorithm>

#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxReportError.h"
#include "goxVariantFlatPlanHandler.h"
#include "host/WaitCursor.h"
#include "inKOVACommandSequence.h"
#include "inKOVADocumentHelper.h"

namespace {

const host::PMString kMountKey("0xa7a00kKOVALogicMountPlanCmdKey");
const host::PMString kUnmountKey("0xa7a00kKOVALogicUnmountPlanCmdKey");
const host::PMString kCheckPlansKey("0xa7a00kinKOVALogicStringKeyLayerActionCommand");
const char* const kMountErrorKey = "0xa7a00kKOVAMountPageErrorStringKey";

void mountFailed()
{
    goxShowAlert::method(GOX_SITE, kMountErrorKey, goxLog::error);
}

// Runs one flat plan handler call on the document in a plain sequence under the key; a false
// answer is reported once. Nothing is rolled back: what the call changed stays.
template <class Call>
bool inPlanFrame(goxDocument& document, const host::PMString& key, Call&& call)
{
    host::AcquireWaitCursor cursor;
    inKOVACommandSequence sequence(key, false);
    goxFlatPlanHandler handler(document);
    const bool done = call(handler);
    if (!done)
        mountFailed();
    return done;
}

// The plan scan: text frames, graphic frames and tables (also inside text frames), group members
// instead of groups, no master spreads. With boundOnly, items without a helper are passed over.
template <class Visit>
void scanPlanItems(goxDocument& document, bool boundOnly, Visit&& visit)
{
    const goxPageItemFilter filter = goxPageItemFilter::allSimpleItems();
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, &document), [&](std::unique_ptr<goxPageItem>& item) {
        if (!boundOnly || item->getHelper())
            visit(*item);
    });
}

// The version sets of the bound frames placed from the plan, joined.
std::set<std::wstring> versionsMountedFrom(goxDocument& document, const std::wstring& planID)
{
    std::set<std::wstring> versions;
    scanPlanItems(document, true, [&](goxPageItem& item) {
        if (item.getPlaceDataHolder().planID == planID) {
            const goxKOVAPageItemDataHolder::VersionSet& set = item.getKOVAPageItemData().appliedVersions;
            versions.insert(set.begin(), set.end());
        }
    });
    return versions;
}

}  // namespace

// --- Mounting and unmounting ---

bool inKOVALogicDocCmd::mountPlannedPage(const goxObjectDetail& plan)
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return false;
    return inPlanFrame(*document, kMountKey, [&](goxFlatPlanHandler& handler) { return handler.mountPlannedPage(plan); });
}

void inKOVALogicDocCmd::unmountPlannedPage(const goxObjectDetail& plan)
{
    if (std::unique_ptr<goxDocument> document = createDocument())
        inPlanFrame(*document, kUnmountKey, [&](goxFlatPlanHandler& handler) { return handler.unmountPlannedPage(plan); });
}

void inKOVALogicDocCmd::unmountPlanFromPage(int32_t pageIndex)
{
    // Handed on as given: the handler takes the page number the UI passes here.
    if (std::unique_ptr<goxDocument> document = createDocument())
        inPlanFrame(*document, kUnmountKey,
                    [&](goxFlatPlanHandler& handler) { return handler.unmountPlanFromPage(pageIndex); });
}

bool inKOVALogicDocCmd::cellAction(const goxObjectDetail& plan, const std::vector<goxPlanMountRef>& cellsToUnmount,
                                   const std::vector<int32_t>& cellIndexesToMount, const std::wstring& variantVersionID)
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return false;
    host::AcquireWaitCursor cursor;
    inKOVACommandSequence sequence(kMountKey, false);
    // The handler reports its own failures.
    const std::vector<int> indexes(cellIndexesToMount.begin(), cellIndexesToMount.end());
    return goxVariantFlatPlanHandler::cellAction(*document, plan, cellsToUnmount, indexes, variantVersionID);
}

bool inKOVALogicDocCmd::modifyPlansOnPage(int32_t pageNumber, const goxPagePlanState& state)
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return false;
    return document->modifyPlansOnPage(pageNumber, state.planID, state.plan, state.planParent);
}

std::vector<std::wstring> inKOVALogicDocCmd::checkPlansForPublication(const std::set<std::wstring>& planIDs,
                                                                      const goxKOVAObjectRef& publication)
{
    // The sequence comes first and is always ended normally, with or without a document.
    host::AcquireWaitCursor cursor;
    inKOVACommandSequence sequence(kCheckPlansKey, true);
    std::vector<std::wstring> result;
    if (std::unique_ptr<goxDocument> document = createDocument())
        result = document->checkPlansForPublication(planIDs, publication);
    sequence.normalEnd();
    return result;
}

std::vector<goxPagePlanState> inKOVALogicDocCmd::getPagePlanState(const goxKOVAObjectRef& reference)
{
    std::unique_ptr<goxDocument> document = createDocument();
    return document ? document->getPagePlanState(reference) : std::vector<goxPagePlanState>();
}

bool inKOVALogicDocCmd::pickupPlanItems(const host::UIDRef& sourceDocument, const goxKOVAObjectRef& plan,
                                        const std::vector<std::wstring>& versionIDs, const goxObjectDetail& planDetail,
                                        int32_t pageIndex)
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return false;
    // The source is read through a model of its own, never one of the document cache.
    const goxDocument source(new inKOVADocumentHelper(sourceDocument));
    return document->pickupPlanItems(source, plan, versionIDs, planDetail, pageIndex);
}

void inKOVALogicDocCmd::remountItems(MountedCells& cells)
{
    if (cells.empty())
        return;
    // Each cell is remounted from its own plan, and every plan's detail comes in one request. A
    // listed cell names bounds and an ID only, which cells of several plans can share: its frames
    // are grouped by the plan and cell they were mounted from, each group remounted on its own from
    // the first of its frames. A plan is asked for in the template context and master version of
    // the first frame met that came from it.
    struct Entry {
        goxKOVAPlaceDataHolder placeData;
        goxWorkspaceID workspace;
    };
    std::vector<Entry> entries;
    std::map<std::wstring, size_t> planRequest;  // plan ID to its request
    std::vector<goxObjectDetailRequest> requests;
    for (const auto& cell : cells) {
        std::set<std::pair<std::wstring, goxCell>> placements;  // of this entry, each remounted once
        for (const goxPageItemIDData& id : cell.second.frames) {
            std::unique_ptr<goxPageItem> frame = goxPageFactory::getPageItem(id, -1);
            if (!frame)
                continue;
            Entry entry{frame->getPlaceDataHolder(), frame->getKOVAPageItemData().getWorkspaceID()};
            if (!placements.emplace(entry.placeData.planID, entry.placeData.cell).second)
                continue;
            if (!planRequest.count(entry.placeData.planID)) {
                const goxKOVAPageItemDataHolder& data = frame->getKOVAPageItemData();
                planRequest[entry.placeData.planID] = requests.size();
                requests.emplace_back(goxDBInterface::getMainWorkspaceID(), data.templateContextID,
                                      goxKOVAObjectRef::Factory::createAssetObjectRef(
                                          entry.placeData.planID, goxKOVAObjectRef::Factory::PLANNED_PAGE),
                                      data.templateContextID, data.masterVersionObjectID, std::wstring());
            }
            entries.push_back(std::move(entry));
        }
    }
    if (requests.empty())
        return;
    std::map<std::wstring, goxObjectDetail> plans;
    for (goxObjectDetail& detail : goxObjectRetrievalInterface::it()->getObjectDetail(requests))
        if (goxDBInterface::it()->isOK(detail))
            plans.emplace(detail.object.getObjectID(), std::move(detail));
    if (plans.empty())
        return;

    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return;
    goxFlatPlanHandler handler(*document);
    for (const Entry& entry : entries) {
        const auto plan = plans.find(entry.placeData.planID);
        if (plan == plans.end())
            continue;
        goxObjectDetail& detail = plan->second;
        const std::vector<goxPagePlan::CellArea>& planCells = detail.pagePlan.cells;
        for (size_t index = 0; index < planCells.size(); ++index) {
            if (planCells[index].cellID != entry.placeData.cell.cellID)
                continue;
            // Only the first cell with the ID is remounted, in the workspace of the entry's frame.
            detail.workspace = entry.workspace;
            handler.unmountPageCell(entry.placeData.toPlanMountRef());
            handler.mountPageCell(detail, static_cast<int>(index));
            break;
        }
    }
}

// --- Plan maps and queries ---

std::vector<goxObjectDetailRequest> inKOVALogicDocCmd::getPlacedObjects()
{
    std::unique_ptr<goxDocument> document = createDocument();
    return document ? document->getPlacedObjects() : std::vector<goxObjectDetailRequest>();
}

goxDocumentNS::DocumentToPlanMap inKOVALogicDocCmd::getDocumentToPlanMap()
{
    std::unique_ptr<goxDocument> document = createDocument();
    return document ? document->getDocumentToPlanMap() : goxDocumentNS::DocumentToPlanMap();
}

IinKOVALogicDocCmd::PageToPlanMap inKOVALogicDocCmd::getPageToPlanMap()
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return PageToPlanMap();
    const goxDocument::PageToPlanMap map = document->getPageToPlanMap();
    return PageToPlanMap(map.begin(), map.end());
}

IinKOVALogicDocCmd::PageToPlanMap inKOVALogicDocCmd::getPageToPlanMap(const goxLocation& location)
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return PageToPlanMap();
    const goxDocument::PageToPlanMap map = document->getPageToPlanMap(location);
    return PageToPlanMap(map.begin(), map.end());
}

// With an empty plan ID the document helper lists every placement recorded in the document, those
// without a plan included.
std::vector<goxPlanMountRef> inKOVALogicDocCmd::getItemsMountedFromPlan(const std::wstring& planID)
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document || !document->getHelper())
        return std::vector<goxPlanMountRef>();
    return document->getHelper()->getItemsMountedFromPlan(planID);
}

std::map<std::wstring, goxPagePlan> inKOVALogicDocCmd::getMountedPlanData(const std::wstring& planID)
{
    std::unique_ptr<goxDocument> document = createDocument();
    return document ? document->getMountedPlanData(planID) : std::map<std::wstring, goxPagePlan>();
}

IinKOVALogicDocCmd::MountedCells inKOVALogicDocCmd::getMountedCells()
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document || !document->getHelper())
        return MountedCells();
    return document->getHelper()->getMountedCells();
}

// --- Plan variants ---

std::vector<goxPagePlan::Variant> inKOVALogicDocCmd::getToMountVariants(const goxObjectDetail& plan) const
{
    std::vector<goxPagePlan::Variant> result = plan.pagePlan.variants;
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return result;
    const std::set<std::wstring> mounted = versionsMountedFrom(*document, plan.object.getObjectID());
    result.erase(std::remove_if(result.begin(), result.end(),
                                [&](const goxPagePlan::Variant& v) { return mounted.count(v.versionObjectID) != 0; }),
                 result.end());
    return result;
}

std::vector<goxPagePlan::Variant> inKOVALogicDocCmd::getMountedVariants(const goxObjectDetail& plan)
{
    std::vector<goxPagePlan::Variant> result;
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return result;
    // Every yielded item counts here, bound or not.
    const std::wstring& planID = plan.object.getObjectID();
    goxLayerMap layers;
    std::set<std::wstring> mounted;
    scanPlanItems(*document, false, [&](goxPageItem& item) {
        item.getMountedLayerVersionData(layers);
        if (item.getPlaceDataHolder().planID == planID) {
            const goxKOVAPageItemDataHolder::VersionSet& set = item.getKOVAPageItemData().appliedVersions;
            mounted.insert(set.begin(), set.end());
        }
    });
    for (const goxPagePlan::Variant& variant : plan.pagePlan.variants) {
        if (!mounted.count(variant.versionObjectID))
            continue;
        goxPagePlan::Variant copy = variant;
        if (!copy.mountLayers.empty()) {
            goxVariantFlatPlanHandler handler(plan, variant.versionObjectID);
            copy.mountLayers.front() = handler.getDestMountVariantLayerName(*document, copy.mountLayers.front(),
                                                                            variant.name, handler.getMountVariantName());
        }
        // The layer map is ordered by layer name.
        for (const auto& layer : layers)
            if (layer.second.versionObjectID == variant.versionObjectID)
                copy.mountLayers.push_back(layer.first);
        result.push_back(std::move(copy));
    }
    return result;
}

bool inKOVALogicDocCmd::allVariantsMounted()
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return true;
    // Per plan the versions its bound frames carry. Frames placed from no plan name no plan to ask
    // about.
    std::map<std::wstring, std::set<std::wstring>> planVersions;
    scanPlanItems(*document, true, [&](goxPageItem& item) {
        const std::wstring planID = item.getPlaceDataHolder().planID;
        if (planID.empty())
            return;
        const goxKOVAPageItemDataHolder::VersionSet& set = item.getKOVAPageItemData().appliedVersions;
        planVersions[planID].insert(set.begin(), set.end());
    });
    if (planVersions.empty())
        return true;
    std::vector<goxObjectDetailRequest> requests;
    for (const auto& plan : planVersions)
        requests.emplace_back(goxDBInterface::getMainWorkspaceID(), goxContextID(),
                              goxKOVAObjectRef::Factory::createPlannedPageObjectRef(plan.first), goxContextID(),
                              std::wstring(), std::wstring());
    // One request for every plan; each market plan in the reply must have all its variants.
    for (const goxObjectDetail& reply : goxObjectRetrievalInterface::it()->getObjectDetail(requests)) {
        if (!reply.pagePlan.useMarkets)
            continue;
        const auto plan = planVersions.find(reply.object.getObjectID());
        if (plan == planVersions.end())
            return false;
        const std::set<std::wstring>& versions = plan->second;
        if (versions.size() < reply.pagePlan.variants.size())
            return false;
        for (const goxPagePlan::Variant& variant : reply.pagePlan.variants)
            if (!versions.count(variant.versionObjectID))
                return false;
    }
    return true;
}

namespace {

// Runs the variant handler's call once per version ID in a plain sequence under the mount key;
// the first failure is reported, the others still run. True when every call answered true.
template <class Call>
bool forEachVariant(const goxObjectDetail& plan, const std::vector<std::wstring>& versionIDs,
                    Call&& call)
{
    host::AcquireWaitCursor cursor;
    inKOVACommandSequence sequence(kMountKey, false);
    bool all = true;
    for (size_t i = 0; i < versionIDs.size(); ++i) {
        goxVariantFlatPlanHandler handler(plan, versionIDs[i]);
        if (!call(handler, i) && all) {
            mountFailed();
            all = false;
        }
    }
    return all;
}

std::vector<std::wstring> versionIDsOf(const std::vector<goxPagePlan::Variant>& variants)
{
    std::vector<std::wstring> ids;
    for (const goxPagePlan::Variant& variant : variants)
        ids.push_back(variant.versionObjectID);
    return ids;
}

}  // namespace

bool inKOVALogicDocCmd::mountPlanVariants(const goxObjectDetail& plan, const std::vector<goxPagePlan::Variant>& variants)
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return false;
    const bool all = forEachVariant(plan, versionIDsOf(variants),
                                    [&](goxVariantFlatPlanHandler& handler, size_t) { return handler.mountPlanVariant(*document); });
    return all && !variants.empty();
}

void inKOVALogicDocCmd::processVariantContent(const goxObjectDetail& plan, const std::vector<goxPagePlan::Variant>& variants,
                                              bool remove)
{
    if (std::unique_ptr<goxDocument> document = createDocument())
        forEachVariant(plan, versionIDsOf(variants), [&](goxVariantFlatPlanHandler& handler, size_t) {
            return handler.processVariantContent(*document, remove);
        });
}

void inKOVALogicDocCmd::processCopySiblingVariantContent(const goxObjectDetail& plan, const goxPagePlan::Variant& source,
                                                         const std::vector<goxPagePlan::Variant>& targets, bool remove)
{
    if (std::unique_ptr<goxDocument> document = createDocument())
        forEachVariant(plan, versionIDsOf(targets), [&](goxVariantFlatPlanHandler& handler, size_t i) {
            return handler.processCopySiblingVariantContent(*document, source, targets[i], remove);
        });
}

void inKOVALogicDocCmd::showVariant(const std::wstring& variantVersionID)
{
    std::unique_ptr<goxDocument> document = createDocument();
    goxDocumentHelper* helper = document ? document->getHelper() : nullptr;
    if (!helper)
        return;
    if (variantVersionID.empty()) {
        helper->setVisibleLayers(helper->getLayers(false));
        return;
    }
    std::set<std::wstring> layers;
    scanPlanItems(*document, true, [&](goxPageItem& item) {
        if (item.getKOVAPageItemData().appliedVersions.count(variantVersionID))
            layers.insert(item.getLayerName());
    });
    helper->setVisibleLayers(layers);
}
