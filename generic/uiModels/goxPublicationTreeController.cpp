/*
 * Fills the publication tree model from the server and translates between its paths and those the
 * views use. getRoot loads the top node on first use, and nodeExpanded and getNumChildren load
 * further levels on demand, with getObjectDetail fetching the reply and setTreeModel storing it.
 * An empty status marks a failed request along this route, and the stored nodes then stay in
 * place. A change of connection or workspace goes through update to refreshTree, which drops the
 * tree. The applyDialogSelection methods turn chosen paths into a plan, a publication, versions to
 * place or a new current version.
 */
#include "goxPublicationTreeController.h"

#include "goxKOVADocDataHolder.h"
#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPagePlanState.h"
#include "goxPlaceData.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "goxUIGOXAdaptor.h"

namespace {

using Model = goxPublicationTreeModel;
using NodeValue = goxPublicationTreeNodeValue;

// The empty status is what getRoot and setTreeModel test for, so this detail stands for a failed
// request whatever status a new goxObjectDetail starts with.
goxObjectDetail failedPublicationDetail()
{
    goxObjectDetail detail;
    detail.status.clear();
    return detail;
}

// The children the tree keeps, in the server's order: documents, products and assets are left out.
std::vector<goxObjectDetail> keptChildren(const goxObjectDetail& detail)
{
    std::vector<goxObjectDetail> kept;
    for (goxObjectDetail& child : detail.getChildren()) {
        if (child.userTypeID == goxKOVAStringSupport::INDESIGN_DOCUMENT ||
            child.userTypeID == goxKOVAStringSupport::QUARK_DOCUMENT)
            continue;
        const int32_t kind = goxUIDBInterface::getObjectTypeKind(child.object);
        if (kind == 1 || kind == 2)
            continue;
        kept.push_back(std::move(child));
    }
    return kept;
}

bool sameMount(const goxPagePlan::MountObject& a, const goxPagePlan::MountObject& b)
{
    return a.object == b.object && a.placeObject == b.placeObject && a.placeVersion == b.placeVersion &&
           a.isTemplate == b.isTemplate && a.filterVersionObjectIDs == b.filterVersionObjectIDs &&
           a.priceTemplate == b.priceTemplate;
}

bool sameCell(const goxPagePlan::CellArea& a, const goxPagePlan::CellArea& b)
{
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom || a.cellID != b.cellID ||
        a.mode != b.mode || a.cellPickup != b.cellPickup || a.offer != b.offer || a.markerText != b.markerText ||
        a.noteStatus != b.noteStatus || a.mounts.size() != b.mounts.size())
        return false;
    for (size_t i = 0; i < a.mounts.size(); ++i)
        if (!sameMount(a.mounts[i], b.mounts[i]))
            return false;
    return true;
}

// Whether a node's stored plan still stands: every field but the page, its version and its
// section (which name where the plan is used, not what it holds). Doubles compare exactly, so a
// NaN always differs.
bool samePagePlan(const goxPagePlan& a, const goxPagePlan& b)
{
    if (a.status != b.status || a.publicationTemplate != b.publicationTemplate || a.actualPage != b.actualPage ||
        a.pageTemplate != b.pageTemplate || a.pickupPage != b.pickupPage || !(a.width == b.width) ||
        !(a.height == b.height) || a.documentPageCount != b.documentPageCount || a.useMarkets != b.useMarkets ||
        a.pubTemplateSpreadIndexForLeftPage != b.pubTemplateSpreadIndexForLeftPage ||
        a.pubTemplateSpreadIndexForRightPage != b.pubTemplateSpreadIndexForRightPage ||
        a.versionObjectIDs != b.versionObjectIDs || a.cells.size() != b.cells.size() || a.variants != b.variants)
        return false;
    for (size_t i = 0; i < a.cells.size(); ++i)
        if (!sameCell(a.cells[i], b.cells[i]))
            return false;
    return true;
}

}  // namespace

