// The widget wrappers over a small test panel: unbound wrappers touch nothing, setters are silent
// when the value is shown already, the drop-down selection rules, the list with IDs kept parallel,
// observers attached under the class's interest, moves, and revealing a node in a tree.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"
#include "inKOVAWidget.h"
#include "support/CachedLog.h"

namespace inKOVAWidgetTest {

using namespace host::ui;
using host::ui::Observer;
using host::ui::Subject;

// The IDs up to kMovingID name widgets in the layout that SetUp builds. kRowTextID is not in that
// layout: the tree's widget manager gives it to the text in each row it creates. Widgets made by
// hand take 0x7e0e0 and 0x7e0e1, and 0x7e0ff has to stay unused, because the binding test relies
// on finding no widget under it.
constexpr WidgetID kPanelID = 0x7e000;
constexpr WidgetID kTextID = 0x7e001;
constexpr WidgetID kCheckID = 0x7e002;
constexpr WidgetID kNumberID = 0x7e003;
constexpr WidgetID kScrollID = 0x7e004;
constexpr WidgetID kButtonID = 0x7e005;
constexpr WidgetID kDropID = 0x7e006;
constexpr WidgetID kDropWithIDsID = 0x7e007;
constexpr WidgetID kTreeID = 0x7e008;
constexpr WidgetID kGroupID = 0x7e009;
constexpr WidgetID kDeepTextID = 0x7e00a;
constexpr WidgetID kMovingID = 0x7e00b;
constexpr WidgetID kRowTextID = 0x7e00c;
constexpr host::ClassID kTestTreeBoss = 0x7e0f0;
constexpr host::ClassID kMovingViewBoss = 0x7e0f1;
// The tree test passes this type when it builds nodes by hand, so that they carry the same type as
// the nodes of the adapter.
constexpr int32_t kTestTreeType = 42;

// The test tree: the root has 3 children, (1) has 10, (1, 4) has 2. Like the structure tree, its
// adapter answers no node for a child that does not exist.
class TestTreeAdapter : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    int32_t getNodeType() const override { return kTestTreeType; }
    unsigned long getNumChildren(const goxIntPath& path) const override
    {
        // A path that is not in the table has no children and is therefore a leaf. The expected
        // row counts in the tree test come from these numbers, so a change here has to be carried
        // over to them.
        static const std::map<goxIntPath, unsigned long> counts = {{{}, 3}, {{1}, 10}, {{1, 4}, 2}};
        const auto found = counts.find(path);
        return found == counts.end() ? 0 : found->second;
    }
    NodeID GetNthChild(const NodeID& node, int32_t nth) const override
    {
        const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
        // The cast keeps the comparison signed. For child 7 of (2), which is not in the table, it
        // compares 7 >= 0 and answers kInvalidNodeID; for child 9 of (1) it compares 9 >= 10 and
        // lets the base class build the node.
        if (!id || nth >= static_cast<int32_t>(getNumChildren(id->getPath())))
            return kInvalidNodeID;
        return inKOVAUIIntNodeHierarchyAdaptor::GetNthChild(node, nth);
    }
};

// Rows 20 points high with one text: the node's path.
class TestTreeWidgetMgr : public CTreeViewWidgetMgr {
public:
    // The node is ignored, since all rows look alike; ApplyNodeIDToWidget fills in the path later.
    // The row height matters to the tree test: the tree's frame is 60 high (190 to 250), so three
    // rows fit without scrolling.
    std::unique_ptr<Widget> CreateWidgetForNode(const NodeID&) const override
    {
        auto row = WidgetClasses::current().create(kGenericPanelWidgetBoss, 0x7e0e0);
        auto text = WidgetClasses::current().create(kStaticTextWidgetBoss, kRowTextID);
        row->query<ControlView>()->SetFrame({0, 0, 200, 20}, false);
        text->query<ControlView>()->SetFrame({20, 0, 200, 20}, false);
        // The row takes ownership of the text here, so the text's frame has to be set before this
        // line; afterwards the local pointer is empty and the text is reached through findWidget.
        row->query<PanelControlData>()->AddWidget(std::move(text));
        return row;
    }
    bool ApplyNodeIDToWidget(const NodeID& node, Widget* row, int32_t message) override
    {
        if (const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node)) {
            const std::string path = id->getPath().toString();
            // Each char of the path becomes one UTF-16 unit, which is correct as long as the
            // path's text is plain ASCII.
            row->findWidget(kRowTextID)->query<TextControlData>()->SetString(u"(" + std::u16string(path.begin(), path.end()) + u")",
                                                                           false, false);
        }
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    }
};

