/*
 * Keeps the publication nodes in a map by path and answers questions about them, while the static
 * slots of the dialog state carry a choose dialog's parameters and result targets. The version
 * flag among those slots also decides which of two trees callers get, so opening or closing a
 * version dialog switches the tree for the next call. Reading a node through getNodeData creates
 * it when it is missing, which is why the type questions ask isValid first.
 */
#include "goxPublicationTreeModel.h"

#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxTreeNodeMap.h"
#include "goxUIDBInterface.h"

namespace {
const char* const kPublicationTreeCategory = "goxTreeModel";
const int32_t kPublicationVersionKind = 8;
}  // namespace

goxPlaceData* goxPublicationTreeModel::DialogState::sPlaceData = nullptr;
const std::vector<goxIntPath>* goxPublicationTreeModel::DialogState::sSelList = nullptr;
goxObjectDetail* goxPublicationTreeModel::DialogState::sChosenPublication = nullptr;
goxPagePlanState* goxPublicationTreeModel::DialogState::sPagePlanState = nullptr;
bool goxPublicationTreeModel::DialogState::sIsVersionSelect = false;

// The slot points straight at the caller's vector and selList stays unused. An empty vector
// therefore still gives a non-null sSelList, unlike an empty path in the other two constructors.
goxPublicationTreeModel::DialogState::DialogState(goxPlaceData& placeData, const std::vector<goxIntPath>& selection)
{
    sPlaceData = &placeData;
    sSelList = &selection;
    sChosenPublication = nullptr;
    sPagePlanState = nullptr;
    sIsVersionSelect = false;
}

goxPublicationTreeModel::DialogState::DialogState(bool isVersionSelect, const goxIntPath& path,
                                                  goxObjectDetail* chosenPublication)
{
    sPlaceData = nullptr;
    sPagePlanState = nullptr;
    sChosenPublication = chosenPublication;
    sIsVersionSelect = isVersionSelect;
    select(path);
}

goxPublicationTreeModel::DialogState::DialogState(const goxIntPath& path, goxPagePlanState& planState)
{
    sPlaceData = nullptr;
    sChosenPublication = nullptr;
    sIsVersionSelect = false;
    sPagePlanState = &planState;
    select(path);
}

void goxPublicationTreeModel::DialogState::select(const goxIntPath& path)
{
    if (path.empty()) {
        sSelList = nullptr;
        return;
    }
    // The static slot points into this object's own member, so the selection is readable only
    // while this dialog state lives.
    selList = {path};
    sSelList = &selList;
}

goxPublicationTreeModel::DialogState::~DialogState()
{
    sPlaceData = nullptr;
    sSelList = nullptr;
    sChosenPublication = nullptr;
    sPagePlanState = nullptr;
    sIsVersionSelect = false;
}

// Both trees are built on the first call and stay separate. A reference taken before a version
// dialog opens goes on meaning the other tree, so call this again after the dialog state changes.
goxPublicationTreeModel& goxPublicationTreeModel::it()
{
    static goxPublicationTreeModel versionTreeModel;
    static goxPublicationTreeModel kovaPublicationTreeModel;
    return DialogState::sIsVersionSelect ? versionTreeModel : kovaPublicationTreeModel;
}

goxPublicationTreeModel::~goxPublicationTreeModel()
{
    // At the end of the process nothing is told of the nodes going.
    nodes.clear();
}

goxPublicationTreeNodeValue& goxPublicationTreeModel::getNodeData(const goxIntPath& path) const
{
    return nodes[path];
}

bool goxPublicationTreeModel::isValid(const goxIntPath& path) const
{
    if (nodes.empty()) {
        goxTraceFlow::method(GOX_SITE, kPublicationTreeCategory, "Path %s invalid - tree is empty\n", path.toString().c_str());
        return false;
    }
    return nodes.count(path) != 0;
}

bool goxPublicationTreeModel::isPlan(const goxIntPath& path) const
{
    // The reference with an empty ID serves only to supply the type ID to compare with. The
    // validity test must come first, or getNodeData would insert a missing path.
    return isValid(path) && getNodeData(path).objectRef.getObjectTypeID() ==
                                goxKOVAObjectRef::Factory::createPlannedPageObjectRef(L"").getObjectTypeID();
}

bool goxPublicationTreeModel::isVersion(const goxIntPath& path) const
{
    return isValid(path) && goxUIDBInterface::getObjectTypeKind(getNodeData(path).objectRef) == kPublicationVersionKind;
}

bool goxPublicationTreeModel::isPublication(const goxIntPath& path) const
{
    return isValid(path) && getNodeData(path).objectRef.getObjectTypeID() == L"Publication";
}

bool goxPublicationTreeModel::hasOpenClose(const goxIntPath& path, DepthLimit limit) const
{
    const goxPublicationTreeNodeValue& node = getNodeData(path);
    if (limit == kPublicationDepthLimit && isPublication(path))
        return false;
    if (limit == kVersionDepthLimit && goxUIDBInterface::getObjectTypeKind(node.objectRef) == kPublicationVersionKind)
        return false;
    if (node.type != goxPublicationTreeNodeValue::kObjectNode)
        return false;
    // Until the children are known the expander stays, whatever the count says: an object node
    // with numChildren 0 gives true while childrenKnown is false, and false once it is true.
    if (!node.childrenKnown)
        return true;
    return node.numChildren > 0;
}

bool goxPublicationTreeModel::isRoot(const goxIntPath& path) const
{
    return isValid(path) && isValid(rootPath) && path.compare(rootPath) == 0;
}

void goxPublicationTreeModel::deleteChild(const goxIntPath& path)
{
    // The member pointer names the field in which the parent's child count is kept.
    goxDeleteTreeNode(nodes, path, false, &goxPublicationTreeNodeValue::numChildren);
}

void goxPublicationTreeModel::setRootNode(int32_t numChildren)
{
    if (nodes.count(rootPath))
        goxReportError::method(GOX_SITE, "root node not null when setRootNode called\n");
    // The new value starts with childrenKnown false, so hasOpenClose offers an expander on the
    // root even for numChildren 0. Only the root's own entry is assigned; nodes stored below it
    // stay.
    nodes[rootPath] = goxPublicationTreeNodeValue(goxKOVAObjectRef(), L"", L"", goxPublicationTreeNodeValue::kObjectNode,
                                                  goxObjectDetail(), numChildren);
}
