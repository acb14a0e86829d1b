#pragma once
// Host signals. Plug-ins register responders for services through their registrar, directly or
// through a service provider that names the services; a signal runs every responder registered for
// its service, in registration order. The signal manager carries the signal's data: the document
// (document signal data) or the link command (link command signal data).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/HostIDs.h"
#include "host/UIDRef.h"

namespace host {

class Command;
class Database;

using ServiceID = uint32_t;
inline constexpr ServiceID kInvalidService = 0;
inline constexpr ServiceID kAfterNewDocSignalResponderService = 0xE0C;
inline constexpr ServiceID kDuringOpenDocSignalResponderService = 0xE0E;
inline constexpr ServiceID kAfterOpenDocSignalResponderService = 0xE0F;
inline constexpr ServiceID kBeforeCloseDocSignalResponderService = 0xE19;
inline constexpr ServiceID kOpenLayoutSignalResponderService = 0x1D005;
inline constexpr ServiceID kBeforeUpdateLinkSignalResponderService = 0x8C22;
inline constexpr ServiceID kAfterUpdateLinkSignalResponderService = 0x8C23;

// The document a document signal is about (0xE1E).
class DocumentSignalData {
public:
    static constexpr InterfaceID kIID = 0xE1E;
    UIDRef GetDocument() const { return fDocument; }
    UIDRef fDocument;
};

// The command of a link signal (0x8C26): its item list holds the links.
class LinkCmdSignalData {
public:
    static constexpr InterfaceID kIID = 0x8C26;
    const Command* GetCommand() const { return fCommand; }
    const Command* fCommand = nullptr;
};

class ISignalMgr {
public:
    ServiceID GetSignalID() const { return fSignal; }
    // The signal's data; null when the signal carries none of that kind.
    const DocumentSignalData* QueryDocumentSignalData() const { return fHasDocument ? &fDocument : nullptr; }
    const LinkCmdSignalData* QueryLinkCmdSignalData() const { return fLink.fCommand ? &fLink : nullptr; }

    static ISignalMgr forDocument(ServiceID signal, const UIDRef& document);
    static ISignalMgr forLinkCommand(ServiceID signal, const Command* command);

private:
    ServiceID fSignal = kInvalidService;
    bool fHasDocument = false;
    DocumentSignalData fDocument;
    LinkCmdSignalData fLink;
};

class IResponder {
public:
    virtual ~IResponder() = default;
    virtual void Respond(ISignalMgr* signalMgr) = 0;
};

// Names the services its responder answers: one (GetServiceID), or several (HasMultipleIDs,
// GetServiceIDs).
class IServiceProvider {
public:
    virtual ~IServiceProvider() = default;
    virtual std::string GetName() const = 0;
    virtual ServiceID GetServiceID() const = 0;
    virtual void GetServiceIDs(std::vector<ServiceID>& serviceIDs) const = 0;
    virtual bool HasMultipleIDs() const = 0;
    virtual bool IsDefaultServiceProvider() const = 0;
    virtual int32_t GetInstantiationPolicy() const = 0;
};

} // namespace host
