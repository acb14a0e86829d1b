#pragma once
// The task panel's controller, one per process: fetches the user's workflow tasks (all of them,
// or the current version's when the settings ask for that), builds the task tree from them with
// the task filter, keeps each node's "free/total" counts, and runs the accept, return, complete
// and details flows against the server through the task detail dialog. Every change of the
// server connection fetches the tasks again.
#include <string>
#include <vector>

#include "Observer.h"
#include "goxIntPath.h"
#include "goxTaskTreeModel.h"

class goxTaskTreeController : public Observer {
public:
    static goxTaskTreeController& it();
    ~goxTaskTreeController() override;

    // The model, fetched first when a fetch is due and the server is connected.
    goxTaskTreeModel* getTaskTreeModel();
    // The root's path; the root is stored when missing while connected.
    goxIntPath getRoot();
    bool isExpandable(const goxIntPath& path) const;
    // Fetches the task list and builds the tree again.
    void updateTasks();
    // Builds the tree again from the fetched tasks with the current filter and refreshes the panel.
    void updateModel();
    // Locks the task and asks the user in the accept dialog; a cancelled dialog gives it back.
    void acceptTask(const goxIntPath& path);
    void returnTask(const goxIntPath& path) { releaseTask(path, true); }
    void taskCompleted(const goxIntPath& path) { releaseTask(path, false); }
    // Locks the task for its current state and asks the user in the return (returnFlag) or
    // completed dialog; a confirmed dialog releases it with the variables the user filled in.
    void releaseTask(const goxIntPath& path, bool returnFlag);
    // Locks the task for its current state and shows it in the details dialog.
    void taskDetails(const goxIntPath& path);
    // "free/total" of the node; empty for a path without node.
    std::wstring getSummaryText(const goxIntPath& path);

    void update(Subject* subject) override;

private:
    goxTaskTreeController();

    std::vector<goxTaskTreeNodeValue> tasks;
    bool needsUpdate = true;
};
