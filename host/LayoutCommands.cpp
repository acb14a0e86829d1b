/*
 * Carries out the changes to a document's layers, pages, spreads and page items as commands, with
 * the shared operations for making, copying and deleting item trees. A command reads its data
 * interface and item list in Do, refuses bad input through refuseLayout, and then changes
 * components through the database's modify. LayoutEngine places pages and spreads after a
 * structural change, and PageItemOps does the work on hierarchies, calling registered hooks for
 * copied and deleted objects. Commands that make something leave it in their item list for the
 * caller. registerLayoutCommands ties the class IDs to these commands; the fill commands come from
 * GraphicAttrUtils instead.
 */
#include "host/LayoutCommands.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "host/DocumentData.h"
#include "host/LayoutUtils.h"
#include "host/StringData.h"
#include "host/TransformUtils.h"
#include "host/UIDVectorOps.h"

namespace host {

namespace {

// Records the failure and its text in the session, and changes no document. It does not leave the
// calling method, so callers write it as the operand of a return, with the result cast to void
// because Do returns nothing.
bool refuseLayout(const std::u16string& text)
{
    Session::current().SetGlobalErrorCode(kFailure, text);
    return false;
}

// The first four numbers are the identity, so only the position changes. In the products below,
// x.after(y) applies y first and x second, and the order matters as soon as a scale or a rotation
// is involved.
PMMatrix translation(double x, double y)
{
    return {1, 0, 0, 1, x, y};
}

// The matrix from the object's parent to the pasteboard.
PMMatrix parentToPasteboard(Database& db, UID item)
{
    // The walk starts at the parent, so the item's own matrix is not part of the result;
    // transformItem combines the two itself. An object without a hierarchy gets the default
    // matrix.
    const Hierarchy* h = db.query<Hierarchy>(item);
    return h ? TransformUtils::InnerToPasteboardMatrix(UIDRef(&db, h->parent)) : PMMatrix();
}

// The spreads and master spreads of a document.
// The command's items, sorted and each once: the delete commands take a list that may repeat.
std::vector<UID> distinctItems(const UIDList& items)
{
    std::vector<UID> uids = items.uids();
    // std::unique drops only equal neighbours, so the sort must come first: {7, 3, 7} becomes {3,
    // 7, 7} and then {3, 7}. The sorted order is also what DeletePageCmd's binary search relies
    // on, and the delete commands compare the size of this list with the number of objects that
    // exist, which repeats would falsify.
    std::sort(uids.begin(), uids.end());
    uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
    return uids;
}

// The result is a copy, spreads first and master spreads after them, so callers can change the
// document while they go through it. Both lists must exist on the root object; callers check that
// they have a document first.
std::vector<UID> allSpreads(const Database& db)
{
    std::vector<UID> spreads = db.query<SpreadList>(db.GetRootUID())->spreads;
    const std::vector<UID>& masters = db.query<MasterSpreadList>(db.GetRootUID())->masters;
    spreads.insert(spreads.end(), masters.begin(), masters.end());
    return spreads;
}

// A null database gives a null list, so a command can test for both with one check.
const LayerList* layerListOf(const Database* db)
{
    return db ? db->query<LayerList>(db->GetRootUID()) : nullptr;
}

// The index must be above 0 because position 0 of the layer list is the pages layer, which holds
// the pages and must not be renamed, deleted or given page items. A layer object that the list
// does not hold fails as well.
bool isUserLayer(const Database& db, UID layer)
{
    const DocumentLayer* l = db.query<DocumentLayer>(layer);
    const LayerList* list = layerListOf(&db);
    return l && l->userLayer && list && list->GetLayerIndex(layer) > 0;
}

// Having a geometry is not enough, since pages have one too; the structural classes are therefore
// ruled out by name. The last test requires a spread layer above the item, which is what separates
// it from a loose item without a parent.
bool isPageItem(const Database& db, UID item)
{
    const ClassID cls = db.GetClass(item);
    return cls != kInvalidClass && cls != kPageBoss && cls != kSpreadBoss && cls != kMasterSpreadBoss &&
           cls != kSpreadLayerBoss && db.query<Geometry>(item) && LayoutEngine::spreadLayerOfItem(db, item) != kInvalidUID;
}

// A page item without parent: made by an import or a copy to a document, not yet placed.
bool isLooseItem(const Database& db, UID item)
{
    const ClassID cls = db.GetClass(item);
    const Hierarchy* h = db.query<Hierarchy>(item);
    return cls != kInvalidClass && cls != kPageBoss && cls != kSpreadBoss && cls != kMasterSpreadBoss &&
           cls != kSpreadLayerBoss && db.query<Geometry>(item) && h && h->parent == kInvalidUID;
}

// A frame anchored in text: its parent is an inline object.
bool isInlineFrame(const Database& db, UID item)
{
    const Hierarchy* h = db.query<Hierarchy>(item);
    return h && db.query<Geometry>(item) && db.GetClass(h->parent) == kInlineBoss;
}

// A frame anchored in text or an item inside one (the image of an inline graphic): one of its
// ancestors is an inline object.
bool isAnchoredItem(const Database& db, UID item)
{
    if (!db.query<Geometry>(item))
        return false;
    // The walk begins with the item itself and goes up parent by parent. The step count is bounded
    // by the number of objects, so a damaged hierarchy whose parents form a circle still ends.
    for (size_t steps = 0; item != kInvalidUID && steps <= db.objectCount(); ++steps) {
        if (db.GetClass(item) == kInlineBoss)
            return true;
        const Hierarchy* h = db.query<Hierarchy>(item);
        item = h ? h->parent : kInvalidUID;
    }
    return false;
}

// Moves an item from its parent to the front of another parent.
void reparent(Database& db, UID item, UID parent)
{
    // The old parent is read before anything is written, and may be absent. The item's matrix
    // stays as it is, so its place is now measured from the new parent; onePagePerSpread corrects
    // the matrix itself afterwards. Both the item and the new parent must have a hierarchy.
    // Children run from back to front, so adding at the end puts the item in front.
    const UID old = db.query<Hierarchy>(item)->parent;
    if (Hierarchy* from = db.modify<Hierarchy>(old)) {
        auto& c = from->children;
        c.erase(std::remove(c.begin(), c.end(), item), c.end());
    }
    db.modify<Hierarchy>(parent)->children.push_back(item);
    db.modify<Hierarchy>(item)->parent = parent;
}

// Adds a document layer named like the source's layer when the target has none; its UID.
UID layerNamed(Database& db, const std::u16string& name)
{
    // Lets a spread be copied to another document, where layer UIDs differ and the name is the
    // only link between layers. A layer that is already there is used with its own settings; a new
    // one gets only the name.
    const LayerList* list = layerListOf(&db);
    UID layer = list->FindByName(name);
    if (layer != kInvalidUID)
        return layer;
    layer = db.createObject(kDocumentLayerBoss);
    if (layer == kInvalidUID)
        return kInvalidUID;
    db.modify<DocumentLayer>(layer)->name = name;
    db.modify<LayerList>(db.GetRootUID())->layers.push_back(layer);
    // The layer was just added at the end of the list, so its index is the count less one: a list
    // of three layers grows to four and the new layer is at index 3. The list is asked for again
    // so that the count includes it.
    LayoutEngine::addSpreadLayers(db, layer, layerListOf(&db)->GetCount() - 1);
    return layer;
}

// The list is shared by the whole process, not kept per document or session. As a static inside a
// function it is built on first use, so a hook can be added at any point during start-up.
std::vector<PageItemOps::CopyHook>& copyHooks()
{
    static std::vector<PageItemOps::CopyHook> hooks;
    return hooks;
}

// These hooks run once after a whole copy operation, when every object of the copy is in place,
// whereas the copy hooks run for each object while its children are still to come.
std::vector<PageItemOps::CopyDoneHook>& copyDoneHooks()
{
    static std::vector<PageItemOps::CopyDoneHook> hooks;
    return hooks;
}

std::vector<PageItemOps::DeleteHook>& deleteHooks()
{
    static std::vector<PageItemOps::DeleteHook> hooks;
    return hooks;
}

// ---- Layers ----

class NewLayerCmd : public Command {
public:
    NewLayerCmd() : Command(kNewLayerCmdBoss) {}

protected:
    // The object is made and filled before it enters the layer list, and it gets its spread layers
    // after that, because its index in the list tells addSpreadLayers where they belong.
    void Do() override
    {
        const NewLayerCmdData* data = query<NewLayerCmdData>();
        Database* db = data ? data->fLayerList.GetDataBase() : nullptr;
        const LayerList* list = layerListOf(db);
        if (!list)
            return void(refuseLayout(u"new layer: no layer list"));
        // Names must be unique because layerNamed finds a layer by its name when a spread is
        // duplicated; with two layers of one name the copied items could land on either.
        if (data->fName.empty() || list->FindByName(data->fName) != kInvalidUID)
            return void(refuseLayout(u"new layer: the name is empty or taken"));
        const UID layer = db->createObject(kDocumentLayerBoss);
        if (layer == kInvalidUID)
            return void(refuseLayout(u"new layer: cannot make the layer"));
        DocumentLayer* l = db->modify<DocumentLayer>(layer);
        l->name = data->fName;
        l->visible = data->fVisible;
        l->locked = data->fLocked;
        l->guidesVisible = data->fGuidesVisible;
        l->guidesLocked = data->fGuidesLocked;
        l->printable = data->fPrintable;
        db->modify<LayerList>(db->GetRootUID())->layers.push_back(layer);
        LayoutEngine::addSpreadLayers(*db, layer, list->GetCount() - 1);
        SetItemList(UIDList(db, {layer}));
    }
};

// Sets a flag of every layer of the item list.
class LayerFlagCmd : public Command {
public:
    // One class serves both the show and the lock command: the pointer to member chosen at
    // registration says which flag of the layer is written, and the value comes from BoolData.
    LayerFlagCmd(ClassID classID, bool DocumentLayer::*flag) : Command(classID), fFlag(flag) {}

protected:
    void Do() override
    {
        const BoolData* data = query<BoolData>();
        Database* db = GetItemList().GetDataBase();
        // The whole list is checked before the first flag is written, so one wrong entry leaves
        // every layer as it was. With an empty list neither loop runs and the command succeeds
        // without touching the database.
        for (UID layer : GetItemList().uids())
            if (!db || !data || !isUserLayer(*db, layer))
                return void(refuseLayout(u"layer command: the item list must hold user layers"));
        for (UID layer : GetItemList().uids())
            db->modify<DocumentLayer>(layer)->*fFlag = data->value;
    }

private:
    bool DocumentLayer::*fFlag;
};

class RenameLayerCmd : public Command {
public:
    RenameLayerCmd() : Command(kRenameLayerCmdBoss) {}

protected:
    void Do() override
    {
        const StringData* name = query<StringData>();
        Database* db = GetItemList().GetDataBase();
        if (!db || GetItemList().size() != 1 || !isUserLayer(*db, GetItemList()[0]) || !name)
            return void(refuseLayout(u"rename layer: the item list must hold one user layer"));
        // A search that finds the layer itself is no conflict, so giving a layer the name it
        // already has succeeds. Only another layer with the name stands in the way.
        const UID found = layerListOf(db)->FindByName(name->Get());
        if (name->Get().empty() || (found != kInvalidUID && found != GetItemList()[0]))
            return void(refuseLayout(u"rename layer: the name is empty or taken"));
        db->modify<DocumentLayer>(GetItemList()[0])->name = name->Get();
    }
};

class DeleteLayerCmd : public Command {
public:
    DeleteLayerCmd() : Command(kDeleteLayerCmdBoss) {}

protected:
    // All layers are checked before any is deleted. Then, for each layer, its spread layers go
    // first with everything on them, followed by its entry in the list and last the layer object,
    // so that no list or spread refers to a missing layer.
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        const LayerList* list = layerListOf(db);
        if (!list || GetItemList().empty())
            return void(refuseLayout(u"delete layer: no layers given"));
        std::vector<UID> doomed = distinctItems(GetItemList());
        for (UID layer : doomed) {
            if (!isUserLayer(*db, layer))
                return void(refuseLayout(u"delete layer: only user layers can be deleted"));
            if (db->query<DocumentLayer>(layer)->locked)
                return void(refuseLayout(u"delete layer: the layer is locked"));
        }
        // The count less one leaves out the pages layer. With the pages layer and two user layers
        // the limit is 2: deleting one layer passes, deleting both is refused.
        if (static_cast<int32_t>(doomed.size()) >= list->GetCount() - 1)
            return void(refuseLayout(u"delete layer: the last user layer cannot be deleted"));
        for (UID layer : doomed) {
            for (UID spread : allSpreads(*db)) {
                const SpreadLayer* spreadLayer = db->query<Spread>(spread)->QueryLayer(layer);
                if (!spreadLayer)
                    continue;
                // The UID is taken out before the call because deleteItem destroys the object that
                // spreadLayer points to.
                const UID uid = spreadLayer->GetUID();
                PageItemOps::deleteItem(*db, uid);
            }
            auto& layers = db->modify<LayerList>(db->GetRootUID())->layers;
            layers.erase(std::remove(layers.begin(), layers.end(), layer), layers.end());
            db->deleteObject(layer);
        }
    }
};

class DuplicateLayerCmd : public Command {
public:
    DuplicateLayerCmd() : Command(kDuplicateLayerCmdBoss) {}

protected:
    // The target must exist already; this command only copies the items across, on spreads and
    // master spreads alike. Each item is placed on the same spread it came from, in front of what
    // the target layer holds there.
    void Do() override
    {
        const DuplicateLayerCmdData* data = query<DuplicateLayerCmdData>();
        Database* db = data ? data->fSource.GetDataBase() : nullptr;
        if (!db || data->fTarget.GetDataBase() != db || !isUserLayer(*db, data->fSource.GetUID()) ||
            !isUserLayer(*db, data->fTarget.GetUID()) || data->fSource == data->fTarget)
            return void(refuseLayout(u"duplicate layer: source and target must be two user layers of one document"));
        if (db->query<DocumentLayer>(data->fTarget.GetUID())->locked)
            return void(refuseLayout(u"duplicate layer: the target layer is locked"));
        for (UID spread : allSpreads(*db)) {
            const Spread* s = db->query<Spread>(spread);
            const SpreadLayer* from = s->QueryLayer(data->fSource.GetUID());
            const SpreadLayer* to = s->QueryLayer(data->fTarget.GetUID());
            if (!from || !to)
                continue;
            // The UIDs and the list of children are copied out before copyItems runs, since it
            // creates objects and adds children while it works. A reference into the source's
            // hierarchy should not be held across that.
            const UID fromUID = from->GetUID(), toUID = to->GetUID();
            const std::vector<UID> items = db->query<Hierarchy>(fromUID)->children;
            PageItemOps::copyItems(*db, items, *db, toUID, {});
        }
    }
};

class MoveToLayerCmd : public Command {
public:
    MoveToLayerCmd() : Command(kMoveToLayerCmdBoss) {}

protected:
    void Do() override
    {
        const UIDData* data = query<UIDData>();
        Database* db = GetItemList().GetDataBase();
        const UID layer = data ? data->ref.GetUID() : kInvalidUID;
        if (!db || data->ref.GetDataBase() != db || !isUserLayer(*db, layer))
            return void(refuseLayout(u"move to layer: the target must be a user layer of the items' document"));
        if (db->query<DocumentLayer>(layer)->locked)
            return void(refuseLayout(u"move to layer: the target layer is locked"));
        std::u16string why;
        for (UID item : GetItemList().uids()) {
            // Only items lying directly on a spread layer may move. A member of a group has the
            // group as its parent, and moving it alone would take it out of the group.
            if (!isPageItem(*db, item) || db->GetClass(db->query<Hierarchy>(item)->parent) != kSpreadLayerBoss)
                return void(refuseLayout(u"move to layer: the item list must hold top-level page items"));
            // The false means that only the layer lock counts: a change of layer does not shift
            // the item, so a locked position does not stop it.
            if (!PageItemOps::mayChange(*db, item, false, why))
                return void(refuseLayout(u"move to layer: " + why));
        }
        // Each item goes to the target layer's spread layer on its own spread, so a list may hold
        // items from several spreads. They end up in front of the layer's other items, in the
        // order of the list.
        for (UID item : GetItemList().uids()) {
            const Spread* spread = db->query<Spread>(LayoutEngine::spreadOfItem(*db, item));
            reparent(*db, item, spread->QueryLayer(layer)->GetUID());
        }
    }
};

// ---- Pages and spreads ----

void applyMaster(Database& db, const ApplyMasterCmdData* data, const std::vector<UID>& pages)
{
    // A missing, foreign or wrong-class master is not an error: the pages then keep the master
    // that they were created with. The database must match because the UID is stored by itself and
    // would mean a different object in another document.
    if (!data || data->fMaster.GetUID() == kInvalidUID || data->fMaster.GetDataBase() != &db ||
        db.GetClass(data->fMaster.GetUID()) != kMasterSpreadBoss)
        return;
    for (UID page : pages)
        db.modify<MasterPage>(page)->master = data->fMaster.GetUID();
}

class NewPageCmd : public Command {
public:
    NewPageCmd() : Command(kNewPageCmdBoss) {}

protected:
    void Do() override
    {
        const PageCmdData* data = query<PageCmdData>();
        Database* db = data ? data->fSpread.GetDataBase() : nullptr;
        const Spread* spread = db ? db->query<Spread>(data->fSpread.GetUID()) : nullptr;
        if (!spread)
            return void(refuseLayout(u"new page: no spread"));
        // A position equal to the number of pages is allowed and puts the pages after the last: a
        // spread of two pages takes positions 0, 1 and 2.
        if (data->fCount < 1 || data->fPosition < 0 || data->fPosition > spread->GetNumPages())
            return void(refuseLayout(u"new page: the page is out of range"));
        const UID spreadUID = data->fSpread.GetUID();
        const std::vector<UID> pages = LayoutEngine::createPages(*db, spreadUID, data->fPosition, data->fCount, data->fSize);
        // Fewer pages than asked for counts as a failure of the whole command.
        if (static_cast<int32_t>(pages.size()) != data->fCount)
            return void(refuseLayout(u"new page: cannot make the pages"));
        applyMaster(*db, query<ApplyMasterCmdData>(), pages);
        LayoutEngine::layoutSpread(*db, spreadUID);
        SetItemList(UIDList(db, pages));
    }
};

// The top-level items of the spreads that lie on a page, each with the page it overlaps most.
std::vector<std::pair<UID, UID>> itemsOnPages(const Database& db, const std::vector<UID>& spreads)
{
    // The visitor only collects, so callers are free to change the hierarchy once the list is
    // returned. Items that no page owns, such as those lying beside the pages, are left out and
    // therefore stay where they are when pages move.
    struct Owned : ItemManipulator {
        const Database* db;
        std::vector<std::pair<UID, UID>> items;
        bool ManipulateItem(const Hierarchy* item) override
        {
            const UID page = LayoutEngine::owningPage(*db, item->GetUID());
            if (page != kInvalidUID)
                items.emplace_back(item->GetUID(), page);
            return true;
        }
    } owned;
    owned.db = &db;
    for (UID spread : spreads)
        db.query<Spread>(spread)->VisitItems(owned);
    return owned.items;
}

// The spread leaves the list first and is then deleted with its layers, pages and items. The
// remaining spreads are not moved up and sections are not repaired; callers do both once after
// their last deletion. Whether a spread remains is also for them to check.
void deleteSpread(Database& db, UID spread)
{
    const UID root = db.GetRootUID();
    auto& spreads = db.modify<SpreadList>(root)->spreads;
    spreads.erase(std::remove(spreads.begin(), spreads.end(), spread), spreads.end());
    PageItemOps::deleteItem(db, spread);
}

class DeletePageCmd : public Command {
public:
    DeletePageCmd() : Command(kDeletePageCmdBoss) {}

protected:
    // The order of the steps matters. Items owned by the doomed pages go while those pages still
    // exist to decide the ownership, the places of the remaining pages are noted, and only then
    // are pages deleted and spreads laid out. Last, the remaining items follow their pages by the
    // distance these moved.
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        const PageList* pageList = db ? db->query<PageList>(db->GetRootUID()) : nullptr;
        std::vector<UID> doomed = distinctItems(GetItemList());
        if (!pageList || doomed.empty())
            return void(refuseLayout(u"delete pages: no pages given"));
        for (UID page : doomed)
            if (pageList->GetPageIndex(page) < 0)
                return void(refuseLayout(u"delete pages: the page is out of range"));
        if (static_cast<int32_t>(doomed.size()) >= pageList->GetPageCount())
            return void(refuseLayout(u"delete pages: a document keeps at least one page"));
        const BoolData* deleteEmpty = query<BoolData>();
        std::vector<UID> spreads;
        for (UID page : doomed) {
            const UID spread = LayoutEngine::spreadOfPage(*db, page);
            // A spread that loses several pages is entered once, so its items are gathered and its
            // layout is done a single time.
            if (std::find(spreads.begin(), spreads.end(), spread) == spreads.end())
                spreads.push_back(spread);
        }
        // The items that the deleted pages own go with them.
        for (UID spread : spreads) {
            struct Owned : ItemManipulator {
                const Database* db;
                const std::vector<UID>* doomed;
                std::vector<UID> items;
                bool ManipulateItem(const Hierarchy* item) override
                {
                    const UID page = LayoutEngine::owningPage(*db, item->GetUID());
                    // The search needs the sorted order that distinctItems gives. An item on no
                    // page has an invalid UID as its owner, which is never among the doomed pages
                    // because each of those was found in the page list, so such an item survives.
                    if (std::binary_search(doomed->begin(), doomed->end(), page))
                        items.push_back(item->GetUID());
                    return true;
                }
            } owned;
            owned.db = db;
            owned.doomed = &doomed;
            db->query<Spread>(spread)->VisitItems(owned);
            // The deletion waits until the visit is over, because deleteItem changes the lists of
            // children that the visit walks through.
            for (UID item : owned.items)
                PageItemOps::deleteItem(*db, item);
        }
        // The items of the pages that stay keep their place on their page when the spread closes up.
        const std::vector<std::pair<UID, UID>> kept = itemsOnPages(*db, spreads);
        // Only the horizontal position is kept, once per page that owns items. It has to be read
        // before the pages are deleted, since layoutSpread overwrites it.
        std::map<UID, double> pageXBefore;
        for (const auto& [item, page] : kept)
            pageXBefore[page] = db->query<Geometry>(page)->innerToParent.tx;
        for (UID page : doomed)
            PageItemOps::deleteItem(*db, page);
        for (UID spread : spreads) {
            // A spread left without pages is deleted unless the command carries a BoolData that is
            // false; in that case it stays in the document, empty. A spread that still has pages
            // is always laid out again.
            if (db->query<Spread>(spread)->GetNumPages() == 0 && (!deleteEmpty || deleteEmpty->value))
                deleteSpread(*db, spread);
            else
                LayoutEngine::layoutSpread(*db, spread);
        }
        for (const auto& [item, page] : kept) {
            if (db->GetClass(item) == kInvalidClass || db->GetClass(page) == kInvalidClass)
                continue;
            // If a page's tx goes from 600 to 0, dx is -600 and each item owned by that page moves
            // 600 to the left, keeping its distance from the page's edge. When dx is 0 the item is
            // not modified, which also spares a copy in the undo journal.
            const double dx = db->query<Geometry>(page)->innerToParent.tx - pageXBefore[page];
            if (dx != 0)
                db->modify<Geometry>(item)->innerToParent.tx += dx;
        }
        LayoutEngine::arrangeSpreads(*db);
        // A section holds the UID of its start page, and that page may be among those deleted, so
        // the sections are put in order after the pages have reached their final state.
        LayoutEngine::repairSections(*db);
    }
};

