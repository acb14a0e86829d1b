#include "inKOVALogicDeleteFileCmd.h"

#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "host/StringData.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicID.h"

inKOVALogicDeleteFileCmd::inKOVALogicDeleteFileCmd() : Command(kinKOVALogicDeleteFileCmdBoss)
{
    SetName(u"0xa7a00kKOVALogicDeleteLocalCopyCmdKey");
}

void inKOVALogicDeleteFileCmd::Do()
{
    const host::StringData* path = query<host::StringData>();
    if (!path) {
        goxAssert::method(GOX_SITE, "stringData");
        return;
    }
    // A file that cannot be deleted (or is not there) is no error of the command.
    inKOVACompatUtils::deleteFile(goxKOVAStringUtils::fromUTF16(path->Get()));
}
