/*
 * Loads plug-ins from shared modules or linked entries and keeps what each one registers in a
 * record of its own, in loading order. Both load paths append the record before calling the entry,
 * because the registrar writes into it by index, and they remove it again when the entry refuses.
 * startup, shutdown and signal then walk the records. Module handles are kept apart from the
 * records, since the objects in a record may run module code until they are destroyed.
 */
#include "host/PlugInManager.h"

#include <dlfcn.h>

#include <filesystem>

namespace host {

void PlugInRegistrar::setName(const std::string& name, uint32_t idPrefix)
{
    PlugInManager::PlugIn& plugIn = *fManager.fPlugIns[fIndex];
    plugIn.name = name;
    plugIn.idPrefix = idPrefix;
}

bool PlugInRegistrar::registerImplementation(ImplementationID id, const std::string& name)
{
    // emplace leaves an existing entry untouched. The ID joins the plug-in's own list only on
    // success, so undoing a refused load cannot erase an ID that another plug-in registered first.
    if (!fManager.fImplementations.emplace(id, name).second)
        return false;
    fManager.fPlugIns[fIndex]->implementations.push_back(id);
    return true;
}

void PlugInRegistrar::addStartupShutdownService(ImplementationID id, std::unique_ptr<IStartupShutdownService> service)
{
    (void)id;
    if (service)
        fManager.fPlugIns[fIndex]->services.push_back(std::move(service));
}

bool PlugInRegistrar::addScriptProvider(ImplementationID id, const std::string& name,
                                        std::unique_ptr<CScriptProvider> provider,
                                        std::vector<ScriptClassInfo> dictionary)
{
    // The provider is tested first, so a null one does not use up the implementation ID.
    if (!provider || !registerImplementation(id, name))
        return false;
    ScriptProviderRegistration registration;
    registration.implementation = id;
    registration.provider = std::move(provider);
    registration.dictionary = std::move(dictionary);
    fManager.fPlugIns[fIndex]->scriptProviders.push_back(std::move(registration));
    ++fManager.fGeneration;
    return true;
}

void PlugInRegistrar::addErrorStringService(ErrorCode first, ErrorCode last, std::map<ErrorCode, std::u16string> texts)
{
    fManager.fPlugIns[fIndex]->errorStrings.push_back({first, last, std::move(texts)});
    ++fManager.fGeneration;
}

void PlugInRegistrar::addErrorStringService(ErrorCode first, ErrorCode last, std::unique_ptr<CErrorStringService> service)
{
    if (!service)
        return;
    fManager.fPlugIns[fIndex]->errorServices.push_back({first, last, std::move(service)});
    ++fManager.fGeneration;
}

void PlugInRegistrar::addResponder(ServiceID service, std::shared_ptr<IResponder> responder)
{
    // A null responder or the invalid service is dropped without a report, also when
    // addServiceProvider passes it on.
    if (responder && service != kInvalidService)
        fManager.fPlugIns[fIndex]->responders.push_back({service, std::move(responder)});
}

void PlugInRegistrar::addServiceProvider(std::unique_ptr<IServiceProvider> provider, std::shared_ptr<IResponder> responder)
{
    if (!provider || !responder)
        return;
    std::vector<ServiceID> services;
    if (provider->HasMultipleIDs())
        provider->GetServiceIDs(services);
    else
        services.push_back(provider->GetServiceID());
    // The entries share one responder: a provider naming three services adds three entries, and a
    // signal for one of them matches that entry alone.
    for (ServiceID service : services)
        addResponder(service, responder);
    fManager.fPlugIns[fIndex]->serviceProviders.push_back(std::move(provider));
}

void PlugInManager::signal(ISignalMgr& signalMgr)
{
    // Copied first: a responder may load or forget plug-ins.
    std::vector<std::shared_ptr<IResponder>> responders;
    for (const auto& plugIn : fPlugIns)
        for (const PlugIn::ResponderEntry& entry : plugIn->responders)
            if (entry.service == signalMgr.GetSignalID())
                responders.push_back(entry.responder);
    // The shared pointers keep each responder alive through this loop even if its plug-in's record
    // is removed meanwhile.
    for (const auto& responder : responders)
        responder->Respond(&signalMgr);
}

ISignalMgr ISignalMgr::forDocument(ServiceID signal, const UIDRef& document)
{
    ISignalMgr mgr;
    mgr.fSignal = signal;
    mgr.fHasDocument = true;
    mgr.fDocument.fDocument = document;
    return mgr;
}

ISignalMgr ISignalMgr::forLinkCommand(ServiceID signal, const Command* command)
{
    ISignalMgr mgr;
    mgr.fSignal = signal;
    mgr.fLink.fCommand = command;
    return mgr;
}

PlugInManager::~PlugInManager()
{
    // The services are module code: they go before the modules. Whatever else holds module code
    // (registry entries, components) belongs to the session and is gone by now.
    fPlugIns.clear();
    fImplementations.clear();
    // Newest first, so a module is closed before those loaded ahead of it, which it may depend on.
    for (auto it = fHandles.rbegin(); it != fHandles.rend(); ++it)
        ::dlclose(*it);
}

bool PlugInManager::load(const std::string& path, std::string& error)
{
    error.clear();
    std::error_code ec;
    // Resolving links and dot segments gives two spellings of one file the same path, so the entry
    // is not called twice. If resolving fails, the result is empty and the file test below reports
    // it.
    const std::string canonical = std::filesystem::weakly_canonical(path, ec).string();
    for (const auto& p : fPlugIns)
        if (p->path == canonical)
            return true;
    if (path.empty() || !std::filesystem::is_regular_file(canonical, ec)) {
        error = "Cannot load plug-in \"" + path + "\": no such file";
        return false;
    }
    // RTLD_NOW makes an unresolved symbol fail here, with a message, instead of at a later call.
    // RTLD_LOCAL keeps a module's symbols from being used to resolve those of modules loaded
    // later.
    void* handle = ::dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is called once and the result kept. It can
        // be null.
        const char* why = ::dlerror();
        error = "Cannot load plug-in \"" + path + "\": " + (why ? why : "unknown error");
        return false;
    }
    auto entry = reinterpret_cast<GetPlugInFunction>(::dlsym(handle, kPlugInEntryName));
    if (!entry) {
        ::dlclose(handle);
        error = "Plug-in \"" + path + "\" has no entry " + kPlugInEntryName;
        return false;
    }
    auto plugIn = std::make_unique<PlugIn>();
    plugIn->path = canonical;
    // The record must be in the list before the registrar is made, which takes its index: the
    // third plug-in gets index 2.
    fPlugIns.push_back(std::move(plugIn));
    PlugInRegistrar registrar(fSession, *this, fPlugIns.size() - 1);
    if (!entry(registrar)) {
        // The IDs are erased while the record still exists, because its list is the only note of
        // which ones this plug-in added.
        for (ImplementationID id : fPlugIns.back()->implementations)
            fImplementations.erase(id);
        fPlugIns.pop_back();
        // A refusal counts as a change too: the registrations could be seen while the entry ran.
        ++fGeneration;
        // Nothing the entry made may outlive the module, so it stays loaded until the end.
        fHandles.push_back(handle);
        error = "Plug-in \"" + path + "\" refused to load" + (registrar.fError.empty() ? "" : ": " + registrar.fError);
        return false;
    }
    fHandles.push_back(handle);
    ++fGeneration;
    return true;
}

