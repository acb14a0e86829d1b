#pragma once
// The UI's answers to the host's document and layout window signals: an observer attached to every
// new or opened document and detached before it closes, which renews the adornments of the page
// items that moving, resizing and changing commands touch; and, when a layout window opens, the
// layer version dialog (when the preferences ask for it) and the adornments of the front document.
#include <memory>
#include <string>
#include <vector>

#include "host/Signals.h"
#include "host/ui/Widget.h"

// The document observer (on the responder's boss under the observer interface).
class inKOVAUIObserver : public host::ui::Observer {
public:
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
};

// Names the services the responder answers, in this order: after a new document, after a
// document was opened, before a document closes, a layout window was opened.
class inKOVAUIServiceProvider : public host::IServiceProvider {
public:
    std::string GetName() const override { return "inKOVAUI Responder Service"; }
    host::ServiceID GetServiceID() const override { return host::kInvalidService; }
    void GetServiceIDs(std::vector<host::ServiceID>& serviceIDs) const override;
    bool HasMultipleIDs() const override { return true; }
    bool IsDefaultServiceProvider() const override { return false; }
    int32_t GetInstantiationPolicy() const override { return 0; }
};

class inKOVAUIResponder : public host::IResponder {
public:
    // The boss's observer; none models a boss without one.
    explicit inKOVAUIResponder(std::unique_ptr<inKOVAUIObserver> observer = std::make_unique<inKOVAUIObserver>())
        : fObserver(std::move(observer))
    {
    }
    void Respond(host::ISignalMgr* signalMgr) override;
    inKOVAUIObserver* queryObserver() const { return fObserver.get(); }

private:
    // Attaches or detaches the observer on the signal's document.
    void attach(host::ISignalMgr& signalMgr, bool attach);
    void layoutWindowOpened();

    std::unique_ptr<inKOVAUIObserver> fObserver;
};
