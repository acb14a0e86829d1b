// The headless UI toolkit's widgets: interfaces by ID, control views, panels, observers and the
// kinds' data, as code and as the user changes them.
#include <gtest/gtest.h>

#include "host/Session.h"
#include "host/ui/DropDownSources.h"
#include "host/ui/HostEventHandler.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/Layout.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "host/ui/WidgetUtils.h"
#include "host/LayoutUtils.h"

namespace UIWidgetsTest {

using namespace host;
using namespace host::ui;

// Records every Update it gets, with the widget ID of the subject.
class RecordingObserver : public CObserver {
public:
    // Holds plain IDs instead of the subject's pointer, so an entry stays readable after the
    // widget that sent the message has gone.
    struct Seen {
        ClassID message;
        WidgetID widget;
        InterfaceID protocol;
    };
    // The order list is borrowed, not owned. Several observers can share one, which shows the
    // sequence in which they were told; it has to outlive every observer that is given it.
    explicit RecordingObserver(std::string name = {}, std::vector<std::string>* order = nullptr)
        : fName(std::move(name)), fOrder(order) {}
    void Update(ClassID message, Subject* subject, InterfaceID protocol, void*) override
    {
        // A null subject, or one that answers no control view, is still recorded, with widget ID
        // 0.
        const auto* view = subject ? subject->query<ControlView>() : nullptr;
        seen.push_back({message, view ? view->GetWidgetID() : 0, protocol});
        if (fOrder)
            fOrder->push_back(fName);
        // The callback runs last, once the entry and the name are stored, so a callback that
        // detaches this observer or others loses nothing of the record.
        if (onUpdate)
            onUpdate();
    }
    std::vector<Seen> seen;
    std::function<void()> onUpdate;

private:
    std::string fName;
    std::vector<std::string>* fOrder;
};

// Expects a registered class: create gives null for an unknown one, and the result is used at
// once. The frame is set without invalidating, so a new widget's invalidation count starts at 0
// and tests can compare it with exact numbers.
std::unique_ptr<Widget> make(ClassID kind, WidgetID id, PMRect frame = {0, 0, 100, 20})
{
    auto widget = WidgetClasses::current().create(kind, id);
    widget->query<ControlView>()->SetFrame(frame, false);
    return widget;
}

// Gives each test a fresh 300 by 200 panel at the origin, ID 0x100, as the outermost widget.
// Because the panel starts at (0,0), a direct child's frame is also its position in global
// coordinates.
class UIWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure the driver reports becomes a non-fatal test failure, so the test body carries
        // on. An action the user is merely refused comes back as false instead, which is what many
        // tests here check.
        UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        panel = make(kGenericPanelWidgetBoss, 0x100, {0, 0, 300, 200});
    }
    // Observers local to a test body are gone by now, while the panel is still alive: it is a
    // member, destroyed with the fixture after this call.
    void TearDown() override { resetToolkit(false); }
    // A null parent means the fixture's panel; any other parent must carry PanelControlData. The
    // parent takes ownership, so the returned pointer is good only while the parent still holds
    // the widget.
    Widget* add(ClassID kind, WidgetID id, PMRect frame = {0, 0, 100, 20}, Widget* into = nullptr)
    {
        return (into ? into : panel.get())->query<PanelControlData>()->AddWidget(make(kind, id, frame));
    }
    std::unique_ptr<Widget> panel;
};

// An interface can be asked for by ID or by C++ type, and one the class lacks comes back as null.
// The second half checks that a derived class changes only itself and leaves its host base as it
// was.
TEST_F(UIWidgets, InterfacesByIDAndModuleImplementations)
{
    Widget* box = add(kCheckBoxWidgetBoss, 0x101);
    EXPECT_NE(box->queryInterface(IID_ITRISTATECONTROLDATA), nullptr);
    EXPECT_NE(box->query<TextControlData>(), nullptr);
    EXPECT_EQ(box->query<StringListControlData>(), nullptr);  // absent: null
    EXPECT_EQ(box->query<PanelControlData>(), nullptr);       // a box holds no widgets
    EXPECT_EQ(box->kind(), WidgetKind::CheckBox);

    // A module's class derives from a host kind and adds an implementation by ID; the base keeps
    // its own, and the module's replaces the host's of the same ID.
    constexpr ClassID kModuleBox = 0x7e501;
    WidgetClasses& classes = WidgetClasses::current();
    // Defining a class twice fails, as checked just below, so the guard lets this test run again
    // in a process where the class is already registered.
    if (!classes.isRegistered(kModuleBox)) {
        ASSERT_TRUE(classes.defineClass(kModuleBox, kCheckBoxWidgetBoss, "ModuleBox"));
        classes.addInterface(kModuleBox, IID_IOBSERVER, [] { return std::make_unique<RecordingObserver>(); });
    }
    // defineClass refuses an ID that is taken and a base it does not know, and reports both by
    // returning false.
    EXPECT_FALSE(classes.defineClass(kModuleBox, kCheckBoxWidgetBoss, "again"));
    EXPECT_FALSE(classes.defineClass(0x7e502, 0x7e5ff, "unknown base"));
    auto mine = classes.create(kModuleBox, 0x102);
    EXPECT_EQ(mine->kind(), WidgetKind::CheckBox);
    EXPECT_NE(mine->query<RecordingObserver>(), nullptr);
    EXPECT_NE(mine->query<TriStateControlData>(), nullptr);
    // The observer was added to the derived class only, so a plain check box created afterwards
    // still has none.
    EXPECT_EQ(classes.create(kCheckBoxWidgetBoss, 0x103)->query<Observer>(), nullptr);
    EXPECT_EQ(classes.create(0x7e5ff, 0x104), nullptr);
}

