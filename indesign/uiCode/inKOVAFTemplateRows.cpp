/*
 * Shows the template settings of the selected frame in panel rows and writes the user's edits back
 * into a page item data holder. Each refresh starts from a StateInfo, a snapshot of the document
 * data, the selection's suite and the frame data, against which a row tests whether it is shown
 * and whether it is enabled. Only an enabled row loads its value in the common path; a few rows
 * replace that path because their lists depend on the document or the selection. Storing goes the
 * other way: a row compares the changed view with its own widget and then alters its part of the
 * holder. Some fields are shared by several rows, which therefore read the holder before they
 * write to it.
 */
#include "inKOVAFTemplateRows.h"

#include "IinKOVAUISuite.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "inKOVAUIDialogSupport.h"
#include "host/Session.h"
#include "host/ui/Selection.h"

namespace KOVAFTemplate {

namespace {

std::wstring text(const char* key)
{
    return goxKOVAStringSupport::getLocalisedString(key);
}

// The pseudo source reference of a frame that mounts its object's children.
const std::wstring& childrenSourceID()
{
    // Made once and kept, since DataSourceRow and DataFilterRow compare against it to recognise a
    // frame that mounts children.
    static const std::wstring id = goxAttribID::Factory::createChildrenSource(L"").getSourceRef().getID();
    return id;
}

bool sourceSet(const goxKOVAPageItemDataHolder& holder)
{
    return !holder.attribID.getSourceRef().empty();
}

// The selected position of a drop-down, clamped to "nothing" (-1).
int32_t selected(const inKOVADropDownListWidget& list)
{
    const int32_t position = list.getSelection();
    return position < 0 ? -1 : position;
}

} // namespace

// ---- snapshot ----

StateInfo::StateInfo(IinKOVAUISuite* theSuite, host::ui::ControlView* changed) : suite(theSuite), changedView(changed)
{
    goxKOVAUtils::getKOVADocDataHolder(docData);
    // The frame data is read only when at least one kind of template data can be applied to the
    // selection. Otherwise frameData stays as it was constructed, and the rows' tests work on
    // that.
    if (suite && (suite->canApplyinKOVATemplateActiveItemData() || suite->canApplyinKOVATemplateAssetFrameData() ||
                  suite->canApplyinKOVATemplateTextFrameData() || suite->canApplyinKOVATemplateGroupFrameData()))
        suite->getinKOVAPageItemData(frameData);
}

bool StateInfo::assetApplies() const
{
    return suite && suite->canApplyinKOVATemplateAssetFrameData();
}

bool StateInfo::textApplies() const
{
    return suite && suite->canApplyinKOVATemplateTextFrameData();
}

bool StateInfo::groupApplies() const
{
    return suite && suite->canApplyinKOVATemplateGroupFrameData();
}

bool StateInfo::activeItemApplies() const
{
    return suite && suite->canApplyinKOVATemplateActiveItemData();
}

bool StateInfo::isProductTemplate() const
{
    // The document's choice alone is not enough: without a suite this is false even in a product
    // template, and the tests built on it are false as well.
    return suite && dataChoice() == goxKOVADocDataHolder::PRODUCT_TEMPLATE;
}

bool StateInfo::isPageTemplate() const
{
    return suite && dataChoice() == goxKOVADocDataHolder::PAGE_TEMPLATE;
}

bool StateInfo::isTextOnProdTemplate() const
{
    return isProductTemplate() && textApplies();
}

bool StateInfo::isGroupOnProductTemplate() const
{
    return isProductTemplate() && groupApplies();
}

bool StateInfo::isRTLEnabled() const
{
    // A group or a text frame qualifies; a selection that only takes asset data does not.
    return isProductTemplate() && (groupApplies() || textApplies());
}

bool StateInfo::isAssetOnProdOrPageTemplate() const
{
    return (isProductTemplate() || isPageTemplate()) && assetApplies();
}

IinKOVAUISuite* currentSuite()
{
    // The result can be null, for instance without a selection manager, so callers have to test it
    // before use.
    host::ui::SelectionManager* selection = host::Session::current().activeContext().selectionManager;
    return selection ? selection->QueryIntegratorSuite<IinKOVAUISuite>() : nullptr;
}

// Gives the lists with fixed entries their localised texts. Several rows, such as SplitSettingsRow
// and GroupAlignRow, store the selected position itself as the value, so the order of the keys is
// part of the data and must not change.
void fillResourceLists(const inKOVAPanelControlDataAdaptor& adaptor, bool groupAlignment)
{
    struct ListEntries {
        uint32_t list;
        std::vector<const char*> keys;
    };
    static const std::vector<const char*> alignments = {"0xa7b00kinKOVATPAlignTopLeftKey", "0xa7b00kinKOVATPAlignCentreKey",
                                                        "0xa7b00kinKOVATPAlignBottomRightKey"};
    std::vector<ListEntries> lists = {
        {0x35, {"0xa7b00kinKOVATPSplitNeverKey", "0xa7b00kinKOVATPSplitAnywhereKey", "0xa7b00kinKOVATPSplitRowsKey"}},
        {0x38, {"0xa7b00kinKOVATPAssetScaleByKey", "0xa7b00kinKOVATPAssetFitFrameKey", "0xa7b00kinKOVATPAssetFitWidthKey",
                "0xa7b00kinKOVATPAssetFitHeightKey"}},
        {0x3e, alignments},
    };
    if (groupAlignment)
        lists.push_back({0x32, alignments});
    for (const ListEntries& entries : lists) {
        inKOVADropDownListWidget list(kWidget(entries.list), adaptor);
        // Lists that already have entries are left alone, so a repeated call neither doubles the
        // entries nor disturbs a selection.
        if (!list.isBound() || list.getLength() > 0)
            continue;
        for (const char* key : entries.keys)
            list.addString(text(key), false);
    }
}

// ---- base ----

WidgetRow::WidgetRow(inKOVAWidget& main, inKOVAWidget* second, inKOVAWidget* third)
{
    fWidgets.push_back(&main);
    if (second)
        fWidgets.push_back(second);
    if (third)
        fWidgets.push_back(third);
}

void WidgetRow::activate(const inKOVAPanelControlDataAdaptor& adaptor)
{
    for (inKOVAWidget* widget : fWidgets)
        if (widget->getWidgetID() != host::ui::kInvalidWidgetID)
            widget->activate(adaptor);
}

void WidgetRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    // The main widget is attached without a check of its ID, so a row needs a real one there; the
    // other widgets may go without.
    fWidgets.front()->attachObserver(adaptor);
    for (size_t i = 1; i < fWidgets.size(); ++i)
        if (fWidgets[i]->getWidgetID() != host::ui::kInvalidWidgetID)
            fWidgets[i]->activate(adaptor);
}

