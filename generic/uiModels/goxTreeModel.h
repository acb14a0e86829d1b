#pragma once
// The structure tree's model, one per process: node values by tree path, ordered depth first, with
// the root under the empty path; and the front document's placed objects, against which the panel
// marks the nodes whose data is placed while the mark is switched on. The structure tree
// controller fills and refreshes it; the panel, the drag source and the save-to-server choices
// read it. Main thread only.
#include <map>
#include <vector>

#include "goxIntPath.h"
#include "goxKOVAObjectRef.h"
#include "goxNodeValue.h"
#include "goxObjectDetailRequest.h"

class goxTreeModel {
public:
    static goxTreeModel& it();
    ~goxTreeModel();
    goxTreeModel(const goxTreeModel&) = delete;
    goxTreeModel& operator=(const goxTreeModel&) = delete;

    // Whether a node is stored under the path (false, traced, while the tree is empty).
    bool isValid(const goxIntPath& path) const;
    bool isRoot(const goxIntPath& path) const;
    // The node under the path. A path not stored gets a default node value, which the caller then
    // assigns: that is how the structure tree controller stores its nodes.
    goxNodeValue& getNodeData(const goxIntPath& path);
    // The root as an object node without an object, with that many children.
    void setRootNode(int32_t childCount);
    // Removes the node and, following child counts, everything below it; the parent counts one
    // child less and its other children keep their positions.
    void deleteChild(const goxIntPath& path);
    // Whether the node's data is placed in the front document (in the current version's context
    // and workspace), while placed items are marked.
    bool isMounted(const goxNodeValue& node) const;
    // The objects from the root down to the node, each run of one object once.
    void getPath(std::vector<goxKOVAObjectRef>& objects, const goxIntPath& path) const;
    // Asks the server for the names of the node's attribute children in one batch.
    void cacheAttributeNames(const goxIntPath& path) const;

    const goxIntPath rootPath{};
    bool markMountedItems = false;
    std::vector<goxObjectDetailRequest> mountedItems;

private:
    friend class goxTreeModelTestAccess;  // the tests empty the whole model between cases
    goxTreeModel() = default;
    std::map<goxIntPath, goxNodeValue> nodes;
};
