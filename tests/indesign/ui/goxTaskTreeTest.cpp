// The task tree over the sample server through the UI facade: tasks fetched (all of them, or the
// current version's), grouped by publication (plan tasks by the publication their description
// names), filtered by flow, counted, and the accept, return, complete and details flows with the
// detail dialog's outcome scripted, checked against what the server received.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIServerFixture.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVATaskPanelUtils.h"
#include "goxKOVAUtils.h"
#include "goxTaskFilterModel.h"
#include "goxTaskTreeController.h"
#include "goxTaskTreeModel.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "host/Session.h"

namespace goxTaskTreeTest {

using Utils = goxKOVATaskPanelUtils;
using Lines = std::vector<std::wstring>;

// Each test starts from a freshly fetched tree, acts through the controller and then compares a
// text picture of the tree, or the requests counted by the server. Accept, return and details work
// on the reply of a lock request and then run detailsDialogScript in place of the dialog; the
// script reads the mode and task, fills in values and sets the result that decides what is sent
// next. The filter, the settings and the script are shared beyond one test, so SetUp puts them in
// a known state before its first updateTasks and TearDown clears the script and the filter.
class TaskTreeTest : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        // The user name as the log-in dialog stores it (the lock state ignores its case).
        goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
        settings.userName = L"DEMO";
        goxKOVAUtils::setKOVAAppDataHolder(settings);
        // An empty text also makes the filter forget flows learned by an earlier test. It has to
        // come before updateTasks, because building the tree consults the filter and teaches it
        // the flows it meets.
        goxTaskFilterModel::it().fromString(L"");
        Utils::detailsDialogScript = nullptr;
        controller.updateTasks();
    }
    void TearDown() override
    {
        // A script may hold references to locals of the test body, as the accept test's does, so
        // it must not outlive the test.
        Utils::detailsDialogScript = nullptr;
        goxTaskFilterModel::it().fromString(L"");
        UIServerFixture::TearDown();
    }
    // Each group as "name free/total: task (display description) ...", then the root's counts.
    Lines tree()
    {
        goxTaskTreeModel& model = *controller.getTaskTreeModel();
        Lines out;
        const goxIntPath root = controller.getRoot();
        // The tree has two levels below the root, groups and then tasks. A group with one free
        // task of two gives "Autumn catalogue 1/2: T-100 T-102".
        for (int32_t g = 0; g < model.getNodeData(root).childCount; ++g) {
            const goxIntPath group = root.getChild(g);
            const goxTaskTreeNodeValue node = model.getNodeData(group);
            std::wstring line = node.groupName + L" " + controller.getSummaryText(group) + L":";
            for (int32_t t = 0; t < node.childCount; ++t) {
                const goxTaskTreeNodeValue task = model.getNodeData(group.getChild(t));
                line += L" " + task.taskInfo.id.getID();
                // The shown description is added just where it differs from the task's own, as in
                // "T-500 (Page 3)", which makes the shortening of plan task descriptions visible.
                if (task.displayDescription != task.taskInfo.description)
                    line += L" (" + task.displayDescription + L")";
            }
            out.push_back(line);
        }
        out.push_back(L"all " + controller.getSummaryText(root));
        return out;
    }
    // The path of the task node of that ID; the empty path when it is not in the tree.
    goxIntPath pathOf(const std::wstring& id)
    {
        goxTaskTreeModel& model = *controller.getTaskTreeModel();
        for (int32_t g = 0; g < model.getNodeData({}).childCount; ++g)
            for (int32_t t = 0; t < model.getNodeData({g}).childCount; ++t)
                if (model.getNodeData({g, t}).taskInfo.id.getID() == id)
                    return {g, t};
        // The empty path is also the root's path, so a caller has to test for it before taking the
        // result as a task.
        return {};
    }
    // For an ID that is not in the tree this reads the root node's taskInfo, so use it for tasks
    // known to be present.
    goxTaskInfo taskOf(const std::wstring& id) { return controller.getTaskTreeModel()->getNodeData(pathOf(id)).taskInfo; }
    // SetUp has already fetched the list once, so tests of getTaskList note a starting count and
    // compare against that.
    int op(const std::string& name) const { return server->count("op " + name); }
    static void showCurrentVersionOnly(bool on)
    {
        goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
        settings.showTasksForCurrentPub = on;
        goxKOVAUtils::setKOVAAppDataHolder(settings);
    }

    goxTaskTreeController& controller = goxTaskTreeController::it();
};