class NewSpreadCmd : public Command {
public:
    NewSpreadCmd() : Command(kNewSpreadCmdBoss) {}

protected:
    void Do() override
    {
        const NewSpreadCmdData* data = query<NewSpreadCmdData>();
        Database* db = data ? data->fDocument.GetDataBase() : nullptr;
        const SpreadList* list = db ? db->query<SpreadList>(db->GetRootUID()) : nullptr;
        if (!list)
            return void(refuseLayout(u"new spread: no document"));
        if (data->fCount < 1 || data->fPages < 1 || data->fPosition < -1 || data->fPosition > list->GetSpreadCount())
            return void(refuseLayout(u"new spread: the spread is out of range"));
        const BindingLocation* binding = query<BindingLocation>();
        std::vector<UID> made;
        for (int32_t i = 0; i < data->fCount; ++i) {
            // A position of -1 is passed on unchanged for every spread. Any other position goes up
            // by one each time, so the new spreads stay together and in order: position 2 with a
            // count of 3 gives 2, 3 and 4.
            const int32_t position = data->fPosition < 0 ? -1 : data->fPosition + i;
            const UID spread = LayoutEngine::createSpread(*db, position);
            if (spread == kInvalidUID)
                return void(refuseLayout(u"new spread: cannot make the spread"));
            // The binding is written before the pages are made and laid out. Without a
            // BindingLocation on the command the spread keeps the binding it was created with.
            if (binding)
                db->modify<Spread>(spread)->binding = binding->fBinding;
            const std::vector<UID> pages = LayoutEngine::createPages(*db, spread, 0, data->fPages, data->fSize);
            applyMaster(*db, query<ApplyMasterCmdData>(), pages);
            LayoutEngine::layoutSpread(*db, spread);
            made.push_back(spread);
        }
        SetItemList(UIDList(db, made));
    }
};