std::function<void(const char*)> goxPublicationTreeController::viewCallHook;

goxPublicationTreeController& goxPublicationTreeController::it()
{
    // The lambda runs once, on the first call, so the controller hears of connection and workspace
    // changes only from then on and is registered with each subject a single time.
    static goxPublicationTreeController* controller = [] {
        static goxPublicationTreeController made;
        made.addSubject(&DbConnectionChange::it);
        made.addSubject(&DbContextWorkspaceChange::it);
        return &made;
    }();
    return *controller;
}

goxPublicationTreeController::~goxPublicationTreeController() = default;

void goxPublicationTreeController::update(Subject* subject)
{
    if (subject == &DbConnectionChange::it || subject == &DbContextWorkspaceChange::it)
        refreshTree();
}

void goxPublicationTreeController::refreshTree()
{
    Model& model = Model::it();
    // The view is emptied while the model nodes still exist, and only then is the root deleted.
    // With no root stored there is nothing to empty, but createView runs in both cases.
    if (model.isValid(model.rootPath)) {
        if (viewCallHook)
            viewCallHook("emptyTree");
        goxKOVAPublicationViewUtils::emptyTree();
        model.deleteChild(model.rootPath);
    }
    if (viewCallHook)
        viewCallHook("createView");
    goxKOVAPublicationViewUtils::createView();
}

const goxIntPath& goxPublicationTreeController::getRoot()
{
    Model& model = Model::it();
    // Without a connection, or once the root is stored, no request is made. The path is returned
    // even when no root exists, so a caller has to test it with isValid.
    if (!goxUIDBInterface::isConnected() || model.isValid(model.rootPath))
        return model.rootPath;
    const goxObjectDetail detail = getObjectDetail(model.rootPath);
    if (detail.status.empty())
        return model.rootPath;
    // The root starts at the count the tree keeps, so that storing its children finds no
    // surplus children to remove.
    model.setRootNode(static_cast<int32_t>(keptChildren(detail).size()));
    if (model.isValid(model.rootPath)) {
        model.getNodeData(model.rootPath).childrenKnown = true;
        // A copy, because setTreeModel takes the old child count from it and rewrites the model's
        // own node.
        const NodeValue root = model.getNodeData(model.rootPath);
        setTreeModel(model.rootPath, root, detail);
    }
    return model.rootPath;
}

bool goxPublicationTreeController::nodeExpanded(const goxIntPath& path, Model::DepthLimit limit)
{
    Model& model = Model::it();
    if (!model.isValid(path))
        return false;
    NodeValue& node = model.getNodeData(path);
    // A node that cannot be opened at this depth limit is marked as not loaded, so that
    // getNumChildren fetches its children once a limit allows it.
    if (!model.hasOpenClose(path, limit)) {
        node.childrenKnown = false;
        return false;
    }
    node.childrenKnown = true;
    const goxObjectDetail detail = getObjectDetail(path);
    const NodeValue expanded = model.getNodeData(path);
    return setTreeModel(path, expanded, detail);
}

int32_t goxPublicationTreeController::getNumChildren(const goxIntPath& path, Model::DepthLimit limit)
{
    Model& model = Model::it();
    if (!model.isValid(path) || !model.hasOpenClose(path, limit))
        return 0;
    // Children are fetched only while they are not yet known. The path is tested again afterwards
    // because the fetch may have altered the tree.
    if (!model.getNodeData(path).childrenKnown)
        nodeExpanded(path, limit);
    if (!model.isValid(path))
        return 0;
    const int32_t count = model.getNodeData(path).numChildren;
    if (count <= 0)
        return 0;
    if (!model.isPublication(path))
        return count;
    // A publication can hold versions beside other children, and a caller sees one sort only: with
    // 2 versions and 3 others, kVersionDepthLimit gives 2 and another limit gives 3.
    const bool versions = limit == Model::kVersionDepthLimit;
    int32_t shown = 0;
    for (int32_t k = 0; k < count; ++k) {
        const goxIntPath child = path.getChild(k);
        if (model.isValid(child) && model.isVersion(child) == versions)
            ++shown;
    }
    return shown;
}

