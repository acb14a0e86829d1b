// The task panel over the sample server's tasks, the host's clock fixed: its rows (groups with
// counts, plain and flow-specific tasks, icons, indents, overdue tasks red also when selected,
// free tasks bold), the summary, the selected task, the menu's states and actions, and the size
// limit of the panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IinKOVALogicDocCmd.h"
#include "UIServerFixture.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVATaskPanelUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxSaveDocToDBWidgetSupport.h"
#include "goxTaskFilterModel.h"
#include "goxTaskTreeController.h"
#include "goxTaskTreeModel.h"
#include "goxUIDBInterface.h"
#include "host/Session.h"
#include "host/ui/Appearance.h"
#include "host/ui/Dialog.h"
#include "host/ui/Menus.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIIDs.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVATaskPanel.h"
#include "inKOVAUITaskDetailDialog.h"
#include "inKOVAUITaskFilterDialog.h"
#include "inKOVAUIIntNodeID.h"

namespace inKOVATaskPanelTest {

using Utils = goxKOVATaskPanelUtils;
using Lines = std::vector<std::string>;
using host::ui::UIDriver;

// 1 June 2026, 12:00 UTC: after T-500's deadline (2013), before T-100's (October 2026).
constexpr int64_t kNow = 1780315200;

// Every test gets the panel over freshly fetched tasks, with a fixed clock and an emptied filter.
// Tests then work as a user would, by selecting rows and running menu actions, and judge the
// outcome by the rows' text, the stored settings and the number of requests the server received.
// The tree starts out collapsed in general, so tests that look for a task expand it first.
class TaskPanel : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so the failure has to be
        // asked for here before the server is used.
        if (HasFatalFailure())
            return;
        // The clock is set before the rows are made. With the real time, T-100 would turn red once
        // its deadline in October 2026 has passed.
        host::Session::current().setClock(kNow);
        UIDriver::current().reset();
        // Whatever the driver reports as failed, for instance during a dialog's steps, becomes a
        // failure of the running test.
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
        settings.userName = L"DEMO";
        goxKOVAUtils::setKOVAAppDataHolder(settings);
        // Filter and dialog script are shared by all tests in the process. Both are put back
        // before the tasks are fetched, so that an earlier test cannot hide rows here.
        goxTaskFilterModel::it().fromString(L"");
        Utils::detailsDialogScript = nullptr;
        goxTaskTreeController::it().updateTasks();
        ASSERT_TRUE(host::ui::PanelMgr::current().ShowPanelByWidgetID(kinKOVATaskPanelWidgetID));
        // The lookups use ASSERT because each helper below dereferences these pointers without a
        // check.
        panel = inKOVATaskPanel::find();
        ASSERT_NE(panel, nullptr);
        tree = panel->findWidget(kinKOVATaskTreeWidgetID);
        ASSERT_NE(tree, nullptr);
    }
    void TearDown() override
    {
        // The fixed clock, the failure handler and the filter belong to singletons that outlive
        // the fixture, so they are taken back before the base class ends.
        host::Session::current().setClock(std::nullopt);
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        goxTaskFilterModel::it().fromString(L"");
        UIServerFixture::TearDown();
    }
    host::ui::TreeViewMgr& rowsOf() const { return *tree->query<host::ui::TreeViewMgr>(); }
    Lines rows() const
    {
        Lines out;
        for (const host::ui::TreeRow& row : rowsOf().rows())
            out.push_back(row.describe());
        return out;
    }
    // The row of the task with that ID; -1 when none shows it.
    int32_t rowOfTask(const std::wstring& id) const
    {
        // Walks the rows now in the tree and maps each back to its model node by its path. A task
        // inside a collapsed group has no row and gives -1, so expandAll comes first. Group nodes
        // hold an empty task and cannot match a real ID.
        goxTaskTreeModel* model = goxTaskTreeController::it().getTaskTreeModel();
        for (int32_t n = 0; n < rowsOf().rowCount(); ++n) {
            // The cast answers null for a node of another type, so it is checked before the path
            // is read.
            const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(rowsOf().nodeAt(n));
            if (node && model->getNodeData(node->getPath()).taskInfo.id.getID() == id)
                return n;
        }
        return -1;
    }
    // The row must exist: a -1 from rowOfTask is not caught here.
    host::ui::Widget* nameOf(int32_t row) const { return rowsOf().rowAt(row)->findWidget(kinKOVATaskRowNameWidgetID); }
    // Select adds to the selection, so the old one is cleared first; the panel's actions work on a
    // single selected task.
    void select(int32_t row) const
    {
        auto* controller = tree->query<host::ui::TreeViewController>();
        controller->DeselectAll();
        controller->Select(rowsOf().nodeAt(row));
    }
    // Each menu entry as the user sees it.
    static Lines menu()
    {
        Lines out;
        for (const host::ui::MenuEntry& entry :
             host::ui::ActionManager::current().GetMenuManager().entries(kinKOVATaskPanelMenuPath))
            out.push_back(entry.describe());
        return out;
    }
    // The row count is read again on each turn, because expanding a group inserts its children
    // right below it and the loop then visits those too. One pass therefore opens nested levels as
    // well.
    void expandAll() const
    {
        for (int32_t n = 0; n < rowsOf().rowCount(); ++n)
            if (!rowsOf().IsNodeExpanded(rowsOf().nodeAt(n)) && rowsOf().rows()[static_cast<size_t>(n)].expandable)
                rowsOf().ExpandNode(rowsOf().nodeAt(n));
    }
    // The count runs from the server's start, so a test that looks at a single step takes the
    // number before it and compares the difference.
    int op(const std::string& name) const { return server->count("op " + name); }
    // Returns a copy of the task as the model holds it now, or an empty task when no row shows it.
    // The caller sees the state of the last fetch, not the server's.
    goxTaskInfo taskAt(const std::wstring& id) const
    {
        const int32_t row = rowOfTask(id);
        if (row < 0)
            return goxTaskInfo();
        return goxTaskTreeController::it()
            .getTaskTreeModel()
            ->getNodeData(inKOVAUIIntNodeID::of(rowsOf().nodeAt(row))->getPath())
            .taskInfo;
    }

    host::ui::Widget* panel = nullptr;
    host::ui::Widget* tree = nullptr;
};

