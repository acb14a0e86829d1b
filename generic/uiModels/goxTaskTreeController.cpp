/*
 * Turns the server's task list into a tree of groups and tasks, and runs the lock, dialog and
 * release sequence for a single task. The fetched tasks stay in a flat list, so updateModel can
 * rebuild the tree after a filter change without asking the server; updateTasks fetches first and
 * then calls it. needsUpdate stays set while there is no connection, so a later read fetches once
 * the server is back. A rebuild clears the model, so a path taken before it may name another node
 * or none afterwards.
 */
#include "goxTaskTreeController.h"

#include <map>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVATaskPanelUtils.h"
#include "goxKOVAUtils.h"
#include "goxTaskFilterModel.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"

namespace {

// Processes whose tasks name a page and its publication in their description.
const std::wstring MOUNT_PLAN_PROCESS = L"Mount plan";
const std::wstring FLAT_PLANNING_PROCESS = L"Flat Planning";
// "Page 12 in 'Autumn catalogue'": the description before the marker, the group between it and
// the closing quote.
const std::wstring PLAN_GROUP_START = L" in '";
const wchar_t PLAN_GROUP_END = L'\'';

// The task as a tree node: its group and the description the panel shows.
goxTaskTreeNodeValue taskNode(const goxTaskInfo& task)
{
    std::wstring description = task.description;
    std::wstring group = task.publicationName;
    if (!task.kovaFlowSpecifics &&
        (task.procDescription == MOUNT_PLAN_PROCESS || task.procDescription == FLAT_PLANNING_PROCESS)) {
        // For "Page 12 in 'Autumn catalogue'" start is 7 and end is 28, which gives the group
        // "Autumn catalogue" and leaves "Page 12" as the description. Without the marker or the
        // closing quote, end is npos and both texts stay as the server sent them.
        const size_t start = description.find(PLAN_GROUP_START);
        const size_t end = start == std::wstring::npos
                               ? std::wstring::npos
                               : description.find(PLAN_GROUP_END, start + PLAN_GROUP_START.size());
        if (end != std::wstring::npos) {
            group = description.substr(start + PLAN_GROUP_START.size(), end - start - PLAN_GROUP_START.size());
            description.resize(start);
        }
    }
    goxTaskTreeNodeValue node;
    node.nodeType = goxTaskTreeNodeValue::TASK;
    node.groupName = group;
    node.taskInfo = task;
    node.flowDescription = task.kovaDescription;
    node.displayDescription = description;
    return node;
}

goxTaskTreeNodeValue groupNode(const std::wstring& name)
{
    goxTaskTreeNodeValue node;
    node.nodeType = goxTaskTreeNodeValue::GROUP;
    node.groupName = name;
    return node;
}

bool isSentBack(const goxTaskInfo::Variable& variable)
{
    return !variable.value.empty() && (variable.marking == L'O' || variable.marking == L'R');
}

}  // namespace

goxTaskTreeController& goxTaskTreeController::it()
{
    static goxTaskTreeController controller;
    return controller;
}

goxTaskTreeController::goxTaskTreeController()
{
    // Connection changes before the first it() call go unnoticed; needsUpdate starting as true
    // makes up for them.
    addSubject(&DbConnectionChange::it);
}

goxTaskTreeController::~goxTaskTreeController() = default;

goxTaskTreeModel* goxTaskTreeController::getTaskTreeModel()
{
    if (needsUpdate && goxUIDBInterface::isConnected())
        updateTasks();
    return &goxTaskTreeModel::it();
}

goxIntPath goxTaskTreeController::getRoot()
{
    goxTaskTreeModel& model = goxTaskTreeModel::it();
    // Without a connection the root is not stored but its path is still returned, so the caller
    // may get a path that has no node.
    if (!model.hasNode(model.rootPath) && goxUIDBInterface::isConnected())
        model.setRootNode();
    return model.rootPath;
}

bool goxTaskTreeController::isExpandable(const goxIntPath& path) const
{
    return goxTaskTreeModel::it().getNodeData(path).childCount > 0;
}

void goxTaskTreeController::updateTasks()
{
    tasks.clear();
    // Set before the connection check, so a call while disconnected empties the tree and leaves
    // the fetch due.
    needsUpdate = true;
    std::vector<goxTaskInfo> list;
    if (goxUIDBInterface::isConnected()) {
        const bool currentOnly = goxKOVAUtils::getKOVAAppDataHolder().showTasksForCurrentPub;
        list = goxUIDBInterface::getTaskList(currentOnly ? goxUIDBFacade::it()->getCurrentVersion().versionID
                                                         : std::wstring());
        needsUpdate = false;
    }
    for (const goxTaskInfo& task : list)
        tasks.push_back(taskNode(task));
    updateModel();
}

