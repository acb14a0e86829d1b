#pragma once
// Selections of the stand-in host. Each layout window has a selection manager (its abstract
// selection) and three concrete selections, each a boss of interfaces found by ID:
//   - layout: page items selected as objects (LayoutTarget);
//   - text: a caret or a range of a story (TextTarget; its TableTarget names the table when the
//     text lies in a table cell);
//   - table: cells of a table (TableTarget).
// The integrator target of the abstract selection lists an interface of the active concrete
// selections in one fixed order: layout, text, table. A selection is one of the three (selecting
// replaces the others); tests may make several active at once to see that order.
//
// Modules add interfaces to the bosses (SelectionBosses): an abstract suite to the abstract
// selection, concrete suites and selection extensions to the concrete ones. The host's own: the
// layout selection suite (0x180) and text selection suite (0x1D30F) on the abstract selection,
// the targets, and "can edit text" (0x28E) on the text and table selections. The host calls the
// six calls of each selection extension: Startup and Shutdown with the window, SelectionChanged
// when its selection changed, SelectionAttributeChanged when a selected object was changed under
// a protocol the extension's collection names, HandleIntegratorSuiteMessage for messages sent to
// the integrator suites, CreateObserverProtocolCollection when it starts.
//
// A change of the selection tells the selection manager's subject (kSelectionProtocol); an
// ActiveSelectionObserver follows the front window's selection.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "host/HostIDs.h"
#include "host/HostTypes.h"
#include "host/UIDList.h"
#include "host/UIDRef.h"
#include "host/ui/Widget.h"

namespace host {
class Database;
class LayoutView;
struct BroadcastRecord;
} // namespace host