goxObjectDetail goxPublicationTreeController::getObjectDetail(const goxIntPath& path) const
{
    Model& model = Model::it();
    goxUIDBFacade* facade = goxUIDBFacade::it();
    // The root and a path not stored yet both ask for the publication group, which lets getRoot
    // call this before any node exists.
    const bool node = model.isValid(path) && !model.isRoot(path);
    goxObjectDetailRequest request = facade->createPublicationObjectDetailRequest(
        node ? model.getNodeData(path).objectRef : goxKOVAObjectRef::Factory::createPublicationGroup());
    request.setGetChildren()->getPriceTemplate = true;
    request.setGetObjectDetails()->versionListRequest = Model::DialogState::sIsVersionSelect ? 3 : 1;
    // A failed request answers an empty status, so that nothing stored is replaced by it.
    const goxObjectDetail reply = NodeValue::fetch(request);
    if (node || reply.status.empty())
        return reply;
    // The root query answers the top publication group as its one child.
    const std::vector<goxObjectDetail> children = reply.getChildren();
    // A top group that isOK rejects is turned into the failed detail, so that getRoot does not
    // store it.
    if (children.size() == 1)
        return goxUIDBInterface::isOK(children.front()) ? children.front() : failedPublicationDetail();
    goxLogMessage::error(GOX_SITE, "wrong number of children %d - should be 1\n", static_cast<int>(children.size()));
    return reply;
}

bool goxPublicationTreeController::setTreeModel(const goxIntPath& path, const NodeValue& node,
                                                const goxObjectDetail& detail)
{
    if (detail.status.empty())
        return false;
    Model& model = Model::it();
    // Read before any node is written. If 5 children were stored and 3 are kept now, the loop
    // below deletes positions 3 and 4.
    const int32_t old = node.numChildren;
    const std::vector<goxObjectDetail> children = keptChildren(detail);
    const int32_t n = static_cast<int32_t>(children.size());
    bool changed = n != old;
    for (int32_t i = n; i < old; ++i)
        model.deleteChild(path.getChild(i));
    // The parent is stored before its children and gets the count n. The children get -1, which
    // leaves the count of a child already known as it is and starts a new one at 0.
    changed |= setNode(path, detail.object, detail.name, detail.userTypeID, detail, n);
    for (int32_t k = 0; k < n; ++k) {
        const goxObjectDetail& child = children[static_cast<size_t>(k)];
        changed |= setNode(path.getChild(k), child.object, child.name, child.userTypeID, child, -1);
    }
    return changed;
}

bool goxPublicationTreeController::setNode(const goxIntPath& path, const goxKOVAObjectRef& ref,
                                           const std::wstring& name, const std::wstring& userTypeID,
                                           const goxObjectDetail& detail, int32_t count)
{
    Model& model = Model::it();
    const NodeValue::Type kind = userTypeID == goxKOVAStringSupport::PLANNED_PAGE_USERTYPE ? NodeValue::kPlannedPageNode
                                                                                        : NodeValue::kObjectNode;
    // isValid is tested first so that the comparisons read only a stored node. Any difference in
    // reference, name or type replaces the node as a whole instead of updating it.
    if (!model.isValid(path) || model.getNodeData(path).objectRef != ref || model.getNodeData(path).name != name ||
        model.getNodeData(path).type != kind) {
        model.getNodeData(path) = NodeValue(ref, name, userTypeID, kind, detail, count == -1 ? 0 : count);
        return true;
    }
    NodeValue& node = model.getNodeData(path);
    // A known node given a count takes over nothing else from the detail, and it reports a change
    // even when the count is the same.
    if (count != -1) {
        node.numChildren = count;
        return true;
    }
    // A known child met again: a changed plan replaces the stored one; either way its actual page
    // is fetched again the next time it is asked for.
    if (!samePagePlan(detail.pagePlan, node.pagePlanDetail.pagePlan)) {
        // samePagePlan ignores page, version and section, so a reply that differs in those alone
        // does not get here and the stored values stay.
        node.pagePlanDetail.pagePlan = detail.pagePlan;
        node.actualPageLoaded = false;
        return true;
    }
    // Clearing the flag counts as a change once; a second identical reply finds it cleared and
    // returns false.
    if (node.actualPageLoaded) {
        node.actualPageLoaded = false;
        return true;
    }
    return false;
}

