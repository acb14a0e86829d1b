/*
 * Edits a document's line styles in a working copy, the static fLineStyleMap, which the list
 * dialog, its rows and the new style dialog share. Opening the list dialog loads the map from the
 * document's data and the colour names from the swatches, then rebuilds the tree. Rows write each
 * change straight into the map under the style's name; adding, deleting and importing change the
 * same map and are followed by a tree rebuild. The document receives the map when the list dialog
 * is confirmed. The last part registers the widget classes and the three layouts.
 */
#include "inKOVAUILSDialog.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "IinKOVALogicDocCmd.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "host/LayoutUtils.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/ui/DropDownSources.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIUtils.h"

// Static, so the row observers and the new style dialog reach it without a pointer to the
// controller. It outlives the dialog and is overwritten at the next opening.
goxLineStyleMap inKOVAUILSDialogController::fLineStyleMap;
std::vector<std::wstring> inKOVAUILSDialogController::fColourList;

namespace inKOVAUILSLocal {

using Controller = inKOVAUILSDialogController;
using Style = goxLineStyleMap::LineStyle;

constexpr host::ClassID kNewStrokeType = 0x5A29;  // solid
constexpr double kNewTint = 100;

// The line type kept for a stroke type: its low 16 bits.
unsigned long lineTypeOf(host::ClassID strokeType)
{
    // 0x5A29 stays 0x5A29 (23081), while 0x15A29 would lose its upper part and give the same
    // number.
    return static_cast<uint16_t>(strokeType);
}

// Shows the number in the field, without telling anyone; a blank field shows 0 too.
void showNumber(const inKOVANumberEditWidget& field, double value)
{
    // An unbound field has no control view and a widget may lack a text value; in both cases
    // nothing is shown and nothing fails.
    host::ui::Widget* widget = field.getControlView() ? field.getControlView()->GetWidget() : nullptr;
    if (auto* data = widget ? widget->query<host::ui::TextValue>() : nullptr)
        data->SetTextValue(value, true, false);
}

// Puts the colour names into a drop-down without telling anyone; nothing is selected.
void fillColours(host::ui::Widget* dropDown)
{
    auto* list = dropDown ? dropDown->query<host::ui::StringListControlData>() : nullptr;
    if (!list)
        return;
    // Emptied first, so filling the same list again does not add every name twice.
    list->Clear(true, false);
    for (const std::wstring& name : Controller::fColourList)
        list->AddString(goxKOVAStringUtils::toUTF16(name), -1, true, false);
}

// The number fields of a row and of the new style dialog, with the property each holds.
struct NumberField {
    host::ui::WidgetID row;
    host::ui::WidgetID newStyle;
    Style::StyleDouble property;
};
// The row observer uses this table both ways: fill() looks up the property to show in a field,
// Update() the property to store a typed number in. A number field of the row that is missing here
// would be neither filled nor saved.
constexpr NumberField kNumberFields[] = {
    {kinKOVALSRowWeightWidgetID, kinKOVANLSWeightWidgetID, Style::Weight},
    {kinKOVALSRowLeftInsetWidgetID, kinKOVANLSLeftInsetWidgetID, Style::LeftInset},
    {kinKOVALSRowAboveInsetWidgetID, kinKOVANLSAboveInsetWidgetID, Style::AboveInset},
    {kinKOVALSRowRightInsetWidgetID, kinKOVANLSRightInsetWidgetID, Style::RightInset},
    {kinKOVALSRowBelowInsetWidgetID, kinKOVANLSBelowInsetWidgetID, Style::BelowInset},
    {kinKOVALSRowColourTintWidgetID, kinKOVANLSColourTintWidgetID, Style::ColourTint},
    {kinKOVALSRowGapTintWidgetID, kinKOVANLSGapTintWidgetID, Style::GapTint},
};

// The map's insets and their fields.
struct MapInset {
    host::ui::WidgetID field;
    double goxLineStyleMap::*inset;
};
// Member pointers let opening and OK walk the same table, so an inset is written back to the
// member it was shown from.
constexpr MapInset kMapInsets[] = {
    {kinKOVALSLeftInsetWidgetID, &goxLineStyleMap::leftInset},
    {kinKOVALSAboveInsetWidgetID, &goxLineStyleMap::aboveInset},
    {kinKOVALSRightInsetWidgetID, &goxLineStyleMap::rightInset},
    {kinKOVALSBelowInsetWidgetID, &goxLineStyleMap::belowInset},
};

} // namespace inKOVAUILSLocal

