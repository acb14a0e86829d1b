/*
 * Connects the host's tree view to the shared structure tree model, in which a node is known by
 * its integer path. The host asks for counts, children and indexes; the answers pass through one
 * filter, so the view numbers only the children it shows while the base adaptor works with stored
 * positions. A click on a closed expander goes to the controller first and to the host's handling
 * afterwards, so a changed node is announced before it opens. Rows and the selection observer read
 * the same model and controller singletons, and node data is fetched only after the path has been
 * checked against the model.
 */
#include "inKOVAStructureTree.h"

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVATreeViewUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxTreeController.h"
#include "goxTreeModel.h"
#include "goxUIDBInterface.h"
#include "host/Graphics.h"
#include "host/ui/Menus.h"
#include "host/ui/UIIDs.h"
#include "host/ui/WidgetData.h"
#include "inKOVAAssetPreview.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAServerListWidgets.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAUIDiagnosticPanel.h"

namespace inKOVAStructureTreeLocal {

constexpr const char* kWidgetMgrCategory = "inKOVATreeViewWidgetMgr";

// The children a view shows: the preferences' choice with usePreferences, else child objects only.
struct Filter {
    goxKOVAAppDataHolder::ShowAttributesOption option = goxKOVAAppDataHolder::SHOW_ATTRIBUTES_0;
    bool showTables = false;
    bool showImages = false;
};

// The filter of the view carrying the interface; false after the assertion "treeOptions" when
// the view has no options.
bool filterOf(const host::ui::WidgetInterface& on, Filter& filter)
{
    const auto* options = on.query<IinKOVAUIStructureTreeOptions>();
    if (!options) {
        goxAssert::method(GOX_SITE, "treeOptions");
        return false;
    }
    // Starts from the defaults whatever the caller passed in, so a view that ignores the
    // preferences gets no attributes, tables or images.
    filter = Filter();
    if (options->getUsePreferences()) {
        const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder();
        filter = {preferences.showAttributes, preferences.showTables, preferences.showImages};
    }
    return true;
}

// Callers test a path here before they ask the model for its node data. A path that fails gives no
// children, an invalid node or a plainly filled row, depending on the caller.
bool inModel(const goxIntPath& path)
{
    return goxTreeModel::it().isValid(path);
}

} // namespace inKOVAStructureTreeLocal

// ---- options ----

void inKOVAUIStructureTreeOptionsPersist::ReadWrite(host::IPMStream& stream, host::IXferBytes* bytesLeft)
{
    // The array order is the stream order, and the loop relies on it: indexes 2 and 3 are the two
    // flags that may be absent. Reordering the entries would make stored data load into the wrong
    // flags.
    bool* fields[] = {&fValues.canDrag, &fValues.usePreferences, &fValues.externallyCreated, &fValues.filterPlannedPage};
    for (size_t i = 0; i < 4; ++i) {
        if (stream.IsReading() && i >= 2) {
            // The last two only while data is left.
            const bool left = bytesLeft && bytesLeft->GetStreamState() == host::IXferBytes::kStreamStateGood &&
                              stream.GetStreamState() == host::IPMStream::kStreamGood && [&] {
                                  // Reads one byte to learn whether anything follows, then steps
                                  // back over it so that the flag itself is read from its first
                                  // byte. Without a byte counter, reading takes the last two flags
                                  // as absent.
                                  unsigned char probe;
                                  if (bytesLeft->Read(&probe, 1) != 1)
                                      return false;
                                  bytesLeft->Seek(-1, host::IXferBytes::kSeekFromCurrent);
                                  return true;
                              }();
            // The last two flags stand or fall together. If data ends after three flags, the third
            // has already been read when the probe fails at index 3, and it is set back to false
            // along with the fourth.
            if (!left) {
                *fields[2] = *fields[3] = false;
                return;
            }
        }
        // When writing, this is the value that goes out; when reading, the transfer overwrites it.
        // Only exactly 1 read from a good stream counts as true, so a stored 2 gives false. The
        // fields are assigned directly and not through set(), so loading does not mark the data
        // dirty.
        uint16_t value = *fields[i] ? 1 : 0;
        stream.XferInt16(value);
        if (stream.IsReading())
            *fields[i] = stream.GetStreamState() == host::IPMStream::kStreamGood && value == 1;
    }
}

