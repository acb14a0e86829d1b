/*
 * Prints the task tree in two levels, groups and their tasks, and then applies a product link
 * while the structure panel is open. The tree comes from the shared controller, which has to be
 * updated before its model is read. For the link, a static hook on the URL class collects a line
 * for each view call, and those lines are both printed and used as proof that the link led
 * somewhere. The panel is drawn after the link has been applied, so the page shows its effect.
 */
#include "TaskDemo.h"

#include <iostream>
#include <string>
#include <vector>

#include "goxKOVATaskPanelUtils.h"
#include "goxKOVAURL.h"
#include "goxTaskTreeController.h"
#include "goxTaskTreeModel.h"
#include "goxUIDBFacade.h"
#include "host/PMString.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "inKOVAStructurePanel.h"
#include "tools/ToolText.h"

namespace {

using kovaTool::utf8;

}  // namespace

bool taskDemo(const std::string& outDir)
{
    goxTaskTreeController& controller = goxTaskTreeController::it();
    // Goes before the root and its child count are read, so that the counts and paths below belong
    // to the refreshed tree.
    controller.updateTasks();
    goxTaskTreeModel& model = *controller.getTaskTreeModel();
    const goxIntPath root = controller.getRoot();
    // Groups are the direct children of the root. With none, the step ends here and the link part
    // is not tried.
    const int32_t groups = model.getNodeData(root).childCount;
    if (groups == 0)
        return false;
    std::cout << "\nTask panel: \"" << utf8(controller.getSummaryText(root)) << " Tasks\" (free/total), " << groups
              << " groups:\n";
    for (int32_t g = 0; g < groups; ++g) {
        // Paths are built from child positions: the second task of the first group is
        // root.getChild(0).getChild(1). They hold only while the tree is not updated again.
        const goxIntPath group = root.getChild(g);
        const goxTaskTreeNodeValue node = model.getNodeData(group);
        std::cout << "  " << (node.groupName.empty() ? std::string("(no publication)") : utf8(node.groupName)) << "  "
                  << utf8(controller.getSummaryText(group)) << "\n";
        for (int32_t t = 0; t < node.childCount; ++t) {
            const goxTaskTreeNodeValue task = model.getNodeData(group.getChild(t));
            std::cout << "    " << utf8(goxKOVATaskPanelUtils::getDisplayName(task.taskInfo)) << "  \""
                      << utf8(task.displayDescription) << "\""
                      << (task.taskInfo.lockedBy.empty() ? std::string() : ", held by " + utf8(task.taskInfo.lockedBy))
                      << "\n";
        }
    }

    // A link as the URL dialog takes it, in the current version.
    const goxVersionDetail& version = goxUIDBFacade::it()->getCurrentVersion();
    const std::wstring text = L"kova://product?contextid=" + version.contextID.getID() + L"&versionid=" +
                              version.versionID + L"&workspaceid=" + version.workspaceID.getID() +
                              L"&editor=GOXStructureView&id=P103";
    std::vector<std::wstring> shown;
    goxKOVAURL::viewCallHook = [&shown](const std::wstring& editor, const std::vector<goxObjectDetail>& path) {
        // The separator is added only once names holds something, so a path of A, B and C becomes
        // "A / B / C" and an empty path leaves just the editor and a colon.
        std::wstring names;
        for (const goxObjectDetail& detail : path)
            names += (names.empty() ? L"" : L" / ") + detail.name;
        shown.push_back(editor + L": " + names);
    };
    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    if (!panels.ShowPanelByWidgetID(kinKOVAStructurePanelWidgetID)) {
        std::cerr << "kova-ui-demo: " << panels.lastError() << "\n";
        return false;
    }
    // The state the link is applied against: a fresh URL with nothing set here but the structure
    // editor.
    goxKOVAURL previous;
    previous.setGOXUrl(goxKOVAURL::STRUCTURE_EDITOR);
    const goxKOVAURL link(text);
    link.applyChanges(previous, goxKOVAURL::STRUCTURE_EDITOR);
    goxKOVAURL::viewCallHook = nullptr;
    std::cout << "\nApplied " << utf8(link.toString()) << "\n";
    for (const std::wstring& line : shown)
        std::cout << "  shown in " << utf8(line) << "\n";
    host::PMString title("0xa7b00kinKOVAStructurePanelTitleKey");
    title.Translate();
    std::string error;
    const std::string page = outDir + "/url-structure.html";
    const bool written =
        host::ui::writeHTML(page, host::ui::renderHTML(*panels.GetPanelFromWidgetID(kinKOVAStructurePanelWidgetID), title.text()), error);
    // Hidden only after the page has been rendered, since the rendering above fetches the panel
    // from the manager by its widget ID.
    panels.HidePanelByWidgetID(kinKOVAStructurePanelWidgetID);
    if (!written)
        std::cerr << "kova-ui-demo: " << error << "\n";
    else
        std::cout << "  Wrote " << page << "\n";
    // A page alone is not enough: a link that triggers no view call leaves shown empty, and the
    // step fails.
    return written && !shown.empty();
}