TEST_F(TaskTreeTest, GroupedByPublicationInFirstSeenOrderWithCounts)
{
    // The root's counts are the sums over the groups: 1+1+1+1+5 = 9 free of 2+1+2+1+5 = 11.
    EXPECT_EQ(tree(), (Lines{L"Autumn catalogue 1/2: T-100 T-102", L"Spring 1/1: T-500 (Page 3)",
                             L"Cameras 2026 1/2: T-501 T-502", L"Catalogue 2026 1/1: T-503",
                             L" 5/5: T-101 T-200 T-504 T-505 T-506", L"all 9/11"}))
        << "a plan task's group comes from its description; a flow-specific one and one without the "
           "closing quote stay whole; the group without publication comes last";
    // An empty version ID asks for the tasks of all versions; both XML spellings of an empty
    // element are accepted.
    EXPECT_EQ(lastRequest("getTaskList").find("<versionID/>") != std::string::npos ||
                  lastRequest("getTaskList").find("<versionID></versionID>") != std::string::npos,
              true);
    EXPECT_TRUE(controller.isExpandable({0}));
    EXPECT_FALSE(controller.isExpandable({0, 0}));
    // There are five groups, so index 7 names no node and its summary is empty.
    EXPECT_EQ(controller.getSummaryText({7}), L"");

    // Only the current version's tasks.
    showCurrentVersionOnly(true);
    // The changed setting takes effect with the next fetch, which now names the version. T-200 is
    // gone from the last group, and the root shows 1+1 = 2 free of 2+1 = 3.
    controller.updateTasks();
    EXPECT_NE(lastRequest("getTaskList").find("<versionID>V-100</versionID>"), std::string::npos);
    EXPECT_EQ(tree(), (Lines{L"Autumn catalogue 1/2: T-100 T-102", L" 1/1: T-101", L"all 2/3"}));
}

TEST_F(TaskTreeTest, TheFilterHidesFlowsAndLearnsNewOnes)
{
    goxTaskFilterModel& filter = goxTaskFilterModel::it();
    filter.beginEdit();
    Lines flows;
    for (size_t n = 0; n < filter.getNumberItems(); ++n)
        flows.push_back(filter.getNthItem(n));
    // Nobody entered these flows: the tree build in SetUp met them, and the edit list gives them
    // sorted.
    EXPECT_EQ(flows, (Lines{L"Check prices and pictures of the shoe pages", L"Check the jacket pages", L"Flat plan",
                            L"German cover text", L"Images", L"Layout", L"Prices", L"Proof"}));
    filter.fromString(L"Images|Layout");
    controller.updateModel();
    // Five tasks disappear, T-500, T-501 and T-504 to T-506, four of them free, so 9/11 becomes
    // 5/6. The Spring group had T-500 alone and goes with it.
    EXPECT_EQ(tree(), (Lines{L"Autumn catalogue 1/2: T-100 T-102", L"Cameras 2026 1/1: T-502",
                             L"Catalogue 2026 1/1: T-503", L" 2/2: T-101 T-200", L"all 5/6"}));
    // fromString had cut the filter down to two flows, but updateModel has met the others again,
    // so this list covers every flow in the tree.
    filter.beginEdit();
    for (size_t n = 0; n < filter.getNumberItems(); ++n)
        filter.selectNthItem(n, false);
    filter.commitChanges();
    controller.updateModel();
    EXPECT_EQ(tree(), (Lines{L"all 0/0"})) << "every flow hidden: the root alone";
}