void WidgetRow::autoDetach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fWidgets.front()->detachObserver(adaptor);
    for (size_t i = 1; i < fWidgets.size(); ++i)
        fWidgets[i]->deactivate();
}

bool WidgetRow::setViewState(ViewState state)
{
    for (inKOVAWidget* widget : fWidgets) {
        if (!widget->isBound())
            continue;
        widget->setVisible(state != 0);
        // Enabling is decided only for a visible row. Unbound widgets are passed over silently,
        // and the result still reports the state that was asked for.
        if (state != 0)
            widget->setEnable(state == 2);
    }
    return state != 0 && !fWidgets.empty();
}

bool WidgetRow::adaptToState(const StateInfo& state)
{
    // getShowTest returns a pointer to one of StateInfo's test methods, which is called on this
    // snapshot. A row thus names its condition and need not override the whole method.
    if (!(state.*getShowTest())())
        return setViewState(0);
    const bool enabled = enableTest(state);
    // A disabled row is not loaded, because its value does not apply to the frame. Rows that
    // override setViewState blank their widget in state 1, so no value of an earlier frame stays
    // on show.
    if (enabled)
        loadValue(state.frameData);
    return setViewState(enabled ? 2 : 1);
}

bool WidgetRow::isShown() const
{
    for (const inKOVAWidget* widget : fWidgets)
        if (widget->isBound() && widget->isVisible())
            return true;
    return false;
}

double WidgetRow::shiftTopTo(double top)
{
    bool any = false;
    // Starting from top makes a row without bound widgets take no height: placed at 50 it returns
    // 50. With widgets ending at 70 and 66 it returns 70.
    double bottom = top;
    for (inKOVAWidget* widget : fWidgets) {
        if (!widget->isBound())
            continue;
        widget->shiftTopTo(top);
        bottom = any ? std::max(bottom, widget->getBottom()) : widget->getBottom();
        any = true;
    }
    return bottom;
}