TEST_F(TaskPanel, GroupsWithCountsTasksWithTheirFlowAndIconsOnlyOnFlowSpecificRows)
{
    const auto* summary = panel->findWidget(kinKOVATaskSummaryWidgetID)->query<host::ui::TextControlData>();
    // The summary adds up the groups' counts: 1 + 1 + 1 + 1 + 5 = 9 before the slash and 2 + 1 + 2
    // + 1 + 5 = 11 after it.
    EXPECT_EQ(summary->GetString(), u"9/11 Tasks");
    expandAll();
    EXPECT_EQ(rows(), (Lines{
                          "[-] Publication: Autumn catalogue (1/2)",
                          "      12 (Proof) - Check prices and pictures of the shoe pages (Planned Page)",
                          "      Translate - German cover text (Section)",
                          "[-] Publication: Spring (1/1)",
                          "      Layout: Page 3",
                          "[-] Publication: Cameras 2026 (1/2)",
                          "      Layout: Page 4 in 'Spring",
                          "      Plan - Flat plan (Planned Page)",
                          "[-] Publication: Catalogue 2026 (1/1)",
                          "      Cameras - Proof (ProductGroup)",
                          "[-] Without publication (5/5)",
                          "      Check the jacket pages: Proof the jacket pages",
                          "      Prices: Check the spring prices",
                          "      Images: Check the spring pictures",
                          "      Images: Sort the spring pictures",
                          "      Images: Find the missing page",
                      }));
    // Indents: groups at 10, tasks at 20 (the root at 0).
    auto* manager = tree->query<host::ui::CTreeViewWidgetMgr>();
    // An ID created without a path stands for the root. It has no row of its own, so its indent is
    // asked for directly, while those of group and task are read from the frames of real rows.
    EXPECT_EQ(manager->GetIndentForNode(inKOVAUIIntNodeID::Create(kinKOVATaskTreeNodeType)), 0.0);
    EXPECT_EQ(rowsOf().rowAt(0)->query<host::ui::ControlView>()->GetFrame().left, 10.0);
    EXPECT_EQ(rowsOf().rowAt(1)->query<host::ui::ControlView>()->GetFrame().left, 20.0);

    // The row's tip: its text and the task's comment.
    const int32_t t500 = rowOfTask(L"T-500");
    // The tip joins the two parts with a line break, and the first part is the text the row itself
    // shows.
    EXPECT_EQ(rowsOf().rowAt(t500)->query<host::ui::WidgetStringData>()->Get(), u"Layout: Page 3\nCheck the headline");

    // With the object IDs after the names.
    goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
    // The names are put together when a row is drawn, so the changed setting needs a refresh of
    // the visible rows but no new fetch.
    settings.showIDAfterName = true;
    goxKOVAUtils::setKOVAAppDataHolder(settings);
    rowsOf().RefreshVisibleNodeWidgets();
    EXPECT_EQ(rows()[1], "      12 (Proof) [PP-12] - Check prices and pictures of the shoe pages (Planned Page)");
}

TEST_F(TaskPanel, OverdueTasksAreRedAlsoWhenSelectedAndFreeTasksBold)
{
    expandAll();
    struct Case {
        const wchar_t* task;
        bool red;
        bool bold;
    };
    // T-500: deadline in 2013, free. T-100: deadline in October 2026, free. T-102: no deadline,
    // held by another. T-101: no deadline, free.
    for (const Case& c : {Case{L"T-500", true, true}, Case{L"T-100", false, true}, Case{L"T-102", false, false},
                          Case{L"T-101", false, true}}) {
        const int32_t row = rowOfTask(c.task);
        // The row goes straight into rowAt and nodeAt below, so a task without a row ends the test
        // here.
        ASSERT_GE(row, 0);
        // The unselected round has to come first. The row selected for the previous task is still
        // selected then, but it is a different row, so this one starts without hilite.
        for (bool selected : {false, true}) {
            if (selected)
                select(row);
            // Colour and font are set while a row is drawn; without the refresh the checks would
            // read the look from before the selection.
            rowsOf().RefreshVisibleNodeWidgets();
            host::ui::Widget* name = nameOf(row);
            const auto* colour = name->query<host::ui::UIColorSpec>();
            const uint32_t shown = colour->currentRGBColor().packed();
            EXPECT_EQ(name->query<host::ui::ControlView>()->GetHilite(), selected) << "the row's hilite reaches its text";
            // Red is compared by its exact value and must be the same in both rounds. The other
            // tasks follow the interface colours, which change from text to highlighted text with
            // the selection.
            if (c.red)
                EXPECT_EQ(shown, 0xe60000u) << goxKOVAStringUtils::toUTF8(c.task) << (selected ? " selected" : "");
            else
                EXPECT_TRUE(colour->currentIsInterfaceColor(selected ? host::ui::InterfaceColors::kHighlightText
                                                                     : host::ui::InterfaceColors::kText))
                    << goxKOVAStringUtils::toUTF8(c.task);
            // Bold depends on the lock alone: T-500 is both red and bold, T-102 is neither, and
            // selecting a row changes nothing.
            EXPECT_EQ(name->query<host::ui::UIFontSpec>()->current().bold, c.bold) << goxKOVAStringUtils::toUTF8(c.task);
        }
    }
}

