// The UI plug-in's bodies of goxKOVAPublicationViewUtils: each finds the publication view panel
// and its widgets anew through the panel manager; without the panel nothing happens.
#include "goxKOVAPublicationViewUtils.h"

#include <sstream>

#include "IinKOVALogicDocCmd.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxPublicationTreeController.h"
#include "goxPublicationTreeModel.h"
#include "goxReportError.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "host/DocumentCommands.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPlannedPageData.h"
#include "inKOVAPublicationTree.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIUtils.h"

// Keeps the publication panel's tree, caption and page grid in step with the model and the open
// documents, and answers what the tree's selection stands for. The tree is reached through
// panelWidget and treeInterface, and a row's node ID carries a path that the tree controller must
// adapt before the model is asked for its node. The selection getters work from the first selected
// node. This map of object names is the state kept between calls: createView empties it and
// loadObjectNames fills it, so names must be loaded again after a rebuild before getObjectName
// answers with more than an ID.
std::map<goxKOVAObjectRef, std::wstring> goxKOVAPublicationViewUtils::fObjectNames;

namespace goxKOVAPublicationViewUtilsLocal {

using Model = goxPublicationTreeModel;

// A child widget of the panel (searched to depth 9999); null without the panel or the widget.
host::ui::Widget* panelWidget(host::ui::WidgetID id)
{
    // A panel that lacks panel control data counts as missing here, so callers see one null for
    // three cases: no panel, no data, no such child.
    host::ui::Widget* panel = inKOVAPublicationViewPanel::find();
    const auto* data = panel ? panel->query<host::ui::PanelControlData>() : nullptr;
    return data ? data->FindWidget(id, 9999) : nullptr;
}

// The tree view's interface, reported when missing.
template <class T>
T* treeInterface(host::ui::Widget* tree, const char* name)
{
    // A null tree takes the same road as a tree lacking the interface: both raise the assertion
    // under the given name, so callers need only test the result and leave.
    T* found = tree ? tree->query<T>() : nullptr;
    if (!found)
        goxAssert::method(GOX_SITE, name);
    return found;
}

// The tree's selected nodes; none without the panel, the tree or its controller.
bool selectedNodes(host::ui::NodeIDList& nodes)
{
    // Tested first because treeInterface asserts on a null tree: a missing panel is an ordinary
    // state and answers false quietly, while a panel without its tree is reported.
    if (!inKOVAPublicationViewPanel::find())
        return false;
    host::ui::Widget* tree = panelWidget(kinKOVAPublicationTreeWidgetID);
    const auto* controller = treeInterface<host::ui::TreeViewController>(tree, "treeViewController");
    if (!controller)
        return false;
    // The caller's list is replaced, not added to. True with an empty list means that the tree was
    // reached but nothing is selected, so callers must test both.
    nodes = controller->selected();
    return true;
}

// The first entry of the page-to-plan map (ascending pages) naming the plan; -1 when none.
int firstPageOf(const IinKOVALogicDocCmd::PageToPlanMap& pages, const std::wstring& planID)
{
    // The first hit is the lowest page: with pages 2 to A, 5 to B and 7 to B, plan B gives 5 and
    // an unmounted plan C gives -1.
    for (const auto& [page, plan] : pages)
        if (plan == planID)
            return page;
    return -1;
}

} // namespace goxKOVAPublicationViewUtilsLocal

void goxKOVAPublicationViewUtils::emptyTree()
{
    // Without this test a missing panel would raise the treeViewMgr assertion.
    if (!inKOVAPublicationViewPanel::find())
        return;
    if (auto* mgr = goxKOVAPublicationViewUtilsLocal::treeInterface<host::ui::TreeViewMgr>(
            goxKOVAPublicationViewUtilsLocal::panelWidget(kinKOVAPublicationTreeWidgetID), "treeViewMgr"))
        mgr->ClearTree(true);
}

