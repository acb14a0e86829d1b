#pragma once
// The logic plug-in's host signal services: the link responder keeps the frames' server data
// through link updates, its service provider names the two link signals, and the document
// responder warns about documents last saved on another platform and relinks their images to the
// server's assets while they open.
#include <map>
#include <string>
#include <vector>

#include "goxKOVAPageItemDataHolder.h"
#include "host/Signals.h"
#include "host/UIDList.h"
#include "host/UIDRef.h"

class inKOVALogicServiceProvider : public host::IServiceProvider {
public:
    std::string GetName() const override { return "inKOVALogic Service Provider"; }
    host::ServiceID GetServiceID() const override { return host::kInvalidService; }
    void GetServiceIDs(std::vector<host::ServiceID>& serviceIDs) const override;
    bool HasMultipleIDs() const override { return true; }
    bool IsDefaultServiceProvider() const override { return false; }
    int32_t GetInstantiationPolicy() const override { return 0; }
};

class inKOVALogicResponder : public host::IResponder {
public:
    void Respond(host::ISignalMgr* signalMgr) override;
    // The object (frame) and resource of the link at that index of the list, both in the list's
    // database; the outputs stay as they were when the link or its link interface is missing.
    static void getLinkInfo(const host::UIDList& links, uint32_t index, host::UIDRef& object, host::UIDRef& resource);
    // Forgets the data kept from the last update (the plug-in unloads).
    static void reset();

private:
    void beforeUpdate(host::ISignalMgr* signalMgr);
    void afterUpdate(host::ISignalMgr* signalMgr);
};

class inKOVALogicDocResponder : public host::IResponder {
public:
    void Respond(host::ISignalMgr* signalMgr) override;

private:
    void duringOpen(host::ISignalMgr* signalMgr);
};