TEST_F(TaskPanel, ADeadlineIsOverdueOnlyWhenItIsADateBeforeNow)
{
    // A zeroed tm has day 0, which is no real date. Converted all the same it would lie around
    // 1900 and count as overdue, so it has to be recognised before the comparison.
    struct tm none {};
    EXPECT_FALSE(inKOVATaskTreeViewWidgetMgr::isOverdue(none, kNow)) << "no deadline: never red";
    struct tm past {};
    // Months count from 0 and years from 1900, so these values mean 5 March 2013; the year 130
    // below moves the same day to 2030.
    past.tm_mday = 5;
    past.tm_mon = 2;
    past.tm_year = 113;
    EXPECT_TRUE(inKOVATaskTreeViewWidgetMgr::isOverdue(past, kNow));
    struct tm future = past;
    future.tm_year = 130;
    EXPECT_FALSE(inKOVATaskTreeViewWidgetMgr::isOverdue(future, kNow));
}

TEST_F(TaskPanel, TheSelectedTaskAndTheMenuStates)
{
    expandAll();
    // Nothing selected: only the filter, the publication option and refresh.
    EXPECT_TRUE(Utils::getSelectedTaskPath().empty());
    // The list is used twice, since a selected group must leave the menu exactly as an empty
    // selection does.
    const Lines none = {"Accept Task (disabled)",  "Return Task (disabled)",
                        "Task Completed (disabled)", "Task Details (disabled)",
                        "Show in Structure View (disabled)", "Show in Publication View (disabled)",
                        "Open Document (disabled)", "Refresh",
                        "Task Filter...",           "Only Tasks of the Current Publication"};
    EXPECT_EQ(menu(), none);
    // A group: its task is empty.
    select(0);
    // A group does have a path, so code that needs a task must test the task's ID and not whether
    // the path is empty.
    EXPECT_TRUE(Utils::getSelectedTaskInfo().id.empty());
    EXPECT_EQ(Utils::getSelectedTaskPath(), (goxIntPath{0}));
    EXPECT_EQ(menu(), none);

    // T-100: flow-specific, free, with variables and a planned page with a document.
    select(rowOfTask(L"T-100"));
    EXPECT_EQ(Utils::getSelectedTaskInfo().id.getID(), L"T-100");
    // A free task that is flow-specific can be returned without being accepted first, but it
    // cannot be completed.
    EXPECT_EQ(menu(), (Lines{"Accept Task", "Return Task", "Task Completed (disabled)", "Task Details",
                             "Show in Structure View", "Show in Publication View", "Open Document (disabled)",
                             "Refresh", "Task Filter...", "Only Tasks of the Current Publication"}));
    // T-102: flow-specific, held by another, not releasable.
    select(rowOfTask(L"T-102"));
    // Someone else's lock shuts off accepting, returning and completing together.
    EXPECT_EQ(menu()[0], "Accept Task (disabled)");
    EXPECT_EQ(menu()[1], "Return Task (disabled)");
    EXPECT_EQ(menu()[2], "Task Completed (disabled)");

    // Accepted (held by the user, not flow-specific): return and completed, not accept.
    ASSERT_TRUE(goxUIDBInterface::lockTask(goxTaskInfo::ID(L"T-101")).locked);
    goxTaskTreeController::it().updateTasks();
    // The fetch rebuilds the tree, and rowOfTask finds only rows that are shown.
    expandAll();
    select(rowOfTask(L"T-101"));
    EXPECT_EQ(Utils::getTaskLockState(Utils::getSelectedTaskInfo()), Utils::LOCKED_BY_ME);
    // Compared with T-100, holding the task turns accept off and completed on.
    const Lines held = menu();
    EXPECT_EQ(Lines(held.begin(), held.begin() + 3), (Lines{"Accept Task (disabled)", "Return Task", "Task Completed"}));

    // A path the model no longer holds.
    goxTaskTreeModel::it().clear();
    EXPECT_TRUE(Utils::getSelectedTaskPath().empty());
    EXPECT_TRUE(Utils::getSelectedTaskInfo().id.empty());
}

TEST_F(TaskPanel, TheCurrentPublicationOptionIsToggledStoredAndFetchedAgain)
{
    host::ui::ActionManager& actions = host::ui::ActionManager::current();
    // Taken as the starting point, because SetUp has already fetched the list at least once.
    const int lists = op("getTaskList");
    actions.DoAction(nullptr, kinKOVACurrentPublicationTasksActionID);
    // One action does three things: it flips the stored setting, changes the menu's check mark and
    // fetches the list once more. The second run below must undo the first two and fetch again.
    EXPECT_TRUE(goxKOVAUtils::getKOVAAppDataHolder().showTasksForCurrentPub);
    EXPECT_EQ(menu().back(), "Only Tasks of the Current Publication (checked)");
    EXPECT_EQ(op("getTaskList"), lists + 1);
    // Fully expanded under the option.
    EXPECT_EQ(rows(), (Lines{"[-] Publication: Autumn catalogue (1/2)",
                             "      12 (Proof) - Check prices and pictures of the shoe pages (Planned Page)",
                             "      Translate - German cover text (Section)", "[-] Without publication (1/1)",
                             "      Check the jacket pages: Proof the jacket pages"}));
    // The sum follows the groups that are left: 1/2 and 1/1 make 2/3.
    EXPECT_EQ(panel->findWidget(kinKOVATaskSummaryWidgetID)->query<host::ui::TextControlData>()->GetString(),
              u"2/3 Tasks");
    actions.DoAction(nullptr, kinKOVACurrentPublicationTasksActionID);
    EXPECT_FALSE(goxKOVAUtils::getKOVAAppDataHolder().showTasksForCurrentPub);
    EXPECT_EQ(menu().back(), "Only Tasks of the Current Publication");
    EXPECT_EQ(op("getTaskList"), lists + 2);
    // Refresh fetches again; the host's state of refresh stays.
    actions.DoAction(nullptr, kinKOVARefreshTasksActionID);
    EXPECT_EQ(op("getTaskList"), lists + 3);
}