TEST_F(UIWidgets, ControlViewsPanelsAndParents)
{
    // The nesting is panel, group, deeper, edit, with text beside deeper in the group. Counted
    // from the panel, text is at level 2 and edit at level 3, which decides the depth-limited
    // searches below.
    Widget* group = add(kGenericPanelWidgetBoss, 0x110, {10, 20, 200, 120});
    Widget* text = add(kStaticTextWidgetBoss, 0x111, {5, 5, 50, 25}, group);
    Widget* deeper = add(kGenericPanelWidgetBoss, 0x112, {0, 50, 100, 100}, group);
    Widget* edit = add(kEditBoxWidgetBoss, 0x113, {1, 2, 30, 12}, deeper);
    auto* view = text->query<ControlView>();

    // Found by ID to a depth, in order; a parent carrying an interface.
    auto* children = panel->query<PanelControlData>();
    EXPECT_EQ(children->FindWidget(0x113), edit);
    // The second argument limits the depth: edit lies three levels down, so a search of two levels
    // misses it, while text at level 2 is found.
    EXPECT_EQ(children->FindWidget(0x113, 2), nullptr);
    EXPECT_EQ(children->FindWidget(0x111, 2), text);
    EXPECT_EQ(group->query<PanelControlData>()->GetIndex(deeper), 1);
    // The nearest ancestor with the interface wins: deeper answers, although group and panel carry
    // the same one.
    EXPECT_EQ(edit->query<WidgetParent>()->QueryParentFor<PanelControlData>(), deeper->query<PanelControlData>());
    // The search begins at the parent and leaves out the widget itself. An edit box has text data
    // of its own, yet the answer is null because none of the panels above it has any.
    EXPECT_EQ(edit->query<WidgetParent>()->QueryParentFor(IID_ITEXTCONTROLDATA), nullptr);
    // Each frame is relative to its parent, so the offsets add up: x is 10 + 0 + 1 = 11 and y is
    // 20 + 50 + 2 = 72.
    EXPECT_EQ(edit->query<ControlView>()->globalTopLeft(), (PMPoint{11, 72}));

    // Visible on its own or with its parents; every real change draws once, a repeat draws nothing.
    group->query<ControlView>()->Hide();
    // With false only the widget's own flag counts; with true every parent must be visible too.
    // Hiding the group therefore leaves the text's own flag untouched.
    EXPECT_TRUE(view->IsVisible(false));
    EXPECT_FALSE(view->IsVisible(true));
    group->query<ControlView>()->Show();
    view->Disable();
    view->Disable();
    view->MoveTo({40, 40});
    view->Resize({10, 10});
    view->Resize({10, 10});
    view->SetHilite(true, false);
    // The three are the first Disable, the MoveTo and the first Resize. The repeated calls change
    // nothing, and the highlight was set with invalidation off.
    EXPECT_EQ(view->invalidationCount(), 3);
    // MoveTo sets the top left corner to (40,40), and Resize keeps that corner while making the
    // size 10 by 10, hence a right and bottom of 50.
    EXPECT_EQ(view->GetFrame(), (PMRect{40, 40, 50, 50}));
    EXPECT_FALSE(view->IsEnabled());
    // Enabling follows the same rule as visibility: a disabled group leaves edit's own flag on,
    // but edit counts as disabled once the parents are included.
    group->query<ControlView>()->Disable();
    EXPECT_TRUE(edit->query<ControlView>()->IsEnabled(false));
    EXPECT_FALSE(edit->query<ControlView>()->IsEnabled(true));
}

// The widget utilities find a widget by ID anywhere in the window or panel of another widget (its
// outermost widget and everything below), and nowhere else; they can be made unavailable.
TEST_F(UIWidgets, WidgetUtilitiesFindARelatedWidgetInTheSameWindowOnly)
{
    Widget* group = add(kGenericPanelWidgetBoss, 0x120, {0, 0, 200, 100});
    Widget* deep = add(kGenericPanelWidgetBoss, 0x121, {0, 0, 100, 50}, group);
    Widget* button = add(kButtonWidgetBoss, 0x122, {0, 0, 50, 20}, deep);
    Widget* sibling = add(kStaticTextWidgetBoss, 0x123, {0, 60, 50, 80});
    std::unique_ptr<Widget> other = make(kGenericPanelWidgetBoss, 0x200, {0, 0, 300, 200});
    // 0x124 exists only in this second window, so finding it from the first one would mean that
    // the search had left its own outermost widget.
    Widget* elsewhere = other->query<PanelControlData>()->AddWidget(make(kStaticTextWidgetBoss, 0x124));

    const auto* utils = QueryUtils<WidgetUtils>();
    ASSERT_NE(utils, nullptr);
    EXPECT_EQ(utils->QueryRelatedWidget(button, 0x123), sibling);     // across branches
    EXPECT_EQ(utils->QueryRelatedWidget(button, 0x100), panel.get());  // the outermost itself
    EXPECT_EQ(utils->QueryRelatedWidget(sibling, 0x122), button);      // deep below
    EXPECT_EQ(utils->QueryRelatedWidget(button, 0x124), nullptr);     // another window's
    EXPECT_EQ(utils->QueryRelatedWidget(elsewhere, 0x200), other.get());
    EXPECT_EQ(utils->QueryRelatedWidget(nullptr, 0x123), nullptr);

    // Availability is kept in the session, not in the fixture. The check in between is non-fatal,
    // so the utility is switched on again even when that check fails.
    Session::current().setUtilityAvailable(IID_IWIDGETUTILS, false);
    EXPECT_EQ(QueryUtils<WidgetUtils>(), nullptr);
    Session::current().setUtilityAvailable(IID_IWIDGETUTILS, true);
}

