/*
 * Writes the document settings the command carries onto the listed objects that hold such
 * settings, leaving equal ones untouched. Do reports a false result of doWork through the
 * session's global error code; an empty item list or missing command data gives that result before
 * anything is written. DoNotify looks at the first item alone and announces it only if it is a
 * workspace.
 */
#include "inKOVASetDocDataCmd.h"

#include "goxReportError.h"
#include "host/Database.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVALogicID.h"

inKOVASetDocDataCmd::inKOVASetDocDataCmd() : Command(kinKOVASetDocDataCmdBoss)
{
    SetName(u"0xa7a00kinKOVALogicDocDataCmd");
}

void inKOVASetDocDataCmd::Do()
{
    if (!doWork())
        host::Session::current().SetGlobalErrorCode(host::kFailure, u"the document data was not set");
}

bool inKOVASetDocDataCmd::doWork()
{
    if (GetItemList().empty()) {
        goxReportError::method(GOX_SITE, "empty item list");
        return false;
    }
    const IinKOVALogicDocPersistData* data = query<IinKOVALogicDocPersistData>();
    if (!data) {
        goxAssert::method(GOX_SITE, "cmdinKOVALogicDocPersistData");
        return false;
    }
    host::Database* db = GetItemList().GetDataBase();
    for (size_t i = 0; db && i < GetItemList().size(); ++i) {
        const IinKOVALogicDocPersistData* current = db->query<IinKOVALogicDocPersistData>(GetItemList()[i]);
        // Equal data leaves the document unmodified.
        if (current && !(current->getData() == data->getData()))
            db->modify<IinKOVALogicDocPersistData>(GetItemList()[i])->setData(data->getData());
    }
    return true;
}

void inKOVASetDocDataCmd::DoNotify()
{
    // The change is broadcast on the first item when that object is a workspace; a document's
    // root is none, so documents hear nothing of it.
    if (GetItemList().empty())
        return;
    const host::UIDRef first = GetItemList().GetRef(0);
    host::Database* db = first.GetDataBase();
    // doWork passes over items without these settings, so the first item may be one of them; it is
    // not announced then.
    if (!db || !db->query<IinKOVALogicDocPersistData>(first.GetUID()))
        return;
    const host::ClassID cls = db->GetClass(first.GetUID());
    if (cls == host::kSessionWorkspaceBoss || cls == host::kDocWorkspaceBoss)
        host::Session::current().broadcast({first, kinKOVASetDocDataCmdBoss, IID_IINKOVALOGICDOCPERSISTDATA, this, false});
}
