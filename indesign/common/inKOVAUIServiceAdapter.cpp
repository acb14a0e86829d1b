// Both plug-ins' bodies of the diagnostic adapter: scope entries, exits and messages become
// debug trace lines of the log under "goxUIServiceAdapter". They never reach the UI plug-in.
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxUIServiceAdapter.h"

namespace {
const char* const kAdapterCategory = "goxUIServiceAdapter";
}

void goxUIServiceAdapter::sendDiagnosticInfo(const goxDiagnosticInfo& info, goxDiagnosticInfo::State state)
{
    // The level question first: when tracing is off a report costs nothing more.
    if (!goxLog::it()->isOn(goxLog::debug, kAdapterCategory))
        return;
    // Text goes to the log as UTF-8, whatever the process locale.
    goxTraceFlow::method(GOX_SITE, kAdapterCategory, "diagnostic info %s - %s\n",
                         goxKOVAStringUtils::toUTF8(info.getName()).c_str(),
                         state == goxDiagnosticInfo::ENTER ? "ENTER" : "EXIT");
}

void goxUIServiceAdapter::sendDiagnosticMessage(const std::wstring& text)
{
    if (!goxLog::it()->isOn(goxLog::debug, kAdapterCategory))
        return;
    goxTraceFlow::method(GOX_SITE, kAdapterCategory, "message %s\n", goxKOVAStringUtils::toUTF8(text).c_str());
}