// A view that notes whether it was visible each time its frame was set.
class MovingView : public ControlView {
public:
    void SetFrame(const host::PMRect& frame, bool invalidate) override
    {
        // Visibility is noted before the base class sets the frame, so an entry tells the state in
        // which the move began. The size of the vector also tells how many times a frame was set.
        visibleWhileMoved.push_back(IsVisible(false));
        ControlView::SetFrame(frame, invalidate);
    }
    std::vector<bool> visibleWhileMoved;
};

// The panel's observer: counts what it hears, by protocol.
class CountingObserver : public CObserver {
public:
    void Update(host::ClassID message, Subject*, host::InterfaceID protocol, void*) override
    {
        // A protocol heard for the first time starts at 0 through operator[]. Tests may read
        // heard[...] the same way for a protocol that never arrived: this adds an entry of 0 and
        // leaves total() unchanged.
        ++heard[protocol];
        messages.push_back(message);
    }
    int total() const
    {
        int n = 0;
        for (const auto& [protocol, count] : heard)
            n += count;
        return n;
    }
    std::map<host::InterfaceID, int> heard;
    std::vector<host::ClassID> messages;
};

// Adds the two test classes to the shared class registry. The tree class builds on the host's tree
// view and supplies its own adapter and widget manager; the moving class builds on a generic panel
// and supplies its own control view.
void registerTestClasses()
{
    WidgetClasses& classes = WidgetClasses::current();
    // The registry outlives a single test while SetUp runs before each one, so later calls end
    // here. Checking one class is enough because both are defined in the same pass.
    if (classes.isRegistered(kTestTreeBoss))
        return;
    classes.defineClass(kTestTreeBoss, kTreeViewWidgetBoss, "WidgetTestTree");
    classes.addInterface(kTestTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER, [] { return std::make_unique<TestTreeAdapter>(); });
    classes.addInterface(kTestTreeBoss, IID_ITREEVIEWWIDGETMGR, [] { return std::make_unique<TestTreeWidgetMgr>(); });
    classes.defineClass(kMovingViewBoss, kGenericPanelWidgetBoss, "WidgetTestMovingView");
    classes.addInterface(kMovingViewBoss, IID_ICONTROLVIEW, [] { return std::make_unique<MovingView>(); });
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed first, so that a failure the UI driver reports while the panel is being built
        // already counts as a test failure.
        UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        // Has to come before the layout is built, because two of its entries name the classes
        // registered here.
        registerTestClasses();
        WidgetEntry root(kPalettePanelBoss, kPanelID, {0, 0, 300, 400});
        // Tests depend on these texts, frames and nesting. kDeepTextID sits inside the group to
        // prove that lookups go deeper than the panel's direct children, and the second drop-down
        // starts without entries so that the tests with IDs can fill it themselves.
        root.with({
            {kStaticTextWidgetBoss, kTextID, {10, 10, 200, 30}, u"Hello"},
            {kCheckBoxWidgetBoss, kCheckID, {10, 40, 200, 60}, u"Check"},
            {kNumberEditBoxWidgetBoss, kNumberID, {10, 70, 100, 90}},
            {kScrollBarWidgetBoss, kScrollID, {280, 0, 300, 400}},
            {kButtonWidgetBoss, kButtonID, {10, 100, 90, 120}, u"Go"},
            WidgetEntry(kDropDownListWidgetBoss, kDropID, {10, 130, 200, 150}).withEntries({u"Red", u"Green", u"Blue"}),
            {kDropDownListWidgetBoss, kDropWithIDsID, {10, 160, 200, 180}},
            {kTestTreeBoss, kTreeID, {10, 190, 210, 250}},
            WidgetEntry(kGenericPanelWidgetBoss, kGroupID, {10, 260, 200, 300})
                .with({{kStaticTextWidgetBoss, kDeepTextID, {0, 0, 100, 20}, u"Deep"}}),
            {kMovingViewBoss, kMovingID, {10, 310, 60, 330}},
        });
        std::string error;
        panel = Layouts::build(root, error);
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // panel and observer without checking them.
        ASSERT_NE(panel, nullptr) << error;
        // The panel takes over the observer, and the fixture keeps a plain pointer to it, which is
        // good only until TearDown resets the panel.
        panel->setInterface(IID_IOBSERVER, std::make_unique<CountingObserver>());
        observer = panel->query<CountingObserver>();
    }
    void TearDown() override
    {
        // The panel goes first, while the failure handler is still in place, so that a failure
        // reported during its destruction is not lost.
        panel.reset();
        UIDriver::current().setFailureHandler(nullptr);
    }
    Widget* widget(WidgetID id) const { return panel->findWidget(id); }
    ControlView* view(WidgetID id) const { return widget(id)->query<ControlView>(); }
    // Counts grow over the life of the view, so tests compare them with a value taken earlier
    // instead of with fixed numbers.
    int invalidations(WidgetID id) const { return view(id)->invalidationCount(); }
    ObserverIPanelControlDataAdaptor adaptor() const { return ObserverIPanelControlDataAdaptor(observer); }

    std::unique_ptr<Widget> panel;
    CountingObserver* observer = nullptr;
};