TEST_F(UIWidgets, ObserversInAttachOrderOncePerProtocolAndSafeToDetachInUpdate)
{
    Widget* edit = add(kEditBoxWidgetBoss, 0x120);
    auto* subject = edit->query<Subject>();
    std::vector<std::string> order;
    RecordingObserver first("first", &order), second("second", &order), third("third", &order);
    subject->AttachObserver(&first, IID_ITEXTCONTROLDATA);
    subject->AttachObserver(&second, IID_ITEXTCONTROLDATA);
    subject->AttachObserver(&first, IID_ITEXTCONTROLDATA);  // kept once
    subject->AttachObserver(&third, IID_ITEXTCONTROLDATA);
    // Each protocol has its own list: this attachment adds nothing to the count for the text
    // protocol, which is 3 because the second attachment of first was dropped.
    subject->AttachObserver(&third, IID_ITRISTATECONTROLDATA);
    EXPECT_EQ(subject->observerCount(IID_ITEXTCONTROLDATA), 3);
    // The first detaches the second and itself while being told: the second hears nothing.
    first.onUpdate = [&] {
        // Both detachments happen while the subject is still going through its observers. The
        // second loses its turn and the third must still get its own, so the order reads first,
        // third.
        subject->DetachObserver(&second, IID_ITEXTCONTROLDATA);
        subject->DetachObserver(&first, IID_ITEXTCONTROLDATA);
    };
    edit->query<TextControlData>()->SetString(u"a");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(third.seen.size(), 1u);  // told once, for the protocol that changed
    EXPECT_EQ(third.seen[0].message, kTextChangeMessage);
    EXPECT_EQ(third.seen[0].widget, 0x120u);
    {
        // An observer that goes away detaches itself.
        RecordingObserver brief;
        subject->AttachObserver(&brief, IID_ITEXTCONTROLDATA);
    }
    // Only third is left: first and second were detached during the update, and brief detached
    // itself at the end of its scope.
    EXPECT_EQ(subject->observerCount(IID_ITEXTCONTROLDATA), 1);
    edit->query<TextControlData>()->SetString(u"b");
    EXPECT_EQ(third.seen.size(), 2u);
    // A module's data may carry a subject of its own, outside any widget's interfaces.
    Subject own;
    // 0x7e5a0 and 0x7e5a1 are the module's own protocol and message. The subject passes them on
    // unchanged, so the third entry carries exactly this message.
    own.AttachObserver(&third, 0x7e5a0);
    own.Change(0x7e5a1, 0x7e5a0);
    ASSERT_EQ(third.seen.size(), 3u);
    EXPECT_EQ(third.seen[2].message, 0x7e5a1u);
}

