/*
 * Collects the settings for converting a selection or an object into KOVA links and runs the
 * conversion by script. The caller starts with initializeSettings, which picks the mode and fills
 * the shared place data and frame data. While the dialog is open, text rows write straight to the
 * place data and frame rows to a snapshot that OK copies back. Afterwards getConvertRequest turns
 * the result into an XML element, and runConvertRequest hands that to the active document's
 * script. Cancelling changes the mode, so no conversion request is built.
 */
#include "inKOVAUIConvertToKOVALinksDialog.h"

#include <functional>
#include <memory>

#include "IinKOVAUISuite.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxNodeValue.h"
#include "goxTreeController.h"
#include "goxUIDBFacade.h"
#include "host/DocumentCommands.h"
#include "host/LayoutUtils.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/ScriptRunner.h"
#include "host/ui/DropDownSources.h"
#include "host/ui/Layout.h"
#include "host/ui/UIIDs.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"

using Self = inKOVAUIConvertToKOVALinksDialogController;

namespace {

// Whether the conversion's item is an attribute text (the two nested rows show only then).
bool itemIsAttributeText()
{
    // Without an item there is no text type to judge, so the answer is false and both rows stay
    // hidden.
    const goxPlaceData& data = Self::sPlaceData;
    return data.hasData() && data.getTextType() == goxPlaceData::AttributeText;
}

} // namespace

// The base row gets its getter and setter here, so this class adds only the test of when the row
// applies.
Self::ConvertRepeatSepRow::ConvertRepeatSepRow(host::ui::WidgetID labelID, host::ui::WidgetID textID)
    : TextEntryRow(labelID, textID, &goxPlaceData::getRepeatSeparator, &goxPlaceData::setRepeatSeparator)
{
}

bool Self::ConvertRepeatSepRow::checkTagType(goxPlaceData::TagType type) const
{
    return type != goxPlaceData::Condition && itemIsAttributeText();
}

// Narrower than the separator row's test. For an attribute text, type None allows both rows,
// Condition allows neither, and any other type allows the separator alone.
bool Self::ConvertTransformationRow::checkTagType(goxPlaceData::TagType type) const
{
    return type == goxPlaceData::None && itemIsAttributeText();
}

// ---- what the caller does around the dialog ----

void inKOVAUIConvertToKOVALinksDialogController::initializeSettings(IinKOVAUISuite* suite, const goxNodeValue& node)
{
    // Has to run before the dialog opens, since InitializeDialogFields reads the suite, the mode
    // and both data holders. A null suite means an object conversion. The items of an earlier
    // conversion are dropped first, so that only the new one counts.
    sUISuite = suite;
    sPlaceData.clearItemList();
    if (suite) {
        sMode = kSelectionConversion;
        // Emptied before the suite fills it, so that nothing of an earlier selection is left where
        // the suite sets no value.
        sPageItemData = goxKOVAPageItemDataHolder();
        suite->getinKOVAPageItemData(sPageItemData);
        // For an asset frame the attribute travels in the frame data and the place data stays
        // without items. Otherwise it becomes an item of the place data, with an empty object
        // reference and a text type derived from the node's type.
        if (suite->canApplyinKOVATemplateAssetFrameData())
            sPageItemData.attribID = node.attribID;
        else
            sPlaceData.appendItem(goxKOVAObjectRef(), node.attribID, goxTreeController::convertToTextType(node.type));
    } else {
        sMode = kObjectConversion;
        // The object itself is the item here, so the attribute stays empty.
        sPlaceData.appendItem(node.objectRef, goxAttribID(), goxPlaceData::Object);
    }
}