// ---- Line styles dialog ----

void inKOVAUILSDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    // This is a copy, so edits stay out of the document until ApplyDialogFields. The map and the
    // colour list must both be ready before initTree(), because the rows it brings up read them in
    // fill().
    fLineStyleMap = inKOVAUIUtils::getKOVADocDataHolder().lineStyles;
    buildColourList();
    initTree();
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    for (const auto& [field, inset] : inKOVAUILSLocal::kMapInsets)
        inKOVAUILSLocal::showNumber(inKOVANumberEditWidget(field, adaptor), fLineStyleMap.*inset);
}

void inKOVAUILSDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    // The holder is fetched afresh and only its line styles are replaced, so the other document
    // data keeps its present state instead of that at opening.
    goxKOVADocDataHolder holder = inKOVAUIUtils::getKOVADocDataHolder();
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    // Unlike the row fields, the four map insets are not followed while the user types; they are
    // collected here, before the map is copied into the holder.
    for (const auto& [field, inset] : inKOVAUILSLocal::kMapInsets)
        fLineStyleMap.*inset = inKOVANumberEditWidget(field, adaptor).getValue();
    holder.lineStyles = fLineStyleMap;
    inKOVAUIUtils::setKOVADocData(holder);
}

void inKOVAUILSDialogController::importLineStyles(const goxLineStyleMap& map)
{
    // Merges into the working map only; what happens to a style name present on both sides is
    // decided by goxLineStyleMap.
    fLineStyleMap.importLineStyles(map);
}

void inKOVAUILSDialogController::buildColourList()
{
    // The list is static and still holds the names of the last opening. Without the swatch
    // utilities it stays empty, and the colour drop-downs then offer nothing.
    fColourList.clear();
    if (const auto* swatches = host::QueryUtils<host::SwatchUtils>())
        for (const std::u16string& name : swatches->GetUIColorNames())
            fColourList.push_back(goxKOVAStringUtils::fromUTF16(name));
}

void inKOVAUILSDialogController::initTree()
{
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    if (!adaptor.isValid()) {
        goxAssert::method(GOX_SITE, "pcd");
        return;
    }
    inKOVATreeViewWidget tree(kinKOVALSTreeWidgetID, adaptor);
    if (!tree.isBound()) {
        goxAssert::method(GOX_SITE, "treeView");
        return;
    }
    // The rows are made anew from fLineStyleMap, so this has to follow any change to the number or
    // order of styles.
    tree.changeRoot(true);
}

void inKOVAUILSDialogObserver::AutoAttach()
{
    // The buttons are watched through their boolean state and the tree through its controller,
    // which reports selection changes. Update() tells the senders apart by widget ID.
    for (host::ui::WidgetID id : {kinKOVALSNewWidgetID, kinKOVALSDeleteWidgetID, kinKOVALSImportWidgetID})
        AttachToWidget(id, host::ui::IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kinKOVALSTreeWidgetID, host::ui::IID_ITREEVIEWCONTROLLER);
    CDialogObserver::AutoAttach();
}

void inKOVAUILSDialogObserver::AutoDetach()
{
    // Must name the same widgets and interfaces as AutoAttach(); an ID added there has to be added
    // here too.
    for (host::ui::WidgetID id : {kinKOVALSNewWidgetID, kinKOVALSDeleteWidgetID, kinKOVALSImportWidgetID})
        DetachFromWidget(id, host::ui::IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kinKOVALSTreeWidgetID, host::ui::IID_ITREEVIEWCONTROLLER);
    CDialogObserver::AutoDetach();
}

void inKOVAUILSDialogObserver::enableDelete()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    host::ui::NodeIDList selected;
    inKOVATreeViewWidget(kinKOVALSTreeWidgetID, adaptor).getSelectedNodes(selected);
    // Delete is available while at least one row is selected. This runs on each selection change
    // and after the new style dialog, when the tree has been rebuilt.
    inKOVAWidget(kinKOVALSDeleteWidgetID, adaptor).setEnable(!selected.empty());
}