// Each kind's setter: with notification off, and with the value shown already, nobody hears of it
// and (for the repeat) nothing draws.
TEST_F(UIWidgets, SettersNotifyOnlyWhenAskedAndOnlyForChanges)
{
    Widget* text = add(kEditBoxWidgetBoss, 0x130);
    Widget* number = add(kNumberEditBoxWidgetBoss, 0x131);
    Widget* box = add(kCheckBoxWidgetBoss, 0x132);
    Widget* button = add(kButtonWidgetBoss, 0x133);
    Widget* list = add(kDropDownListWidgetBoss, 0x134);
    Widget* bar = add(kScrollBarWidgetBoss, 0x135);
    // The drop-down case below selects entry 1, so two entries must exist first. They are added
    // without drawing or notifying, which keeps the invalidation count at 0 until the case itself
    // runs.
    list->query<StringListControlData>()->AddString(u"one", -1, false, false);
    list->query<StringListControlData>()->AddString(u"two", -1, false, false);

    // One row of the table. The setter is always called with drawing on and takes only the notify
    // flag, so the loop can tell a silent change from a repeated value.
    struct Case {
        const char* name;
        Widget* widget;
        InterfaceID protocol;
        std::function<void(bool notify)> set;  // sets the same new value each time
        ClassID message;
    };
    // The values differ from what a new widget holds, so that the first call is a real change. A
    // setter given the value already shown would draw nothing and fail the count of 1.
    const std::vector<Case> cases{
        {"text", text, IID_ITEXTCONTROLDATA, [&](bool n) { text->query<TextControlData>()->SetString(u"x", true, n); },
         kTextChangeMessage},
        {"number", number, IID_ITEXTCONTROLDATA,
         [&](bool n) { number->query<TextValue>()->SetTextValue(2.5, true, n); }, kTextChangeMessage},
        {"tri-state", box, IID_ITRISTATECONTROLDATA,
         [&](bool n) { box->query<TriStateControlData>()->SetState(kUnknown, true, n); }, kUnknownStateMessage},
        {"boolean", button, IID_IBOOLEANCONTROLDATA,
         [&](bool n) { button->query<BooleanControlData>()->Select(true, n); }, kTrueStateMessage},
        {"drop-down", list, IID_ISTRINGLISTCONTROLDATA,
         [&](bool n) { list->query<DropDownListController>()->Select(1, true, n); }, kPopupChangeStateMessage},
        {"counter", bar, IID_ICOUNTERCONTROLDATA,
         [&](bool n) { bar->query<CounterControlData>()->SetValue(7, true, n); }, kCounterChangeStateMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingObserver observer;
        c.widget->query<Subject>()->AttachObserver(&observer, c.protocol);
        // The first call changes the value with notification off: it draws once and tells nobody.
        // For the text box, "" becomes "x" and the count goes from 0 to 1.
        c.set(false);
        EXPECT_TRUE(observer.seen.empty());
        const int drawn = c.widget->query<ControlView>()->invalidationCount();
        EXPECT_EQ(drawn, 1);
        // Now notification is on, yet "x" is set over "x": comparing the values, not the flag, is
        // what keeps this call quiet.
        c.set(true);  // the value shown already: silent and not drawn
        EXPECT_TRUE(observer.seen.empty());
        EXPECT_EQ(c.widget->query<ControlView>()->invalidationCount(), drawn);
        c.widget->query<Subject>()->DetachObserver(&observer, c.protocol);
    }
    // With notification on, a change is told once.
    RecordingObserver observer;
    text->query<Subject>()->AttachObserver(&observer, IID_ITEXTCONTROLDATA);
    // The box holds "x" from the loop, so "y" is a real change. Drawing is off here and
    // notification on, which shows that the two flags work independently.
    text->query<TextControlData>()->SetString(u"y", false, true);
    ASSERT_EQ(observer.seen.size(), 1u);
    EXPECT_EQ(observer.seen[0].message, kTextChangeMessage);
}

// Radio buttons exclude each other within their parent panel only. Three share a group, while the
// fourth sits directly in the outer panel and must keep its state whatever happens in the group.
TEST_F(UIWidgets, RadioGroupClearsItsSiblings)
{
    Widget* group = add(kGenericPanelWidgetBoss, 0x140, {0, 0, 300, 30});
    Widget* a = add(kRadioButtonWidgetBoss, 0x141, {0, 0, 50, 20}, group);
    Widget* b = add(kRadioButtonWidgetBoss, 0x142, {60, 0, 110, 20}, group);
    Widget* c = add(kRadioButtonWidgetBoss, 0x143, {120, 0, 170, 20}, group);
    Widget* elsewhere = add(kRadioButtonWidgetBoss, 0x144);
    elsewhere->query<TriStateControlData>()->Select();
    // Selected silently and before the observer is attached, so the messages recorded later come
    // from the user's click alone.
    a->query<TriStateControlData>()->Select(true, false);
    RecordingObserver observer;
    a->query<Subject>()->AttachObserver(&observer, IID_ITRISTATECONTROLDATA);
    b->query<Subject>()->AttachObserver(&observer, IID_ITRISTATECONTROLDATA);

    WidgetDriver user(panel.get(), "panel");
    EXPECT_TRUE(user.click(0x142));
    EXPECT_EQ(user.state(0x141), kUnselected);
    EXPECT_EQ(user.state(0x142), kSelected);
    EXPECT_EQ(user.state(0x143), kUnselected);
    EXPECT_EQ(user.state(0x144), kSelected);  // another group
    // The click gives two messages in a fixed order: the button that loses the selection reports
    // false first, then the clicked one reports true. The third button is not observed.
    ASSERT_EQ(observer.seen.size(), 2u);
    EXPECT_EQ(observer.seen[0].widget, 0x141u);
    EXPECT_EQ(observer.seen[0].message, kFalseStateMessage);
    EXPECT_EQ(observer.seen[1].widget, 0x142u);
    EXPECT_EQ(observer.seen[1].message, kTrueStateMessage);
    // Siblings are cleared even when code selects without notifying, so exclusivity does not
    // depend on anyone listening.
    c->query<TriStateControlData>()->Select(true, false);
    EXPECT_EQ(user.state(0x142), kUnselected);
}

TEST_F(UIWidgets, TheUserTypesOnceAndIsRefusedByReadOnlyDisabledAndHiddenWidgets)
{
    Widget* edit = add(kEditBoxWidgetBoss, 0x150);
    Widget* readOnly = add(kEditBoxWidgetBoss, 0x151);
    Widget* disabled = add(kEditBoxWidgetBoss, 0x152);
    Widget* hidden = add(kNumberEditBoxWidgetBoss, 0x153);
    readOnly->query<EditBoxAttributes>()->SetReadOnlyAttr(true);
    disabled->query<ControlView>()->Disable();
    hidden->query<ControlView>()->Hide();
    RecordingObserver observer;
    // One observer listens to all four boxes, so a message from a box that should have refused the
    // text would show up in the same count.
    for (Widget* w : {edit, readOnly, disabled, hidden})
        w->query<Subject>()->AttachObserver(&observer, IID_ITEXTCONTROLDATA);

    WidgetDriver user(panel.get(), "panel");
    EXPECT_TRUE(user.type(0x150, u"abc"));
    EXPECT_FALSE(user.type(0x151, u"abc"));
    EXPECT_FALSE(user.type(0x152, u"abc"));
    EXPECT_FALSE(user.type(0x153, u"3"));
    EXPECT_FALSE(user.type(0x1ff, u"abc"));  // no such widget
    EXPECT_EQ(user.text(0x150), u"abc");
    EXPECT_EQ(user.text(0x151), u"");
    // The three characters arrive as one entry, so there is one message and not three, and the
    // refused attempts add none.
    ASSERT_EQ(observer.seen.size(), 1u);
    // Typing sends kTextChangeStateMessage, whereas SetString called by code sends
    // kTextChangeMessage. An observer that needs both kinds of change has to handle both messages.
    EXPECT_EQ(observer.seen[0].message, kTextChangeStateMessage);
    // Code still sets a read-only box.
    readOnly->query<TextControlData>()->SetString(u"set by code");
    EXPECT_EQ(user.text(0x151), u"set by code");
    // Refused attempts are written to the transcript as well, and setting the text from code adds
    // no line after them.
    EXPECT_NE(UIDriver::current().transcript().back().find("(refused)"), std::string::npos);
}

// A password box keeps what is typed for the code that reads it, but the user, the page and the
// transcript see only bullets.
TEST_F(UIWidgets, APasswordBoxShowsBulletsAndTheTranscriptMasksWhatIsTyped)
{
    Widget* password = add(kPasswordEditBoxWidgetBoss, 0x154);
    add(kEditBoxWidgetBoss, 0x155);
    WidgetDriver user(panel.get(), "panel");
    UIDriver::current().reset();
    // The text has six characters, one of them outside ASCII. The mask counts characters, hence
    // six bullets; counting UTF-8 bytes would give seven, as é takes two.
    EXPECT_TRUE(user.type(0x154, u"s3cr\u00e9t"));
    EXPECT_TRUE(user.type(0x155, u"plain"));
    EXPECT_EQ(password->query<TextControlData>()->GetString(), u"s3cr\u00e9t");
    EXPECT_EQ(user.text(0x154), u"\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_EQ(user.text(0x155), u"plain");
    EXPECT_TRUE(isPasswordBox(password));
    EXPECT_FALSE(isPasswordBox(panel->findWidget(0x155)));

    const std::string page = renderHTML(*panel, u"Log-in");
    // The search uses only the ASCII start of the password, so a different encoding of the
    // accented letter could not hide a match.
    EXPECT_EQ(page.find("s3cr"), std::string::npos);
    EXPECT_NE(page.find("\u2022\u2022\u2022\u2022\u2022\u2022"), std::string::npos);
    // The plain box is the control: its text does reach the page, so the missing password comes
    // from masking and not from a page that leaves out all box contents.
    EXPECT_NE(page.find("plain"), std::string::npos);
    std::string transcript;
    for (const std::string& line : UIDriver::current().transcript())
        transcript += line + "\n";
    EXPECT_EQ(transcript.find("s3cr"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("panel: type '\u2022\u2022\u2022\u2022\u2022\u2022' into 0x154"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("type 'plain' into 0x155"), std::string::npos) << transcript;
}

TEST_F(UIWidgets, NumberEditValueScaleAndBlankState)
{
    Widget* number = add(kNumberEditBoxWidgetBoss, 0x160);
    auto* value = number->query<TextValue>();
    WidgetDriver user(panel.get(), "panel");
    EXPECT_EQ(value->GetState(), kTextValueBlank);
    user.type(0x160, u"2.9");
    EXPECT_DOUBLE_EQ(value->GetTextValue(), 2.9);
    EXPECT_EQ(value->GetState(), kTextValueNormal);
    value->SetScale(100);  // shown as a percentage
    // The stored value is multiplied by the scale for display and divided by it when read: 0.25 is
    // shown as 25, and 25 reads back as 0.25.
    value->SetTextValue(0.25);
    EXPECT_EQ(user.text(0x160), u"25");
    EXPECT_DOUBLE_EQ(user.value(0x160), 0.25);
    value->SetState(kTextValueBlank);
    bool blank = false;
    // A blank box also reads as 0, so only the flag tells it from a box that really holds zero.
    // The flag starts out false to prove that the call sets it.
    EXPECT_EQ(value->GetTextValue(&blank), 0);
    EXPECT_TRUE(blank);
    user.type(0x160, u"12abc");
    bool valid = true;
    // Text that is not wholly a number gives 0 and valid = false; the leading 12 is not used. A
    // caller that ignores the flag cannot tell this from a real 0.
    EXPECT_EQ(value->GetTextValue(nullptr, &valid), 0);
    EXPECT_FALSE(valid);
}

// Disabling an entry binds the user only; code can still select it. The selection belongs to an
// entry, not to an index, so it follows that entry when the list changes.
TEST_F(UIWidgets, DropDownSelectionAndEntriesEnabledOneByOne)
{
    Widget* list = add(kDropDownListWidgetBoss, 0x170);
    auto* entries = list->query<StringListControlData>();
    auto* controller = list->query<DropDownListController>();
    for (const char16_t* text : {u"red", u"green", u"blue"})
        entries->AddString(text, -1, false, false);
    controller->DisableItem(1);
    RecordingObserver observer;
    list->query<Subject>()->AttachObserver(&observer, IID_ISTRINGLISTCONTROLDATA);
    WidgetDriver user(panel.get(), "panel");

    EXPECT_EQ(user.selection(0x170), -1);
    EXPECT_FALSE(user.select(0x170, 1));  // a disabled entry refuses the user
    // The entries are numbered 0 to 2, so 3 is just past the end and is refused like the disabled
    // one.
    EXPECT_FALSE(user.select(0x170, 3));
    EXPECT_TRUE(user.select(0x170, 2));
    EXPECT_EQ(user.text(0x170), u"blue");
    EXPECT_FALSE(user.entryEnabled(0x170, 1));
    // The two refused choices sent nothing; the single message is for the accepted one.
    ASSERT_EQ(observer.seen.size(), 1u);
    EXPECT_EQ(observer.seen[0].message, kPopupChangeStateMessage);

    controller->Select(1, true, false);  // code may select it
    EXPECT_EQ(user.text(0x170), u"green");
    // Setting the list's text selects the entry with that text, here red at index 0.
    list->query<TextControlData>()->SetString(u"red", true, false);
    EXPECT_EQ(user.selection(0x170), 0);
    list->query<TextControlData>()->SetString(u"purple", true, false);  // not an entry: nothing selected
    EXPECT_EQ(user.selection(0x170), -1);
    // Blue is selected at index 2. Inserting black at the front moves it to 3, and the selection
    // goes along. Removing index 3 then takes away the selected entry itself, and the selection
    // becomes -1 instead of passing to a neighbour.
    controller->Select(2, true, false);
    entries->AddString(u"black", 0, true, false);  // the selection moves with its entry
    EXPECT_EQ(user.text(0x170), u"blue");
    entries->RemoveString(3, true, false);
    EXPECT_EQ(user.selection(0x170), -1);
    entries->Clear();
    EXPECT_TRUE(user.entries(0x170).empty());
}

TEST_F(UIWidgets, DropDownSourcesColourNamesAndStrokeTypes)
{
    Widget* colours = add(kDropDownListWidgetBoss, 0x180);
    Widget* strokes = add(kDropDownListWidgetBoss, 0x181);
    ASSERT_TRUE(fillUIColorNames(colours));
    WidgetDriver user(panel.get(), "panel");
    const auto names = user.entries(0x180);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), u"Light Blue");
    EXPECT_NE(std::find(names.begin(), names.end(), u"Cyan"), names.end());
    // The colour names depend on this utility: without it the fill reports false. Resetting the
    // session's faults brings it back for the stroke part below.
    Session::current().setUtilityAvailable(IID_ISWATCHUTILS, false);
    EXPECT_FALSE(fillUIColorNames(colours));
    Session::current().resetFaults();

    ASSERT_TRUE(StrokeTypeSource::Fill(strokes, kDashedPathStrokerBoss));
    EXPECT_EQ(user.text(0x181), u"Dashed");
    EXPECT_EQ(StrokeTypeSource::GetSelected(strokes), kDashedPathStrokerBoss);
    user.selectText(0x181, u"Dotted");
    EXPECT_EQ(StrokeTypeSource::GetSelected(strokes), kDottedPathStrokerBoss);
    // After GiveBack the list no longer yields a stroke type, so GetSelected answers
    // kInvalidClass, and a new Fill is needed before the list is used again.
    StrokeTypeSource::GiveBack(strokes);
    EXPECT_EQ(StrokeTypeSource::GetSelected(strokes), kInvalidClass);
    // An unknown class does not make Fill fail: the list is filled all the same, so a caller has
    // to look at the selection and not at the result.
    ASSERT_TRUE(StrokeTypeSource::Fill(strokes, 0x1234));  // unknown: nothing selected
    EXPECT_EQ(user.selection(0x181), -1);
    // A stroke type whose class lies above 16 bits is offered and read back whole.
    ASSERT_TRUE(StrokeTypeSource::Fill(strokes, kWavyPathStrokerBoss));
    EXPECT_EQ(user.text(0x181), u"Wavy");
    // 0x12345 needs more than 16 bits; cut to 16 it would come back as 0x2345 and name a different
    // class.
    EXPECT_EQ(StrokeTypeSource::GetSelected(strokes), 0x12345u);
}

// A module's event handler sees each event first and passes it to the host's, which it keeps
// under an ID of its own; Shift is the session's flag while the event is handled.
class DelegatingHandler : public CEventHandler {
public:
    static constexpr InterfaceID kDelegateIID = 0xa7b00;
    // Four events are routed through note, which takes the matching base method as a member
    // pointer. The call through it is virtual, so the delegate's own override runs. Events not
    // overridden here are neither logged nor passed on by this class.
    bool LButtonDn(Event* e) override { return note(e, &EventHandler::LButtonDn); }
    bool LButtonUp(Event* e) override { return note(e, &EventHandler::LButtonUp); }
    bool RButtonDn(Event* e) override { return note(e, &EventHandler::RButtonDn); }
    bool ButtonDblClk(Event* e) override { return note(e, &EventHandler::ButtonDblClk); }
    std::vector<std::string> seen;

private:
    // Logs first, then looks the delegate up on the widget by its ID. The delegate's answer
    // becomes the result; with no delegate the event counts as not handled.
    bool note(Event* e, bool (EventHandler::*op)(Event*))
    {
        char line[96];
        // %g prints whole coordinates without decimals, so 5.0 appears as 5, the form the expected
        // lines use. The size argument cuts a longer line short instead of overrunning the buffer.
        std::snprintf(line, sizeof line, "%s at (%g,%g) global (%g,%g)%s", eventName(e->GetType()), e->GetLocalPoint().x,
                      e->GetLocalPoint().y, e->GlobalWhere().x, e->GlobalWhere().y, e->ShiftKeyDown() ? " shift" : "");
        seen.push_back(line);
        auto* delegate = dynamic_cast<EventHandler*>(GetWidget()->queryInterface(kDelegateIID));
        return delegate && (delegate->*op)(e);
    }
};

TEST_F(UIWidgets, EventsReachTheWidgetsHandlerFirstWithPointsAndShift)
{
    constexpr ClassID kModuleCheckBox = 0x7e510;
    WidgetClasses& classes = WidgetClasses::current();
    if (!classes.isRegistered(kModuleCheckBox)) {
        classes.defineClass(kModuleCheckBox, kCheckBoxWidgetBoss, "ModuleCheckBox");
        // The module's handler takes the event handler ID, and the host's is registered again
        // under the delegate ID. hostImplementation still returns the host's handler although it
        // has just been replaced; without that second registration clicks would be logged but the
        // box would never toggle.
        classes.addInterface(kModuleCheckBox, IID_IEVENTHANDLER, [] { return std::make_unique<DelegatingHandler>(); });
        classes.addInterface(kModuleCheckBox, DelegatingHandler::kDelegateIID,
                             classes.hostImplementation(kModuleCheckBox, IID_IEVENTHANDLER));
    }
    // The group starts at (20,30) and the box at (10,10) inside it, so the box covers (30,40) to
    // (80,60) globally. A global click at (35,45) is therefore (5,5) in the box.
    Widget* group = add(kGenericPanelWidgetBoss, 0x190, {20, 30, 220, 130});
    Widget* box = group->query<PanelControlData>()->AddWidget(make(kModuleCheckBox, 0x191, {10, 10, 60, 30}));
    auto* handler = box->query<DelegatingHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_NE(dynamic_cast<HostEventHandler*>(box->queryInterface(DelegatingHandler::kDelegateIID)), nullptr);

    WidgetDriver user(panel.get(), "panel");
    // The driver only remembers the key; the session's flag is raised while an event is being
    // handled and put back afterwards.
    user.setShift(true);
    EXPECT_TRUE(user.clickAt({35, 45}));  // global point inside the box
    EXPECT_FALSE(Session::current().shiftKeyDown());  // restored after the event
    user.setShift(false);
    EXPECT_EQ(user.state(0x191), kSelected);  // the host's handler did its work
    // Without a point the event goes to the middle of the 50 by 20 box: (25,10) locally, (55,50)
    // globally. The handler logs it, but it counts as unhandled and leaves the state alone.
    EXPECT_FALSE(user.rightButtonDown(0x191));
    EXPECT_TRUE(user.clickAtLocal(0x191, {2, 3}));
    EXPECT_EQ(user.state(0x191), kUnselected);
    EXPECT_EQ(handler->seen, (std::vector<std::string>{
                                 "left button down at (5,5) global (35,45) shift",
                                 "left button up at (5,5) global (35,45) shift",
                                 "right button down at (25,10) global (55,50)",
                                 "left button down at (2,3) global (32,43)",
                                 "left button up at (2,3) global (32,43)",
                             }));
    // (250,190) is inside the 300 by 200 panel but beyond the group, which ends at (220,130), so
    // no child is hit.
    EXPECT_FALSE(user.clickAt({250, 190}));  // the bare panel takes no click
}

TEST_F(UIWidgets, LayoutsByLocaleWithTranslatedTextsAndErrors)
{
    constexpr PluginID kPlugIn = 0x7e600;
    Layouts& layouts = Layouts::current();
    Session::current().addString("de", u"$$$/Test/Hello", u"Hallo");
    Session::current().addString("en", u"$$$/Test/Hello", u"Hello");
    WidgetEntry any = WidgetEntry(kGenericPanelWidgetBoss, 0x1)
                         .with({{kStaticTextWidgetBoss, 0x2, {}, u"$$$/Test/Hello"},
                                WidgetEntry(kDropDownListWidgetBoss, 0x3).withEntries({u"$$$/Test/Hello", u"b"})});
    // The copy differs only in the first child's ID, 0x4 instead of 0x2, and that ID shows which
    // of the two layouts find returned.
    WidgetEntry german = any;
    german.children[0].id = 0x4;
    layouts.registerLayout({{"", kPlugIn, kViewRsrcType, 10}, any});
    layouts.registerLayout({{"de", kPlugIn, kViewRsrcType, 10}, german});
    // A second layout under the same key is refused, not put in place of the first.
    EXPECT_FALSE(layouts.registerLayout({{"de", kPlugIn, kViewRsrcType, 10}, german}));
    // A locale without a layout of its own falls back to the one registered with an empty locale.
    // An exact match is preferred, and a resource number nobody registered gives null.
    EXPECT_EQ(layouts.find({"fr", kPlugIn, kViewRsrcType, 10})->root.children[0].id, 0x2u);
    EXPECT_EQ(layouts.find({"de", kPlugIn, kViewRsrcType, 10})->root.children[0].id, 0x4u);
    EXPECT_EQ(layouts.find({"de", kPlugIn, kViewRsrcType, 11}), nullptr);

    std::string error;
    // Texts are translated while the layout is built, so the widgets keep the German words after
    // the language is switched back. Switching back before the fatal check keeps a failed build
    // from leaving the session in German.
    Session::current().setLanguage("de");
    auto built = Layouts::build(any, error);
    Session::current().setLanguage("en");
    ASSERT_NE(built, nullptr) << error;
    WidgetDriver user(built.get(), "layout");
    EXPECT_EQ(user.text(0x2), u"Hallo");
    // Drop-down entries are translated too; "b" is no string key and comes through unchanged.
    EXPECT_EQ(user.entries(0x3), (std::vector<std::u16string>{u"Hallo", u"b"}));

    // The bad class belongs to a child, and the error names that child's ID, not the root's. A
    // build with a bad widget anywhere gives null, not a partial tree.
    WidgetEntry bad = WidgetEntry().with({{0x7e6ff, 0x5}});
    EXPECT_EQ(Layouts::build(bad, error), nullptr);
    EXPECT_EQ(error, "widget 0x5: unknown widget class 0x7e6ff");
    WidgetEntry leafWithChildren = WidgetEntry(kButtonWidgetBoss, 0x6).with({{kGenericPanelWidgetBoss, 0x7}});
    EXPECT_EQ(Layouts::build(leafWithChildren, error), nullptr);
    EXPECT_EQ(error, "widget 0x6: a button holds no widgets");
    layouts.forgetPlugIn(kPlugIn);
}

// A palette's own view keeps it at least 100 points wide and lays its list out to its width.
class PaletteView : public ControlView {
public:
    // Only the width has a lower limit: a request for 60 by 400 becomes 100 by 400.
    PMPoint ConstrainDimensions(const PMPoint& size) const override { return {std::max(size.x, 100.0), size.y}; }
    // The base applies the palette's own size first; then the list's right edge is placed 5 points
    // inside the new width, its other edges kept. The list 0x7e702 must already be in the palette
    // when this runs.
    void Resize(const PMPoint& size, bool invalidate) override
    {
        ControlView::Resize(size, invalidate);
        Widget* list = GetWidget()->findWidget(0x7e702);
        auto* view = list->query<ControlView>();
        const PMRect frame = view->GetFrame();
        view->SetFrame({frame.left, frame.top, size.x - 5, frame.bottom});
    }
};

TEST_F(UIWidgets, PalettePanelsMadeWhenFirstShownAndResizedThroughTheirView)
{
    constexpr ClassID kPalette = 0x7e700;
    constexpr WidgetID kPaletteID = 0x7e701;
    WidgetClasses& classes = WidgetClasses::current();
    if (!classes.isRegistered(kPalette)) {
        classes.defineClass(kPalette, kPalettePanelBoss, "TestPalette");
        classes.addInterface(kPalette, IID_ICONTROLVIEW, [] { return std::make_unique<PaletteView>(); });
        classes.addInterface(kPalette, IID_IOBSERVER, [] { return std::make_unique<RecordingObserver>(); });
    }
    Layouts::current().registerLayout(
        {{"", 0x7e700, kViewRsrcType, 20},
         WidgetEntry(kPalette, kPaletteID, {0, 0, 200, 300}).with({{kDropDownListWidgetBoss, 0x7e702, {5, 5, 195, 25}}})});
    PanelMgr& panels = PanelMgr::current();
    // Registering only links the panel's ID to a layout resource. No widget exists until the panel
    // is first shown, so the lookup that follows still gives null.
    ASSERT_TRUE(panels.registerPanel(kPaletteID, Layouts::resourceFor(0x7e700, 20)));
    EXPECT_EQ(panels.GetPanelFromWidgetID(kPaletteID), nullptr);
    EXPECT_FALSE(panels.IsPanelWithWidgetIDShown(kPaletteID));
    ASSERT_TRUE(panels.ShowPanelByWidgetID(kPaletteID));
    Widget* palette = panels.GetPanelFromWidgetID(kPaletteID);
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(panels.IsPanelWithWidgetIDShown(kPaletteID));
    // Hiding keeps the widget and only makes it invisible, so showing it again gives the same
    // pointer and its state survives.
    panels.HidePanelByWidgetID(kPaletteID);
    EXPECT_FALSE(palette->query<ControlView>()->IsVisible());
    panels.ShowPanelByWidgetID(kPaletteID);
    EXPECT_EQ(panels.GetPanelFromWidgetID(kPaletteID), palette);  // made once

    // The requested size passes through the palette view's ConstrainDimensions before Resize, and
    // the size actually used is returned. Width 60 becomes 100, which puts the list's right edge
    // at 100 - 5 = 95.
    EXPECT_EQ(panels.resizePanel(kPaletteID, {60, 400}), (PMPoint{100, 400}));
    EXPECT_EQ(palette->query<ControlView>()->GetFrame(), (PMRect{0, 0, 100, 400}));
    EXPECT_EQ(palette->findWidget(0x7e702)->query<ControlView>()->GetFrame(), (PMRect{5, 5, 95, 25}));
    // Showing an ID that was never registered returns false and leaves the reason in lastError.
    EXPECT_FALSE(panels.ShowPanelByWidgetID(0x7e7ff));
    EXPECT_EQ(panels.lastError(), "no panel 0x7e7ff");
}

} // namespace UIWidgetsTest
