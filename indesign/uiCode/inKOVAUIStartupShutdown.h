#pragma once
// The UI plug-in's start-up and shutdown service. Its boss also carries the plug-in's command
// interceptor, which start-up installs in the host's command processor and shutdown removes.
#include <memory>

#include "host/PlugInManager.h"
#include "inKOVAUICommandInterceptor.h"

class inKOVAUIStartupShutdown : public host::IStartupShutdownService {
public:
    // The boss's interceptor; none stands for a boss that lacks it.
    explicit inKOVAUIStartupShutdown(std::unique_ptr<inKOVAUICommandInterceptor> interceptor =
                                         std::make_unique<inKOVAUICommandInterceptor>());
    // Initialises the plug-in's log, schedules the start-up command (which opens the connect
    // dialog once the host has started) and installs the interceptor.
    void Startup() override;
    // Removes the interceptor; the log stays open and no model is cleared.
    void Shutdown() override;

    // The interceptor as the boss answers for 0x100A; null when the boss lacks it.
    host::ICommandInterceptor* queryInterceptor() const { return fInterceptor.get(); }

private:
    std::unique_ptr<inKOVAUICommandInterceptor> fInterceptor;
};