void inKOVAUILSDialogObserver::deleteSelected()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    inKOVATreeViewWidget tree(kinKOVALSTreeWidgetID, adaptor);
    host::ui::NodeIDList selected;
    tree.getSelectedNodes(selected);
    // Highest position first, each once: removing a style moves every later one up, so removing
    // in the order the rows were clicked would take the wrong styles.
    std::set<int32_t, std::greater<>> positions;
    // With rows 1 and 3 selected the set yields 3, then 1. Erasing 1 first would move the old row
    // 3 to position 2, and the style after it would be lost instead. Nodes that are not one-index
    // paths, such as the root, are no rows and are passed over.
    for (const host::ui::NodeID& node : selected)
        if (const inKOVAUIIntNodeID* row = inKOVAUIIntNodeID::of(node); row && row->getPath().size() == 1)
            positions.insert(row->getPath()[0]);
    goxLineStyleMap::StyleList& styles = inKOVAUILSDialogController::fLineStyleMap.styles;
    // A position is checked against the current size each time, since erase() on an iterator past
    // the end is undefined.
    for (int32_t position : positions)
        if (position >= 0 && static_cast<size_t>(position) < styles.size())
            styles.erase(styles.begin() + position);
    // The rebuild comes after the last erase, so no row is made for a style about to go. With the
    // selection cleared, the button is disabled directly instead of waiting for a selection
    // message to reach enableDelete().
    tree.changeRoot(true);
    tree.deselectAll(false);
    inKOVAWidget(kinKOVALSDeleteWidgetID, adaptor).disable();
}

void inKOVAUILSDialogObserver::importFromDocument()
{
    const std::vector<host::ui::FileFilter> filters = {
        {u"indd", host::Session::current().translate(u"0xa7b00kinKOVAXMLFileFilterKey")}};
    std::string path;
    // Cancelling the file choice leaves before anything has been touched.
    if (!host::ui::Alerts::ChooseDocument(host::Session::current().translate(u"0xa7b00kinKOVALSImportTitleKey"), filters, path))
        return;
    host::ui::Dialog* dialog = GetDialog();
    // Observer and controller are separate interfaces of the dialog, so the controller is reached
    // through the dialog and cast to the class that knows importLineStyles().
    auto* controller = dialog ? dynamic_cast<inKOVAUILSDialogController*>(dialog->controller()) : nullptr;
    if (!controller) {
        goxAssert::method(GOX_SITE, "controller");
        return;
    }
    // Without a document command the import ends here with the working map unchanged.
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand();
    if (!logicDocCmd)
        return;
    // The styles read from the chosen file join the working map; the open document gets them only
    // with OK. The tree is then rebuilt so that the new styles have rows.
    controller->importLineStyles(logicDocCmd->getLineStylesFrom(host::IDFile(path)));
    inKOVATreeViewWidget(kinKOVALSTreeWidgetID, ObserverIPanelControlDataAdaptor(this)).changeRoot(true);
}

void inKOVAUILSDialogObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                                      void* changedBy)
{
    const host::ui::WidgetID id = inKOVAUISubjectWidgetID(subject, GOX_SITE);
    if (id == host::ui::kInvalidWidgetID)
        return;
    // The three buttons act on the true state alone; any other change they report is ignored.
    const bool pressed = change == host::ui::kTrueStateMessage;
    if (id == kinKOVALSNewWidgetID) {
        if (!pressed)
            return;
        // The steps below count on showDialog() returning after the new style has been applied,
        // when the map already holds it. After a cancel they merely rebuild the same rows.
        inKOVAUIUtils::showDialog(kinKOVANewLineStyleDialogRsrcID, true);
        inKOVATreeViewWidget(kinKOVALSTreeWidgetID, ObserverIPanelControlDataAdaptor(this)).changeRoot(true);
        enableDelete();
    } else if (id == kinKOVALSDeleteWidgetID) {
        if (pressed)
            deleteSelected();
    } else if (id == kinKOVALSImportWidgetID) {
        if (pressed)
            importFromDocument();
    } else if (id == kinKOVALSTreeWidgetID) {
        if (change == host::ui::kPopupChangeStateMessage)
            enableDelete();
    } else {
        // Everything not handled here, including what the base class attached in its own
        // AutoAttach(), is passed on to it.
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }
}

