#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "host/FunctionCommand.h"
#include "host/Interactive.h"
#include "host/LayoutCommands.h"
#include "host/Presentation.h"
#include "host/Table.h"
#include "host/TextModel.h"
#include "host/ui/DocumentSubjects.h"
#include "host/ui/Menus.h"
#include "host/ui/Selection.h"
#include "host/ui/StructureView.h"
#include "host/ui/Tools.h"

namespace UISelectionTest {

using namespace layout_test;
using namespace host::ui;
using host::ui::TextTarget;  // host/TextStrands.h has a text target of its own

constexpr InterfaceID kTouchProtocol = 0x7F101;
constexpr ClassID kTouchChange = 0x7F102;
constexpr ClassID kOuterCmd = 0x7F103;

// A command that tells a model change of an object after it succeeded, as document commands do.
class TouchCmd : public Command {
public:
    explicit TouchCmd(UIDRef target, ClassID change = kTouchChange) : Command(0x7F104), fTarget(target), fChange(change) {}

protected:
    void Do() override {}
    void DoNotify() override { Session::current().broadcast({fTarget, fChange, kTouchProtocol, this, true}); }

private:
    UIDRef fTarget;
    ClassID fChange;
};

// Records what reaches it, and whether a command was running then.
class Recorder : public Observer {
public:
    void Update(ClassID message, Subject*, InterfaceID protocol, void*) override
    {
        updates.push_back({message, protocol});
    }
    void LazyUpdate(Subject*, InterfaceID protocol, const LazyNotificationData* data) override
    {
        lazy.push_back({protocol, data ? data->changes : std::vector<ClassID>()});
        busyWhenLazy = busyWhenLazy || Session::current().commands().busy();
    }
    std::vector<std::pair<ClassID, InterfaceID>> updates;
    std::vector<std::pair<InterfaceID, std::vector<ClassID>>> lazy;
    bool busyWhenLazy = false;
};

class SubjectsTest : public LayoutTest {
protected:
    ErrorCode outer(const std::function<void()>& work)
    {
        FunctionCommand command([&](Command&) { work(); }, kOuterCmd);
        return CmdUtils::ProcessCommand(&command);
    }
    ErrorCode touch(UIDRef target, ClassID change = kTouchChange)
    {
        TouchCmd command(target, change);
        return CmdUtils::ProcessCommand(&command);
    }
};

TEST_F(SubjectsTest, LazyObserversHearModelChangesAfterTheOutermostCommandOnly)
{
    Database* db = newDocument();
    const UIDRef root(db, db->GetRootUID());
    Subject* subject = DocumentSubjects::current().QuerySubject(root);
    ASSERT_NE(subject, nullptr);
    Recorder regular, lazy;
    subject->AttachObserver(&regular, kTouchProtocol);
    subject->AttachObserver(Subject::kLazyAttachment, &lazy, kTouchProtocol);

    // Inside the outer command the regular observer has heard the inner one; the lazy one has not.
    size_t lazyInside = 99, regularInside = 99;
    EXPECT_EQ(outer([&] {
                  touch(root);
                  touch(root, kTouchChange + 1);
                  lazyInside = lazy.lazy.size();
                  regularInside = regular.updates.size();
              }),
              kSuccess);
    EXPECT_EQ(lazyInside, 0u);
    EXPECT_EQ(regularInside, 2u);
    ASSERT_EQ(lazy.lazy.size(), 1u);  // both changes of the object and protocol in one notification
    EXPECT_EQ(lazy.lazy[0].second, std::vector<ClassID>({kTouchChange, kTouchChange + 1}));
    EXPECT_FALSE(lazy.busyWhenLazy);
    EXPECT_TRUE(lazy.updates.empty());

    // A command on its own: told at once after it.
    EXPECT_EQ(touch(root), kSuccess);
    EXPECT_EQ(lazy.lazy.size(), 2u);

    // The outer command fails after the inner one succeeded: its change is undone and never told
    // lazily; a failed sequence the same.
    session.commands().injectFailure(kOuterCmd, kFailure, u"refused", 1);
    EXPECT_NE(outer([&] { touch(root); }), kSuccess);
    takeError();
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    touch(root);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(lazy.lazy.size(), 2u);

    // A rollback to a mark drops what was told after the mark and keeps what came before it.
    sequence = CmdUtils::BeginAbortableCmdSeq();
    touch(root, kTouchChange + 2);
    const SequenceMarkPtr mark = session.commands().setMark(sequence);
    touch(root, kTouchChange + 3);
    ASSERT_TRUE(session.commands().rollback(sequence, mark));
    CmdUtils::EndCommandSequence(sequence);
    ASSERT_EQ(lazy.lazy.size(), 3u);
    EXPECT_EQ(lazy.lazy[2].second, std::vector<ClassID>({kTouchChange + 2}));

    // A sequence that ends tells its changes after it ends.
    sequence = CmdUtils::BeginCommandSequence();
    touch(root);
    EXPECT_EQ(lazy.lazy.size(), 3u);
    CmdUtils::EndCommandSequence(sequence);
    EXPECT_EQ(lazy.lazy.size(), 4u);

    // Another object's subject and the detached observer hear nothing.
    subject->DetachObserver(Subject::kLazyAttachment, &lazy, kTouchProtocol);
    touch(UIDRef(db, db->GetRootUID() + 1));
    EXPECT_EQ(lazy.lazy.size(), 4u);
    EXPECT_EQ(regular.updates.size(), 8u);
}

// Hears the page item change notices of the document: the sender's class, mode and items.
class NoticeRecorder : public Observer {
public:
    void Update(ClassID message, Subject*, InterfaceID protocol, void* changedBy) override
    {
        const auto* notice = static_cast<Command*>(changedBy);
        auto* data = notice ? const_cast<Command*>(notice)->query<PageItemChangeData>() : nullptr;
        heard.push_back({message, protocol, notice ? notice->GetClassID() : 0, data ? data->GetMode() : -9,
                         notice ? notice->GetItemList().uids() : std::vector<UID>()});
    }
    struct Heard {
        ClassID message;
        InterfaceID protocol;
        ClassID sender;
        int32_t mode;
        std::vector<UID> items;
    };
    std::vector<Heard> heard;
};

TEST_F(SubjectsTest, LayoutCommandsTellTheDocumentWhichPageItemsChangedAndHow)
{
    Database* db = newDocument();
    const UID layer = spreads(*db).QueryNthSpread(0)->QueryLayer(layers(*db).FindByName(u"Layer 1"))->GetUID();
    Subject* subject = DocumentSubjects::current().QuerySubject(UIDRef(db, db->GetRootUID()));
    ASSERT_NE(subject, nullptr);
    NoticeRecorder recorder;
    subject->AttachObserver(&recorder, kPageItemsChangedProtocol);

    const UID a = makeFrame(*db, layer, {10, 10, 60, 60});
    const UID b = makeFrame(*db, layer, {100, 10, 160, 60});
    auto move = CmdUtils::CreateCommand(kTransformPageItemsCmdBoss);
    move->query<TransformCmdData>()->Set({}, {0, 0}, PMMatrix{1, 0, 0, 1, 5, 5});
    move->SetItemList(UIDList(db, {a, b}));
    ASSERT_EQ(CmdUtils::ProcessCommand(move.get()), kSuccess);
    auto bounds = CmdUtils::CreateCommand(kSetBoundingBoxCmdBoss);
    bounds->query<BoundsCmdData>()->Set({{0, 0, 30, 30}}, {}, BoundsUtils::kPathBounds);
    bounds->SetItemList(UIDList(db, {a}));
    ASSERT_EQ(CmdUtils::ProcessCommand(bounds.get()), kSuccess);
    auto tint = QueryUtils<GraphicAttrUtils>()->CreateFillTintCommand(50, nullptr);
    tint->SetItemList(UIDList(db, {b}));
    ASSERT_EQ(CmdUtils::ProcessCommand(tint.get()), kSuccess);
    ASSERT_EQ(QueryUtils<ArrangeUtils>()->BringToFront(UIDList(db, {a}), kInvalidUID), kSuccess);
    auto remove = CmdUtils::CreateCommand(kDeleteCmdBoss);
    remove->SetItemList(UIDList(db, {b}));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    // A failing command tells nothing.
    auto refused = CmdUtils::CreateCommand(kDeleteCmdBoss);
    refused->SetItemList(UIDList(db, {layer}));
    EXPECT_NE(CmdUtils::ProcessCommand(refused.get()), kSuccess);
    takeError();

    using M = PageItemChangeData;
    const std::vector<std::pair<int32_t, std::vector<UID>>> expected = {
        {M::kCreated, {a}}, {M::kCreated, {b}}, {M::kMoved, {a, b}}, {M::kResizedOrChanged, {a}},
        {M::kResizedOrChanged, {b}}, {M::kRestacked, {a}}, {M::kDeleted, {b}}};
    ASSERT_EQ(recorder.heard.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorder.heard[i].message, kPageItemsChangedMessage) << i;
        EXPECT_EQ(recorder.heard[i].protocol, kPageItemsChangedProtocol) << i;
        EXPECT_EQ(recorder.heard[i].sender, kPageItemChangeNoticeBoss) << i;
        EXPECT_EQ(recorder.heard[i].mode, expected[i].first) << i;
        EXPECT_EQ(recorder.heard[i].items, expected[i].second) << i;
    }
    subject->DetachObserver(&recorder, kPageItemsChangedProtocol);
}

