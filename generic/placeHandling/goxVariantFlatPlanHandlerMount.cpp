// Mounting plan variants: a variant derived from its base takes what it shares with the base as
// copies of the base's frames on layers named for the variant, restamped with its version, and
// only the cells that differ from the server. The layer work (finding a variant's layers, the
// differing cells, naming, copying, deleting) is MountVariantHandler's.
#include <algorithm>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "goxPlaceData.h"
#include "goxReportError.h"
#include "goxUpdateCounts.h"
#include "goxVariantFlatPlanHandler.h"
#include "goxVersionInterface.h"

namespace goxVariantFlatPlanHandlerMount {

// The plan's detail with the mount variant as its only version.
goxObjectDetail narrowedTo(const goxObjectDetail& plan, const std::wstring& variantID)
{
    // The flat plan handler mounts for the versions listed in the detail it is given, so the list
    // is cut down on a copy. The handler's own plan, which the events before and after mounting
    // still receive, keeps its full list.
    goxObjectDetail copy(plan);
    copy.pagePlan.versionObjectIDs = {variantID};
    return copy;
}

// Used when copying from the base: its layers were already chosen by the versions applied to their
// frames, so a layer whose name does not mention the base is taken too.
bool anyLayer(const std::wstring&, const std::wstring&) { return true; }

// Used when copying from a sibling: of the layers that show the sibling's frames, only those with
// its display name somewhere in the layer name are copied.
bool layerNamesSource(const std::wstring& layer, const std::wstring& sourceName)
{
    return layer.find(sourceName) != std::wstring::npos;
}

}  // namespace goxVariantFlatPlanHandlerMount

using goxVariantFlatPlanHandlerMount::narrowedTo;

// --- goxVariantFlatPlanHandler: the operations of the command facade. ---

bool goxVariantFlatPlanHandler::mountPlanVariant(goxDocument& document)
{
    // Every operation gets a MountVariantHandler of its own. The cell sets and the layer maps it
    // gathers start empty and must not be carried from one operation into the next.
    return MountVariantHandler(*this, document).mountVariant();
}

bool goxVariantFlatPlanHandler::mountPageCell(goxDocument& document, int cellIndex)
{
    return MountVariantHandler(*this, document).mountPageCell(cellIndex);
}

bool goxVariantFlatPlanHandler::unmountPageCell(goxDocument& document, const goxPlanMountRef& mount)
{
    // With a mount variant, every frame the variant has in that cell is deleted, not just the one
    // the mount refers to. The second set holds one entry even if the cell ID is empty, so it
    // still restricts the deletion. Without a mount variant the helper takes off the single item.
    if (!fMountVariantID.empty())
        return MountVariantHandler(*this, document).deleteCells({}, {mount.cell.cellID});
    goxDocumentHelper* helper = document.getHelper();
    return helper && helper->unplaceItem(mount);
}

bool goxVariantFlatPlanHandler::cellAction(goxDocument& document, const goxObjectDetail& plan,
                                           const std::vector<goxPlanMountRef>& unmount, const std::vector<int>& mount,
                                           const std::wstring& variantID)
{
    bool result = true;
    // A failed cell does not stop the rest. The alert appears at the first failure only, because
    // result is false from then on, and the caller gets false if any cell failed.
    auto note = [&](bool done) {
        if (!done && result)
            goxShowAlert::method(GOX_SITE, "0xa7a00kKOVAMountPageErrorStringKey", goxLog::error);
        result = result && done;
    };
    // In both branches the unmounting comes before the mounting, so a cell named in both lists is
    // emptied first and then filled again. Only plans that use markets go through a variant
    // handler; others mount with the plan as it is.
    if (plan.pagePlan.useMarkets) {
        goxVariantFlatPlanHandler handler(plan, variantID);
        for (const goxPlanMountRef& cell : unmount)
            note(handler.unmountPageCell(document, cell));
        for (int cell : mount)
            note(handler.mountPageCell(document, cell));
    } else {
        goxFlatPlanHandler handler(document);
        for (const goxPlanMountRef& cell : unmount)
            note(handler.unmountPageCell(cell));
        for (int cell : mount)
            note(handler.mountPageCell(plan, cell));
    }
    return result;
}

