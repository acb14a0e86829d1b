#include "inKOVALogicStartupShutdown.h"

#include "goxCachedDocHelper.h"
#include "goxLog.h"
#include "goxPageFactory.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVAPageFactory.h"
#include "ingoxKOVALogicEvent.h"

void inKOVALogicStartupShutdown::Startup()
{
    goxLog::it()->initialise();
    goxPageFactory::install(&inKOVAPageFactory::instance());
    goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    ingoxKOVALogicEvent::startup();
}

void inKOVALogicStartupShutdown::Shutdown()
{
    goxLog::it()->setShuttingDown(true);
    // Generic code gets no more host objects once the plug-in is going away.
    if (goxPageFactory::installed() == &inKOVAPageFactory::instance())
        goxPageFactory::install(nullptr);
    if (goxCachedDocHelper::Factory::installed() == &inKOVACachedDocHelper::factory())
        goxCachedDocHelper::Factory::install(nullptr);
    // Events raised from now on run no scripts; the script index and its observer go too.
    ingoxKOVALogicEvent::shutdown();
}