TEST_F(SubjectsTest, SubjectsGoWithTheirDocument)
{
    Database* db = session.newDocument();
    Recorder observer;
    {
        Subject* subject = DocumentSubjects::current().QuerySubject(UIDRef(db, db->GetRootUID()));
        ASSERT_NE(subject, nullptr);
        subject->AttachObserver(Subject::kLazyAttachment, &observer, kTouchProtocol);
    }
    session.closeDocument(db);
    EXPECT_EQ(DocumentSubjects::current().findSubject(UIDRef(db, 1)), nullptr);
    EXPECT_EQ(DocumentSubjects::current().QuerySubject(UIDRef(db, 1)), nullptr);
}

TEST_F(SubjectsTest, StructureViewIsToggledByTheHostActionPerDocument)
{
    const StructureViewUtils* utils = QueryUtils<StructureViewUtils>();
    ASSERT_NE(utils, nullptr);
    Database* first = newDocument();
    Database* second = newDocument();
    session.setFrontDocument(first);
    const StructureViewObject* view = utils->QueryCurrentObject();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->QueryShownData()->GetBool(), 0);

    ActiveContext context(first);
    ActionManager::current().DoAction(&context, kShowStructureActionID);
    EXPECT_EQ(utils->QueryCurrentObject()->QueryShownData()->GetBool(), 1);
    ActionManager::current().DoAction(&context, kShowStructureActionID);
    ActionManager::current().DoAction(&context, kShowStructureActionID);
    EXPECT_EQ(StructureViews::current().toggleCount(first), 3);
    EXPECT_EQ(utils->QueryCurrentObject()->QueryShownData()->GetBool(), 1);

    // The other document's view is its own; without a context document nothing is toggled.
    session.setFrontDocument(second);
    EXPECT_EQ(utils->QueryCurrentObject()->QueryShownData()->GetBool(), 0);
    ActionManager::current().DoAction(nullptr, kShowStructureActionID);
    EXPECT_EQ(StructureViews::current().toggleCount(second), 0);
    // Tests can take the view's data or the utility away.
    session.setUtilityAvailable(IID_ISTRUCTURESHOWNDATA, false);
    EXPECT_EQ(utils->QueryCurrentObject()->QueryShownData(), nullptr);
    session.setUtilityAvailable(IID_ISTRUCTUREVIEWUTILS, false);
    EXPECT_EQ(QueryUtils<StructureViewUtils>(), nullptr);
    session.resetFaults();
    // The action stays registered when the modules' actions are forgotten.
    ActionManager::current().reset();
    EXPECT_TRUE(ActionManager::current().IsActionRegistered(kShowStructureActionID));
}