bool goxVariantFlatPlanHandler::processVariantContent(goxDocument& document, bool remove)
{
    // Both directions work out the shared cells in the same way: copying fills them from the base,
    // removing deletes the variant's frames outside the cells that differ.
    MountVariantHandler work(*this, document);
    return remove ? work.removeCopiedVariantContent() : work.copyVariantContent();
}

bool goxVariantFlatPlanHandler::processCopySiblingVariantContent(goxDocument& document,
                                                                 const goxPagePlan::Variant& source,
                                                                 const goxPagePlan::Variant& target, bool remove)
{
    // Removing needs only the source, since what goes is always taken from the mount variant of
    // the handler.
    MountVariantHandler work(*this, document);
    return remove ? work.removeCommonSiblingVariantContent(source) : work.copySiblingVariantContent(source, target);
}

// --- MountVariantHandler ---

namespace goxVariantFlatPlanHandlerMount {

// Frames that show a variant's layers: text, asset and table items, groups entered.
goxPageItemFilter variantEvidence()
{
    return goxPageItemFilter(true, true, false, true, true, false, true, false, false, false);
}

// Text, asset and group items on visible, unlocked layers.
goxPageItemFilter visibleTopLevelFrames()
{
    return goxPageItemFilter(true, true, true, false, false, true, true, false, false, false);
}

// The tables of a text frame.
goxPageItemFilter textFrameChildren()
{
    return goxPageItemFilter(false, false, false, true, false, false, true, false, false, false);
}

}  // namespace goxVariantFlatPlanHandlerMount

MountVariantHandler::MountVariantHandler(goxVariantFlatPlanHandler& handler, goxDocument& document)
    : fHandler(handler), fDocument(document)
{
}

goxDocumentHelper* MountVariantHandler::helper() const { return fDocument.getHelper(); }

const std::wstring& MountVariantHandler::planID() const { return fHandler.getPlanDetail().object.getObjectID(); }

// Mounts the whole variant in one of two ways. With a base other than the variant itself, and no
// pickup page, the shared cells are copied inside the document and just the differing ones are
// mounted from the server. Otherwise the entire planned page is mounted, narrowed to the variant.
bool MountVariantHandler::mountVariant()
{
    fResult = false;
    const goxObjectDetail& plan = fHandler.getPlanDetail();
    // Comes back empty when the base is the mount variant itself, which leads to the full mount
    // further down.
    fBaseID = getLayerDataFromDoc(fHandler.getBaseVariantID(), fBaseLayers);
    if (!fBaseID.empty() && plan.pagePlan.pickupPage.empty()) {
        goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
        hub.beforeMountPlan(fDocument, plan);
        // Must come before the copying, which leaves out the cells recorded in fCellsToMount and
        // fSourceOnlyCells. With stale or empty sets, frames would be copied into cells that the
        // variant fills differently.
        calcCellChanges(fBaseID);
        duplicateBaseVariant(L"");
        if (!fCellsToMount.empty()) {
            const goxObjectDetail narrowed = narrowedTo(plan, fHandler.getMountVariantID());
            goxFlatPlanHandler flat(fDocument);
            // The differing cells mostly mount through the same templates: each is downloaded once.
            const goxFlatPlanHandler::TemplateHold held(flat);
            for (const auto& [cellID, index] : fCellsToMount)
                flat.mountPageCell(narrowed, static_cast<int>(index));
        }
        hub.afterMountPlan(fDocument, plan);
        return fResult;
    }
    goxFlatPlanHandler flat(fDocument);
    fResult = flat.mountPlannedPage(narrowedTo(plan, fHandler.getMountVariantID()));
    return fResult;
}

