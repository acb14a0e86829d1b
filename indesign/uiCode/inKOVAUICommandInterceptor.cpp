/*
 * Watches the commands the host processes and has the server facade drop its cached icons when the
 * interface preferences are set, while leaving every command to the host.
 */
#include "inKOVAUICommandInterceptor.h"

#include "goxUIDBFacade.h"
#include "host/Command.h"
#include "inKOVAStringUtils.h"
#include "inKOVAUIID.h"

host::ICommandInterceptor::InterceptResult inKOVAUICommandInterceptor::InterceptProcessCommand(host::Command* command)
{
    // The creator is tested first, so the name is converted only for commands of that one creator.
    if (!command || command->GetCreatorID() != kHostUIPrefsCmdCreatorID)
        return kNotHandled;
    // The name read as the host's string, not translated, compared in full and case by case.
    const std::wstring name = inKOVAStringUtils::toStdWstring(host::PMString(command->GetName()), false);
    if (name == L"Set UserInterface Prefs")
        goxUIDBFacade::it()->clearIconCache();
    // Returned for the matching command too: the host must still carry it out.
    return kNotHandled;
}

host::ICommandInterceptor::InterceptResult inKOVAUICommandInterceptor::InterceptScheduleCommand(host::Command*)
{
    return kNotHandled;
}

host::ICommandInterceptor::InterceptResult inKOVAUICommandInterceptor::InterceptExecuteDynamic(host::Command*)
{
    return kNotHandled;
}

host::ICommandInterceptor::InterceptResult inKOVAUICommandInterceptor::InterceptExecuteImmediate(host::Command*)
{
    return kNotHandled;
}