// ---- Row ----

inKOVAUILSTreeViewNodeObserver::inKOVAUILSTreeViewNodeObserver()
    : fWeight(kinKOVALSRowWeightWidgetID),
      fLeft(kinKOVALSRowLeftInsetWidgetID),
      fAbove(kinKOVALSRowAboveInsetWidgetID),
      fRight(kinKOVALSRowRightInsetWidgetID),
      fBelow(kinKOVALSRowBelowInsetWidgetID),
      fColourTint(kinKOVALSRowColourTintWidgetID),
      fGapTint(kinKOVALSRowGapTintWidgetID),
      fColour(kinKOVALSRowColourWidgetID),
      fGapColour(kinKOVALSRowGapColourWidgetID),
      fStrokeType(kinKOVALSRowStrokeTypeWidgetID)
{
}

void inKOVAUILSTreeViewNodeObserver::AutoAttach()
{
    const TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    // The list is typed with the base class pointer because number fields and drop-downs are
    // different classes.
    for (inKOVAWidget* widget : std::initializer_list<inKOVAWidget*>{&fWeight, &fLeft, &fAbove, &fRight, &fBelow, &fColourTint,
                                                                     &fGapTint, &fColour, &fGapColour})
        widget->attachObserver(adaptor);
    // The stroke type list is watched through its string list data, so it is attached apart from
    // the others.
    fStrokeType.attachObserver(adaptor, host::ui::IID_ISTRINGLISTCONTROLDATA);
    // Filling comes after attaching because it needs the fields bound to their widgets. The values
    // are set without notification, so they do not come back through Update() as user changes.
    fill();
}

void inKOVAUILSTreeViewNodeObserver::fill()
{
    using namespace inKOVAUILSLocal;
    const auto* nodeData = query<host::ui::NodeIDData>();
    if (!nodeData) {
        goxAssert::method(GOX_SITE, "treeNodeData");
        return;
    }
    const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(nodeData->Get());
    const goxLineStyleMap::StyleList& styles = Controller::fLineStyleMap.styles;
    // The node must be a one-index path inside the style list. {0} with an empty list or {4} with
    // four styles stops here, before the index is used.
    if (!node || node->getPath().size() != 1 || node->getPath()[0] < 0 ||
        static_cast<size_t>(node->getPath()[0]) >= styles.size()) {
        goxAssert::method(GOX_SITE, "treeNode");
        return;
    }
    const Style& style = styles[static_cast<size_t>(node->getPath()[0])];
    const TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    // The name shown here is also the key: Update() reads it back from this widget to find the
    // style it has to change.
    inKOVATextWidget(kinKOVALSRowNameWidgetID, adaptor).setString(style.get(Style::Name), false);
    // Both lists need their names before select() below can find the style's colour among them.
    fillColours(fColour.getControlView() ? fColour.getControlView()->GetWidget() : nullptr);
    fillColours(fGapColour.getControlView() ? fGapColour.getControlView()->GetWidget() : nullptr);
    fColour.select(style.get(Style::Colour), false);
    fGapColour.select(style.get(Style::GapColour), false);
    // Each field finds its property by widget ID, so the order of this list does not have to match
    // kNumberFields.
    for (inKOVANumberEditWidget* field : {&fWeight, &fLeft, &fAbove, &fRight, &fBelow, &fColourTint, &fGapTint})
        for (const NumberField& known : kNumberFields)
            if (known.row == field->getWidgetID())
                showNumber(*field, style.get(known.property));
    // Fills the list and selects the style's stored line type. What the source hands out here is
    // returned by GiveBack() in AutoDetach().
    if (fStrokeType.isBound())
        host::ui::StrokeTypeSource::Fill(fStrokeType.getControlView()->GetWidget(), style.get(Style::LineType));
}

