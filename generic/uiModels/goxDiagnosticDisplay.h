#pragma once
// The diagnostics view of the UI plug-in: its model keeps the break flag that holds a diagnostic
// step until the user continues; its controller takes the scope events and messages the logic
// plug-in hands over. The view that shows them comes with the diagnostic panel; until then the
// controller keeps nothing and the flag stays cleared unless set, so no wait holds.
#include <string>

#include "goxDiagnosticInfo.h"

class goxDiagnosticDisplay {
public:
    class Model {
    public:
        static Model* it();
        // Set: the next diagnostic event waits for the user.
        bool isBreakSet() const { return fBreak; }
        void setBreak(bool set) { fBreak = set; }

    private:
        Model() = default;
        bool fBreak = false;
    };

    class Controller {
    public:
        static void diagnosticInfo(const goxDiagnosticInfo& info, goxDiagnosticInfo::State state);
        static void diagnosticMessage(const std::wstring& text);
        // The user continues: the wait ends.
        static void clearBreak();
    };
};
