#include "inKOVAUIStartupShutdown.h"

#include "goxFetchFolder.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "host/CmdUtils.h"
#include "host/Session.h"
#include "inKOVAUIID.h"
#include "inKOVAUIServices.h"

namespace {

// The start-up and the toggle-structure-view commands run first among the scheduled commands.
constexpr int32_t kStartupCmdPriority = 0;

} // namespace

inKOVAUIStartupShutdown::inKOVAUIStartupShutdown(std::unique_ptr<inKOVAUICommandInterceptor> interceptor)
    : fInterceptor(std::move(interceptor))
{
}

void inKOVAUIStartupShutdown::Startup()
{
    goxLog::it()->initialise();
    // The logic plug-in finds the UI's services on the utilities boss while the UI runs.
    host::Session::current().installUtility(IinKOVAUIServices::kIID, &inKOVAUIServices::instance());
    std::unique_ptr<host::Command> startup = host::CmdUtils::CreateCommand(kinKOVAUIStartupCmdBoss);
    if (!startup) {
        goxAssert::method(GOX_SITE, "startup");
        return;
    }
    // The host runs it from its queue once it has started; nobody waits for the dialog.
    host::CmdUtils::ScheduleCommand(std::move(startup), kStartupCmdPriority);
    host::ICommandInterceptor* cmdInterceptor = queryInterceptor();
    if (!cmdInterceptor) {
        goxAssert::method(GOX_SITE, "cmdInterceptor");
        return;
    }
    host::CommandProcessor* proc = &host::Session::current().commands();
    proc->InstallInterceptor(cmdInterceptor);
}

void inKOVAUIStartupShutdown::Shutdown()
{
    // The log categories this plug-in met since its options were last written are kept.
    goxLog::it()->saveAddedRules();
    // The pictures this plug-in fetched go with it.
    goxFetchFolder::removeOwn();
    // The logic plug-in's alerts no longer reach the UI once it goes.
    host::Session& session = host::Session::current();
    if (session.queryUtility(IinKOVAUIServices::kIID) == &inKOVAUIServices::instance())
        session.installUtility(IinKOVAUIServices::kIID, nullptr);
    host::ICommandInterceptor* cmdInterceptor = queryInterceptor();
    if (!cmdInterceptor) {
        goxAssert::method(GOX_SITE, "cmdInterceptor");
        return;
    }
    host::Session::current().commands().DeinstallInterceptor(cmdInterceptor);
}