namespace host::ui {

constexpr InterfaceID IID_ISELECTIONUTILS = 0x16103;
constexpr InterfaceID IID_ISELECTIONMANAGER = 0x16101;
constexpr InterfaceID IID_IINTEGRATORTARGET = 0x16104;
constexpr InterfaceID IID_ISELECTIONEXTENSION = 0x16105;
constexpr InterfaceID IID_ILAYOUTTARGET = 0x16106;
constexpr InterfaceID IID_ITEXTTARGET = 0x16107;
constexpr InterfaceID IID_ITABLETARGET = 0x16108;
constexpr InterfaceID IID_ILAYOUTSELECTIONSUITE = 0x180;
constexpr InterfaceID IID_ITEXTSELECTIONSUITE = 0x1D30F;
constexpr InterfaceID IID_ITEXTEDITSUITE = 0x28E;  // "can edit text"
// What the selection manager's subject tells, under kSelectionProtocol.
constexpr InterfaceID kSelectionProtocol = 0x16109;
constexpr ClassID kSelectionChangedMessage = 0x1610A;
constexpr ClassID kSelectionAttributeChangedMessage = 0x1610B;

enum class SelectionKind { Layout, Text, Table };
// The host's order of the concrete selections, in every integrator target list.
constexpr std::array<SelectionKind, 3> kSelectionOrder{SelectionKind::Layout, SelectionKind::Text, SelectionKind::Table};
const char* selectionKindName(SelectionKind kind);

class SelectionBoss;
class SelectionManager;

// The base of every interface on a selection boss.
class SelectionInterface {
public:
    virtual ~SelectionInterface() = default;
    SelectionInterface() = default;
    SelectionInterface(const SelectionInterface&) = delete;
    SelectionInterface& operator=(const SelectionInterface&) = delete;
    SelectionBoss* GetBoss() const { return fBoss; }
    SelectionManager* GetSelectionManager() const;
    // Another interface of the same boss (null when it has none).
    template <class T>
    T* query() const;

private:
    friend class SelectionBoss;
    SelectionBoss* fBoss = nullptr;
};

using SelectionInterfaceFactory = std::function<std::unique_ptr<SelectionInterface>()>;

// The abstract selection (no kind) or one concrete selection of a selection manager.
class SelectionBoss {
public:
    SelectionBoss(SelectionManager& manager, std::optional<SelectionKind> kind) : fManager(manager), fKind(kind) {}
    SelectionManager& manager() const { return fManager; }
    std::optional<SelectionKind> kind() const { return fKind; }
    // Null when the boss lacks it, or while a test made the ID unavailable
    // (Session::setUtilityAvailable).
    SelectionInterface* queryInterface(InterfaceID iid) const;
    template <class T>
    T* query() const
    {
        return dynamic_cast<T*>(queryInterface(T::kIID));
    }
    void setInterface(InterfaceID iid, std::unique_ptr<SelectionInterface> impl);
    std::unique_ptr<SelectionInterface> removeInterface(InterfaceID iid);
    const std::map<InterfaceID, std::unique_ptr<SelectionInterface>>& interfaces() const { return fInterfaces; }

private:
    SelectionManager& fManager;
    std::optional<SelectionKind> fKind;
    std::map<InterfaceID, std::unique_ptr<SelectionInterface>> fInterfaces;
};

template <class T>
T* SelectionInterface::query() const
{
    return fBoss ? fBoss->query<T>() : nullptr;
}

// The interfaces modules add to the selection bosses, made for every selection manager (those
// that exist already get them at once). Forgotten before the modules unload.
class SelectionBosses {
public:
    static SelectionBosses& current();
    // kind: the concrete selection; none: the abstract selection. False when that boss has the ID.
    bool addInterface(std::optional<SelectionKind> kind, InterfaceID iid, SelectionInterfaceFactory factory);
    void forgetModuleInterfaces();
    const std::map<std::pair<int, InterfaceID>, SelectionInterfaceFactory>& factories() const { return fFactories; }

private:
    SelectionBosses() = default;
    // The key's first member: -1 for the abstract selection, else the kind.
    std::map<std::pair<int, InterfaceID>, SelectionInterfaceFactory> fFactories;
};

// ---- Targets ----

// The page items of a layout selection (on the layout selection).
class LayoutTarget : public SelectionInterface {
public:
    static constexpr InterfaceID kIID = IID_ILAYOUTTARGET;
    enum StandoffFlag { kStripStandoffs, kDontStripStandoffs };
    enum LockedParentFlag { kStripIfParentLocked, kDontStripIfParentLocked };
    // The selected items in the order selected; standoffs left out when asked; items whose parent
    // (a group, or the layer) is locked left out unless kept.
    UIDList GetUIDList(StandoffFlag standoffs = kStripStandoffs,
                       LockedParentFlag lockedParents = kStripIfParentLocked) const;
    UIDList fItems;
};

// The text of a text selection: its story and range (start inclusive, end exclusive; equal for a
// caret).
class TextTarget : public SelectionInterface {
public:
    static constexpr InterfaceID kIID = IID_ITEXTTARGET;
    // Sets the story and range (its first operation); the change is told like any other selection
    // change when notify is set.
    void SetTextFocus(const UIDRef& story, int32_t start, int32_t end, bool notify = true);
    // The story; the null reference without one.
    UIDRef GetTextModel() const { return fStory; }
    int32_t GetRangeStart() const { return fStart; }
    int32_t GetRangeEnd() const { return fEnd; }

private:
    friend class SelectionManager;
    UIDRef fStory;
    int32_t fStart = 0;
    int32_t fEnd = 0;
};

// The table of a table selection (and of a text selection whose text lies in a table cell).
class TableTarget : public SelectionInterface {
public:
    static constexpr InterfaceID kIID = IID_ITABLETARGET;
    // The table model; the null reference when there is none (text outside tables).
    UIDRef GetModel() const;
    // The selected cells (row, column), for a cell selection.
    struct Cell {
        int32_t row = 0;
        int32_t column = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    const std::vector<Cell>& GetCells() const { return fCells; }

private:
    friend class SelectionManager;
    UIDRef fTable;
    std::vector<Cell> fCells;
};

// "Can edit text" (0x28E) on the text and table selections: whether the selected text may be
// edited (a story there, not locked).
class TextEditSuite : public SelectionInterface {
public:
    static constexpr InterfaceID kIID = IID_ITEXTEDITSUITE;
    bool CanEditText() const;
};

// ---- The integrator target and the host's suites (on the abstract selection) ----

class IntegratorTarget : public SelectionInterface {
public:
    static constexpr InterfaceID kIID = IID_IINTEGRATORTARGET;
    // The interface of each active concrete selection that carries it, in the host's order.
    std::vector<SelectionInterface*> GetTarget(InterfaceID iid) const;
    template <class T>
    std::vector<T*> GetTarget() const
    {
        std::vector<T*> out;
        for (SelectionInterface* each : GetTarget(T::kIID))
            if (T* typed = dynamic_cast<T*>(each))
                out.push_back(typed);
        return out;
    }
};

// Selecting page items (0x180).
class LayoutSelectionSuite : public SelectionInterface {
public:
    static constexpr InterfaceID kIID = IID_ILAYOUTSELECTIONSUITE;
    enum SelectionMode : int32_t { kReplace = 0, kAddTo = 1, kRemoveFrom = 2 };
    enum ScrollMode : int32_t { kDontScroll = 0, kScrollIntoView = 1 };
    // Selects the items (replacing, adding to or taking from the layout selection) and, when asked,
    // shows the first one's page in the window. False (nothing changed) for an empty list, items
    // of another document, or items that are no page items.
    bool SelectPageItems(const UIDList& items, int32_t mode, int32_t scroll);
    void DeselectAllPageItems();
};

// Selecting text (0x1D30F).
class TextSelectionSuite : public SelectionInterface {
public:
    static constexpr InterfaceID kIID = IID_ITEXTSELECTIONSUITE;
    enum ScrollMode : int32_t { kDontScroll = 0, kScrollIntoView = 1 };
    // Selects the range of the story (a caret when start equals end), the range kept within the
    // story; with kScrollIntoView the window shows the page of the frame holding its start. The
    // last argument is the host's and changes nothing. False for no story of the window's document.
    bool SetTextSelection(const UIDRef& story, int32_t start, int32_t end, int32_t scroll, int32_t flag = 0);
};

// ---- Selection extensions ----

// What a selection change tells an extension: the suites whose answers may have changed.
struct SuiteBroadcastData {
    std::vector<InterfaceID> suites;
};
// The protocols an extension wants to hear about on the selected objects.
using ProtocolCollection = std::vector<InterfaceID>;

class SelectionExtension : public SelectionInterface {
public:
    static constexpr InterfaceID kIID = IID_ISELECTIONEXTENSION;
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
    virtual void SelectionChanged(SuiteBroadcastData* data, InterfaceID protocol, void* message) = 0;
    virtual void SelectionAttributeChanged(SuiteBroadcastData* data, InterfaceID protocol, void* message) = 0;
    // A message sent to the integrator suites of the manager (SelectionManager::BroadcastToSuites).
    virtual void HandleIntegratorSuiteMessage(SelectionManager* manager, InterfaceID suite, ClassID message,
                                              void* data) = 0;
    virtual std::unique_ptr<ProtocolCollection> CreateObserverProtocolCollection() = 0;
};

// The host's extension template: forwards the six calls to the suite of the same selection (found,
// for an integrator message, through the manager passed with it).
template <class Suite>
class SelectionExt : public SelectionExtension {
public:
    void Startup() override
    {
        if (Suite* suite = query<Suite>())
            suite->Startup();
    }
    void Shutdown() override
    {
        if (Suite* suite = query<Suite>())
            suite->Shutdown();
    }
    void SelectionChanged(SuiteBroadcastData* data, InterfaceID protocol, void* message) override
    {
        if (Suite* suite = query<Suite>())
            suite->SelectionChanged(data, protocol, message);
    }
    void SelectionAttributeChanged(SuiteBroadcastData* data, InterfaceID protocol, void* message) override
    {
        if (Suite* suite = query<Suite>())
            suite->SelectionAttributeChanged(data, protocol, message);
    }
    void HandleIntegratorSuiteMessage(SelectionManager* manager, InterfaceID suiteID, ClassID message,
                                      void* data) override;
    std::unique_ptr<ProtocolCollection> CreateObserverProtocolCollection() override
    {
        Suite* suite = query<Suite>();
        return suite ? suite->CreateObserverProtocolCollection() : std::make_unique<ProtocolCollection>();
    }
};

// ---- The selection manager ----

class SelectionManager {
public:
    static constexpr InterfaceID kIID = IID_ISELECTIONMANAGER;
    SelectionManager(Database* document, LayoutView* view);
    ~SelectionManager();
    SelectionManager(const SelectionManager&) = delete;
    SelectionManager& operator=(const SelectionManager&) = delete;

