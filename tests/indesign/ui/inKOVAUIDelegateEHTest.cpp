// The delegating event handler passes every event to the widget's own handler and answers what it
// answers; a double click on a dialog's list closes the dialog as OK does, unless a field is
// invalid, and a double click outside such a dialog is not handled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIPlugInFixture.h"
#include "host/CommandProcessor.h"
#include "host/ui/Layout.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUICloseableDialogObserver.h"
#include "inKOVAUIDelegateEH.h"
#include "inKOVAUIID.h"
#include "inKOVAUIWidgetDblClickCloseDialogEH.h"

namespace inKOVAUIDelegateEHTest {

namespace {

using host::ui::Event;

// The widget's own handler: notes each operation with the event it got and answers `answer`.
struct Calls {
    // The two vectors grow together: entry i of names and entry i of events describe the same
    // call, so a failed check on an event can print the operation it came with.
    std::vector<std::string> names;
    std::vector<const Event*> events;
};

// The operation's own name becomes the recorded string through #op, so list and overrides cannot
// drift apart. The override keyword stops compilation if an operation no longer matches the host's
// signature.
#define DELEGATE_TEST_OP(op)                          \
    bool op(Event* event) override                    \
    {                                                 \
        calls->names.push_back(#op);                  \
        calls->events.push_back(event);               \
        return answer;                                \
    }
// For operations that take no event. The null pushed here keeps events as long as names; without
// it the indexes would stop matching after the first such call.
#define DELEGATE_TEST_OP0(op)                         \
    bool op() override                                \
    {                                                 \
        calls->names.push_back(#op);                  \
        calls->events.push_back(nullptr);             \
        return answer;                                \
    }

class RecordingHandler : public host::ui::EventHandler {
public:
    // The handler borrows calls and writes through it on each operation, so the Calls object must
    // outlive the handler.
    RecordingHandler(Calls* calls, bool answer) : calls(calls), answer(answer) {}
    // 31 operations in all: 26 take an event and 5 do not. The first test counts on this number,
    // so an operation added here also needs a call and a new count there.
    DELEGATE_TEST_OP(Activate) DELEGATE_TEST_OP(Deactivate) DELEGATE_TEST_OP(Suspend) DELEGATE_TEST_OP(Resume)
    DELEGATE_TEST_OP(MouseMove) DELEGATE_TEST_OP(MouseDrag) DELEGATE_TEST_OP(LButtonDn) DELEGATE_TEST_OP(RButtonDn)
    DELEGATE_TEST_OP(MButtonDn) DELEGATE_TEST_OP(LButtonUp) DELEGATE_TEST_OP(RButtonUp) DELEGATE_TEST_OP(MButtonUp)
    DELEGATE_TEST_OP(ButtonDblClk) DELEGATE_TEST_OP(ButtonTrplClk) DELEGATE_TEST_OP(ButtonQuadClk)
    DELEGATE_TEST_OP(ButtonQuintClk) DELEGATE_TEST_OP(MouseWheel) DELEGATE_TEST_OP(ControlCmd) DELEGATE_TEST_OP(KeyDown)
    DELEGATE_TEST_OP(KeyCmd) DELEGATE_TEST_OP(KeyUp) DELEGATE_TEST_OP(GetKeyFocus) DELEGATE_TEST_OP(GiveUpKeyFocus)
    DELEGATE_TEST_OP0(WillingToGiveUpKeyFocus) DELEGATE_TEST_OP0(SuspendKeyFocus) DELEGATE_TEST_OP0(ResumeKeyFocus)
    DELEGATE_TEST_OP0(CanHaveKeyFocus) DELEGATE_TEST_OP0(WantsTabKeyFocus) DELEGATE_TEST_OP(Update)
    DELEGATE_TEST_OP(PlatformEvent) DELEGATE_TEST_OP(CallSysEventHandler)

    Calls* calls;
    bool answer;
};

#undef DELEGATE_TEST_OP
#undef DELEGATE_TEST_OP0

constexpr host::ui::PluginID kTestPlugIn = 0x7e100;
constexpr host::ui::ResourceID kListDialogID = 77;
constexpr host::ClassID kListDialogPanelBoss = 0x7e110;
constexpr host::ClassID kListWidgetBoss = 0x7e111;
constexpr host::ClassID kPlainPanelBoss = 0x7e112;
constexpr host::ui::WidgetID kListID = 0x7e101;
constexpr host::ui::WidgetID kNameID = 0x7e102;

// The dialog's model: whether its fields are valid, and what applying got.
struct ListDialogModel {
    // Tests change this before opening the dialog; SetUp puts the default back.
    bool valid = true;
    int applied = 0;
    host::ui::WidgetID appliedBy = host::ui::kInvalidWidgetID;
};
// Controllers are built by a factory that knows nothing of the running test, so both sides meet in
// this one static instance.
ListDialogModel& model()
{
    static ListDialogModel instance;
    return instance;
}
// Static for the same reason as the model, and because registered factories hand out its address.
// SetUp assigns an empty value to it instead of replacing the object, so that address stays good
// from test to test.
Calls& delegateCalls()
{
    static Calls calls;
    return calls;
}

class ListDialogController : public host::ui::CDialogController {
public:
    host::ui::WidgetID ValidateDialogFields(host::ActiveContext*) override
    {
        // kDefaultWidgetId stands for "no field is wrong"; any other ID names the field to be
        // selected, here the edit box.
        return model().valid ? host::ui::kDefaultWidgetId : kNameID;
    }
    void ApplyDialogFields(host::ActiveContext*, host::ui::WidgetID widgetID) override
    {
        // Counted, not just flagged, so that applying twice would show up as 2.
        ++model().applied;
        model().appliedBy = widgetID;
    }
    std::u16string GetCommandName() const override { return u"Choose from the list"; }
};

void registerListDialog()
{
    host::ui::WidgetClasses& classes = host::ui::WidgetClasses::current();
    // Classes are defined once and skipped if already there, while the layout below is registered
    // on each call, because TearDown forgets it.
    if (!classes.isRegistered(kListDialogPanelBoss)) {
        classes.defineClass(kListDialogPanelBoss, host::ui::kDialogPanelBoss, "TestListDialogPanel");
        classes.addInterface(kListDialogPanelBoss, host::ui::IID_IDIALOGCONTROLLER,
                             [] { return std::make_unique<ListDialogController>(); });
        classes.addInterface(kListDialogPanelBoss, host::ui::IID_IOBSERVER,
                             [] { return std::make_unique<inKOVAUICloseableDialogObserver>(); });
        classes.defineClass(kListWidgetBoss, host::ui::kButtonWidgetBoss, "TestListWidget");
        // The handler under test takes the event handler's place and the recorder sits behind it
        // under the delegate's ID. The recorder answers true, so a false from the list's double
        // click cannot come from it.
        classes.addInterface(kListWidgetBoss, host::ui::IID_IEVENTHANDLER,
                             [] { return std::make_unique<inKOVAUIWidgetDblClickCloseDialogEH>(); });
        classes.addInterface(kListWidgetBoss, IID_IINKOVADELEGATEEVENTHANDLER,
                             [] { return std::make_unique<RecordingHandler>(&delegateCalls(), true); });
        classes.defineClass(kPlainPanelBoss, host::ui::kGenericPanelWidgetBoss, "TestPlainPanel");
    }
    // The layout has a Cancel button but no OK button, so a dialog that ends with the OK result
    // got it from the double click.
    host::ui::WidgetEntry root(kListDialogPanelBoss, 0x7e100, {0, 0, 200, 120}, u"List");
    root.with({{kListWidgetBoss, kListID, {10, 10, 190, 60}, u"Entries"},
               {host::ui::kEditBoxWidgetBoss, kNameID, {10, 70, 190, 90}},
               {host::ui::kButtonWidgetBoss, host::ui::kCancelButton_WidgetID, {10, 95, 90, 115}, u"Cancel"}});
    host::ui::Layouts::current().registerLayout({{"", kTestPlugIn, host::ui::kViewRsrcType, kListDialogID}, root});
}

class DelegatingHandler : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        registerListDialog();
        // Both statics live as long as the process; without these resets one test would see the
        // calls and the invalid flag of another.
        model() = ListDialogModel();
        delegateCalls() = Calls();
    }
    void TearDown() override
    {
        host::ui::Layouts::current().forgetPlugIn(kTestPlugIn);
        host::ui::UIDriver::current().reset();
        UIPlugInFixture::TearDown();
    }
    // Opens the list dialog modally and runs the steps queued for it.
    host::ui::Dialog* openListDialog()
    {
        host::ui::Dialog* dialog =
            host::ui::DialogMgr::current().CreateNewDialog(host::ui::Layouts::resourceFor(kTestPlugIn, kListDialogID));
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to
        // return the dialog. Callers check for null themselves.
        EXPECT_NE(dialog, nullptr) << host::ui::DialogMgr::current().lastError();
        if (dialog)
            dialog->Open();
        return dialog;
    }
};

TEST_F(DelegatingHandler, EveryEventReachesTheDelegateAndItsAnswerComesBack)
{
    // Run with both answers, so a handler that returned a constant would fail one of the rounds.
    for (bool answer : {true, false}) {
        // Declared before the widget, hence destroyed after it: the recorder owned by the widget
        // never points at a dead object.
        Calls calls;
        std::unique_ptr<host::ui::Widget> widget =
            host::ui::WidgetClasses::current().create(host::ui::kButtonWidgetBoss, 0x7e120);
        widget->setInterface(IID_IINKOVADELEGATEEVENTHANDLER, std::make_unique<RecordingHandler>(&calls, answer));
        widget->setInterface(host::ui::IID_IEVENTHANDLER, std::make_unique<inKOVAUIDelegateEH>());
        auto* handler = widget->query<inKOVAUIDelegateEH>();
        ASSERT_NE(handler, nullptr);
        Event event;
        // Elements of a braced list are evaluated left to right, which makes the recorded order
        // certain: Activate comes first and CallSysEventHandler last.
        const std::vector<bool> answers = {
            handler->Activate(&event), handler->Deactivate(&event), handler->Suspend(&event), handler->Resume(&event),
            handler->MouseMove(&event), handler->MouseDrag(&event), handler->LButtonDn(&event), handler->RButtonDn(&event),
            handler->MButtonDn(&event), handler->LButtonUp(&event), handler->RButtonUp(&event), handler->MButtonUp(&event),
            handler->ButtonDblClk(&event), handler->ButtonTrplClk(&event), handler->ButtonQuadClk(&event),
            handler->ButtonQuintClk(&event), handler->MouseWheel(&event), handler->ControlCmd(&event),
            handler->KeyDown(&event), handler->KeyCmd(&event), handler->KeyUp(&event), handler->GetKeyFocus(&event),
            handler->GiveUpKeyFocus(&event), handler->WillingToGiveUpKeyFocus(), handler->SuspendKeyFocus(),
            handler->ResumeKeyFocus(), handler->CanHaveKeyFocus(), handler->WantsTabKeyFocus(), handler->Update(&event),
            handler->PlatformEvent(&event), handler->CallSysEventHandler(&event)};
        EXPECT_EQ(answers, std::vector<bool>(31, answer));
        // Stops the test on a wrong count, since front() and back() below need a filled vector.
        ASSERT_EQ(calls.names.size(), 31u);
        EXPECT_EQ(calls.names.front(), "Activate");
        EXPECT_EQ(calls.names.back(), "CallSysEventHandler");
        // Null is accepted for the operations that carry no event; otherwise the very same Event
        // object must arrive, not a copy.
        for (size_t i = 0; i < calls.events.size(); ++i)
            EXPECT_TRUE(calls.events[i] == &event || calls.events[i] == nullptr) << calls.names[i];
    }

    // A boss without a delegate: nothing is handled, nothing breaks.
    std::unique_ptr<host::ui::Widget> lone = host::ui::WidgetClasses::current().create(host::ui::kButtonWidgetBoss, 0x7e121);
    lone->setInterface(host::ui::IID_IEVENTHANDLER, std::make_unique<inKOVAUIDelegateEH>());
    Event event;
    EXPECT_FALSE(lone->query<inKOVAUIDelegateEH>()->LButtonDn(&event));
    EXPECT_FALSE(lone->query<inKOVAUIDelegateEH>()->CanHaveKeyFocus());
}

TEST_F(DelegatingHandler, ADoubleClickOnTheListClosesTheDialogAsOKDoes)
{
    host::CommandProcessor& processor = host::Session::current().commands();
    // Emptied first, so the comparison at the end sees only sequences ended by this dialog.
    processor.clearLog();
    // The step has to be queued before the dialog opens, because opening is what runs it.
    host::ui::UIDriver::current().when(kListDialogID).doubleClick(kListID);
    host::ui::Dialog* dialog = openListDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->result(), 1) << "closed as by OK";
    EXPECT_EQ(model().applied, 1);
    // The controller is told the list's ID, not that of an OK button.
    EXPECT_EQ(model().appliedBy, kListID);
    EXPECT_NE(std::find(delegateCalls().names.begin(), delegateCalls().names.end(), "ButtonDblClk"),
              delegateCalls().names.end());
    EXPECT_EQ(processor.endedSequenceNames(), std::vector<std::u16string>{u"Choose from the list"});
}

TEST_F(DelegatingHandler, WithAnInvalidFieldTheDialogStaysOpenWithTheFieldSelected)
{
    model().valid = false;
    host::ui::WidgetID selected = host::ui::kInvalidWidgetID;
    // Starts false, so the test also fails if the step that looks at the dialog never runs.
    bool openAfter = false;
    // The steps run in this order: double click, look while the dialog should still be open, then
    // cancel to end it. The lambda writes to locals by reference, which works because the steps
    // run inside openListDialog below.
    host::ui::UIDriver::current()
        .when(kListDialogID)
        .doubleClick(kListID)
        .run([&](host::ui::WidgetDriver& user) {
            openAfter = user.dialog()->IsOpen();
            selected = user.dialog()->selectedWidget();
        })
        .cancel();
    host::ui::Dialog* dialog = openListDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(selected, kNameID);
    EXPECT_EQ(model().applied, 0);
    EXPECT_EQ(dialog->result(), 2) << "the user cancelled it afterwards";
}

TEST_F(DelegatingHandler, ADoubleClickOutsideADialogIsNotHandledAndTheDelegateNotAsked)
{
    std::unique_ptr<host::ui::Widget> panel = host::ui::WidgetClasses::current().create(kPlainPanelBoss, 0x7e130);
    std::unique_ptr<host::ui::Widget> list = host::ui::WidgetClasses::current().create(kListWidgetBoss, kListID);
    // The panel takes over the list, so child is a plain pointer that is good only while panel
    // lives.
    host::ui::Widget* child = panel->query<host::ui::PanelControlData>()->AddWidget(std::move(list));
    Event event;
    EXPECT_FALSE(child->query<inKOVAUIWidgetDblClickCloseDialogEH>()->ButtonDblClk(&event));
    // The handler decides before asking its delegate: with no dialog around the list, nothing is
    // recorded.
    EXPECT_TRUE(delegateCalls().names.empty());
}

}  // namespace

}  // namespace inKOVAUIDelegateEHTest