// Rebuilds the tree from its root, brings the selection back into view and rewrites the caption,
// in that order. A missing interface ends the method where it is found: without the tree
// controller the root has been changed, but the caption keeps its old text.
void goxKOVAPublicationViewUtils::createView()
{
    // Cleared ahead of the panel test, so the names are dropped even when there is no panel to
    // rebuild.
    fObjectNames.clear();
    if (!inKOVAPublicationViewPanel::find())
        return;
    host::ui::Widget* tree = goxKOVAPublicationViewUtilsLocal::panelWidget(kinKOVAPublicationTreeWidgetID);
    auto* mgr = goxKOVAPublicationViewUtilsLocal::treeInterface<host::ui::TreeViewMgr>(tree, "treeViewMgr");
    if (!mgr)
        return;
    mgr->ChangeRoot(true);
    const auto* controller =
        goxKOVAPublicationViewUtilsLocal::treeInterface<host::ui::TreeViewController>(tree, "treeViewController");
    if (!controller)
        return;
    // With several nodes selected the last one is centred, whereas the selection getters below
    // take the first.
    if (!controller->selected().empty())
        mgr->ScrollToNode(controller->selected().back(), host::ui::ScrollPosition::kCentred);
    host::ui::Widget* caption = goxKOVAPublicationViewUtilsLocal::panelWidget(kinKOVAPublicationCaptionWidgetID);
    auto* text = caption ? caption->query<host::ui::TextControlData>() : nullptr;
    if (!text) {
        goxAssert::method(GOX_SITE, "textControlData");
        return;
    }
    // The logic plug-in fetches both lists once per log-in.
    goxUIDBInterface::getContextDetail();
    goxUIDBInterface::getWorkspaceDetail();
    const goxUIDBFacade* facade = goxUIDBFacade::it();
    const std::wstring shown = facade->getParentObjectName() + L" / " + facade->getVersionObjectName();
    text->SetString(goxKOVAStringUtils::toUTF16(shown), true, true);
}

std::wstring goxKOVAPublicationViewUtils::getObjectName(const goxKOVAObjectRef& object)
{
    // A pure lookup: an object that was not loaded is neither fetched nor entered here, and its ID
    // stands in for the name.
    const auto found = fObjectNames.find(object);
    return found != fObjectNames.end() ? found->second : object.getObjectID();
}

// Enters each new object under its own ID first, then lets the fetched names overwrite those
// entries. An object whose detail is refused or left out of the answer keeps its ID as name, and
// is not asked for again until createView clears the map.
void goxKOVAPublicationViewUtils::loadObjectNames(const std::set<goxKOVAObjectRef>& objects)
{
    // The references are made with empty IDs just to learn the two type IDs. Plan notes and cell
    // texts are not requested, so their ID stays their name.
    const std::wstring noteType = goxKOVAObjectRef::Factory::createPlanNoteObjectRef(L"").getObjectTypeID();
    const std::wstring cellTextType = goxKOVAObjectRef::Factory::createCellTextObjectRef(L"").getObjectTypeID();
    goxUIDBFacade* facade = goxUIDBFacade::it();
    std::vector<goxObjectDetailRequest> requests;
    for (const goxKOVAObjectRef& object : objects) {
        if (object.getObjectID().empty() || fObjectNames.count(object))
            continue;
        if (object.getObjectTypeID() != noteType && object.getObjectTypeID() != cellTextType)
            requests.push_back(facade->createObjectDetailRequest(object));
        fObjectNames[object] = object.getObjectID();
    }
    // When the objects are known already, or are notes and cell texts, the facade is not asked at
    // all.
    if (requests.empty())
        return;
    // Names are stored by the object each answer carries and not by its position, so a shorter or
    // reordered answer still reaches the right entries.
    for (const goxObjectDetail& detail : facade->getObjectList(requests))
        if (goxUIDBInterface::isOK(detail))
            fObjectNames[detail.object] = detail.name;
}

