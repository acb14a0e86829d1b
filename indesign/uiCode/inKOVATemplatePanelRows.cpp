/*
 * Moves values between place-data records and the widgets of the template panel's rows. On a
 * refresh a row's adaptToState() or loadValue() reads the record; on an edit storeValue() gets the
 * changed view and writes back only if the edit concerns that row. The source and price rows also
 * copy their value to the goxAttrTreeController singleton, so record and controller have to be
 * updated together. In those two rows view state 0 means the record is a tag, 1 that the value
 * does not apply, and 2 that the row is in use.
 */
#include "inKOVATemplatePanelRows.h"

#include <cmath>

#include "IinKOVAUISuite.h"
#include "goxAttrTreeController.h"
#include "goxKOVAStringSupport.h"
#include "goxLogMessage.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "host/ui/UIIDs.h"
#include "inKOVATemplatePanel.h"
#include "inKOVAUITransSelectDialog.h"
#include "inKOVAUIUtils.h"

namespace KOVACTemplate {

namespace {

// Two items count as the same when object, attribute and text type agree; a difference in any
// other field is ignored.
bool sameItem(const goxPlaceData::VectorData& a, const goxPlaceData::VectorData& b)
{
    return a.objectRef == b.objectRef && a.attribID == b.attribID && a.textType == b.textType;
}

} // namespace

// ---- attribute tree ----

AttributeTreeRow::AttributeTreeRow(host::ui::WidgetID treeID) : WidgetRow(fTree), fTree(treeID) {}

// The view adaptor is created once and kept, so attaching again reuses it instead of registering a
// second one.
void AttributeTreeRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fTree.attachObserver(adaptor, host::ui::IID_ITREEVIEWCONTROLLER);
    fTree.changeRoot(true);
    // Constructing the adaptor registers it with the controller, which empties and rebuilds the
    // tree through it when it throws its tree away.
    if (!fTree.getViewAdaptor())
        fTree.setViewAdaptor(std::make_unique<inKOVAAttribTreeWidget::ViewAdaptor>(&fTree));
}

// Shows the record's attribute or table in the tree, provided the row accepts the record's tag
// type. Other text types yield no path.
bool AttributeTreeRow::adaptToState(const goxPlaceData& record, const inKOVAAttribTreeWidget*, host::ui::ControlView*)
{
    if (!checkTagType(record.tagType))
        return setViewState(0);
    goxAttrTreeController& controller = goxAttrTreeController::it();
    goxIntPath path;
    switch (record.getTextType()) {
    case goxPlaceData::AttributeText:
    case goxPlaceData::AttributeGroup:
    case goxPlaceData::TemplateAttribute:
        // The controller's path is translated by the filter before the tree gets it, whereas a
        // table's path is used as it comes.
        path = goxAttrTreeFilter(false, false).getFilteredKey(controller.getPathToPlaceData(record));
        break;
    case goxPlaceData::Table:
        path = controller.getPathToTable(record.getAttribID());
        break;
    default:
        break;
    }
    // With an empty path the tree is left as it is, so its present selection survives a record
    // that has no place in it.
    if (!path.empty())
        fTree.showObject(path, false, true);
    return setViewState(2);
}

// Rebuilds the record's items from the tree selection, but only when the tree itself was changed.
void AttributeTreeRow::storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite* suite) const
{
    if (!changed || changed != fTree.getControlView())
        return;
    goxAttrTreeController& controller = goxAttrTreeController::it();
    const std::vector<goxIntPath> nodes = fTree.getSelectedNodes();
    // A single asset attribute chosen while the selection accepts asset frame data is also given
    // to those frames. Their present data is read first, so that only the attribute ID differs
    // when it is applied. The record is still rewritten afterwards.
    if (nodes.size() == 1 && suite && suite->canApplyinKOVATemplateAssetFrameData()) {
        const goxAttrTreeNodeValue& node = goxAttrTreeModel::it().getNodeData(nodes.front());
        if (node.kind == goxAttrTreeNodeValue::kAttributeNode && controller.isAssetPath(nodes.front())) {
            goxKOVAPageItemDataHolder frameData;
            suite->getinKOVAPageItemData(frameData);
            frameData.attribID = node.attribID;
            suite->applyinKOVAPageItemData(frameData);
        }
    }
    // Clearing first makes the items mirror the selection exactly: with no node selected the
    // record ends up without items.
    record.clearItemList();
    for (const goxIntPath& path : nodes)
        controller.assignPlaceData(record, path, goxKOVAObjectRef());
}

