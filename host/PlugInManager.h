#pragma once
// Plug-in loading. A plug-in is a shared module with one exported C entry, GetPlugIn, which the
// host calls once, right after loading, with a registrar: through it the plug-in names itself and
// registers its implementations, its start-up and shutdown services, and (through the session's
// class registry) its classes, components and commands. Plug-ins meet each other only through
// what they register. Modules are unloaded when the session ends.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Signals.h"
#include "host/scripting/Scripting.h"

namespace host {

class Session;
namespace ui {
class WidgetInterface;
class SelectionInterface;
struct LayoutResource;
} // namespace ui

using ImplementationID = uint32_t;

// Called by the host once when it has started, and once when it quits.
class IStartupShutdownService {
public:
    virtual ~IStartupShutdownService() = default;
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};

class PlugInRegistrar;
// The type of a plug-in's entry; false refuses the load (the registrar's error says why).
using GetPlugInFunction = bool (*)(PlugInRegistrar& registrar);
inline constexpr const char* kPlugInEntryName = "GetPlugIn";

class PlugInManager;

class PlugInRegistrar {
public:
    Session& session() { return fSession; }
    // The plug-in's name and the prefix of its IDs.
    void setName(const std::string& name, uint32_t idPrefix);
    // Refused (false) when the ID is already registered, by this plug-in or another.
    bool registerImplementation(ImplementationID id, const std::string& name);
    void addStartupShutdownService(ImplementationID id, std::unique_ptr<IStartupShutdownService> service);
    void setError(const std::string& error) { fError = error; }
    // The module's UI (host/ui): widget classes derived from the host's kinds, implementations
    // (controllers, observers, event handlers, custom views) added to widget classes by interface
    // ID, and layouts. Forgotten before the module unloads.
    bool defineWidgetClass(uint32_t classID, uint32_t baseClass, const std::string& name);
    bool addWidgetInterface(uint32_t widgetClass, uint32_t iid,
                            std::function<std::unique_ptr<ui::WidgetInterface>()> factory);
    bool registerLayout(const ui::LayoutResource& layout);
    // An interface on the selection bosses (host/ui/Selection.h): kind -1 the abstract selection
    // (an abstract suite), 0 layout, 1 text, 2 table (concrete suites, selection extensions).
    bool addSelectionInterface(int32_t kind, uint32_t iid,
                               std::function<std::unique_ptr<ui::SelectionInterface>()> factory);
    // A script provider with its dictionary: the script classes and elements it serves
    // (host/scripting/Scripting.h). Registers the implementation ID too; refused like it.
    bool addScriptProvider(ImplementationID id, const std::string& name, std::unique_ptr<CScriptProvider> provider,
                           std::vector<ScriptClassInfo> dictionary);
    // The texts of the plug-in's error codes from first to last, which scripts see as the
    // message of an error with such a code.
    void addErrorStringService(ErrorCode first, ErrorCode last, std::map<ErrorCode, std::u16string> texts);
    // A service object for the codes from first to last, asked for a code's text at every lookup
    // (CErrorStringService). Kept until the plug-in is forgotten.
    void addErrorStringService(ErrorCode first, ErrorCode last, std::unique_ptr<CErrorStringService> service);
    // A responder for one service (its implementation ID is registered on its own).
    void addResponder(ServiceID service, std::shared_ptr<IResponder> responder);
    // A service provider: the responder answers the services it names (one, or several when it
    // has multiple IDs), in the provider's order.
    void addServiceProvider(std::unique_ptr<IServiceProvider> provider, std::shared_ptr<IResponder> responder);

private:
    friend class PlugInManager;
    PlugInRegistrar(Session& session, PlugInManager& manager, size_t index)
        : fSession(session), fManager(manager), fIndex(index) {}
    Session& fSession;
    PlugInManager& fManager;
    size_t fIndex;
    std::string fError;
};

class PlugInManager {
public:
    struct PlugIn {
        std::string path;
        std::string name;
        uint32_t idPrefix = 0;
        std::vector<ImplementationID> implementations;
        std::vector<std::unique_ptr<IStartupShutdownService>> services;
        std::vector<ScriptProviderRegistration> scriptProviders;
        std::vector<ErrorStringService> errorStrings;
        struct ErrorServiceRange {
            ErrorCode first = 0;
            ErrorCode last = 0;
            std::unique_ptr<CErrorStringService> service;
        };
        std::vector<ErrorServiceRange> errorServices;
        struct ResponderEntry {
            ServiceID service = kInvalidService;
            std::shared_ptr<IResponder> responder;
        };
        std::vector<ResponderEntry> responders;
        std::vector<std::unique_ptr<IServiceProvider>> serviceProviders;
        bool started = false;
    };

    explicit PlugInManager(Session& session) : fSession(session) {}
    ~PlugInManager();
    PlugInManager(const PlugInManager&) = delete;
    PlugInManager& operator=(const PlugInManager&) = delete;

    // Loads the module at the path and calls its entry once. A module loaded before answers true
    // without a second call. False with a message naming the file when the module cannot be
    // loaded, has no entry, or its entry refuses; nothing of it stays registered then.
    bool load(const std::string& path, std::string& error);
    // Calls the entry of a plug-in linked into the program (tests, benchmarks) as a module's
    // entry is called; a second call with the same name answers true without calling it again.
    bool loadLinked(const std::string& name, GetPlugInFunction entry, std::string& error);
    // Runs the start-up services of the plug-ins not started yet, in loading order.
    void startup();
    // Runs the shutdown services of the started plug-ins, in reverse loading order.
    void shutdown();
    // Shuts down, forgets the registrations and unloads every module. With `processExiting` the
    // plug-ins' services are not called (their static objects may be gone already).
    void unloadAll(bool processExiting = false);

    const std::vector<std::unique_ptr<PlugIn>>& plugIns() const { return fPlugIns; }
    const PlugIn* find(const std::string& name) const;
    // Called before modules unload (not when the process exits), e.g. to drop what holds their code.
    void addUnloadHook(std::function<void()> hook) { fUnloadHooks.push_back(std::move(hook)); }
    // The name of a registered implementation; empty when none has the ID.
    std::string implementationName(ImplementationID id) const;
    // Runs the responders of the signal's service: plug-ins in loading order, each plug-in's in
    // registration order.
    void signal(ISignalMgr& signalMgr);
    // Changes whenever plug-ins are loaded or forgotten (what they registered may have changed).
    uint64_t generation() const { return fGeneration; }

private:
    friend class PlugInRegistrar;
    Session& fSession;
    std::vector<std::unique_ptr<PlugIn>> fPlugIns;
    std::map<ImplementationID, std::string> fImplementations;
    std::vector<std::function<void()>> fUnloadHooks;
    uint64_t fGeneration = 0;
    // Module handles, closed only after everything a module made is gone.
    std::vector<void*> fHandles;
};

} // namespace host
