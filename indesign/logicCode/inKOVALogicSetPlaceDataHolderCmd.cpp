/*
 * Copies the command's place data onto the items of its list and then tells observers about it. Do
 * makes the change through a shared copy helper and turns a refusal into the session's global
 * error; DoNotify broadcasts twice, first on the document's workspace and then on the database
 * root.
 */
#include "inKOVALogicSetPlaceDataHolderCmd.h"

#include "goxReportError.h"
#include "host/Database.h"
#include "host/DocumentData.h"
#include "host/Session.h"
#include "inKOVAItemListDataCopy.h"
#include "inKOVALogicID.h"
#include "inKOVALogicPlaceDataPersist.h"
#include "inKOVALogicUtils.h"

inKOVALogicSetPlaceDataHolderCmd::inKOVALogicSetPlaceDataHolderCmd() : Command(kinKOVALogicSetPlaceDataHolderCmdBoss)
{
    SetName(u"0xa7a00kKOVALogicPlaceDataHolderCmdKey");
}

void inKOVALogicSetPlaceDataHolderCmd::Do()
{
    // The helper reports failure only by its return value, so the error must be raised here for
    // the session to learn of it.
    if (!inKOVACopyDataToItemList<IinKOVALogicPlaceDataHolder>(*this, "cmdData", "persistData"))
        host::Session::current().SetGlobalErrorCode(host::kFailure, u"the place data holder was not set");
}

void inKOVALogicSetPlaceDataHolderCmd::DoNotify()
{
    if (GetItemList().empty())
        return;
    // The first item stands for the whole list when the document is looked up, so the items are
    // expected to share one document. The empty check above makes index 0 valid.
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
