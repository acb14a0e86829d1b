/*
 * Decides whether rows of the structure tree may be dragged and fills the drag with a place
 * request. The host asks WillDrag first; DoAddDragContent then clears the drag's handler, reads
 * the tree's selection and writes into the place data that the handler owns. A drop therefore
 * works from the values gathered when the drag began. The free functions in inKOVATreeDrag take
 * the row as a parameter, and the class methods of the same name only forward to them. A missing
 * host interface ends the step with an assertion and a null or false result.
 */
#include "inKOVATreeViewDragDropSource.h"

#include <algorithm>
#include <memory>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxTreeController.h"
#include "goxTreeModel.h"
#include "goxUIDBFacade.h"
#include "host/PlugInManager.h"
#include "host/ui/UIIDs.h"
#include "inKOVAAssetOptions.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAStructureTree.h"
#include "inKOVATreeDDDataExHandler.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIUtils.h"

namespace inKOVATreeDrag {

host::ui::TreeViewController* queryTreeController(const host::ui::WidgetInterface& row)
{
    const auto* parent = row.query<host::ui::WidgetParent>();
    if (!parent) {
        goxAssert::method(GOX_SITE, "widgetParent");
        return nullptr;
    }
    return parent->QueryParentFor<host::ui::TreeViewController>();
}

void triggerPanelUpdate(const host::ui::WidgetInterface& row)
{
    auto* view = row.query<host::ui::ControlView>();
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return;
    }
    const IControlViewIPanelControlDataAdaptor pcdAdaptor(view);
    if (!pcdAdaptor.getPanelControlData()) {
        goxAssert::method(GOX_SITE, "pcdAdaptor.getPanelControlData()");
        return;
    }
    pcdAdaptor.getPanelControlData()->FindWidget(view->GetWidgetID());
}

host::ui::DataExchangeHandler* clearedHandler(host::ui::DragDropController* controller)
{
    host::ui::DataExchangeHandler* handler = controller->QueryHandler(inKOVATreeDDDataExHandler::kFlavor);
    if (!handler) {
        goxAssert::method(GOX_SITE, "handler");
        return nullptr;
    }
    if (!handler->IsEmpty())
        handler->Clear();
    return handler;
}

host::ui::NodeIDList sortedSelection(const host::ui::TreeViewController& tree)
{
    host::ui::NodeIDList nodes;
    tree.GetSelectedItems(nodes);
    std::sort(nodes.begin(), nodes.end(), inKOVAUIIntNodeID::inKOVAUIIntNodeIDCompare());
    return nodes;
}

// Handler and nodes are filled for the caller. When null comes back nodes is untouched, but
// handler may already be set, so callers must test the returned controller and not the handler.
const host::ui::TreeViewController* startDrag(const host::ui::WidgetInterface& row,
                                              host::ui::DragDropController* controller,
                                              host::ui::DataExchangeHandler*& handler, host::ui::NodeIDList& nodes)
{
    triggerPanelUpdate(row);
    // Clearing comes before anything is added, because the handler may still hold the content of
    // an earlier drag.
    handler = clearedHandler(controller);
    if (!handler)
        return nullptr;
    const host::ui::TreeViewController* tree = queryTreeController(row);
    if (!tree) {
        goxAssert::method(GOX_SITE, "treeController");
        return nullptr;
    }
    nodes = sortedSelection(*tree);
    return tree;
}

bool promiseFlavor(host::ui::DragDropController* controller)
{
    host::ui::PMDataObject* item = controller->AddDragItem(1);
    if (!item) {
        goxAssert::method(GOX_SITE, "pmDataObject");
        return false;
    }
    item->PromiseFlavor(inKOVATreeDDDataExHandler::kFlavor, 0);
    return true;
}

}  // namespace inKOVATreeDrag

host::ui::TreeViewController* inKOVATreeViewDragDropSource::queryTreeController() const
{
    // The namespace must be spelled out: inside the class the plain name finds this member, which
    // takes no argument.
    return inKOVATreeDrag::queryTreeController(*this);
}

void inKOVATreeViewDragDropSource::triggerPanelUpdate() const
{
    inKOVATreeDrag::triggerPanelUpdate(*this);
}

host::ui::PanelControlData* inKOVATreeViewDragDropSource::getRootPanelControlData() const
{
    host::ui::PanelControlData* current = query<host::ui::PanelControlData>();
    if (!current) {
        goxAssert::method(GOX_SITE, "rv");
        return nullptr;
    }
    // Climbs from panel to panel until no further panel lies above. The asset options widget is
    // not below the row, so the search for it has to start from the outermost panel.
    while (true) {
        const auto* parent = current->query<host::ui::WidgetParent>();
        auto* next = parent ? parent->QueryParentFor<host::ui::PanelControlData>() : nullptr;
        if (!next)
            return current;
        current = next;
    }
}

