#include "inKOVALogicStartupShutdown.h"

#include "goxLog.h"

void inKOVALogicStartupShutdown::Startup()
{
    goxLog::it()->initialise();
}

void inKOVALogicStartupShutdown::Shutdown()
{
    goxLog::it()->setShuttingDown(true);
}