// Answers the lowest page when the plan is mounted on several. A result of -1 stands both for a
// plan that is not mounted and for a missing document command; of the two, the latter asserts.
int goxKOVAPublicationViewUtils::getPagePlanMountedOn(const goxObjectDetail& plan)
{
    IinKOVALogicDocCmd* document = inKOVAUIUtils::queryDocCommand();
    if (!document) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return -1;
    }
    return goxKOVAPublicationViewUtilsLocal::firstPageOf(document->getPageToPlanMap(), plan.object.getObjectID());
}

int goxKOVAPublicationViewUtils::getPageNumberForPlannedPage(const goxObjectDetail& plannedPage)
{
    // Reads the number the name begins with: "12" and "12 left" give 12, while "A4" and an empty
    // name give -1. A number too large for an int also fails the extraction and gives -1.
    std::wistringstream name(plannedPage.name);
    int page = 0;
    name >> page;
    return name.fail() ? -1 : page;
}

void goxKOVAPublicationViewUtils::scrollDocumentsToPageForPlan(const goxKOVAObjectRef& plan)
{
    host::Session& session = host::Session::current();
    // A copy: scrolling may broadcast, and nothing here should walk a list that changes.
    std::vector<host::Database*> documents;
    for (const auto& document : session.documents())
        documents.push_back(document.get());
    for (host::Database* document : documents) {
        IinKOVALogicDocCmd* commands = document ? IinKOVALogicDocCmd::query(document->GetRootRef()) : nullptr;
        // A document without the command ends the whole run, so those after it are not scrolled
        // either; a document that merely does not hold the plan is skipped.
        if (!commands) {
            goxAssert::method(GOX_SITE, "logicDocCmd");
            return;
        }
        const int page =
            goxKOVAPublicationViewUtilsLocal::firstPageOf(commands->getPageToPlanMap(), plan.getObjectID());
        if (page == -1)
            continue;
        const auto* windows = document->query<host::PresentationList>(document->GetRootUID());
        if (!windows) {
            goxAssert::method(GOX_SITE, "presentationList");
            return;
        }
        for (int32_t i = 0; i < windows->size(); ++i) {
            const host::ActiveContext* context = windows->GetNthActiveContext(i);
            if (!context) {
                goxAssert::method(GOX_SITE, "activeContext");
                return;
            }
            // The list hands out a const context while scrollToPage takes a pointer it may write
            // through, so each window is scrolled by way of a copy.
            host::ActiveContext window = *context;
            inKOVAUIUtils::scrollToPage(&window, page);
        }
    }
}

