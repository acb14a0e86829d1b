// Dialogs of the headless UI toolkit driven end to end by queued steps: the sample dialog with a
// widget of every kind, validation, OK, Cancel, an alert inside, nested and modeless dialogs,
// alerts and choosers answered by the driver.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "tools/ui-gallery/SampleDialog.h"

namespace UIDialogsTest {

using namespace host;
using namespace host::ui;
using namespace uigallery;

// Counts what the dialog's life calls, in order.
std::vector<std::string>& lifecycle()
{
    // One list per process, created on first use and shared by the controller, the observer and
    // the test bodies, so entries from different objects come out in true call order. SetUp
    // empties it; a test that opens several dialogs clears it in between.
    static std::vector<std::string> calls;
    return calls;
}

// The document of the context each controller call was given (null: no context at all).
std::vector<const Database*>& contextDocuments()
{
    // SetUp does not clear this list, so a test that reads it has to clear it just before opening
    // its dialog.
    static std::vector<const Database*> documents;
    return documents;
}

// Called first in the three controller methods that receive a context, so one dialog ended with OK
// adds three entries: init, validate, apply.
void noteContext(const ActiveContext* context)
{
    // The all-ones pointer marks a missing context and keeps it apart from a context whose
    // document is null. It is only ever compared, never dereferenced.
    contextDocuments().push_back(context ? context->GetContextDocument() : reinterpret_cast<const Database*>(-1));
}

// None of the overrides call the base class, so the logging dialog neither fills nor checks
// fields; it only leaves a trace in lifecycle() and contextDocuments().
class LoggingController : public CDialogController {
public:
    void InitializeDialogFields(ActiveContext* context) override
    {
        noteContext(context);
        lifecycle().push_back("init");
    }
    WidgetID ValidateDialogFields(ActiveContext* context) override
    {
        noteContext(context);
        lifecycle().push_back("validate");
        // Returning kDefaultWidgetId names no offending widget, so OK goes on to
        // ApplyDialogFields; the sample dialog's refusals instead leave the offending field
        // selected and the dialog open.
        return kDefaultWidgetId;
    }
    // The id is that of the widget that ended the dialog: a double click on 0x7e812 passes its own
    // id to ProcessOK and is logged here as "apply 0x7e812".
    void ApplyDialogFields(ActiveContext* context, WidgetID id) override
    {
        noteContext(context);
        lifecycle().push_back("apply " + widgetIDText(id));
    }
    void UserCancelled() override { lifecycle().push_back("cancelled"); }
    void ClosingDialog() override { lifecycle().push_back("closing"); }
};

// Adds one button to what the base observer handles. Attach and detach must stay mirror images,
// with the same widget and the same protocol, and both still call the base so that its own widgets
// are handled.
class LoggingObserver : public CDialogObserver {
public:
    void AutoAttach() override
    {
        lifecycle().push_back("attach");
        AttachToWidget(0x7e811, IID_IBOOLEANCONTROLDATA);
        CDialogObserver::AutoAttach();
    }
    void AutoDetach() override
    {
        lifecycle().push_back("detach");
        DetachFromWidget(0x7e811, IID_IBOOLEANCONTROLDATA);
        CDialogObserver::AutoDetach();
    }
    // Messages are told apart by the widget that sent them. Only button 0x7e811 is handled here,
    // and the early return keeps it from the base; all other messages are passed on.
    void Update(ClassID message, Subject* subject, InterfaceID protocol, void* data) override
    {
        const auto* view = subject->query<ControlView>();
        if (view->GetWidgetID() == 0x7e811) {
            // The button opens the sample dialog on top (nested modal).
            if (Dialog* inner = DialogMgr::current().CreateNewDialog(sampleDialogResource()))
                inner->Open();
            return;
        }
        CDialogObserver::Update(message, subject, protocol, data);
    }
};

// A double click on a widget ends its dialog as OK does, through the observer's OK processing.
class DoubleClickClosesEH : public CEventHandler {
public:
    // Climbs from the widget to the dialog's controller, then asks that same object for its
    // observer. This works because kLoggingPanel carries both interfaces. If a link is missing,
    // the event is reported as not handled.
    bool ButtonDblClk(Event*) override
    {
        auto* parent = query<WidgetParent>();
        auto* controller = parent ? parent->QueryParentFor<DialogController>() : nullptr;
        auto* observer = controller ? dynamic_cast<CDialogObserver*>(controller->query<Observer>()) : nullptr;
        if (!observer)
            return false;
        // Passing this widget's id, rather than the OK button's, is what lets the test see which
        // widget ended the dialog.
        observer->ProcessOK(GetWidget()->GetWidgetID());
        return true;
    }
};

constexpr ClassID kLoggingPanel = 0x7e800;
constexpr ClassID kDoubleClickText = 0x7e801;
// Used twice: in the key the layout is registered under, and as the id by which UIDriver::when
// queues steps for this dialog.
constexpr ResourceID kLoggingDialogID = 300;

class UIDialogs : public ::testing::Test {
protected:
    // The model, call log, alerts, driver and layouts are all reached through process-wide
    // accessors, so each test starts by putting them into a known state.
    void SetUp() override
    {
        registerSampleDialog();
        sampleModel() = SampleModel();
        lifecycle().clear();
        Session::current().clearAlerts();
        // Turns a driver complaint into a non-fatal test failure, which also lets tests catch an
        // expected one with EXPECT_NONFATAL_FAILURE.
        UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        WidgetClasses& classes = WidgetClasses::current();
        // Classes already defined are not defined again. Only kLoggingPanel is checked, so
        // kDoubleClickText has to be defined in the same block.
        if (!classes.isRegistered(kLoggingPanel)) {
            classes.defineClass(kLoggingPanel, kDialogPanelBoss, "LoggingPanel");
            classes.addInterface(kLoggingPanel, IID_IDIALOGCONTROLLER, [] { return std::make_unique<LoggingController>(); });
            classes.addInterface(kLoggingPanel, IID_IOBSERVER, [] { return std::make_unique<LoggingObserver>(); });
            classes.defineClass(kDoubleClickText, kStaticTextWidgetBoss, "DoubleClickText");
            classes.addInterface(kDoubleClickText, IID_IEVENTHANDLER, [] { return std::make_unique<DoubleClickClosesEH>(); });
        }
        // Outside the guard above, so the layout is registered anew for every test.
        Layouts::current().registerLayout(
            {{"", kGalleryPlugIn, kViewRsrcType, kLoggingDialogID},
             WidgetEntry(kLoggingPanel, 0x7e810, {0, 0, 200, 100}, u"Logging")
                 .with({{kButtonWidgetBoss, 0x7e811, {10, 10, 90, 30}, u"More"},
                        {kDoubleClickText, 0x7e812, {10, 40, 90, 60}, u"Entry"},
                        {kButtonWidgetBoss, kOKButtonWidgetID, {110, 70, 190, 90}, u"OK"}})});
    }
    void TearDown() override { resetToolkit(false); }
    // For a modal dialog, Open() returns only after the queued steps have run and the dialog has
    // ended, so steps must be queued before this call. The closed dialog can still be asked for
    // its result. If creation fails, a failure is recorded and null returned.
    static Dialog* openSample(Dialog::Modality modality = Dialog::Modality::Modal)
    {
        Dialog* dialog = DialogMgr::current().CreateNewDialog(sampleDialogResource(), modality);
        EXPECT_NE(dialog, nullptr) << DialogMgr::current().lastError();
        if (dialog)
            dialog->Open();
        return dialog;
    }
};

TEST_F(UIDialogs, OKRefusedByValidationKeepsTheDialogOpenThenApplies)
{
    // The steps below capture this by reference and run inside openSample(), so it has to be
    // declared in the test body and outlive that call.
    std::vector<WidgetID> selectedAfterRefusal;
    UIDriver::current()
        .when(kSampleDialogID)
        .run([](WidgetDriver& user) {
            // What the dialog shows when it opens, as the controller filled it.
            EXPECT_EQ(user.text(kNameLabelID), u"Name:");
            EXPECT_EQ(user.text(kNameID), u"Catalogue");
            EXPECT_DOUBLE_EQ(user.value(kQuantityID), 12);
            EXPECT_EQ(user.state(kBoldID), kSelected);
            EXPECT_EQ(user.state(kSmallID), kSelected);
            EXPECT_EQ(user.text(kColourID), u"Cyan");
            EXPECT_EQ(user.text(kStrokeID), u"Solid");
            EXPECT_EQ(user.value(kZoomID), 40);
            EXPECT_FALSE(user.visible(kHiddenID));
            EXPECT_FALSE(user.enabled(kLockedID));
            EXPECT_EQ(DialogMgr::current().frontTitle(), u"Sample settings");
        })
        .type(kNameID, u"")
        .pressOK()
        .run([&](WidgetDriver& user) {
            // A fatal assertion inside a step leaves only that lambda; the remaining steps and the
            // test body still go on.
            ASSERT_TRUE(user.dialog()->IsOpen());
            selectedAfterRefusal.push_back(user.dialog()->selectedWidget());
        })
        .type(kNameID, u"Spring")
        .type(kQuantityID, u"0")
        .pressOK()
        .run([&](WidgetDriver& user) { selectedAfterRefusal.push_back(user.dialog()->selectedWidget()); })
        .type(kQuantityID, u"3.5")
        .click(kBoldID)
        .click(kLargeID)
        .selectText(kColourID, u"Red")
        .selectText(kStrokeID, u"Dashed")
        .select(kZoomID, 75)
        .type(kCodeID, u"refused")
        .click(kLockedID)
        .pressOK();
    Dialog* dialog = openSample();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsOpen());
    // Results across these tests: 1 for OK, 2 for cancel, 3 for a dialog closed by its observer's
    // CloseDialog().
    EXPECT_EQ(dialog->result(), 1);
    // The empty name is refused first and selects the name field; with the name mended, quantity 0
    // is refused and selects the quantity field.
    EXPECT_EQ(selectedAfterRefusal, (std::vector<WidgetID>{kNameID, kQuantityID}));
    const SampleModel& model = sampleModel();
    // OK was pressed three times, but the two refused presses must not reach the model.
    EXPECT_EQ(model.applied, 1);
    EXPECT_EQ(model.name, u"Spring");
    EXPECT_DOUBLE_EQ(model.quantity, 3.5);
    // Bold was selected when the dialog opened, so the single click turned it off.
    EXPECT_FALSE(model.bold);
    EXPECT_TRUE(model.large);
    EXPECT_EQ(model.colour, u"Red");
    EXPECT_EQ(model.stroke, kDashedPathStrokerBoss);
    EXPECT_EQ(model.zoom, 75);
    EXPECT_EQ(DialogMgr::current().GetFrontDialog(), nullptr);
    // Steps on widgets that do not accept input are noted as refused and change nothing, while
    // later steps still run: the OK after these two is the one that applies. The prefix 100 is the
    // dialog's resource id.
    const auto& transcript = UIDriver::current().transcript();
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "100: type 'refused' into 0x7f00c (refused)"),
              transcript.end());
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "100: click 0x7f00d (refused)"), transcript.end());
}

