/*
 * Holds the tree as one flat map from path to node value, with no pointers between nodes: children
 * are found by building the paths below a node from its child count, and parents by shortening the
 * path. Lookups that must leave the tree alone use find or count, while getNodeData may insert.
 * The mounted check weighs a node against both the placed requests and the current version in
 * goxUIDBFacade, so its answer changes with either.
 */
#include "goxTreeModel.h"

#include <set>

#include "goxLogMessage.h"
#include "goxTreeNodeMap.h"
#include "goxReportError.h"
#include "goxUIDBFacade.h"

namespace {
const char* const kCategory = "goxTreeModel";
}

goxTreeModel& goxTreeModel::it()
{
    static goxTreeModel model;
    return model;
}

goxTreeModel::~goxTreeModel()
{
    // At the end of the process nothing is told of the nodes going.
    nodes.clear();
}

bool goxTreeModel::isValid(const goxIntPath& path) const
{
    if (nodes.empty()) {
        goxTraceFlow::method(GOX_SITE, kCategory, "Path %s invalid - tree is empty\n", path.toString().c_str());
        return false;
    }
    return nodes.count(path) != 0;
}

bool goxTreeModel::isRoot(const goxIntPath& path) const
{
    return isValid(path) && isValid(rootPath) && path.compare(rootPath) == 0;
}

goxNodeValue& goxTreeModel::getNodeData(const goxIntPath& path)
{
    return nodes[path];
}

void goxTreeModel::setRootNode(int32_t childCount)
{
    // A root that is already there is reported but still replaced; the nodes below it stay in the
    // map.
    if (nodes.count(rootPath))
        goxReportError::method(GOX_SITE, "root node not null when setRootNode called\n");
    nodes[rootPath] = goxNodeValue(goxKOVAObjectRef(), L"", L"", childCount);
}

void goxTreeModel::deleteChild(const goxIntPath& path)
{
    // With false, a child that the count promises but that is not stored gets reported as an
    // invalid key.
    goxDeleteTreeNode(nodes, path, false);
}

bool goxTreeModel::isMounted(const goxNodeValue& node) const
{
    if (!markMountedItems)
        return false;
    const goxVersionDetail& version = goxUIDBFacade::it()->getCurrentVersion();
    for (const goxObjectDetailRequest& request : mountedItems) {
        // Object, context and workspace must all match, so the same object placed from another
        // workspace leaves the node unmarked.
        if (request.object.compare(node.objectRef) != 0 || request.context.compare(version.contextID) != 0 ||
            request.workspace.compare(version.workspaceID) != 0)
            continue;
        if (node.type == goxNodeValue::objectNode)
            return true;
        const goxObjectDetailSelector* selector = request.setGetObjectDetails();
        if (!selector)
            continue;
        switch (node.type) {
        case goxNodeValue::attributeNode:
            if (selector->attributes.count(node.attribID))
                return true;
            break;
        case goxNodeValue::assetNode:
            // An asset matches by its own attribute ID, by the ID createNoNth makes of it, or
            // through a selector's reference type.
            if (request.requestedAttributes.count(node.attribID) ||
                request.requestedAttributes.count(goxAttribID::Factory::createNoNth(node.attribID)))
                return true;
            for (const goxAssetSelector& asset : selector->assetSelectors)
                if (asset.referenceType.attribIDCompare(node.attribID) == 0)
                    return true;
            break;
        case goxNodeValue::tableNode:
            if (selector->tables.count(node.attribID))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

void goxTreeModel::getPath(std::vector<goxKOVAObjectRef>& objects, const goxIntPath& path) const
{
    objects.clear();
    if (!isValid(path))
        return;
    goxIntPath at = path;
    while (true) {
        const auto found = nodes.find(at);
        // The walk goes upwards and compares with the object put in front last: nodes holding A,
        // A, B from the top down give A, B.
        if (found != nodes.end() && (objects.empty() || objects.front() != found->second.objectRef))
            objects.insert(objects.begin(), found->second.objectRef);
        // Tested after the lookup, so the root's own entry is included and getParent is not asked
        // for a parent of the empty path.
        if (at.empty())
            break;
        at = at.getParent();
    }
}

void goxTreeModel::cacheAttributeNames(const goxIntPath& path) const
{
    const auto found = nodes.find(path);
    if (found == nodes.end())
        return;
    // A node's attribute children come before its tables, assets and objects: the walk ends at the
    // first other child, so that an open node of many objects costs nothing here.
    std::set<goxAttribID> ids;
    for (int32_t i = 0; i < found->second.childCount; ++i) {
        const auto child = nodes.find(path.getChild(i));
        // A gap does not end the walk, because deleting a child leaves its siblings at their old
        // positions.
        if (child == nodes.end())
            continue;
        if (child->second.type != goxNodeValue::attributeNode)
            break;
        ids.insert(child->second.attribID);
    }
    if (!ids.empty())
        goxUIDBFacade::it()->cacheAttributeNames(ids);
}