TEST_F(TaskTreeTest, CountsAreKeptUntilTheTreeIsBuiltAgain)
{
    const goxIntPath group = pathOf(L"T-101").getParent();
    // This first reading matters: it puts the group's count in place before the lock changes the
    // state on the server.
    EXPECT_EQ(controller.getSummaryText(group), L"5/5");
    // The lock goes straight to the database interface, past the controller, so nothing refreshes
    // the tree.
    ASSERT_TRUE(goxUIDBInterface::lockTask(goxTaskInfo::ID(L"T-101")).locked);
    EXPECT_EQ(controller.getSummaryText(group), L"5/5") << "kept";
    controller.updateTasks();
    // The path is looked up again because the update has rebuilt the tree. A task locked by the
    // user counts as not free, hence 4 of 5.
    EXPECT_EQ(controller.getSummaryText(pathOf(L"T-101").getParent()), L"4/5");
    EXPECT_EQ(Utils::getTaskLockState(taskOf(L"T-101")), Utils::LOCKED_BY_ME);
}

TEST_F(TaskTreeTest, AcceptConfirmedCancelledAndRefused)
{
    std::vector<int> modes;
    // Captured by reference, so changing it later changes the outcome of the same script.
    bool confirm = true;
    Utils::detailsDialogScript = [&] {
        modes.push_back(Utils::getDetailsDialogMode());
        EXPECT_TRUE(Utils::getDetailsDialogTask().locked) << "the dialog shows the lock's reply";
        Utils::setDialogResult(confirm);
    };
    const int lists = op("getTaskList");
    controller.acceptTask(pathOf(L"T-101"));
    EXPECT_EQ(op("lockTask"), 1);
    EXPECT_EQ(op("releaseTask"), 0);
    EXPECT_EQ(op("getTaskList"), lists + 1);
    EXPECT_EQ(Utils::getTaskLockState(taskOf(L"T-101")), Utils::LOCKED_BY_ME);

    confirm = false;
    controller.acceptTask(pathOf(L"T-200"));
    // The counts run on from the first accept: this is the second lock, and the first release.
    EXPECT_EQ(op("lockTask"), 2);
    EXPECT_EQ(op("releaseTask"), 1) << "a cancelled accept gives the task back";
    EXPECT_NE(lastRequest("releaseTask").find("<isCancel>true</isCancel>"), std::string::npos);
    EXPECT_EQ(Utils::getTaskLockState(taskOf(L"T-200")), Utils::FREE);
    EXPECT_EQ(modes, (std::vector<int>{1, 1}));

    // Held by "editor": the lock is refused (reported), no dialog, and the task stays another's.
    host::Session::current().clearAlerts();
    controller.acceptTask(pathOf(L"T-102"));
    EXPECT_EQ(modes.size(), 2u);
    EXPECT_EQ(host::Session::current().alerts().size(), 1u);
    EXPECT_EQ(Utils::getTaskLockState(taskOf(L"T-102")), Utils::LOCKED_BY_OTHER);
    // Three accepts, confirmed, cancelled and refused, add one list request each.
    EXPECT_EQ(op("getTaskList"), lists + 3) << "every accept ends with a fresh list";

    // All requests are counted, not one operation, so that a stray lock or list fetch would show
    // as well.
    const int requests = static_cast<int>(server->requests().size());
    controller.acceptTask({});
    controller.returnTask({});
    controller.taskCompleted({});
    controller.taskDetails({});
    EXPECT_EQ(static_cast<int>(server->requests().size()), requests) << "an empty path does nothing";
}