TEST_F(UIDialogs, CancelAndAnAlertInsideTheDialog)
{
    UIDriver& driver = UIDriver::current();
    // Queued before the dialog opens, because the alert is raised and answered while the click on
    // its button is being run. Buttons count from 1, so 2 means "No".
    driver.answerAlert(2);
    driver.when(kSampleDialogID).type(kNameID, u"Changed").click(kAlertButtonID).cancel();
    Dialog* dialog = openSample();
    EXPECT_EQ(dialog->result(), 2);
    EXPECT_EQ(sampleModel().applied, 0);
    EXPECT_EQ(sampleModel().cancelled, 1);
    // The typed "Changed" stayed in the widget; cancelling leaves the model at its initial name.
    EXPECT_EQ(sampleModel().name, u"Catalogue");
    EXPECT_EQ(sampleModel().alertAnswer, 2);
    ASSERT_EQ(Session::current().alerts().size(), 1u);
    const AlertRecord& alert = Session::current().alerts()[0];
    EXPECT_EQ(alert.kind, AlertKind::Warning);
    EXPECT_EQ(alert.buttons, (std::vector<std::u16string>{u"Yes", u"No"}));
    EXPECT_EQ(alert.answer, 2);
}

TEST_F(UIDialogs, ControllersAreGivenTheActiveContext)
{
    Session& session = Session::current();
    const ResourceKey logging = Layouts::resourceFor(kGalleryPlugIn, kLoggingDialogID);
    // Opens the logging dialog once and ends it with OK. The return type is deduced without the
    // reference, so each call yields its own copy of the list, which the next call's clear()
    // cannot touch.
    const auto openAndOK = [&] {
        contextDocuments().clear();
        UIDriver::current().when(kLoggingDialogID).pressOK();
        DialogMgr::current().CreateNewDialog(logging)->Open();
        return contextDocuments();
    };
    // No document: a context without one; the front document alone; the front window's document.
    using Documents = std::vector<const Database*>;
    // Three nulls mean that a context was given each time but had no document; a missing context
    // would show as the all-ones marker.
    EXPECT_EQ(openAndOK(), (Documents{nullptr, nullptr, nullptr}));
    Database* windowed = session.newDocument();
    Database* front = session.newDocument();
    // Neither document has a window yet, so the one created last counts as the front one.
    EXPECT_EQ(openAndOK(), (Documents{front, front, front}));
    session.openLayoutWindow(windowed);
    // A layout window outranks the front document: the older document is now reported, although
    // the newer one is still open.
    EXPECT_EQ(openAndOK(), (Documents{windowed, windowed, windowed}));
    session.closeDocument(front);
    session.closeDocument(windowed);
}

