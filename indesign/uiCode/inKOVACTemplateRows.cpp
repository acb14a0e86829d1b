/*
 * Moves single values between a place data record and the widgets that show them, and works out
 * where the rows sit on the panel. The owner first binds a row through activate or autoAttach,
 * then passes the record to adaptToState, which picks a view state and loads the value when the
 * row may be edited. A change by the user comes back through storeValue, or through handleUpdate
 * for the transformation, which needs a search before there is anything to store. Getters and
 * setters held as member pointers let one row class serve several fields. stackRows and fitBottom
 * then close the gaps that hidden rows leave.
 */
#include "inKOVACTemplateRows.h"

#include <cmath>

#include "goxAttrTreeController.h"
#include "goxLogError.h"
#include "goxLogMessage.h"
#include "goxKOVAStringUtils.h"
#include "goxUIDBInterface.h"
#include "host/ui/WidgetData.h"
#include "inKOVAUITransSelectDialog.h"
#include "inKOVAUIUtils.h"

namespace KOVACTemplate {

// ---- base ----

WidgetRow::WidgetRow(inKOVAWidget& main, inKOVAWidget* second, inKOVAWidget* third)
{
    // The main widget has to go in first, because main() returns the front element. Derived rows
    // pass the addresses of their own members, which are not constructed yet at this point, so the
    // pointers may be kept here but not used.
    fWidgets.push_back(&main);
    if (second)
        fWidgets.push_back(second);
    if (third)
        fWidgets.push_back(third);
}

void WidgetRow::activate(const inKOVAPanelControlDataAdaptor& adaptor)
{
    for (inKOVAWidget* widget : fWidgets)
        widget->activate(adaptor);
}

// Only the main widget gets an observer. The labels are merely bound so that they can be shown,
// moved and disabled, and autoDetach undoes both halves in the same way.
void WidgetRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    main().attachObserver(adaptor);
    for (size_t i = 1; i < fWidgets.size(); ++i)
        fWidgets[i]->activate(adaptor);
}

void WidgetRow::autoDetach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    main().detachObserver(adaptor);
    for (size_t i = 1; i < fWidgets.size(); ++i)
        fWidgets[i]->deactivate();
}

bool WidgetRow::setViewState(ViewState state)
{
    for (inKOVAWidget* widget : fWidgets) {
        if (widget->isBound()) {
            widget->setVisible(state != 0);
            // The enabled state is touched only while the row is shown, so a hidden widget keeps
            // the one it had. The result depends on the state alone, not on whether a widget was
            // bound.
            if (state != 0)
                widget->setEnable(state == 2);
        } else if (widget->getWidgetID() != host::ui::kInvalidWidgetID) {
            goxLogMessage::error(GOX_SITE, "Should be active... %d\n", static_cast<int>(widget->getWidgetID()));
        }
    }
    return state != 0;
}

bool WidgetRow::adaptToState(const goxPlaceData& record, const inKOVAAttribTreeWidget*, host::ui::ControlView*)
{
    if (checkTagType(record.tagType)) {
        // Loading comes before showing, so the row never appears with the value of an earlier
        // record. setViewState is virtual, so a derived row can still adjust its widget
        // afterwards.
        loadValue(record);
        return setViewState(2);
    }
    return setViewState(0);
}

double WidgetRow::setTop(double top)
{
    double bottom = 0;
    for (inKOVAWidget* widget : fWidgets) {
        if (!widget->isBound())
            continue;
        widget->shiftTopTo(top);
        // The tallest widget decides the height of the row: with a field ending at 40 and its
        // label at 36, the result is 40.
        bottom = std::max(bottom, widget->getBottom());
    }
    return bottom;
}

bool WidgetRow::isShown() const
{
    for (const inKOVAWidget* widget : fWidgets)
        if (widget->isBound() && widget->isVisible())
            return true;
    return false;
}

bool WidgetRow::mayStore(host::ui::ControlView* changed) const
{
    return !changed || changed == main().getControlView();
}