// Merges the tree selection into the data held by the tree's source and returns that data by
// reference, so a caller's changes reach the held record. Nothing is removed here: with A held and
// A and B selected, the result is A, B.
goxPlaceData& AttributeTreeRow::getPlaceData()
{
    inKOVAAttribTreePlaceData* held = fTree.getSourcePlaceData();
    if (!held) {
        // Without a source the row's own fUnbound record is returned, so that the reference stays
        // valid.
        goxAssert::method(GOX_SITE, "spd");
        return fUnbound;
    }
    goxPlaceData& data = held->getData();
    // The selection is collected in a temporary record, which leaves the held items untouched
    // until each new one has been compared.
    goxPlaceData selected;
    for (const goxIntPath& path : fTree.getSelectedNodes())
        goxAttrTreeController::it().assignPlaceData(selected, path, goxKOVAObjectRef());
    for (const goxPlaceData::VectorData& item : selected.items) {
        bool known = false;
        // The search covers items appended in earlier rounds too, so a duplicate within the
        // selection is also added only once.
        for (const goxPlaceData::VectorData& existing : data.items)
            known = known || sameItem(existing, item);
        if (!known)
            data.items.push_back(item);
    }
    return data;
}

// ---- separator ----

SeparatorRow::SeparatorRow(host::ui::WidgetID lineID) : WidgetRow(fLine), fLine(lineID) {}

void SeparatorRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fLine.activate(adaptor);
}

void SeparatorRow::autoDetach(const ObserverIPanelControlDataAdaptor&)
{
    fLine.deactivate();
}

// ---- context ----

ContextRow::ContextRow(host::ui::WidgetID listID, host::ui::WidgetID labelID)
    : WidgetRow(fList, &fLabel), fList(listID, L" "), fLabel(labelID)
{
}

void ContextRow::loadValue(const goxPlaceData& record)
{
    fList.selectContextID(record.context, false);
}

void ContextRow::storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite*) const
{
    if (mayStore(changed))
        record.context = fList.getSelectedContextID();
}

// ---- reference source ----

ReferenceSourceRow::ReferenceSourceRow(host::ui::WidgetID kindID, host::ui::WidgetID typeID)
    : WidgetRow(fKind, &fType), fKind(kindID), fType(typeID)
{
}

// Both lists are observed because the stored source depends on the two together.
void ReferenceSourceRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fKind.attachObserver(adaptor, host::ui::IID_ISTRINGLISTCONTROLDATA);
    fType.attachObserver(adaptor, host::ui::IID_ISTRINGLISTCONTROLDATA);
}

void ReferenceSourceRow::autoDetach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fKind.detachObserver(adaptor);
    fType.detachObserver(adaptor);
}

// State 1 resets both lists, after which getSourceReference() yields an empty string.
bool ReferenceSourceRow::setViewState(ViewState state)
{
    if (state == 1) {
        fKind.select(kNoSource, false);
        fType.selectNothing(false);
    }
    return WidgetRow::setViewState(state);
}

// Disabling matters as much as emptying: getSourceReference() reads the type list only while it is
// enabled.
void ReferenceSourceRow::clearTypes()
{
    fType.clear();
    fType.disable();
    fType.selectNothing(false);
}

// Derives the kind and type selections from the record. The tests run from the most general
// exclusion to the actual lookup, and their order decides which one wins.
bool ReferenceSourceRow::adaptToState(const goxPlaceData& record, const inKOVAAttribTreeWidget* tree,
                                      host::ui::ControlView* view)
{
    goxAttrTreeController& controller = goxAttrTreeController::it();
    if (record.tagType != goxPlaceData::None) {
        // A tag carries no reference source, so the controller's copy is dropped as well and does
        // not outlast the switch to the tag.
        controller.referenceSource.clear();
        return setViewState(0);
    }
    if (inKOVAUITemplatePanelObserver::sDataChoice == goxKOVADocDataHolder::PUBLICATION_TEMPLATE ||
        (tree && !tree->isReferenceSourceAllowed()))
        return setViewState(1);
    // When the kind list itself was changed, only the types are refilled for the new kind. Going
    // on to load the record could put the old kind back over the user's choice.
    if (view && view == fKind.getControlView()) {
        buildReferenceSourceDropdown(fKind.getSelection());
        return true;
    }
    setViewState(2);
    const goxAttribID& asset = record.getAssetID();
    // The template section is recognised by a pseudo reference in the attribute part of the ID, so
    // it is tested before the source part.
    if (asset.getAttributeRef().getID() == goxKOVAStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF) {
        fKind.select(kTemplateSection, false);
        clearTypes();
        return true;
    }
    const std::wstring& source = asset.getSourceRef().getID();
    if (source.empty()) {
        fKind.select(kNoSource, false);
        clearTypes();
        return true;
    }
    fType.enable();
    const goxContextID& context = goxUIDBFacade::it()->getDisplayContextID();
    // The record stores the ID of the reference type but not its kind, so the kind is found by
    // searching both lists. Asset references come first and win if an ID is in both.
    const std::pair<int32_t, const std::vector<goxAttributeDetail>*> lists[] = {
        {kAssetReference, &goxUIDBInterface::getAssetReferenceList(context)},
        {kProductReference, &goxUIDBInterface::getProductReferenceList(context)},
    };
    for (const auto& [kind, details] : lists) {
        for (const goxAttributeDetail& detail : *details) {
            if (detail.getID().getID() != source)
                continue;
            fKind.select(kind, false);
            // The types of the found kind must be filled in before the ID can be selected among
            // them.
            buildReferenceSourceDropdown(kind);
            fType.selectByID(source, false);
            return true;
        }
    }
    goxLogMessage::warning(GOX_SITE, "Source ref not matched %ls\n", source.c_str());
    return true;
}