class DuplicateSpreadCmd : public Command {
public:
    DuplicateSpreadCmd() : Command(kDuplicateSpreadCmdBoss) {}

protected:
    // Works in two ways: without a target it makes a new spread with the same number of pages, and
    // with one it fills an existing spread, which may belong to another document. Items are added
    // to those a given target already has; nothing is removed from it.
    void Do() override
    {
        const DuplicateSpreadCmdData* data = query<DuplicateSpreadCmdData>();
        Database* from = data ? data->fSource.GetDataBase() : nullptr;
        const UID source = data ? data->fSource.GetUID() : kInvalidUID;
        if (!from || from->GetClass(source) != kSpreadBoss)
            return void(refuseLayout(u"duplicate spread: the source must be a spread"));
        Database* to = data->fTarget.GetDataBase() ? data->fTarget.GetDataBase() : from;
        UID target = data->fTarget.GetUID();
        const Spread* sourceSpread = from->query<Spread>(source);
        if (target == kInvalidUID) {
            // The new spread goes directly after the source: a source at index 2 gives position 3.
            const int32_t at = from->query<SpreadList>(from->GetRootUID())->GetSpreadIndex(source) + 1;
            target = LayoutEngine::createSpread(*from, at);
            if (target == kInvalidUID)
                return void(refuseLayout(u"duplicate spread: cannot make the spread"));
            LayoutEngine::createPages(*from, target, 0, sourceSpread->GetNumPages(), kPMPageSizeNeighbor);
        } else if (to->GetClass(target) != kSpreadBoss || (to == from && target == source)) {
            return void(refuseLayout(u"duplicate spread: the target must be another spread"));
        }
        const Spread* targetSpread = to->query<Spread>(target);
        // The pages take the source's size, margins and columns (and its masters in one document).
        const int32_t pages = std::min(sourceSpread->GetNumPages(), targetSpread->GetNumPages());
        // Pages are paired by position and the shorter spread sets the limit: from three source
        // pages to two target pages, the first two are matched and the third is ignored. Pages of
        // the target beyond the source's count keep their settings.
        for (int32_t i = 0; i < pages; ++i) {
            const UID s = sourceSpread->GetNthPageUID(i), t = targetSpread->GetNthPageUID(i);
            to->modify<Geometry>(t)->bounds = from->query<Geometry>(s)->bounds;
            *to->modify<Margins>(t) = *from->query<Margins>(s);
            *to->modify<Columns>(t) = *from->query<Columns>(s);
            // A master is stored as a UID, which has a meaning only inside its own document, so it
            // is copied only when source and target share one.
            if (to == from)
                *to->modify<MasterPage>(t) = *from->query<MasterPage>(s);
        }
        LayoutEngine::layoutSpread(*to, target);
        // The items, layer by layer (layers matched by name, made when missing).
        const Hierarchy* layers = from->query<Hierarchy>(source);
        // Child 0 of a spread is the spread layer that holds its pages. The pages were dealt with
        // above, so the loop starts at 1.
        for (size_t i = 1; i < layers->children.size(); ++i) {
            const UID spreadLayer = layers->children[i];
            const std::vector<UID> items = from->query<Hierarchy>(spreadLayer)->children;
            // Skipping an empty layer keeps layerNamed from adding a layer to the target document
            // that nothing would use.
            if (items.empty())
                continue;
            const UID layer = layerNamed(*to, from->query<SpreadLayer>(spreadLayer)->GetName());
            if (layer == kInvalidUID)
                return void(refuseLayout(u"duplicate spread: cannot make the layer"));
            // The spread is asked again after layerNamed, which may have just added the spread
            // layer that is looked for here.
            const UID targetLayer = to->query<Spread>(target)->QueryLayer(layer)->GetUID();
            PageItemOps::copyItems(*from, items, *to, targetLayer, {});
        }
        SetItemList(UIDList(to, {target}));
    }
};

