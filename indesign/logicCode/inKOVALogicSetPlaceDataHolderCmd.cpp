#include "inKOVALogicSetPlaceDataHolderCmd.h"

#include "goxReportError.h"
#include "host/Database.h"
#include "host/DocumentData.h"
#include "host/Session.h"
#include "inKOVALogicID.h"
#include "inKOVALogicPlaceDataPersist.h"
#include "inKOVALogicUtils.h"

inKOVALogicSetPlaceDataHolderCmd::inKOVALogicSetPlaceDataHolderCmd() : Command(kinKOVALogicSetPlaceDataHolderCmdBoss)
{
    SetName(u"0xa7a00kKOVALogicPlaceDataHolderCmdKey");
}

void inKOVALogicSetPlaceDataHolderCmd::Do()
{
    if (!doImpl())
        host::Session::current().SetGlobalErrorCode(host::kFailure, u"the place data holder was not set");
}

bool inKOVALogicSetPlaceDataHolderCmd::doImpl()
{
    if (GetItemList().empty()) {
        goxReportError::method(GOX_SITE, "empty item list\n");
        return false;
    }
    if (!query<IinKOVALogicPlaceDataHolder>()) {
        goxAssert::method(GOX_SITE, "cmdData");
        return false;
    }
    const host::Database* db = GetItemList().GetDataBase();
    for (size_t i = 0; i < GetItemList().size(); ++i) {
        if (!db || !db->query<IinKOVALogicPlaceDataHolder>(GetItemList()[i])) {
            goxAssert::method(GOX_SITE, "persistData");
            return false;
        }
    }
    setData();
    return true;
}

void inKOVALogicSetPlaceDataHolderCmd::setData()
{
    const goxKOVAPlaceDataHolder& holder = query<IinKOVALogicPlaceDataHolder>()->getData();
    host::Database* db = GetItemList().GetDataBase();
    for (size_t i = 0; i < GetItemList().size(); ++i) {
        // Asking the database to modify keeps the old holder for undo; an equal one changes nothing.
        const IinKOVALogicPlaceDataHolder* current = db->query<IinKOVALogicPlaceDataHolder>(GetItemList()[i]);
        if (current && !(current->getData() == holder))
            db->modify<IinKOVALogicPlaceDataHolder>(GetItemList()[i])->setData(holder);
    }
}

void inKOVALogicSetPlaceDataHolderCmd::DoNotify()
{
    if (GetItemList().empty())
        return;
    const host::DocumentData* document = inKOVALogicUtils::queryDocument(GetItemList().GetRef(0));
    if (!document) {
        goxAssert::method(GOX_SITE, "document");
        return;
    }
    host::Session& session = host::Session::current();
    session.broadcast({document->GetDocWorkSpace(), kinKOVALogicSetPlaceDataHolderCmdBoss,
                       IID_IINKOVALOGICPLACEDATAHOLDER, this, false});
    // The database-wide change that page item observers hear.
    constexpr host::ClassID kPageItemChangeID = 0x2ccf;
    constexpr host::InterfaceID kPageItemProtocol = 0x2c1f;
    host::Database* db = GetItemList().GetDataBase();
    session.broadcast({host::UIDRef(db, db->GetRootUID()), kPageItemChangeID, kPageItemProtocol, this, true});
}