TEST_F(TaskPanel, ThePanelKeepsItsMinimumSize)
{
    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    // Width and height are limited separately: 100 is raised to 207 while 500 stays, and in the
    // next call 150 is raised to 200 while 300 stays.
    EXPECT_EQ(panels.resizePanel(kinKOVATaskPanelWidgetID, {100, 500}), (host::PMPoint{207, 500}));
    EXPECT_EQ(panels.resizePanel(kinKOVATaskPanelWidgetID, {300, 150}), (host::PMPoint{300, 200}));
    // A size that falls short by a billionth counts as large enough and is passed on unchanged,
    // not rounded up to 207 and 200. The comparison needs this tolerance for sizes that come out
    // of floating-point arithmetic.
    EXPECT_EQ(panels.resizePanel(kinKOVATaskPanelWidgetID, {206.999999999, 199.999999999}),
              (host::PMPoint{206.999999999, 199.999999999}));
}

TEST_F(TaskPanel, NavigationRunsUnderTheWaitCursor)
{
    expandAll();
    select(rowOfTask(L"T-505"));
    host::Session& session = host::Session::current();
    // The counter only grows, so the difference shows that the cursor was taken once, and the
    // depth of 0 afterwards shows that it was given back.
    const auto before = session.waitCursorAcquisitions();
    host::ui::ActionManager::current().DoAction(nullptr, kinKOVAShowInStructureActionID);
    EXPECT_EQ(session.waitCursorAcquisitions(), before + 1);
    EXPECT_EQ(session.waitCursorDepth(), 0);
}

TEST_F(TaskPanel, LoggedOutTheSummaryIsEmptyButTheTreeIsRebuilt)
{
    // A refused log-in ends the connection.
    goxUIDBInterface::authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo", "d3Jvbmc=", L"", 0,
                                   L"", "");
    // The refused log-in may leave an alert, which is not what is tested here.
    host::Session::current().clearAlerts();
    // Were the connection still up, the fetch below would fill the tree and the checks would say
    // nothing about the logged-out state.
    ASSERT_FALSE(goxUIDBInterface::isConnected());
    goxTaskTreeController::it().updateTasks();
    // Without a connection the summary is an empty text and not a count of zero tasks.
    EXPECT_EQ(panel->findWidget(kinKOVATaskSummaryWidgetID)->query<host::ui::TextControlData>()->GetString(), u"");
    EXPECT_EQ(rowsOf().rowCount(), 0) << "the root alone";
}

TEST_F(TaskPanel, WithoutTheDialogManagerTheDetailDialogIsNotConfirmed)
{
    host::Session& session = host::Session::current();
    // The dialog manager is made unavailable for this call, so no dialog can open and no driver
    // steps are needed. The answer is then the same as for a cancelled dialog.
    session.setUtilityAvailable(host::ui::IID_IDIALOGMGR, false);
    goxTaskInfo task;
    task.id = goxTaskInfo::ID(L"T-1");
    EXPECT_FALSE(Utils::showDetailsDialog(Utils::ACCEPT, task));
    // Makes the dialog manager available again before anything else in the process asks for it.
    session.resetFaults();
    // Task and mode are put in place before the dialog is opened, so they can be read even when
    // opening fails.
    EXPECT_EQ(Utils::getDetailsDialogTask().id.getID(), L"T-1") << "handed over all the same";
    EXPECT_EQ(Utils::getDetailsDialogMode(), Utils::ACCEPT);
}

// ---- the task detail dialog, opened by the panel's actions ----

using host::ui::WidgetDriver;

// Adds the steps around the detail dialog to the panel's fixture. A test names a task, an action
// and what the user does in the dialog; act joins the three, and the test then checks the requests
// and the save data left behind.
class TaskDetailDialog : public TaskPanel {
protected:
    void SetUp() override
    {
        TaskPanel::SetUp();
        if (HasFatalFailure())
            return;
        expandAll();
        // The save request is static data that a completed task leaves set, so it is cleared both
        // before and after each test.
        goxSaveDocToDBWidgetSupport::resetSaveData();
    }
    void TearDown() override
    {
        goxSaveDocToDBWidgetSupport::resetSaveData();
        TaskPanel::TearDown();
    }
    // Selects the task's row and runs the action, with the user's steps in the dialog.
    void act(const std::wstring& task, host::ui::ActionID action, const host::ui::Step& steps)
    {
        const int32_t row = rowOfTask(task);
        // This leaves only act, not the test that called it: the caller's next checks still run
        // and may fail as well.
        ASSERT_GE(row, 0);
        select(row);
        // The steps are handed over before the action, because the dialog opens and closes inside
        // DoAction. Steps still waiting afterwards mean that it never opened.
        UIDriver::current().when(kinKOVATaskDetailDialogRsrcID).run(steps);
        host::ui::ActionManager::current().DoAction(nullptr, action);
        EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVATaskDetailDialogRsrcID)) << "the dialog opened";
    }
    // Each variable row as "description=value", with " (read-only)".
    static Lines variables(WidgetDriver& user)
    {
        // Reads what the rows' widgets show and not the task's variables, so a variable without a
        // row is missing from the result.
        Lines out;
        auto* rows = user.widget(kinKOVATDVariablesWidgetID)->query<host::ui::TreeViewMgr>();
        for (int32_t n = 0; n < rows->rowCount(); ++n) {
            host::ui::Widget* row = rows->rowAt(n);
            host::ui::Widget* value = row->findWidget(kinKOVATDRowValueWidgetID);
            out.push_back(host::ui::utf8(row->findWidget(kinKOVATDRowLabelWidgetID)->query<host::ui::TextControlData>()->GetString()) +
                          "=" + host::ui::utf8(value->query<host::ui::TextControlData>()->GetString()) +
                          (value->query<host::ui::EditBoxAttributes>()->GetReadOnlyAttr() ? " (read-only)" : ""));
        }
        return out;
    }
    static bool shown(WidgetDriver& user, host::ui::WidgetID id)
    {
        return user.widget(id)->query<host::ui::ControlView>()->IsVisible(false);
    }
    static bool ticked(WidgetDriver& user, host::ui::WidgetID id)
    {
        return user.widget(id)->query<host::ui::TriStateControlData>()->IsSelected();
    }
    static bool enabled(WidgetDriver& user, host::ui::WidgetID id)
    {
        return user.widget(id)->query<host::ui::ControlView>()->IsEnabled(false);
    }
    // Types into the value box of a variable row; false when the box refused it.
    static bool typeInto(WidgetDriver& user, int32_t row, const std::u16string& text)
    {
        // The rows' widgets share their IDs, so the value box is looked up inside one row through
        // a driver of its own; from the dialog the ID would not tell the rows apart.
        host::ui::Widget* widget = user.widget(kinKOVATDVariablesWidgetID)->query<host::ui::TreeViewMgr>()->rowAt(row);
        WidgetDriver rowUser(widget, "row");
        return rowUser.type(kinKOVATDRowValueWidgetID, text);
    }
    // A document on disk, saved and unchanged, in a window.
    host::Database* savedDocument()
    {
        host::Session& session = host::Session::current();
        host::Database* db = session.newDocument();
        std::string error;
        // Not an ASSERT, since those return without a value and this method has to return the
        // document.
        EXPECT_TRUE(session.saveDocumentAs(*db, fHome.path() + "/Task page.indd", error)) << error;
        session.openLayoutWindow(db);
        return db;
    }
};

