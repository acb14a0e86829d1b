/*
 * Loads a dialog's widgets from one shared model and stores them back into it.
 * registerSampleDialog ties the panel class to its controller, observer and layout, and has to run
 * before the key from sampleDialogResource can find that layout. The controller fills the widgets
 * from the model, checks name and quantity, and copies the widgets back on apply. The observer
 * writes the alert's answer into the same model at once, whether or not the dialog is applied
 * later. Widget IDs are the link between the layout and both classes.
 */
#pragma once
// The gallery's sample dialog: one widget of every kind the toolkit has, a controller that fills
// and checks them, and an observer that shows an alert from a button. The UI toolkit's tests drive
// it as their test dialog; tools/ui-gallery drives it for a person to look at.
#include <string>

#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/DropDownSources.h"
#include "host/ui/Layout.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"

namespace uigallery {

using namespace host::ui;

constexpr PluginID kGalleryPlugIn = 0x7f000;
constexpr ResourceID kSampleDialogID = 100;
constexpr host::ClassID kSampleDialogPanelBoss = 0x7f010;

// Widget IDs of the sample dialog.
constexpr WidgetID kNameLabelID = 0x7f001;
constexpr WidgetID kNameID = 0x7f002;
constexpr WidgetID kQuantityID = 0x7f003;
constexpr WidgetID kBoldID = 0x7f004;
constexpr WidgetID kSizeGroupID = 0x7f005;
constexpr WidgetID kSmallID = 0x7f006;
constexpr WidgetID kLargeID = 0x7f007;
constexpr WidgetID kColourID = 0x7f008;
constexpr WidgetID kStrokeID = 0x7f009;
constexpr WidgetID kZoomID = 0x7f00a;
constexpr WidgetID kIconID = 0x7f00b;
constexpr WidgetID kCodeID = 0x7f00c;      // read-only edit box
constexpr WidgetID kLockedID = 0x7f00d;    // disabled check box
constexpr WidgetID kHiddenID = 0x7f00e;    // hidden static text
constexpr WidgetID kAlertButtonID = 0x7f00f;
// The literal 0x7f012 is already the "Quantity:" label in sampleDialogLayout, so a new widget of
// this dialog cannot take it.
constexpr WidgetID kPreviewID = 0x7f011;   // custom view

// What the dialog shows and what OK stores.
struct SampleModel {
    std::u16string name = u"Catalogue";
    double quantity = 12;
    bool bold = true;
    bool large = false;
    std::u16string colour = u"Cyan";
    host::ClassID stroke = host::kSolidPathStrokerBoss;
    int32_t zoom = 40;
    // Stays 0 until the alert has been answered.
    int alertAnswer = 0;
    int applied = 0;
    int cancelled = 0;
};

// One instance serves the whole program, so applied values and counts carry over to the next
// opening. A caller that needs the defaults again has to assign a fresh SampleModel.
inline SampleModel& sampleModel()
{
    static SampleModel model;
    return model;
}

class SampleDialogController : public CDialogController {
public:
    void InitializeDialogFields(ActiveContext*) override
    {
        const SampleModel& model = sampleModel();
        SetTextControlData(kNameID, model.name);
        if (auto* quantity = widgetData<TextValue>(kQuantityID))
            quantity->SetTextValue(model.quantity, true, false);
        SetTriStateControlData(kBoldID, model.bold);
        // The radio pair is stored as one bool: with the default large = false this sets kSmallID,
        // and ApplyDialogFields reads back kLargeID alone.
        SetTriStateControlData(model.large ? kLargeID : kSmallID, true);
        if (Widget* colour = findDialogWidget(kColourID)) {
            // The list gets its entries before the stored name is set on it.
            fillUIColorNames(colour);
            colour->query<TextControlData>()->SetString(model.colour, true, false);
        }
        StrokeTypeSource::Fill(findDialogWidget(kStrokeID), model.stroke);
        if (auto* zoom = widgetData<CounterControlData>(kZoomID))
            zoom->SetValue(model.zoom, true, false);
        // A fixed text that is not part of the model; ApplyDialogFields does not read it back.
        SetTextControlData(kCodeID, u"KV-0042");
    }