TEST_F(SubjectsTest, ToolboxSwitchesTheActiveTool)
{
    ToolBox::current().reset();
    const ToolBoxUtils* tools = QueryUtils<ToolBoxUtils>();
    Tool* active = tools->QueryActiveTool(kLayoutToolType);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetClass(), kPointerToolBoss);
    EXPECT_TRUE(active->IsTool(kLayoutToolTest));

    Tool* type = tools->QueryTool(kTextToolBoss);
    ASSERT_NE(type, nullptr);
    EXPECT_FALSE(type->IsTool(kLayoutToolTest));
    EXPECT_TRUE(tools->SetActiveTool(type, kLayoutToolType));
    EXPECT_EQ(tools->QueryActiveTool(kLayoutToolType), type);
    EXPECT_FALSE(tools->SetActiveTool(type, 0x1234));  // not a tool of that type
    EXPECT_FALSE(tools->SetActiveTool(nullptr, kLayoutToolType));
    EXPECT_EQ(tools->QueryTool(0x1234), nullptr);
    EXPECT_EQ(ToolBox::current().switches(), std::vector<ClassID>({kTextToolBoss}));
    ToolBox::current().reset();
}

// ---- Selections ----

constexpr InterfaceID kProbeSuiteIID = 0x7F201;

// A module's concrete suite: names its selection and logs the calls its extension forwards.
class ProbeSuite : public SelectionInterface {
public:
    static constexpr InterfaceID kIID = kProbeSuiteIID;
    explicit ProbeSuite(std::string name, std::vector<std::string>* log) : fName(std::move(name)), fLog(log) {}
    const std::string& name() const { return fName; }
    void Startup() { note("Startup"); }
    void Shutdown() { note("Shutdown"); }
    void SelectionChanged(SuiteBroadcastData*, InterfaceID, void*) { note("SelectionChanged"); }
    void SelectionAttributeChanged(SuiteBroadcastData*, InterfaceID protocol, void*)
    {
        note("SelectionAttributeChanged " + std::to_string(protocol));
    }
    void HandleIntegratorSuiteMessage(SelectionManager*, InterfaceID, ClassID message, void*)
    {
        note("HandleIntegratorSuiteMessage " + std::to_string(message));
    }
    std::unique_ptr<ProtocolCollection> CreateObserverProtocolCollection()
    {
        note("CreateObserverProtocolCollection");
        return std::make_unique<ProtocolCollection>(ProtocolCollection{kTouchProtocol});
    }

private:
    void note(const std::string& call) { fLog->push_back(fName + " " + call); }
    std::string fName;
    std::vector<std::string>* fLog;
};

