#pragma once
// The toolbox: tools by class, the active tool of each tool type. The layout tools (the selection
// tool) answer the tool test kLayoutToolTest (they move layout items); the type tool edits text.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/HostTypes.h"

namespace host::ui {

constexpr InterfaceID IID_ITOOLBOXUTILS = 0x19B;
constexpr ClassID kLayoutToolType = 0x1D010;   // the tool type of the toolbox's main tools
constexpr ClassID kTextToolBoss = 0x1D303;     // the type tool
constexpr ClassID kPointerToolBoss = 0x1D016;  // the selection tool
constexpr int32_t kLayoutToolTest = 8;         // the test a tool passes when it moves layout items

class Tool {
public:
    Tool(ClassID toolClass, ClassID toolType, std::string name, std::vector<int32_t> tests)
        : fClass(toolClass), fType(toolType), fName(std::move(name)), fTests(std::move(tests))
    {
    }
    ClassID GetClass() const { return fClass; }
    ClassID GetToolType() const { return fType; }
    const std::string& name() const { return fName; }
    // Whether the tool passes the host's tool test (kLayoutToolTest: it moves layout items).
    bool IsTool(int32_t test) const;

private:
    ClassID fClass;
    ClassID fType;
    std::string fName;
    std::vector<int32_t> fTests;
};

// The toolbox utilities (0x19B), through QueryUtils<ToolBoxUtils>().
class ToolBoxUtils {
public:
    static constexpr InterfaceID kIID = IID_ITOOLBOXUTILS;
    // The active tool of a type; null for a type without tools.
    Tool* QueryActiveTool(ClassID toolType) const;
    // The tool of a class; null when there is none.
    Tool* QueryTool(ClassID toolClass) const;
    // Makes the tool the active one of the type; false for no tool or one of another type.
    bool SetActiveTool(Tool* tool, ClassID toolType) const;
};

// The toolbox's state: the tools and the active one per type (the selection tool at first), and
// each switch, for tests and the demo.
class ToolBox {
public:
    static ToolBox& current();
    Tool* tool(ClassID toolClass);
    Tool* active(ClassID toolType);
    bool setActive(Tool* tool, ClassID toolType);
    // The classes of the tools made active, in order.
    const std::vector<ClassID>& switches() const { return fSwitches; }
    // Back to the selection tool, no switches.
    void reset();

private:
    ToolBox();
    std::vector<std::unique_ptr<Tool>> fTools;
    std::map<ClassID, Tool*> fActive;
    std::vector<ClassID> fSwitches;
};

} // namespace host::ui