// A cell ends up in one of three ways: it differs from the base and is mounted from the server, it
// is shared and its frames are copied from the base, or only the base uses it, in which case
// nothing is done and the result stays false.
bool MountVariantHandler::mountPageCell(int cellIndex)
{
    const goxObjectDetail& plan = fHandler.getPlanDetail();
    goxFlatPlanHandler flat(fDocument);
    fResult = false;
    fBaseID = getLayerDataFromDoc(fHandler.getBaseVariantID(), fBaseLayers);
    const goxObjectDetail narrowed = narrowedTo(plan, fHandler.getMountVariantID());
    // No base means there is nothing to copy from, so the cell is mounted from the server after
    // the log entry.
    if (fBaseID.empty()) {
        goxLogMessage::error(GOX_SITE, "Mount page cell called without a variant - should never happen");
        fResult = flat.mountPageCell(narrowed, cellIndex);
        return fResult;
    }
    const std::wstring cellID =
        cellIndex >= 0 && static_cast<size_t>(cellIndex) < plan.pagePlan.cells.size()
            ? plan.pagePlan.cells[static_cast<size_t>(cellIndex)].cellID
            : std::wstring();
    calcCellChanges(fBaseID);
    const auto toMount = fCellsToMount.find(cellID);
    // The map holds one index for each cell ID, the last one that qualified, so the index is
    // compared as well as the ID.
    if (toMount != fCellsToMount.end() && cellIndex >= 0 && toMount->second == static_cast<unsigned long>(cellIndex)) {
        fResult = flat.mountPageCell(narrowed, cellIndex);
    } else if (!fSourceOnlyCells.count(cellID)) {
        goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
        hub.beforeMountPlanCell(fDocument, plan);
        // The cell ID acts as a filter here: the copying walks all base layers but takes only the
        // frames of this cell.
        duplicateBaseVariant(cellID);
        hub.afterMountPlanCell(fDocument, plan);
    }
    return fResult;
}

// Collects the names of the layers on which the plan has frames carrying the given version. The
// returned ID says only that the version may serve as a source; it comes back even if no layer was
// found. An empty string means that there is no source.
std::wstring MountVariantHandler::getLayerDataFromDoc(const std::wstring& versionObjectID,
                                                      std::set<std::wstring>& layers)
{
    // A variant cannot be copied from itself. The layer set is left as it was in this case.
    if (versionObjectID == fHandler.getMountVariantID())
        return L"";
    layers.clear();
    const std::wstring furniture = goxKOVAObjectRef::Factory::createFurnitureObjectRef().getObjectTypeID();
    const std::wstring planNote = goxKOVAObjectRef::Factory::createPlanNoteObjectRef(L"").getObjectTypeID();
    const goxPageItemFilter filter = goxVariantFlatPlanHandlerMount::variantEvidence();
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, &fDocument), [&](std::unique_ptr<goxPageItem>& item) {
        if (!item->getHelper())
            return;
        const goxKOVAPlaceDataHolder place = item->getPlaceDataHolder();
        const std::wstring& type = place.object.getObjectTypeID();
        // Furniture and plan notes say nothing about where a variant's content lies, and frames of
        // other plans may share the document, so neither adds a layer.
        if (place.planID != planID() || type == furniture || type == planNote)
            return;
        if (item->getKOVAPageItemData().appliedVersions.count(versionObjectID))
            layers.insert(item->getLayerName());
    });
    return versionObjectID;
}

// Compares the mounts of each cell under the source and the mount variant. Take source A and
// variant B: a template filtered for both is shared and enters neither set; a mount for B alone,
// or a mount for both that is no template, goes to fCellsToMount; one for A alone goes to
// fSourceOnlyCells. A cell with several mounts can end up in both sets.
void MountVariantHandler::calcCellChanges(std::wstring sourceID)
{
    fSourceOnlyCells.clear();
    fCellsToMount.clear();
    const std::wstring& mountID = fHandler.getMountVariantID();
    const std::vector<goxPagePlan::CellArea>& cells = fHandler.getPlanDetail().pagePlan.cells;
    for (unsigned long index = 0; index < cells.size(); ++index)
        for (const goxPagePlan::MountObject& mount : cells[index].mounts) {
            const std::vector<std::wstring>& filter = mount.filterVersionObjectIDs;
            const bool source = std::find(filter.begin(), filter.end(), sourceID) != filter.end();
            const bool mounted = std::find(filter.begin(), filter.end(), mountID) != filter.end();
            // A mount that is no template is mounted again even if both variants use it; only
            // templates count as shared content.
            if (mounted && (!source || !mount.isTemplate))
                fCellsToMount[cells[index].cellID] = index;
            else if (source && !mounted)
                fSourceOnlyCells.insert(cells[index].cellID);
        }
}

