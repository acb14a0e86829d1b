/*
 * Keeps the adornments of page items current by answering document and layout window signals.
 * Respond sorts the signal: a new or opened document gets the responder's observer attached, a
 * closing one has it detached, and an opened layout window leads to the version dialog and a pass
 * over the front document. While attached, the observer's Update receives the document's change
 * notices and hands the touched items to the logic command. Both paths read showAdornments from
 * the preferences at the time of the call.
 */
#include "inKOVAUIResponder.h"

#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLayerVersionController.h"
#include "goxLogMessage.h"
#include "host/Command.h"
#include "host/Database.h"
#include "host/DocumentData.h"
#include "host/LayoutCommands.h"
#include "host/Session.h"
#include "host/ui/DocumentSubjects.h"

void inKOVAUIServiceProvider::GetServiceIDs(std::vector<host::ServiceID>& serviceIDs) const
{
    // Respond needs a case for each ID named here; one added here alone would end in its default
    // branch and do nothing.
    serviceIDs.push_back(host::kAfterNewDocSignalResponderService);
    serviceIDs.push_back(host::kAfterOpenDocSignalResponderService);
    serviceIDs.push_back(host::kBeforeCloseDocSignalResponderService);
    serviceIDs.push_back(host::kOpenLayoutSignalResponderService);
}

void inKOVAUIResponder::Respond(host::ISignalMgr* signalMgr)
{
    if (!signalMgr)
        return;
    switch (signalMgr->GetSignalID()) {
    case host::kAfterNewDocSignalResponderService:
    case host::kAfterOpenDocSignalResponderService:
        attach(*signalMgr, true);
        break;
    case host::kBeforeCloseDocSignalResponderService:
        attach(*signalMgr, false);
        break;
    case host::kOpenLayoutSignalResponderService:
        layoutWindowOpened();
        break;
    default:
        break;
    }
}

void inKOVAUIResponder::attach(host::ISignalMgr& signalMgr, bool attach)
{
    const host::DocumentSignalData* docData = signalMgr.QueryDocumentSignalData();
    if (!docData) {
        goxAssert::method(GOX_SITE, "docData");
        return;
    }
    const host::UIDRef document = docData->GetDocument();
    host::Database* db = document.GetDataBase();
    if (!db || !db->query<host::DocumentData>(document.GetUID())) {
        goxAssert::method(GOX_SITE, "doc");
        return;
    }
    // One observer serves every document it is attached to and is owned by the responder, so the
    // responder has to outlive these attachments.
    inKOVAUIObserver* observer = queryObserver();
    if (!observer) {
        goxAssert::method(GOX_SITE, "observer");
        return;
    }
    host::ui::Subject* subject = host::ui::DocumentSubjects::current().QuerySubject(document);
    if (!subject) {
        goxAssert::method(GOX_SITE, "subject");
        return;
    }
    if (attach)
        subject->AttachObserver(observer, host::kPageItemsChangedProtocol);
    else
        subject->DetachObserver(observer, host::kPageItemsChangedProtocol);
}

void inKOVAUIResponder::layoutWindowOpened()
{
    // The layer version dialog is modal: the adornments follow once it has closed.
    if (goxKOVAUtils::getKOVAAppDataHolder(false).autoShowVersionUpdate)
        goxLayerVersionController::it().openDialog(true);
    // Asked for after the dialog has closed, so the document adorned is the one in front at that
    // moment, not one taken from the signal.
    host::Database* doc = host::Session::current().frontDocument();
    if (!doc) {
        goxAssert::method(GOX_SITE, "doc");
        return;
    }
    IinKOVALogicDocCmd* logicDocCmd = IinKOVALogicDocCmd::query(doc->GetRootRef());
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return;
    }
    logicDocCmd->adornPageItems(goxKOVAUtils::getKOVAAppDataHolder(false).showAdornments);
}

void inKOVAUIObserver::Update(host::ClassID change, host::ui::Subject*, host::InterfaceID protocol, void* changedBy)
{
    // Only the page item change notices of the document, sent by their notice command.
    if (change != host::kPageItemsChangedMessage || protocol != host::kPageItemsChangedProtocol || !changedBy)
        return;
    // changedBy arrives untyped and the cast checks nothing, so the message and protocol tests
    // above must come first; the class ID then rules out other commands.
    auto* cmd = static_cast<host::Command*>(changedBy);
    if (cmd->GetClassID() != host::kPageItemChangeNoticeBoss)
        return;
    const auto* cmdData = cmd->query<host::PageItemChangeData>();
    if (!cmdData) {
        goxAssert::method(GOX_SITE, "cmdData");
        return;
    }
    const int32_t mode = cmdData->GetMode();
    if (mode != host::PageItemChangeData::kMoved && mode != host::PageItemChangeData::kResizedOrChanged)
        return;
    const host::UIDList items = cmd->GetItemList();
    IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
    if (!logicCmd) {
        goxAssert::method(GOX_SITE, "logicCmd");
        return;
    }
    // The flag is passed on, not tested, so the command is also called with false when adornments
    // are switched off.
    logicCmd->adornPageItems(items, goxKOVAUtils::getKOVAAppDataHolder(false).showAdornments);
}