class DeleteSpreadCmd : public Command {
public:
    DeleteSpreadCmd() : Command(kDeleteSpreadCmdBoss) {}

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        const SpreadList* list = db ? db->query<SpreadList>(db->GetRootUID()) : nullptr;
        std::vector<UID> doomed = distinctItems(GetItemList());
        if (!list || doomed.empty())
            return void(refuseLayout(u"delete spreads: no spreads given"));
        // The list holds ordinary spreads only, so a master spread is refused here like an unknown
        // UID.
        for (UID spread : doomed)
            if (list->GetSpreadIndex(spread) < 0)
                return void(refuseLayout(u"delete spreads: the spread is out of range"));
        if (static_cast<int32_t>(doomed.size()) >= list->GetSpreadCount())
            return void(refuseLayout(u"delete spreads: a document keeps at least one spread"));
        for (UID spread : doomed)
            deleteSpread(*db, spread);
        // Placing the spreads and repairing the sections is done once, after the last deletion,
        // since the state in between is of no use to anyone.
        LayoutEngine::arrangeSpreads(*db);
        LayoutEngine::repairSections(*db);
    }
};

class SetPageColumnsCmd : public Command {
public:
    SetPageColumnsCmd() : Command(kSetPageColumnsCmdBoss) {}

protected:
    void Do() override
    {
        const PageColumnsCmdData* data = query<PageColumnsCmdData>();
        Database* db = GetItemList().GetDataBase();
        // Every column takes two edges, so two columns need four numbers and an odd count cannot
        // be split up. An empty list is refused as well, which means that a page always keeps at
        // least one column.
        if (!db || !data || data->fEdges.empty() || data->fEdges.size() % 2 != 0)
            return void(refuseLayout(u"set columns: the edges must come in pairs"));
        for (UID page : GetItemList().uids())
            if (db->GetClass(page) != kPageBoss)
                return void(refuseLayout(u"set columns: the item list must hold pages"));
        // All pages of the list get the same edges. The classes were checked in a loop of their
        // own, so a wrong entry at the end leaves the earlier pages unchanged.
        for (UID page : GetItemList().uids()) {
            Columns* columns = db->modify<Columns>(page);
            columns->edges = data->fEdges;
            columns->stacked = data->fStacked;
        }
    }
};

class ModifySectionSettingsCmd : public Command {
public:
    ModifySectionSettingsCmd() : Command(kModifySectionSettingsCmdBoss) {}

protected:
    void Do() override
    {
        const SectionCmdData* data = query<SectionCmdData>();
        Database* db = GetItemList().GetDataBase();
        const SectionList* list = db ? db->query<SectionList>(db->GetRootUID()) : nullptr;
        if (!data || !list || GetItemList().size() != 1 || list->GetSectionCount() == 0)
            return void(refuseLayout(u"section settings: the item list must hold one section"));
        const UID section = GetItemList()[0];
        const auto at = std::find(list->sections.begin(), list->sections.end(), section);
        if (at == list->sections.end())
            return void(refuseLayout(u"section settings: the item list must hold one section"));
        const int32_t index = static_cast<int32_t>(at - list->sections.begin());
        const PageList* pages = db->query<PageList>(db->GetRootUID());
        const int32_t start = pages->GetPageIndex(data->fStartPage);
        const std::vector<int32_t> starts = LayoutEngine::sectionStarts(*db);
        // A section may move its start only between its neighbours, so that the list stays in page
        // order and no two sections start on one page. With starts 0, 4 and 10, the middle section
        // may start on page index 1 to 9. The first section must start at index 0, or the pages
        // before it would belong to no section.
        const bool inOrder = start >= 0 && (index == 0 ? start == 0 : start > starts[static_cast<size_t>(index) - 1]) &&
                             (static_cast<size_t>(index) + 1 >= starts.size() || start < starts[static_cast<size_t>(index) + 1]);
        if (!inOrder)
            return void(refuseLayout(u"section settings: the start page is out of range"));
        if (data->fStartNumber < 1)
            return void(refuseLayout(u"section settings: page numbers start at 1"));
        Section* s = db->modify<Section>(section);
        s->startPage = data->fStartPage;
        s->startNumber = data->fStartNumber;
        s->prefix = data->fPrefix;
        s->marker = data->fMarker;
        s->style = data->fStyle;
        s->continueNumbering = data->fContinue;
    }
};

class DocSetupCmd : public Command {
public:
    DocSetupCmd() : Command(kDocSetupCmdBoss) {}

protected:
    // The preferences and the page sizes are set first, then spreads are split where that is asked
    // for, and the full layout comes last because it depends on both.
    void Do() override
    {
        const DocSetupCmdData* data = query<DocSetupCmdData>();
        Database* db = data ? data->fDocument.GetDataBase() : nullptr;
        const DocumentData* document = db ? db->query<DocumentData>(db->GetRootUID()) : nullptr;
        if (!document || !db->query<SpreadList>(db->GetRootUID()))
            return void(refuseLayout(u"document setup: no document"));
        // The test is written as a negated comparison so that a width or height that is not a
        // number is refused too; comparing for 0 or less would let it through.
        if (!(data->fSize.width > 0 && data->fSize.height > 0))
            return void(refuseLayout(u"document setup: the page size must be above 0"));
        // A value of 0 passes and means that the preference keeps its present number of pages per
        // spread.
        if (data->fPagesPerSpread < 0)
            return void(refuseLayout(u"document setup: pages per spread must be 1 or more"));
        if (PageSetupPrefs* prefs = db->modify<PageSetupPrefs>(document->workspace)) {
            prefs->width = data->fSize.width;
            prefs->height = data->fSize.height;
            if (data->fPagesPerSpread > 0)
                prefs->pagesPerSpread = data->fPagesPerSpread;
        }
        const PMRect bounds{0, 0, data->fSize.width, data->fSize.height};
        // The new size goes to every page, those of master spreads included, whatever size a page
        // had before.
        for (UID spread : allSpreads(*db)) {
            const Spread* s = db->query<Spread>(spread);
            for (int32_t i = 0; i < s->GetNumPages(); ++i)
                db->modify<Geometry>(s->GetNthPageUID(i))->bounds = bounds;
        }
        const BoolData* invokedByNew = query<BoolData>();
        // Existing spreads are split only for one page per spread and only if the command carries
        // a BoolData that is false. Otherwise the pages stay on their spreads, even if the
        // preference has changed.
        if (data->fPagesPerSpread == 1 && invokedByNew && !invokedByNew->Get())
            onePagePerSpread(*db);
        LayoutEngine::layoutAll(*db);
    }

private:
    // The second and later pages of every spread move, in order, onto spreads of their own right
    // after it, each with the items that it owns (items on no page stay); the items keep their
    // place on their page.
    static void onePagePerSpread(Database& db)
    {
        // This is a copy because createSpread adds to the document's list during the loop. The new
        // one-page spreads are therefore not visited themselves.
        const std::vector<UID> spreads = db.query<SpreadList>(db.GetRootUID())->spreads;
        for (UID spreadUID : spreads) {
            const Spread* spread = db.query<Spread>(spreadUID);
            if (spread->GetNumPages() < 2)
                continue;
            // Which page owns which item is settled before the first page moves, because ownership
            // follows from the overlap of item and page.
            const std::vector<std::pair<UID, UID>> owned = itemsOnPages(db, {spreadUID});
            std::vector<UID> pages;
            // The page UIDs are collected first, since moving a page away shifts the index of
            // those after it. Page 0 is left out and stays on the old spread.
            for (int32_t i = 1; i < spread->GetNumPages(); ++i)
                pages.push_back(spread->GetNthPageUID(i));
            const auto& list = db.query<SpreadList>(db.GetRootUID())->spreads;
            // The position is looked up afresh for each spread, as spreads split earlier have
            // pushed this one back. With the spread at index 3 and two pages to move, the new
            // spreads go to 4 and 5.
            int32_t position = static_cast<int32_t>(std::find(list.begin(), list.end(), spreadUID) - list.begin());
            for (UID page : pages) {
                const UID target = LayoutEngine::createSpread(db, ++position);
                const double xBefore = db.query<Geometry>(page)->innerToParent.tx;
                // The first child of a spread is the spread layer for pages. The layout that
                // follows gives the page its new place, so dx is how far it moved in spread
                // coordinates, and its items are shifted by the same amount.
                reparent(db, page, db.query<Hierarchy>(target)->children.front());
                LayoutEngine::layoutSpread(db, target);
                const double dx = db.query<Geometry>(page)->innerToParent.tx - xBefore;
                for (const auto& [item, owner] : owned) {
                    if (owner != page)
                        continue;
                    // The document layer is read before the item moves, so that the item arrives
                    // on the same layer of the new spread.
                    const UID layer = db.query<SpreadLayer>(db.query<Hierarchy>(item)->parent)->documentLayer;
                    reparent(db, item, db.query<Spread>(target)->QueryLayer(layer)->GetUID());
                    db.modify<Geometry>(item)->innerToParent.tx += dx;
                }
            }
            // The old spread is laid out last, when only its first page remains.
            LayoutEngine::layoutSpread(db, spreadUID);
        }
    }
};

