/*
 * Turns reports of scopes entered, scopes left and messages into moves through one process-wide
 * tree, and decides which reports raise a break. Entering moves the current path down to the child
 * of that name and leaving moves it up to the parent, so the two have to come in pairs. A pending
 * break outlives the report that raised it: later reports notify the observers again until
 * clearBreak or reset takes it back.
 */
#include "goxDiagnosticDisplay.h"

#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"

namespace goxDiagnosticDisplayLocal {

std::wstring pathText(const goxIntPath& path)
{
    return goxKOVAStringUtils::fromUTF8(path.toString());
}

} // namespace goxDiagnosticDisplayLocal

// Returns a reference into the node, so callers read and write the flag through one function. A
// value outside the enum ends at breakOnExit too.
bool& goxDiagnosticDisplay::NodeValue::breakPoint(BreakPoint point)
{
    switch (point) {
    case kBreakOnEnter: return breakOnEnter;
    case kBreakOnMessage: return breakOnMessage;
    case kBreakOnExit: break;
    }
    return breakOnExit;
}

goxDiagnosticDisplay::Model& goxDiagnosticDisplay::Model::it()
{
    static Model theModel;
    // Checked on each call, not just the first, so the root comes back even after the map has been
    // cleared.
    if (theModel.empty())
        theModel[theModel.rootPath] = NodeValue();
    return theModel;
}

int goxDiagnosticDisplay::Model::getNumChildren(const goxIntPath& path) const
{
    int children = 0;
    // Relies on children being numbered without gaps: with (0), (1) and (3) present it would
    // return 2.
    while (count(path.getChild(children)))
        ++children;
    return children;
}

void goxDiagnosticDisplay::Model::reset()
{
    clear();
    (*this)[rootPath] = NodeValue();
    // The old path may name a node that clear() just removed.
    currentPath = rootPath;
    breakPending = false;
    logLines.clear();
}

void goxDiagnosticDisplay::Controller::diagnosticInfo(const goxDiagnosticInfo& info, goxDiagnosticInfo::State state)
{
    Model& model = Model::it();
    const std::wstring& name = info.getName();
    if (state == goxDiagnosticInfo::ENTER) {
        if (!model.hasNode(model.currentPath)) {
            goxLogMessage::error(GOX_SITE, "Current node is invalid - enter");
            return;
        }
        // The scope's node under the current one: the first child of that name, else a new last
        // child breaking on entering and on messages.
        const int children = model.getNumChildren(model.currentPath);
        int index = 0;
        while (index < children && model.getNode(model.currentPath.getChild(index)).name != name)
            ++index;
        const goxIntPath scope = model.currentPath.getChild(index);
        // With children "a" and "b", a report of "c" ends the search at index 2, which is also the
        // number of the new child, so the numbering stays without gaps.
        if (index == children)
            model[scope] = NodeValue{name, true, true, false};
        model.currentPath = scope;
        // Logged after the move down, while an exit is logged before the move up, so both lines of
        // a scope show the same depth.
        addLogEntry(name, L"enter");
        if (model.getNode(scope).breakOnEnter)
            model.breakPending = true;
        if (model.breakPending)
            model.notify();
        return;
    }
    // At the root no scope is open: more exits than entries. The root's break points are no
    // scope's, so such an exit is reported like one from an invalid node and never breaks.
    if (!model.hasNode(model.currentPath) || model.currentPath.empty())
        goxLogMessage::error(GOX_SITE, "Current node is invalid - exit");
    else if (model.getNode(model.currentPath).breakOnExit)
        model.breakPending = true;
    addLogEntry(name, L"exit");
    // The root's parent is the root: the current path always stays a path of the tree.
    model.currentPath = model.currentPath.getParent();
    // Leaving (0) gives the empty path: the outermost scope has ended, and observers are told even
    // without a break.
    if (model.breakPending || model.currentPath.empty())
        model.notify();
}

void goxDiagnosticDisplay::Controller::diagnosticMessage(const std::wstring& text)
{
    Model& model = Model::it();
    if (!model.hasNode(model.currentPath))
        goxLogMessage::error(GOX_SITE, "Current node is invalid - message");
    else if (model.getNode(model.currentPath).breakOnMessage)
        model.breakPending = true;
    addLogEntry(text, L"");
    if (model.breakPending)
        model.notify();
}

void goxDiagnosticDisplay::Controller::addLogEntry(const std::wstring& text, const std::wstring& suffix)
{
    Model& model = Model::it();
    // The depth is the path's length: a scope at (0, 1) logs as "(2) name enter".
    std::wstring line = L"(" + std::to_wstring(model.currentPath.size()) + L") " + text;
    if (!suffix.empty())
        line += L" " + suffix;
    model.logLines.push_back(std::move(line));
    if (model.logLines.size() > Model::kMaxLogLines)
        model.logLines.erase(model.logLines.begin(),
                             model.logLines.begin() + static_cast<std::ptrdiff_t>(model.logLines.size() - Model::kMaxLogLines));
}

void goxDiagnosticDisplay::Controller::setBreak(BreakPoint point, const goxIntPath& path, bool on)
{
    Model& model = Model::it();
    if (!model.hasNode(path)) {
        goxLogMessage::error(GOX_SITE, "setBreak node is invalid - %ls", goxDiagnosticDisplayLocal::pathText(path).c_str());
        return;
    }
    model.getNode(path).breakPoint(point) = on;
}

void goxDiagnosticDisplay::Controller::clearBreak()
{
    Model& model = Model::it();
    model.breakPending = false;
    model.notify();
}

void goxDiagnosticDisplay::Controller::titleClick(BreakPoint point)
{
    Model& model = Model::it();
    if (model.empty())
        return;
    const goxIntPath first{0};
    if (!model.hasNode(first)) {
        goxLogMessage::error(GOX_SITE, "titleClick node is invalid - %ls", goxDiagnosticDisplayLocal::pathText(first).c_str());
        return;
    }
    // Read once before the loop, which also changes the first node; a column of mixed values
    // therefore becomes uniform.
    const bool on = !model.getNode(first).breakPoint(point);
    for (auto& [path, node] : model)
        node.breakPoint(point) = on;
    model.notify();
}