void inKOVAUILSTreeViewNodeObserver::AutoDetach()
{
    const TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    // Given back before the loop below detaches the widget, because the control view is still
    // needed to reach it.
    if (fStrokeType.isBound())
        host::ui::StrokeTypeSource::GiveBack(fStrokeType.getControlView()->GetWidget());
    // Detaching takes no interface argument, so the stroke type list can join the loop here
    // although it was attached on its own.
    for (inKOVAWidget* widget : std::initializer_list<inKOVAWidget*>{&fWeight, &fLeft, &fAbove, &fRight, &fBelow, &fColourTint,
                                                                     &fGapTint, &fColour, &fGapColour, &fStrokeType})
        widget->detachObserver(adaptor);
}

void inKOVAUILSTreeViewNodeObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID, void*)
{
    using namespace inKOVAUILSLocal;
    const host::ui::WidgetID id = inKOVAUISubjectWidgetID(subject, GOX_SITE);
    if (id == host::ui::kInvalidWidgetID)
        return;
    host::ui::Widget* changed = subject->GetWidget();
    // Only what the user changed: a choice in a list, or a typed number.
    if (change != host::ui::kPopupChangeStateMessage && change != host::ui::kTextChangeStateMessage)
        return;
    // The style is addressed by name and not by row position, so names have to be unique; the new
    // style dialog refuses one already in the map.
    const std::wstring name = inKOVATextWidget(kinKOVALSRowNameWidgetID, TreeViewNodeObserverIPanelControlDataAdaptor(this)).getString();
    goxLineStyleMap& map = Controller::fLineStyleMap;
    if (id == kinKOVALSRowStrokeTypeWidgetID) {
        const host::ui::Widget* list = changed;
        if (!list || !list->query<host::ui::StringListControlData>()) {
            goxAssert::method(GOX_SITE, "strokeTypeList");
            return;
        }
        // The list holds full stroke types, but the map keeps just the low 16 bits.
        map.set(name, Style::LineType, lineTypeOf(host::ui::StrokeTypeSource::GetSelected(list)));
    } else if (id == kinKOVALSRowColourWidgetID) {
        map.set(name, Style::Colour, fColour.getString());
    } else if (id == kinKOVALSRowGapColourWidgetID) {
        map.set(name, Style::GapColour, fGapColour.getString());
    } else {
        // An ID that is in no table entry matches nothing, and the map stays as it is.
        for (const NumberField& field : kNumberFields)
            if (field.row == id) {
                // A widget without a text value stores 0, the same number a blank field shows.
                const auto* value = changed ? changed->query<host::ui::TextValue>() : nullptr;
                map.set(name, field.property, value ? value->GetTextValue() : 0.0);
            }
    }
}

// ---- New line style dialog ----

void inKOVAUINewLineStyleDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    using namespace inKOVAUILSLocal;
    // The names come from the static colour list built when the list dialog opened, so this dialog
    // depends on having been opened from there. No colour is selected yet, which is why validation
    // asks for one.
    inKOVAUILSLocal::fillColours(findDialogWidget(kinKOVANLSColourWidgetID));
    inKOVAUILSLocal::fillColours(findDialogWidget(kinKOVANLSGapColourWidgetID));
    SetTextControlData(kinKOVANLSNameWidgetID, u"");
    // Both tints start at 100. A missing widget is skipped, since findDialogWidget() may return
    // null.
    for (host::ui::WidgetID id : {kinKOVANLSColourTintWidgetID, kinKOVANLSGapTintWidgetID})
        if (auto* value = findDialogWidget(id) ? findDialogWidget(id)->query<host::ui::TextValue>() : nullptr)
            value->SetTextValue(kNewTint, true, false);
    // Starts with the solid stroke selected; ClosingDialog() is the counterpart that gives the
    // list's contents back.
    host::ui::StrokeTypeSource::Fill(findDialogWidget(kinKOVANLSStrokeTypeWidgetID), kNewStrokeType);
}