// ---- text ----

TextEntryRow::TextEntryRow(host::ui::WidgetID labelID, host::ui::WidgetID textID, Getter getter, Setter setter)
    : WidgetRow(fText, &fLabel), fText(textID), fLabel(labelID), fGetter(getter), fSetter(setter)
{
}

void TextEntryRow::loadValue(const goxPlaceData& record)
{
    fText.setString((record.*fGetter)(), false);
}

void TextEntryRow::storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite*) const
{
    if (mayStore(changed))
        (record.*fSetter)(fText.getString());
}

FailTextRow::FailTextRow(host::ui::WidgetID labelID, host::ui::WidgetID textID)
    : TextEntryRow(labelID, textID, &goxPlaceData::getAttrDefaultText, &goxPlaceData::setAttrDefaultText)
{
}

// checkTagType is not consulted here, so the row is never hidden. A delete count of 2 gives state
// 1 and the field keeps its earlier text; with both counts at 0 the text is loaded and can be
// edited.
bool FailTextRow::adaptToState(const goxPlaceData& record, const inKOVAAttribTreeWidget*, host::ui::ControlView*)
{
    // A default text and the delete counts exclude each other.
    if (record.getDeleteBefore() > 0 || record.getDeleteAfter() > 0)
        return setViewState(1);
    loadValue(record);
    return setViewState(2);
}

// ---- number ----

PlaceDataNumberEntryRow::PlaceDataNumberEntryRow(host::ui::WidgetID labelID, host::ui::WidgetID numberID, Getter getter,
                                                 Setter setter)
    : WidgetRow(fNumber, &fLabel), fNumber(numberID), fLabel(labelID), fGetter(getter), fSetter(setter)
{
}

void PlaceDataNumberEntryRow::loadValue(const goxPlaceData& record)
{
    fNumber.setValue((record.*fGetter)(), false);
}

// The counterpart of FailTextRow::adaptToState. Both read the record and not each other's widgets,
// so after a store into one of these fields both rows have to be adapted again before the lock
// between them changes.
bool PlaceDataNumberEntryRow::adaptToState(const goxPlaceData& record, const inKOVAAttribTreeWidget*, host::ui::ControlView*)
{
    if (!record.getAttrDefaultText().empty())
        return setViewState(1);
    loadValue(record);
    return setViewState(2);
}

void PlaceDataNumberEntryRow::storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite*) const
{
    if (mayStore(changed))
        (record.*fSetter)(static_cast<int>(std::trunc(fNumber.getValue())));
}

// ---- transformation ----

TransformationRow::TransformationRow()
    : WidgetRow(fText, &fLabel), fText(kTransformationTextWidgetID), fLabel(kTransformationLabelWidgetID)
{
}

void TransformationRow::loadValue(const goxPlaceData& record)
{
    setTransformation(record.getAttribID());
    // The ID is taken from the record and not from fCurrent, so the controller receives it even
    // when the search found no candidate and cleared the row.
    goxAttrTreeController::it().transformationID = record.getAttribID().getTransformationID();
}

void TransformationRow::storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite*) const
{
    if (!mayStore(changed))
        return;
    record.setTransformationID(fCurrent.getID());
    // Read back from the record after the write, which keeps the controller and the record on the
    // same ID.
    goxAttrTreeController::it().transformationID = record.getAttribID().getTransformationID();
}

void TransformationRow::setTransformation()
{
    fCurrent = goxTransformation();
    // If this notification leads back into handleUpdate, the empty text makes it return before any
    // matching, so clearing the row cannot start another search.
    fText.setString(std::wstring(), true);
}

void TransformationRow::setTransformation(unsigned long index, bool generic)
{
    // The index counts in the lists as they were last filled by a search, by handleUpdate or by
    // setMatches, so it must be used before either list is filled again.
    const std::vector<goxTransformation>& list = generic ? fGeneric : fSpecific;
    if (index >= list.size())
        return;
    fCurrent = list[index];
    fText.setString(fCurrent.getName(), false);
}

