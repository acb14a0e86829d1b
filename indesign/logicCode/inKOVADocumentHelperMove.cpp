// The document adaptor moving frames to another page of the document and copying them, layer by
// layer, onto a page of another document; and the version data that a frame and its descendants
// keep in their page item data.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxReportError.h"
#include "host/LayoutUtils.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/DocumentData.h"
#include "host/Hierarchy.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/PMString.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAStringUtils.h"

namespace inKOVADocumentHelperMove {

constexpr const char* kMoveCategory = "inKOVADocumentHelper";

// The host reference of an item's frame; the null reference without a host helper.
host::UIDRef hostRef(const goxPageItem* item)
{
    // A null item and an item whose helper is of another kind both give the null reference, so
    // callers need just one test.
    const auto* helper = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr;
    return helper ? helper->getFrameUIDRef() : host::UIDRef::gNull;
}

// The spreads above an object (itself included), nearest first.
std::vector<host::UID> spreadsAbove(const host::Database& db, host::UID uid)
{
    std::vector<host::UID> spreads;
    // The step limit ends the walk even if the parent links form a loop: a proper chain cannot be
    // longer than the number of objects in the database.
    for (size_t steps = 0; uid != host::kInvalidUID && steps <= db.objectCount(); ++steps) {
        if (db.query<host::Spread>(uid))
            spreads.push_back(uid);
        const host::Hierarchy* hier = db.query<host::Hierarchy>(uid);
        uid = hier ? hier->GetParentUID() : host::kInvalidUID;
    }
    return spreads;
}

// An object's place in its document's stacking order: its child index under each ancestor, from
// the root down. Comparing two of them orders items back to front, layers included.
std::vector<int32_t> stackingPath(const host::Database& db, host::UID uid)
{
    std::vector<int32_t> path;
    // Climbs with the same step limit as spreadsAbove. The object without a parent ends the walk
    // and adds no index of its own.
    for (size_t steps = 0; uid != host::kInvalidUID && steps <= db.objectCount(); ++steps) {
        const host::Hierarchy* hier = db.query<host::Hierarchy>(uid);
        const host::Hierarchy* parent = hier ? hier->QueryParent() : nullptr;
        if (!parent)
            break;
        path.push_back(parent->GetChildIndex(uid));
        uid = hier->GetParentUID();
    }
    // The indexes were gathered from the item upwards, but the comparison must start at the root.
    // Paths {0, 5} and {1, 2} sort in that order; read from the item end they would be {5, 0} and
    // {2, 1} and come out the wrong way round.
    std::reverse(path.begin(), path.end());
    return path;
}

// The items' host references in their stacking order, back to front. The caller's set is ordered
// by address, which says nothing of the page: moved and copied frames must keep their stacking.
std::vector<host::UIDRef> inStackingOrder(const std::set<goxPageItem*>& items)
{
    std::vector<std::pair<std::vector<int32_t>, host::UIDRef>> keyed;
    keyed.reserve(items.size());
    for (goxPageItem* item : items) {
        const host::UIDRef ref = hostRef(item);
        // Items without a host frame are left out silently, so the result can be shorter than the
        // set passed in.
        if (ref != host::UIDRef::gNull)
            keyed.emplace_back(stackingPath(*ref.GetDataBase(), ref.GetUID()), ref);
    }
    // Vectors compare element by element, so the first ancestor level that differs decides, and a
    // parent sorts before its own children.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<host::UIDRef> refs;
    refs.reserve(keyed.size());
    for (auto& entry : keyed)
        refs.push_back(entry.second);
    return refs;
}

// The UIDs of a list joined by "; ", for the traces.
std::wstring joinedUIDs(const host::UIDList& list)
{
    std::wstring text;
    // The separator goes before every entry but the first, so UIDs 12 and 15 give "12; 15" and an
    // empty list gives an empty text.
    for (size_t i = 0; i < list.size(); ++i)
        text += (i ? L"; " : L"") + std::to_wstring(static_cast<unsigned long>(list[i]));
    return text;
}

bool traceOn()
{
    // Callers ask this before joining UIDs, so the text is not built when debug tracing is off for
    // the category.
    return goxLog::it()->isOn(goxLog::debug, kMoveCategory);
}

// The page's spread of a document: its spread through the page's hierarchy; null (asserted)
// when a host interface is missing, or when the index is outside the document (quietly).
const host::Spread* pageSpread(host::Database* db, host::UID document, long page)
{
    // A null database is accepted and ends in the assert. copyToDestination relies on this when
    // its destination is not a document of this kind.
    const host::DocumentData* theDoc = db ? db->query<host::DocumentData>(document) : nullptr;
    if (!theDoc) {
        goxAssert::method(GOX_SITE, "theDoc");
        return nullptr;
    }
    const host::PageList* pageList = db->query<host::PageList>(document);
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return nullptr;
    }
    if (page < 0 || page >= pageList->GetPageCount())
        return nullptr;
    // The range check above also makes the narrowing from long harmless, since page is below a
    // count that fits.
    const host::UID pageUID = pageList->GetNthPageUID(static_cast<int32_t>(page));
    if (!db->query<host::Hierarchy>(pageUID)) {
        goxAssert::method(GOX_SITE, "pageHier");
        return nullptr;
    }
    const std::vector<host::UID> spreads = spreadsAbove(*db, pageUID);
    // spreadsAbove lists the nearest spread first, so front() is the one that holds the page
    // directly.
    const host::Spread* spread = spreads.empty() ? nullptr : db->query<host::Spread>(spreads.front());
    if (!spread)
        goxAssert::method(GOX_SITE, "spread");
    return spread;
}