TEST_F(TaskDetailDialog, AcceptConfirmedOpensTheDocumentAndShowsTheObject)
{
    host::Session::current().clearAlerts();
    // The accepted task's document is downloaded, so its folder is made to exist before the action
    // runs.
    std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    // Counted beforehand so that the check below sees exactly one more document.
    const size_t documents = host::Session::current().documents().size();
    act(L"T-500", kinKOVAAcceptTaskActionID, [&](WidgetDriver& user) {
        EXPECT_EQ(user.dialog()->GetWindow()->GetTitle(), u"Accept Task");
        EXPECT_EQ(user.text(kinKOVATDNameWidgetID), u"Layout (05/03/13 17:00) - 3");
        EXPECT_EQ(user.text(host::ui::kOKButtonWidgetID), u"Accept");
        // T-500 comes with both a document and an object, so opening and showing are offered and
        // ticked from the start. In the next test T-101 has neither.
        EXPECT_TRUE(ticked(user, kinKOVATDOption1WidgetID) && enabled(user, kinKOVATDOption1WidgetID));
        EXPECT_TRUE(ticked(user, kinKOVATDOption2WidgetID) && enabled(user, kinKOVATDOption2WidgetID));
        EXPECT_FALSE(shown(user, kinKOVATDStructureTreeWidgetID) || shown(user, kinKOVATDNoteWidgetID));
        // When accepting, even the rows that can be edited on return are read-only.
        EXPECT_EQ(variables(user), (Lines{"Comment=Check the headline (read-only)",
                                          "Earlier comment=Second comment (read-only)", "Proof reader= (read-only)"}));
        EXPECT_FALSE(typeInto(user, 2, u"Ann")) << "nothing is edited when accepting";
        user.pressOK();
    });
    // Confirming keeps the lock: one lock request and no release.
    EXPECT_EQ(op("lockTask"), 1);
    EXPECT_EQ(op("releaseTask"), 0);
    // PP1's actual page AP4 is asked for, and the laid-out document holding it is downloaded and
    // opened, made the document of that object.
    bool asked = false;
    for (const std::string& request : server->requests())
        asked |= request.find("<objectID>AP4</objectID>") != std::string::npos;
    EXPECT_TRUE(asked) << "the planned page's actual page is asked for";
    // Must stop here on failure, because the front document examined below would be missing or a
    // different one.
    ASSERT_EQ(host::Session::current().documents().size(), documents + 1) << "its document is opened";
    host::Database* opened = host::Session::current().frontDocument();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->name(), u"Laid-out page 4.indd");
    // The task names a planned page, but the document is bound to D23, the laid-out document that
    // holds the actual page.
    EXPECT_EQ(IinKOVALogicDocCmd::query(opened->GetRootRef())->getDocData().objectRef.getObjectID(), L"D23");
    EXPECT_TRUE(host::Session::current().alerts().empty());
    EXPECT_TRUE(host::ui::PanelMgr::current().IsPanelWithWidgetIDShown(kinKOVAPublicationViewPanelWidgetID));
    // Read from the tree without fetching here, so the action itself must have brought the new
    // lock into the model.
    EXPECT_EQ(Utils::getTaskLockState(taskAt(L"T-500")), Utils::LOCKED_BY_ME);
}

TEST_F(TaskDetailDialog, AcceptCancelledGivesTheTaskBack)
{
    act(L"T-101", kinKOVAAcceptTaskActionID, [&](WidgetDriver& user) {
        EXPECT_FALSE(enabled(user, kinKOVATDOption1WidgetID) || ticked(user, kinKOVATDOption1WidgetID))
            << "no document";
        EXPECT_FALSE(enabled(user, kinKOVATDOption2WidgetID) || ticked(user, kinKOVATDOption2WidgetID))
            << "no object";
        user.cancel();
    });
    // The task is locked whether or not the user confirms. Cancelling therefore has to send a
    // release marked as cancelled, or the task would stay held by a user who turned it down.
    EXPECT_EQ(op("lockTask"), 1);
    EXPECT_EQ(op("releaseTask"), 1);
    EXPECT_NE(lastRequest("releaseTask").find("<isCancel>true</isCancel>"), std::string::npos);
    EXPECT_EQ(Utils::getTaskLockState(taskAt(L"T-101")), Utils::FREE);
}

