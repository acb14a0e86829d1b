/*
 * Routes each logic event to handler scripts found by file name in an index, and answers the
 * values those scripts read or set. Raising an event picks a handler's entry as the active one,
 * then runs its file unless the entry's filter holds the event name. Filter changes requested by a
 * script act on that active entry, so lookup has to come before the run. The index is built at the
 * first lookup and rebuilt by an observer of the process folder. Index, active entry and script
 * flags are process-wide state, which shutdown resets.
 */
#include "ingoxKOVALogicEvent.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "MacFileSystemIterator.h"
#include "Observer.h"
#include "goxDocument.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPerformance.h"
#include "goxProcessFolderChange.h"
#include "goxTemplateItem.h"
#include "host/DocumentCommands.h"
#include "host/LayoutUtils.h"
#include "host/ScriptRunner.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"

const std::wstring ingoxKOVALogicEvent::SHOW_ERROR = L"showError";
const std::wstring ingoxKOVALogicEvent::INVOKE_DEBUG = L"invokeDebug";
const std::wstring ingoxKOVALogicEvent::SET_EVENT_FILTER = L"setEventFilter";
const std::wstring ingoxKOVALogicEvent::CLEAR_EVENT_FILTER = L"clearEventFilter";
const std::wstring ingoxKOVALogicEvent::PAGEITEM_ID = L"pageItemID";

// Rebuilds the index of event handler scripts whenever the process folder changes.
class goxScriptFolderObserver : public Observer {
public:
    static goxScriptFolderObserver* it();
    static void destroy();
    goxScriptFolderObserver() { addSubject(goxProcessFolderChange::it()); }
    ~goxScriptFolderObserver() override { removeSubject(goxProcessFolderChange::it()); }
    void update(Subject* subject) override;
};

namespace ingoxKOVALogicEventFiles {

using EventFilter = std::set<std::wstring>;
using ScriptFileSetting = std::pair<host::IDFile, EventFilter>;

// The three events raised once per picked item, filled table row and table mount: a script gets
// them only after clearing them from its filter.
const EventFilter& startingFilter()
{
    // Each index entry receives its own copy of this set, so a script that clears an event changes
    // nothing for the other scripts.
    static const EventFilter filter{L"notifyItemPickup", L"afterSetRowData", L"performTableMountPlugin"};
    return filter;
}

// Keyed by the bare file name with its extension, exactly as a handler name has to be spelled.
std::map<std::wstring, ScriptFileSetting> sScriptFiles;
// Points into sScriptFiles, or is null when the last lookup found nothing. Map entries keep their
// address while others are added, but clearing the map invalidates the pointer, so the two are
// reset together.
ScriptFileSetting* sActiveFileSetting = nullptr;
bool sShowError = true;
bool sInvokeDebugger = false;
bool sFirstTime = true;
uint64_t sLookups = 0;
std::unique_ptr<goxScriptFolderObserver> sObserver;

const std::wstring kDefaultHandler = L"defaultHandler.jsx";

void getScriptFile(const std::wstring& name)
{
    // The flag drops before the update, so the index is built once here. Asking for the observer
    // also creates it, which subscribes it to later folder changes.
    if (sFirstTime) {
        sFirstTime = false;
        goxScriptFolderObserver::it()->update(goxProcessFolderChange::it());
    }
    // Reset first, so that an empty or unknown name leaves no earlier script active.
    sActiveFileSetting = nullptr;
    if (!name.empty()) {
        auto found = sScriptFiles.find(name);
        if (found != sScriptFiles.end())
            sActiveFileSetting = &found->second;
    }
}

bool isFolder(const host::IDFile& file)
{
    // Counts one lookup per call, even though both existence and kind are tested.
    ++sLookups;
    MacFileSystemIterator probe;
    return file.Exists() && probe.isDirectory(goxKOVAStringUtils::fromUTF8(file.GetPath()));
}

void handleScriptFile(const std::wstring& eventName)
{
    if (!sActiveFileSetting)
        return;
    // The file is copied: a nested event may look up another entry while this one runs.
    const host::IDFile file = sActiveFileSetting->first;
    // Filtered events end here, before the disk is touched. For example, "afterSetRowData" is in
    // the starting filter, so it returns at this point until the script, run for some other event,
    // sends "clearEventFilter" with that name.
    if (sActiveFileSetting->second.count(eventName))
        return;
    // The index may be older than the disk, so a file deleted since the last rebuild is skipped
    // quietly.
    ++sLookups;
    if (!file.Exists())
        return;
    goxPerformance::Item scope(goxPerformance::SCRIPT_CALL, eventName, std::wstring());
    goxTraceFlow::method(GOX_SITE, "goxKOVALogicEvent", "calling script file %s event %ls\n", file.GetPath().c_str(),
                         eventName.c_str());
    const host::ScriptUtils* scripts = host::QueryUtils<host::ScriptUtils>();
    std::unique_ptr<host::IScriptRunner> runner = scripts ? scripts->QueryScriptRunner(file) : nullptr;
    if (!runner) {
        goxAssert::method(GOX_SITE, "scriptRunner");
        return;
    }
    host::RunScriptParams params;
    // Both flags are read again for each run, so a value one script sets holds for the scripts run
    // after it.
    params.SetShowErrorAlert(sShowError);
    params.SetInvokeDebugger(sInvokeDebugger);
    // Errors inside the script are the host's to show; the event goes on either way.
    runner->RunFile(params);
    goxTraceFlow::method(GOX_SITE, "goxKOVALogicEvent", "done script file %s\n", file.GetPath().c_str());
}

// The host document that a page item's frame lies in; null when none.
host::UIDRef documentOf(const goxPageItem* item)
{
    const auto* helper = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr;
    return helper ? inKOVALogicUtils::getDocumentUIDRef(helper->getFrameUIDRef()) : host::UIDRef::gNull;
}

} // namespace ingoxKOVALogicEventFiles