void goxTaskTreeController::updateModel()
{
    goxTaskTreeModel& model = goxTaskTreeModel::it();
    model.clear();
    const goxIntPath root = getRoot();
    // getRoot stores the root only while connected. Storing it here in either case gives addChild
    // a parent with a child count of 0.
    model.setNodeData(root, goxTaskTreeNodeValue());
    std::map<std::wstring, goxIntPath> groups;
    std::vector<const goxTaskTreeNodeValue*> withoutGroup;
    goxTaskFilterModel& filter = goxTaskFilterModel::it();
    for (const goxTaskTreeNodeValue& task : tasks) {
        // Asking also records flows the filter has not met, which is how they get into the filter
        // dialog's list.
        if (!filter.isEnabled(task.flowDescription))
            continue;
        if (task.groupName.empty()) {
            // Held back until the loop ends, so that the nameless group becomes the root's last
            // child. The pointers stay valid because the tasks list is not changed meanwhile.
            withoutGroup.push_back(&task);
            continue;
        }
        auto group = groups.find(task.groupName);
        // A group is created at its first shown task, so groups follow the order of the task list
        // and one whose tasks are all hidden gets no node.
        if (group == groups.end())
            group = groups.emplace(task.groupName, model.addChild(root, groupNode(task.groupName))).first;
        model.addChild(group->second, task);
    }
    if (!withoutGroup.empty()) {
        const goxIntPath group = model.addChild(root, groupNode(std::wstring()));
        for (const goxTaskTreeNodeValue* task : withoutGroup)
            model.addChild(group, *task);
    }
    goxKOVATaskPanelUtils::updateTreeView();
}

void goxTaskTreeController::acceptTask(const goxIntPath& path)
{
    if (path.empty())
        return;
    const goxTaskTreeNodeValue node = goxTaskTreeModel::it().getNodeData(path);
    const goxTaskInfo reply = goxUIDBInterface::lockTask(node.taskInfo.id);
    // The lock is given back without variables and with an empty note, so nothing entered in a
    // cancelled dialog is sent.
    if (goxUIDBInterface::isOK(reply) && !goxKOVATaskPanelUtils::showDetailsDialog(goxKOVATaskPanelUtils::ACCEPT, reply))
        goxUIDBInterface::releaseTask(reply.id, true, {}, std::wstring());
    updateTasks();
}

void goxTaskTreeController::releaseTask(const goxIntPath& path, bool returnFlag)
{
    if (path.empty())
        return;
    goxTaskTreeModel& model = goxTaskTreeModel::it();
    goxTaskTreeNodeValue node = model.getNodeData(path);
    // Must be copied before the lock's reply replaces taskInfo, since a cancelled dialog puts
    // these values back.
    const std::vector<goxTaskInfo::Variable> kept = node.taskInfo.variables;
    node.taskInfo = goxUIDBInterface::lockTask(node.taskInfo.id);
    // setNodeData creates a node where none exists, so the check keeps a path that is not in the
    // tree from being added to it.
    if (model.hasNode(path))
        model.setNodeData(path, node);
    // The node now holds the reply of the failed lock; fetching again replaces it with the
    // server's current list.
    if (!goxUIDBInterface::isOK(node.taskInfo)) {
        updateTasks();
        return;
    }
    const bool confirmed = goxKOVATaskPanelUtils::showDetailsDialog(
        returnFlag ? goxKOVATaskPanelUtils::RETURN : goxKOVATaskPanelUtils::COMPLETED, node.taskInfo);
    if (!confirmed) {
        // The values the node had before the lock, where the server still sends as many variables.
        if (node.taskInfo.variables.size() == kept.size()) {
            // Values are matched by position, hence the size check: with 2 kept values and 3
            // variables in the reply, the reply's values stay.
            for (size_t i = 0; i < kept.size(); ++i)
                node.taskInfo.setNthVariableValue(static_cast<unsigned>(i), kept[i].value);
            if (model.hasNode(path))
                model.setNodeData(path, node);
        }
        return;
    }
    // The variables come from the dialog's task, not from the node, and those that are empty or
    // marked neither O nor R are left out.
    std::vector<goxTaskInfo::Variable> sent;
    for (const goxTaskInfo::Variable& variable : goxKOVATaskPanelUtils::getDetailsDialogTask().variables)
        if (isSentBack(variable))
            sent.push_back(variable);
    goxUIDBInterface::releaseTask(node.taskInfo.id, returnFlag, sent, goxKOVATaskPanelUtils::getNote());
    updateTasks();
}

void goxTaskTreeController::taskDetails(const goxIntPath& path)
{
    if (path.empty())
        return;
    goxTaskTreeModel& model = goxTaskTreeModel::it();
    goxTaskTreeNodeValue node = model.getNodeData(path);
    node.taskInfo = goxUIDBInterface::lockTask(node.taskInfo.id);
    if (model.hasNode(path))
        model.setNodeData(path, node);
    if (goxUIDBInterface::isOK(node.taskInfo))
        goxKOVATaskPanelUtils::showDetailsDialog(goxKOVATaskPanelUtils::DETAILS, node.taskInfo);
    else
        updateTasks();
}

std::wstring goxTaskTreeController::getSummaryText(const goxIntPath& path)
{
    if (needsUpdate && goxUIDBInterface::isConnected())
        updateTasks();
    goxTaskTreeModel& model = goxTaskTreeModel::it();
    if (!model.hasNode(path))
        return std::wstring();
    // A group with 5 tasks, 2 of them free, gives "2/5". The text is written back to the node, so
    // later calls skip the count until a rebuild drops it.
    goxTaskTreeNodeValue node = model.getNodeData(path);
    if (node.summaryText.empty()) {
        int32_t total = 0, free = 0;
        getSummary(model, path, total, free);
        node.summaryText = std::to_wstring(free) + L"/" + std::to_wstring(total);
        model.setNodeData(path, node);
    }
    return node.summaryText;
}

void goxTaskTreeController::update(Subject* subject)
{
    // Losing the connection also ends up here, and updateTasks then leaves a tree with nothing but
    // its root.
    if (subject == &DbConnectionChange::it)
        updateTasks();
}