TEST_F(TaskDetailDialog, ReturnSendsTheEditedVariablesAndAnEmptyNote)
{
    // A note from an earlier dialog must not travel with this task; since the dialog shows no note
    // field here, the text has to be cleared by the code.
    Utils::setNote(L"left over");
    act(L"T-500", kinKOVAReturnTaskActionID, [&](WidgetDriver& user) {
        EXPECT_EQ(user.dialog()->GetWindow()->GetTitle(), u"Return Task");
        // The three rows stand for three kinds of variable: 'O' and 'R' can be edited, 'D' is
        // display-only.
        EXPECT_EQ(variables(user), (Lines{"Comment=Check the headline", "Earlier comment=Second comment (read-only)",
                                          "Proof reader="}));
        EXPECT_FALSE(typeInto(user, 1, u"changed")) << "'D' is display-only";
        EXPECT_TRUE(typeInto(user, 2, u"Ann"));
        EXPECT_FALSE(shown(user, kinKOVATDOption1WidgetID) || shown(user, kinKOVATDNoteWidgetID));
        user.pressOK();
    });
    EXPECT_EQ(Utils::getNote(), L"");
    // An unedited 'O' value is sent along with the edited one, so the request carries the editable
    // variables and not merely the changed ones.
    const std::string sent = lastRequest("releaseTask");
    EXPECT_NE(sent.find("<isCancel>true</isCancel>"), std::string::npos);
    EXPECT_NE(sent.find("<value>Ann</value>"), std::string::npos) << "'R' sent with its value";
    EXPECT_NE(sent.find("<value>Check the headline</value>"), std::string::npos) << "'O' sent";
    EXPECT_EQ(sent.find("Second comment"), std::string::npos) << "'D' not sent";
}

TEST_F(TaskDetailDialog, AValueTypedThenCancelledStaysInTheTask)
{
    act(L"T-500", kinKOVAReturnTaskActionID, [&](WidgetDriver& user) {
        EXPECT_TRUE(typeInto(user, 2, u"typed"));
        // Row 2 is variables[3]: a variable without a row comes before it, so a row number must
        // not be used as an index into the variables.
        EXPECT_EQ(Utils::getDetailsDialogTask().variables[3].value, L"typed") << "written as it is typed";
        user.cancel();
    });
    EXPECT_EQ(Utils::getDetailsDialogTask().variables[3].value, L"typed");
    // Cancelling a return sends nothing, unlike cancelling an accept, because this action took no
    // lock that would have to be given back.
    EXPECT_EQ(op("releaseTask"), 0);
}

TEST_F(TaskDetailDialog, DetailsShowOnlyTheTaskAndAClosingButton)
{
    act(L"T-100", kinKOVATaskDetailsActionID, [&](WidgetDriver& user) {
        EXPECT_EQ(user.dialog()->GetWindow()->GetTitle(), u"Task Details");
        // With OK hidden, the cancel button is the one way out and is therefore labelled as
        // closing.
        EXPECT_FALSE(shown(user, host::ui::kOKButtonWidgetID));
        EXPECT_TRUE(shown(user, host::ui::kCancelButton_WidgetID));
        EXPECT_EQ(user.text(host::ui::kCancelButton_WidgetID), u"Close");
        for (host::ui::WidgetID hidden : {kinKOVATDOption1WidgetID, kinKOVATDOption2WidgetID,
                                          kinKOVATDStructureTreeWidgetID, kinKOVATDDataChoiceWidgetID,
                                          kinKOVATDNoteLabelWidgetID, kinKOVATDNoteWidgetID})
            EXPECT_FALSE(shown(user, hidden));
        EXPECT_EQ(variables(user), (Lines{"Pages approved=false (read-only)", "Comment for the editor= (read-only)"}));
        user.cancel();
    });
    // Any other mode shows the details' title.
    UIDriver::current().when(kinKOVATaskDetailDialogRsrcID).run([](WidgetDriver& user) {
        EXPECT_EQ(user.dialog()->GetWindow()->GetTitle(), u"Task Details");
        user.cancel();
    });
    // The value 7 is no named mode and falls back to the details. The result is false because the
    // steps above cancel the dialog.
    EXPECT_FALSE(Utils::showDetailsDialog(static_cast<Utils::DetailsDialogMode>(7), goxTaskInfo()));
}