int32_t goxPublicationTreeController::versionChildren(const goxIntPath& path) const
{
    Model& model = Model::it();
    if (!model.isPublication(path))
        return 0;
    int32_t versions = 0;
    for (int32_t k = 0; k < model.getNodeData(path).numChildren; ++k) {
        const goxIntPath child = path.getChild(k);
        if (model.isValid(child) && model.isVersion(child))
            ++versions;
    }
    return versions;
}

void goxPublicationTreeController::makeViewPath(goxIntPath& path, Model::DepthLimit limit) const
{
    if (limit == Model::kVersionDepthLimit)
        return;
    goxIntPath model;
    goxIntPath view;
    // Two paths grow together: the model path finds the publication at each level, and the view
    // path collects the shifted indexes. Under a publication with 2 versions, model index 4
    // becomes 2. This relies on the versions standing before the other children.
    for (const int32_t index : path) {
        const int32_t versions = versionChildren(model);
        view.push_back(index >= versions ? index - versions : index);
        model.push_back(index);
    }
    path = view;
}

bool goxPublicationTreeController::adaptPath(goxIntPath& path, Model::DepthLimit limit) const
{
    if (limit != Model::kVersionDepthLimit) {
        goxIntPath model;
        // The reverse of makeViewPath: view index 2 under the same publication becomes 4. The
        // indexes must be converted from the top down, since versionChildren needs the model path
        // of the parent.
        for (const int32_t index : path)
            model.push_back(index + versionChildren(model));
        path = model;
    }
    return Model::it().isValid(path);
}

goxIntPath goxPublicationTreeController::getPathTo(const std::vector<goxObjectDetail>& serverPath,
                                                   const goxKOVAObjectRef& target)
{
    Model& model = Model::it();
    goxIntPath current = getRoot();
    if (!model.isValid(current))
        return goxIntPath();
    // An element not found among the children is skipped and the search goes on at the same level,
    // so the server path may name objects that the tree does not keep.
    for (const goxObjectDetail& element : serverPath) {
        goxIntPath found;
        bool met = false;
        for (int32_t k = 0; !met && k < model.getNodeData(current).numChildren; ++k) {
            found = current.getChild(k);
            met = model.isValid(found) && model.getNodeData(found).objectRef == element.object;
        }
        if (!met)
            continue;
        if (element.object == target)
            return found;
        current = found;
        // Loads the children of the node just found, without which the next element could not be
        // matched.
        nodeExpanded(current, Model::kNoDepthLimit);
    }
    return goxIntPath();
}

goxIntPath goxPublicationTreeController::getPathToObject(const goxKOVAObjectRef& object)
{
    if (object.empty())
        return goxIntPath();
    const std::vector<std::vector<goxObjectDetail>> paths =
        goxUIDBInterface::getPathsToObject(goxUIDBFacade::it()->createPublicationObjectDetailRequest(object));
    // A nil path arrives empty: it leads nowhere.
    if (paths.empty() || paths.front().empty())
        return goxIntPath();
    // Only the first path is followed. Its first element is dropped because getPathTo already
    // starts at the root, and the emptiness test above makes begin() + 1 valid.
    return getPathTo(std::vector<goxObjectDetail>(paths.front().begin() + 1, paths.front().end()), object);
}