// A module's abstract suite: asks the integrator target of its own selection for the concrete
// suites and answers their names in the host's order.
class AbstractProbe : public SelectionInterface {
public:
    static constexpr InterfaceID kIID = 0x7F202;
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (ProbeSuite* suite : query<IntegratorTarget>()->GetTarget<ProbeSuite>())
            out.push_back(suite->name());
        return out;
    }
};

// An observer of the front window's selection.
class PanelObserver : public ActiveSelectionObserver {
public:
    void HandleSelectionChanged(SelectionManager* manager) override { changed.push_back(manager); }
    void HandleSelectionAttributeChanged(SelectionManager*) override { ++attributes; }
    void HandleSelectionUpdate(ClassID message, Subject*, InterfaceID, void*) override { updates.push_back(message); }
    std::vector<SelectionManager*> changed;
    int attributes = 0;
    std::vector<ClassID> updates;
    using ActiveSelectionObserver::selectionManager;
};

class SelectionTest : public LayoutTest {
protected:
    void TearDown() override
    {
        SelectionBosses::current().forgetModuleInterfaces();
        LayoutTest::TearDown();
    }
    // The catalogue in a window, and that window's selection.
    SelectionManager& open()
    {
        db = catalogue();
        window = session.openLayoutWindow(db);
        return window->selectionManager();
    }
    // A text-wrap contour on the catalogue.
    UID standoff()
    {
        UID made = kInvalidUID;
        FunctionCommand command([&](Command&) { made = db->createObject(kStandOffPageItemBoss); });
        CmdUtils::ProcessCommand(&command);
        return made;
    }
    void lockStory(bool locked)
    {
        FunctionCommand command([&](Command&) { db->modify<TextModel>(cat::kStory)->locked = locked; });
        ASSERT_EQ(CmdUtils::ProcessCommand(&command), kSuccess);
    }
    std::vector<std::string> namesOfTargets(SelectionManager& manager)
    {
        const AbstractProbe* probe = manager.QueryIntegratorSuite<AbstractProbe>();
        return probe ? probe->names() : std::vector<std::string>({"no abstract suite"});
    }
    void addProbes(std::vector<std::string>* log, bool extensions)
    {
        ASSERT_TRUE(SelectionBosses::current().addInterface(std::nullopt, AbstractProbe::kIID,
                                                            [] { return std::make_unique<AbstractProbe>(); }));
        for (SelectionKind kind : {SelectionKind::Table, SelectionKind::Text, SelectionKind::Layout}) {
            const std::string name = selectionKindName(kind);
            ASSERT_TRUE(SelectionBosses::current().addInterface(
                kind, kProbeSuiteIID, [name, log] { return std::make_unique<ProbeSuite>(name, log); }));
            if (extensions && kind != SelectionKind::Table) {
                ASSERT_TRUE(SelectionBosses::current().addInterface(
                    kind, IID_ISELECTIONEXTENSION, [] { return std::make_unique<SelectionExt<ProbeSuite>>(); }));
            }
        }
    }
    Database* db = nullptr;
    Presentation* window = nullptr;
};

