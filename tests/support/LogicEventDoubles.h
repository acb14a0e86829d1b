#pragma once
// Doubles around the logic event hub: an observer and a platform (the host's scripts and values)
// that record the events they saw and can act during an event, and a value handler answering
// fixed names. The observer and the platform attach or install themselves for their lifetime.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Observer.h"
#include "goxKOVALogicEvent.h"
#include "host/UIDRef.h"

namespace kovatest {

using EventAction = std::function<void(goxKOVALogicEvent&)>;

class EventObserverDouble : public Observer {
public:
    EventObserverDouble() { addSubject(&goxKOVALogicEvent::it()); }
    void update(Subject*) override
    {
        goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
        seen.push_back(hub.getEventName(hub.getEvent()));
        if (action)
            action(hub);
    }

    std::vector<std::wstring> seen;
    EventAction action;
};

// Stands for the host's side: documents get the reference of a fake database with a UID per
// document; raising records the event's name and runs `script`; values answer from `values`
// and record what is set.
class EventPlatformDouble : public goxKOVALogicEvent::Platform {
public:
    EventPlatformDouble() : fBefore(goxKOVALogicEvent::installPlatform(this)) {}
    ~EventPlatformDouble() override { goxKOVALogicEvent::installPlatform(fBefore); }
    EventPlatformDouble(const EventPlatformDouble&) = delete;
    EventPlatformDouble& operator=(const EventPlatformDouble&) = delete;

    // The reference the platform gives for a document with that UID.
    static goxPageItemIDData reference(host::UID uid) { return goxPageItemIDData(host::UIDRef(database(), uid)); }
    void give(const goxDocument& document, host::UID uid) { fUIDs[&document] = uid; }

    goxPageItemIDData getDocumentRef(const goxDocument& document) override
    {
        const auto found = fUIDs.find(&document);
        return found == fUIDs.end() ? goxPageItemIDData() : reference(found->second);
    }
    void raisePlatformEvent(goxKOVALogicEvent& hub) override
    {
        raised.push_back(hub.getEventName(hub.getEvent()));
        if (script)
            script(hub);
    }
    bool getPlatformValue(const goxKOVALogicEvent&, const std::wstring& name, std::wstring& value) override
    {
        const auto found = values.find(name);
        if (found == values.end())
            return false;
        value = found->second;
        return true;
    }
    bool setPlatformValue(goxKOVALogicEvent&, const std::wstring& name, const std::wstring& value) override
    {
        if (!values.count(name))
            return false;
        values[name] = value;
        return true;
    }
    goxPageItemIDData getDocument(const goxKOVALogicEvent& hub) const override { return hub.getDocumentRef(); }

    std::vector<std::wstring> raised;
    EventAction script;
    std::map<std::wstring, std::wstring> values;  // the names the host answers and takes

private:
    static host::Database* database() { return reinterpret_cast<host::Database*>(&databaseTag()); }
    static int& databaseTag()
    {
        static int tag = 0;
        return tag;
    }

    goxKOVALogicEvent::Platform* fBefore;
    std::map<const goxDocument*, host::UID> fUIDs;
};

// Answers and takes the names of its map; refuses to set the names in `refused`.
class ValueHandlerDouble : public goxKOVALogicEvent::ValueHandler {
public:
    std::pair<bool, std::wstring> getValue(const std::wstring& name) const override
    {
        const auto found = values.find(name);
        return found == values.end() ? std::pair<bool, std::wstring>(false, L"") : std::make_pair(true, found->second);
    }
    int setValue(const std::wstring& name, const std::wstring& value) override
    {
        if (refused.count(name))
            return 2;
        if (!values.count(name))
            return 0;
        values[name] = value;
        return 1;
    }

    std::map<std::wstring, std::wstring> values;
    std::map<std::wstring, bool> refused;
};

}  // namespace kovatest
