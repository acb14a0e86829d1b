#pragma once
// The task panel's tree, one per process: a root, one group per publication and the tasks of
// each below it, stored by tree path. The task tree controller fills it.
#include <cstdint>
#include <map>
#include <string>

#include "goxIntPath.h"
#include "goxTaskInfo.h"

// One node of the task tree.
class goxTaskTreeNodeValue {
public:
    enum NodeType : int32_t { ROOT = 0, GROUP = 1, TASK = 2 };

    int32_t nodeType = ROOT;
    // Maintained by goxTaskTreeModel::addChild.
    int32_t childCount = 0;
    // A group: the publication it stands for (empty for tasks without one); a task: its group.
    std::wstring groupName;
    // Empty for the root and the groups.
    goxTaskInfo taskInfo;
    // The task's flow description: what the task filter hides by.
    std::wstring flowDescription;
    // The task's description as the panel shows it.
    std::wstring displayDescription;
    // "free/total" of the node, kept from its first use until the tree is built again.
    std::wstring summaryText;
};

class goxTaskTreeModel {
public:
    static goxTaskTreeModel& it();
    goxTaskTreeModel(const goxTaskTreeModel&) = delete;
    goxTaskTreeModel& operator=(const goxTaskTreeModel&) = delete;

    // Stores an empty root; one already there is reported first.
    void setRootNode();
    // Stores a copy of the value as the parent's next child and answers its path; a parent that is
    // not there is reported and the empty path answered.
    goxIntPath addChild(const goxIntPath& parent, const goxTaskTreeNodeValue& value);
    // A copy of the node; an empty node value when none is stored there.
    goxTaskTreeNodeValue getNodeData(const goxIntPath& path) const;
    bool hasNode(const goxIntPath& path) const { return fNodes.count(path) != 0; }
    bool isRoot(const goxIntPath& path) const;
    // Stores the value as it is (the root, a node's cached summary).
    void setNodeData(const goxIntPath& path, const goxTaskTreeNodeValue& value) { fNodes[path] = value; }
    void clear() { fNodes.clear(); }

    const goxIntPath rootPath{};

private:
    goxTaskTreeModel() = default;
    std::map<goxIntPath, goxTaskTreeNodeValue> fNodes;
};

// The counts of the node's tasks: all of them and those nobody holds; the root's are its groups'.
void getSummary(const goxTaskTreeModel& model, const goxIntPath& path, int32_t& total, int32_t& free);