TEST_F(SelectionTest, TheActiveSelectionIsTheFrontWindowsAndInItsContext)
{
    EXPECT_EQ(QueryUtils<SelectionUtils>()->QueryActiveSelection(), nullptr);
    SelectionManager& manager = open();
    EXPECT_EQ(QueryUtils<SelectionUtils>()->QueryActiveSelection(), &manager);
    const ActiveContext context = ActiveContext::current();
    EXPECT_EQ(context.GetContextSelection(), &manager);
    EXPECT_EQ(context.GetContextView(), &window->layoutView());
    EXPECT_EQ(manager.document(), db);
    EXPECT_FALSE(manager.SelectionExists());
    // A second window has a selection of its own, and is the active one while in front.
    Presentation* second = session.openLayoutWindow(db);
    EXPECT_EQ(QueryUtils<SelectionUtils>()->QueryActiveSelection(), &second->selectionManager());
    EXPECT_NE(&second->selectionManager(), &manager);
}

TEST_F(SelectionTest, LayoutSelectionLeavesOutStandoffsAndKeepsItemsOfLockedParentsWhenAsked)
{
    SelectionManager& manager = open();
    const UID contour = standoff();
    auto* suite = manager.QueryIntegratorSuite<LayoutSelectionSuite>();
    ASSERT_NE(suite, nullptr);
    // The multi-state object on spread 3 first: scrolling shows its page. The group lies on the
    // locked "Products" layer.
    ASSERT_TRUE(suite->SelectPageItems(UIDList(db, {cat::kMSO, contour, cat::kGroup}), LayoutSelectionSuite::kReplace,
                                       LayoutSelectionSuite::kScrollIntoView));
    EXPECT_EQ(window->layoutView().currentSpread(), UIDRef(db, cat::kSpread3));
    EXPECT_EQ(window->layoutView().scrolledPages().size(), 1u);
    EXPECT_TRUE(manager.isActive(SelectionKind::Layout));
    const LayoutTarget* target = manager.concreteSelection(SelectionKind::Layout).query<LayoutTarget>();
    EXPECT_EQ(target->GetUIDList().uids(), std::vector<UID>({cat::kMSO}));
    EXPECT_EQ(target->GetUIDList(LayoutTarget::kStripStandoffs, LayoutTarget::kDontStripIfParentLocked).uids(),
              std::vector<UID>({cat::kMSO, cat::kGroup}));
    EXPECT_EQ(target->GetUIDList(LayoutTarget::kDontStripStandoffs, LayoutTarget::kDontStripIfParentLocked).uids(),
              std::vector<UID>({cat::kMSO, contour, cat::kGroup}));

    // Adding, taking away, replacing without scrolling.
    EXPECT_TRUE(suite->SelectPageItems(UIDList(db, {cat::kFrame, cat::kMSO}), LayoutSelectionSuite::kAddTo, 0));
    EXPECT_TRUE(suite->SelectPageItems(UIDList(db, {contour, cat::kGroup}), LayoutSelectionSuite::kRemoveFrom, 0));
    EXPECT_EQ(target->GetUIDList(LayoutTarget::kDontStripStandoffs).uids(), std::vector<UID>({cat::kMSO, cat::kFrame}));
    EXPECT_EQ(window->layoutView().scrolledPages().size(), 1u);
    EXPECT_TRUE(suite->SelectPageItems(UIDList(db, {cat::kMSO, cat::kFrame}), LayoutSelectionSuite::kRemoveFrom, 0));
    EXPECT_FALSE(manager.SelectionExists());

    // Refused, the selection unchanged: nothing, a spread layer, another document's item.
    suite->SelectPageItems(UIDList(db, {cat::kFrame}), LayoutSelectionSuite::kReplace, 0);
    const int32_t changes = manager.changeCount();
    Database* other = newDocument();
    for (const UIDList& refused : {UIDList(db), UIDList(db, {cat::kSpread1Layer1}), UIDList(other, {1})})
        EXPECT_FALSE(suite->SelectPageItems(refused, LayoutSelectionSuite::kReplace, 0));
    EXPECT_EQ(manager.changeCount(), changes);
    EXPECT_EQ(target->GetUIDList().uids(), std::vector<UID>({cat::kFrame}));

    suite->DeselectAllPageItems();
    EXPECT_FALSE(manager.SelectionExists());
    EXPECT_TRUE(target->GetUIDList().empty());
    // A test can take a suite away.
    session.setUtilityAvailable(IID_ILAYOUTSELECTIONSUITE, false);
    EXPECT_EQ(manager.QueryIntegratorSuite<LayoutSelectionSuite>(), nullptr);
    session.resetFaults();
    // Every ask for an integrator suite is counted, answered or not.
    const uint64_t asked = manager.integratorQueryCount();
    EXPECT_EQ(manager.QueryIntegratorSuite<LayoutSelectionSuite>(), suite);
    EXPECT_EQ(manager.QueryIntegratorSuite(IID_ILAYOUTSELECTIONSUITE), suite);
    EXPECT_EQ(manager.integratorQueryCount(), asked + 2);
}

