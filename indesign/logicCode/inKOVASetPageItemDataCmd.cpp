/*
 * Hands the command's page item data to inKOVACopyDataToItemList, which does the storing, and sets
 * the global error code if that reports failure. DoNotify then sends one change message for the
 * document as a whole.
 */
#include "inKOVASetPageItemDataCmd.h"

#include "goxReportError.h"
#include "host/Database.h"
#include "inKOVAItemListDataCopy.h"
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
    if (!inKOVACopyDataToItemList<IinKOVAPageItemData>(*this, "cmdinKOVAPageItemData", "inKOVAPageItemData"))
        host::Session::current().SetGlobalErrorCode(host::kFailure, u"the page item data was not set");
}

void inKOVASetPageItemDataCmd::DoNotify()
{
    if (GetItemList().empty())
        return;
    // The document is looked up from the first item alone, so one workspace is notified however
    // many frames the list holds.
    const host::DocumentData* document = inKOVALogicUtils::queryDocument(GetItemList().GetRef(0));
    if (!document) {
        goxAssert::method(GOX_SITE, "document");
        return;
    }
    // A model change on the document's workspace, which reaches lazily attached observers too.
    host::Session::current().broadcast(
        {document->GetDocWorkSpace(), kinKOVASetPageItemDataCmdBoss, IID_IINKOVAPAGEITEMDATA, this, true});
}