// The destination spread layers of one item: those of its mapped layers on the destination
// spread (layers made when missing). True with nothing appended when the mapping leaves the item
// out; false (reported) when a layer cannot be made or is locked.
bool getDestLayer(const host::UIDRef& item, const host::LayerList* destLayers, const host::Spread* destSpread,
                  const goxDocumentHelper::LayerMapping& mapping, host::UIDList& spreadLayers)
{
    // Works from the item's layer name: the mapping turns it into target names, and each target
    // becomes a layer of the destination document and then that layer's counterpart on the
    // destination spread.
    host::Database* db = item.GetDataBase();
    const host::Hierarchy* itemHier = db ? db->query<host::Hierarchy>(item.GetUID()) : nullptr;
    if (!itemHier) {
        goxAssert::method(GOX_SITE, "itemHier");
        return false;
    }
    const host::LayerUtils* layerUtils = host::QueryUtils<host::LayerUtils>();
    const host::UID layerUID = layerUtils ? layerUtils->GetLayerUID(itemHier) : host::kInvalidUID;
    if (layerUID == host::kInvalidUID) {
        goxReportError::method(GOX_SITE, "Item isn't on a layer......\n");
        return false;
    }
    const host::SpreadLayer* srcSpreadLayer = db->query<host::SpreadLayer>(layerUID);
    if (!srcSpreadLayer) {
        goxAssert::method(GOX_SITE, "srcSpreadLayer");
        return false;
    }
    const std::wstring layerName = inKOVAStringUtils::toStdWstring(host::PMString(srcSpreadLayer->GetName()), false);
    // Three cases follow. A mapped layer goes to all its targets; with an empty mapping it keeps
    // its own name; a layer absent from a filled mapping has no target. With "Text" mapped to
    // "Text" and "Archive", a text item gets two spread layers and an item on "Images" gets none.
    std::set<std::wstring> targets;
    if (const auto entry = mapping.find(layerName); entry != mapping.end())
        targets = entry->second;
    else if (mapping.empty())
        targets.insert(layerName);
    host::Database* destDb = destLayers->GetDataBase();
    for (const std::wstring& target : targets) {
        const std::u16string hostName = inKOVAStringUtils::toPMString(target).text();
        // The layer list is queried again by UID for each target, because createLayer may have
        // changed it in the previous pass.
        host::UID layer = destDb->query<host::LayerList>(destLayers->GetUID())->FindByName(hostName);
        if (layer == host::kInvalidUID)
            layer = createLayer(destLayers->GetUIDRef(), target);
        // Reached with an invalid UID only when the layer was neither found nor could be made.
        // Layers made for earlier targets are not removed here.
        if (layer == host::kInvalidUID) {
            goxReportError::method(GOX_SITE, "Item layer \"%ls\" doesn't exist in the destination.\n", layerName.c_str());
            return false;
        }
        const host::DocumentLayer* destDocLayer = destDb->query<host::DocumentLayer>(layer);
        if (!destDocLayer) {
            goxAssert::method(GOX_SITE, "destDocLayer");
            return false;
        }
        // A locked layer fails the whole item, even if earlier targets are already in
        // spreadLayers. The caller must ignore the list when the result is false.
        if (destDocLayer->IsLocked()) {
            goxReportError::method(GOX_SITE, "Destination layer \"%ls\" is locked.\n", target.c_str());
            return false;
        }
        const host::SpreadLayer* destSpreadLayer = destSpread->QueryLayer(layer, 0, false);
        if (!destSpreadLayer) {
            goxAssert::method(GOX_SITE, "destSpreadLayer");
            return false;
        }
        spreadLayers.Append(destSpreadLayer->GetUID());
    }
    return true;
}

} // namespace inKOVADocumentHelperMove