void TransformationRow::setTransformation(const goxAttribID& attribute)
{
    const goxTransformation::ID& wanted = attribute.getTransformationID();
    if (fText.getString() == wanted.getID())
        return;
    // Reached with an empty ID only while some text is on show. A row that is already empty has
    // returned above and sends no needless notification.
    if (wanted.empty()) {
        setTransformation();
        return;
    }
    goxAttrTreeController& controller = goxAttrTreeController::it();
    fGeneric = controller.getGenericTransformations();
    for (unsigned long i = 0; i < fGeneric.size(); ++i) {
        if (fGeneric[i].getID() == wanted) {
            setTransformation(i, true);
            return;
        }
    }
    // Fetched only after the generic search has failed. On a generic hit fSpecific keeps whatever
    // an earlier call left in it.
    fSpecific = controller.getSpecificTransformations(attribute);
    for (unsigned long i = 0; i < fSpecific.size(); ++i) {
        if (fSpecific[i].getID() == wanted) {
            setTransformation(i, false);
            return;
        }
    }
    setTransformation();
}

// The result says whether the view was this row's text field, not whether a match was found.
bool TransformationRow::handleUpdate(host::ui::ControlView* view, goxPlaceData& record)
{
    if (!view || view != fText.getControlView())
        return false;
    // Forgotten before the search, so a path that ends without a choice leaves an empty
    // transformation and not the previous one.
    fCurrent = goxTransformation();
    std::wstring text = fText.getString();
    if (text.empty())
        return true;
    // "*" matches every name.
    if (text == L"*")
        text.clear();
    goxAttrTreeController& controller = goxAttrTreeController::it();
    fGeneric = controller.getMatchingGenericTransformations(text);
    fSpecific = controller.getMatchingSpecificTransformations(text, record.getAttribID());
    // Has to run before the record is written, because it leaves its choice in fCurrent.
    chooseMatch();
    record.setTransformationID(fCurrent.getID());
    return true;
}

void TransformationRow::chooseMatch()
{
    // A single match is taken only when the other list is empty. One generic and one specific
    // match count as two and open the dialog.
    if (fGeneric.empty() && fSpecific.size() == 1) {
        setTransformation(0, false);
    } else if (fGeneric.size() == 1 && fSpecific.empty()) {
        setTransformation(0, true);
    } else if (fGeneric.empty() && fSpecific.empty()) {
        setTransformation();
    } else {
        // The dialog learns through this static pointer which row asked, so it has to be set
        // before the dialog opens.
        inKOVAUITransSelectDialogController::sTransformationRow = this;
        inKOVAUIUtils::showDialog(kinKOVATransformationSelectDialogRsrcID, true);
    }
}

// Both parameters have the same type, so swapping them still compiles; the specific list comes
// first.
void TransformationRow::setMatches(std::vector<goxTransformation> specific, std::vector<goxTransformation> generic)
{
    fSpecific = std::move(specific);
    fGeneric = std::move(generic);
}

// ---- check box ----

CondCheckBoxRow::CondCheckBoxRow(host::ui::WidgetID boxID, Getter getter, Setter setter)
    : WidgetRow(fBox), fBox(boxID), fGetter(getter), fSetter(setter)
{
}

void CondCheckBoxRow::loadValue(const goxPlaceData& record)
{
    fBox.setState((record.*fGetter)(), false);
}

bool CondCheckBoxRow::setViewState(ViewState state)
{
    if (state == 1)
        fBox.setState(false, false);
    return WidgetRow::setViewState(state);
}

void CondCheckBoxRow::storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite*) const
{
    // A hidden box stores false whatever its tick. A store with no changed view therefore resets
    // the flag on records for which this row is hidden.
    if (mayStore(changed))
        (record.*fSetter)(fBox.isVisible() && fBox.getState());
}

// ---- repeat options ----