// Turns a source layer name into the variant's. With source "Base" and destination "Red", "Base
// Text" becomes "Red Text", while "Text" gets "Red" and LAYER_SUFFIX put in front. Only the first
// occurrence is replaced. The source name must not be empty, as an empty text is found at position
// 0; the callers return early in that case.
std::wstring MountVariantHandler::getDestLayerName(const std::wstring& layer, const std::wstring& sourceName,
                                                   const std::wstring& destinationName) const
{
    std::wstring result = layer;
    const size_t found = result.find(sourceName);
    if (found != std::wstring::npos)
        result.replace(found, sourceName.size(), destinationName);
    else
        result.insert(0, destinationName + goxVariantFlatPlanHandler::LAYER_SUFFIX);
    return result;
}

// Gathers the frames of one source layer that are to be copied. The frames taken are released from
// the iterator into the set as plain pointers, so the set owns them until copyItemsToVariantLayers
// deletes them.
void MountVariantHandler::processLayerItems(const std::wstring& destinationLayer, const std::wstring& sourceLayer,
                                            std::set<goxPageItem*>& items, const std::wstring& cellFilter,
                                            const std::wstring& versionObjectID)
{
    goxDocumentHelper* document = helper();
    if (!document)
        return;
    // The filter walks visible layers only, so showing just these two limits the walk to them. The
    // document is left this way; duplicateVariant sets the visible layers again once all copying
    // is done.
    document->setVisibleLayers({sourceLayer, destinationLayer});
    const goxPageItemFilter filter = goxVariantFlatPlanHandlerMount::visibleTopLevelFrames();
    forEachPageItemWhile(goxPageFactory::createPageItemIterator(filter, &fDocument),
                         [&](std::unique_ptr<goxPageItem>& item) {
                             if (!item->getHelper())
                                 return true;
                             if (item->getLayerName() == destinationLayer) {
                                 const std::wstring& master = item->getKOVAPageItemData().masterVersionObjectID;
                                 // A frame already on the destination layer must have no master
                                 // version or the version the layer is meant for. Anything else
                                 // means the layer belongs to another variant: the walk stops, and
                                 // the false result keeps all gathered frames from being copied.
                                 if (master.empty() || master == versionObjectID)
                                     return true;
                                 goxShowAlert::method(GOX_SITE, "0xa7a00kKOVALayerMismatchKey", goxLog::error);
                                 fResult = false;
                                 return false;
                             }
                             const goxKOVAPlaceDataHolder place = item->getPlaceDataHolder();
                             const std::wstring& cellID = place.cell.cellID;
                             // Only shared cells are taken: a cell in either set has different
                             // content in the two variants. An empty filter admits every shared
                             // cell.
                             if (place.planID == planID() && !fSourceOnlyCells.count(cellID) &&
                                 !fCellsToMount.count(cellID) && (cellFilter.empty() || cellFilter == cellID))
                                 items.insert(item.release());
                             return true;
                         });
}