// Goes down the tree one path entry at a time: the entry is sought among the children of current,
// opened and made the next current, and the last entry is selected instead. An entry that matches
// no child leaves current as it is, so a path A, V, B still works when the view hides V: A is
// opened, V is passed over, and B is sought among the children of A.
void goxKOVAPublicationViewUtils::gotoObject(const std::vector<goxObjectDetail>& path)
{
    if (path.empty())
        return;
    goxKOVAPublicationViewUtilsLocal::Model& model = goxKOVAPublicationViewUtilsLocal::Model::it();
    // Shown before any lookup, since the widgets below are found through the panel.
    if (!host::ui::PanelMgr::current().ShowPanelByWidgetID(kinKOVAPublicationViewPanelWidgetID)) {
        goxAssert::method(GOX_SITE, "panelMgr");
        return;
    }
    host::ui::Widget* tree = goxKOVAPublicationViewUtilsLocal::panelWidget(kinKOVAPublicationTreeWidgetID);
    auto* mgr = goxKOVAPublicationViewUtilsLocal::treeInterface<host::ui::TreeViewMgr>(tree, "treeViewMgr");
    auto* controller =
        goxKOVAPublicationViewUtilsLocal::treeInterface<host::ui::TreeViewController>(tree, "treeViewController");
    const auto* adapter =
        goxKOVAPublicationViewUtilsLocal::treeInterface<host::ui::TreeViewHierarchyAdapter>(tree, "hierAdaptor");
    // The three interfaces are asked for before this test, so each missing one has been reported
    // under its own name.
    if (!mgr || !controller || !adapter)
        return;
    // The depth limit comes from the tree's own data, so that paths are adapted here as this tree
    // needs them; without that data no limit applies.
    const auto* limitData = adapter->query<IinKOVAUIPublicationTreeData>();
    const goxKOVAPublicationViewUtilsLocal::Model::DepthLimit limit =
        limitData ? limitData->getDepthLimit() : goxKOVAPublicationViewUtilsLocal::Model::kNoDepthLimit;
    goxPublicationTreeController& treeController = goxPublicationTreeController::it();

    host::ui::NodeID current = adapter->GetRootNode();
    bool found = false;
    for (size_t i = 0; i < path.size() && !found; ++i) {
        const int32_t n = adapter->GetNumChildren(current);
        for (int32_t j = 0; j < n; ++j) {
            const host::ui::NodeID child = adapter->GetNthChild(current, j);
            const inKOVAUIIntNodeID* childPath = inKOVAUIIntNodeID::of(child);
            if (!childPath) {
                goxAssert::method(GOX_SITE, "nodeID");
                break;
            }
            // A copy, because adaptPath changes the path it is given. From here on child addresses
            // the row in the tree manager, and the adapted path addresses the node in the model.
            goxIntPath adapted = childPath->getPath();
            if (!treeController.adaptPath(adapted, limit))
                break;
            if (!(model.getNodeData(adapted).objectRef == path[i].object))
                continue;
            // With three entries, 0 and 1 are opened on the way and 2 is selected.
            if (i + 1 < path.size()) {
                // The controller hears of the expansion before the tree manager acts on the row. A
                // row that is open already is announced as changed, as there is nothing left to
                // expand.
                treeController.nodeExpanded(adapted, limit);
                if (mgr->IsNodeExpanded(child))
                    mgr->NodeChanged(child, true);
                else
                    mgr->ExpandNode(child, false);
                mgr->RefreshVisibleNodeWidgets();
                current = child;
            } else {
                mgr->ScrollToNode(child, host::ui::ScrollPosition::kCentred);
                // The old selection goes first, so that the target ends up as the only selected
                // node and the getters that read the first one find it.
                controller->DeselectAll(false, true);
                controller->Select(child, true, true);
                found = true;
            }
            break;
        }
    }
    // Only a match of the last entry sets found, so a path followed part of the way also ends in
    // this alert, and the rows opened until then stay open.
    if (!found)
        goxShowAlert::method(GOX_SITE, "0xa7b00kUnableToShowObjectKey", path.back().object.getObjectID(), goxLog::info);
}

void goxKOVAPublicationViewUtils::frontDocumentChanged()
{
    if (!inKOVAPublicationViewPanel::find())
        return;
    host::ui::Widget* grid = goxKOVAPublicationViewUtilsLocal::panelWidget(kinKOVAPlannedPageViewWidgetID);
    auto* pageData = grid ? grid->query<IinKOVAPlannedPageData>() : nullptr;
    if (!pageData) {
        goxAssert::method(GOX_SITE, "pageData");
        return;
    }
    goxKOVAPlannedPageData* model = pageData->getPlannedPageData();
    host::Database* front = host::Session::current().frontDocument();
    // With no document open, empty data replaces that of the former one, so the grid does not go
    // on showing it.
    if (!front) {
        model->setDocData(goxKOVADocDataHolder());
        model->setMountedPlans({});
    } else {
        IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(front->GetRootRef());
        if (!document) {
            goxAssert::method(GOX_SITE, "logicDocCmd");
            return;
        }
        model->setDocData(document->getDocData());
        model->setMountedPlans(document->getMountedPlanData(L""));
    }
    // Changing the model does not redraw the grid in this method, so the view is invalidated after
    // either branch. A missing document command returns earlier and leaves the old data shown.
    if (auto* view = grid->query<host::ui::ControlView>())
        view->Invalidate();
}