goxXMLElement inKOVAUIConvertToKOVALinksDialogController::getConvertRequest()
{
    // Returned as built by default when the mode is neither of the two, as after UserCancelled.
    goxXMLElement request;
    if (sMode == kSelectionConversion) {
        request = sPlaceData.toXMLElement();
        // Renamed after the place data has written its content, so that the element arrives under
        // the conversion's name.
        request.setElement(L"convertToKOVALinks");
        if (!sUISuite)
            return request;
        const bool textSelection = sUISuite->canGetTextSelection();
        // A whole frame is described by its frame data and a text selection by its range; a
        // request carries one or the other.
        if (!textSelection)
            request.setAttrValue(L"pageItemData", sPageItemData.toString());
        host::UIDRef item;
        int32_t start = 0;
        int32_t end = 0;
        sUISuite->getSelectionProperties(false, item, start, end);
        // Numbers travel as decimal text: characters 12 to 40 of the item with UID 300 give
        // pageItemID "300", start "12" and end "40".
        request.setAttrValue(L"pageItemID", std::to_wstring(item.GetUID()));
        // A whole frame has no range of its own: the logic plug-in then takes the frame's text.
        if (textSelection) {
            request.setAttrValue(L"start", std::to_wstring(start));
            request.setAttrValue(L"end", std::to_wstring(end));
        }
    } else if (sMode == kObjectConversion) {
        // The version is added to a copy, because on sPlaceData itself each further call would add
        // it again.
        goxPlaceData copy = sPlaceData;
        const goxVersionDetail& version = goxUIDBFacade::it()->getCurrentVersion();
        copy.addVersionObjectID(version.versionID);
        copy.versionDetail = version;
        request = copy.toXMLElement();
        request.setElement(L"convertToKOVALinks");
        // Set even when no colour was chosen; the value is then empty.
        request.setAttrValue(L"bgColour", sBGColour);
    }
    return request;
}

std::optional<std::wstring> inKOVAUIConvertToKOVALinksDialogController::runConvertRequest(const goxXMLElement& request)
{
    // Each lookup gives null once an earlier one has failed, so the one test of the runner covers
    // the whole chain. An empty optional means that the script could not be run or failed; an
    // empty string means that it ran without handing back an answer.
    const auto* scriptUtils = host::QueryUtils<host::ScriptUtils>();
    const host::ScriptManager* manager = scriptUtils ? scriptUtils->QueryScriptManager(host::kJavaScriptLanguage) : nullptr;
    const host::IScriptEngine* engine = manager ? manager->QueryDefaultEngine() : nullptr;
    std::unique_ptr<host::IScriptRunner> runner = engine ? engine->QueryScriptRunner() : nullptr;
    if (!runner) {
        goxAssert::method(GOX_SITE, "scriptRunner");
        return std::nullopt;
    }
    // The request travels as the run's argument, so that no text of it is read as script.
    host::RunScriptParams params;
    // The host's own alert is turned off, as a failure is logged below and told to the caller by
    // the empty optional.
    params.SetShowErrorAlert(false);
    params.AddArgument("request", host::ScriptData::string(goxKOVAStringUtils::toUTF16(request.toString(goxXMLElement::HIERARCHY))));
    // The variable in the script has to match the name of the argument added above. A UID has a
    // meaning only within its own document, so the document with the selection must be the active
    // one at this point.
    if (runner->RunScript(u"app.activeDocument.xmlAction(request)", params) != host::kSuccess) {
        goxLogMessage::error(GOX_SITE, "convertToKOVALinks script failed: %s\n",
                             goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(params.GetErrorMessage())).c_str());
        return std::nullopt;
    }
    host::ScriptData answer;
    if (!params.QueryScriptRequestData() ||
        params.QueryScriptRequestData()->GetFirstReturnData(*params.QueryTarget(), answer) != host::kSuccess)
        return std::wstring();
    host::PMString text;
    answer.GetPMString(text);
    return goxKOVAStringUtils::fromUTF16(text.text());
}

// ---- the controller ----

inKOVAUIConvertToKOVALinksDialogController::inKOVAUIConvertToKOVALinksDialogController()
    : fColourLabel(kColourLabel),
      fColour(kColour),
      fDeleteBeforeRow(kDeleteBeforeLabel, kDeleteBefore, &goxPlaceData::getDeleteBefore, &goxPlaceData::setDeleteBefore),
      fDeleteAfterRow(kDeleteAfterLabel, kDeleteAfter, &goxPlaceData::getDeleteAfter, &goxPlaceData::setDeleteAfter),
      fDefaultTextRow(kDefaultTextLabel, kDefaultText),
      fSeparatorRow(kSeparatorLabel, kSeparator),
      fTextRows{&fDeleteBeforeRow, &fDeleteAfterRow, &fDefaultTextRow, &fTransformationRow, &fSeparatorRow},
      fFrameRows{&fDeleteNoContent, &fKeepWithNext,    &fFitHeight,       &fAlignMountBottom,
                 &fRightToLeft,     &fSplit,           &fAssetOption,     &fAssetScale,
                 &fFitFrameToAsset, &fAssetAlignment,  &fTileAcross,      &fMaxDistance}
{
}

void inKOVAUIConvertToKOVALinksDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    // Without a suite, as in an object conversion, all three are false.
    const bool asset = sUISuite && sUISuite->canApplyinKOVATemplateAssetFrameData();
    const bool text = sUISuite && sUISuite->canApplyinKOVATemplateTextFrameData();
    const bool textSelection = sUISuite && sUISuite->canGetTextSelection();
    // The snapshot holds the frame values while the dialog is open, so sPageItemData changes only
    // with OK. The attribute set by initializeSettings is carried over, or it would be lost when
    // OK copies the snapshot back.
    fSnapshot.emplace(sUISuite, nullptr);
    fSnapshot->frameData.attribID = sPageItemData.attribID;
    KOVAFTemplate::fillResourceLists(adaptor, false);

    const bool objectConversion = sMode == kObjectConversion;
    fColourLabel.activate(adaptor);
    fColour.activate(adaptor);
    fColourLabel.setVisible(objectConversion);
    fColour.setVisible(objectConversion);
    double position = 5;
    // The colour row belongs to object conversions alone. At its height of 20 it runs from 5 to
    // 25, so what follows starts at 30; for a selection the rows start at 5.
    if (objectConversion) {
        fColourLabel.shiftTopTo(5);
        fColour.shiftTopTo(5);
        position = fColour.getBottom() + 5;
        fColour.clear(false);
        // The blank entry first (no colour), then the host's interface colours in its order.
        host::ui::Widget* colours = fColour.getControlView() ? fColour.getControlView()->GetWidget() : nullptr;
        // The colours go in before the blank entry is put at index 0, so that doUpdate can take
        // any index above 0 as a colour.
        host::ui::fillUIColorNames(colours);
        if (auto* list = colours ? colours->query<host::ui::StringListControlData>() : nullptr)
            list->AddString(u" ", 0, true, false);
        // initializeSettings leaves the colour alone, so the last one chosen is offered again.
        if (sBGColour.empty())
            fColour.selectNothing(false);
        else
            fColour.select(sBGColour, false);
    }

    // Gets one entry for each text row, hidden ones included, so that it stays in step with
    // fTextRows when both go to stackRows.
    std::vector<bool> shown;
    for (KOVACTemplate::WidgetRow* row : fTextRows) {
        row->activate(adaptor);
        if (objectConversion || !text)
            shown.push_back(row->setViewState(0));
        else
            shown.push_back(row->adaptToState(sPlaceData, nullptr, nullptr));
    }
    position = KOVACTemplate::stackRows(fTextRows, shown, position);

    int placed = 0;
    for (KOVAFTemplate::WidgetRow* row : fFrameRows) {
        row->activate(adaptor);
        // An object conversion or a text selection hides all twelve frame rows. For a whole asset
        // frame the split row goes, for a whole text frame the tile and distance rows, which
        // leaves at most ten for adaptToState to decide on.
        const bool hide = objectConversion || textSelection || (asset && row == &fSplit) ||
                          (text && (row == &fTileAcross || row == &fMaxDistance));
        if (hide) {
            row->setViewState(0);
            continue;
        }
        // A row that reports itself as not shown takes no space, so the next one moves up into its
        // place.
        if (!row->adaptToState(*fSnapshot))
            continue;
        const double rowTop = position;
        position = row->shiftTopTo(rowTop) + 5;
        goxTraceFlow::method(GOX_SITE, "stackRows", "Row %d, %f - %f\n", ++placed, rowTop, position);
    }

    // The buttons sit in the space below the last row.
    inKOVAWidget ok(host::ui::kOKButtonWidgetID, adaptor);
    inKOVAWidget cancel(host::ui::kCancelButton_WidgetID, adaptor);
    // The position counts only rows that are shown, so the buttons move up when rows are hidden,
    // and the panel's bottom is fitted last, from the same position.
    ok.shiftTopTo(position);
    cancel.shiftTopTo(position);
    KOVACTemplate::fitBottom(query<host::ui::ControlView>(), position);
}