class MoveToSpreadCmd : public Command {
public:
    MoveToSpreadCmd() : Command(kMoveToSpreadCmdBoss) {}

protected:
    void Do() override
    {
        const UIDData* data = query<UIDData>();
        Database* db = GetItemList().GetDataBase();
        const Spread* spread = db && data && data->ref.GetDataBase() == db ? db->query<Spread>(data->ref.GetUID()) : nullptr;
        if (!spread)
            return void(refuseLayout(u"move to spread: the target must be a spread of the items' document"));
        std::u16string why;
        for (UID item : GetItemList().uids()) {
            if (!isPageItem(*db, item) || db->GetClass(db->query<Hierarchy>(item)->parent) != kSpreadLayerBoss)
                return void(refuseLayout(u"move to spread: the item list must hold top-level page items"));
            // The true makes a locked position count as well, on the item or on anything above it,
            // because going to another spread moves the item.
            if (!PageItemOps::mayChange(*db, item, true, why))
                return void(refuseLayout(u"move to spread: " + why));
        }
        const UID target = data->ref.GetUID();
        for (UID item : GetItemList().uids()) {
            // An item already on the target spread is passed over. Moving it anyway would bring it
            // to the front of its layer and change the stacking order.
            if (LayoutEngine::spreadOfItem(*db, item) == target)
                continue;
            const UID layer = db->query<SpreadLayer>(db->query<Hierarchy>(item)->parent)->documentLayer;
            // The item keeps its document layer and its matrix, so it has the same place relative
            // to the new spread layer as it had to the old one.
            reparent(*db, item, db->query<Spread>(target)->QueryLayer(layer)->GetUID());
        }
    }
};

// ---- Page items ----

// Applies a matrix to an item, in pasteboard (kind 0) or parent (kind 1) coordinates.
void transformItem(Database& db, UID item, const CoordinateSpace& space, const PMMatrix& m)
{
    Geometry* g = db.modify<Geometry>(item);
    if (space.kind == 0) {
        const PMMatrix p = parentToPasteboard(db, item);
        // Read from right to left: the item goes out to the pasteboard, the change is applied
        // there, and the inverse brings it back into the parent's coordinates. With a parent at x
        // 100 and an item at x 10 inside it, doubling in pasteboard coordinates takes 110 to 220,
        // and the item ends up at 120 in the parent.
        g->innerToParent = p.inverse().after(m.after(p.after(g->innerToParent)));
    } else {
        g->innerToParent = m.after(g->innerToParent);
    }
}

class TransformPageItemsCmd : public Command {
public:
    TransformPageItemsCmd() : Command(kTransformPageItemsCmdBoss) {}

protected:
    void DoNotify() override { notifyPageItemChange(GetItemList(), PageItemChangeData::kMoved); }
    void Do() override
    {
        const TransformCmdData* data = query<TransformCmdData>();
        Database* db = GetItemList().GetDataBase();
        // Only kinds 0 and 1 are let through, since transformItem treats every kind other than 0
        // as parent coordinates.
        if (!db || !data || (data->fSpace.kind != 0 && data->fSpace.kind != 1))
            return void(refuseLayout(u"transform: pasteboard or parent coordinates only"));
        std::u16string why;
        for (UID item : GetItemList().uids()) {
            if (!isPageItem(*db, item) && !isAnchoredItem(*db, item))
                return void(refuseLayout(u"transform: the item list must hold page items"));
            if (!PageItemOps::mayChange(*db, item, true, why))
                return void(refuseLayout(u"transform: " + why));
        }
        const PMPoint& r = data->fReference;
        const PMMatrix& m = data->fMatrix;
        // A matrix or reference point that is not finite would leave the items nowhere.
        for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty, r.x, r.y})
            if (!std::isfinite(v))
                return void(refuseLayout(u"transform: the matrix and the reference point must be finite"));
        // The reference point goes to the origin, the matrix is applied, and the point goes back,
        // so it stays fixed. Doubling about (10, 10) leaves (10, 10) in place and takes (15, 10)
        // to (20, 10).
        const PMMatrix about = translation(r.x, r.y).after(data->fMatrix.after(translation(-r.x, -r.y)));
        for (UID item : GetItemList().uids())
            transformItem(*db, item, data->fSpace, about);
    }
};

class SetBoundingBoxCmd : public Command {
public:
    SetBoundingBoxCmd() : Command(kSetBoundingBoxCmdBoss) {}

protected:
    void DoNotify() override { notifyPageItemChange(GetItemList(), PageItemChangeData::kResizedOrChanged); }
    void Do() override
    {
        const BoundsCmdData* data = query<BoundsCmdData>();
        Database* db = GetItemList().GetDataBase();
        const BoundsUtils* bounds = QueryUtils<BoundsUtils>();
        if (!db || !data || !bounds || (data->fRects.size() != 1 && data->fRects.size() != GetItemList().size()))
            return void(refuseLayout(u"set bounds: one rectangle, or one for each item"));
        std::u16string why;
        // An item answering with another's geometry (a text frame, its spline's) resizes that one.
        std::vector<UID> items;
        // The list of resolved items has the same length and order as the item list, so index i
        // still finds the matching rectangle. The checks and the change both work on the resolved
        // item.
        for (UID item : GetItemList().uids()) {
            const Geometry* g = db->query<Geometry>(item);
            items.push_back(g ? g->GetUID() : item);
        }
        for (size_t i = 0; i < items.size(); ++i) {
            const PMRect& r = data->fRects[data->fRects.size() == 1 ? 0 : i];
            // Width and height may be 0 but not negative, and the negated test also refuses values
            // that are not numbers.
            if ((!isPageItem(*db, items[i]) && !isAnchoredItem(*db, items[i])) || !(r.Width() >= 0 && r.Height() >= 0))
                return void(refuseLayout(u"set bounds: page items and rectangles that are not inverted only"));
            if (!PageItemOps::mayChange(*db, items[i], true, why))
                return void(refuseLayout(u"set bounds: " + why));
        }
        for (size_t i = 0; i < items.size(); ++i) {
            const UID item = items[i];
            PMRect r = data->fRects[data->fRects.size() == 1 ? 0 : i];
            const GraphicStyle* style = db->query<GraphicStyle>(item);
            // The rectangle is given for the outer edge of the stroke, so the path lies half a
            // stroke further in. From 0 to 10 with a stroke of 4 the path runs from 2 to 8; with a
            // stroke of 12 the right edge is held at 6, so the width becomes 0 and not negative.
            if (data->fBoundsKind == BoundsUtils::kOuterStrokeBounds && style) {
                const double half = style->strokeWeight / 2;
                r = {r.left + half, r.top + half, std::max(r.left + half, r.right - half), std::max(r.top + half, r.bottom - half)};
            }
            // The matrix from the item's inner coordinates to the space.
            PMMatrix toSpace;
            if (data->fSpace.kind == 0)
                toSpace = TransformUtils::InnerToPasteboardMatrix(UIDRef(db, item));
            else if (data->fSpace.kind == 1)
                toSpace = db->query<Geometry>(item)->innerToParent;
            // Any kind other than 0 and 1 leaves the default matrix, meaning the item's inner
            // coordinates. The space's own matrix is applied last in every case.
            toSpace = data->fSpace.matrix.after(toSpace);
            if (!Geometry::isGroupClass(db->GetClass(item))) {
                // For a single item only the inner bounds change, never its matrix, so a rotation
                // or scale stays as it was. With an item placed at x 100 in parent coordinates, a
                // left edge of 150 becomes 50 inside the item.
                db->modify<Geometry>(item)->bounds = toSpace.inverse().transform(r);
                continue;
            }
            // A group is scaled and moved onto the rectangle.
            const PMRect old = bounds->GetBounds(UIDRef(db, item), data->fSpace, BoundsUtils::kPathBounds);
            // A group without width or height keeps a scale of 1 in that direction, which avoids a
            // division by zero.
            const double sx = old.Width() > 0 ? r.Width() / old.Width() : 1;
            const double sy = old.Height() > 0 ? r.Height() / old.Height() : 1;
            // The old corner goes to the origin, is scaled, and then goes to the new corner. A
            // group from x 20 to 70 fitted to 200 to 300 gets a scale of 2: 20 becomes 0 and then
            // 200, and 70 becomes 50, 100 and then 300.
            const PMMatrix onto = translation(r.left, r.top).after(PMMatrix{sx, 0, 0, sy, 0, 0}.after(translation(-old.left, -old.top)));
            CoordinateSpace space = data->fSpace;
            space.kind = space.kind == 0 ? 0 : 1;
            transformItem(*db, item, space, onto);
        }
    }
};

class DeleteCmd : public Command {
public:
    DeleteCmd() : Command(kDeleteCmdBoss) {}

protected:
    void DoNotify() override { notifyPageItemChange(GetItemList(), PageItemChangeData::kDeleted); }
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        std::u16string why;
        for (UID item : GetItemList().uids()) {
            // An item that belongs to nothing yet (just imported or copied) may go too.
            if (db && isLooseItem(*db, item))
                continue;
            if (!db || !isPageItem(*db, item))
                return void(refuseLayout(u"delete: the item list must hold page items"));
            if (!PageItemOps::mayChange(*db, item, false, why))
                return void(refuseLayout(u"delete: " + why));
        }
        // An item may be gone by its turn, because it is listed twice or because its group was
        // deleted before it, so each is tested again just before deletion.
        for (UID item : GetItemList().uids())
            if (db->IsValidUID(item))
                PageItemOps::deleteItem(*db, item);
    }
};