// Returns the ID of the field at fault, which keeps the dialog open, or kDefaultWidgetId when the
// input can be applied.
host::ui::WidgetID inKOVAUINewLineStyleDialogController::ValidateDialogFields(host::ui::ActiveContext*)
{
    const goxLineStyleMap& map = inKOVAUILSDialogController::fLineStyleMap;
    const std::wstring name = goxKOVAStringUtils::fromUTF16(GetTextControlData(kinKOVANLSNameWidgetID));
    // Compared with the working map, so a style added or imported a moment ago and not yet saved
    // to the document counts as taken too.
    if (map.find(name) != map.styles.end()) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVANewStyleAlreadyExistsKey", goxLog::error);
        return kinKOVANLSNameWidgetID;
    }
    // Only the line colour is required; the gap colour may stay blank and is then stored as an
    // empty name.
    if (GetTextControlData(kinKOVANLSColourWidgetID).empty()) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVANewStyleNoColourKey", goxLog::error);
        return kinKOVANLSColourWidgetID;
    }
    return host::ui::kDefaultWidgetId;
}

void inKOVAUINewLineStyleDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    using namespace inKOVAUILSLocal;
    goxLineStyleMap& map = Controller::fLineStyleMap;
    const std::wstring name = goxKOVAStringUtils::fromUTF16(GetTextControlData(kinKOVANLSNameWidgetID));
    const host::ClassID strokeType = host::ui::StrokeTypeSource::GetSelected(findDialogWidget(kinKOVANLSStrokeTypeWidgetID));
    // A missing widget or text value counts as 0, so one absent field does not stop the style from
    // being created.
    const auto number = [this](host::ui::WidgetID id) {
        const host::ui::Widget* widget = findDialogWidget(id);
        const auto* value = widget ? widget->query<host::ui::TextValue>() : nullptr;
        return value ? value->GetTextValue() : 0.0;
    };
    // The entry is made first because each set() below finds its style by this name.
    // ValidateDialogFields() has already ruled out that the name belongs to an existing style.
    map.insert(name);
    map.set(name, Style::Colour, goxKOVAStringUtils::fromUTF16(GetTextControlData(kinKOVANLSColourWidgetID)));
    map.set(name, Style::Weight, number(kinKOVANLSWeightWidgetID));
    map.set(name, Style::LeftInset, number(kinKOVANLSLeftInsetWidgetID));
    map.set(name, Style::RightInset, number(kinKOVANLSRightInsetWidgetID));
    map.set(name, Style::AboveInset, number(kinKOVANLSAboveInsetWidgetID));
    map.set(name, Style::BelowInset, number(kinKOVANLSBelowInsetWidgetID));
    map.set(name, Style::ColourTint, number(kinKOVANLSColourTintWidgetID));
    // The solid type offered at opening, 0x5A29, fits into 16 bits and is stored unchanged.
    map.set(name, Style::LineType, lineTypeOf(strokeType));
    map.set(name, Style::GapColour, goxKOVAStringUtils::fromUTF16(GetTextControlData(kinKOVANLSGapColourWidgetID)));
    map.set(name, Style::GapTint, number(kinKOVANLSGapTintWidgetID));
}

void inKOVAUINewLineStyleDialogController::ClosingDialog()
{
    // Done at closing and not in ApplyDialogFields(), which a cancelled dialog does not reach.
    host::ui::StrokeTypeSource::GiveBack(findDialogWidget(kinKOVANLSStrokeTypeWidgetID));
}

// ---- Registration ----