goxScriptFolderObserver* goxScriptFolderObserver::it()
{
    // Created on demand, so a call after destroy() makes and subscribes a new observer.
    if (!ingoxKOVALogicEventFiles::sObserver)
        ingoxKOVALogicEventFiles::sObserver = std::make_unique<goxScriptFolderObserver>();
    return ingoxKOVALogicEventFiles::sObserver.get();
}

void goxScriptFolderObserver::destroy()
{
    // Deleting the observer runs its destructor, which takes it off the subject's list.
    ingoxKOVALogicEventFiles::sObserver.reset();
}

void goxScriptFolderObserver::update(Subject* subject)
{
    namespace files = ingoxKOVALogicEventFiles;
    // The first lookup calls this directly with the same subject a real change would pass, so both
    // take the same path.
    if (subject != goxProcessFolderChange::it())
        return;
    // The active entry goes with the old index.
    files::sActiveFileSetting = nullptr;
    files::sScriptFiles.clear();
    host::IDFile folder(goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kScriptsFolder)));
    // The host's own scripts folder is the fallback, used only when the process folder has no such
    // directory. A host path "/a/Scripts" gives "/a/Scripts/KOVAEventHandlers", with the slash
    // added only if it is absent.
    if (!files::isFolder(folder)) {
        host::IDFile scripts;
        const host::ScriptUtils* utils = host::QueryUtils<host::ScriptUtils>();
        if (utils && utils->GetScriptsFolder(scripts, 1) == 0) {
            std::string path = scripts.GetPath();
            if (!path.empty() && path.back() != '/')
                path += '/';
            folder = host::IDFile(path + "KOVAEventHandlers");
        }
    }
    // With neither folder present the index stays empty, and every handler lookup finds nothing
    // until the next rebuild.
    if (!files::isFolder(folder))
        return;
    MacFileSystemIterator walk;
    walk.setStartingPath(goxKOVAStringUtils::fromUTF8(folder.GetPath()), L"*");
    std::wstring entry;
    for (bool more = walk.findFirstFile(entry); more; more = walk.findNextFile(entry)) {
        if (walk.isDirectory(entry))
            continue;
        // For "/p/scripts/open.v2.jsx" the name becomes "open.v2.jsx" and, counted from the last
        // dot, the extension "jsx". The comparison is case-sensitive, so "open.JSX" is left out.
        const size_t slash = entry.rfind(L'/');
        const std::wstring name = slash == std::wstring::npos ? entry : entry.substr(slash + 1);
        const size_t dot = name.rfind(L'.');
        const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
        if (extension != L"jsx" && extension != L"jsxbin")
            continue;
        // Every rebuild starts from the starting filter again, so filter changes made by scripts
        // before a folder change are lost.
        files::sScriptFiles[name] = {host::IDFile(goxKOVAStringUtils::toUTF8(entry)), files::startingFilter()};
    }
}

ingoxKOVALogicEvent& ingoxKOVALogicEvent::instance()
{
    static ingoxKOVALogicEvent platform;
    return platform;
}

void ingoxKOVALogicEvent::startup()
{
    goxKOVALogicEvent::installPlatform(&instance());
}

void ingoxKOVALogicEvent::shutdown()
{
    namespace files = ingoxKOVALogicEventFiles;
    // Uninstalling hands back the platform that was in place. If that was a different one, it is
    // put back, so only this instance is ever removed.
    goxKOVALogicEvent::Platform* before = goxKOVALogicEvent::installPlatform(nullptr);
    if (before != &instance())
        goxKOVALogicEvent::installPlatform(before);
    goxScriptFolderObserver::destroy();
    files::sScriptFiles.clear();
    files::sActiveFileSetting = nullptr;
    files::sShowError = true;
    files::sInvokeDebugger = false;
    // A lookup after shutdown then builds the index and the observer anew.
    files::sFirstTime = true;
}