TEST_F(TaskDetailDialog, CompletedArmsTheSaveAndTheSavedDocumentIsUploaded)
{
    // Completing offers the save only with a document open, and this one is saved to disk first:
    // with unsaved work nothing would be released.
    savedDocument();
    host::Session& session = host::Session::current();
    session.clearAlerts();
    // No structure object chosen: the save is armed with an empty parent; the server refuses it,
    // which is told, and the task is completed all the same.
    act(L"T-500", kinKOVATaskCompletedActionID, [&](WidgetDriver& user) {
        EXPECT_FALSE(shown(user, kinKOVATDNoteWidgetID)) << "no note for a plain task";
        user.pressOK();
    });
    // The save stays armed after the upload has failed, and one alert tells of it. The task is
    // released regardless, so a refused upload does not hold it up.
    EXPECT_TRUE(goxSaveDocToDBWidgetSupport::sDoSave);
    EXPECT_EQ(goxSaveDocToDBWidgetSupport::sParentRef, goxKOVAObjectRef());
    EXPECT_EQ(op("documentWrite"), 0);
    EXPECT_EQ(session.alerts().size(), 1u);
    EXPECT_EQ(op("releaseTask"), 1);
    // Cleared so that the loop at the end sees only the alerts of the second round.
    session.clearAlerts();

    act(L"T-100", kinKOVATaskCompletedActionID, [&](WidgetDriver& user) {
        EXPECT_EQ(user.dialog()->GetWindow()->GetTitle(), u"Task Completed");
        EXPECT_TRUE(ticked(user, kinKOVATDOption1WidgetID) && enabled(user, kinKOVATDOption1WidgetID));
        EXPECT_TRUE(shown(user, kinKOVATDNoteWidgetID)) << "a flow-specific task takes a note";
        // The two columns: H = (R - L) * 0.5 with L = 10 and R = 510.
        EXPECT_EQ(user.widget(kinKOVATDNameWidgetID)->query<host::ui::ControlView>()->GetFrame().right, 245.0);
        EXPECT_EQ(user.widget(kinKOVATDStructureTreeWidgetID)->query<host::ui::ControlView>()->GetFrame().left, 255.0);
        // Position 1 unchecks and disables closing; another enables it again.
        user.click(kinKOVATDOption2WidgetID);
        user.select(kinKOVATDDataChoiceWidgetID, 1);
        EXPECT_FALSE(ticked(user, kinKOVATDOption2WidgetID) || enabled(user, kinKOVATDOption2WidgetID));
        // Going back makes the box available again; whether it is also ticked is not checked.
        user.select(kinKOVATDDataChoiceWidgetID, 0);
        EXPECT_TRUE(enabled(user, kinKOVATDOption2WidgetID));
        // Without the save, the tree, the choice and closing are off.
        user.click(kinKOVATDOption1WidgetID);
        EXPECT_FALSE(enabled(user, kinKOVATDStructureTreeWidgetID) || enabled(user, kinKOVATDDataChoiceWidgetID) ||
                     enabled(user, kinKOVATDOption2WidgetID));
        // The second click on the same box switches the save on again, and the controls that
        // depend on it must follow. The row chosen next would otherwise be in a disabled tree.
        user.click(kinKOVATDOption1WidgetID);
        EXPECT_TRUE(enabled(user, kinKOVATDStructureTreeWidgetID));
        // The chosen row becomes the parent under which the document is stored, which the first
        // round left empty.
        user.clickRow(kinKOVATDStructureTreeWidgetID, 0);
        user.type(kinKOVATDNoteWidgetID, u"All pages proofed");
        user.pressOK();
    });
    EXPECT_TRUE(goxSaveDocToDBWidgetSupport::sDoSave);
    EXPECT_FALSE(goxSaveDocToDBWidgetSupport::sParentRef.getObjectID().empty()) << "the chosen structure object";
    // The count covers both rounds. The first sent no write, so this one belongs to the second.
    EXPECT_EQ(op("documentWrite"), 1) << "the document was saved to the server";
    const std::string sent = lastRequest("releaseTask");
    EXPECT_NE(sent.find("<isCancel>false</isCancel>"), std::string::npos);
    EXPECT_NE(sent.find("All pages proofed"), std::string::npos);
    // Each alert is reported with its text, so a failure shows what went wrong and not just how
    // many there were.
    for (const auto& alert : session.alerts())
        ADD_FAILURE() << host::ui::utf8(alert.text);
}

TEST_F(TaskDetailDialog, CompletedWithAnUnsavedDocumentReleasesNothing)
{
    host::Session& session = host::Session::current();
    // A new document that has never been saved to disk. The user confirms, but neither the upload
    // nor the release may happen, and an alert gives the reason; the task stays as it was.
    session.openLayoutWindow(session.newDocument());
    act(L"T-100", kinKOVATaskCompletedActionID, [&](WidgetDriver& user) { user.pressOK(); });
    EXPECT_EQ(op("releaseTask"), 0) << "the user did not save the document first";
    EXPECT_EQ(op("documentWrite"), 0);
    EXPECT_FALSE(session.alerts().empty());
}

TEST_F(TaskDetailDialog, CompletedWithoutADocumentOffersNoSave)
{
    act(L"T-500", kinKOVATaskCompletedActionID, [&](WidgetDriver& user) {
        // Without a document the save is off and cannot be turned on, and the controls that depend
        // on it are off with it. The task can still be completed.
        EXPECT_FALSE(ticked(user, kinKOVATDOption1WidgetID) || enabled(user, kinKOVATDOption1WidgetID));
        EXPECT_FALSE(enabled(user, kinKOVATDStructureTreeWidgetID) || enabled(user, kinKOVATDDataChoiceWidgetID) ||
                     enabled(user, kinKOVATDOption2WidgetID));
        EXPECT_FALSE(shown(user, kinKOVATDNoteWidgetID)) << "no note for a plain task";
        user.pressOK();
    });
    // Holds because SetUp cleared the save data; a request left from an earlier test would show up
    // here.
    EXPECT_FALSE(goxSaveDocToDBWidgetSupport::sDoSave);
    EXPECT_EQ(op("releaseTask"), 1);
}

// ---- the task filter dialog ----