// Copies the gathered frames through fLayerCopyMap, then stamps the copies with the versions in
// fLayerVersions. Both maps must be filled by prepareDestination beforehand. The set is empty
// afterwards, whatever the outcome.
void MountVariantHandler::copyItemsToVariantLayers(std::set<goxPageItem*>& items)
{
    goxDocumentHelper* document = helper();
    // After a failure nothing is copied, but the frames are still owned here and have to be freed.
    if (!fResult || !document) {
        for (goxPageItem* item : items)
            delete item;
        items.clear();
        return;
    }
    const goxPageItemFilter children = goxVariantFlatPlanHandlerMount::textFrameChildren();
    // The copy call takes one page index, so each round picks the page of the first frame left and
    // moves all frames of that page into a group. Frames on pages 3, 5 and 3 take two rounds, one
    // with two frames and one with a single frame.
    while (!items.empty()) {
        const int page = (*items.begin())->getHelper()->getPageIndex();
        std::set<goxPageItem*> group;
        for (auto item = items.begin(); item != items.end();)
            if ((*item)->getHelper()->getPageIndex() == page) {
                group.insert(*item);
                // erase hands back the next valid position; advancing the erased iterator would be
                // undefined.
                item = items.erase(item);
            } else {
                ++item;
            }
        // Frame by frame, so that each copy is recorded as placed like its source: the plan, the
        // cell and the object it came from (a copied frame starts without that record).
        std::vector<goxPageItem*> copies;
        for (goxPageItem* item : group) {
            std::vector<goxPageItem*> made;
            document->copyToDestination(page, 0.0, 0.0, {item}, document, fLayerCopyMap, made);
            goxPlaceData placed;
            // The record has to be read while the source object still exists, as it is deleted at
            // the end of this pass.
            item->getPlaceDataHolder().setPlaceData(placed, {});
            if (!made.empty())
                document->markPlacedItems(placed, made, goxDocumentNS::LayerDataMap());
            copies.insert(copies.end(), made.begin(), made.end());
            delete item;
        }
        goxUpdateCounts::it()->reset();
        for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
            goxPageItem* item = *copy;
            // The versions are looked up by layer, so a copy gets the version recorded for the
            // layer it landed on.
            item->layerAction(fLayerVersions, false, true, goxPageItem::KeepMatchingValue, false);
            // Tables inside a text frame are page items of their own and do not get the new
            // version through the frame, so they are stamped one by one.
            if (item->getPageItemTextHelper())
                forEachPageItem(goxPageFactory::createChildIterator(children, item),
                                [&](std::unique_ptr<goxPageItem>& child) {
                                    child->layerAction(fLayerVersions, false, true, goxPageItem::KeepMatchingValue,
                                                       false);
                                });
            delete item;
        }
    }
}

// Fills the details that copies are stamped with. On failure it returns false and leaves the
// details as they were, so a caller must not go on with them.
bool MountVariantHandler::fetchLayerVersion(const std::wstring& versionObjectID, LayerVersionDetails& details)
{
    bool fetched = true;
    const goxVersionDetail version = goxVersionInterface::it()->getVersionDetail(versionObjectID, &fetched);
    if (!fetched) {
        // Copies stamped with an empty version would belong to no variant.
        goxReportError::method(GOX_SITE, "The version of the variant %ls could not be fetched; nothing is copied for it\n",
                               versionObjectID.c_str());
        return false;
    }
    details = LayerVersionDetails();
    details.versionObjectID = version.versionID;
    details.contextID = version.contextID;
    details.workspaceID = version.workspaceID;
    return true;
}

// Makes sure the destination layer exists and records where the source layer is copied to and with
// which version. Both map entries are written even if the layer could not be made; the return
// value tells the caller, who decides whether to go on.
bool MountVariantHandler::prepareDestination(const std::wstring& sourceLayer, const std::wstring& destinationLayer,
                                             const LayerVersionDetails& version, Layers& layers)
{
    bool made = true;
    // Source layers can lead to the same destination name; adding the new layer to the set keeps
    // it from being created twice. A layer that existed and was hidden is not added to the visible
    // ones, so it stays hidden.
    if (!layers.all.count(destinationLayer)) {
        made = helper()->createLayer(destinationLayer);
        if (made) {
            layers.all.insert(destinationLayer);
            layers.visible.insert(destinationLayer);
        }
    }
    fLayerCopyMap[sourceLayer].insert(destinationLayer);
    fLayerVersions[destinationLayer] = version;
    return made;
}