class CopyCmd : public Command {
public:
    CopyCmd() : Command(kCopyCmdBoss) {}

protected:
    void DoNotify() override { notifyPageItemChange(GetItemList(), PageItemChangeData::kCreated); }
    // The target decides between two kinds of copy. The root object takes loose copies without a
    // parent, and a spread layer or a group takes placed copies in front of its children. Both
    // leave the copies in the item list.
    void Do() override
    {
        const CopyCmdData* data = query<CopyCmdData>();
        Database* from = data ? data->fItems.GetDataBase() : nullptr;
        Database* to = data ? data->fTarget.GetDataBase() : nullptr;
        const UID target = data ? data->fTarget.GetUID() : kInvalidUID;
        if (!from || !to || !data->fHandler)
            return void(refuseLayout(u"copy: items, a target and a data exchange handler are needed"));
        const ClassID targetClass = to->GetClass(target);
        if (target == to->GetRootUID()) {
            // Copies into a document: they belong to nothing, ready to be anchored in text.
            std::vector<UID> loose;
            for (UID item : data->fItems.uids()) {
                // Inline frames and loose items are accepted only for this kind of copy; a placed
                // copy needs the item's position on a spread, which they do not have.
                if (!isPageItem(*from, item) && !isLooseItem(*from, item) && !isInlineFrame(*from, item))
                    return void(refuseLayout(u"copy: the item list must hold page items"));
            }
            for (UID item : data->fItems.uids()) {
                const UID copy = PageItemOps::copyTree(*from, item, *to, kInvalidUID);
                if (copy == kInvalidUID)
                    return void(refuseLayout(u"copy: cannot make the copies"));
                // The copied matrix described the place in the old parent, which means nothing to
                // a loose item, so it is reset.
                to->modify<Geometry>(copy)->innerToParent = PMMatrix();
                loose.push_back(copy);
            }
            SetItemList(UIDList(to, loose));
            return;
        }
        if (targetClass != kSpreadLayerBoss && !Geometry::isGroupClass(targetClass))
            return void(refuseLayout(u"copy: the target must be a spread layer or a group"));
        // The layer is looked up from the target so that a group, too, is refused when the layer
        // it lies on is locked.
        const UID layer = LayoutEngine::spreadLayerOfItem(*to, target);
        const SpreadLayer* spreadLayer = to->query<SpreadLayer>(layer);
        if (!spreadLayer || spreadLayer->IsLocked())
            return void(refuseLayout(u"copy: the target layer is locked"));
        if (to->query<LayerList>(to->GetRootUID())->GetLayerIndex(spreadLayer->documentLayer) == 0)
            return void(refuseLayout(u"copy: page items cannot go on the pages layer"));
        for (UID item : data->fItems.uids())
            if (!isPageItem(*from, item))
                return void(refuseLayout(u"copy: the item list must hold page items"));
        const std::vector<UID> copies = PageItemOps::copyItems(*from, data->fItems.uids(), *to, target, data->fOffset);
        // copyItems stops at the first object that it cannot make, so a shorter list of copies is
        // the sign of failure.
        if (copies.size() != data->fItems.size())
            return void(refuseLayout(u"copy: cannot make the copies"));
        SetItemList(UIDList(to, copies));
    }
};

class NewPageItemCmd : public Command {
public:
    NewPageItemCmd() : Command(kNewPageItemCmdBoss) {}

protected:
    void DoNotify() override { notifyPageItemChange(GetItemList(), PageItemChangeData::kCreated); }
    void Do() override
    {
        const NewPageItemCmdData* data = query<NewPageItemCmdData>();
        Database* db = data ? data->fParent.GetDataBase() : nullptr;
        if (!db)
            return void(refuseLayout(u"new page item: no parent"));
        // A spline is made from the parent and the bounds in the data. A group is built from the
        // item list instead, takes its parent from these items, and uses the data's parent only
        // for its database.
        if (data->fClass == kSplineItemBoss)
            return makeSpline(*db, *data);
        if (!Geometry::isGroupClass(data->fClass))
            return void(refuseLayout(u"new page item: a spline, group, button or multi-state object only"));
        makeGroup(*db, *data);
    }

private:
    void makeSpline(Database& db, const NewPageItemCmdData& data)
    {
        const UID parent = data.fParent.GetUID();
        const ClassID cls = db.GetClass(parent);
        const SpreadLayer* layer = db.query<SpreadLayer>(LayoutEngine::spreadLayerOfItem(db, parent));
        // The parent must lead to a user layer, directly or through groups. This keeps frames off
        // the pages layer, whose document layer is not a user layer.
        if ((cls != kSpreadLayerBoss && !Geometry::isGroupClass(cls)) || !layer || !layer->QueryDocLayer() ||
            !layer->QueryDocLayer()->userLayer)
            return void(refuseLayout(u"new page item: the parent must be a spread layer of a user layer or a group"));
        if (layer->IsLocked())
            return void(refuseLayout(u"new page item: the layer is locked"));
        if (!(data.fBounds.Width() >= 0 && data.fBounds.Height() >= 0))
            return void(refuseLayout(u"new page item: the bounds are inverted"));
        const UID item = PageItemOps::createSpline(db, parent, data.fBounds, data.fPathKind);
        if (item == kInvalidUID)
            return void(refuseLayout(u"new page item: cannot make the frame"));
        SetItemList(UIDList(&db, {item}));
    }

    void makeGroup(Database& db, const NewPageItemCmdData& data)
    {
        const std::vector<UID>& items = GetItemList().uids();
        if (items.empty() || GetItemList().GetDataBase() != &db)
            return void(refuseLayout(u"new page item: a group needs items"));
        // The first item's parent becomes the group's parent, and the loop below holds every other
        // item to it. Items with different parents would have matrices that cannot be read in one
        // common space.
        const UID parent = db.query<Hierarchy>(items.front()) ? db.query<Hierarchy>(items.front())->parent : kInvalidUID;
        std::u16string why;
        for (UID item : items) {
            if (!isPageItem(db, item) || db.query<Hierarchy>(item)->parent != parent)
                return void(refuseLayout(u"new page item: the items of a group must share their parent"));
            if (!PageItemOps::mayChange(db, item, false, why))
                return void(refuseLayout(u"new page item: " + why));
        }
        const UID group = db.createObject(data.fClass);
        if (group == kInvalidUID)
            return void(refuseLayout(u"new page item: cannot make the group"));
        // The group takes the place of its frontmost item; its members keep their stacking order.
        std::vector<UID> siblings = db.query<Hierarchy>(parent)->children;
        std::vector<UID> members;
        size_t at = 0;
        // Going through the siblings, and not the given items, puts the members in stacking order
        // whatever the order of the selection, and at ends as the index of the frontmost. For
        // siblings a, b, c, d and items c, a the members are a, c and at is 2.
        for (size_t i = 0; i < siblings.size(); ++i)
            if (std::find(items.begin(), items.end(), siblings[i]) != items.end()) {
                members.push_back(siblings[i]);
                at = i;
            }
        std::vector<UID> kept;
        // Builds the parent's new list in one pass: members drop out and the group enters at the
        // frontmost member's place. From a, b, c, d with members a and c this gives b, group, d.
        for (size_t i = 0; i < siblings.size(); ++i) {
            const bool member = std::find(members.begin(), members.end(), siblings[i]) != members.end();
            if (!member)
                kept.push_back(siblings[i]);
            if (i == at)
                kept.push_back(group);
        }
        db.modify<Hierarchy>(parent)->children = kept;
        db.modify<Hierarchy>(group)->parent = parent;
        // The parent's list, the group's links and each member's parent must all change together,
        // or later walks up and down the hierarchy would disagree. The members' matrices are not
        // altered, so they stay in place as long as a new group starts with the identity matrix.
        db.modify<Hierarchy>(group)->children = members;
        for (UID member : members)
            db.modify<Hierarchy>(member)->parent = group;
        SetItemList(UIDList(&db, {group}));
    }
};

// The commands of the graphic attribute utilities.
class SetFillCmd : public Command {
public:
    // One class sets either the swatch or the tint: the flag selects which, and the other value is
    // ignored. The values arrive through the constructor and not through a data interface.
    SetFillCmd(ClassID classID, bool colour, UID swatch, double tint)
        : Command(classID), fColour(colour), fSwatch(swatch), fTint(tint)
    {
    }

protected:
    void DoNotify() override { notifyPageItemChange(GetItemList(), PageItemChangeData::kResizedOrChanged); }
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        std::u16string why;
        for (UID item : GetItemList().uids()) {
            // Frames are recognised by their graphic style, so a group without one is refused; its
            // members have to be listed themselves.
            if (!db || !db->query<GraphicStyle>(item))
                return void(refuseLayout(u"fill: the item list must hold frames"));
            if (!PageItemOps::mayChange(*db, item, false, why))
                return void(refuseLayout(u"fill: " + why));
        }
        // The swatch is looked up in the items' own document, because its UID is stored in the
        // style as it is.
        if (fColour && (!db || !db->query<Swatch>(fSwatch)))
            return void(refuseLayout(u"fill: no such swatch"));
        if (!fColour && !(fTint >= 0 && fTint <= 100))
            return void(refuseLayout(u"fill: the tint must lie from 0 to 100"));
        for (UID item : GetItemList().uids()) {
            GraphicStyle* style = db->modify<GraphicStyle>(item);
            if (fColour)
                style->fillSwatch = fSwatch;
            else
                style->fillTint = fTint;
        }
    }