// ---- intermediate kinds ----

DropDownListRow::DropDownListRow(host::ui::WidgetID labelID, host::ui::WidgetID listID)
    : WidgetRow(fList, &fLabel), fList(listID), fLabel(labelID)
{
}

// Checks for all derived rows that the change came from this list, so their storeValueImpl can
// read the selection without testing the view again.
void DropDownListRow::storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed)
{
    if (isView(fList, changed))
        storeValueImpl(holder);
}

bool DropDownListRow::setViewState(ViewState state)
{
    if (state == 1)
        fList.selectNothing(false);
    return WidgetRow::setViewState(state);
}

DropDownListWithIDRow::DropDownListWithIDRow(host::ui::WidgetID labelID, host::ui::WidgetID listID)
    : WidgetRow(fList, &fLabel), fList(listID), fLabel(labelID)
{
}

void DropDownListWithIDRow::storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed)
{
    if (isView(fList, changed))
        storeValueImpl(holder);
}

bool DropDownListWithIDRow::setViewState(ViewState state)
{
    if (state == 1)
        fList.selectNothing(false);
    return WidgetRow::setViewState(state);
}

ProductTemplateCheckBoxRow::ProductTemplateCheckBoxRow(host::ui::WidgetID boxID) : WidgetRow(fBox), fBox(boxID) {}

void ProductTemplateCheckBoxRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    // Only read through the pointer.
    const bool* field = getField(const_cast<goxKOVAPageItemDataHolder&>(holder));
    // A row whose getField returns null shows an unticked box.
    fBox.setState(field && *field, false);
}

void ProductTemplateCheckBoxRow::storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed)
{
    if (!isView(fBox, changed))
        return;
    // Without a field the holder stays untouched; with one, a hidden box stores false whatever its
    // tick.
    if (bool* field = getField(holder))
        *field = fBox.isVisible() && fBox.getState();
}

bool ProductTemplateCheckBoxRow::setViewState(ViewState state)
{
    if (state == 1)
        fBox.setState(false, false);
    return WidgetRow::setViewState(state);
}

NumberEntryRow::NumberEntryRow(host::ui::WidgetID labelID, host::ui::WidgetID fieldID, inKOVAWidget* third)
    : WidgetRow(fField, &fLabel, third), fField(fieldID), fLabel(labelID)
{
}

// Without a field the number on show stays as it is, unlike the check box rows, which fall back to
// unticked.
void NumberEntryRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    if (const double* field = getField(const_cast<goxKOVAPageItemDataHolder&>(holder)))
        fField.setValue(*field, false);
}

void NumberEntryRow::storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed)
{
    if (!isView(fField, changed))
        return;
    if (double* field = getField(holder))
        *field = fField.getValue();
}

TextEntryRow::TextEntryRow(host::ui::WidgetID labelID, host::ui::WidgetID textID)
    : WidgetRow(fText, &fLabel), fText(textID), fLabel(labelID)
{
}

// ---- frame type ----