TEST_F(UIDialogs, LifecycleOrderNestedModalAndDoubleClickAsOK)
{
    UIDriver& driver = UIDriver::current();
    // The click opens the sample dialog and returns only once that has closed, so the double click
    // reaches the outer dialog afterwards.
    driver.when(kLoggingDialogID).click(0x7e811).doubleClick(0x7e812);
    driver.when(kSampleDialogID).run([](WidgetDriver& user) {
        lifecycle().push_back("inner open, front " + std::to_string(DialogMgr::current().GetFrontDialog()->resource().id));
        EXPECT_EQ(DialogMgr::current().openDialogs().size(), 2u);
        // Ends only the inner dialog. Its apply is what sets sampleModel().applied to 1; the
        // logging controller never touches the model.
        user.pressOK();
    });
    Dialog* dialog = DialogMgr::current().CreateNewDialog(Layouts::resourceFor(kGalleryPlugIn, kLoggingDialogID));
    ASSERT_NE(dialog, nullptr);
    dialog->Open();
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_EQ(sampleModel().applied, 1);
    EXPECT_EQ(lifecycle(), (std::vector<std::string>{"init", "attach", "inner open, front 100", "validate",
                                                      "apply 0x7e812", "closing", "detach"}));
    // Cancel: UserCancelled, ClosingDialog, AutoDetach; there is no Cancel button, so the window's
    // close box.
    lifecycle().clear();
    driver.when(kLoggingDialogID).cancel();
    DialogMgr::current().CreateNewDialog(Layouts::resourceFor(kGalleryPlugIn, kLoggingDialogID))->Open();
    EXPECT_EQ(lifecycle(), (std::vector<std::string>{"init", "attach", "cancelled", "closing", "detach"}));
    // A button of the dialog's own may end it without OK's validation or applying.
    lifecycle().clear();
    driver.when(kLoggingDialogID).run([](WidgetDriver& user) {
        // The observer sits on the dialog's panel, not on the dialog object, so it is fetched from
        // there.
        auto* observer = dynamic_cast<CDialogObserver*>(user.dialog()->GetDialogPanel()->query<Observer>());
        observer->CloseDialog();
    });
    Dialog* closed = DialogMgr::current().CreateNewDialog(Layouts::resourceFor(kGalleryPlugIn, kLoggingDialogID));
    closed->Open();
    EXPECT_EQ(closed->result(), 3);
    EXPECT_EQ(lifecycle(), (std::vector<std::string>{"init", "attach", "closing", "detach"}));
}

