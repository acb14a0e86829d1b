/*
 * Shows the task panel under a fixed clock, opens its groups and draws it, then accepts one task
 * through the menu action and checks who holds it. Tree rows, node paths and model data are
 * linked: a row gives a node ID, the ID gives a path, and the path gives the task in the shared
 * model. The groups must be open before a task can be found by its row. The detail dialog is
 * worked by steps queued before the action that opens it. The session's clock setting is
 * remembered at the start and put back on both ways out.
 */
#include "TaskPanelDemo.h"

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "goxKOVAStringUtils.h"
#include "goxKOVATaskPanelUtils.h"
#include "goxTaskTreeController.h"
#include "goxTaskTreeModel.h"
#include "host/PMString.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/Menus.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVATaskPanel.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUITaskDetailDialog.h"

namespace {

// 2 November 2026, 12:00 UTC: past the deadlines of the sample's tasks (March 2013, October 2026).
constexpr int64_t kDemoNow = 1793620800;

using host::ui::TreeViewMgr;

// The row of the task with that ID; -1 when none shows it.
int32_t rowOfTask(const TreeViewMgr& rows, const std::wstring& id)
{
    // Goes from row to node ID to path to model data. Rows whose node is of another kind give a
    // null ID and are passed over. Only rows present in the tree are searched, so a task in a
    // closed group counts as not found.
    goxTaskTreeModel* model = goxTaskTreeController::it().getTaskTreeModel();
    for (int32_t n = 0; n < rows.rowCount(); ++n) {
        const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(rows.nodeAt(n));
        if (node && model->getNodeData(node->getPath()).taskInfo.id.getID() == id)
            return n;
    }
    return -1;
}

bool write(const std::string& path, const std::string& page)
{
    std::string error;
    if (host::ui::writeHTML(path, page, error)) {
        std::cout << "  Wrote " << path << "\n";
        return true;
    }
    std::cerr << "kova-ui-demo: " << error << "\n";
    return false;
}

// The panel with every group open, written as a page.
bool drawPanel(host::ui::Widget& panel, TreeViewMgr& rows, const std::string& path)
{
    // The row count is read again on each pass because opening a node inserts its children right
    // below it. With two closed groups of 2 and 1 tasks the loop starts at 2 rows, has 4 after
    // opening row 0, finds the second group at row 3 and ends with 5.
    for (int32_t n = 0; n < rows.rowCount(); ++n)
        if (rows.rows()[static_cast<size_t>(n)].expandable && !rows.IsNodeExpanded(rows.nodeAt(n)))
            rows.ExpandNode(rows.nodeAt(n));
    const std::u16string summary = panel.findWidget(kinKOVATaskSummaryWidgetID)->query<host::ui::TextControlData>()->GetString();
    std::cout << "\nThe task panel: \"" << host::ui::utf8(summary) << "\"\n";
    for (const host::ui::TreeRow& row : rows.rows())
        std::cout << "  " << row.describe() << "\n";
    host::PMString title("0xa7b00kinKOVAUITaskPanelTitleKey");
    title.Translate();
    return write(path, host::ui::renderHTML(panel, title.text()));
}

} // namespace

bool taskPanelDemo(const std::string& outDir)
{
    host::Session& session = host::Session::current();
    // Empty when the clock was not fixed, so the later setClock(clock) puts back either the fixed
    // time or the unfixed state.
    const std::optional<int64_t> clock = session.clockFixed() ? std::optional<int64_t>(session.now()) : std::nullopt;
    session.setClock(kDemoNow);
    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    bool ok = panels.ShowPanelByWidgetID(kinKOVATaskPanelWidgetID);
    // Each lookup yields null if the one before it failed, so the single test of rows covers a
    // panel that did not open, a missing tree widget and a missing interface.
    host::ui::Widget* panel = ok ? panels.GetPanelFromWidgetID(kinKOVATaskPanelWidgetID) : nullptr;
    host::ui::Widget* tree = panel ? panel->findWidget(kinKOVATaskTreeWidgetID) : nullptr;
    auto* rows = tree ? tree->query<TreeViewMgr>() : nullptr;
    if (!rows) {
        std::cerr << "kova-ui-demo: " << panels.lastError() << "\n";
        session.setClock(clock);
        return false;
    }
    goxKOVATaskPanelUtils::updateTreeView();
    // A failed drawing is only noted in ok; the accept part still runs, and the failure counts in
    // the final result.
    ok = drawPanel(*panel, *rows, outDir + "/task-panel.html");

    // A free task accepted through the panel's menu; the dialog drawn before Accept is pressed.
    const int32_t row = rowOfTask(*rows, L"T-101");
    // Stays false if the task has no row or the dialog never opens, so the step cannot succeed
    // without its page.
    bool drawn = false;
    if (row >= 0) {
        tree->query<host::ui::TreeViewController>()->Select(rows->nodeAt(row));
        // Queued before DoAction, because the action opens the dialog and the steps must be
        // waiting for it by then. The page is rendered before pressOK, which ends the dialog.
        host::ui::UIDriver::current().when(kinKOVATaskDetailDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
            std::cout << "\nThe detail dialog \"" << host::ui::utf8(user.dialog()->GetWindow()->GetTitle())
                      << "\": " << host::ui::utf8(user.text(kinKOVATDNameWidgetID)) << "\n  "
                      << host::ui::utf8(user.text(kinKOVATDDescriptionWidgetID)) << "\n";
            drawn = write(outDir + "/task-detail.html", host::ui::renderHTML(*user.dialog()));
            user.pressOK();
        });
        host::ui::ActionManager::current().DoAction(nullptr, kinKOVAAcceptTaskActionID);
    }
    const goxTaskInfo accepted = [&] {
        // The row is looked up afresh, as accepting a task can change the tree and the earlier row
        // number may no longer fit. When the task has no row, a default goxTaskInfo stands in.
        const int32_t now = rowOfTask(*rows, L"T-101");
        if (now < 0)
            return goxTaskInfo();
        const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(rows->nodeAt(now));
        return goxTaskTreeController::it().getTaskTreeModel()->getNodeData(node->getPath()).taskInfo;
    }();
    // Success is judged by the lock state in the model, not by the dialog having been confirmed.
    const bool held = goxKOVATaskPanelUtils::getTaskLockState(accepted) == goxKOVATaskPanelUtils::LOCKED_BY_ME;
    std::cout << "T-101 " << (held ? "accepted: now held by " + goxKOVAStringUtils::toUTF8(accepted.lockedBy)
                                   : std::string("was not accepted"))
              << "\n";
    panels.HidePanelByWidgetID(kinKOVATaskPanelWidgetID);
    session.setClock(clock);
    return ok && drawn && held;
}