    // Returns the ID of the first widget that fails, or kDefaultWidgetId when both checks pass.
    // With an empty name and a quantity of 0 the answer is kNameID, because the name is tested
    // first.
    WidgetID ValidateDialogFields(ActiveContext*) override
    {
        if (GetTextControlData(kNameID).empty())
            return kNameID;
        const auto* quantity = widgetData<TextValue>(kQuantityID);
        bool valid = false;
        // The order of the tests matters: GetTextValue sets valid, so valid may be read only after
        // the call. A quantity of 12 passes if it is reported valid; 0 or -3 fails, and so does a
        // missing widget.
        if (!quantity || quantity->GetTextValue(nullptr, &valid) <= 0 || !valid)
            return kQuantityID;
        return kDefaultWidgetId;
    }

    // Checks nothing itself, so the rules for name and quantity hold in the model only if
    // ValidateDialogFields has passed first.
    void ApplyDialogFields(ActiveContext*, WidgetID) override
    {
        SampleModel& model = sampleModel();
        model.name = GetTextControlData(kNameID);
        model.quantity = widgetData<TextValue>(kQuantityID)->GetTextValue();
        model.bold = GetTriStateControlData(kBoldID);
        model.large = GetTriStateControlData(kLargeID);
        model.colour = GetTextControlData(kColourID);
        model.stroke = StrokeTypeSource::GetSelected(findDialogWidget(kStrokeID));
        model.zoom = widgetData<CounterControlData>(kZoomID)->GetValue();
        ++model.applied;
    }

    // Edits stay in the widgets until ApplyDialogFields, so there is nothing to undo here. An
    // alert answer already stored is kept.
    void UserCancelled() override { ++sampleModel().cancelled; }