// ---- Binding and adaptors ----

TEST_F(WidgetTest, AdaptorsFindThePanelFromWhatTheCallerHas)
{
    const kovatest::CachedLog log;
    // An observer on the panel: the panel's own control data.
    EXPECT_EQ(adaptor().getPanelControlData(), panel->query<PanelControlData>());
    EXPECT_EQ(adaptor().getObserver(), observer);

    // An observer on a widget without control data of its own: its nearest parent's. The node
    // widget adaptor asks the widget only, silently.
    widget(kDeepTextID)->setInterface(IID_IOBSERVER, std::make_unique<CountingObserver>());
    auto* deepObserver = widget(kDeepTextID)->query<Observer>();
    EXPECT_EQ(ObserverIPanelControlDataAdaptor(deepObserver).getPanelControlData(), widget(kGroupID)->query<PanelControlData>());
    EXPECT_FALSE(TreeViewNodeObserverIPanelControlDataAdaptor(deepObserver).isValid());
    EXPECT_TRUE(TreeViewNodeObserverIPanelControlDataAdaptor(observer).isValid());
    EXPECT_TRUE(log.empty());

    // A dialog controller asks its parents; a control view only itself.
    widget(kGroupID)->setInterface(IID_IDIALOGCONTROLLER, std::make_unique<HostDialogController>());
    EXPECT_EQ(DialogControllerIPanelControlDataAdaptor(widget(kGroupID)->query<DialogController>()).getPanelControlData(),
              panel->query<PanelControlData>());
    EXPECT_EQ(IControlViewIPanelControlDataAdaptor(view(kGroupID)).getPanelControlData(), widget(kGroupID)->query<PanelControlData>());
    EXPECT_FALSE(IControlViewIPanelControlDataAdaptor(view(kButtonID)).isValid());
    // Log counts add up over the test. The button's failed lookup gives the first "pcd" line and
    // the widget standing alone gives the second further down, while the node adaptor's failed
    // lookup above left the log empty.
    EXPECT_EQ(log.count("pcd"), 1u);

    // An observer of a widget standing alone: no parent, no panel.
    std::unique_ptr<Widget> alone = WidgetClasses::current().create(kButtonWidgetBoss, 0x7e0e1);
    alone->setInterface(IID_IOBSERVER, std::make_unique<CountingObserver>());
    EXPECT_FALSE(ObserverIPanelControlDataAdaptor(alone->query<Observer>()).isValid());
    EXPECT_EQ(log.count("pcd"), 2u);
}

TEST_F(WidgetTest, BindingFindsTheWidgetAtAnyDepthAndAMissingOneLeavesTheWrapperUnbound)
{
    const kovatest::CachedLog log;
    // A wrapper given an adaptor in its constructor is bound at once; one given just an ID, like
    // the next, stays unbound until activate or attachObserver.
    inKOVATextWidget deep(kDeepTextID, adaptor());
    EXPECT_TRUE(deep.isBound());
    EXPECT_EQ(deep.getString(), L"Deep");

    inKOVATextWidget missing(0x7e0ff);
    missing.activate(adaptor());
    EXPECT_FALSE(missing.isBound());
    EXPECT_EQ(log.count("fControlView"), 1u);

    // An adaptor without a panel changes nothing, not even a binding made before.
    deep.activate(inKOVAPanelControlDataAdaptor());
    EXPECT_TRUE(deep.isBound());
    deep.deactivate();
    EXPECT_EQ(deep.getString(), L"");

    // A data interface the widget lacks is named: a check box over a button.
    inKOVACheckBoxWidget wrong(kButtonID, adaptor());
    // Being bound depends on finding the view, not the data interface. The wrapper therefore
    // counts as bound over the button, yet its setState has no effect and its getState answers
    // false.
    EXPECT_TRUE(wrong.isBound());
    EXPECT_EQ(log.count("tscd"), 1u);
    wrong.setState(true, true);
    EXPECT_FALSE(wrong.getState());
}