namespace {

struct FrameTypeEntry {
    int32_t type;
    const char* key;
};

// Returns the frame types offered for one kind of template. The lists are static because a
// reference is handed out, including the empty one for every other kind. The numbers are the
// values stored in the holder, while the order of the entries only sets their place in the
// drop-down.
const std::vector<FrameTypeEntry>& frameTypesFor(int32_t dataChoice)
{
    static const std::vector<FrameTypeEntry> page = {
        {1, "0xa7b00kinKOVATPFurnitureKey"},      {2, "0xa7b00kinKOVATPGalleyTextFrameKey"},
        {3, "0xa7b00kinKOVATPKeyLetterKey"},      {4, "0xa7b00kinKOVATPImageLocationKey"},
        {5, "0xa7b00kinKOVATPModuleLocationKey"}, {6, "0xa7b00kinKOVATPTextLocationKey"},
        {7, "0xa7b00kinKOVATPObjectLocationKey"},
    };
    static const std::vector<FrameTypeEntry> publication = {
        {8, "0xa7b00kinKOVATPProductCNBeforeSplitKey"},
        {9, "0xa7b00kinKOVATPProductCNAfterSplitKey"},
    };
    static const std::vector<FrameTypeEntry> product = {
        {12, "0xa7b00kinKOVATPPriceLocationKey"}, {13, "0xa7b00kinKOVATPShowDetailKey"},
        {14, "0xa7b00kinKOVATPHideDetailKey"},    {15, "0xa7b00kinKOVATPDetailViewKey"},
        {16, "0xa7b00kinKOVATPURLButtonKey"},
    };
    static const std::vector<FrameTypeEntry> none;
    switch (dataChoice) {
    case goxKOVADocDataHolder::PAGE_TEMPLATE:
        return page;
    case goxKOVADocDataHolder::PUBLICATION_TEMPLATE:
        return publication;
    case goxKOVADocDataHolder::PRODUCT_TEMPLATE:
        return product;
    default:
        return none;
    }
}

// Whether a frame type suits the selected frame kind.
bool typeEnabled(int32_t type, const StateInfo& state)
{
    // For a selection that takes only text data in a page template, types 1, 2, 3, 5, 6 and 7 are
    // enabled and 4 is not. A type added to the lists above needs a case here as well, or it falls
    // to the default and stays disabled.
    switch (type) {
    case 0:
        return true;
    case 1:
    case 5:
    case 7:
    case 12:
    case 13:
    case 14:
        return state.assetApplies() || state.textApplies() || state.groupApplies();
    case 4:
        return state.assetApplies();
    case 2:
    case 3:
    case 6:
    case 8:
    case 9:
        return state.textApplies();
    case 15:
    case 16:
        return state.activeItemApplies();
    default:
        return false;
    }
}

} // namespace

FrameTypeRow::FrameTypeRow() : WidgetRow(fList, &fLabel, &fOrder), fList(kWidget(0x2b)), fLabel(kWidget(0x2a)), fOrder(kWidget(0x2c))
{
}

// Replaces the base method because this row has two editable widgets, and the base would observe
// only the first. autoDetach has to release the same two.
void FrameTypeRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fList.attachObserver(adaptor);
    fOrder.attachObserver(adaptor);
    fLabel.activate(adaptor);
}

void FrameTypeRow::autoDetach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fList.detachObserver(adaptor);
    fOrder.detachObserver(adaptor);
    fLabel.deactivate();
}

void FrameTypeRow::buildFrameTypeDropdown(const StateInfo& state)
{
    fList.clear(false);
    fTypes.clear();
    fList.addString(L" ", false);
    fTypes[0] = goxKOVAPageItemDataHolder::NO_FRAME_TYPE;
    for (const FrameTypeEntry& entry : frameTypesFor(state.dataChoice())) {
        fList.addString(text(entry.key), false);
        // The position is read back from the list after the entry was added, so the map follows
        // the list: the blank is 0 and the first type is 1. List and map must always be rebuilt
        // together.
        fTypes[fList.getLength() - 1] = entry.type;
    }
}

bool FrameTypeRow::adaptToState(const StateInfo& state)
{
    // Not rebuilt under the user's hands.
    if (isView(fList, state.changedView) || isView(fOrder, state.changedView))
        return fTypes.size() > 1;
    buildFrameTypeDropdown(state);
    // The map holds the blank entry in any case, so a size above 1 means that this kind of
    // template offers frame types.
    const bool shown = state.suite && fTypes.size() > 1;
    for (inKOVAWidget* widget : {static_cast<inKOVAWidget*>(&fLabel), static_cast<inKOVAWidget*>(&fList)})
        if (widget->isBound())
            widget->setVisible(shown);
    if (fOrder.isBound())
        fOrder.setVisible(shown && state.dataChoice() == goxKOVADocDataHolder::PAGE_TEMPLATE);
    if (state.suite) {
        // Runs after the rebuild, since it needs the new positions. An unsuitable type stays in
        // the list but cannot be chosen, so the positions do not shift with the selection.
        for (const auto& [position, type] : fTypes)
            fList.enableItem(position, typeEnabled(type, state), false);
        // Read from the suite again, because state.frameData is filled only when one of the four
        // kinds of template data applies.
        goxKOVAPageItemDataHolder fresh;
        state.suite->getinKOVAPageItemData(fresh);
        loadValue(fresh);
    }
    return fTypes.size() > 1;
}

void FrameTypeRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    // Searches the map backwards from type to position. In a product template type 13 is found at
    // position 2, after the blank and type 12; a type from another kind of template is not found
    // and leaves -1.
    int32_t position = -1;
    for (const auto& [index, type] : fTypes)
        if (type == holder.frameType) {
            position = index;
            break;
        }
    fList.select(position, false);
    fOrder.setValue(holder.frameOrder, false);
}

int32_t FrameTypeRow::getFrameType() const
{
    const int32_t position = fList.getSelection();
    // Looked up with find so that an unknown position, such as -1 for no selection, adds no entry
    // to the map. It is logged and counts as no frame type.
    const auto found = fTypes.find(position);
    if (found == fTypes.end()) {
        goxLogMessage::info(GOX_SITE, "Frame type index not mapped %d\n", position);
        return goxKOVAPageItemDataHolder::NO_FRAME_TYPE;
    }
    return found->second;
}

void FrameTypeRow::storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed)
{
    if (isView(fList, changed))
        holder.frameType = static_cast<goxKOVAPageItemDataHolder::FrameType>(getFrameType());
    else if (isView(fOrder, changed))
        holder.frameOrder = inKOVAUITruncatedInt32(fOrder.getValue());
}

// ---- frame ID ----

FrameIDRow::FrameIDRow() : TextEntryRow(kWidget(0x2d), kWidget(0x2e)) {}

void FrameIDRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    fText.setString(holder.frameID, false);
}

void FrameIDRow::storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed)
{
    if (!isView(fText, changed))
        return;
    const std::wstring id = fText.getString();
    // A replay on further frames repeats the first frame's answer: the field shows that frame's ID
    // again after a refusal.
    if (QuietRows::active()) {
        // fRefused still holds the answer of the last store made outside quiet mode, so that one
        // has to come before the replay. Neither the check nor the alert is repeated here.
        if (!fRefused)
            holder.frameID = fText.isEnabled() ? id : std::wstring();
        return;
    }
    // An empty ID clears the frame's and needs no check (the document's check refuses it).
    IinKOVAUISuite* suite = currentSuite();
    // Set anew on every store that is not a replay. An empty ID or a missing suite counts as
    // accepted, and the suite is asked only when both are there.
    fRefused = !id.empty() && suite && !suite->canSetFrameIDTo(id);
    if (!fRefused) {
        holder.frameID = fText.isEnabled() ? id : std::wstring();
        return;
    }
    goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVATPFrameIDInUseKey", goxLog::error);
    // The holder has not been changed at this point, so it still supplies the ID to put back.
    fText.setString(holder.frameID, false);
}

// ---- check boxes ----

bool DeleteNoContentRow::enableTest(const StateInfo& state) const
{
    return state.suite && state.suite->isDeleteNoContentEnabled();
}

bool KeepWithNextRow::enableTest(const StateInfo& state) const
{
    // Splitting and keeping with the next frame exclude each other: any split setting other than 0
    // disables this row. Without a suite the frame counts as not being inside a group.
    return state.frameData.getCanSplit() == 0 && !(state.suite && state.suite->isInsideGroup());
}

bool FitHeightToContentRow::enableTest(const StateInfo& state) const
{
    return state.suite && state.suite->isRectangularBox();
}

bool AlignMountBottomRow::enableTest(const StateInfo& state) const
{
    return !(state.suite && state.suite->isInsideGroup());
}

// ---- split ----

bool SplitSettingsRow::enableTest(const StateInfo& state) const
{
    // Inside a group the row is always disabled. Elsewhere a data source or a text frame is
    // enough.
    return !(state.suite && state.suite->isInsideGroup()) && (sourceSet(state.frameData) || state.textApplies());
}

void SplitSettingsRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    fList.select(holder.getCanSplit(), false);
}

void SplitSettingsRow::storeValueImpl(goxKOVAPageItemDataHolder& holder)
{
    // The list position is the stored value, and a hidden list stores 0, the same value that
    // KeepWithNextRow requires.
    holder.setCanSplit(fList.isVisible() ? fList.getSelection() : 0);
}

// ---- context ----

FrameContextRow::FrameContextRow() : WidgetRow(fList, &fLabel), fList(kWidget(0xe7), L" "), fLabel(kWidget(0xe6)) {}

void FrameContextRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    if (holder.templateContextID.empty())
        fList.selectNothing(false);
    else
        fList.selectContextID(holder.templateContextID, false);
}

bool FrameContextRow::setViewState(ViewState state)
{
    if (state == 1)
        fList.selectNothing(false);
    return WidgetRow::setViewState(state);
}

void FrameContextRow::storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed)
{
    if (isView(fList, changed))
        holder.setTemplateContextID(fList.getSelectedContextID());
}

// ---- asset reference ----

void AssetReferenceRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    fList.clear(false);
    fList.addString(L" ", L"", false);
    fList.addString(text("0xa7a00kKOVAAssetContentAttrKey"), L"", false);
    for (const goxAttributeDetail& type : goxUIDBInterface::getAssetReferenceList(goxUIDBFacade::it()->getDisplayContextID()))
        fList.addString(type.getName(), type.getID().getID(), false);
    // The first two entries both carry an empty ID, so a search by ID could not tell them apart.
    // The plain asset is recognised by comparing the whole attribute ID and is then selected by
    // position.
    if (holder.attribID == goxAttribID::Factory::createAsset(goxAttribID::SourceRefID()))
        fList.select(1, false);
    else
        fList.selectByID(holder.attribID.getID(), false);
}

void AssetReferenceRow::storeValueImpl(goxKOVAPageItemDataHolder& holder)
{
    switch (const int32_t position = fList.getSelection()) {
    case 0:
        holder.attribID = goxAttribID();
        break;
    case 1:
        holder.attribID = goxAttribID::Factory::createAsset(goxAttribID::SourceRefID());
        break;
    default:
        // Keeps out -1, which also lands in this branch: with nothing selected the attribute ID
        // stays as it is.
        if (position > 1)
            holder.attribID = goxAttribID(fList.getSelectionID(), 0, goxTransformation::ID());
        break;
    }
}

// ---- asset size ----

int32_t assetSizePosition(int32_t value, bool* flag)
{
    // Each position stands for a pair of option values that differ only in the flag. Either value
    // of a pair yields the same position, and flag reports which of the two it was. For an unknown
    // value the result is -1 and flag is not written, so callers set it to false beforehand.
    for (int32_t i = 0; i < 4; ++i) {
        if (kAssetSizePairs[i].withFlag == value || kAssetSizePairs[i].withoutFlag == value) {
            if (flag)
                *flag = kAssetSizePairs[i].withFlag == value;
            return i;
        }
    }
    return -1;
}

void AssetOptionRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    // An option outside the pairs leaves the list's selection unchanged.
    const int32_t position = assetSizePosition(holder.getAssetSizeOption());
    if (position >= 0)
        fList.select(position, false);
}

void AssetOptionRow::storeValueImpl(goxKOVAPageItemDataHolder& holder)
{
    const int32_t position = selected(fList);
    if (position < 0 || position > 3)
        return;
    // The option also carries the tick of FitFrameToAssetRow. It is read out first and used to
    // pick the matching half of the new pair, so choosing another size does not lose it. The
    // current scale is passed along for the same reason.
    bool flag = false;
    assetSizePosition(holder.getAssetSizeOption(), &flag);
    const double scale = holder.getAssetScale();
    const AssetSizePair& pair = kAssetSizePairs[position];
    holder.setAssetSizeOption(flag ? pair.withFlag : pair.withoutFlag, &scale);
}

AssetScaleRow::AssetScaleRow() : NumberEntryRow(kWidget(0x39), kWidget(0x3a), &fUnit), fUnit(kWidget(0x3b)) {}

void AssetScaleRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    // The label depends on the size option, so this row has to be loaded again after
    // AssetOptionRow or FitFrameToAssetRow has stored a new one.
    const bool fixed = goxKOVAPageItemDataHolder::isFixedScale(holder.getAssetSizeOption());
    fLabel.setString(text(fixed ? "0xa7b00kinKOVATPScaleKey" : "0xa7b00kinKOVATPMaxScaleKey"), false);
    const double scale = holder.getAssetScale();
    // A scale outside the permitted range is shown as an empty field and not as a number.
    if (scale < goxKOVAPageItemDataHolder::MIN_SCALE || scale > goxKOVAPageItemDataHolder::MAX_SCALE)
        fField.clearValue();
    else
        fField.setValue(scale, false);
}