uint64_t ingoxKOVALogicEvent::scriptFileLookups()
{
    return ingoxKOVALogicEventFiles::sLookups;
}

goxPageItemIDData ingoxKOVALogicEvent::getDocumentRef(const goxDocument& document)
{
    const auto* helper = dynamic_cast<const inKOVADocumentHelper*>(document.getHelper());
    return helper ? goxPageItemIDData(helper->getDocumentRef()) : goxPageItemIDData();
}

void ingoxKOVALogicEvent::raisePlatformEvent(goxKOVALogicEvent& hub)
{
    namespace files = ingoxKOVALogicEventFiles;
    const std::wstring eventName = hub.getEventName(hub.getEvent());
    // A copy: a script may set the handler list of a later event while this one runs.
    const std::vector<std::wstring> handlers = hub.getEventHandlers();
    // The default handler stands in only for an empty list; a listed name that is not found does
    // not fall back to it.
    if (handlers.empty()) {
        files::getScriptFile(files::kDefaultHandler);
        if (files::sActiveFileSetting)
            files::handleScriptFile(eventName);
        else
            goxLogMessage::debug(GOX_SITE, "defaultHandler not found");
        return;
    }
    for (const std::wstring& name : handlers) {
        // Looked up again for each handler, since a script that just ran may have raised an event
        // that moved the active entry. A missing script is logged and the rest still run.
        files::getScriptFile(name);
        if (files::sActiveFileSetting)
            files::handleScriptFile(eventName);
        else
            goxLogMessage::debug(GOX_SITE, "%ls script handler not found", name.c_str());
    }
}

// Returns false for a name it does not answer and then leaves the value untouched. The filter
// names can be set but not read.
bool ingoxKOVALogicEvent::getPlatformValue(const goxKOVALogicEvent& hub, const std::wstring& name, std::wstring& value)
{
    namespace files = ingoxKOVALogicEventFiles;
    if (name == SHOW_ERROR) {
        value = files::sShowError ? L"1" : L"0";
        return true;
    }
    if (name == INVOKE_DEBUG) {
        value = files::sInvokeDebugger ? L"1" : L"0";
        return true;
    }
    if (name == PAGEITEM_ID) {
        const goxPageItem* item = hub.getPageItem();
        const auto* helper = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr;
        if (!helper)
            return false;
        // The frame's UID in decimal, so UID 345 reads as "345".
        value = std::to_wstring(helper->getFrameUIDRef().GetUID());
        return true;
    }
    return false;
}

bool ingoxKOVALogicEvent::setPlatformValue(goxKOVALogicEvent&, const std::wstring& name, const std::wstring& value)
{
    namespace files = ingoxKOVALogicEventFiles;
    if (name == SHOW_ERROR) {
        // Only "0" switches the flag off; any other text, even an empty one, switches it on.
        files::sShowError = value != L"0";
        return true;
    }
    if (name == INVOKE_DEBUG) {
        files::sInvokeDebugger = value != L"0";
        return true;
    }
    if (name == SET_EVENT_FILTER || name == CLEAR_EVENT_FILTER) {
        // Without an active script there is no filter to change, so the request is refused.
        // Otherwise it succeeds even when the event was already in the set or already absent.
        if (!files::sActiveFileSetting)
            return false;
        if (name == SET_EVENT_FILTER)
            files::sActiveFileSetting->second.insert(value);
        else
            files::sActiveFileSetting->second.erase(value);
        return true;
    }
    return false;
}

goxPageItemIDData ingoxKOVALogicEvent::getDocument(const goxKOVALogicEvent& hub) const
{
    // The document stored on the event wins, then the first list item whose frame lies in a
    // document, then the event's own page item. If none has one, the result wraps the null
    // reference.
    const host::UIDRef* stored = hub.getDocumentRef().getReference();
    if (stored && *stored != host::UIDRef::gNull)
        return goxPageItemIDData(*stored);
    if (const std::vector<goxTemplateItem*>* items = hub.getItemList()) {
        for (const goxTemplateItem* item : *items) {
            const host::UIDRef document = ingoxKOVALogicEventFiles::documentOf(item ? item->getPageItem() : nullptr);
            if (document != host::UIDRef::gNull)
                return goxPageItemIDData(document);
        }
    }
    return goxPageItemIDData(ingoxKOVALogicEventFiles::documentOf(hub.getPageItem()));
}