// The page is a zero-based index, and the vertical offset comes before the horizontal one. Items
// on another spread are first moved to the page's spread, and then the offset is applied to all of
// them.
bool inKOVADocumentHelper::moveItems(long page, double yOffset, double xOffset, const std::set<goxPageItem*>& items)
{
    using namespace inKOVADocumentHelperMove;
    if (items.empty())
        return true;
    host::Database* db = documentDatabase();
    const host::Spread* spread = pageSpread(db, fDocument.GetUID(), page);
    if (!spread)
        return false;
    // The set is ordered by address, so this is an arbitrary item. Its spread alone decides
    // whether a change of spread is needed, which presumes that all items share one spread.
    const host::UIDRef first = hostRef(*items.begin());
    if (first == host::UIDRef::gNull)
        return false;
    if (!db->query<host::Hierarchy>(first.GetUID())) {
        goxAssert::method(GOX_SITE, "pageItemHier");
        return false;
    }
    const std::vector<host::UID> itemSpreads = spreadsAbove(*db, first.GetUID());
    // Exactly one spread must lie above the item. With none it is not placed on a spread, and with
    // more than one the source spread would be ambiguous.
    if (itemSpreads.size() != 1)
        return false;
    host::UIDList moveList(db);
    for (const host::UIDRef& ref : inStackingOrder(items))
        moveList.Append(ref.GetUID());
    if (traceOn())
        goxTraceFlow::method(GOX_SITE, kMoveCategory, "before moveitems %ls\n", joinedUIDs(moveList).c_str());
    // When the page lies on the spread the items are already on, this step is skipped and only the
    // offset moves them.
    if (itemSpreads.front() != spread->GetUID()) {
        std::unique_ptr<host::Command> moveToSpreadCmd = host::CmdUtils::CreateCommand(host::kMoveToSpreadCmdBoss);
        if (!moveToSpreadCmd) {
            goxAssert::method(GOX_SITE, "moveToSpreadCmd");
            return false;
        }
        host::UIDData* uidData = moveToSpreadCmd->query<host::UIDData>();
        if (!uidData) {
            goxAssert::method(GOX_SITE, "uidData");
            return false;
        }
        // The command's data names the destination spread and its item list the frames, already in
        // stacking order. Both are needed before it runs.
        uidData->Set(host::UIDRef(db, spread->GetUID()));
        moveToSpreadCmd->SetItemList(moveList);
        if (!inKOVALogicUtils::processCommand(moveToSpreadCmd.get()))
            return false;
        if (traceOn())
            goxTraceFlow::method(GOX_SITE, kMoveCategory, "after move to spread %ls\n",
                                 joinedUIDs(moveToSpreadCmd->GetItemList()).c_str());
    }
    // A NaN offset is not zero: the move runs.
    if (yOffset == 0.0 && xOffset == 0.0)
        return true;
    // createMoveCommand takes the horizontal offset first, the reverse of this method's own
    // parameters. If this step fails, the change of spread made above is not taken back here.
    std::unique_ptr<host::Command> moveRelCmd =
        inKOVAPageItemHelper::createMoveCommand(moveList, xOffset, yOffset, false);
    if (!moveRelCmd)
        return false;
    const bool moved = inKOVALogicUtils::processCommand(moveRelCmd.get());
    if (moved && traceOn())
        goxTraceFlow::method(GOX_SITE, kMoveCategory, "afterTranslate %ls\n", joinedUIDs(moveRelCmd->GetItemList()).c_str());
    return moved;
}

