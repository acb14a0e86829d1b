/*
 * Owns the tools and tracks one active tool per tool type. The utility methods pass straight to
 * the single ToolBox, whose constructor makes the tools before reset looks one up. From then on
 * setActive changes the active tool and logs the switch.
 */
#include "host/ui/Tools.h"

#include <algorithm>

#include "host/Session.h"

namespace host::ui {

bool Tool::IsTool(int32_t test) const
{
    return std::find(fTests.begin(), fTests.end(), test) != fTests.end();
}

ToolBox& ToolBox::current()
{
    static ToolBox toolbox;
    return toolbox;
}

ToolBox::ToolBox()
{
    fTools.push_back(std::make_unique<Tool>(kPointerToolBoss, kLayoutToolType, "selection", std::vector<int32_t>{kLayoutToolTest}));
    fTools.push_back(std::make_unique<Tool>(kTextToolBoss, kLayoutToolType, "type", std::vector<int32_t>{}));
    reset();
}

void ToolBox::reset()
{
    fActive.clear();
    fActive[kLayoutToolType] = tool(kPointerToolBoss);
    fSwitches.clear();
}

Tool* ToolBox::tool(ClassID toolClass)
{
    for (const auto& each : fTools)
        if (each->GetClass() == toolClass)
            return each.get();
    return nullptr;
}

Tool* ToolBox::active(ClassID toolType)
{
    auto found = fActive.find(toolType);
    return found == fActive.end() ? nullptr : found->second;
}

bool ToolBox::setActive(Tool* tool, ClassID toolType)
{
    // Refuses null, a tool of another type and a tool whose class the box does not hold. A refusal
    // leaves the active tool and the log as they were.
    if (!tool || tool->GetToolType() != toolType || !this->tool(tool->GetClass()))
        return false;
    fActive[toolType] = tool;
    // Logged even when the tool was already active.
    fSwitches.push_back(tool->GetClass());
    return true;
}

Tool* ToolBoxUtils::QueryActiveTool(ClassID toolType) const
{
    return ToolBox::current().active(toolType);
}

Tool* ToolBoxUtils::QueryTool(ClassID toolClass) const
{
    return ToolBox::current().tool(toolClass);
}

bool ToolBoxUtils::SetActiveTool(Tool* tool, ClassID toolType) const
{
    return ToolBox::current().setActive(tool, toolType);
}

} // namespace host::ui