void inKOVAUIConvertToKOVALinksDialogController::doAutoAttach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    // The label has no changes to report and is only bound to the panel, while the colour list and
    // the rows are observed.
    fColourLabel.activate(adaptor);
    fColour.attachObserver(adaptor, host::ui::IID_ISTRINGLISTCONTROLDATA);
    for (KOVAFTemplate::WidgetRow* row : fFrameRows)
        row->autoAttach(adaptor);
    for (KOVACTemplate::WidgetRow* row : fTextRows)
        row->autoAttach(adaptor);
}

void inKOVAUIConvertToKOVALinksDialogController::doAutoDetach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    // Undoes doAutoAttach part by part. Both go through the same two lists, so a row added to a
    // list is attached and detached without further code.
    fColourLabel.deactivate();
    fColour.detachObserver(adaptor);
    for (KOVAFTemplate::WidgetRow* row : fFrameRows)
        row->autoDetach(adaptor);
    for (KOVACTemplate::WidgetRow* row : fTextRows)
        row->autoDetach(adaptor);
}

void inKOVAUIConvertToKOVALinksDialogController::doUpdate(host::ClassID message, host::ui::ControlView* changedView)
{
    // Until InitializeDialogFields has made the snapshot there is nowhere to store frame values,
    // so changes are ignored.
    if (!fSnapshot)
        return;
    // The null test keeps a change without a view from matching a colour list that has no view
    // either.
    if (changedView && changedView == fColour.getControlView()) {
        // Index 0 is the blank entry and gives an empty colour; index 3, for example, gives the
        // name of the host's third colour.
        if (message == host::ui::kPopupChangeStateMessage)
            sBGColour = fColour.getSelection() > 0 ? fColour.getString() : std::wstring();
        return;
    }
    // The transformation row is offered text changes first; when it reports one as handled, the
    // general pass below is skipped.
    if (message == host::ui::kTextChangeStateMessage && fTransformationRow.handleUpdate(changedView, sPlaceData))
        return;
    // All shown rows store before any of them adapts, because what one row shows can depend on the
    // value of another. Hidden rows are left out of both passes, so their widgets do not overwrite
    // data and they do not come back into view.
    for (KOVAFTemplate::WidgetRow* row : fFrameRows)
        if (row->isShown())
            row->storeValue(fSnapshot->frameData, changedView);
    for (KOVACTemplate::WidgetRow* row : fTextRows)
        if (row->isShown())
            row->storeValue(sPlaceData, changedView, fSnapshot->suite);
    for (KOVAFTemplate::WidgetRow* row : fFrameRows)
        if (row->isShown())
            row->adaptToState(*fSnapshot);
    for (KOVACTemplate::WidgetRow* row : fTextRows)
        if (row->isShown())
            row->adaptToState(sPlaceData, nullptr, nullptr);
}

void inKOVAUIConvertToKOVALinksDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    // Until now the frame values were changed in the snapshot only; this copy is what
    // getConvertRequest reads.
    if (fSnapshot)
        sPageItemData = fSnapshot->frameData;
    for (KOVACTemplate::WidgetRow* row : fTextRows)
        row->storeValue(sPlaceData, nullptr, sUISuite);
}

void inKOVAUIConvertToKOVALinksDialogController::UserCancelled()
{
    // The mode stays like this until the next initializeSettings, which must therefore come before
    // each opening.
    sMode = kCancelled;
}

// ---- registration and layout ----

bool inKOVAUIConvertToKOVALinksDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // The class has to exist before interfaces can be added to it, and the layout comes last, so a
    // failure on the way registers no layout.
    bool ok = registrar.defineWidgetClass(kinKOVAConvertToLinksDialogBoss, kDialogPanelBoss, "inKOVAUIConvertToKOVALinksDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVAConvertToLinksDialogBoss, IID_IDIALOGCONTROLLER,
                                            [] { return std::make_unique<Self>(); });
    ok = ok && registrar.addWidgetInterface(kinKOVAConvertToLinksDialogBoss, IID_IOBSERVER,
                                            [] { return std::make_unique<inKOVAUIConvertToKOVALinksDialogObserver>(); });
    if (!ok)
        return false;
    // The controller stacks the shown rows; the layout gives their horizontal places.
    auto id = [](uint32_t offset) { return static_cast<WidgetID>(kinKOVAUIPrefix + offset); };
    std::vector<WidgetEntry> widgets;
    // Adds a label from 10 to 140 and its value widget from 145 to 340, both with top 0, since the
    // stacking sets the vertical place. The IDs must be the ones the rows look for.
    auto labelled = [&](host::ClassID valueClass, WidgetID label, WidgetID value, const char16_t* key, const char16_t* initial) {
        widgets.push_back({kStaticTextWidgetBoss, label, {10, 0, 140, 20}, key});
        widgets.push_back({valueClass, value, {145, 0, 340, 20}, initial});
    };
    // A check box carries its own text, so it needs no label and takes the width of both columns.
    auto box = [&](WidgetID value, const char16_t* key) { widgets.push_back({kCheckBoxWidgetBoss, value, {10, 0, 340, 20}, key}); };
    labelled(kDropDownListWidgetBoss, kColourLabel, kColour, u"0xa7b00kinKOVAUIC2SLColourKey", u"");
    labelled(kNumberEditBoxWidgetBoss, kDeleteBeforeLabel, kDeleteBefore, u"0xa7b00kinKOVAUIC2SLDeleteBeforeKey", u"0");
    labelled(kNumberEditBoxWidgetBoss, kDeleteAfterLabel, kDeleteAfter, u"0xa7b00kinKOVAUIC2SLDeleteAfterKey", u"0");
    labelled(kEditBoxWidgetBoss, kDefaultTextLabel, kDefaultText, u"0xa7b00kinKOVAUIC2SLDefaultTextKey", u"");
    labelled(kEditBoxWidgetBoss, KOVACTemplate::kTransformationLabelWidgetID, KOVACTemplate::kTransformationTextWidgetID,
             u"0xa7b00kinKOVAUIC2SLTransformationKey", u"");
    labelled(kEditBoxWidgetBoss, kSeparatorLabel, kSeparator, u"0xa7b00kinKOVAUIC2SLRepeatSeparatorKey", u"");
    box(id(0x33), u"0xa7b00kinKOVATPDeleteNoContentKey");
    box(id(0x34), u"0xa7b00kinKOVATPKeepWithNextKey");
    box(id(0x36), u"0xa7b00kinKOVATPFitHeightKey");
    box(id(0x47), u"0xa7b00kinKOVATPAlignMountBottomKey");
    box(id(0x48), u"0xa7b00kinKOVATPRightToLeftKey");
    labelled(kDropDownListWidgetBoss, id(0x3f), id(0x35), u"0xa7b00kinKOVATPSplitKey", u"");
    labelled(kDropDownListWidgetBoss, id(0x37), id(0x38), u"0xa7b00kinKOVATPAssetOptionKey", u"");
    labelled(kNumberEditBoxWidgetBoss, id(0x39), id(0x3a), u"0xa7b00kinKOVATPScaleKey", u"100");
    // Starts at 345, just right of the scale field, which ends at 340.
    widgets.push_back({kStaticTextWidgetBoss, id(0x3b), {345, 0, 360, 20}, u"%"});
    box(id(0x3c), u"0xa7b00kinKOVATPFitFrameToAssetKey");
    labelled(kDropDownListWidgetBoss, id(0x3d), id(0x3e), u"0xa7b00kinKOVATPAssetAlignmentKey", u"");
    box(id(0x42), u"0xa7b00kinKOVATPTileAcrossKey");
    labelled(kNumberEditBoxWidgetBoss, id(0x43), id(0x44), u"0xa7b00kinKOVATPMaxDistanceKey", u"0");
    widgets.push_back({kButtonWidgetBoss, kCancelButton_WidgetID, {180, 0, 260, 20}, u"Cancel"});
    widgets.push_back({kButtonWidgetBoss, kOKButtonWidgetID, {270, 0, 350, 20}, u"OK"});
    // The resource ID serves as the panel's widget ID too. The height of 500 is only a start, as
    // InitializeDialogFields fits the bottom to the rows shown.
    WidgetEntry dialog(kinKOVAConvertToLinksDialogBoss, kinKOVAConvertToLinksDialogRsrcID, {0, 0, 370, 500});
    dialog.with(widgets);
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAConvertToLinksDialogRsrcID}, std::move(dialog)});
}