void AssetScaleRow::storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed)
{
    if (!isView(fField, changed))
        return;
    const double scale = fField.getValue();
    // Only a warning: the scale is handed on below in any case. The upper limit is exclusive, so
    // 25 itself gives no alert, and neither does a value under the minimum. Replays on further
    // frames stay silent.
    if (scale >= goxKOVAPageItemDataHolder::MIN_SCALE && scale < 25 && !QuietRows::active())
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVATPScaleWarningKey", goxLog::error);
    // The option is passed back unchanged, so only the scale is new.
    holder.setAssetSizeOption(holder.getAssetSizeOption(), &scale);
}

void FitFrameToAssetRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    bool flag = false;
    assetSizePosition(holder.getAssetSizeOption(), &flag);
    fBox.setState(false, false);
    if (flag)
        fBox.setState(true, false);
}

void FitFrameToAssetRow::storeValue(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed)
{
    if (!isView(fBox, changed))
        return;
    // The tick only switches between the two halves of the current pair. An option that belongs to
    // no pair has no other half, so nothing is stored.
    const int32_t position = assetSizePosition(holder.getAssetSizeOption());
    if (position < 0)
        return;
    const double scale = holder.getAssetScale();
    const AssetSizePair& pair = kAssetSizePairs[position];
    holder.setAssetSizeOption(fBox.isVisible() && fBox.getState() ? pair.withFlag : pair.withoutFlag, &scale);
}

void AssetAlignmentRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    fList.select(holder.imageAlignment, false);
}

void AssetAlignmentRow::storeValueImpl(goxKOVAPageItemDataHolder& holder)
{
    holder.imageAlignment = fList.getSelection();
}

// ---- data source ----

bool DataSourceRow::enableTest(const StateInfo& state) const
{
    return state.suite && state.suite->isDeleteNoContentEnabled();
}

// Positions 0 and 1 are fixed and carry no ID; loadValue and storeValueImpl rely on those two
// numbers. The types behind them are found by ID, so their positions may vary with the display
// context.
void DataSourceRow::buildList()
{
    fList.clear(false);
    fList.addString(text("0xa7b00kinKOVATPMountObject"), L"", false);
    fList.addString(text("0xa7b00kinKOVATPMountChildrenKey"), L"", false);
    const goxContextID& context = goxUIDBFacade::it()->getDisplayContextID();
    const std::pair<const char*, const std::vector<goxAttributeDetail>*> groups[] = {
        {"0xa7a00kKOVAAssetRefPseudoAttrKey", &goxUIDBInterface::getAssetReferenceList(context)},
        {"0xa7a00kKOVAProductRefPseudoAttrKey", &goxUIDBInterface::getProductReferenceList(context)},
    };
    for (const auto& [key, types] : groups) {
        if (types->empty())
            continue;
        fList.addString(L" --- " + text(key) + L" --- ", L"", false);
        // The heading has just been added, so it is the last entry. Disabling it keeps the user
        // from choosing a line that has no ID.
        fList.enableItem(fList.getLength() - 1, false, false);
        for (const goxAttributeDetail& type : *types)
            fList.addString(type.getName(), type.getID().getID(), false);
    }
}

bool DataSourceRow::adaptToState(const StateInfo& state)
{
    // Tests the template kind directly and not through getShowTest, so the list is not built for a
    // row that will be hidden.
    if (!state.suite || state.dataChoice() != goxKOVADocDataHolder::PRODUCT_TEMPLATE)
        return setViewState(0);
    // When the change came from this very list, it is neither rebuilt nor reloaded, and the user's
    // selection stands. Otherwise the list has to be built before loadValue can find an entry in
    // it.
    if (!isView(fList, state.changedView)) {
        buildList();
        loadValue(state.frameData);
    }
    return setViewState(enableTest(state) ? 2 : 1);
}

void DataSourceRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    const std::wstring& source = holder.attribID.getSourceRef().getID();
    if (source.empty())
        fList.select(0, false);
    else if (source == childrenSourceID())
        fList.select(1, false);
    else
        fList.selectByID(source, false);
}

