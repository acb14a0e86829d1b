/*
 * Collects the options of a new text tag in one record and creates the tag on OK. The dialog's
 * flag chooses between a repeat and a condition tag, and the rows decide from the record whether
 * they are shown. While the dialog is open each update moves the shown fields into the record and
 * the record back into the rows; ApplyDialogFields does a last store and hands the record to the
 * logic command. InitializeDialogFields must run first, since it sets the tag type and activates
 * the rows.
 */
#include "inKOVAUITextTagOptionsDialog.h"

#include "IinKOVALogicCmd.h"
#include "IinKOVAUISuite.h"
#include "goxLogError.h"
#include "goxLogMessage.h"
#include "host/Presentation.h"
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"

using TagOptions = inKOVAUITextTagOptionsDialogController;
using goxRO = goxRepeatOptionsData;

// Most rows are bound to a getter and setter pair, of goxPlaceData or of its repeat options, so
// one row class can serve several fields; the default text row gets just its widget IDs. The order
// of fRows is the order on screen, and its pointers lead to members of this same object.
inKOVAUITextTagOptionsDialogController::inKOVAUITextTagOptionsDialogController()
    : fDeleteBeforeRow(kDeleteBeforeLabel, kDeleteBefore, &goxPlaceData::getDeleteBefore, &goxPlaceData::setDeleteBefore),
      fDeleteAfterRow(kDeleteAfterLabel, kDeleteAfter, &goxPlaceData::getDeleteAfter, &goxPlaceData::setDeleteAfter),
      fDefaultTextRow(kDefaultTextLabel, kDefaultText),
      fSeparatorRow(kSeparatorLabel, kSeparator, &goxPlaceData::getRepeatSeparator, &goxPlaceData::setRepeatSeparator),
      fRequireAllRow(kRequireAll, &goxPlaceData::getRequireAll, &goxPlaceData::setRequireAll),
      fFirstLineRow(kFirstLineLabel, kFirstLine, &goxRO::getFirstLineStyle, &goxRO::setFirstLineStyle),
      fOddLineRow(kOddLineLabel, kOddLine, &goxRO::getOddLineStyle, &goxRO::setOddLineStyle),
      fEvenLineRow(kEvenLineLabel, kEvenLine, &goxRO::getEvenLineStyle, &goxRO::setEvenLineStyle),
      fLastOddLineRow(kLastOddLineLabel, kLastOddLine, &goxRO::getLastOddLineStyle, &goxRO::setLastOddLineStyle),
      fLastEvenLineRow(kLastEvenLineLabel, kLastEvenLine, &goxRO::getLastEvenLineStyle, &goxRO::setLastEvenLineStyle),
      fDataFilterRow(kDataFilterLabel, kDataFilter, &goxRO::getNodeFilter, &goxRO::setNodeFilter),
      fRows{&fDeleteBeforeRow, &fDeleteAfterRow, &fDefaultTextRow, &fSeparatorRow, &fRequireAllRow, &fFirstLineRow,
            &fOddLineRow,      &fEvenLineRow,    &fLastOddLineRow,  &fLastEvenLineRow, &fDataFilterRow}
{
}

void inKOVAUITextTagOptionsDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    const auto* boolData = query<host::ui::BoolData>();
    // A missing flag counts as false and gives a condition tag. The type is set before the loop
    // because adaptToState gets the record and answers whether the row is shown.
    fRecord.tagType = boolData && boolData->Get() ? goxPlaceData::Repeat : goxPlaceData::Condition;
    // Runs parallel to fRows: entry i tells whether row i is shown, which stackRows needs to leave
    // out the hidden ones.
    std::vector<bool> shown;
    for (KOVACTemplate::WidgetRow* row : fRows) {
        row->activate(adaptor);
        shown.push_back(row->adaptToState(fRecord, nullptr, nullptr));
    }
    const double position = KOVACTemplate::stackRows(fRows, shown, 5);
    // The buttons sit in the space below the last row.
    inKOVAWidget ok(host::ui::kOKButtonWidgetID, adaptor);
    // Both buttons get the same top, so they stay on one line whatever number of rows is shown.
    inKOVAWidget cancel(host::ui::kCancelButton_WidgetID, adaptor);
    ok.shiftTopTo(position);
    cancel.shiftTopTo(position);
    // The height follows from the same position, as the number of shown rows varies; the layout's
    // 400 is just a starting value.
    KOVACTemplate::fitBottom(query<host::ui::ControlView>(), position);
}

// The rows belong to the controller, while the adaptor passed in is an observer's. Hidden rows are
// attached as well and must be detached in the same way.
void inKOVAUITextTagOptionsDialogController::doAutoAttach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    for (KOVACTemplate::WidgetRow* row : fRows)
        row->autoAttach(adaptor);
}

void inKOVAUITextTagOptionsDialogController::doAutoDetach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    for (KOVACTemplate::WidgetRow* row : fRows)
        row->autoDetach(adaptor);
}

void inKOVAUITextTagOptionsDialogController::doUpdate(host::ClassID, host::ui::ControlView*)
{
    // The changed widget is not looked at: every shown row is stored. Storing finishes before any
    // row is adapted, since in a single pass an upper row would be adapted to a record that still
    // lacks the values of the rows below it.
    for (KOVACTemplate::WidgetRow* row : fRows)
        if (row->isShown())
            row->storeValue(fRecord, nullptr, nullptr);
    for (KOVACTemplate::WidgetRow* row : fRows)
        if (row->isShown())
            row->adaptToState(fRecord, nullptr, nullptr);
}