bool inKOVAUILSDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // Each class is defined before interfaces are added to it, and the chain of && stops at the
    // first failure. No layout is registered in that case, since the layouts refer to these
    // classes.
    bool ok = registrar.defineWidgetClass(kinKOVALSDialogBoss, kDialogPanelBoss, "inKOVAUILSDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVALSDialogBoss, IID_IDIALOGCONTROLLER, inKOVAUIMakeInterface<inKOVAUILSDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVALSDialogBoss, IID_IOBSERVER, inKOVAUIMakeInterface<inKOVAUILSDialogObserver>());
    ok = ok && registrar.defineWidgetClass(kinKOVALSTreeBoss, kTreeViewWidgetBoss, "inKOVAUILSTree");
    // The list's adaptor and widget manager are the shared ones for dialog lists; only the row
    // observer below is specific to line styles.
    ok = ok && registrar.addWidgetInterface(kinKOVALSTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                            inKOVAUIMakeInterface<inKOVAUIDialogListTreeViewHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVALSTreeBoss, IID_ITREEVIEWWIDGETMGR, inKOVAUIMakeInterface<inKOVAUIDialogListTreeViewWidgetMgr>());
    ok = ok && registrar.defineWidgetClass(kinKOVALSRowBoss, kGenericPanelWidgetBoss, "inKOVAUILSRow");
    ok = ok && registrar.addWidgetInterface(kinKOVALSRowBoss, IID_IOBSERVER, inKOVAUIMakeInterface<inKOVAUILSTreeViewNodeObserver>());
    ok = ok && registrar.defineWidgetClass(kinKOVANLSDialogBoss, kDialogPanelBoss, "inKOVAUINewLineStyleDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVANLSDialogBoss, IID_IDIALOGCONTROLLER, inKOVAUIMakeInterface<inKOVAUINewLineStyleDialogController>());
    if (!ok)
        return false;

    // Frames are given as left, top, right, bottom. number(id, 135, 245) yields {135, 245, 185,
    // 265}: the default width of 50 and a fixed height of 20.
    const auto number = [](WidgetID id, double left, double top, double width = 50) {
        return WidgetEntry(kNumberEditBoxWidgetBoss, id, {left, top, left + width, top + 20});
    };
    // Labels carry the invalid widget ID because no code has to look them up.
    const auto label = [](double left, double top, double width, const char16_t* key) {
        return WidgetEntry(kStaticTextWidgetBoss, kInvalidWidgetID, {left, top, left + width, top + 20}, key);
    };
    // The list's heading above the rows' columns.
    WidgetEntry dialog(kinKOVALSDialogBoss, kinKOVALineStylesDialogRsrcID, {0, 0, 820, 330}, u"0xa7b00kinKOVALSDialogTitleKey");
    // The tree starts at 5, so a heading sits 5 to the right of the row's own coordinate: the
    // colour list is at 115 in the row and its heading at 120. Moving a column means changing both
    // layouts. Delete starts out disabled, as no row is selected at opening.
    dialog.with({
        label(10, 10, 110, u"0xa7b00kinKOVALSNameKey"), label(120, 10, 90, u"0xa7b00kinKOVALSColourKey"),
        label(215, 10, 90, u"0xa7b00kinKOVALSGapColourKey"), label(310, 10, 45, u"0xa7b00kinKOVALSWeightKey"),
        label(360, 10, 190, u"0xa7b00kinKOVALSInsetsKey"), label(560, 10, 90, u"0xa7b00kinKOVALSTintsKey"),
        label(660, 10, 90, u"0xa7b00kinKOVALSLineTypeKey"),
        {kinKOVALSTreeBoss, kinKOVALSTreeWidgetID, {5, 32, 815, 232}},
        label(10, 245, 120, u"0xa7b00kinKOVALSMapInsetsKey"),
        number(kinKOVALSLeftInsetWidgetID, 135, 245), number(kinKOVALSAboveInsetWidgetID, 190, 245),
        number(kinKOVALSRightInsetWidgetID, 245, 245), number(kinKOVALSBelowInsetWidgetID, 300, 245),
        {kButtonWidgetBoss, kinKOVALSNewWidgetID, {10, 290, 90, 315}, u"0xa7b00kinKOVALSNewKey"},
        WidgetEntry(kButtonWidgetBoss, kinKOVALSDeleteWidgetID, {100, 290, 180, 315}, u"0xa7b00kinKOVALSDeleteKey").disabled(),
        {kButtonWidgetBoss, kinKOVALSImportWidgetID, {190, 290, 270, 315}, u"0xa7b00kinKOVALSImportKey"},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {640, 290, 720, 315}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {730, 290, 810, 315}, u"OK"},
    });
    // The row is 22 high with its controls from 1 to 21, so the tree's height of 200 shows nine
    // full rows (198). Its width of 800 fits into the tree's 810.
    WidgetEntry row(kinKOVALSRowBoss, kinKOVALineStyleRowRsrcID, {0, 0, 800, 22});
    row.with({
        {kStaticTextWidgetBoss, kinKOVALSRowNameWidgetID, {5, 1, 110, 21}},
        {kDropDownListWidgetBoss, kinKOVALSRowColourWidgetID, {115, 1, 205, 21}},
        {kDropDownListWidgetBoss, kinKOVALSRowGapColourWidgetID, {210, 1, 300, 21}},
        number(kinKOVALSRowWeightWidgetID, 305, 1, 45),
        number(kinKOVALSRowLeftInsetWidgetID, 355, 1, 45), number(kinKOVALSRowAboveInsetWidgetID, 402, 1, 45),
        number(kinKOVALSRowRightInsetWidgetID, 449, 1, 45), number(kinKOVALSRowBelowInsetWidgetID, 496, 1, 45),
        number(kinKOVALSRowColourTintWidgetID, 555, 1, 45), number(kinKOVALSRowGapTintWidgetID, 602, 1, 45),
        {kDropDownListWidgetBoss, kinKOVALSRowStrokeTypeWidgetID, {655, 1, 790, 21}},
    });
    // Returns the label and its field as two entries that share one top, so a line of the form is
    // moved by a single number for the label and the field's own frame.
    const auto labelled = [&](double top, const char16_t* key, WidgetEntry field) {
        return std::vector<WidgetEntry>{label(10, top, 110, key), std::move(field)};
    };
    std::vector<WidgetEntry> fields;
    // The loop variable is a copy because the elements of an initializer list are const; the
    // entries can then be moved out of that copy.
    for (auto pair : {labelled(10, u"0xa7b00kinKOVALSNameKey", {kEditBoxWidgetBoss, kinKOVANLSNameWidgetID, {125, 10, 300, 30}}),
                      labelled(35, u"0xa7b00kinKOVALSColourKey", {kDropDownListWidgetBoss, kinKOVANLSColourWidgetID, {125, 35, 300, 55}}),
                      labelled(60, u"0xa7b00kinKOVALSGapColourKey", {kDropDownListWidgetBoss, kinKOVANLSGapColourWidgetID, {125, 60, 300, 80}}),
                      labelled(85, u"0xa7b00kinKOVALSWeightKey", number(kinKOVANLSWeightWidgetID, 125, 85)),
                      labelled(110, u"0xa7b00kinKOVALSInsetsKey", number(kinKOVANLSLeftInsetWidgetID, 125, 110)),
                      labelled(135, u"0xa7b00kinKOVALSTintsKey", number(kinKOVANLSColourTintWidgetID, 125, 135)),
                      labelled(160, u"0xa7b00kinKOVALSLineTypeKey",
                               {kDropDownListWidgetBoss, kinKOVANLSStrokeTypeWidgetID, {125, 160, 300, 180}})})
        for (WidgetEntry& entry : pair)
            fields.push_back(std::move(entry));
    // These fields share the line and label of the first inset or tint. The insets stand at 125,
    // 180, 235 and 290, each 50 wide with a gap of 5, and end at 340 inside the dialog's 360.
    fields.push_back(number(kinKOVANLSAboveInsetWidgetID, 180, 110));
    fields.push_back(number(kinKOVANLSRightInsetWidgetID, 235, 110));
    fields.push_back(number(kinKOVANLSBelowInsetWidgetID, 290, 110));
    fields.push_back(number(kinKOVANLSGapTintWidgetID, 180, 135));
    fields.push_back({kButtonWidgetBoss, kCancelButton_WidgetID, {180, 200, 260, 225}, u"Cancel"});
    fields.push_back({kButtonWidgetBoss, kOKButtonWidgetID, {270, 200, 350, 225}, u"OK"});
    WidgetEntry newStyle(kinKOVANLSDialogBoss, kinKOVANewLineStyleDialogRsrcID, {0, 0, 360, 235}, u"0xa7b00kinKOVANLSDialogTitleKey");
    newStyle.with(std::move(fields));
    // The layouts are moved into the registrar, so dialog, row and newStyle must not be used
    // afterwards.
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVALineStylesDialogRsrcID}, std::move(dialog)});
    // The call stands before && ok, so the remaining layouts are still registered after one has
    // failed, and the result is true only if all three succeeded.
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVALineStyleRowRsrcID}, std::move(row)}) && ok;
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVANewLineStyleDialogRsrcID}, std::move(newStyle)}) && ok;
}
