#pragma once
// The logic plug-in's start-up and shutdown service: brings the log up and installs the host
// layer's page factory and cached document helper factory when the host has started; stops the
// log's background checks and uninstalls the factories when it quits.
#include "host/PlugInManager.h"

class inKOVALogicStartupShutdown : public host::IStartupShutdownService {
public:
    // Initialises the process-wide log (reads its options, rotates the cycling files, writes
    // what was queued), starts the document cache, switches the server edition's server
    // behaviour on (only a server edition answers its interface), and installs the page factory and the cached document helper factory.
    void Startup() override;
    // Sets the log's shut-down flag (the options file is no longer looked at), empties the
    // document cache without closing its documents, and uninstalls both factories.
    void Shutdown() override;
};