bool inKOVATreeViewDragDropSource::WillDrag(host::ui::Event*) const
{
    const host::ui::TreeViewController* tree = queryTreeController();
    if (!tree) {
        goxAssert::method(GOX_SITE, "treeController");
        return false;
    }
    const auto* options = tree->query<IinKOVAUIStructureTreeOptions>();
    if (!options) {
        goxAssert::method(GOX_SITE, "treeData");
        return false;
    }
    if (!options->getCanDrag())
        return false;
    // Outside InCopy the tree's own option is the only condition; the node types are not looked
    // at.
    if (!inKOVAUIUtils::isUnderInCopy())
        return true;
    // InCopy places no objects: only attribute, asset and table nodes may be dragged.
    goxTreeModel& model = goxTreeModel::it();
    for (const host::ui::NodeID& node : tree->selected()) {
        const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
        if (!intNode) {
            goxAssert::method(GOX_SITE, "nodeID");
            return false;
        }
        // The path is checked first, since node data is read only for a path the model still
        // knows. One invalid or object node refuses the whole drag, even when the other selected
        // nodes would be allowed.
        if (!model.isValid(intNode->getPath()) || model.getNodeData(intNode->getPath()).type == goxNodeValue::objectNode)
            return false;
    }
    return true;
}

bool inKOVATreeViewDragDropSource::DoAddDragContent(host::ui::DragDropController* controller)
{
    host::ui::DataExchangeHandler* handler = nullptr;
    host::ui::NodeIDList nodes;
    if (!inKOVATreeDrag::startDrag(*this, controller, handler, nodes))
        return false;
    if (!nodes.empty()) {
        const host::ui::PanelControlData* root = getRootPanelControlData();
        if (!root) {
            goxAssert::method(GOX_SITE, "rootPanel");
            return false;
        }
        const host::ui::Widget* assetOptionsWidget = root->FindWidget(kinKOVAStructureAssetOptionsWidgetID, 9999);
        if (!assetOptionsWidget) {
            goxAssert::method(GOX_SITE, "assetOptionsWidget");
            return false;
        }
        const auto* assetOptions = assetOptionsWidget->query<IinKOVAAssetOptions>();
        if (!assetOptions) {
            goxAssert::method(GOX_SITE, "assetOptions");
            return false;
        }
        auto* data = handler->query<inKOVATreeDDPlaceData>();
        if (!data) {
            goxAssert::method(GOX_SITE, "inKOVAPlaceData");
            return false;
        }
        // A reference into the handler's own data: each assignment below changes what the drag
        // carries, with no copying back at the end.
        goxPlaceData& placeData = data->getData();
        // Runs before the options are written, so that nothing it sets can replace the panel's and
        // the preferences' values.
        goxUIDBFacade::it()->init(placeData);
        placeData.assetSizeOption = static_cast<goxKOVAPageItemDataHolder::AssetSizeOption>(assetOptions->getSizeOption());
        placeData.assetSizeValue = assetOptions->getOptionValue();
        const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder();
        placeData.mountSource = preferences.templateName;
        placeData.mountType = 1;
        placeData.setMountOptions(preferences.snapColumn, preferences.galleyPlace, preferences.freeSpace,
                                  preferences.multiGap);
        // A negative count is raised to 0 before the cast; otherwise -1 would turn into the
        // largest unsigned value.
        placeData.maxMounts = static_cast<unsigned>(std::max(preferences.multiDropCommitCount, 0));
        for (const host::ui::NodeID& node : nodes) {
            const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
            if (!intNode) {
                goxAssert::method(GOX_SITE, "nodeID");
                return false;
            }
            // Called once per node on the same place data, so the items follow the sorted order of
            // the nodes and not the order in which they were clicked.
            goxTreeController::it().assignPlaceData(placeData, intNode->getPath());
        }
        controller->SetSourceHandler(handler);
    }
    return inKOVATreeDrag::promiseFlavor(controller);
}

bool inKOVATreeViewDragDropSource::registerWith(host::PlugInRegistrar& registrar)
{
    return registrar.addWidgetInterface(kinKOVAStructureRowBoss, host::ui::IID_IDRAGDROPSOURCE,
                                        [] { return std::make_unique<inKOVATreeViewDragDropSource>(); });
}