// ---- hierarchy adaptor ----

int32_t inKOVATreeviewHierarchyAdaptor::getNodeType() const
{
    // The tree's own class stands for the boss that carries the adaptor.
    const host::ui::Widget* tree = GetWidget();
    return tree ? static_cast<int32_t>(tree->GetClass()) : static_cast<int32_t>(kinKOVAStructureTreeBoss);
}

host::ui::NodeID inKOVATreeviewHierarchyAdaptor::GetRootNode() const
{
    // The returned root is not used; the call is made for its effect in the controller, and it
    // comes before the base class hands out the root node.
    goxTreeController::it().getRoot();
    return inKOVAUIIntNodeHierarchyAdaptor::GetRootNode();
}

// The count must use the same filter as GetNthChild and GetChildIndex, since the host combines the
// three. A path not in the model, or a view without options, counts as having no children.
unsigned long inKOVATreeviewHierarchyAdaptor::getNumChildren(const goxIntPath& path) const
{
    if (!inKOVAStructureTreeLocal::inModel(path))
        return 0;
    inKOVAStructureTreeLocal::Filter filter;
    if (!inKOVAStructureTreeLocal::filterOf(*this, filter))
        return 0;
    goxTreeModel& model = goxTreeModel::it();
    // Attribute names are cached before the node is counted, and only when the filter can show
    // attributes. The two index methods do not repeat this step.
    if (filter.option != goxKOVAAppDataHolder::SHOW_ATTRIBUTES_0)
        model.cacheAttributeNames(path);
    return model.getNodeData(path).getFilteredNumOfChildren(filter.option, filter.showTables, filter.showImages);
}

// Turns a position among the shown children into a stored position, from which the base class
// builds the node. If the filter hides stored children 0 and 2, shown child 0 is stored child 1
// and shown child 1 is stored child 3.
host::ui::NodeID inKOVATreeviewHierarchyAdaptor::GetNthChild(const host::ui::NodeID& parent, int32_t nth) const
{
    const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(parent);
    if (!node || nth < 0 || !inKOVAStructureTreeLocal::inModel(node->getPath()))
        return host::ui::kInvalidNodeID;
    inKOVAStructureTreeLocal::Filter filter;
    if (!inKOVAStructureTreeLocal::filterOf(*this, filter))
        return host::ui::kInvalidNodeID;
    const unsigned long stored = goxTreeModel::it().getNodeData(node->getPath()).getFilteredIdxOfNthChild(
        filter.option, filter.showTables, filter.showImages, nth);
    return inKOVAUIIntNodeHierarchyAdaptor::GetNthChild(parent, goxKOVAUtils::asInt32(stored));
}

// The reverse of GetNthChild: the base class finds the stored position and the model turns it into
// the position among the shown children. With stored children 0 and 2 hidden, stored 3 becomes 1.
int32_t inKOVATreeviewHierarchyAdaptor::GetChildIndex(const host::ui::NodeID& parent, const host::ui::NodeID& child) const
{
    const int32_t stored = inKOVAUIIntNodeHierarchyAdaptor::GetChildIndex(parent, child);
    // A negative result has no position to convert, and nothing stands before stored position 0
    // that the filter could take away, so both are returned as they are.
    if (stored <= 0)
        return stored;
    const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(parent);
    if (!node || !inKOVAStructureTreeLocal::inModel(node->getPath()))
        return 0;
    inKOVAStructureTreeLocal::Filter filter;
    if (!inKOVAStructureTreeLocal::filterOf(*this, filter))
        return 0;
    return goxKOVAUtils::asInt32(goxTreeModel::it().getNodeData(node->getPath()).getFilteredChildIndex(
        filter.option, filter.showTables, filter.showImages, stored));
}

// Passes the opening of a node on to the controller. The expander takes true as the sign that the
// node has to be announced as changed; a node without an integer path gives false.
bool inKOVATreeviewHierarchyAdaptor::nodeExpanded(const host::ui::NodeID& node) const
{
    const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
    return intNode && goxTreeController::it().nodeExpanded(intNode->getPath());
}