// Sorts the items into groups by destination spread layer, then runs one copy command per group.
// New page items are appended to copies and belong to the caller. A command that fails ends the
// method with false, and copies already made remain in the document and in the list.
bool inKOVADocumentHelper::copyToDestination(long page, double yOffset, double xOffset,
                                             const std::set<goxPageItem*>& items, goxDocumentHelper* destination,
                                             const LayerMapping& layers, std::vector<goxPageItem*>& copies) const
{
    using namespace inKOVADocumentHelperMove;
    if (items.empty())
        return true;
    const auto* dest = dynamic_cast<const inKOVADocumentHelper*>(destination);
    const host::UIDRef destRef = dest ? dest->getDocumentRef() : host::UIDRef::gNull;
    host::Database* destDb = dest ? dest->documentDatabase() : nullptr;
    const host::Spread* spread = pageSpread(destDb, destRef.GetUID(), page);
    if (!spread)
        return false;
    // Checked once here because getDestLayer uses the layer list without a null test.
    if (!destDb->query<host::LayerList>(destRef.GetUID())) {
        goxAssert::method(GOX_SITE, "layerList");
        return false;
    }
    std::unique_ptr<host::DataExchangeHandler> dataExchangeHandler =
        host::CreateObject<host::DataExchangeHandler>(host::kDataExchangeHandlerBoss);
    if (!dataExchangeHandler) {
        goxAssert::method(GOX_SITE, "dataExchangeHandler");
        return false;
    }
    // The UID is kept in place of the pointer, since making layers may change the spread's data.
    const host::UID spreadUID = spread->GetUID();
    // Items by the destination spread layer they go onto.
    std::map<host::UIDRef, host::UIDList> groups;
    // Items arrive back to front and are appended in that order, so each group keeps the stacking
    // of its source.
    for (const host::UIDRef& ref : inStackingOrder(items)) {
        host::UIDList spreadLayers(destDb);
        // Layers may be made: the spread is looked up again by its UID.
        const host::Spread* destSpread = destDb->query<host::Spread>(spreadUID);
        // An item whose layer cannot be resolved is skipped and the others go on, so a result of
        // true does not mean that every item was copied.
        if (!destSpread || !getDestLayer(ref, destDb->query<host::LayerList>(destRef.GetUID()), destSpread, layers,
                                         spreadLayers))
            continue;
        // An item mapped to several layers joins several groups and is copied once for each.
        // Without target layers it joins no group.
        for (size_t i = 0; i < spreadLayers.size(); ++i) {
            const host::UIDRef target(destDb, spreadLayers[i]);
            auto group = groups.find(target);
            if (group == groups.end())
                groups.emplace(target, host::UIDList(ref));
            else
                group->second.Append(ref.GetUID());
        }
    }
    for (const auto& [target, group] : groups) {
        std::unique_ptr<host::Command> copyCmd = host::CmdUtils::CreateCommand(host::kCopyCmdBoss);
        if (!copyCmd) {
            goxAssert::method(GOX_SITE, "copyCmd");
            return false;
        }
        host::CopyCmdData* copyCmdData = copyCmd->query<host::CopyCmdData>();
        if (!copyCmdData) {
            goxAssert::method(GOX_SITE, "copyCmdData");
            return false;
        }
        // The command receives its own copy of the group's list. The exchange handler is only
        // lent: the same one serves every group and is freed when the method returns.
        copyCmdData->Set(copyCmd.get(), new host::UIDList(group), target, dataExchangeHandler.get());
        copyCmdData->SetOffset(host::PMPoint(xOffset, yOffset));
        if (!inKOVALogicUtils::processCommand(copyCmd.get()))
            return false;
        const host::UIDList& made = copyCmd->GetItemList();
        // The command's item list is read after processing and taken as the new frames. An entry
        // for which no page item can be made is missing from copies, although the copy exists in
        // the document.
        for (size_t i = 0; i < made.size(); ++i)
            if (std::unique_ptr<goxPageItem> copy = inKOVALogicUtils::createPageItem(made.GetRef(i)))
                copies.push_back(copy.release());
    }
    return true;
}

// Works from the innermost items outwards: for a group holding A and B, the data is written to A,
// then B, then the group. A null item is ignored.
void setAllPageItemDataHolders(goxPageItem* item, const goxDocumentNS::LayerData& layerData,
                               const goxWorkspaceID& workspace)
{
    if (!item)
        return;
    // Only groups and items with a text helper are searched for children; any other item receives
    // the data itself and nothing below it is visited.
    if (item->isGroupItem() || item->getPageItemTextHelper()) {
        // Text frames, graphic frames and groups pass; tables do not.
        const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
        std::unique_ptr<goxPageItemIterator> children = inKOVAPageFactory::instance().createChildIterator(filter, item);
        while (children && children->hasNext()) {
            // Each child object lives for one pass only. That is enough, because the recursive
            // call hands the data to the item before it returns.
            std::unique_ptr<goxPageItem> child = children->get();
            if (child)
                setAllPageItemDataHolders(child.get(), layerData, workspace);
        }
    }
    // The starting item is written whatever its type, since the filter applies to children alone.
    setPageItemDataHolder(item, layerData, workspace);
}

// Reads the item's data, changes the version and workspace fields and writes it back, so fields
// not named here keep their values.
void setPageItemDataHolder(goxPageItem* item, const goxDocumentNS::LayerData& layerData,
                           const goxWorkspaceID& workspace)
{
    if (!item)
        return;
    goxKOVAPageItemDataHolder data = item->getKOVAPageItemData();
    data.masterVersionObjectID = layerData.versionObjectID;
    data.masterVersionContextID = layerData.contextID;
    data.workspaceID = layerData.workspaceID;
    // An empty workspace leaves an existing override as it is; it does not clear it.
    if (!workspace.empty())
        data.overrideWorkspaceID = workspace;
    // The applied versions are replaced, not merged. If the item had 1 and 2 and the layer data
    // lists 2 and 3, it ends with 2 and 3.
    data.appliedVersions = goxKOVAPageItemDataHolder::VersionSet(layerData.versionIDs.begin(), layerData.versionIDs.end());
    // The changes so far were made to a local holder, so without this call the item would keep its
    // old data.
    item->setKOVAPageItemData(data);
}