TEST_F(UIDialogs, ModelessDialogFoundLaterAndClosed)
{
    Dialog* dialog = openSample(Dialog::Modality::Modeless);
    // Unlike a modal dialog, a modeless one stays open after Open() returns, and having no queued
    // steps is not a failure.
    ASSERT_TRUE(dialog->IsOpen());
    EXPECT_TRUE(UIDriver::current().failures().empty());
    Dialog* found = DialogMgr::current().findOpenDialog(kSampleDialogID);
    ASSERT_EQ(found, dialog);
    EXPECT_EQ(DialogMgr::current().GetFrontDialog(), dialog);
    // With no queue involved, the test drives the open dialog directly; each call acts at once.
    WidgetDriver user(*found);
    user.type(kNameID, u"Later");
    EXPECT_TRUE(user.pressOK());
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(sampleModel().name, u"Later");
    EXPECT_EQ(DialogMgr::current().findOpenDialog(kSampleDialogID), nullptr);
}

TEST_F(UIDialogs, ModalDialogWithoutStepsFailsItsTestAndIsCancelled)
{
    UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    Dialog* dialog = nullptr;
    // The macro expects exactly one non-fatal failure containing this text, and the failure
    // handler supplies it during Open(). The assignment inside it still takes effect, so the
    // dialog can be examined below.
    EXPECT_NONFATAL_FAILURE(dialog = openSample(),
                            "modal dialog 100 'Sample settings' opened with no steps queued for resource 100");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsOpen());
    // The driver cancels a dialog it has no steps for, so Open() returns instead of waiting for a
    // user, and the controller sees an ordinary cancel.
    EXPECT_EQ(dialog->result(), 2);
    EXPECT_EQ(sampleModel().cancelled, 1);
    // Steps that leave the dialog open fail too.
    UIDriver::current().when(kSampleDialogID).type(kNameID, u"x");
    EXPECT_NONFATAL_FAILURE(openSample(), "still open after its steps; cancelled");
}