namespace goxKOVAPublicationViewUtilsLocal {

// The model's node of the tree's first selected node; null when none. The details a node fetches
// stay with the model's node, so that they are asked for once.
const goxPublicationTreeNodeValue* selectedValue()
{
    host::ui::NodeIDList nodes;
    if (!selectedNodes(nodes) || nodes.empty())
        return nullptr;
    const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(nodes.front());
    if (!node) {
        goxAssert::method(GOX_SITE, "nodeID");
        return nullptr;
    }
    goxIntPath path = node->getPath();
    // Adapted without a depth limit, unlike in gotoObject, which passes the tree's own.
    if (!goxPublicationTreeController::it().adaptPath(path, Model::kNoDepthLimit))
        return nullptr;
    // This is the address of the node the model holds, not of a copy; the callers here use it at
    // once and do not keep it.
    return &Model::it().getNodeData(path);
}

} // namespace goxKOVAPublicationViewUtilsLocal

// Hands out a copy, so details fetched through it would not stay with the model's node. The
// getters for the actual page and the plan go through selectedValue for that reason.
goxPublicationTreeNodeValue getSelectionNodeValue()
{
    const goxPublicationTreeNodeValue* value = goxKOVAPublicationViewUtilsLocal::selectedValue();
    return value ? *value : goxPublicationTreeNodeValue();
}

goxKOVAObjectRef goxKOVAPublicationViewUtils::getSelectionParent()
{
    host::ui::NodeIDList nodes;
    if (!goxKOVAPublicationViewUtilsLocal::selectedNodes(nodes))
        return goxKOVAObjectRef();
    goxKOVAPublicationViewUtilsLocal::Model& model = goxKOVAPublicationViewUtilsLocal::Model::it();
    // When nothing is selected the path stays as constructed, and the object at that path is the
    // answer if the model finds the path valid.
    goxIntPath path;
    if (!nodes.empty()) {
        const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(nodes.front());
        if (!node) {
            goxAssert::method(GOX_SITE, "nodeID");
            return goxKOVAObjectRef();
        }
        // The view's path skips the levels the view hides (the versions); the stored node's own
        // path names its real parent.
        goxIntPath stored = node->getPath();
        // Validity is tested on the adapted path, since with hidden levels the view's own path can
        // name a different node in the model.
        if (!goxPublicationTreeController::it().adaptPath(stored,
                                                          goxKOVAPublicationViewUtilsLocal::Model::kNoDepthLimit) ||
            !model.isValid(stored))
            return goxKOVAObjectRef();
        path = stored.getParent();
    }
    return model.isValid(path) ? model.getNodeData(path).objectRef : goxKOVAObjectRef();
}

bool goxKOVAPublicationViewUtils::selectionIsPage()
{
    return getSelectionNodeValue().type == goxPublicationTreeNodeValue::kPlannedPageNode;
}

goxKOVAObjectRef goxKOVAPublicationViewUtils::getSelection()
{
    // A node of unset type gives an empty reference, whatever its objectRef holds.
    const goxPublicationTreeNodeValue value = getSelectionNodeValue();
    return value.type == goxPublicationTreeNodeValue::kUnsetNode ? goxKOVAObjectRef() : value.objectRef;
}

goxObjectDetail goxKOVAPublicationViewUtils::getSelectionActual()
{
    // Asks the model's own node, so that the actual page it fetches is kept for the next call. Any
    // other type of node gives an empty detail without asking.
    const goxPublicationTreeNodeValue* value = goxKOVAPublicationViewUtilsLocal::selectedValue();
    return value && value->type == goxPublicationTreeNodeValue::kPlannedPageNode ? value->getActualPage()
                                                                                 : goxObjectDetail();
}

goxObjectDetail goxKOVAPublicationViewUtils::getSelectionPlan()
{
    // The model's own node is used here too; a copy would have to fetch the plan again at each
    // call.
    const goxPublicationTreeNodeValue* value = goxKOVAPublicationViewUtilsLocal::selectedValue();
    return value && value->type == goxPublicationTreeNodeValue::kPlannedPageNode ? value->getPagePlan()
                                                                                 : goxObjectDetail();
}