RepeatOptionRow::RepeatOptionRow(inKOVADropDownListWidget& list, inKOVAWidget& label, Getter getter, Setter setter)
    : WidgetRow(list, &label), fGetter(getter), fSetter(setter), fList(list)
{
}

void RepeatOptionRow::storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite*) const
{
    if (!mayStore(changed))
        return;
    // Working on a copy keeps the other options as they are. Position 0 may show a blank, as in
    // RODataFilterRow, so it is stored as an empty name and not as the text on show.
    goxRepeatOptionsData options = record.repeatOptions;
    (options.*fSetter)(fList.getSelection() == 0 ? std::wstring() : fList.getString());
    record.repeatOptions = options;
}

// The base class keeps a reference to this fList under the same member name, so its storeValue
// reads the very list that is built and loaded here.
ROStyleRow::ROStyleRow(host::ui::WidgetID labelID, host::ui::WidgetID listID, Getter getter, Setter setter)
    : RepeatOptionRow(fList, fLabel, getter, setter), fList(listID), fLabel(labelID)
{
}

void ROStyleRow::loadValue(const goxPlaceData& record)
{
    fList.select((record.repeatOptions.*fGetter)(), false);
}

void ROStyleRow::activate(const inKOVAPanelControlDataAdaptor& adaptor)
{
    WidgetRow::activate(adaptor);
    fList.activate(adaptor);
    fList.buildList();
}

void ROStyleRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fList.activate(adaptor);
    // The list is filled before the observer is attached, so building it is not reported as a
    // change of the selection.
    fList.buildList();
    // The drop-down reports a change of its selection through its string list data.
    fList.attachObserver(adaptor, host::ui::IID_ISTRINGLISTCONTROLDATA);
    fLabel.activate(adaptor);
}

RODataFilterRow::RODataFilterRow(host::ui::WidgetID labelID, host::ui::WidgetID listID, Getter getter, Setter setter)
    : RepeatOptionRow(fList, fLabel, getter, setter), fList(listID), fLabel(labelID)
{
}

void RODataFilterRow::loadValue(const goxPlaceData& record)
{
    // Rebuilt without notifying: a load must not look like the user's change (the dialogs store
    // and load again on every change).
    auto* list = fList.isBound() ? fList.getControlView()->query<host::ui::StringListControlData>() : nullptr;
    if (!list) {
        goxAssert::method(GOX_SITE, "stringListControl");
        return;
    }
    list->Clear(true, false);
    list->AddString(u" ", -1, true, false);
    for (const std::wstring& filter : goxUIDBInterface::getNodeFilters())
        list->AddString(goxKOVAStringUtils::toUTF16(filter), -1, true, false);
    // Selected last, because the rebuild above has thrown away the entries and with them the old
    // selection.
    fList.select((record.repeatOptions.*fGetter)(), false);
}

// ---- stacking ----

double stackRows(const std::vector<WidgetRow*>& rows, const std::vector<bool>& shown, double top)
{
    int placed = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A flag list shorter than the row list counts as hidden for the remaining rows.
        if (i >= shown.size() || !shown[i])
            continue;
        const double rowTop = top;
        // The gap is added after each shown row, the last one included: from 10, a row ending at
        // 30 puts the next at 35. With no row shown, the start position is returned unchanged.
        top = rows[i]->setTop(rowTop) + 5;
        ++placed;
        goxTraceFlow::method(GOX_SITE, "stackRows", "Row %d, %f - %f\n", placed, rowTop, top);
    }
    return top;
}

void fitBottom(host::ui::ControlView* frame, double position)
{
    if (!frame)
        return;
    host::PMRect rect = frame->GetFrame();
    const double bottom = position + 23;
    // Avoids setting a frame that already fits. Only the bottom edge moves, so position 100 gives
    // a bottom of 123 while the top stays in place.
    if (std::fabs(rect.bottom - bottom) < 1e-8)
        return;
    rect.bottom = bottom;
    frame->SetFrame(rect, true);
}

} // namespace KOVACTemplate
