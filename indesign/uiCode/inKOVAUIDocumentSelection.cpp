/*
 * Prepares the front window for showing something: picks a suitable tool from the host's tool box,
 * finds the active selection manager and selects text through its suite. The host objects are
 * queried anew on each call and not kept. When one is absent the function logs an assertion and
 * returns without changing tool or selection, so callers cannot take the change for granted.
 */
#include "inKOVAUIDocumentSelection.h"

#include <algorithm>

#include "goxLogMessage.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/ui/Selection.h"
#include "host/ui/Tools.h"

namespace inKOVAUIDocumentSelection {

using host::ui::Tool;
using host::ui::ToolBoxUtils;

namespace {

const ToolBoxUtils* toolBoxUtils()
{
    const ToolBoxUtils* toolBox = host::QueryUtils<ToolBoxUtils>();
    if (!toolBox)
        goxAssert::method(GOX_SITE, "toolBoxUtils");
    return toolBox;
}

} // namespace

void activateTypeTool()
{
    const ToolBoxUtils* toolBox = toolBoxUtils();
    if (!toolBox)
        return;
    Tool* active = toolBox->QueryActiveTool(host::ui::kLayoutToolType);
    if (active && active->GetClass() == host::ui::kTextToolBoss)
        return;
    Tool* beamTool = toolBox->QueryTool(host::ui::kTextToolBoss);
    if (!beamTool) {
        goxAssert::method(GOX_SITE, "beamTool");
        return;
    }
    toolBox->SetActiveTool(beamTool, host::ui::kLayoutToolType);
}

void activateLayoutSelectionTool()
{
    const ToolBoxUtils* toolBox = toolBoxUtils();
    if (!toolBox)
        return;
    Tool* active = toolBox->QueryActiveTool(host::ui::kLayoutToolType);
    // The test accepts a whole group of tools, so the user's own choice among them is kept and the
    // pointer tool is just the fallback. activateTypeTool compares the exact class instead.
    if (active && active->IsTool(host::ui::kLayoutToolTest))
        return;
    Tool* tool = toolBox->QueryTool(host::ui::kPointerToolBoss);
    if (!tool) {
        goxAssert::method(GOX_SITE, "tool");
        return;
    }
    toolBox->SetActiveTool(tool, host::ui::kLayoutToolType);
}

void selectTextRange(host::ui::SelectionManager& selection, const host::UIDRef& story, int32_t start, int32_t end)
{
    auto* textSelectionSuite = selection.QueryIntegratorSuite<host::ui::TextSelectionSuite>();
    if (!textSelectionSuite) {
        goxAssert::method(GOX_SITE, "textSelectionSuite");
        return;
    }
    // The start is raised first because the end is measured against the result: -5 to -2 becomes 0
    // to 0, and 7 to 3 becomes the empty range at 7.
    const int32_t from = std::max(start, 0);
    const int32_t to = std::max(end, from);
    textSelectionSuite->SetTextSelection(story, from, to, host::ui::TextSelectionSuite::kScrollIntoView, 0);
}

host::ui::SelectionManager* activeSelection()
{
    const auto* selectionUtils = host::QueryUtils<host::ui::SelectionUtils>();
    // Absent selection utilities and an absent active selection end alike, in the one assertion
    // and a null result.
    host::ui::SelectionManager* selection = selectionUtils ? selectionUtils->GetActiveSelection() : nullptr;
    if (!selection)
        goxAssert::method(GOX_SITE, "selection");
    return selection;
}

} // namespace inKOVAUIDocumentSelection