TEST_F(WidgetTest, UnboundWrappersAnswerNeutrallyAndTouchNothing)
{
    inKOVATextWidget text(kTextID);
    inKOVACheckBoxWidget check(kCheckID);
    inKOVANumberEditWidget number(kNumberID);
    inKOVAScrollBarWidget scroll(kScrollID);
    inKOVADropDownListWidget drop(kDropID);
    inKOVADropDownListWithIDWidget withIDs(kDropWithIDsID);
    inKOVATreeViewWidget tree(kTreeID);

    // Bound once and let go again: entries added meanwhile stay with the wrapper.
    withIDs.activate(adaptor());
    withIDs.addString(L"One", L"id-1");
    withIDs.select(0, false);
    withIDs.deactivate();
    // The counts are taken after the ID list was bound, filled and released, because those calls
    // did reach the widget. From here on no count may change.
    std::map<WidgetID, int> drawn;
    for (WidgetID id : {kTextID, kCheckID, kNumberID, kScrollID, kDropID, kDropWithIDsID, kTreeID})
        drawn[id] = invalidations(id);

    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"text", [&] { text.setString(std::wstring(L"x"), true); text.setString(host::PMString(u"y"), true); text.hide(); }},
        {"check", [&] { check.setState(true, true); check.setTriState(1, true); check.setString(host::PMString(u"z"), true); }},
        {"number", [&] { number.setValue(3, true); number.clearValue(); number.disable(); }},
        {"scroll", [&] { scroll.setValue(5); scroll.setMaximum(7); scroll.setBottom(9); scroll.shiftTopTo(20); }},
        {"drop", [&] { drop.addString(L"Cyan"); drop.select(2, true); drop.select(std::wstring(L"Blue"), true); drop.clear(); }},
        {"ids", [&] { withIDs.selectByID(L"id-1", true); withIDs.addString(L"Two", L"id-2"); withIDs.clear(); }},
        {"tree", [&] { tree.changeRoot(true); tree.showObject({1, 4, 1}, true, true); tree.fullyExpandTree(); }},
    };
    for (const auto& [name, call] : calls)
        call();
    EXPECT_EQ(observer->total(), 0);
    for (const auto& [id, count] : drawn)
        EXPECT_EQ(invalidations(id), count) << widgetIDText(id);
    // The changeRoot call above would have given the tree its three top rows if it had reached the
    // widget.
    EXPECT_EQ(widget(kTreeID)->query<TreeViewMgr>()->rowCount(), 0);

    // The neutral answers.
    EXPECT_EQ(text.getString(), L"");
    EXPECT_FALSE(check.getState());
    EXPECT_EQ(number.getValue(), 0);
    EXPECT_EQ(scroll.getValue(), 0);
    EXPECT_FALSE(text.isEnabled());
    EXPECT_FALSE(text.isVisible());
    EXPECT_EQ(scroll.getTop(), 0);
    EXPECT_EQ(scroll.getHeight(), 0);
    EXPECT_EQ(drop.getLength(), 0);
    // An unbound list answers 0 here, while a bound list with nothing selected answers -1. A 0
    // alone therefore does not prove that the first entry is chosen.
    EXPECT_EQ(drop.getSelection(), 0);
    EXPECT_EQ(text.getSubject(), nullptr);
    // The list is handed over with one node in it, so the size check shows that an unbound tree
    // neither empties the caller's list nor adds to it.
    NodeIDList nodes{kInvalidNodeID};
    tree.getSelectedNodes(nodes);
    EXPECT_EQ(nodes.size(), 1u);
    // The entries are kept, but an unbound list names no choice.
    EXPECT_EQ(withIDs.entries().size(), 1u);
    EXPECT_EQ(withIDs.getSelection(), 0);
    EXPECT_EQ(withIDs.getSelectionID(), L"");
}

// ---- Values ----