// ---- rows ----

inKOVATreeViewWidgetMgr::inKOVATreeViewWidgetMgr()
{
    setRowLayout(kinKOVAUIPrefix, kinKOVAStructureRowRsrcID);
}

host::ui::WidgetID inKOVATreeViewWidgetMgr::GetWidgetTypeForNode(const host::ui::NodeID&) const
{
    // One widget type serves objects, attributes and assets alike, which is why
    // ApplyNodeIDToWidget has to show or hide the icon, the expander and the two names for each
    // node.
    return kinKOVAStructureRowWidgetType;
}

double inKOVATreeViewWidgetMgr::GetIndentForNode(const host::ui::NodeID& node) const
{
    return pathIndent(node);
}

double inKOVATreeViewWidgetMgr::pathIndent(const host::ui::NodeID& node)
{
    const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
    if (!intNode) {
        goxAssert::method(GOX_SITE, "nodeID");
        return 10;
    }
    // A path of three elements gives 30, and an empty path gives 0.
    return 10.0 * static_cast<double>(intNode->getPath().size());
}

// The order of the tests matters: the object type "Version" wins over any user type. A user type
// that matches none of the cases is itself returned as the icon name, without a file extension.
std::wstring inKOVATreeViewWidgetMgr::iconNameFor(const std::wstring& objectTypeID, const std::wstring& userTypeID)
{
    if (objectTypeID == L"Version")
        return L"Version.gif";
    if (userTypeID == L"Actual Page")
        return L"FlatPlannerPage.gif";
    if (userTypeID == goxKOVAStringSupport::INDESIGN_DOCUMENT || userTypeID == goxKOVAStringSupport::QUARK_DOCUMENT)
        return L"PublicationDocument.gif";
    if (userTypeID == goxKOVAStringSupport::PRODUCT_TEMPLATE_STR || userTypeID == goxKOVAStringSupport::PRICE_TEMPLATE_STR)
        return L"ProductTemplate.png";
    if (userTypeID == goxKOVAStringSupport::PAGE_TEMPLATE_STR)
        return L"PageTemplate.gif";
    if (userTypeID == goxKOVAStringSupport::MASTER_DOCUMENT_STR)
        return L"PublicationTemplate.png";
    return userTypeID;
}

bool inKOVATreeViewWidgetMgr::ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message)
{
    const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
    if (!intNode) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    const goxIntPath& path = intNode->getPath();
    if (!inKOVAStructureTreeLocal::inModel(path)) {
        goxTraceFlow::method(GOX_SITE, inKOVAStructureTreeLocal::kWidgetMgrCategory,
                             "Called to ApplyNodeIDToWidget for invalid key!!!!\n");
        // The host's base still gets the row and its result is returned, but the name, icon and
        // indent stay untouched because there is no node data to fill them from.
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    }
    const auto* controller = query<host::ui::TreeViewController>();
    if (!controller) {
        goxAssert::method(GOX_SITE, "treeController");
        return false;
    }
    const IControlViewIPanelControlDataAdaptor adaptor(row ? row->query<host::ui::ControlView>() : nullptr);
    inKOVAWidget expander(host::ui::kTreeNodeExpanderWidgetID, adaptor);
    inKOVAObjectIconWidget icon(kinKOVAStructureRowIconWidgetID, adaptor);
    inKOVATextWidget name(kinKOVAStructureRowNameWidgetID, adaptor);
    inKOVATextWidget mountedName(kinKOVAStructureRowMountedNameWidgetID, adaptor);

    goxTreeModel& model = goxTreeModel::it();
    const goxNodeValue& value = model.getNodeData(path);
    const bool mounted = model.isMounted(value);
    const bool selected = controller->IsSelected(node);
    // Exactly one of the two name widgets is visible: the mounted name for a mounted node that is
    // not selected, the plain name otherwise. So a mounted node changes to the plain name while it
    // is selected. Both get the same text below.
    name.setVisible(selected || !mounted);
    mountedName.setVisible(mounted && !selected);
    const std::wstring text = goxTreeController::it().getDisplayString(path);
    name.setString(text, false);
    mountedName.setString(text, false);
    if (value.type == goxNodeValue::objectNode) {
        expander.show();
        icon.setIconName(iconNameFor(value.objectRef.getObjectTypeID(), value.userTypeID));
        icon.show();
    } else {
        expander.hide();
        icon.hide();
    }
    // An unbound name is passed as null. indentRow then asserts and leaves the row's frame alone,
    // while a missing mounted name is simply skipped.
    indent(node, row, name.isBound() ? name.getControlView()->GetWidget() : nullptr,
           mountedName.isBound() ? mountedName.getControlView()->GetWidget() : nullptr);
    // The row's highlight, which its icon follows.
    if (auto* view = row ? row->query<host::ui::ControlView>() : nullptr)
        view->SetHilite(selected);
    if (auto* iconView = icon.isBound() ? dynamic_cast<inKOVAUIObjTypeIconCustomView*>(icon.getControlView()) : nullptr)
        iconView->Hilite(selected ? 1 : 0);
    // The result is kept rather than returned at once, because the expander's visibility has to be
    // set again after the base class has run.
    const bool result = CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    // The host's base puts the expander by the children the view shows; an object node keeps it
    // (its children may not be loaded yet), any other node has none.
    if (expander.isBound())
        expander.setVisible(value.type == goxNodeValue::objectNode);
    return result;
}