void inKOVAUITextTagOptionsDialogController::ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID)
{
    // The suite is reached through the context's selection, and a null at any step ends in the
    // same check. Nothing has been created by then.
    host::ui::SelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    IinKOVAUISuite* suite = selection ? selection->QueryIntegratorSuite<IinKOVAUISuite>() : nullptr;
    if (!suite) {
        goxAssert::method(GOX_SITE, "inKOVAUISuite");
        return;
    }
    IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
    if (!logicCmd) {
        goxAssert::method(GOX_SITE, "logicCmd");
        return;
    }
    // Unlike doUpdate this asks the hidden rows too, and it picks up what the fields hold at OK
    // even if no update came in for them.
    for (KOVACTemplate::WidgetRow* row : fRows)
        row->storeValue(fRecord, nullptr, nullptr);
    host::UIDRef story;
    int32_t start = 0;
    int32_t end = 0;
    // Fills in the story and the range that the new tag is to cover.
    suite->getCreateTextTag(story, start, end);
    logicCmd->createTag(story, start, end, fRecord.tagType, fRecord);
}

namespace inKOVAUITextTagOptionsLocal {

// Returns a factory instead of an object: each call of it builds a new T, so two dialogs do not
// share one controller and its record.
template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    return [] { return std::make_unique<T>(); };
}

} // namespace inKOVAUITextTagOptionsLocal

bool inKOVAUITextTagOptionsDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    using inKOVAUITextTagOptionsLocal::make;
    bool ok = registrar.defineWidgetClass(kinKOVATextTagOptionsDialogBoss, kDialogPanelBoss, "inKOVAUITextTagOptionsDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVATextTagOptionsDialogBoss, IID_IDIALOGCONTROLLER, make<TagOptions>());
    ok = ok && registrar.addWidgetInterface(kinKOVATextTagOptionsDialogBoss, IID_IOBSERVER, make<inKOVAUITextTagOptionsDialogObserver>());
    if (!ok)
        return false;
    // The rows' vertical places are the controller's; the layout gives their horizontal ones.
    WidgetEntry dialog(kinKOVATextTagOptionsDialogBoss, kinKOVATextTagOptionsDialogRsrcID, {0, 0, 360, 400});
    // Every widget is laid out at top 0 and height 20. Until InitializeDialogFields has stacked
    // them they lie on top of each other.
    std::vector<WidgetEntry> widgets;
    auto labelled = [&](host::ClassID valueClass, WidgetID label, WidgetID value, const char16_t* key) {
        widgets.push_back({kStaticTextWidgetBoss, label, {10, 0, 130, 20}, key});
        // Number fields start at 0, the counts of a fresh record.
        widgets.push_back({valueClass, value, {140, 0, 350, 20}, valueClass == kNumberEditBoxWidgetBoss ? u"0" : u""});
    };
    // The order of these entries does not set the order on screen, which comes from fRows. The IDs
    // must be those given to the rows in the constructor, or a row would not find its widgets.
    labelled(kNumberEditBoxWidgetBoss, kDeleteBeforeLabel, kDeleteBefore, u"0xa7b00kinKOVATTODeleteBeforeKey");
    labelled(kNumberEditBoxWidgetBoss, kDeleteAfterLabel, kDeleteAfter, u"0xa7b00kinKOVATTODeleteAfterKey");
    labelled(kEditBoxWidgetBoss, kDefaultTextLabel, kDefaultText, u"0xa7b00kinKOVATTODefaultTextKey");
    labelled(kEditBoxWidgetBoss, kSeparatorLabel, kSeparator, u"0xa7b00kinKOVATTORepeatSeparatorKey");
    // A check box carries its own label, so it spans the full width from 10 to 350 and has no
    // separate text widget.
    widgets.push_back({kCheckBoxWidgetBoss, kRequireAll, {10, 0, 350, 20}, u"0xa7b00kinKOVATTORequireAllKey"});
    labelled(kDropDownListWidgetBoss, kFirstLineLabel, kFirstLine, u"0xa7b00kinKOVATTOFirstLineKey");
    labelled(kDropDownListWidgetBoss, kOddLineLabel, kOddLine, u"0xa7b00kinKOVATTOOddLineKey");
    labelled(kDropDownListWidgetBoss, kEvenLineLabel, kEvenLine, u"0xa7b00kinKOVATTOEvenLineKey");
    labelled(kDropDownListWidgetBoss, kLastOddLineLabel, kLastOddLine, u"0xa7b00kinKOVATTOLastOddLineKey");
    labelled(kDropDownListWidgetBoss, kLastEvenLineLabel, kLastEvenLine, u"0xa7b00kinKOVATTOLastEvenLineKey");
    labelled(kDropDownListWidgetBoss, kDataFilterLabel, kDataFilter, u"0xa7b00kinKOVATTODataFilterKey");
    // The buttons are in no row; InitializeDialogFields finds them by these IDs and moves them
    // below the last shown row.
    widgets.push_back({kButtonWidgetBoss, kCancelButton_WidgetID, {180, 0, 260, 20}, u"Cancel"});
    widgets.push_back({kButtonWidgetBoss, kOKButtonWidgetID, {270, 0, 350, 20}, u"OK"});
    dialog.with(widgets);
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVATextTagOptionsDialogRsrcID}, std::move(dialog)});
}