TEST_F(UIDialogs, DialogsMadeFromLayoutsOnly)
{
    DialogMgr& manager = DialogMgr::current();
    EXPECT_EQ(manager.CreateNewDialog(Layouts::resourceFor(kGalleryPlugIn, 999)), nullptr);
    EXPECT_EQ(manager.lastError(), "no layout for resource 999 of plug-in 0x7f000");
    // The opener's flag and title go on the panel's bool data and the window before it opens.
    Dialog* dialog = manager.CreateNewDialog(sampleDialogResource());
    ASSERT_NE(dialog, nullptr);
    dialog->GetDialogPanel()->query<ui::BoolData>()->Set(true);
    dialog->GetWindow()->SetTitle(u"Other title");
    UIDriver::current().when(kSampleDialogID).run([](WidgetDriver& user) {
        EXPECT_TRUE(user.dialog()->GetDialogPanel()->query<ui::BoolData>()->Get());
        EXPECT_EQ(DialogMgr::current().frontTitle(), u"Other title");
        // Only the caption changes; the button keeps its id, and pressOK() still ends the dialog
        // with result 1.
        user.widget(kOKButtonWidgetID)->query<TextControlData>()->SetString(u"Save");
        EXPECT_EQ(user.text(kOKButtonWidgetID), u"Save");
        user.pressOK();
    });
    dialog->Open();
    EXPECT_EQ(dialog->result(), 1);
    Session::current().setUtilityAvailable(IID_IDIALOGMGR, false);
    // query() can yield null when the utility is made unavailable, so code using it has to check;
    // after resetFaults() it returns the same manager again.
    EXPECT_EQ(DialogMgr::query(), nullptr);
    Session::current().resetFaults();
    EXPECT_EQ(DialogMgr::query(), &manager);
}

