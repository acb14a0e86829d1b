#pragma once
// The logic plug-in's start-up and shutdown service: brings the log up when the host has
// started, and stops the log's background checks when it quits.
#include "host/PlugInManager.h"

class inKOVALogicStartupShutdown : public host::IStartupShutdownService {
public:
    // Initialises the process-wide log (reads its options, rotates the cycling files, writes
    // what was queued).
    void Startup() override;
    // Sets the log's shut-down flag: the options file is no longer looked at.
    void Shutdown() override;
};
