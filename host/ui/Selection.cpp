/*
 * Keeps the selection of a layout window and reports changes to it. The suites on the abstract
 * selection, and TextTarget when asked to notify, pass requests to SelectionManager, whose select
 * methods check the objects first, then remember the active kinds, clear the targets, activate the
 * new kind, fill its target and call changed(). That reaches the extensions on the concrete bosses
 * before the observers of the manager's subject. SelectionBosses keeps factories for added
 * interfaces, so live managers get them at once and later ones in their constructor. Broadcasts on
 * document objects enter through noteBroadcast, which compares them with the active targets and
 * the protocols gathered from the extensions.
 */
#include "host/ui/Selection.h"

#include <algorithm>

#include "host/Database.h"
#include "host/Geometry.h"
#include "host/Graphics.h"
#include "host/Hierarchy.h"
#include "host/HostIDs.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/Table.h"
#include "host/TextModel.h"
#include "host/ui/DocumentSubjects.h"

namespace host::ui {

namespace selectionManagers {

// Every selection manager there is, so that modules' interfaces reach those made before. Never
// destroyed: the windows of the session, and their managers, go after the other statics.
std::vector<SelectionManager*>& live()
{
    static auto* managers = new std::vector<SelectionManager*>;
    return *managers;
}

// No enumerator is negative, so -1 cannot clash with a kind; the manager's constructor and
// forgetModuleInterfaces read a negative key back as the abstract selection.
int keyOf(std::optional<SelectionKind> kind)
{
    return kind ? static_cast<int>(*kind) : -1;
}

// Finds extensions by their dynamic type in the map itself, not through queryInterface, so the ID
// they were added under does not matter and neither does an ID made unavailable for a test. They
// come in ascending order of ID, and the boss keeps ownership.
std::vector<SelectionExtension*> extensionsOf(const SelectionBoss& boss)
{
    std::vector<SelectionExtension*> out;
    for (const auto& [iid, impl] : boss.interfaces())
        if (auto* extension = dynamic_cast<SelectionExtension*>(impl.get()))
            out.push_back(extension);
    return out;
}

// Whether the item's parent (a group, or the layer of a top-level item) is locked.
bool parentLocked(const Database& db, UID item)
{
    const Hierarchy* hierarchy = db.query<Hierarchy>(item);
    // An item without a hierarchy or a parent has nothing above it to lock it.
    if (!hierarchy || hierarchy->GetParentUID() == kInvalidUID)
        return false;
    const UID parent = hierarchy->GetParentUID();
    // A layer answers through SpreadLayer, other parents through LockPosition, and a parent with
    // neither counts as unlocked. No ancestor beyond the direct parent is visited here.
    if (const SpreadLayer* layer = db.query<SpreadLayer>(parent))
        return layer->IsLocked();
    const LockPosition* lock = db.query<LockPosition>(parent);
    return lock && lock->IsItemLocked();
}

bool isPageItem(const Database& db, UID item)
{
    // A standoff item passes by its class alone. Anything else needs both geometry and a
    // hierarchy, and must be no layer, spread or page.
    return db.GetClass(item) == kStandOffPageItemBoss ||
           (db.query<Geometry>(item) && db.query<Hierarchy>(item) && !db.query<SpreadLayer>(item) &&
            !db.query<Spread>(item) && db.GetClass(item) != kPageBoss);
}

// Shows the item's page (or, off the pages, its spread) in the view.
void scrollToItem(LayoutView* view, const Database& db, UID item)
{
    if (!view)
        return;
    const UID page = LayoutEngine::owningPage(db, item);
    const PageList* pages = db.query<PageList>(db.GetRootUID());
    // The spread below serves as the fallback both for an item on no page and for a page the view
    // could not scroll to.
    if (page != kInvalidUID && pages && view->scrollToPage(pages->GetPageIndex(page)))
        return;
    const UID spread = LayoutEngine::spreadOfItem(db, item);
    if (spread != kInvalidUID)
        view->setCurrentSpread(spread);
}

} // namespace selectionManagers

const char* selectionKindName(SelectionKind kind)
{
    switch (kind) {
    case SelectionKind::Layout: return "layout";
    case SelectionKind::Text: return "text";
    case SelectionKind::Table: return "table";
    }
    return "?";
}

SelectionManager* SelectionInterface::GetSelectionManager() const
{
    // The boss is linked by setInterface, so an interface gets null here while it is still being
    // constructed.
    return fBoss ? &fBoss->manager() : nullptr;
}

SelectionInterface* SelectionBoss::queryInterface(InterfaceID iid) const
{
    if (!Session::current().isUtilityAvailable(iid))
        return nullptr;  // taken away by a test
    auto found = fInterfaces.find(iid);
    return found == fInterfaces.end() ? nullptr : found->second.get();
}

void SelectionBoss::setInterface(InterfaceID iid, std::unique_ptr<SelectionInterface> impl)
{
    // The link is made before the interface is stored, so Startup, which install() calls
    // afterwards, can already reach the boss and its other interfaces.
    if (impl)
        impl->fBoss = this;
    // Destroys whatever the ID held before. A null impl leaves an entry that queryInterface
    // answers with null, just like a missing one.
    fInterfaces[iid] = std::move(impl);
}

std::unique_ptr<SelectionInterface> SelectionBoss::removeInterface(InterfaceID iid)
{
    auto found = fInterfaces.find(iid);
    if (found == fInterfaces.end())
        return nullptr;
    // Moved out before the entry is erased, so the interface survives and the caller owns it; a
    // caller that ignores the result destroys it.
    std::unique_ptr<SelectionInterface> impl = std::move(found->second);
    fInterfaces.erase(found);
    return impl;
}

// ---- Module interfaces ----

SelectionBosses& SelectionBosses::current()
{
    // Called for its effect alone: static objects this call creates are complete before bosses is
    // constructed, and so are destroyed after it.
    Session::current();
    // The toolkit's classes hook the unloading of modules, which forgets their interfaces here too.
    WidgetClasses::current();
    static SelectionBosses bosses;
    return bosses;
}

bool SelectionBosses::addInterface(std::optional<SelectionKind> kind, InterfaceID iid, SelectionInterfaceFactory factory)
{
    const auto key = std::make_pair(selectionManagers::keyOf(kind), iid);
    // An empty factory could not be called later, and a key already recorded keeps its first
    // factory.
    if (!factory || fFactories.count(key))
        return false;
    // The host's own interfaces of a boss are not replaced (every manager has the same ones).
    if (!selectionManagers::live().empty()) {
        // One manager can answer for the rest. With none alive the factory is simply recorded, and
        // install() passes over it on a boss that already has the ID.
        SelectionManager* manager = selectionManagers::live().front();
        if ((kind ? manager->concreteSelection(*kind) : manager->abstractSelection()).queryInterface(iid))
            return false;
    }
    // The record serves managers made later, while addToAll serves those alive now.
    fFactories[key] = factory;
    SelectionManager::addToAll(kind, iid, factory);
    return true;
}

void SelectionBosses::forgetModuleInterfaces()
{
    // The objects are taken out of the live managers, extensions after their Shutdown, before the
    // factories that made them are dropped. Afterwards the same keys can be added again.
    for (const auto& [key, factory] : fFactories) {
        const std::optional<SelectionKind> kind =
            key.first < 0 ? std::nullopt : std::optional<SelectionKind>(static_cast<SelectionKind>(key.first));
        SelectionManager::removeFromAll(kind, key.second);
    }
    fFactories.clear();
}

// ---- Targets ----

UIDList LayoutTarget::GetUIDList(StandoffFlag standoffs, LockedParentFlag lockedParents) const
{
    // The result carries the selection's database even when the filters leave no item in it.
    UIDList out(fItems.GetDataBase());
    const Database* db = fItems.GetDataBase();
    if (!db)
        return out;
    // For a standoff on an unlocked layer, a frame on a locked layer and a frame on an unlocked
    // one, the default flags return the last frame alone; with both kDontStrip flags the three
    // come back in the order selected.
    for (UID item : fItems.uids()) {
        if (standoffs == kStripStandoffs && db->GetClass(item) == kStandOffPageItemBoss)
            continue;
        if (lockedParents == kStripIfParentLocked && selectionManagers::parentLocked(*db, item))
            continue;
        out.Append(item);
    }
    return out;
}

void TextTarget::SetTextFocus(const UIDRef& story, int32_t start, int32_t end, bool notify)
{
    SelectionManager* manager = GetSelectionManager();
    // The manager writes these fields itself, after clamping the range and replacing the whole
    // selection. Without notify, or without a manager, just the three fields below change: the
    // range is not held to the story's length, the active kinds stay as they are and nobody is
    // told.
    if (notify && manager) {
        manager->selectText(story, start, end);
        return;
    }
    fStory = story;
    fStart = start;
    // An end before the start becomes a caret: start 8 and end 3 are stored as 8 and 8.
    fEnd = std::max(start, end);
}

UIDRef TableTarget::GetModel() const
{
    return fTable;
}

bool TextEditSuite::CanEditText() const
{
    SelectionManager* manager = GetSelectionManager();
    SelectionBoss* boss = GetBoss();
    // Both the text and the table boss carry this suite, so it answers for its own kind and says
    // no while that kind is inactive. The abstract selection has no kind and gets false as well.
    if (!manager || !boss || !boss->kind() || !manager->isActive(*boss->kind()))
        return false;
    UIDRef story;
    if (const TextTarget* text = query<TextTarget>())
        story = text->GetTextModel();
    // The constructor gives the table boss no TextTarget, so the story is found through the text
    // container of the selected table. A missing table or container leaves a null story, which
    // ends in false below.
    if (*boss->kind() == SelectionKind::Table) {
        const TableTarget* table = query<TableTarget>();
        const Database* db = table ? table->GetModel().GetDataBase() : nullptr;
        const TableTextContainer* container =
            db ? db->query<TableTextContainer>(table->GetModel().GetUID()) : nullptr;
        story = container ? container->GetTextModel() : UIDRef();
    }
    const Database* db = story.GetDataBase();
    const TextModel* model = db ? db->query<TextModel>(story.GetUID()) : nullptr;
    return model && !model->locked;
}

// ---- Integrator target and the host's suites ----

std::vector<SelectionInterface*> IntegratorTarget::GetTarget(InterfaceID iid) const
{
    std::vector<SelectionInterface*> out;
    SelectionManager* manager = GetSelectionManager();
    if (!manager)
        return out;
    // Active kinds without the interface are skipped, so the result can be shorter than the number
    // of active kinds. With all three active, the host's own interfaces give two entries for
    // IID_ITEXTEDITSUITE: text, then table. The pointers stay owned by their bosses.
    for (SelectionKind kind : kSelectionOrder)
        if (manager->isActive(kind))
            if (SelectionInterface* found = manager->concreteSelection(kind).queryInterface(iid))
                out.push_back(found);
    return out;
}

bool LayoutSelectionSuite::SelectPageItems(const UIDList& items, int32_t mode, int32_t scroll)
{
    SelectionManager* manager = GetSelectionManager();
    if (!manager || !manager->selectPageItems(items, mode))
        return false;
    // The item shown is the first of the argument, not of the resulting selection, which may list
    // earlier items before it in kAddTo mode.
    if (scroll == kScrollIntoView && !items.empty())
        selectionManagers::scrollToItem(manager->view(), *items.GetDataBase(), items[0]);
    return true;
}

void LayoutSelectionSuite::DeselectAllPageItems()
{
    // DeselectAll drops every kind, so it is called just when page items are selected; a text or
    // table selection on its own stays untouched.
    if (SelectionManager* manager = GetSelectionManager())
        if (manager->isActive(SelectionKind::Layout))
            manager->DeselectAll();
}

bool TextSelectionSuite::SetTextSelection(const UIDRef& story, int32_t start, int32_t end, int32_t scroll, int32_t)
{
    SelectionManager* manager = GetSelectionManager();
    if (!manager || !manager->selectText(story, start, end))
        return false;
    if (scroll != kScrollIntoView)
        return true;
    // The page of the frame that shows the start of the range.
    const TextTarget* text = manager->concreteSelection(SelectionKind::Text).query<TextTarget>();
    // selectText succeeds only for a story with a text model in the window's document, which is
    // why neither the database nor the model is checked again here.
    const Database* db = story.GetDataBase();
    const TextModel* model = db->query<TextModel>(story.GetUID());
    // Uses the start kept by the target, not the argument: a start of 50 in a story of length 20
    // was clamped to 20, and that position has to be looked up.
    const UIDRef frame = model->QueryTextParcelList(text->GetRangeStart());
    if (frame.GetDataBase()) {
        // The item that owns the frame is preferred for scrolling; the frame itself is used when
        // no owner is found.
        const LayoutUtils* layout = QueryUtils<LayoutUtils>();
        const UIDRef owner = layout ? layout->GetOwnerPageItem(frame) : UIDRef();
        selectionManagers::scrollToItem(manager->view(), *db, owner.GetDataBase() ? owner.GetUID() : frame.GetUID());
    }
    return true;
}

// ---- The selection manager ----

SelectionManager::SelectionManager(Database* document, LayoutView* view)
    : fDocument(document), fView(view), fAbstract(*this, std::nullopt)
{
    DocumentSubjects::current();  // selected objects' changes reach the manager through it
    // concreteSelection() dereferences these pointers, so the bosses must exist before any
    // interface is set on them.
    for (SelectionKind kind : kSelectionOrder)
        fConcrete[static_cast<size_t>(kind)] = std::make_unique<SelectionBoss>(*this, kind);
    fAbstract.setInterface(IntegratorTarget::kIID, std::make_unique<IntegratorTarget>());
    fAbstract.setInterface(LayoutSelectionSuite::kIID, std::make_unique<LayoutSelectionSuite>());
    fAbstract.setInterface(TextSelectionSuite::kIID, std::make_unique<TextSelectionSuite>());
    concreteSelection(SelectionKind::Layout).setInterface(LayoutTarget::kIID, std::make_unique<LayoutTarget>());
    concreteSelection(SelectionKind::Text).setInterface(TextTarget::kIID, std::make_unique<TextTarget>());
    concreteSelection(SelectionKind::Text).setInterface(TableTarget::kIID, std::make_unique<TableTarget>());
    concreteSelection(SelectionKind::Text).setInterface(TextEditSuite::kIID, std::make_unique<TextEditSuite>());
    concreteSelection(SelectionKind::Table).setInterface(TableTarget::kIID, std::make_unique<TableTarget>());
    concreteSelection(SelectionKind::Table).setInterface(TextEditSuite::kIID, std::make_unique<TextEditSuite>());
    // Has to follow the lines above, because clearTargets dereferences the layout, text and both
    // table targets without a check. It also ties the empty item list to the document's database.
    clearTargets();
    selectionManagers::live().push_back(this);
    // Installing can run an extension's Startup. By then the host's own interfaces are in place
    // and the manager is on the live list.
    for (const auto& [key, factory] : SelectionBosses::current().factories()) {
        SelectionBoss& boss = key.first < 0 ? fAbstract : concreteSelection(static_cast<SelectionKind>(key.first));
        install(boss, key.second, factory());
    }
}

SelectionManager::~SelectionManager()
{
    // Leaves the list before the Shutdown calls, so that broadcasts or interface changes they
    // cause no longer reach this manager. The bosses are still whole at that point, and an
    // extension can query its neighbours.
    std::erase(selectionManagers::live(), this);
    for (auto& boss : fConcrete)
        for (SelectionExtension* extension : selectionManagers::extensionsOf(*boss))
            extension->Shutdown();
}

void SelectionManager::install(SelectionBoss& boss, InterfaceID iid, std::unique_ptr<SelectionInterface> impl)
{
    // What the boss already has wins; the new object is then destroyed without a Startup.
    if (!impl || boss.queryInterface(iid))
        return;
    // The plain pointer is taken now because impl is empty after the move.
    SelectionInterface* added = impl.get();
    boss.setInterface(iid, std::move(impl));
    if (auto* extension = dynamic_cast<SelectionExtension*>(added)) {
        // Startup comes after setInterface because SelectionExt looks up its suite through the
        // boss. The protocols are gathered last, once the extension has started.
        extension->Startup();
        collectProtocols();
    }
}

// Rebuilds the lists from nothing, so protocols of removed extensions vanish and those of the
// others are not added twice. Two extensions naming the same protocol leave a duplicate, which
// does no harm: noteBroadcast just looks whether it is present.
void SelectionManager::collectProtocols()
{
    for (SelectionKind kind : kSelectionOrder) {
        ProtocolCollection& protocols = fProtocols[static_cast<size_t>(kind)];
        protocols.clear();
        for (SelectionExtension* extension : selectionManagers::extensionsOf(concreteSelection(kind)))
            if (std::unique_ptr<ProtocolCollection> own = extension->CreateObserverProtocolCollection())
                protocols.insert(protocols.end(), own->begin(), own->end());
    }
}

void SelectionManager::addToAll(std::optional<SelectionKind> kind, InterfaceID iid, const SelectionInterfaceFactory& factory)
{
    for (SelectionManager* manager : selectionManagers::live()) {
        SelectionBoss& boss = kind ? manager->concreteSelection(*kind) : manager->abstractSelection();
        // The factory runs once per manager, since an interface belongs to a single boss.
        manager->install(boss, iid, factory());
    }
}

void SelectionManager::removeFromAll(std::optional<SelectionKind> kind, InterfaceID iid)
{
    for (SelectionManager* manager : selectionManagers::live()) {
        SelectionBoss& boss = kind ? manager->concreteSelection(*kind) : manager->abstractSelection();
        // Shutdown runs while the extension is still on its boss and can reach its suite; the
        // protocols are gathered again after the removal, so that its own drop out.
        if (auto* extension = dynamic_cast<SelectionExtension*>(boss.queryInterface(iid)))
            extension->Shutdown();
        boss.removeInterface(iid);
        manager->collectProtocols();
    }
}

bool SelectionManager::SelectionExists() const
{
    return std::any_of(fActive.begin(), fActive.end(), [](bool active) { return active; });
}

// Empties the targets but leaves fActive alone; callers set the flags themselves and then call
// changed(). The queries are not checked for null, so the four targets set in the constructor must
// stay on their bosses.
void SelectionManager::clearTargets()
{
    auto& layout = *concreteSelection(SelectionKind::Layout).query<LayoutTarget>();
    layout.fItems = UIDList(fDocument);
    auto& text = *concreteSelection(SelectionKind::Text).query<TextTarget>();
    text.fStory = UIDRef();
    text.fStart = text.fEnd = 0;
    // The text boss has a table target too, and without clearing it a caret outside tables would
    // still name the previous table.
    for (SelectionKind kind : {SelectionKind::Text, SelectionKind::Table}) {
        auto& table = *concreteSelection(kind).query<TableTarget>();
        table.fTable = UIDRef();
        table.fCells.clear();
    }
}

void SelectionManager::DeselectAll()
{
    // Copied first, because changed() also has to tell the extensions of kinds that stop being
    // active. The change is counted and told even if nothing was selected.
    const std::array<bool, 3> before = fActive;
    clearTargets();
    fActive.fill(false);
    changed(before);
}

bool SelectionManager::selectPageItems(const UIDList& items, int32_t mode)
{
    Database* db = items.GetDataBase();
    if (!db || db != fDocument || items.empty())
        return false;
    // One unsuitable item refuses the whole list, and this happens before any state is touched.
    for (UID item : items.uids())
        if (!selectionManagers::isPageItem(*db, item))
            return false;
    const bool layoutActive = isActive(SelectionKind::Layout);
    // A copy, since clearTargets below empties the list it is taken from. Without an active layout
    // selection the work starts from an empty list.
    std::vector<UID> now = layoutActive ? concreteSelection(SelectionKind::Layout).query<LayoutTarget>()->fItems.uids()
                                        : std::vector<UID>();
    if (mode == LayoutSelectionSuite::kReplace)
        now.clear();
    // With items 5 and 7 selected, kAddTo with 7 and 9 gives 5, 7, 9, and kRemoveFrom with 7
    // leaves 5. kReplace with 9, 9 gives a single 9, as an item already present is not appended
    // again.
    for (UID item : items.uids()) {
        auto at = std::find(now.begin(), now.end(), item);
        if (mode == LayoutSelectionSuite::kRemoveFrom) {
            if (at != now.end())
                now.erase(at);
        } else if (at == now.end()) {
            now.push_back(item);
        }
    }
    const std::array<bool, 3> before = fActive;
    clearTargets();
    fActive.fill(false);
    // Taking away the last item leaves no kind active, so SelectionExists() turns false instead of
    // reporting an empty layout selection.
    fActive[static_cast<size_t>(SelectionKind::Layout)] = !now.empty();
    concreteSelection(SelectionKind::Layout).query<LayoutTarget>()->fItems = UIDList(db, now);
    changed(before);
    return true;
}

bool SelectionManager::selectText(const UIDRef& story, int32_t start, int32_t end)
{
    Database* db = story.GetDataBase();
    const TextModel* model = db && db == fDocument ? db->query<TextModel>(story.GetUID()) : nullptr;
    if (!model)
        return false;
    const int32_t length = model->TotalLength();
    // The start is clamped first and then bounds the end, which keeps the limits of the second
    // clamp in order. In a story of length 20, the range 15 to 3 becomes a caret at 15, and 50 to
    // 60 a caret at 20.
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    const std::array<bool, 3> before = fActive;
    clearTargets();
    fActive.fill(false);
    fActive[static_cast<size_t>(SelectionKind::Text)] = true;
    SelectionBoss& boss = concreteSelection(SelectionKind::Text);
    TextTarget& text = *boss.query<TextTarget>();
    text.fStory = story;
    text.fStart = start;
    text.fEnd = end;
    // Text in a table cell: the text selection's table target names the table.
    const TableUtils* tables = QueryUtils<TableUtils>();
    const UIDRef table = tables ? tables->GetTableAt(story, start) : UIDRef();
    const TableTextContainer* container = table.GetDataBase() ? db->query<TableTextContainer>(table.GetUID()) : nullptr;
    // The table is named only if its container also finds a cell at the start; otherwise the
    // target keeps the null reference from clearTargets.
    if (container && container->GetCellAt(start))
        boss.query<TableTarget>()->fTable = table;
    changed(before);
    return true;
}

bool SelectionManager::selectCells(const UIDRef& tableModel, const std::vector<TableTarget::Cell>& cells)
{
    Database* db = tableModel.GetDataBase();
    const TableModel* model = db && db == fDocument ? db->query<TableModel>(tableModel.GetUID()) : nullptr;
    if (!model || cells.empty())
        return false;
    // A single cell outside the table refuses the call with the old selection intact. Accepted
    // cells are stored in the order given, duplicates included.
    for (const TableTarget::Cell& cell : cells)
        if (!model->inTable({cell.row, cell.column}))
            return false;
    const std::array<bool, 3> before = fActive;
    clearTargets();
    fActive.fill(false);
    fActive[static_cast<size_t>(SelectionKind::Table)] = true;
    TableTarget& target = *concreteSelection(SelectionKind::Table).query<TableTarget>();
    target.fTable = tableModel;
    target.fCells = cells;
    changed(before);
    return true;
}

void SelectionManager::setActiveForTests(SelectionKind kind, bool active)
{
    const std::array<bool, 3> before = fActive;
    fActive[static_cast<size_t>(kind)] = active;
    changed(before);
}

void SelectionManager::changed(const std::array<bool, 3>& before)
{
    // Raised before anyone is told, so a listener that reads changeCount() already sees the new
    // number.
    ++fChanges;
    // The extensions of every selection that is or was active hear of it.
    for (SelectionKind kind : kSelectionOrder) {
        const size_t index = static_cast<size_t>(kind);
        // Going from text to page items, before holds text and fActive holds layout: the
        // extensions of both are called, those of the table selection are not.
        if (!before[index] && !fActive[index])
            continue;
        // Starts empty for each kind and is shared by the extensions of that kind, then discarded.
        SuiteBroadcastData data;
        for (SelectionExtension* extension : selectionManagers::extensionsOf(concreteSelection(kind)))
            extension->SelectionChanged(&data, kSelectionProtocol, nullptr);
    }
    // Told once per change, whether or not there are extensions. ActiveSelectionObserver::Update
    // casts the last argument back to a SelectionManager, so it must be the manager.
    fSubject.Change(kSelectionChangedMessage, kSelectionProtocol, this);
}

// The suite ID does not filter here: the extensions of the active kinds all get the message, and
// SelectionExt drops those meant for another suite.
void SelectionManager::BroadcastToSuites(InterfaceID suite, ClassID message, void* data)
{
    for (SelectionKind kind : kSelectionOrder)
        if (isActive(kind))
            for (SelectionExtension* extension : selectionManagers::extensionsOf(concreteSelection(kind)))
                extension->HandleIntegratorSuiteMessage(this, suite, message, data);
}

bool SelectionManager::targets(const UIDRef& object) const
{
    // A UID identifies an object only within its own database, so objects of other documents are
    // turned away before UIDs are compared.
    if (object.GetDataBase() != fDocument)
        return false;
    for (SelectionKind kind : kSelectionOrder) {
        if (!isActive(kind))
            continue;
        // The boss is asked for each type of target, and those it lacks give null. Text in a table
        // cell therefore matches through its story or its table, but a change to the frame showing
        // it does not match.
        const SelectionBoss& boss = *fConcrete[static_cast<size_t>(kind)];
        if (const LayoutTarget* layout = boss.query<LayoutTarget>()) {
            const auto& items = layout->fItems.uids();
            if (std::find(items.begin(), items.end(), object.GetUID()) != items.end())
                return true;
        }
        if (const TextTarget* text = boss.query<TextTarget>(); text && text->GetTextModel() == object)
            return true;
        if (const TableTarget* table = boss.query<TableTarget>(); table && table->GetModel() == object)
            return true;
    }
    return false;
}

void SelectionManager::noteBroadcast(const BroadcastRecord& record)
{
    // A snapshot: an extension or observer may open or close windows.
    const std::vector<SelectionManager*> managers = selectionManagers::live();
    for (SelectionManager* manager : managers) {
        // A call made for an earlier manager may have destroyed this one, so its pointer is looked
        // up in the live list before it is dereferenced.
        if (std::find(selectionManagers::live().begin(), selectionManagers::live().end(), manager) ==
                selectionManagers::live().end() ||
            !manager->targets(record.target))
            continue;
        bool told = false;
        for (SelectionKind kind : kSelectionOrder) {
            const ProtocolCollection& protocols = manager->fProtocols[static_cast<size_t>(kind)];
            if (!manager->isActive(kind) || std::find(protocols.begin(), protocols.end(), record.protocol) == protocols.end())
                continue;
            SuiteBroadcastData data;
            // Once one extension of the kind has named the protocol, its other extensions are told
            // too. The sender is const in the record, while the extension call takes a plain
            // pointer.
            for (SelectionExtension* extension : selectionManagers::extensionsOf(manager->concreteSelection(kind)))
                extension->SelectionAttributeChanged(&data, record.protocol, const_cast<void*>(record.sender));
            told = true;
        }
        // Observers hear once per broadcast even if several kinds matched, and not at all if no
        // active kind has an extension that named the protocol.
        if (told)
            manager->fSubject.Change(kSelectionAttributeChangedMessage, kSelectionProtocol, manager);
    }
}

SelectionManager* SelectionUtils::QueryActiveSelection() const
{
    return Session::current().activeContext().selectionManager;
}

// ---- Active selection observer ----

SelectionManager* ActiveSelectionObserver::selectionManager() const
{
    return fAttached ? Session::current().activeContext().selectionManager : nullptr;
}

void ActiveSelectionObserver::attachToFront()
{
    // The subject is a member of its manager and ends with it, so the stored pointer is put to
    // isAttachedTo before it is used.
    if (fSelectionSubject && isAttachedTo(fSelectionSubject))
        fSelectionSubject->DetachObserver(this, kSelectionProtocol);
    // Stays null without a front window, and AutoDetach then has no subject to leave.
    fSelectionSubject = nullptr;
    if (SelectionManager* manager = Session::current().activeContext().selectionManager) {
        fSelectionSubject = &manager->subject();
        fSelectionSubject->AttachObserver(this, kSelectionProtocol);
    }
}

void ActiveSelectionObserver::AutoAttach()
{
    // A repeated call does nothing, which prevents attaching twice to the same subjects.
    if (fAttached)
        return;
    fAttached = true;
    Session& session = Session::current();
    if (Subject* context = DocumentSubjects::current().QuerySubject(session.GetSessionWorkspace()))
        context->AttachObserver(this, IID_IACTIVECONTEXT_PROTOCOL);
    // Nothing here calls the handlers for the selection that already exists; a derived class that
    // needs it reads it through selectionManager().
    attachToFront();
}

void ActiveSelectionObserver::AutoDetach()
{
    if (!fAttached)
        return;
    // Cleared first, so an Update that arrives during the detaching is ignored.
    fAttached = false;
    Session& session = Session::current();
    if (Subject* context = DocumentSubjects::current().findSubject(session.GetSessionWorkspace()))
        context->DetachObserver(this, IID_IACTIVECONTEXT_PROTOCOL);
    if (fSelectionSubject && isAttachedTo(fSelectionSubject))
        fSelectionSubject->DetachObserver(this, kSelectionProtocol);
    fSelectionSubject = nullptr;
}

void ActiveSelectionObserver::Update(ClassID message, Subject* subject, InterfaceID protocol, void* changedBy)
{
    if (!fAttached)
        return;
    if (protocol == IID_IACTIVECONTEXT_PROTOCOL) {
        // Another front window: its selection is now the one shown.
        attachToFront();
        // Without a front window HandleSelectionChanged is skipped, yet HandleSelectionUpdate
        // below still runs, which lets a panel notice that the window is gone.
        if (SelectionManager* manager = selectionManager())
            HandleSelectionChanged(manager);
    } else if (protocol == kSelectionProtocol && subject == fSelectionSubject) {
        // Both senders on this subject, changed() and noteBroadcast(), pass the manager as
        // changedBy, which is what makes the cast valid.
        auto* manager = static_cast<SelectionManager*>(changedBy);
        if (message == kSelectionAttributeChangedMessage)
            HandleSelectionAttributeChanged(manager);
        else
            HandleSelectionChanged(manager);
    }
    HandleSelectionUpdate(message, subject, protocol, changedBy);
}

} // namespace host::ui