TEST_F(SelectionTest, TextSelectionGivesItsStoryRangeAndWhetherItMayBeEdited)
{
    SelectionManager& manager = open();
    auto* suite = manager.QueryIntegratorSuite<TextSelectionSuite>();
    ASSERT_NE(suite, nullptr);
    const UIDRef story(db, cat::kStory);
    const int32_t length = db->query<TextModel>(cat::kStory)->TotalLength();
    SelectionBoss& text = manager.concreteSelection(SelectionKind::Text);

    struct Case {
        int32_t start, end, wantStart, wantEnd;
    };
    // A range, a caret, a range kept within the story, an end before its start.
    for (const Case& c : {Case{3, 10, 3, 10}, Case{5, 5, 5, 5}, Case{-4, length + 9, 0, length}, Case{8, 2, 8, 8}}) {
        ASSERT_TRUE(suite->SetTextSelection(story, c.start, c.end, TextSelectionSuite::kDontScroll));
        EXPECT_EQ(text.query<TextTarget>()->GetTextModel(), story);
        EXPECT_EQ(text.query<TextTarget>()->GetRangeStart(), c.wantStart) << c.start;
        EXPECT_EQ(text.query<TextTarget>()->GetRangeEnd(), c.wantEnd) << c.end;
    }
    EXPECT_TRUE(manager.isActive(SelectionKind::Text));
    EXPECT_FALSE(manager.isActive(SelectionKind::Layout));
    EXPECT_FALSE(text.query<TableTarget>()->GetModel().GetDataBase());  // not in a table
    EXPECT_TRUE(text.query<TextEditSuite>()->CanEditText());
    lockStory(true);
    EXPECT_FALSE(text.query<TextEditSuite>()->CanEditText());
    lockStory(false);

    // Scrolling shows the page of the frame holding the start (the story is on spread 3).
    ASSERT_TRUE(suite->SetTextSelection(story, 0, 4, TextSelectionSuite::kScrollIntoView, 0));
    EXPECT_EQ(window->layoutView().currentSpread(), UIDRef(db, cat::kSpread3));
    // The first operation of the text target selects too.
    text.query<TextTarget>()->SetTextFocus(story, 2, 6, true);
    EXPECT_EQ(text.query<TextTarget>()->GetRangeStart(), 2);
    // No story of the window's document: refused.
    EXPECT_FALSE(suite->SetTextSelection(UIDRef(db, cat::kFrame), 0, 1, 0));
    EXPECT_FALSE(suite->SetTextSelection(UIDRef(newDocument(), cat::kStory), 0, 1, 0));
    EXPECT_EQ(text.query<TextTarget>()->GetTextModel(), story);
    manager.DeselectAll();
    EXPECT_FALSE(text.query<TextTarget>()->GetTextModel().GetDataBase());
    EXPECT_FALSE(text.query<TextEditSuite>()->CanEditText());
}

