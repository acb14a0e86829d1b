/*
 * Keeps the tree as a flat map from path to node, where a parent knows its children just by their
 * number. Children made by addChild take the indices from 0 to childCount - 1, and getSummary
 * walks them by that rule, so a node stored by setNodeData alone is not counted.
 */
#include "goxTaskTreeModel.h"

#include "goxKOVATaskPanelUtils.h"
#include "goxReportError.h"

goxTaskTreeModel& goxTaskTreeModel::it()
{
    static goxTaskTreeModel model;
    return model;
}

void goxTaskTreeModel::setRootNode()
{
    if (hasNode(rootPath))
        goxReportError::method(GOX_SITE, "root node not null when setRootNode called\n");
    fNodes[rootPath] = goxTaskTreeNodeValue();
}

goxIntPath goxTaskTreeModel::addChild(const goxIntPath& parent, const goxTaskTreeNodeValue& value)
{
    const auto found = fNodes.find(parent);
    if (found == fNodes.end()) {
        goxReportError::method(GOX_SITE, "goxTaskTreeModel::addChild - parent not found\n");
        return goxIntPath();
    }
    // The old count is the new child's index: a parent with 2 children stores the next at index 2
    // and then counts 3.
    const goxIntPath path = parent.getChild(found->second.childCount++);
    fNodes[path] = value;
    return path;
}

goxTaskTreeNodeValue goxTaskTreeModel::getNodeData(const goxIntPath& path) const
{
    const auto found = fNodes.find(path);
    return found == fNodes.end() ? goxTaskTreeNodeValue() : found->second;
}

bool goxTaskTreeModel::isRoot(const goxIntPath& path) const
{
    return hasNode(path) && hasNode(rootPath) && path == rootPath;
}

void getSummary(const goxTaskTreeModel& model, const goxIntPath& path, int32_t& total, int32_t& free)
{
    // The root adds up its groups, so groups of 2/5 and 1/3 give 3/8. Any other node counts its
    // direct task children, which makes a task itself 0/0.
    total = free = 0;
    const int32_t children = model.getNodeData(path).childCount;
    for (int32_t i = 0; i < children; ++i) {
        if (model.isRoot(path)) {
            int32_t groupTotal = 0, groupFree = 0;
            getSummary(model, path.getChild(i), groupTotal, groupFree);
            total += groupTotal;
            free += groupFree;
            continue;
        }
        const goxTaskTreeNodeValue child = model.getNodeData(path.getChild(i));
        if (child.nodeType != goxTaskTreeNodeValue::TASK)
            continue;
        ++total;
        free += goxKOVATaskPanelUtils::getTaskLockState(child.taskInfo) == goxKOVATaskPanelUtils::FREE;
    }
}