    Database* document() const { return fDocument; }
    LayoutView* view() const { return fView; }

    // The abstract selection's interface (an integrator suite, the integrator target); null when
    // it has none.
    SelectionInterface* QueryIntegratorSuite(InterfaceID iid) const
    {
        ++fIntegratorQueries;
        return fAbstract.queryInterface(iid);
    }
    template <class T>
    T* QueryIntegratorSuite() const
    {
        ++fIntegratorQueries;
        return fAbstract.query<T>();
    }
    // How often an integrator suite was asked for, for tests and benchmarks that count the asks.
    uint64_t integratorQueryCount() const { return fIntegratorQueries; }
    SelectionBoss& abstractSelection() { return fAbstract; }
    SelectionBoss& concreteSelection(SelectionKind kind) { return *fConcrete[static_cast<size_t>(kind)]; }
    bool isActive(SelectionKind kind) const { return fActive[static_cast<size_t>(kind)]; }
    bool SelectionExists() const;
    void DeselectAll();

    // What the suites do (and tests): each replaces the selection and tells of the change once.
    // False, nothing changed, when the objects are not of the window's document.
    bool selectPageItems(const UIDList& items, int32_t mode);
    bool selectText(const UIDRef& story, int32_t start, int32_t end);
    // Cells of a table: the table's model and the cells (row, column) selected.
    bool selectCells(const UIDRef& tableModel, const std::vector<TableTarget::Cell>& cells);
    // For tests: makes a concrete selection active (or not) next to the others, keeping what it
    // targets, to see the host's order with several active. Told as a selection change.
    void setActiveForTests(SelectionKind kind, bool active);