void inKOVATreeViewWidgetMgr::indent(const host::ui::NodeID& node, host::ui::Widget* row, host::ui::Widget* name,
                                     host::ui::Widget* mountedName) const
{
    indentRow(GetIndentForNode(node), row, name, mountedName);
}

void inKOVATreeViewWidgetMgr::indentRow(double indent, host::ui::Widget* row, host::ui::Widget* name,
                                        host::ui::Widget* mountedName)
{
    auto* rowView = row ? row->query<host::ui::ControlView>() : nullptr;
    if (!rowView) {
        goxAssert::method(GOX_SITE, "pWidget");
        return;
    }
    auto* nameView = name ? name->query<host::ui::ControlView>() : nullptr;
    if (!nameView) {
        goxAssert::method(GOX_SITE, "pTextWidget");
        return;
    }
    host::PMRect frame = rowView->GetFrame();
    // Only the left edge moves and it is set, not added to, so filling the same row again does not
    // push it further in. A row from 0 to 200 with indent 30 becomes 170 wide, and the name's
    // right edge is then 170 in the row's own coordinates.
    frame.left = indent;
    rowView->SetFrame(frame, true);
    // The name reaches the row's right edge (in the row's coordinates).
    host::PMRect nameFrame = nameView->GetFrame();
    nameFrame.right = frame.Width();
    nameView->SetFrame(nameFrame, true);
    // The mounted name gets the very same frame, so the text keeps its place when the selection
    // swaps the two widgets.
    if (auto* mountedView = mountedName ? mountedName->query<host::ui::ControlView>() : nullptr)
        mountedView->SetFrame(nameFrame, true);
}

// ---- observer ----

namespace inKOVAStructureTreeLocal {

// The panel control data of the nearest panel above the tree view's parent widget.
inKOVAPanelControlDataAdaptor localPanel(const host::ui::WidgetInterface& on)
{
    const auto* panelParent = on.query<host::ui::WidgetParent>();
    if (!panelParent) {
        goxAssert::method(GOX_SITE, "panelParent");
        return inKOVAPanelControlDataAdaptor();
    }
    // The search starts from the parent's own parent link rather than from the tree view's, so it
    // looks above the widget that directly holds the tree.
    host::ui::Widget* parent = panelParent->GetParent();
    const auto* widgetParent = parent ? parent->query<host::ui::WidgetParent>() : nullptr;
    if (!widgetParent) {
        goxAssert::method(GOX_SITE, "widgetParent");
        return inKOVAPanelControlDataAdaptor();
    }
    return inKOVAPanelControlDataAdaptor(
        dynamic_cast<host::ui::PanelControlData*>(widgetParent->QueryParentFor(host::ui::IID_IPANELCONTROLDATA)));
}

// Binds the wrapper only when the panel holds its widget (nothing is reported otherwise).
void bindIfThere(inKOVAWidget& widget, const inKOVAPanelControlDataAdaptor& adaptor)
{
    // Validity is tested first because the control data is dereferenced right after it. A wrapper
    // left unbound is what isBound() reports to the code that follows.
    if (adaptor.isValid() && adaptor.getPanelControlData()->FindWidget(widget.getWidgetID(), 9999))
        widget.activate(adaptor);
}

} // namespace inKOVAStructureTreeLocal

