#include "inKOVALogicStartupShutdown.h"

#include "goxCachedDoc.h"
#include "goxCachedDocHelper.h"
#include "goxFetchFolder.h"
#include "goxLog.h"
#include "goxPageFactory.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVAPageFactory.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "inKOVACompatUtils.h"
#include "host/Adornments.h"
#include "inKOVALogicCmd.h"
#include "inKOVALogicID.h"
#include "inKOVALogicResponder.h"
#include "ingoxKOVALogicEvent.h"

void inKOVALogicStartupShutdown::Startup()
{
    goxLog::it()->initialise();
    goxCachedDoc::startup();
    // Only the server edition answers its interface; there the host switches to its server
    // behaviour. A desktop host, or no session, is normal.
    if (host::Session* session = inKOVACompatUtils::getCurrentISession()) {
        if (auto* serverEdition = dynamic_cast<host::IServerEdition*>(session->queryInterface(host::IID_ISERVEREDITION)))
            serverEdition->SetServerBehaviour(true);
    }
    goxPageFactory::install(&inKOVAPageFactory::instance());
    goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    ingoxKOVALogicEvent::startup();
}

void inKOVALogicStartupShutdown::Shutdown()
{
    goxLog::it()->setShuttingDown(true);
    // The cached documents stay open; only the cache forgets them.
    goxCachedDoc::shutdownCache();
    // What this process fetched goes with it: no other process of the folder uses it.
    goxFetchFolder::removeOwn();
    // The frame data kept from the last link update go with the plug-in.
    inKOVALogicResponder::reset();
    // Generic code gets no more host objects once the plug-in is going away.
    if (goxPageFactory::installed() == &inKOVAPageFactory::instance())
        goxPageFactory::install(nullptr);
    if (goxCachedDocHelper::Factory::installed() == &inKOVACachedDocHelper::factory())
        goxCachedDocHelper::Factory::install(nullptr);
    // Events raised from now on run no scripts; the script index and its observer go too.
    ingoxKOVALogicEvent::shutdown();
    // The application-level commands are no longer offered once the plug-in goes away.
    if (host::Session* session = inKOVACompatUtils::getCurrentISession())
        if (session->queryUtility(IinKOVALogicCmd::kIID) == &inKOVALogicCmd::instance())
            session->installUtility(IinKOVALogicCmd::kIID, nullptr);
    // Nor is its adornment drawn: its code goes with the plug-in.
    host::AdornmentRegistry::unregisterAdornment(kinKOVALogicAdornmentBoss);
}