TEST_F(UIDialogs, AlertsQuestionsAndChoosersTakeQueuedAnswersAndAreRecorded)
{
    UIDriver& driver = UIDriver::current();
    // Nothing queued: the default button; a chooser is cancelled.
    EXPECT_EQ(Alerts::ModalAlert(u"Saved.", {u"OK"}, 1, AlertIcon::Note), 1);
    EXPECT_EQ(Alerts::ModalAlert(u"Replace?", {u"Replace", u"Keep", u"Cancel"}, 2, AlertIcon::Stop), 2);
    std::string path;
    EXPECT_FALSE(Alerts::ChooseFolder(u"Process folder", path));
    // Answers are used up in the order queued: 3 goes to "Replace?", 1 to "Continue?", then the
    // three chooser answers to the save, open and folder choosers in turn.
    driver.answerAlert(3);
    driver.answerAlert(1);
    driver.answerChooser("/tmp/out/document.indd");
    // An empty optional cancels one chooser and takes up a place in the queue, so the next path
    // goes to the folder chooser and not to this one.
    driver.answerChooser(std::nullopt);
    driver.answerChooser("/tmp/templates");
    EXPECT_EQ(Alerts::ModalAlert(u"Replace?", {u"Replace", u"Keep", u"Cancel"}, 1, AlertIcon::Caution), 3);
    EXPECT_EQ(Alerts::ModalQuestion(u"Continue?", {u"Yes", u"No"}, 2), 1);
    EXPECT_TRUE(Alerts::ChooseSaveFile(u"Save as", u"document", {{u"indd", u"Documents"}}, path));
    EXPECT_EQ(path, "/tmp/out/document.indd");
    EXPECT_FALSE(Alerts::ChooseDocument(u"Open", {}, path));
    EXPECT_TRUE(Alerts::ChooseFolder(u"Templates", path));
    EXPECT_EQ(path, "/tmp/templates");

    const auto& alerts = Session::current().alerts();
    // Alerts, questions and choosers share one list in call order: three from the unanswered
    // calls, then five from the answered ones.
    ASSERT_EQ(alerts.size(), 8u);
    EXPECT_EQ(alerts[1].kind, AlertKind::Error);
    EXPECT_EQ(alerts[2].kind, AlertKind::Chooser);
    // For a chooser, answer 0 records a cancel and 1 a chosen path, as the save chooser at index 5
    // shows.
    EXPECT_EQ(alerts[2].answer, 0);
    EXPECT_EQ(alerts[4].kind, AlertKind::Question);
    // A chooser has no buttons, so this field holds the suggested name followed by its file
    // filter, written as label and pattern.
    EXPECT_EQ(alerts[5].buttons, (std::vector<std::u16string>{u"document", u"Documents (*.indd)"}));
    EXPECT_EQ(alerts[5].answer, 1);
    const auto& transcript = driver.transcript();
    EXPECT_EQ(transcript[5], "save file chooser 'Save as' [document|Documents (*.indd)] -> /tmp/out/document.indd");
    // An answer that names no button is the test's mistake: reported, the default taken.
    driver.answerAlert(4);
    // The inner comparison passes, since default button 2 is returned, which leaves the driver's
    // report as the single failure the outer macro needs.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(Alerts::ModalAlert(u"Two", {u"A", u"B"}, 2), 2), "answer 4 for alert 'Two'");
    // Icon 4 is a question's: the alert is recorded as one.
    EXPECT_EQ(static_cast<int>(AlertIcon::Question), 4);
    EXPECT_EQ(Alerts::ModalAlert(u"Include?", {u"Yes", u"No"}, 1, AlertIcon::Question), 1);
    EXPECT_EQ(Session::current().alerts().back().kind, AlertKind::Question);
}

} // namespace UIDialogsTest