TEST_F(TaskTreeTest, ReturnAndCompleteSendTheFilledInVariablesAndTheNote)
{
    Utils::detailsDialogScript = [] {
        goxTaskInfo& task = Utils::getDetailsDialogTask();
        // Visible variables have a numbering of their own; the same n must go to both Nth calls
        // and is not an index into task.variables.
        for (int32_t n = 0; n < Utils::getVisibleVariableCount(task); ++n)
            if (Utils::getNthVisibleVariable(task, n)->name == L"proofReader")
                Utils::setNthVisibleVariableValue(task, n, L"Ann");
        // One script serves both flows and tells them apart by the mode: a note goes with
        // completing, none with returning.
        Utils::setNote(Utils::getDetailsDialogMode() == Utils::COMPLETED ? L"All done" : L"");
        Utils::setDialogResult(true);
    };
    controller.returnTask(pathOf(L"T-500"));
    const std::string returned = lastRequest("releaseTask");
    EXPECT_NE(returned.find("<isCancel>true</isCancel>"), std::string::npos);
    // 'O' and 'R' variables with a value: the comment, the proof reader, the undescribed one.
    for (const char* sent : {"<value>Check the headline</value>", "<value>Ann</value>", "<name>undescribed</name>"})
        EXPECT_NE(returned.find(sent), std::string::npos) << sent;
    // None of these may be sent, although the task carries them: a second comment, an internal
    // value and a GOTOURL entry.
    for (const char* kept : {"Second comment", "internal", "GOTOURL"})
        EXPECT_EQ(returned.find(kept), std::string::npos) << kept;
    EXPECT_EQ(Utils::getTaskLockState(taskOf(L"T-500")), Utils::FREE);
    EXPECT_EQ(Utils::getTaskComment(taskOf(L"T-500")), L"Check the headline") << "the first of two";

    // The return has refreshed the tree and freed the task, so its path is looked up anew before
    // it is completed.
    controller.taskCompleted(pathOf(L"T-500"));
    const std::string completed = lastRequest("releaseTask");
    EXPECT_NE(completed.find("<isCancel>false</isCancel>"), std::string::npos);
    EXPECT_NE(completed.find("All done"), std::string::npos);
    EXPECT_TRUE(pathOf(L"T-500").empty()) << "a completed task leaves the list";
}

TEST_F(TaskTreeTest, ACancelledReturnPutsTheValuesBackAndSendsNothing)
{
    // The node's values as the panel had them, which differ from the server's.
    const goxIntPath path = pathOf(L"T-504");
    goxTaskTreeNodeValue node = controller.getTaskTreeModel()->getNodeData(path);
    // node is a copy, so the changed value reaches the tree through setNodeData below.
    node.taskInfo.setNthVariableValue(2, L"yes");
    goxTaskTreeModel::it().setNodeData(path, node);
    Utils::detailsDialogScript = [] {
        EXPECT_EQ(Utils::getDetailsDialogMode(), Utils::RETURN);
        EXPECT_EQ(Utils::getDetailsDialogTask().variables[2].value, L"") << "the dialog shows the server's state";
        // A value typed before cancelling: the count of releases below shows that it never leaves
        // the panel.
        Utils::setNthVisibleVariableValue(Utils::getDetailsDialogTask(), 1, L"typed");
        Utils::setDialogResult(false);
    };
    const int lists = op("getTaskList");
    controller.returnTask(path);
    EXPECT_EQ(op("releaseTask"), 0);
    EXPECT_EQ(op("getTaskList"), lists) << "no refresh";
    const goxTaskInfo kept = goxTaskTreeModel::it().getNodeData(path).taskInfo;
    // The node ends up as a mixture: the panel's earlier "yes" is put back over the server's empty
    // value, while the lock state comes from the reply.
    EXPECT_EQ(kept.variables[2].value, L"yes");
    EXPECT_TRUE(kept.locked) << "the node keeps the lock's reply";

    // Details: the lock's reply shown in mode 0, nothing refreshed.
    Utils::detailsDialogScript = [] { EXPECT_EQ(Utils::getDetailsDialogMode(), Utils::DETAILS); };
    controller.taskDetails(path);
    EXPECT_EQ(op("getTaskList"), lists);
}

TEST_F(TaskTreeTest, EveryConnectionChangeFetchesAgain)
{
    const int lists = op("getTaskList");
    goxUIDBFacade::it()->reload();
    EXPECT_EQ(op("getTaskList"), lists + 1);
}

}  // namespace goxTaskTreeTest
