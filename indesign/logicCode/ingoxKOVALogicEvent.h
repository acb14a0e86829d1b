#pragma once
// The host's side of the logic event hub: the document of an event as a host reference, the
// event handler scripts (".jsx", ".jsxbin") of the process folder's "scripts" folder run through
// the host's script utilities, and the host values a running script reads and sets ("showError",
// "invokeDebug", "setEventFilter", "clearEventFilter", "pageItemID").
//
// The script files are indexed by name at the first lookup and again whenever the process folder
// changes; each file keeps an event filter, which starts with the three events raised for every
// picked item, table row and table mount. A handler name the server gives is only ever looked up
// in that index, never made into a path.
#include <cstdint>
#include <string>

#include "goxKOVALogicEvent.h"

class ingoxKOVALogicEvent : public goxKOVALogicEvent::Platform {
public:
    static ingoxKOVALogicEvent& instance();

    // Installed at start-up; shutdown uninstalls it, drops the index and the folder observer, and
    // brings the process-wide script settings back to their start.
    static void startup();
    static void shutdown();
    // How often script files or their folder were looked up on disk since start-up.
    static uint64_t scriptFileLookups();

    goxPageItemIDData getDocumentRef(const goxDocument& document) override;
    void raisePlatformEvent(goxKOVALogicEvent& hub) override;
    bool getPlatformValue(const goxKOVALogicEvent& hub, const std::wstring& name, std::wstring& value) override;
    bool setPlatformValue(goxKOVALogicEvent& hub, const std::wstring& name, const std::wstring& value) override;
    goxPageItemIDData getDocument(const goxKOVALogicEvent& hub) const override;

    static const std::wstring SHOW_ERROR;
    static const std::wstring INVOKE_DEBUG;
    static const std::wstring SET_EVENT_FILTER;
    static const std::wstring CLEAR_EVENT_FILTER;
    static const std::wstring PAGEITEM_ID;
};
