#include "goxDiagnosticInfo.h"

#include <cstdarg>
#include <cwchar>

#include "goxUIServiceAdapter.h"

goxDiagnosticInfo::goxDiagnosticInfo() = default;

goxDiagnosticInfo::goxDiagnosticInfo(const std::wstring& name) : name(name)
{
    if (name.empty())
        return;
    goxUIServiceAdapter::sendDiagnosticInfo(*this, ENTER);
    item = std::make_unique<goxPerformance::Item>(goxPerformance::FUNCTION_STATE, name, std::wstring());
}

goxDiagnosticInfo::~goxDiagnosticInfo()
{
    if (!name.empty())
        goxUIServiceAdapter::sendDiagnosticInfo(*this, EXIT);
    // Ends the item's timing; for the outermost item this logs the performance records.
    item.reset();
}

void goxDiagnosticInfo::message(const wchar_t* format, ...)
{
    wchar_t buffer[kBufferSize] = {};
    va_list args;
    va_start(args, format);
    std::vswprintf(buffer, kBufferSize, format ? format : L"", args);
    va_end(args);
    // A text too long for the buffer keeps what was written; the last unit is always the end.
    buffer[kBufferSize - 1] = L'\0';
    const std::wstring text(buffer);
    if (item)
        item->addInfo(text);
    goxUIServiceAdapter::sendDiagnosticMessage(text);
}