void inKOVATreeViewObserver::AutoAttach()
{
    const auto* options = query<IinKOVAUIStructureTreeOptions>();
    if (!options) {
        goxAssert::method(GOX_SITE, "treeOptions");
        return;
    }
    // The view is created here only with a server connection and when no one else is in charge of
    // creating it. In the other case the controller singleton is merely accessed. Without options
    // the method has already returned, and the observer is not attached.
    if (goxUIDBInterface::isConnected() && !options->getExternallyCreated())
        goxKOVATreeViewUtils::createView();
    else
        goxTreeController::it();
    auto* subject = query<host::ui::Subject>();
    if (!subject) {
        goxAssert::method(GOX_SITE, "subj");
        return;
    }
    subject->AttachObserver(this, host::ui::IID_ITREEVIEWCONTROLLER);
    // Brings the preview and the value text in line with the selection that exists at attach time,
    // for which no change message will arrive.
    handleSelectionChanged();
}

void inKOVATreeViewObserver::AutoDetach()
{
    auto* subject = query<host::ui::Subject>();
    if (!subject) {
        goxAssert::method(GOX_SITE, "subj");
        return;
    }
    // Has to name the same interface as AutoAttach, or the attachment made there would remain.
    subject->DetachObserver(this, host::ui::IID_ITREEVIEWCONTROLLER);
}

void inKOVATreeViewObserver::Update(host::ClassID message, host::ui::Subject*, host::InterfaceID, void*)
{
    if (message == host::ui::kPopupChangeStateMessage)
        handleSelectionChanged();
}

// Decides between two displays: the asset preview with the asset options, or the text with an
// attribute's value. It also runs from AutoAttach, so it must cope with an empty selection.
void inKOVATreeViewObserver::handleSelectionChanged()
{
    const auto* controller = query<host::ui::TreeViewController>();
    if (!controller) {
        goxAssert::method(GOX_SITE, "controller");
        return;
    }
    const host::ui::NodeIDList selected = controller->selected();
    const inKOVAPanelControlDataAdaptor panel = inKOVAStructureTreeLocal::localPanel(*this);
    inKOVAWidget preview(kinKOVAStructurePreviewWidgetID);
    inKOVATextWidget valueText(kinKOVAStructureValueTextWidgetID);
    inKOVAStructureTreeLocal::bindIfThere(preview, panel);
    inKOVAStructureTreeLocal::bindIfThere(valueText, panel);
    inKOVAWidget assetOptions(kinKOVAStructureAssetOptionsWidgetID);
    // The preview and the text are looked up near this tree, but the asset options in the
    // structure panel itself. A tree placed in another panel therefore also shows or hides the
    // structure panel's options.
    if (host::ui::Widget* structurePanel = inKOVAStructurePanel::find())
        inKOVAStructureTreeLocal::bindIfThere(
            assetOptions, inKOVAPanelControlDataAdaptor(structurePanel->query<host::ui::PanelControlData>()));

    // These defaults cover no selection, several selected nodes, a path not in the model and other
    // node types: the preview is shown with an empty path, which clears the file shown before.
    bool visible = true;
    std::wstring file, text;
    if (selected.size() == 1 && (preview.isBound() || valueText.isBound())) {
        const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(selected.front());
        if (!node) {
            goxAssert::method(GOX_SITE, "nodeID");
            return;
        }
        if (inKOVAStructureTreeLocal::inModel(node->getPath())) {
            const goxNodeValue& value = goxTreeModel::it().getNodeData(node->getPath());
            if (value.type == goxNodeValue::objectNode || value.type == goxNodeValue::assetNode) {
                file = goxTreeController::it().getAssetPath(node->getPath());
            } else if (value.type == goxNodeValue::attributeNode) {
                text = value.valueText;
                visible = false;
            }
        }
    }
    preview.setVisible(visible);
    assetOptions.setVisible(visible);
    valueText.setVisible(!visible);
    if (visible)
        doPreview(preview, file);
    else
        valueText.setString(text, false);
    // Comes last, after the widgets have been set from the current node data. The early returns
    // above skip it.
    if (goxTreeModel::it().markMountedItems)
        goxKOVATreeViewUtils::createView();
}