void DataSourceRow::storeValueImpl(goxKOVAPageItemDataHolder& holder)
{
    IinKOVAUISuite* suite = currentSuite();
    const int32_t position = fList.getSelection();
    if (position == 0) {
        // Choosing the object itself drops the whole attribute ID, except on an asset frame, where
        // the attribute is kept and only a children source is removed. Without a suite it is kept
        // as well.
        if (suite && !suite->canApplyinKOVATemplateAssetFrameData())
            holder.attribID.clear();
        holder.attribID.clearChildrenSource();
    } else if (position == 1) {
        // The second argument is the node filter, as DataFilterRow uses it, so choosing a source
        // here also drops a filter set earlier.
        holder.attribID.setSourceRef(goxAttribID::Factory::createChildrenSource(L"").getSourceRef(), L"");
    } else if (position > 1) {
        const std::wstring id = fList.getSelectionID();
        const goxContextID& context = goxUIDBFacade::it()->getDisplayContextID();
        // The list does not record which group an entry came from, so the asset types are searched
        // for the chosen ID.
        bool assetType = false;
        for (const goxAttributeDetail& type : goxUIDBInterface::getAssetReferenceList(context))
            assetType = assetType || type.getID().getID() == id;
        // Replaces the whole attribute ID, so it has to come before setSourceRef; the other way
        // round the chosen source would be lost.
        if (assetType && suite && suite->canApplyinKOVATemplateAssetFrameData())
            holder.attribID = goxAttribID::Factory::createAsset(goxAttribID::SourceRefID());
        holder.attribID.setSourceRef(goxAttribID::SourceRefID(id), L"");
    }
}

// ---- data filter ----

bool DataFilterRow::enableTest(const StateInfo& state) const
{
    // Enabled only while the frame mounts children, which is position 1 of DataSourceRow. After a
    // change there this row has to be adapted again.
    return state.frameData.attribID.getSourceRef().getID() == childrenSourceID();
}

void DataFilterRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    fList.clear(false);
    fList.addString(L" ", false);
    for (const std::wstring& filter : goxUIDBInterface::getNodeFilters())
        fList.addString(filter, false);
    fList.selectNothing(false);
    fList.select(holder.attribID.getSourceRef().getNodeFilter(), false);
}

void DataFilterRow::storeValueImpl(goxKOVAPageItemDataHolder& holder)
{
    // Held as a copy, because setSourceRef rewrites the attribute ID that the source comes from.
    goxAttribID::SourceRefID source = holder.attribID.getSourceRef();
    // The blank first entry and no selection both mean no filter, so an empty string is stored and
    // not the blank on show.
    const std::wstring filter = fList.getSelection() <= 0 ? std::wstring() : fList.getString();
    holder.attribID.setSourceRef(source, filter);
}

// ---- tiling, distance, gap, group alignment ----

namespace {

// One condition for the tiling, distance and gap rows, so that they are enabled and disabled
// together.
bool sourceOrAsset(const StateInfo& state)
{
    return sourceSet(state.frameData) || state.assetApplies();
}

} // namespace

bool TileAcrossRow::enableTest(const StateInfo& state) const
{
    return sourceOrAsset(state);
}

bool TileAcrossRow::adaptToState(const StateInfo& state)
{
    if ((state.*getShowTest())()) {
        // On an asset frame without a data source the tick is labelled for several assets,
        // otherwise for tiling. Only the caption differs; the field behind the box is the same.
        const bool multiAsset = state.suite && state.assetApplies() && !sourceSet(state.frameData);
        const char* key = multiAsset ? "0xa7b00kinKOVATPMultiAssetAcrossKey" : "0xa7b00kinKOVATPTileAcrossKey";
        fBox.setString(host::PMString(goxKOVAStringUtils::toUTF16(text(key))), false);
    }
    return ProductTemplateCheckBoxRow::adaptToState(state);
}

bool MaxDistanceRow::enableTest(const StateInfo& state) const
{
    return sourceOrAsset(state);
}

bool GapRow::enableTest(const StateInfo& state) const
{
    return sourceOrAsset(state);
}

void GroupAlignRow::loadValue(const goxKOVAPageItemDataHolder& holder)
{
    fList.select(holder.groupAlign, false);
}

void GroupAlignRow::storeValueImpl(goxKOVAPageItemDataHolder& holder)
{
    // The position is the stored value and loadValue selects it again unchanged, so the entries of
    // this list must keep their order.
    holder.groupAlign = fList.getSelection();
}

} // namespace KOVAFTemplate