// Refills the type list for a kind. Kinds other than asset and product reference have no types and
// leave it empty and disabled.
void ReferenceSourceRow::buildReferenceSourceDropdown(int32_t kind)
{
    fType.clear();
    if (kind == kAssetReference || kind == kProductReference) {
        const goxContextID& context = goxUIDBFacade::it()->getDisplayContextID();
        fillReferenceDataSource(kind == kAssetReference ? goxUIDBInterface::getAssetReferenceList(context)
                                                        : goxUIDBInterface::getProductReferenceList(context));
        fType.enable();
    } else {
        fType.disable();
        fType.selectNothing(false);
    }
}

void ReferenceSourceRow::fillReferenceDataSource(const std::vector<goxAttributeDetail>& details)
{
    // The name is what the user sees; the ID added with it is what getSelectionID() returns and
    // what adaptToState() compares with the record's source.
    for (const goxAttributeDetail& detail : details)
        fType.addString(detail.getName(), detail.getID().getID());
}

std::wstring ReferenceSourceRow::getSourceReference() const
{
    // The template section is a choice of its own, with no reference type to pick: it is the
    // source whether or not the type list is enabled.
    const int32_t kind = fKind.getSelection();
    if (kind == kTemplateSection)
        return goxKOVAStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF;
    // A disabled type list counts as no source, even when the kind would have types.
    if ((kind == kAssetReference || kind == kProductReference) && fType.isEnabled())
        return fType.getSelectionID();
    return std::wstring();
}

void ReferenceSourceRow::storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite*) const
{
    if (!changed || (changed != fKind.getControlView() && changed != fType.getControlView()))
        return;
    const std::wstring source = getSourceReference();
    // Leaving the template section drops its pseudo reference too, else it would still be the
    // item's source.
    if (source != goxKOVAStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF && record.hasData() &&
        record.getAttribID().getAttributeRef().getID() == goxKOVAStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF)
        record.items[record.currentItem].attribID.setAttributeRef(goxAttribID::AttributeRefID());
    // An empty source is written too, which is how choosing no source removes an earlier one from
    // both record and controller.
    record.setReferenceSource(source);
    goxAttrTreeController::it().referenceSource = source;
}

// ---- price number ----

PriceNumberEntryRow::PriceNumberEntryRow(host::ui::WidgetID numberID, host::ui::WidgetID labelID)
    : WidgetRow(fNumber, &fLabel), fNumber(numberID), fLabel(labelID)
{
}

void PriceNumberEntryRow::loadValue(const goxPlaceData& record)
{
    fNumber.setValue(record.getAttribID().getPriceNumber(), false);
    // The controller's number is read back from the widget, not from the record, and truncated as
    // in storeValue(), so both paths give the controller the same whole number.
    goxAttrTreeController::it().priceNumber = static_cast<int32_t>(std::trunc(fNumber.getValue()));
}

bool PriceNumberEntryRow::adaptToState(const goxPlaceData& record, const inKOVAAttribTreeWidget* tree, host::ui::ControlView*)
{
    if (record.tagType != goxPlaceData::None)
        return setViewState(0);
    // When no price number is needed, the widget and the controller's number keep their values. A
    // null tree does not count as a refusal.
    if (tree && !tree->isPriceNumberNeeded())
        return setViewState(1);
    loadValue(record);
    return setViewState(2);
}

void PriceNumberEntryRow::storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite*) const
{
    if (!mayStore(changed))
        return;
    // Truncation goes towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    const auto number = static_cast<int32_t>(std::trunc(fNumber.getValue()));
    record.setPriceNumber(number);
    goxAttrTreeController::it().priceNumber = number;
}

// ---- transformation: the panel's matching ----

void TransformationRow::validateTransformation(const inKOVAAttribTreeWidget& tree, bool clear)
{
    // Forgetting the current transformation first lets a text equal to its name be matched again
    // instead of stopping at the name test below.
    if (clear)
        fCurrent = goxTransformation();
    std::wstring text = fText.getString();
    // Empty text means no transformation. This has to be tested before "*" is turned into an empty
    // pattern, otherwise "none" and "all" could not be told apart.
    if (text.empty()) {
        fCurrent = goxTransformation();
        return;
    }
    if (text == fCurrent.getName())
        return;
    // "*" matches every name.
    if (text == L"*")
        text.clear();
    goxAttrTreeController& controller = goxAttrTreeController::it();
    fGeneric = controller.getMatchingGenericTransformations(text);
    // Specific matches depend on the selected nodes as well as on the text, so a changed selection
    // can give other results for the same text.
    fSpecific = controller.getMatchingSpecificTransformations(text, tree.getSelectedNodes());
    chooseMatch();
}

} // namespace KOVACTemplate