TEST_F(WidgetTest, SettersWriteOnlyChangesAndNotifyOnlyWhenAsked)
{
    inKOVATextWidget text(kTextID);
    inKOVACheckBoxWidget check(kCheckID);
    inKOVANumberEditWidget number(kNumberID);
    const ObserverIPanelControlDataAdaptor panelAdaptor = adaptor();
    text.attachObserver(panelAdaptor);
    check.attachObserver(panelAdaptor);
    number.attachObserver(panelAdaptor);
    // Attaching has bound the wrapper by now, so this reaches the widget. It gives the field the
    // 2.5 that the number case later writes again as its unchanged value.
    number.setValue(2.5, false);
    // The box's label tells its own protocol.
    widget(kCheckID)->query<Subject>()->AttachObserver(observer, IID_ITEXTCONTROLDATA);

    // setSame has to write what the widget shows at that moment, so the order of the cases
    // matters. The wide text case goes from Hello over Bye to Hi, and the host text case begins by
    // writing Hi again; the check case ends at false, where the tri-state case starts with 0.
    struct Case {
        const char* name;
        WidgetID widget;
        std::function<void(bool notify)> setSame;
        std::function<void(bool notify)> setOther;
        std::function<void(bool notify)> setThird;
    };
    const std::vector<Case> cases = {
        {"text (wide)", kTextID, [&](bool n) { text.setString(std::wstring(L"Hello"), n); },
         [&](bool n) { text.setString(std::wstring(L"Bye"), n); }, [&](bool n) { text.setString(std::wstring(L"Hi"), n); }},
        {"text (host)", kTextID, [&](bool n) { text.setString(host::PMString(u"Hi"), n); },
         [&](bool n) { text.setString(host::PMString(u"Ho"), n); }, [&](bool n) { text.setString(host::PMString(u"Ha"), n); }},
        {"check", kCheckID, [&](bool n) { check.setState(false, n); }, [&](bool n) { check.setState(true, n); },
         [&](bool n) { check.setState(false, n); }},
        {"tri-state", kCheckID, [&](bool n) { check.setTriState(0, n); }, [&](bool n) { check.setTriState(1, n); },
         [&](bool n) { check.setTriState(2, n); }},
        {"label", kCheckID, [&](bool n) { check.setString(host::PMString(u"Check"), n); },
         [&](bool n) { check.setString(host::PMString(u"Tick"), n); }, [&](bool n) { check.setString(host::PMString(u"Box"), n); }},
        {"number", kNumberID, [&](bool n) { number.setValue(2.5, n); }, [&](bool n) { number.setValue(4, n); },
         [&](bool n) { number.setValue(-1.25, n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int drawn = invalidations(c.widget);
        const int heard = observer->total();
        // Notification is asked for here on purpose: an unchanged value must suppress both the
        // redraw and the message even then. The next step changes the value without notifying, and
        // the last one changes it with exactly one message.
        c.setSame(true);
        EXPECT_EQ(invalidations(c.widget), drawn);
        EXPECT_EQ(observer->total(), heard);
        c.setOther(false);
        EXPECT_EQ(invalidations(c.widget), drawn + 1);
        EXPECT_EQ(observer->total(), heard);
        c.setThird(true);
        EXPECT_EQ(observer->total(), heard + 1);
    }
    EXPECT_EQ(text.getString(), L"Ha");
    // The tri-state case left the box at 2, and getState answers true for that as well.
    EXPECT_TRUE(check.getState());
    EXPECT_EQ(number.getValue(), -1.25);
    // A blank field reads 0 and is blank without notifying.
    number.clearValue();
    EXPECT_EQ(widget(kNumberID)->query<TextValue>()->GetState(), kTextValueBlank);
    // Both text cases, the label case and the number case sent one message each, which makes 4.
    // The check and tri-state cases arrive under another protocol, and clearValue adds none.
    EXPECT_EQ(observer->heard[IID_ITEXTCONTROLDATA], 4);

    // The scroll bar always notifies a change.
    inKOVAScrollBarWidget scroll(kScrollID, panelAdaptor);
    // The protocol is passed explicitly because this wrapper's own interest is 0x101, under which
    // the counter messages would not be matched to the count below.
    scroll.attachObserver(panelAdaptor, IID_ICOUNTERCONTROLDATA);
    scroll.setMaximum(10);
    scroll.setValue(12);
    // The value 12 is held to the maximum of 10, and the two calls above together bring a single
    // counter message.
    EXPECT_EQ(scroll.getValue(), 10);
    EXPECT_EQ(observer->heard[IID_ICOUNTERCONTROLDATA], 1);
}

TEST_F(WidgetTest, EachWrapperAttachesUnderItsClassInterest)
{
    inKOVAWidget plain(kGroupID);
    inKOVAButtonWidget button(kButtonID);
    inKOVACheckBoxWidget check(kCheckID);
    inKOVATextWidget text(kTextID);
    inKOVANumberEditWidget number(kNumberID);
    inKOVAScrollBarWidget scroll(kScrollID);
    inKOVADropDownListWidget drop(kDropID);
    inKOVADropDownListWithIDWidget withIDs(kDropWithIDsID);
    inKOVATreeViewWidget tree(kTreeID);
    // The layout has no icon, so this wrapper is put over the moving view. Attaching needs a
    // widget with a subject, not the icon's own data.
    inKOVAObjectIconWidget icon(kMovingID);
    const std::vector<std::pair<inKOVAWidget*, host::InterfaceID>> cases = {
        {&plain, 0x101},
        {&button, IID_IBOOLEANCONTROLDATA},
        {&check, IID_ITRISTATECONTROLDATA},
        {&text, IID_ITEXTCONTROLDATA},
        {&number, IID_ITEXTCONTROLDATA},
        {&scroll, 0x101},
        {&drop, IID_ISTRINGLISTCONTROLDATA},
        {&withIDs, IID_ISTRINGLISTCONTROLDATA},
        {&tree, IID_ITREEVIEWCONTROLLER},
        {&icon, 0x101},
    };
    const ObserverIPanelControlDataAdaptor panelAdaptor = adaptor();
    for (const auto& [wrapper, interest] : cases) {
        SCOPED_TRACE(widgetIDText(wrapper->getWidgetID()));
        wrapper->attachObserver(panelAdaptor);
        EXPECT_TRUE(wrapper->isBound());
        // The interest has to be read before detaching, which resets it to the invalid one.
        EXPECT_EQ(wrapper->getObserverInterest(), interest);
        EXPECT_TRUE(wrapper->getSubject()->IsAttached(observer, interest));
        wrapper->detachObserver(panelAdaptor);
        EXPECT_FALSE(wrapper->isBound());
        // The subject is fetched from the widget itself, because the wrapper is unbound by now and
        // no longer offers one.
        EXPECT_FALSE(widget(wrapper->getWidgetID())->query<Subject>()->IsAttached(observer, interest));
    }

    // A button press reaches the observer through the attachment.
    button.attachObserver(panelAdaptor);
    widget(kButtonID)->query<BooleanControlData>()->press();
    // Comparing the whole list also shows that attaching and detaching the ten wrappers sent no
    // message.
    EXPECT_EQ(observer->messages, std::vector<host::ClassID>{kTrueStateMessage});
}

TEST_F(WidgetTest, DetachingWithoutAnInterestDetachesTheLastOneAttached)
{
    inKOVATextWidget text(kTextID);
    const ObserverIPanelControlDataAdaptor panelAdaptor = adaptor();
    text.attachObserver(panelAdaptor, IID_ITEXTCONTROLDATA);
    text.attachObserver(panelAdaptor, 0x101);
    // Taken from the widget so that it can still be asked after the wrapper has let go. The
    // wrapper remembers one interest, the latest: detaching removes 0x101, and the earlier text
    // attachment stays on the subject.
    Subject* subject = widget(kTextID)->query<Subject>();
    text.detachObserver(panelAdaptor);
    EXPECT_FALSE(subject->IsAttached(observer, 0x101));
    EXPECT_TRUE(subject->IsAttached(observer, IID_ITEXTCONTROLDATA));
    EXPECT_FALSE(text.isBound());
    EXPECT_EQ(text.getObserverInterest(), kinKOVAInvalidInterest);
}

// ---- Drop-down lists ----

TEST_F(WidgetTest, DropDownSelectionFollowsItsRules)
{
    inKOVADropDownListWidget drop(kDropID);
    drop.attachObserver(adaptor());
    // The starting state is set silently, so the message count begins at 0 for the cases.
    drop.select(0, false);
    drop.enableItem(1, false, false);  // Green disabled
    ASSERT_EQ(drop.getLength(), 3);

    struct Case {
        const char* name;
        std::function<void()> action;
        int32_t selection;
        int heard;  // messages so far
    };
    // Each case starts from the state the one before left, and heard is a running total. Enabling
    // Green and then choosing it sends two messages, from 4 to 6, whereas setting entries to the
    // state they already have sends none. The unknown text is tried after a silent select(2), so
    // that there is a selection to lose.
    const std::vector<Case> cases = {
        {"the selected entry again", [&] { drop.select(0, true); }, 0, 0},
        {"a disabled entry", [&] { drop.select(1, true); }, 0, 0},
        {"an enabled entry, silently", [&] { drop.select(2, false); }, 2, 0},
        {"at the end: nothing", [&] { drop.select(3, true); }, -1, 1},
        {"past the end while nothing is selected", [&] { drop.select(7, true); }, -1, 1},
        {"by text", [&] { drop.select(std::wstring(L"Red"), true); }, 0, 2},
        {"by the current text", [&] { drop.select(std::wstring(L"Red"), true); }, 0, 2},
        {"any negative index is nothing", [&] { drop.select(-2, true); }, -1, 3},
        {"by a text not in the list", [&] { drop.select(2, false); drop.select(std::wstring(L"Purple"), true); }, -1, 4},
        {"an entry left as it is", [&] { drop.enableItem(0, true, true); drop.enableItem(1, false, true); }, -1, 4},
        {"an entry enabled, then chosen", [&] { drop.enableItem(1, true, true); drop.select(1, true); }, 1, 6},
        {"nothing", [&] { drop.selectNothing(false); }, -1, 6},
    };
    for (const Case& c : cases) {
        c.action();
        EXPECT_EQ(drop.getSelection(), c.selection) << c.name;
        EXPECT_EQ(observer->heard[IID_ISTRINGLISTCONTROLDATA], c.heard) << c.name;
    }
    drop.select(2, false);
    EXPECT_EQ(drop.getString(), L"Blue");

    // Adding and clearing redraw and notify.
    drop.addString(L"Cyan");
    EXPECT_EQ(drop.getLength(), 4);
    drop.clear();
    EXPECT_EQ(drop.getLength(), 0);
    // The cases ended at 6 and the silent select added nothing; addString and clear bring one
    // message each.
    EXPECT_EQ(observer->heard[IID_ISTRINGLISTCONTROLDATA], 8);
}

TEST_F(WidgetTest, TheListWithIDsStaysParallelAndSelectsByTheFirstMatchingID)
{
    const kovatest::CachedLog log;
    inKOVADropDownListWithIDWidget list(kDropWithIDsID);
    list.attachObserver(adaptor());
    list.addString(L"Paper", L"p");
    list.addString(L"Web", L"w");
    list.addString(L"Web (copy)", L"w");
    EXPECT_EQ(list.getLength(), 3);
    EXPECT_EQ(list.getSelectionID(), L"");  // nothing selected yet
    // Adding entries notifies too, so the later check counts from here.
    const int added = observer->heard[IID_ISTRINGLISTCONTROLDATA];

    list.selectByID(L"w", true);
    // The entries at 1 and 2 share the ID w, and the lower index wins.
    EXPECT_EQ(list.getSelection(), 1);
    EXPECT_EQ(list.getSelectionID(), L"w");
    list.selectByID(L"w", true);  // the current ID: nothing, not even a message
    list.selectByID(L"tablet", true);  // no such ID: the selection stays
    EXPECT_EQ(list.getSelection(), 1);
    EXPECT_EQ(observer->heard[IID_ISTRINGLISTCONTROLDATA], added + 1);
    list.selectNothing(true);
    EXPECT_EQ(list.getSelectionID(), L"");

    // Bound to a widget without a list: nothing added to either side.
    inKOVADropDownListWithIDWidget noList(kTextID, adaptor());
    noList.addString(L"Paper", L"p");
    EXPECT_TRUE(noList.entries().empty());
    EXPECT_EQ(noList.getLength(), 0);
    EXPECT_EQ(log.count("stringListControl"), 2u);
    noList.select(0, true);
    EXPECT_EQ(log.count("control"), 1u);

    list.clear();
    EXPECT_TRUE(list.entries().empty());
    EXPECT_EQ(list.getLength(), 0);
}

// ---- Geometry ----

TEST_F(WidgetTest, MovesSkipTinyDistancesAndHideAVisibleViewWhileMoving)
{
    inKOVAWidget moving(kMovingID, adaptor());
    // The layout entry uses the class registered with MovingView as its control view, so the cast
    // gives access to the recorded moves.
    auto* movingView = dynamic_cast<MovingView*>(view(kMovingID));
    ASSERT_NE(movingView, nullptr);
    // Drops whatever was recorded while the panel was built, so that just the moves below count.
    movingView->visibleWhileMoved.clear();
    const int drawn = invalidations(kMovingID);

    // One move goes 5e-9 down and the next 5e-9 to the left, so the tolerance is shown to hold in
    // both directions.
    moving.shiftTopTo(310 + 5e-9);
    moving.shiftLeftTo(10 - 5e-9);
    EXPECT_TRUE(movingView->visibleWhileMoved.empty());
    EXPECT_EQ(invalidations(kMovingID), drawn);

    moving.shiftTopTo(350);
    // A single entry of false means that the frame was set once, with the view hidden, and the
    // check after it shows that the view was made visible again. Shifting keeps the size: top 310
    // and bottom 330 become 350 and 370.
    EXPECT_EQ(movingView->visibleWhileMoved, std::vector<bool>{false});
    EXPECT_TRUE(moving.isVisible());
    EXPECT_EQ(movingView->GetFrame(), (host::PMRect{10, 350, 60, 370}));

    moving.hide();
    // A view that was hidden before the move must stay hidden afterwards, so the wrapper may not
    // simply show it when done.
    moving.shiftLeftTo(40);
    EXPECT_FALSE(moving.isVisible());
    EXPECT_EQ(movingView->GetFrame(), (host::PMRect{40, 350, 90, 370}));

    // Edges replaced one at a time.
    moving.setRight(100);
    moving.setBottom(380);
    moving.setLeft(30);
    EXPECT_EQ(movingView->GetFrame(), (host::PMRect{30, 350, 100, 380}));
    EXPECT_EQ(moving.getHeight(), 30);
}

// ---- Tree views ----

TEST_F(WidgetTest, ShowObjectExpandsTheAncestorsScrollsAndSelects)
{
    const kovatest::CachedLog log;
    inKOVATreeViewWidget tree(kTreeID, adaptor());
    tree.attachObserver(adaptor());
    tree.changeRoot(true);
    auto* mgr = widget(kTreeID)->query<TreeViewMgr>();
    auto* controller = widget(kTreeID)->query<TreeViewController>();
    const auto node = [](const goxIntPath& path) { return inKOVAUIIntNodeID::Create(path, kTestTreeType); };
    ASSERT_EQ(mgr->rowCount(), 3);

    // An empty path does nothing.
    tree.showObject({}, true, true);
    EXPECT_EQ(mgr->rowCount(), 3);

    // (1, 4, 1) lies below the three rows the tree shows: its ancestors open, the tree scrolls
    // and the node becomes the only one selected.
    controller->Select(node({0}), false, false);
    tree.showObject({1, 4, 1}, true, true);
    EXPECT_TRUE(mgr->IsNodeExpanded(node({1})));
    EXPECT_TRUE(mgr->IsNodeExpanded(node({1, 4})));
    // Rows count from 0 without the root: (0) and (1) are 0 and 1, (1, 0) to (1, 4) are 2 to 6,
    // and (1, 4, 0) is 7. Row 8 begins 160 points down, well past the 60 the tree shows, so it has
    // to scroll.
    EXPECT_EQ(mgr->indexOf(node({1, 4, 1})), 8);
    EXPECT_GT(mgr->scrollPosition(), 0);
    EXPECT_NE(mgr->QueryWidgetFromNode(node({1, 4, 1})), nullptr);
    EXPECT_EQ(controller->selected(), NodeIDList{node({1, 4, 1})});
    EXPECT_EQ(observer->heard[IID_ITREEVIEWCONTROLLER], 1);

    // Shown already and selected: nothing more.
    const double scrolled = mgr->scrollPosition();
    tree.showObject({1, 4, 1}, true, true);
    EXPECT_EQ(observer->heard[IID_ITREEVIEWCONTROLLER], 1);
    EXPECT_EQ(mgr->scrollPosition(), scrolled);

    // Without selecting: revealed only. With a last index that does not exist: the ancestors
    // open, nothing is selected.
    tree.showObject({1, 4, 0}, true, false);
    EXPECT_EQ(controller->selected(), NodeIDList{node({1, 4, 1})});
    // (1) has ten children, so index 9 is its last one and exists, but (1, 9) has no children and
    // index 5 is missing. The ancestor is still marked as expanded, and the earlier selection
    // survives.
    tree.showObject({1, 9, 5}, true, true);
    EXPECT_EQ(log.count("(theNode != 0)"), 1u);
    EXPECT_TRUE(mgr->IsNodeExpanded(node({1, 9})));
    EXPECT_EQ(controller->selected(), NodeIDList{node({1, 4, 1})});
    // A middle index that does not exist stops there.
    tree.showObject({2, 7, 0}, true, true);
    EXPECT_EQ(log.count("(theChild != 0)"), 1u);

    // Deselecting, emptying, expanding everything.
    tree.deselectAll(false);
    EXPECT_TRUE(controller->selected().empty());
    tree.emptyTree();
    EXPECT_EQ(mgr->rowCount(), 0);
    // Starts from the emptied tree, so it has to bring the rows back as well as open them. The 15
    // rows are the three top nodes, the ten under (1) and the two under (1, 4); the root is not
    // counted.
    tree.fullyExpandTree();
    EXPECT_EQ(mgr->rowCount(), 3 + 10 + 2);
}

} // namespace inKOVAWidgetTest