TEST_F(SelectionTest, TextInATableCellAnswersBothTargetsAndCellsTheTableTarget)
{
    SelectionManager& manager = open();
    const UIDRef story(db, cat::kStory);
    ASSERT_EQ(QueryUtils<TableUtils>()->InsertTable(story, 5, 2, 2, 0, 0, 0, 0), kSuccess);
    const UIDRef table = QueryUtils<TableUtils>()->GetTableModel(story, 5);
    ASSERT_TRUE(table.GetDataBase());
    const auto cell = db->query<TableTextContainer>(table.GetUID())->GetCellThread({1, 0});
    ASSERT_TRUE(cell.has_value());

    SelectionBoss& text = manager.concreteSelection(SelectionKind::Text);
    ASSERT_TRUE(manager.selectText(story, cell->start, cell->start));
    EXPECT_EQ(text.query<TableTarget>()->GetModel(), table);
    EXPECT_EQ(text.query<TextTarget>()->GetRangeStart(), cell->start);
    // The table's anchor is no cell; text before it lies in no table.
    for (int32_t outside : {4, 5}) {
        ASSERT_TRUE(manager.selectText(story, outside, outside));
        EXPECT_FALSE(text.query<TableTarget>()->GetModel().GetDataBase()) << outside;
    }

    ASSERT_TRUE(manager.selectCells(table, {{0, 0}, {1, 1}}));
    SelectionBoss& cells = manager.concreteSelection(SelectionKind::Table);
    EXPECT_EQ(cells.query<TableTarget>()->GetModel(), table);
    EXPECT_EQ(cells.query<TableTarget>()->GetCells().size(), 2u);
    EXPECT_TRUE(cells.query<TextEditSuite>()->CanEditText());
    EXPECT_FALSE(manager.isActive(SelectionKind::Text));
    EXPECT_FALSE(text.query<TextTarget>()->GetTextModel().GetDataBase());
    lockStory(true);
    EXPECT_FALSE(cells.query<TextEditSuite>()->CanEditText());
    lockStory(false);
    // A cell outside the table, no cells, or no table: refused.
    EXPECT_FALSE(manager.selectCells(table, {{2, 0}}));
    EXPECT_FALSE(manager.selectCells(table, {}));
    EXPECT_FALSE(manager.selectCells(story, {{0, 0}}));
    EXPECT_EQ(cells.query<TableTarget>()->GetCells().size(), 2u);
}

TEST_F(SelectionTest, TheIntegratorTargetListsSuitesInTheHostsOrder)
{
    std::vector<std::string> log;
    addProbes(&log, false);
    SelectionManager& manager = open();
    EXPECT_TRUE(namesOfTargets(manager).empty());
    manager.selectText(UIDRef(db, cat::kStory), 0, 3);
    EXPECT_EQ(namesOfTargets(manager), std::vector<std::string>({"text"}));
    // Whatever order they became active in: layout, text, table.
    manager.setActiveForTests(SelectionKind::Table, true);
    manager.setActiveForTests(SelectionKind::Layout, true);
    EXPECT_EQ(namesOfTargets(manager), std::vector<std::string>({"layout", "text", "table"}));
    manager.setActiveForTests(SelectionKind::Text, false);
    EXPECT_EQ(namesOfTargets(manager), std::vector<std::string>({"layout", "table"}));
    // The host's own interfaces cannot be replaced; one ID per boss.
    EXPECT_FALSE(SelectionBosses::current().addInterface(SelectionKind::Layout, IID_ILAYOUTTARGET,
                                                         [] { return std::make_unique<LayoutTarget>(); }));
    EXPECT_FALSE(SelectionBosses::current().addInterface(SelectionKind::Layout, kProbeSuiteIID,
                                                         [&] { return std::make_unique<ProbeSuite>("x", &log); }));
}