goxIntPath goxPublicationTreeController::getPathToVersion(const std::wstring& versionID)
{
    return getPathToObject(goxKOVAObjectRef::Factory::createVersionObjectRef(versionID));
}

bool goxPublicationTreeController::canApplyDialogSelection(const goxIntPath& path, RequestType request) const
{
    const Model& model = Model::it();
    if (!model.isValid(path))
        return false;
    switch (request) {
    case kPublicationRequest:
        return model.isPublication(path);
    case kVersionRequest:
        return model.isVersion(path);
    case kPlanRequest:
        return model.isPlan(path);
    }
    // Reached for a request type not listed above: a valid path is then enough.
    return true;
}

bool goxPublicationTreeController::applyDialogSelection(const std::vector<goxIntPath>& selection,
                                                        goxPagePlanState& planState) const
{
    const Model& model = Model::it();
    if (selection.empty() || !model.isValid(selection.front()))
        return false;
    const goxIntPath& path = selection.front();
    const NodeValue& node = model.getNodeData(path);
    planState.planID = node.objectRef.getObjectID();
    planState.plan = node.objectRef;
    const goxIntPath parent = path.getParent();
    planState.planParent = model.isValid(parent) ? model.getNodeData(parent).objectRef : goxKOVAObjectRef();
    planState.planPath = node.name;
    planState.state = goxPagePlanState::kPlanUser;
    if (!model.isRoot(path)) {
        // Publication, sections and plan joined by "/".
        for (goxIntPath at = parent; model.isValid(at); at = at.getParent()) {
            // Names are put in front while climbing: plan P in section S of publication A gives
            // S/P, then A/S/P, and stops there, so groups above the publication stay out.
            planState.planPath = model.getNodeData(at).name + L"/" + planState.planPath;
            if (model.isPublication(at) || model.isRoot(at))
                break;
        }
    }
    return true;
}

bool goxPublicationTreeController::applyDialogSelection(const std::vector<goxIntPath>& selection,
                                                        goxContextID& contextID, goxObjectDetail* chosenPublication,
                                                        goxPlaceData* placeData) const
{
    const Model& model = Model::it();
    if (selection.empty() || !model.isValid(selection.front()))
        return false;
    // The three uses exclude each other: chosenPublication comes first, then placeData, and the
    // current version is changed only when both are null.
    if (chosenPublication) {
        *chosenPublication = getObjectDetail(selection.front());
        return true;
    }
    if (placeData) {
        goxKOVADocDataHolder holder;
        if (!goxKOVAUtils::getKOVADocDataHolder(holder))
            return true;
        std::vector<std::wstring> versions;
        for (const goxIntPath& path : selection)
            if (model.isValid(path))
                versions.push_back(model.getNodeData(path).objectRef.getObjectID());
        // Without the first version's detail the drop cannot place: nothing is changed and the
        // choice counts as cancelled.
        bool fetched = false;
        // versions has at least one element here, since the first selected path was found valid at
        // the start, so front() may be read.
        const goxVersionDetail first = goxUIDBInterface::getVersionDetail(versions.front(), &fetched);
        if (!fetched || first.versionID.empty())
            return false;
        placeData->versionObjectIDs.clear();
        holder.dropVersions = versions;
        placeData->versionDetail = first;
        for (const std::wstring& version : versions)
            placeData->addVersionObjectID(version);
        // The holder is a local object, so the new dropVersions take effect only when it is
        // written back here, after placeData is complete.
        goxKOVAUtils::setKOVADocDataHolder(holder);
        return true;
    }
    // Read before the change of version empties this tree.
    const std::wstring version = model.getNodeData(selection.front()).objectRef.getObjectID();
    goxUIDBFacade::it()->setVersion(version, contextID, true, false, true);
    goxUIGOXAdaptor::saveChosenUIVersion(version);
    // contextID is read after setVersion has been given it, so a context set by that call is the
    // one saved.
    goxUIGOXAdaptor::saveChosenUIContext(contextID.getID());
    return true;
}
