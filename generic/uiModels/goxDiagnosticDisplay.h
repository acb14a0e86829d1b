#pragma once
// The diagnostic display of the UI plug-in: the logic plug-in's diagnostic scopes, reported through
// the UI services, grow a tree of scope nodes (one node per scope name under its calling scope,
// kept for the life of the process) and a list of the last 100 report lines. Each node carries
// three break points (on entering, on a message, on leaving); a report that hits a set one marks a
// break as pending until the user continues (clearBreak), and the UI services keep the reporting
// call waiting meanwhile. The model tells its observers (the diagnostic panel) when a break is
// pending, when the outermost scope ends, and when the user switched a column or continued.
#include <map>
#include <string>
#include <vector>

#include "Subject.h"
#include "goxDiagnosticInfo.h"
#include "goxIntPath.h"

class goxDiagnosticDisplay {
public:
    enum BreakPoint { kBreakOnEnter = 0, kBreakOnMessage = 1, kBreakOnExit = 2 };

    struct NodeValue {
        std::wstring name;
        bool breakOnEnter = false;
        bool breakOnMessage = false;
        bool breakOnExit = false;
        bool& breakPoint(BreakPoint point);
    };

    // The scope nodes by path (the root, with the empty name and no break points, under the empty
    // path; children of a node at node+(0), node+(1), ... without gaps), the innermost open scope,
    // the pending break and the report lines (oldest first).
    class Model : public Subject, public std::map<goxIntPath, NodeValue> {
    public:
        static constexpr size_t kMaxLogLines = 100;

        // The model; the root node is stored whenever the map is empty.
        static Model& it();
        // The consecutive child paths path+(0), path+(1), ... present.
        int getNumChildren(const goxIntPath& path) const;
        // The node under the path (callers check that it exists first).
        NodeValue& getNode(const goxIntPath& path) { return at(path); }
        const NodeValue& getNode(const goxIntPath& path) const { return at(path); }
        bool hasNode(const goxIntPath& path) const { return count(path) != 0; }

        // Set: the reporting call waits for the user.
        bool isBreakSet() const { return breakPending; }
        // Back to a fresh process's model: the root alone, no lines, no break.
        void reset();

        const goxIntPath rootPath{};
        goxIntPath currentPath;
        bool breakPending = false;
        std::vector<std::wstring> logLines;

    private:
        Model() = default;
    };

    class Controller {
    public:
        // A scope entered (ENTER) or left (EXIT).
        static void diagnosticInfo(const goxDiagnosticInfo& info, goxDiagnosticInfo::State state);
        // A message of the current scope.
        static void diagnosticMessage(const std::wstring& text);
        // "(depth) text", and " suffix" when there is one; the oldest lines go past 100.
        static void addLogEntry(const std::wstring& text, const std::wstring& suffix);
        // One break point of one node; an error for a path not in the model. Tells nobody.
        static void setBreak(BreakPoint point, const goxIntPath& path, bool on);
        // The user continues: the wait ends, the observers hear it.
        static void clearBreak();
        // Switches one break point column on every node, the root included, to the inverse of the
        // first node's (path (0)).
        static void titleClick(BreakPoint point);
    };
};