TEST_F(SelectionTest, SelectionExtensionsForwardTheHostsSixCalls)
{
    std::vector<std::string> log;
    SelectionManager& manager = open();  // a window before the module: it gets the extensions too
    addProbes(&log, true);
    // Each extension starts and names its protocols (asked again whenever the extensions change).
    EXPECT_EQ(log, std::vector<std::string>({"text Startup", "text CreateObserverProtocolCollection", "layout Startup",
                                             "layout CreateObserverProtocolCollection",
                                             "text CreateObserverProtocolCollection"}));
    log.clear();

    // A selection change reaches the extensions of the selections it ends and begins.
    manager.selectPageItems(UIDList(db, {cat::kFrame}), LayoutSelectionSuite::kReplace);
    manager.selectText(UIDRef(db, cat::kStory), 0, 2);
    EXPECT_EQ(log, std::vector<std::string>({"layout SelectionChanged", "layout SelectionChanged", "text SelectionChanged"}));
    log.clear();

    // A change of the selected story under a protocol the suite asked for; another object's, or
    // another protocol's, is not told.
    CmdUtils::ProcessCommand(std::make_unique<TouchCmd>(UIDRef(db, cat::kStory)).get());
    CmdUtils::ProcessCommand(std::make_unique<TouchCmd>(UIDRef(db, cat::kFrame)).get());
    session.broadcast({UIDRef(db, cat::kStory), kTouchChange, kTouchProtocol + 1, nullptr, false});
    EXPECT_EQ(log, std::vector<std::string>({"text SelectionAttributeChanged " + std::to_string(kTouchProtocol)}));
    log.clear();

    // An integrator message reaches the active selection's suite through the manager.
    manager.BroadcastToSuites(kProbeSuiteIID, 0x42);
    manager.BroadcastToSuites(kProbeSuiteIID + 1, 0x43);  // another suite's: not this one's
    EXPECT_EQ(log, std::vector<std::string>({"text HandleIntegratorSuiteMessage 66"}));
    log.clear();

    // Closing the window shuts them down.
    session.closeDocument(db);
    opened.clear();
    EXPECT_EQ(log, std::vector<std::string>({"layout Shutdown", "text Shutdown"}));
}

TEST_F(SelectionTest, AnActiveSelectionObserverFollowsTheFrontWindowAndItsPanel)
{
    SelectionManager& first = open();
    PanelObserver observer;
    observer.AutoAttach();
    EXPECT_EQ(observer.selectionManager(), &first);

    first.selectPageItems(UIDList(db, {cat::kFrame}), LayoutSelectionSuite::kReplace);
    EXPECT_EQ(observer.changed, std::vector<SelectionManager*>({&first}));
    EXPECT_EQ(observer.updates, std::vector<ClassID>({kSelectionChangedMessage}));

    // A second window: its selection is followed, the first one's no longer.
    Presentation* other = session.openLayoutWindow(db);
    SelectionManager& second = other->selectionManager();
    EXPECT_EQ(observer.selectionManager(), &second);
    EXPECT_EQ(observer.changed.back(), &second);
    const size_t heard = observer.updates.size();
    first.DeselectAll();
    EXPECT_EQ(observer.updates.size(), heard);
    second.selectText(UIDRef(db, cat::kStory), 0, 1);
    EXPECT_EQ(observer.updates.size(), heard + 1);
    session.bringToFront(window);  // the same document: the view changed
    EXPECT_EQ(observer.selectionManager(), &first);
    EXPECT_EQ(observer.changed.back(), &first);

    // Its panel's widgets end in the same handler.
    Subject widgetSubject;
    widgetSubject.AttachObserver(&observer, 0x7F301);
    widgetSubject.Change(0x7F302, 0x7F301);
    EXPECT_EQ(observer.updates.back(), 0x7F302u);

    // Closing the document (and its windows) leaves it attached to nothing; detached, it hears
    // nothing more.
    session.closeDocument(db);
    opened.clear();
    EXPECT_EQ(observer.selectionManager(), nullptr);
    observer.AutoDetach();
    const size_t afterDetach = observer.updates.size();
    Database* later = catalogue();
    session.openLayoutWindow(later)->selectionManager().selectText(UIDRef(later, cat::kStory), 0, 1);
    widgetSubject.Change(0x7F302, 0x7F301);
    EXPECT_EQ(observer.updates.size(), afterDetach);
}

} // namespace UISelectionTest