private:
    bool fColour;
    UID fSwatch;
    double fTint;
};

} // namespace

std::unique_ptr<Command> GraphicAttrUtils::CreateFillColorCommand(UID swatch, const UIDList* items, bool, bool) const
{
    // The tint of 100 only fills the parameter; a colour command leaves each frame's tint as it
    // was. With a null item list the caller sets the items before processing the command, which it
    // owns.
    auto command = std::make_unique<SetFillCmd>(kSetFillColorCmdBoss, true, swatch, 100);
    if (items)
        command->SetItemList(*items);
    return command;
}

std::unique_ptr<Command> GraphicAttrUtils::CreateFillTintCommand(double tint, const UIDList* items, bool, bool) const
{
    auto command = std::make_unique<SetFillCmd>(kSetFillTintCmdBoss, false, kInvalidUID, tint);
    if (items)
        command->SetItemList(*items);
    return command;
}

// ---- Page item change notices ----

namespace {

// The sender of a page item change notice: a command object that is never processed.
class PageItemChangeNotice : public Command {
public:
    PageItemChangeNotice() : Command(kPageItemChangeNoticeBoss) {}

protected:
    void Do() override {}
};

} // namespace

// Sends one notice for the whole list, on the document's root object. The notice object carries
// the items and the mode and lives on the stack, so a receiver must take what it needs during the
// broadcast and not keep the pointer. An empty list sends nothing.
void notifyPageItemChange(const UIDList& items, int32_t mode)
{
    Database* db = items.GetDataBase();
    if (!db || items.empty())
        return;
    PageItemChangeNotice notice;
    notice.SetItemList(items);
    auto data = std::make_unique<PageItemChangeData>();
    data->mode = mode;
    notice.addData(std::move(data));
    Session::current().broadcast({UIDRef(db, db->GetRootUID()), kPageItemsChangedMessage, kPageItemsChangedProtocol,
                                  &notice, false});
}

// ---- Page item operations ----

UID PageItemOps::createSpline(Database& db, UID parent, const PMRect& bounds, int32_t pathKind)
{
    const UID item = db.createObject(kSplineItemBoss);
    if (item == kInvalidUID)
        return kInvalidUID;
    Geometry* g = db.modify<Geometry>(item);
    // The path starts at the origin of its own coordinates and the matrix carries the position.
    // Bounds of left 30, top 40, right 130 and bottom 90 become a box of 100 by 50 moved by (30,
    // 40).
    g->bounds = {0, 0, bounds.Width(), bounds.Height()};
    g->innerToParent = translation(bounds.left, bounds.top);
    db.modify<PathGeometry>(item)->kind = pathKind;
    // Without a parent the spline is left as a loose item. With one, both directions of the link
    // are set and the item is in front. Locks and the kind of parent are not looked at here, so
    // callers check them first.
    if (parent == kInvalidUID)
        return item;
    db.modify<Hierarchy>(item)->parent = parent;
    db.modify<Hierarchy>(parent)->children.push_back(item);
    return item;
}

// Removes the item and everything below it, whatever it is: the commands use this for spread
// layers, pages and whole spreads too. Locks are not consulted; a command asks mayChange
// beforehand where they should count. An object without a hierarchy is left alone.
void PageItemOps::deleteItem(Database& db, UID item)
{
    const Hierarchy* h = db.query<Hierarchy>(item);
    if (!h)
        return;
    if (Hierarchy* parent = db.query<Hierarchy>(h->parent) ? db.modify<Hierarchy>(h->parent) : nullptr)
        eraseNewest(parent->children, item);
    // Depth first, children before their parent; the walk is bounded by the database's size.
    std::vector<UID> order{item};
    // The list grows while it is walked, each object adding its children behind it, so parents
    // come before children: a group with a and b gives group, a, b. Going through it backwards
    // then deletes b, a and the group.
    for (size_t i = 0; i < order.size() && order.size() <= db.objectCount(); ++i)
        if (const Hierarchy* below = db.query<Hierarchy>(order[i]))
            order.insert(order.end(), below->children.begin(), below->children.end());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // The hooks run just before each object goes, so they can still read it and the objects
        // above it, while its children are already gone.
        for (auto& hook : deleteHooks())
            hook(db, *it);
        db.deleteObject(*it);
    }
}

void PageItemOps::addDeleteHook(DeleteHook hook)
{
    // Empty hooks are dropped here because the loops call each stored hook without testing it.
    if (hook)
        deleteHooks().push_back(std::move(hook));
}

void PageItemOps::addCopyDoneHook(CopyDoneHook hook)
{
    if (hook)
        copyDoneHooks().push_back(std::move(hook));
}

// The layer's lock always counts. A locked position counts only when the caller says that the
// change would move the item, and then a lock on any group around it holds the item too. The
// reason is written only when the answer is false. An item on no layer passes the first test.
bool PageItemOps::mayChange(const Database& db, UID item, bool position, std::u16string& why)
{
    const SpreadLayer* layer = db.query<SpreadLayer>(LayoutEngine::spreadLayerOfItem(db, item));
    if (layer && layer->IsLocked()) {
        why = u"the layer is locked";
        return false;
    }
    for (size_t steps = 0; position && item != kInvalidUID && steps <= db.objectCount(); ++steps) {
        const LockPosition* lock = db.query<LockPosition>(item);
        if (lock && lock->positionLocked) {
            why = u"the position is locked";
            return false;
        }
        const Hierarchy* h = db.query<Hierarchy>(item);
        // The walk ends below the spread layer, so only the item and the groups around it are
        // asked.
        item = h && db.GetClass(h->parent) != kSpreadLayerBoss ? h->parent : kInvalidUID;
    }
    return true;
}

void PageItemOps::addCopyHook(CopyHook hook)
{
    if (hook)
        copyHooks().push_back(std::move(hook));
}

// Finds the swatch to use in the target for one of the source. Inside one document it is the same
// UID; between documents it goes by name, and a swatch of that name in the target is used even if
// its colour differs. Only a name that is not there is added. An unknown swatch gives an invalid
// UID.
UID PageItemOps::mapSwatch(Database& source, UID swatch, Database& target)
{
    const Swatch* s = source.query<Swatch>(swatch);
    if (!s)
        return kInvalidUID;
    if (&source == &target)
        return swatch;
    const UID found = target.query<SwatchList>(target.GetRootUID())->FindSwatch(s->name);
    if (found != kInvalidUID)
        return found;
    const UID made = target.createObject(kSwatchBoss);
    if (made == kInvalidUID)
        return kInvalidUID;
    target.copyComponent(made, *s);
    target.modify<SwatchList>(target.GetRootUID())->swatches.push_back(made);
    return made;
}

namespace {

// The place of an item in the stacking order of the document: spread, layer, then child indexes.
std::vector<int32_t> stackingKey(const Database& db, UID item)
{
    // The indexes are gathered from the item upwards and then reversed, so the outermost comes
    // first and comparing two keys compares stacking order. Child 3 of the layer at child 2 of
    // spread 1 collects 3, 2, 1 and gives the key 1, 2, 3.
    std::vector<int32_t> key;
    for (size_t steps = 0; item != kInvalidUID && steps <= db.objectCount(); ++steps) {
        const Hierarchy* h = db.query<Hierarchy>(item);
        if (!h)
            break;
        const Hierarchy* parent = db.query<Hierarchy>(h->parent);
        if (!parent) {
            // An object whose parent has no hierarchy is taken as the top, and its place in the
            // spread list ends the key.
            key.push_back(db.query<SpreadList>(db.GetRootUID())->GetSpreadIndex(item));
            break;
        }
        key.push_back(parent->GetChildIndex(item));
        item = h->parent;
    }
    std::reverse(key.begin(), key.end());
    return key;
}

// Copies one object with its descendants by calling itself for each child. The copy knows its
// parent, but the parent's list of children is left to the caller, which is how copyTree can
// produce a copy that belongs to nothing.
UID copyObject(Database& source, UID from, Database& target, UID parent)
{
    const UID to = target.createObject(source.GetClass(from));
    if (to == kInvalidUID)
        return kInvalidUID;
    const ClassInfo* cls = source.registry().findClass(source.GetClass(from));
    for (InterfaceID iid : cls->interfaces)
        if (const Component* component = source.find(from, iid))
            target.copyComponent(to, *component);
    Hierarchy* h = target.modify<Hierarchy>(to);
    // The copied hierarchy still names the source's children and parent. The children are saved
    // for the recursion and the list is emptied, or the copy would hold objects of the original.
    const std::vector<UID> children = h->children;
    h->parent = parent;
    h->children.clear();
    if (const GraphicStyle* style = target.query<GraphicStyle>(to)) {
        // Swatches are translated before the style is opened for writing, since this may add
        // swatches to the target.
        const UID fill = PageItemOps::mapSwatch(source, style->fillSwatch, target);
        const UID stroke = PageItemOps::mapSwatch(source, style->strokeSwatch, target);
        GraphicStyle* s = target.modify<GraphicStyle>(to);
        s->fillSwatch = fill;
        s->strokeSwatch = stroke;
    }
    // At this point the object has its components, parent and swatches but no children yet. A hook
    // that needs the complete tree belongs among the copy-done hooks.
    for (auto& hook : copyHooks())
        hook(source, from, target, to);
    for (UID child : children) {
        // Each child is added after its own subtree is complete, in the source's order, which
        // keeps the stacking. A child that cannot be made ends the whole copy with an invalid UID.
        const UID copy = copyObject(source, child, target, to);
        if (copy == kInvalidUID)
            return kInvalidUID;
        target.modify<Hierarchy>(to)->children.push_back(copy);
    }
    return to;
}

} // namespace

