// The host bodies of the reporting front-ends, the localised-string lookup and the diagnostic
// adapter: every message is logged first, then shown through the host's alerts.
#include <cstring>

#include "IinKOVAUIServices.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxPageItemIDData.h"
#include "goxReportError.h"
#include "host/DocumentCommands.h"
#include "host/LayoutUtils.h"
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

// A message without a text of its own (an empty key) is its detail alone.
std::wstring withDetailLine(const std::wstring& text, const std::wstring& detail)
{
    if (text.empty())
        return detail;
    return detail.empty() ? text : text + L"\n" + detail;
}

bool askOkCancel(const std::wstring& text)
{
    const std::vector<std::u16string> buttons = {u"OK", u"Cancel"};
    return host::Session::current().askQuestion(goxKOVAStringUtils::toUTF16(text), buttons, 1) == 1;
}

host::UIDRef referenceOf(const goxPageItemIDData& pageItem)
{
    const host::UIDRef* reference = pageItem.getReference();
    return reference ? *reference : host::UIDRef::gNull;
}

// A script runs while any of the host's script managers says so; without the script utilities
// none does.
bool scriptIsRunning()
{
    const host::ScriptUtils* scripts = host::QueryUtils<host::ScriptUtils>();
    if (!scripts)
        return false;
    for (const host::ScriptManager& manager : scripts->GetScriptManagers())
        if (manager.GetExecutionState() == 1)
            return true;
    return false;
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

int goxShowAlert::operator()(const std::string& key, const std::string& button1, const std::string& button2,
                             const std::string& button3, const goxPageItemIDData& pageItem, int defaultResult,
                             bool monitor)
{
    goxLog::it()->log(goxLog::info, getCategory(), getSuffix(), translated(key), true);
    IinKOVAUIServices* services = IinKOVAUIServices::query();
    const host::UIDRef reference = referenceOf(pageItem);
    // Without the UI plug-in's dialog, or while a script runs, the plain error alert is shown and
    // the preset result stands.
    if (!services || scriptIsRunning()) {
        (*this)(key, monitor, goxLog::error);
        return defaultResult;
    }
    services->setAlertResult(defaultResult);
    return services->showAlert(key, button1, button2, button3, reference);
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

bool goxShowQuestion::operator()(const std::string& key, const goxPageItemIDData& pageItem)
{
    // The user sees the item the question is about; without the UI plug-in's services the
    // question is asked as it is.
    if (IinKOVAUIServices* services = IinKOVAUIServices::query())
        services->selectPageItem(referenceOf(pageItem));
    return (*this)(key);
}