bool PlugInManager::loadLinked(const std::string& name, GetPlugInFunction entry, std::string& error)
{
    error.clear();
    // The prefix keeps linked plug-ins apart from module files in the shared path field: "Demo" is
    // stored as "linked:Demo". It is this key, not the name given to setName, that detects a
    // second call.
    const std::string path = "linked:" + name;
    for (const auto& p : fPlugIns)
        if (p->path == path)
            return true;
    if (!entry) {
        error = "Plug-in \"" + name + "\" has no entry";
        return false;
    }
    auto plugIn = std::make_unique<PlugIn>();
    plugIn->path = path;
    fPlugIns.push_back(std::move(plugIn));
    PlugInRegistrar registrar(fSession, *this, fPlugIns.size() - 1);
    const bool accepted = entry(registrar);
    // Counted before the answer is looked at, so accepted and refused entries both change the
    // generation.
    ++fGeneration;
    if (!accepted) {
        for (ImplementationID id : fPlugIns.back()->implementations)
            fImplementations.erase(id);
        fPlugIns.pop_back();
        error = "Plug-in \"" + name + "\" refused to load" + (registrar.fError.empty() ? "" : ": " + registrar.fError);
        return false;
    }
    return true;
}

void PlugInManager::startup()
{
    for (const auto& p : fPlugIns) {
        if (p->started)
            continue;
        // Set before the services run, so a service that leads back to startup does not start its
        // own plug-in again.
        p->started = true;
        for (const auto& service : p->services)
            service->Startup();
    }
}

void PlugInManager::shutdown()
{
    // Plug-ins stop in the reverse of their starting order, so a later one can still use an
    // earlier one while it stops. Within one plug-in the services keep their registration order.
    for (auto it = fPlugIns.rbegin(); it != fPlugIns.rend(); ++it) {
        if (!(*it)->started)
            continue;
        (*it)->started = false;
        for (const auto& service : (*it)->services)
            service->Shutdown();
    }
}

void PlugInManager::unloadAll(bool processExiting)
{
    // The hooks run after the shutdown services but before the records go, so they can still look
    // up what was registered. When the process is exiting, both are skipped.
    if (!processExiting) {
        shutdown();
        for (const auto& hook : fUnloadHooks)
            hook();
    }
    // Only the registrations are dropped here. The modules stay mapped until the destructor closes
    // their handles, so objects held elsewhere still have their code. With no record left to
    // match, loading the same path again calls its entry again.
    fPlugIns.clear();
    fImplementations.clear();
    ++fGeneration;
}

const PlugInManager::PlugIn* PlugInManager::find(const std::string& name) const
{
    // If two plug-ins share a name, the one loaded first is found.
    for (const auto& p : fPlugIns)
        if (p->name == name)
            return p.get();
    return nullptr;
}

std::string PlugInManager::implementationName(ImplementationID id) const
{
    auto it = fImplementations.find(id);
    return it == fImplementations.end() ? std::string() : it->second;
}

} // namespace host