    // The subject told of every change (kSelectionChangedMessage) and of every change of a
    // selected object under a protocol an active extension asked for
    // (kSelectionAttributeChangedMessage), both under kSelectionProtocol, the manager as sender.
    Subject& subject() { return fSubject; }
    // Sends a message to the extensions of the active selections.
    void BroadcastToSuites(InterfaceID suite, ClassID message, void* data = nullptr);
    int32_t changeCount() const { return fChanges; }

    // Adds a module's interface to the boss of every manager there is (SelectionBosses).
    static void addToAll(std::optional<SelectionKind> kind, InterfaceID iid, const SelectionInterfaceFactory& factory);
    static void removeFromAll(std::optional<SelectionKind> kind, InterfaceID iid);
    // A broadcast on a document object: selected objects changed under a protocol of interest.
    static void noteBroadcast(const BroadcastRecord& record);

private:
    void install(SelectionBoss& boss, InterfaceID iid, std::unique_ptr<SelectionInterface> impl);
    void clearTargets();
    void changed(const std::array<bool, 3>& before);
    bool targets(const UIDRef& object) const;
    void collectProtocols();

    Database* fDocument;
    LayoutView* fView;
    SelectionBoss fAbstract;
    std::array<std::unique_ptr<SelectionBoss>, 3> fConcrete;
    std::array<bool, 3> fActive{};
    std::array<ProtocolCollection, 3> fProtocols;
    Subject fSubject;
    int32_t fChanges = 0;
    mutable uint64_t fIntegratorQueries = 0;
};

template <class Suite>
void SelectionExt<Suite>::HandleIntegratorSuiteMessage(SelectionManager* manager, InterfaceID suiteID,
                                                       ClassID message, void* data)
{
    SelectionBoss* own = GetBoss();
    if (!manager || !own || !own->kind() || suiteID != Suite::kIID)
        return;
    if (Suite* suite = manager->concreteSelection(*own->kind()).template query<Suite>())
        suite->HandleIntegratorSuiteMessage(manager, suiteID, message, data);
}

// The selection utilities (0x16103).
class SelectionUtils {
public:
    static constexpr InterfaceID kIID = IID_ISELECTIONUTILS;
    // The active selection manager: the front window's; null without a window.
    SelectionManager* QueryActiveSelection() const;
    SelectionManager* GetActiveSelection() const { return QueryActiveSelection(); }
};

// ---- Observers of the active selection ----

// The base of a panel's observer that follows the selection of the front window: attached, it
// hears the front window's selection manager and the session's active context (a new front
// window moves it to that window's selection). Every notification that reaches it, those of its
// own panel's widgets included, ends in HandleSelectionUpdate; selection changes pass through
// HandleSelectionChanged and HandleSelectionAttributeChanged first (empty here).
class ActiveSelectionObserver : public Observer {
public:
    explicit ActiveSelectionObserver(InterfaceID observerIID = IID_IOBSERVER) : fObserverIID(observerIID) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID message, Subject* subject, InterfaceID protocol, void* changedBy) override;
    InterfaceID observerIID() const { return fObserverIID; }

protected:
    virtual void HandleSelectionChanged(SelectionManager*) {}
    virtual void HandleSelectionAttributeChanged(SelectionManager*) {}
    virtual void HandleSelectionUpdate(ClassID, Subject*, InterfaceID, void*) {}
    // The selection manager it hears; null when detached or without a window.
    SelectionManager* selectionManager() const;

private:
    void attachToFront();
    InterfaceID fObserverIID;
    bool fAttached = false;
    Subject* fSelectionSubject = nullptr;
};

} // namespace host::ui
