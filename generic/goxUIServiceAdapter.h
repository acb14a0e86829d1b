#pragma once
// Where diagnostic scopes report to. Declared here for the generic layer; the logic plug-in's host
// layer supplies the bodies (indesign/logicCode).
#include <string>

#include "goxDiagnosticInfo.h"

class goxUIServiceAdapter {
public:
    static void sendDiagnosticInfo(const goxDiagnosticInfo& info, goxDiagnosticInfo::State state);
    static void sendDiagnosticMessage(const std::wstring& text);
};
