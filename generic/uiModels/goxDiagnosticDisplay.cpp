#include "goxDiagnosticDisplay.h"

goxDiagnosticDisplay::Model* goxDiagnosticDisplay::Model::it()
{
    static Model model;
    return &model;
}

void goxDiagnosticDisplay::Controller::diagnosticInfo(const goxDiagnosticInfo&, goxDiagnosticInfo::State)
{
    // Nothing shows scope events yet.
}

void goxDiagnosticDisplay::Controller::diagnosticMessage(const std::wstring&)
{
    // Nothing shows messages yet.
}

void goxDiagnosticDisplay::Controller::clearBreak()
{
    Model::it()->setBreak(false);
}