// The shared path for base and sibling: fetch the version, pair each accepted layer with its
// destination, gather the frames, copy them, then do the same for the price variants. Gathering is
// finished before the copying starts, so fresh copies are not picked up as sources.
void MountVariantHandler::duplicateVariant(const std::set<std::wstring>& sourceLayers, const std::wstring& sourceName,
                                           const std::wstring& cellFilter, bool fromBase,
                                           bool (*take)(const std::wstring&, const std::wstring&))
{
    const std::wstring mountName = fHandler.getMountVariantName();
    // Returns with fResult as the caller set it, which is false in all the operations that lead
    // here.
    if (sourceName.empty() || mountName.empty() || !helper())
        return;
    LayerVersionDetails version;
    if (!fetchLayerVersion(fHandler.getMountVariantID(), version)) {
        fResult = false;
        return;
    }
    // The visible set is read before the walks change what is shown; it is what gets restored at
    // the end, together with the new layers.
    Layers layers{helper()->getLayers(false), helper()->getLayers(true)};
    fResult = true;
    std::set<goxPageItem*> items;
    for (const std::wstring& layer : sourceLayers) {
        // One failed layer ends the loop. Frames gathered up to then are freed without copying by
        // copyItemsToVariantLayers.
        if (!fResult)
            break;
        if (!take(layer, sourceName))
            continue;
        const std::wstring destination = getDestLayerName(layer, sourceName, mountName);
        if (!prepareDestination(layer, destination, version, layers))
            fResult = false;
        processLayerItems(destination, layer, items, cellFilter, fHandler.getMountVariantID());
    }
    copyItemsToVariantLayers(items);
    // Has to follow the copying above, because it clears the two layer maps that the copying
    // reads.
    duplicatePriceVariant(cellFilter, layers.visible, fromBase);
    helper()->setVisibleLayers(layers.visible);
}

void MountVariantHandler::duplicateBaseVariant(const std::wstring& cellFilter)
{
    duplicateVariant(fBaseLayers, getBaseVariantName(), cellFilter, true, goxVariantFlatPlanHandlerMount::anyLayer);
}

void MountVariantHandler::duplicateSiblingVariant(const goxPagePlan::Variant& source, const std::wstring& cellFilter,
                                                  const goxPagePlan::Variant&)
{
    // The copies always go to the mount variant, whatever the target says.
    duplicateVariant(fSiblingLayers, fHandler.getVariantDisplayName(source.versionObjectID), cellFilter, false,
                     goxVariantFlatPlanHandlerMount::layerNamesSource);
}

// Copies the layers of the source's first price variant once for each price variant of the mount
// variant. With a first price named "EUR" and a price named "CHF", the frames on "EUR Text" are
// copied to "CHF Text". Nothing happens if the source has no price variants.
void MountVariantHandler::duplicatePriceVariant(const std::wstring& cellFilter, std::set<std::wstring>& visibleLayers,
                                                bool fromBase)
{
    const std::wstring firstPriceName = getFirstPriceName(fromBase);
    const auto mounted = fHandler.getPlanVariants().find(fHandler.getMountVariantID());
    if (firstPriceName.empty() || mounted == fHandler.getPlanVariants().end())
        return;
    for (const goxPagePlan::Variant& price : mounted->second.priceVariants) {
        const std::wstring priceName = getVariantName(price);
        if (priceName.empty())
            continue;
        LayerVersionDetails version;
        // A price whose version cannot be fetched is skipped without changing fResult; the other
        // prices are still copied.
        if (!fetchLayerVersion(price.versionObjectID, version))
            continue;
        // The visible set starts empty, so afterwards it holds just the layers created for this
        // price, which are then added to the caller's set.
        Layers layers{helper()->getLayers(false), {}};
        // The maps still hold the entries of the variant or of the previous price; frames would be
        // copied to those layers again.
        fLayerVersions.clear();
        fLayerCopyMap.clear();
        std::set<goxPageItem*> items;
        // prepareDestination adds to layers.all while the loop runs, so the loop goes over a copy.
        // That also keeps new price layers from being treated as sources.
        const std::set<std::wstring> snapshot = layers.all;
        for (const std::wstring& layer : snapshot) {
            // The price name must open the layer name; an occurrence further in does not count.
            if (layer.find(firstPriceName) != 0)
                continue;
            const std::wstring destination = getDestLayerName(layer, firstPriceName, priceName);
            // A price layer that cannot be made does not stop the others.
            prepareDestination(layer, destination, version, layers);
            processLayerItems(destination, layer, items, cellFilter, version.versionObjectID);
        }
        visibleLayers.insert(layers.visible.begin(), layers.visible.end());
        copyItemsToVariantLayers(items);
    }
}

