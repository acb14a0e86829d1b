// The host bodies of the reporting front-ends, the localised-string lookup and the diagnostic
// adapter: every message is logged first, then shown through the host's alerts.
#include <cstring>

#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxReportError.h"
#include "host/Session.h"

namespace {

std::u16string hostString(const std::string& narrow)
{
    return goxKOVAStringUtils::toUTF16(goxKOVAStringUtils::fromUTF8(narrow));
}

std::wstring translated(const std::string& key)
{
    return goxKOVAStringSupport::getLocalisedString(key);
}

host::AlertKind kindForLevel(goxLog::LogLevel level)
{
    if (level == goxLog::error)
        return host::AlertKind::Error;
    if (level == goxLog::warning)
        return host::AlertKind::Warning;
    return host::AlertKind::Information;
}

std::wstring withBracketedDetail(const std::wstring& text, const std::wstring& detail)
{
    return text + L" [" + detail + L"]";
}

std::wstring withDetailLine(const std::wstring& text, const std::wstring& detail)
{
    return detail.empty() ? text : text + L"\n" + detail;
}

bool askOkCancel(const std::wstring& text)
{
    const std::vector<std::u16string> buttons = {u"OK", u"Cancel"};
    return host::Session::current().askQuestion(goxKOVAStringUtils::toUTF16(text), buttons, 1) == 1;
}

} // namespace

std::wstring goxKOVAStringSupport::getLocalisedString(const std::string& key)
{
    return goxKOVAStringUtils::fromUTF16(host::Session::current().translate(hostString(key)));
}

void goxReportError::operator()(const char* text)
{
    char buffer[goxLogMessage::kBufferSize];
    std::memset(buffer, 0, sizeof buffer);
    std::strncpy(buffer, text ? text : "", sizeof buffer - 1);
    goxLog::it()->log(goxLog::error, getCategory(), getSuffix(), std::string(buffer), true);
    host::Session::current().showAlert(host::AlertKind::Error, hostString(buffer));
}

void goxShowAlert::operator()(const std::string& key, bool monitor, goxLog::LogLevel level)
{
    const std::wstring text = translated(key);
    goxLog::it()->log(level, getCategory(), getSuffix(), text, monitor);
    host::Session::current().showAlert(kindForLevel(level), goxKOVAStringUtils::toUTF16(text));
}

void goxShowAlert::operator()(const std::string& key, const std::wstring& detail, goxLog::LogLevel level)
{
    const std::wstring text = translated(key);
    goxLog::it()->log(level, getCategory(), getSuffix(), withBracketedDetail(text, detail), true);
    host::Session::current().showAlert(kindForLevel(level), goxKOVAStringUtils::toUTF16(withDetailLine(text, detail)));
}

int goxShowAlert::operator()(const std::string& key, const std::string&, const std::string&, const std::string&,
                             const goxPageItemIDData&, int defaultResult, bool monitor)
{
    goxLog::it()->log(goxLog::info, getCategory(), getSuffix(), translated(key), true);
    // The logic plug-in alone has no dialog of its own for a page item: without the UI plug-in's
    // services the plain error alert is shown and the preset result stands.
    (*this)(key, monitor, goxLog::error);
    return defaultResult;
}

bool goxShowQuestion::operator()(const std::string& key)
{
    const std::wstring text = translated(key);
    goxLog::it()->log(goxLog::info, getCategory(), getSuffix(), text, true);
    return askOkCancel(text);
}

bool goxShowQuestion::operator()(const std::string& key, const std::wstring& detail)
{
    const std::wstring text = translated(key);
    goxLog::it()->log(goxLog::info, getCategory(), getSuffix(), withBracketedDetail(text, detail), true);
    return askOkCancel(withDetailLine(text, detail));
}

bool goxShowQuestion::operator()(const std::string& key, const goxPageItemIDData&)
{
    // Without the UI plug-in's services no item can be selected; the question is asked as is.
    return (*this)(key);
}
