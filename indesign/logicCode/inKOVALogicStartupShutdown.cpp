#include "inKOVALogicStartupShutdown.h"

#include "goxLog.h"
#include "goxPageFactory.h"
#include "inKOVAPageFactory.h"

void inKOVALogicStartupShutdown::Startup()
{
    goxLog::it()->initialise();
    goxPageFactory::install(&inKOVAPageFactory::instance());
}

void inKOVALogicStartupShutdown::Shutdown()
{
    goxLog::it()->setShuttingDown(true);
    // Generic code gets no more host objects once the plug-in is going away.
    if (goxPageFactory::installed() == &inKOVAPageFactory::instance())
        goxPageFactory::install(nullptr);
}