    // Counterpart of the Fill in InitializeDialogFields. ApplyDialogFields still reads the
    // selection from this list, so it must not be given back before then.
    void ClosingDialog() override { StrokeTypeSource::GiveBack(findDialogWidget(kStrokeID)); }

private:
    // Gives null when the dialog has no widget with the ID, which lets callers skip or reject that
    // field.
    template <class T>
    T* widgetData(WidgetID id) const
    {
        Widget* widget = findDialogWidget(id);
        return widget ? widget->query<T>() : nullptr;
    }
};

// Shows an alert when the alert button is pressed; OK and Cancel are the host's.
class SampleDialogObserver : public CDialogObserver {
public:
    void AutoAttach() override
    {
        AttachToWidget(kAlertButtonID, IID_IBOOLEANCONTROLDATA);
        CDialogObserver::AutoAttach();
    }
    void AutoDetach() override
    {
        // Has to name the same widget and protocol as the attach in AutoAttach, or that attachment
        // would remain.
        DetachFromWidget(kAlertButtonID, IID_IBOOLEANCONTROLDATA);
        CDialogObserver::AutoDetach();
    }
    void Update(host::ClassID message, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override
    {
        const auto* view = subject ? subject->query<ControlView>() : nullptr;
        // Other messages from the alert button, and those without a subject or view, fall through
        // to the base class.
        if (view && view->GetWidgetID() == kAlertButtonID && message == kTrueStateMessage) {
            sampleModel().alertAnswer =
                Alerts::ModalAlert(u"Apply the sample settings to every page?", {u"Yes", u"No"}, 1, AlertIcon::Caution);
            return;
        }
        CDialogObserver::Update(message, subject, protocol, changedBy);
    }
};

// The sample dialog's layout: 360 × 300 points.
inline WidgetEntry sampleDialogLayout()
{
    using host::PMRect;
    WidgetEntry root(kSampleDialogPanelBoss, 0x7f000, {0, 0, 360, 300}, u"$$$/Gallery/SampleTitle");
    // Frames are left, top, right, bottom within the parent. The radio buttons therefore count
    // from their group panel: Large at {120, 0, 240, 25} in the panel at {10, 70, 250, 95} covers
    // x 130 to 250 and y 70 to 95 of the dialog. Texts that start with $$$/ are keys for the
    // strings added in registerSampleDialog; the others are literal.
    root.with({
        {kStaticTextWidgetBoss, kNameLabelID, {10, 10, 80, 30}, u"$$$/Gallery/Name"},
        {kEditBoxWidgetBoss, kNameID, {90, 10, 250, 30}},
        {kStaticTextWidgetBoss, 0x7f012, {10, 40, 80, 60}, u"Quantity:"},
        {kNumberEditBoxWidgetBoss, kQuantityID, {90, 40, 160, 60}},
        {kCheckBoxWidgetBoss, kBoldID, {170, 40, 250, 60}, u"Bold"},
        WidgetEntry(kGenericPanelWidgetBoss, kSizeGroupID, {10, 70, 250, 95})
            .with({{kRadioButtonWidgetBoss, kSmallID, {0, 0, 110, 25}, u"Small"},
                   {kRadioButtonWidgetBoss, kLargeID, {120, 0, 240, 25}, u"Large"}}),
        {kDropDownListWidgetBoss, kColourID, {10, 105, 170, 125}},
        {kDropDownListWidgetBoss, kStrokeID, {180, 105, 340, 125}},
        {kScrollBarWidgetBoss, kZoomID, {10, 135, 250, 150}},
        WidgetEntry(kIconWidgetBoss, kIconID, {260, 10, 340, 90}).withImage(u"product"),
        WidgetEntry(kEditBoxWidgetBoss, kCodeID, {10, 160, 170, 180}).readOnlyBox(),
        WidgetEntry(kCheckBoxWidgetBoss, kLockedID, {180, 160, 340, 180}, u"Locked").disabled(),
        WidgetEntry(kStaticTextWidgetBoss, kHiddenID, {10, 190, 170, 210}, u"Hidden note").hidden(),
        {kCustomViewWidgetBoss, kPreviewID, {180, 190, 340, 250}},
        {kButtonWidgetBoss, kAlertButtonID, {10, 260, 110, 285}, u"Alert..."},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {170, 260, 250, 285}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {260, 260, 340, 285}, u"OK"},
    });
    return root;
}

// Registers the sample dialog's class, implementations, layout and texts (once).
inline void registerSampleDialog()
{
    WidgetClasses& classes = WidgetClasses::current();
    // The guard covers the class and its two interfaces; the layout and strings below are passed
    // on again at each call.
    if (!classes.isRegistered(kSampleDialogPanelBoss)) {
        classes.defineClass(kSampleDialogPanelBoss, kDialogPanelBoss, "SampleDialogPanel");
        // The factory makes a new controller each time it is called, so anything that must outlast
        // a dialog belongs in sampleModel.
        classes.addInterface(kSampleDialogPanelBoss, IID_IDIALOGCONTROLLER,
                             [] { return std::make_unique<SampleDialogController>(); });
        classes.addInterface(kSampleDialogPanelBoss, IID_IOBSERVER, [] { return std::make_unique<SampleDialogObserver>(); });
    }
    Layouts::current().registerLayout({{"", kGalleryPlugIn, kViewRsrcType, kSampleDialogID}, sampleDialogLayout()});
    host::Session& session = host::Session::current();
    session.addString("en", u"$$$/Gallery/SampleTitle", u"Sample settings");
    session.addString("en", u"$$$/Gallery/Name", u"Name:");
}

// Uses the same plug-in and resource IDs under which registerSampleDialog files the layout; the
// two have to change together.
inline ResourceKey sampleDialogResource()
{
    return Layouts::resourceFor(kGalleryPlugIn, kSampleDialogID);
}

} // namespace uigallery