std::vector<UID> PageItemOps::copyItems(Database& source, const std::vector<UID>& items, Database& target,
                                        UID targetParent, const PMPoint& offset)
{
    std::vector<std::pair<std::vector<int32_t>, UID>> ordered;
    // Sorting by the stacking key keeps the copies in the order of the originals, whatever the
    // order in which the items were selected.
    for (UID item : items)
        ordered.push_back({stackingKey(source, item), item});
    std::stable_sort(ordered.begin(), ordered.end());
    // Both target matrices are computed once, as neither the target parent nor its spread moves
    // while copies are added.
    const PMMatrix targetToPasteboard = TransformUtils::InnerToPasteboardMatrix(UIDRef(&target, targetParent));
    const PMMatrix targetSpread =
        TransformUtils::InnerToPasteboardMatrix(UIDRef(&target, LayoutEngine::spreadOfItem(target, targetParent)));
    std::vector<UID> copies;
    for (const auto& [key, item] : ordered) {
        // The item's place relative to its spread, moved by the offset, seen from the target parent.
        const PMMatrix sourceSpread =
            TransformUtils::InnerToPasteboardMatrix(UIDRef(&source, LayoutEngine::spreadOfItem(source, item)));
        const PMMatrix relative = sourceSpread.inverse().after(TransformUtils::InnerToPasteboardMatrix(UIDRef(&source, item)));
        // The place within the spread is what is kept, not the place on the pasteboard. An item at
        // (50, 60) on its spread with an offset of (10, 10), copied to a spread that starts at y
        // 1000, lands at (60, 1070) on the pasteboard; the last inverse turns this into the target
        // parent's coordinates.
        const PMMatrix placed =
            targetToPasteboard.inverse().after(targetSpread.after(translation(offset.x, offset.y).after(relative)));
        const UID copy = copyObject(source, item, target, targetParent);
        // The copies made so far are still returned, so a caller learns of the failure by
        // comparing the number of copies with the number of items.
        if (copy == kInvalidUID)
            break;
        target.modify<Geometry>(copy)->innerToParent = placed;
        target.modify<Hierarchy>(targetParent)->children.push_back(copy);
        copies.push_back(copy);
    }
    // Runs after the last item, even if the loop ended early, so hooks can connect copies that
    // refer to each other.
    for (auto& hook : copyDoneHooks())
        hook(source, target);
    return copies;
}

// Unlike copyItems, this sets no position and does not add the copy to the parent's children. The
// matrix is that of the source until the caller changes it.
UID PageItemOps::copyTree(Database& source, UID item, Database& target, UID parent)
{
    const UID copy = copyObject(source, item, target, parent);
    for (auto& hook : copyDoneHooks())
        hook(source, target);
    return copy;
}

// Must run before these commands can be made by class ID. The interfaces given with a command are
// the data that its Do asks for through query, so a command that starts to read another interface
// needs it added here. Commands working from their item list alone have none.
void registerLayoutCommands(ClassRegistry& r)
{
    r.registerInterface<BoolData>("BoolData", false);
    r.registerInterface<UIDData>("UIDData", false);
    r.registerInterface<DataExchangeHandler>("DataExchangeHandler", false);
    r.registerInterface<NewLayerCmdData>("NewLayerCmdData", false);
    r.registerInterface<DuplicateLayerCmdData>("DuplicateLayerCmdData", false);
    r.registerInterface<PageCmdData>("PageCmdData", false);
    r.registerInterface<ApplyMasterCmdData>("ApplyMasterCmdData", false);
    r.registerInterface<NewSpreadCmdData>("NewSpreadCmdData", false);
    r.registerInterface<BindingLocation>("BindingLocation", false);
    r.registerInterface<DuplicateSpreadCmdData>("DuplicateSpreadCmdData", false);
    r.registerInterface<DocSetupCmdData>("DocSetupCmdData", false);
    r.registerInterface<PageColumnsCmdData>("PageColumnsCmdData", false);
    r.registerInterface<SectionCmdData>("SectionCmdData", false);
    r.registerInterface<CopyCmdData>("CopyCmdData", false);
    r.registerInterface<BoundsCmdData>("BoundsCmdData", false);
    r.registerInterface<TransformCmdData>("TransformCmdData", false);
    r.registerInterface<NewPageItemCmdData>("NewPageItemCmdData", false);
    r.registerClass(kDataExchangeHandlerBoss, "DataExchangeHandler", {IID_IDATAEXCHANGEHANDLER});

    // Each lambda returns a pointer to its own command class; the wrapper gives them all one
    // function type that returns a pointer to Command.
    auto make = [](auto factory) { return std::function<std::unique_ptr<Command>()>(factory); };
    r.registerCommand(kNewLayerCmdBoss, "NewLayerCmd", make([] { return std::make_unique<NewLayerCmd>(); }),
                      {IID_INEWLAYERCMDDATA});
    // Showing and locking differ only in the class ID and the layer flag bound here, so the
    // factory must pass the same ID that it is registered under.
    r.registerCommand(kShowLayerCmdBoss, "ShowLayerCmd",
                      make([] { return std::make_unique<LayerFlagCmd>(kShowLayerCmdBoss, &DocumentLayer::visible); }),
                      {IID_IBOOLDATA});
    r.registerCommand(kLockLayerCmdBoss, "LockLayerCmd",
                      make([] { return std::make_unique<LayerFlagCmd>(kLockLayerCmdBoss, &DocumentLayer::locked); }),
                      {IID_IBOOLDATA});
    r.registerCommand(kRenameLayerCmdBoss, "RenameLayerCmd", make([] { return std::make_unique<RenameLayerCmd>(); }),
                      {IID_ISTRINGDATA});
    r.registerCommand(kDeleteLayerCmdBoss, "DeleteLayerCmd", make([] { return std::make_unique<DeleteLayerCmd>(); }));
    r.registerCommand(kDuplicateLayerCmdBoss, "DuplicateLayerCmd",
                      make([] { return std::make_unique<DuplicateLayerCmd>(); }), {IID_IDUPLICATELAYERCMDDATA});
    r.registerCommand(kMoveToLayerCmdBoss, "MoveToLayerCmd", make([] { return std::make_unique<MoveToLayerCmd>(); }),
                      {IID_IUIDDATA});
    r.registerCommand(kNewPageCmdBoss, "NewPageCmd", make([] { return std::make_unique<NewPageCmd>(); }),
                      {IID_IPAGECMDDATA, IID_IAPPLYMASTERCMDDATA});
    r.registerCommand(kDeletePageCmdBoss, "DeletePageCmd", make([] { return std::make_unique<DeletePageCmd>(); }),
                      {IID_IBOOLDATA});
    r.registerCommand(kNewSpreadCmdBoss, "NewSpreadCmd", make([] { return std::make_unique<NewSpreadCmd>(); }),
                      {IID_INEWSPREADCMDDATA, IID_IAPPLYMASTERCMDDATA, IID_IBINDINGLOCATION});
    r.registerCommand(kDuplicateSpreadCmdBoss, "DuplicateSpreadCmd",
                      make([] { return std::make_unique<DuplicateSpreadCmd>(); }), {IID_IDUPLICATESPREADCMDDATA});
    r.registerCommand(kDeleteSpreadCmdBoss, "DeleteSpreadCmd", make([] { return std::make_unique<DeleteSpreadCmd>(); }));
    r.registerCommand(kSetPageColumnsCmdBoss, "SetPageColumnsCmd",
                      make([] { return std::make_unique<SetPageColumnsCmd>(); }), {IID_IPAGECOLUMNSCMDDATA});
    r.registerCommand(kModifySectionSettingsCmdBoss, "ModifySectionSettingsCmd",
                      make([] { return std::make_unique<ModifySectionSettingsCmd>(); }), {IID_ISECTIONCMDDATA, IID_IBOOLDATA});
    r.registerCommand(kDocSetupCmdBoss, "DocSetupCmd", make([] { return std::make_unique<DocSetupCmd>(); }),
                      {IID_IDOCSETUPCMDDATA, IID_IBOOLDATA});
    r.registerCommand(kMoveToSpreadCmdBoss, "MoveToSpreadCmd", make([] { return std::make_unique<MoveToSpreadCmd>(); }),
                      {IID_IUIDDATA});
    r.registerCommand(kTransformPageItemsCmdBoss, "TransformPageItemsCmd",
                      make([] { return std::make_unique<TransformPageItemsCmd>(); }), {IID_ITRANSFORMCMDDATA});
    r.registerCommand(kSetBoundingBoxCmdBoss, "SetBoundingBoxCmd",
                      make([] { return std::make_unique<SetBoundingBoxCmd>(); }), {IID_IBOUNDSCMDDATA});
    r.registerCommand(kDeleteCmdBoss, "DeleteCmd", make([] { return std::make_unique<DeleteCmd>(); }));
    r.registerCommand(kCopyCmdBoss, "CopyCmd", make([] { return std::make_unique<CopyCmd>(); }), {IID_ICOPYCMDDATA});
    r.registerCommand(kNewPageItemCmdBoss, "NewPageItemCmd", make([] { return std::make_unique<NewPageItemCmd>(); }),
                      {IID_INEWPAGEITEMCMDDATA});
}

} // namespace host