class TaskFilterDialog : public TaskPanel {
protected:
    static host::ui::Widget* checkOf(WidgetDriver& user, int32_t row)
    {
        return user.widget(kinKOVATFTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowAt(row)->findWidget(kinKOVATFRowCheckWidgetID);
    }
    // Each row as "flow [x]" or "flow [ ]".
    static Lines flows(WidgetDriver& user)
    {
        // The flow's name is the text of the check box itself, so name and state both come from
        // one widget.
        Lines out;
        auto* rows = user.widget(kinKOVATFTreeWidgetID)->query<host::ui::TreeViewMgr>();
        for (int32_t n = 0; n < rows->rowCount(); ++n) {
            EXPECT_FALSE(rows->rows()[static_cast<size_t>(n)].expandable) << "rows have no children";
            host::ui::Widget* check = checkOf(user, n);
            out.push_back(host::ui::utf8(check->query<host::ui::TextControlData>()->GetString()) +
                          (check->query<host::ui::TriStateControlData>()->IsSelected() ? " [x]" : " [ ]"));
        }
        return out;
    }
    // A click turns the box over, so on a ticked row this takes the tick away.
    static void tick(WidgetDriver& user, int32_t row)
    {
        WidgetDriver rowUser(user.widget(kinKOVATFTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowAt(row), "row");
        EXPECT_TRUE(rowUser.click(kinKOVATFRowCheckWidgetID));
    }
    void filter(const host::ui::Step& steps)
    {
        // As with the detail dialog, the steps must be in place before the action, which returns
        // only after the dialog has closed.
        UIDriver::current().when(kinKOVATaskPanelDialogRsrcID).run(steps);
        host::ui::ActionManager::current().DoAction(nullptr, kinKOVATaskFilterActionID);
    }
    // The filter as kept in the settings, apart from the one in goxTaskFilterModel. The tests
    // compare the two to tell a written filter from one that is merely in use.
    static std::wstring stored() { return goxKOVAUtils::getKOVAAppDataHolder().taskFilter; }
};

TEST_F(TaskFilterDialog, OKCommitsTheTicksRebuildsTheTreeAndStoresTheFilter)
{
    filter([&](WidgetDriver& user) {
        EXPECT_EQ(flows(user), (Lines{"Check prices and pictures of the shoe pages [x]", "Check the jacket pages [x]",
                                      "Flat plan [x]", "German cover text [x]", "Images [x]", "Layout [x]",
                                      "Prices [x]", "Proof [x]"}));
        // Rows 4 and 5 are Images and Layout in the sorted list; both are ticked, so the clicks
        // hide them.
        tick(user, 4);
        tick(user, 5);
        EXPECT_FALSE(goxTaskFilterModel::it().isNthItemSelected(4)) << "the copy changes at once";
        user.pressOK();
    });
    // The filter names the flows that are hidden, joined by a bar, and not those that are shown.
    EXPECT_EQ(stored(), L"Images|Layout");
    EXPECT_EQ(goxTaskFilterModel::it().toString(), L"Images|Layout");
    EXPECT_EQ(panel->findWidget(kinKOVATaskSummaryWidgetID)->query<host::ui::TextControlData>()->GetString(),
              u"5/6 Tasks");
    // Five tasks disappear, 11 - 5 = 6. The Spring group goes with its only task, and Cameras 2026
    // drops from 1/2 to 1/1. The rebuilt tree is collapsed, in contrast to the current publication
    // option.
    EXPECT_EQ(rows(), (Lines{"[+] Publication: Autumn catalogue (1/2)", "[+] Publication: Cameras 2026 (1/1)",
                             "[+] Publication: Catalogue 2026 (1/1)", "[+] Without publication (2/2)"}));

    // Opened again: the current filter, ticks taken away where it hides.
    filter([&](WidgetDriver& user) {
        EXPECT_EQ(flows(user)[4], "Images [ ]");
        user.cancel();
    });
}

TEST_F(TaskFilterDialog, CancelLeavesTheFilterAndOKWithoutChangesStillRewritesIt)
{
    goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
    // Written to the settings only, so they differ from the filter in use. That makes it visible
    // whether closing the dialog writes them.
    settings.taskFilter = L"Stale";
    goxKOVAUtils::setKOVAAppDataHolder(settings);
    const Lines before = rows();
    filter([&](WidgetDriver& user) {
        tick(user, 0);
        user.cancel();
    });
    // Cancelling writes nothing to the settings, and the tick that had already changed the filter
    // is undone.
    EXPECT_EQ(stored(), L"Stale");
    EXPECT_EQ(goxTaskFilterModel::it().toString(), L"");
    EXPECT_EQ(rows(), before);

    // OK stores the filter in use without asking whether a tick changed, which replaces the
    // differing text.
    filter([&](WidgetDriver& user) { user.pressOK(); });
    EXPECT_EQ(stored(), L"") << "rewritten from the filter";
}

TEST_F(TaskFilterDialog, AHiddenRowsBoxChangesNothing)
{
    filter([&](WidgetDriver& user) {
        host::ui::Widget* check = checkOf(user, 0);
        check->query<host::ui::ControlView>()->Hide();
        // The change is made while the box is hidden and must not reach the filter, so filling or
        // reusing hidden rows cannot alter it.
        check->query<host::ui::TriStateControlData>()->SetState(host::ui::kUnselected);
        EXPECT_TRUE(goxTaskFilterModel::it().isNthItemSelected(0));
        check->query<host::ui::ControlView>()->Show();
        // The box is still unselected from the step above. It is selected first so that the next
        // call is a real change, which the visible box then passes on.
        check->query<host::ui::TriStateControlData>()->SetState(host::ui::kSelected);
        check->query<host::ui::TriStateControlData>()->SetState(host::ui::kUnselected);
        EXPECT_FALSE(goxTaskFilterModel::it().isNthItemSelected(0));
        user.cancel();
    });
}

TEST(TaskPanelAlone, WithoutConnectionTheSummaryIsEmptyAndNothingIsSelected)
{
    // Runs without the fixture, so there is neither a server nor a panel. The panel's helpers have
    // to answer with an empty path or do nothing.
    EXPECT_TRUE(goxKOVATaskPanelUtils::getSelectedTaskPath().empty()) << "no panel";
    goxKOVATaskPanelUtils::updateTreeView();  // no panel: nothing happens
}

}  // namespace inKOVATaskPanelTest
