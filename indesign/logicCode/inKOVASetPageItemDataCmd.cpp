#include "inKOVASetPageItemDataCmd.h"

#include "goxReportError.h"
#include "host/Database.h"
#include "host/Session.h"
#include "inKOVALogicID.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemDataPersist.h"

inKOVASetPageItemDataCmd::inKOVASetPageItemDataCmd() : Command(kinKOVASetPageItemDataCmdBoss)
{
    SetName(u"0xa7a00kinKOVALogicStringKeyPageItemPersistCmd");
}

void inKOVASetPageItemDataCmd::Do()
{
    if (!doWork())
        host::Session::current().SetGlobalErrorCode(host::kFailure, u"the page item data was not set");
}

bool inKOVASetPageItemDataCmd::doWork()
{
    if (GetItemList().empty()) {
        goxReportError::method(GOX_SITE, "empty item list\n");
        return false;
    }
    const IinKOVAPageItemData* data = query<IinKOVAPageItemData>();
    if (!data) {
        goxAssert::method(GOX_SITE, "cmdinKOVAPageItemData");
        return false;
    }
    host::Database* db = GetItemList().GetDataBase();
    for (size_t i = 0; i < GetItemList().size(); ++i) {
        if (!db || !db->query<IinKOVAPageItemData>(GetItemList()[i])) {
            goxAssert::method(GOX_SITE, "inKOVAPageItemData");
            return false;
        }
    }
    for (size_t i = 0; i < GetItemList().size(); ++i) {
        if (!(db->query<IinKOVAPageItemData>(GetItemList()[i])->getData() == data->getData()))
            db->modify<IinKOVAPageItemData>(GetItemList()[i])->setData(data->getData());
    }
    return true;
}

void inKOVASetPageItemDataCmd::DoNotify()
{
    if (GetItemList().empty())
        return;
    const host::DocumentData* document = inKOVALogicUtils::queryDocument(GetItemList().GetRef(0));
    if (!document) {
        goxAssert::method(GOX_SITE, "document");
        return;
    }
    // A model change on the document's workspace, which reaches lazily attached observers too.
    host::Session::current().broadcast(
        {document->GetDocWorkSpace(), kinKOVASetPageItemDataCmdBoss, IID_IINKOVAPAGEITEMDATA, this, true});
}