// Copies the shared cells like mountVariant, but leaves the differing cells alone and sends no
// mount events.
bool MountVariantHandler::copyVariantContent()
{
    fResult = false;
    fBaseID = getLayerDataFromDoc(fHandler.getBaseVariantID(), fBaseLayers);
    if (fBaseID.empty()) {
        goxLogMessage::error(GOX_SITE, "Copy variant content requested but base not found");
        return fResult;
    }
    calcCellChanges(fBaseID);
    duplicateBaseVariant(L"");
    return fResult;
}

bool MountVariantHandler::copySiblingVariantContent(const goxPagePlan::Variant& source,
                                                    const goxPagePlan::Variant& target)
{
    fResult = false;
    fSiblingID = getLayerDataFromDoc(source.versionObjectID, fSiblingLayers);
    if (fSiblingID.empty()) {
        goxLogMessage::error(GOX_SITE, "Copy sibling variant content requested but source not found");
        return fResult;
    }
    // The cell sets are now relative to the sibling, not the base, so shared means shared with the
    // sibling.
    calcCellChanges(fSiblingID);
    duplicateSiblingVariant(source, L"", target);
    return fResult;
}

bool MountVariantHandler::removeCopiedVariantContent()
{
    fResult = false;
    fBaseID = getLayerDataFromDoc(fHandler.getBaseVariantID(), fBaseLayers);
    return removeSharedCells(fBaseID, "Remove of copied content requested but base not found");
}

bool MountVariantHandler::removeCommonSiblingVariantContent(const goxPagePlan::Variant& source)
{
    fResult = false;
    fSiblingID = getLayerDataFromDoc(source.versionObjectID, fSiblingLayers);
    return removeSharedCells(fSiblingID, "Remove of common sibling content requested but source not found");
}

// Deletes what the mount variant has in common with the source. If C1 is shared and C2 differs,
// keep is {C2} and the variant's frames in C1 go. Only cells in fCellsToMount are kept.
bool MountVariantHandler::removeSharedCells(const std::wstring& sourceID, const char* notFound)
{
    if (sourceID.empty()) {
        goxLogMessage::error(GOX_SITE, "%s", notFound);
        return false;
    }
    calcCellChanges(sourceID);
    std::set<std::wstring> keep;
    for (const auto& entry : fCellsToMount)
        keep.insert(entry.first);
    fResult = deleteCells(keep, {});
    return fResult;
}

// Deletes the mount variant's frames of this plan, except in the cells to keep. An empty second
// set means no further limit, and keep wins if a cell is in both. True means that the walk took
// place, even if no frame matched.
bool MountVariantHandler::deleteCells(const std::set<std::wstring>& keep, const std::set<std::wstring>& only)
{
    const goxPageItemFilter filter = goxVariantFlatPlanHandlerNS::topLevelFrames();
    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(filter, &fDocument);
    if (!iterator)
        return false;
    std::vector<std::unique_ptr<goxPageItem>> doomed;
    forEachPageItem(std::move(iterator), [&](std::unique_ptr<goxPageItem>& item) {
        // The master version decides whose frame it is, so frames belonging to other variants in
        // the same cell stay.
        if (!item->getHelper() || !fHandler.isVersionUsedByMountVariant(item->getKOVAPageItemData().masterVersionObjectID))
            return;
        const goxKOVAPlaceDataHolder place = item->getPlaceDataHolder();
        const std::wstring& cellID = place.cell.cellID;
        if (place.planID == planID() && !keep.count(cellID) && (only.empty() || only.count(cellID)))
            doomed.push_back(std::move(item));
    });
    // Destroyed after the walk, which would otherwise lose its place.
    for (std::unique_ptr<goxPageItem>& item : doomed)
        item->destroy();
    return true;
}

std::wstring MountVariantHandler::getBaseVariantName() const { return fHandler.getVariantDisplayName(fBaseID); }

// The source is the base or the sibling, whichever the running operation looked up; the other ID
// has not been set by it.
std::wstring MountVariantHandler::getFirstPriceName(bool fromBase) const
{
    const auto source = fHandler.getPlanVariants().find(fromBase ? fBaseID : fSiblingID);
    if (source == fHandler.getPlanVariants().end() || source->second.priceVariants.empty())
        return L"";
    return getVariantName(source->second.priceVariants.front());
}
