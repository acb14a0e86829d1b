/*
 * Copies the preferences the command carries onto each listed object whose stored preferences
 * differ, then tells the rest of the program. Do runs doWork and turns a false result into the
 * session's global error code. While storing, doWork notes in fProcessFolderChanged whether the
 * process folder now names another file. DoNotify reads that flag, so it relies on Do having run
 * before it on the same command object.
 */
#include "inKOVASetAppDataCmd.h"

#include "goxKOVAUtils.h"
#include "goxProcessFolderChange.h"
#include "goxReportError.h"
#include "host/Database.h"
#include "host/FileUtils.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "inKOVALogicAppPersistData.h"
#include "inKOVALogicID.h"
#include "inKOVAStringUtils.h"

namespace {

host::IDFile folderFile(const goxKOVAAppDataHolder& holder)
{
    return host::FileUtils::PMStringToSysFile(inKOVAStringUtils::toPMString(holder.getProcessFolder()));
}

} // namespace

inKOVASetAppDataCmd::inKOVASetAppDataCmd() : Command(kinKOVASetAppDataCmdBoss)
{
    SetName(u"0xa7a00kKOVALogicAppDataCmdKey");
}

void inKOVASetAppDataCmd::Do()
{
    if (!doWork())
        host::Session::current().SetGlobalErrorCode(host::kFailure, u"the application data was not set");
}

bool inKOVASetAppDataCmd::doWork()
{
    if (GetItemList().empty()) {
        goxReportError::method(GOX_SITE, "empty item list");
        return false;
    }
    const IinKOVALogicAppPersistData* data = query<IinKOVALogicAppPersistData>();
    if (!data) {
        goxAssert::method(GOX_SITE, "cmdinKOVALogicAppPersistData");
        return false;
    }
    const goxKOVAAppDataHolder& holder = data->getData();
    host::Database* db = GetItemList().GetDataBase();
    for (size_t i = 0; db && i < GetItemList().size(); ++i) {
        const IinKOVALogicAppPersistData* current = db->query<IinKOVALogicAppPersistData>(GetItemList()[i]);
        // An object that lacks the interface or already holds equal data is passed over, and the
        // command still succeeds.
        if (!current || current->getData() == holder)
            continue;
        // This has to come before setData, because the old folder is read from the object about to
        // be overwritten. Two spellings of the same file leave the flag alone.
        if (!host::FileUtils::IsSameFile(folderFile(current->getData()), folderFile(holder)))
            fProcessFolderChanged = true;
        db->modify<IinKOVALogicAppPersistData>(GetItemList()[i])->setData(holder);
    }
    return true;
}

void inKOVASetAppDataCmd::DoNotify()
{
    if (GetItemList().empty())
        return;
    host::Session& session = host::Session::current();
    const host::UIDRef first = GetItemList().GetRef(0);
    // Without a database the class is kInvalidClass, which fails the workspace test below, so
    // nothing is broadcast.
    const host::ClassID cls = first.GetDataBase() ? first.GetDataBase()->GetClass(first.GetUID()) : host::kInvalidClass;
    if (cls == host::kSessionWorkspaceBoss || cls == host::kDocWorkspaceBoss)
        session.broadcast({first, 0x102, IID_IINKOVALOGICAPPPERSISTDATA, this, false});
    if (fProcessFolderChanged) {
        // Every change of the preferences passes here, whatever road it took (a script, the
        // dialog, a preferences file): the log looks again, then the process's lock on its
        // process folder follows, logging there what the new folder's start found.
        goxProcessFolderChange::it()->notify();
        goxKOVAUtils::followProcessFolder();
    }
}