void inKOVATreeViewObserver::doPreview(inKOVAWidget& preview, const std::wstring& path)
{
    if (!preview.isBound())
        return;
    auto* fileData = preview.getControlView()->query<host::ui::WidgetSysFileData>();
    if (!fileData) {
        goxAssert::method(GOX_SITE, "sysFileData");
        return;
    }
    // Stays an empty file unless the candidate can be opened for reading. The stream is opened
    // only as that test and is not kept.
    host::IDFile file;
    if (!path.empty()) {
        const host::IDFile candidate(goxKOVAStringUtils::toUTF8(path));
        if (host::StreamUtil::CreateFileStreamRead(candidate))
            file = candidate;
    }
    // Set even when no file was found, so the preview does not go on showing the previous asset;
    // the redraw has to follow it.
    fileData->Set(file);
    preview.invalidate();
}

// ---- expander and right button ----

bool inKOVATreeViewNodeExpanderEH::LButtonDn(host::ui::Event* event)
{
    const auto* state = query<host::ui::BooleanControlData>();
    if (!state) {
        goxAssert::method(GOX_SITE, "bcd");
        return false;
    }
    // A selected expander belongs to a node that is already open, so this click closes it and no
    // children need loading.
    if (state->IsSelected())
        return inKOVAUIDelegateEH::LButtonDn(event);
    // Before the node opens: load its children; a changed node is filled again.
    const auto* widgetParent = query<host::ui::WidgetParent>();
    if (!widgetParent) {
        goxAssert::method(GOX_SITE, "widgetParent");
        return false;
    }
    const auto* nodeData = dynamic_cast<host::ui::NodeIDData*>(widgetParent->QueryParentFor(host::ui::IID_INODEIDDATA));
    if (!nodeData) {
        goxAssert::method(GOX_SITE, "parentNodeData");
        return false;
    }
    const host::ui::NodeID node = nodeData->Get();
    // The adaptor is found among the widgets above the expander, and nodeExpanded is virtual, so
    // each kind of tree applies its own way of loading. If the adaptor or the node data is
    // missing, the click is not passed on and the node stays as it is.
    auto* adapter = dynamic_cast<inKOVAUIIntNodeHierarchyAdaptor*>(
        widgetParent->QueryParentFor(host::ui::IID_ITREEVIEWHIERARCHYADAPTER));
    if (!adapter) {
        goxAssert::method(GOX_SITE, "hierAdaptor");
        return false;
    }
    if (adapter->nodeExpanded(node)) {
        auto* mgr = adapter->query<host::ui::TreeViewMgr>();
        if (!mgr) {
            goxAssert::method(GOX_SITE, "treeViewMgr");
            return false;
        }
        // Must happen before the click is delegated: the host then learns of the changed children
        // before its own handling opens the node.
        mgr->NodeChanged(node, false);
    }
    return inKOVAUIDelegateEH::LButtonDn(event);
}

bool inKOVAUIPanelMenuTreeViewNodeWidgetEH::RButtonDn(host::ui::Event* event)
{
    // The normal right-button handling runs before the menu appears, and its result is ignored.
    inKOVAUIDelegateEH::RButtonDn(event);
    const auto* widgetParent = query<host::ui::WidgetParent>();
    if (!widgetParent) {
        goxAssert::method(GOX_SITE, "widgetParent");
        return false;
    }
    const auto* menuData = dynamic_cast<host::ui::PanelMenuData*>(widgetParent->QueryParentFor(host::ui::IID_IPANELMENUDATA));
    // A row under no panel menu data, or under an empty menu path, pops up nothing but still
    // returns true.
    if (!menuData || menuData->GetMenuPath().empty())
        return true;
    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    menus.PopUpMenu(menuData->GetMenuPath(), event->GlobalWhere(), GetWidget());
    if (event)
        event->SetHandled();
    return true;
}
