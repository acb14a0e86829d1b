/*
 * Carries the server data of frames across link updates and looks after documents while they open.
 * The signal before an update copies the data of each link's frame into one static store; the
 * signal after it writes a copy back to frames whose data has become empty. That store is shared
 * by all responder objects and is cleared by each new "before" signal, so a "before" must come
 * ahead of its "after". The document responder does not use the store: it checks the document's
 * log for a foreign platform and, if the application data asks for it, starts the relinking.
 */
#include "inKOVALogicResponder.h"

#include <memory>

#include "goxDocument.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "dbInterface/goxDBInterface.h"
#include "functionHandling/goxRelinkAssetHandler.h"
#include "host/Command.h"
#include "host/Database.h"
#include "host/DocumentLog.h"
#include "host/Graphics.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemHelper.h"

namespace {

constexpr const char* kTrace = "inKOVALogicResponder";

// The frame data copied before a link update: by link, so that two frames showing one image with
// different data each get their own back, and by resource (the value stored last) for a link
// that the update replaced.
struct KeptData {
    std::map<host::UIDRef, goxKOVAPageItemDataHolder> byLink;
    std::map<host::UIDRef, goxKOVAPageItemDataHolder> byResource;
};

// Hands out the pointer itself by reference, so that kept can fill it and reset can empty it.
std::unique_ptr<KeptData>& keptData()
{
    static std::unique_ptr<KeptData> kept;
    return kept;
}

// Creates the store on first use, so an "after" signal without a "before" finds two empty maps and
// restores nothing.
KeptData& kept()
{
    if (!keptData())
        keptData() = std::make_unique<KeptData>();
    return *keptData();
}

// The links of the link command the signal carries; false (asserted) without them.
bool linksOf(host::ISignalMgr* signalMgr, host::UIDList& links)
{
    const host::LinkCmdSignalData* linkCmdSignalData = signalMgr->QueryLinkCmdSignalData();
    if (!linkCmdSignalData) {
        goxAssert::method(GOX_SITE, "linkCmdSignalData");
        return false;
    }
    const host::Command* command = linkCmdSignalData->GetCommand();
    if (!command) {
        goxAssert::method(GOX_SITE, "command");
        return false;
    }
    links = command->GetItemList();
    return true;
}

// The frame data of the link's object; null (asserted) when it has none: that link is skipped and
// the later links of the update are still handled.
const IinKOVAPageItemData* linkData(const host::UIDList& links, uint32_t index, host::UIDRef& object,
                                    host::UIDRef& resource)
{
    inKOVALogicResponder::getLinkInfo(links, index, object, resource);
    // When getLinkInfo fails it leaves object at the null reference the callers start with; the
    // database is then null and the query is skipped.
    const host::Database* db = object.GetDataBase();
    const IinKOVAPageItemData* itemData = db ? db->query<IinKOVAPageItemData>(object.GetUID()) : nullptr;
    if (!itemData)
        goxAssert::method(GOX_SITE, "itemData");
    return itemData;
}

} // namespace

// These two ids must match the cases in inKOVALogicResponder::Respond; a further signal handled
// there has to be named here as well.
void inKOVALogicServiceProvider::GetServiceIDs(std::vector<host::ServiceID>& serviceIDs) const
{
    serviceIDs.push_back(host::kBeforeUpdateLinkSignalResponderService);
    serviceIDs.push_back(host::kAfterUpdateLinkSignalResponderService);
}

void inKOVALogicResponder::Respond(host::ISignalMgr* signalMgr)
{
    if (!signalMgr)
        return;
    switch (signalMgr->GetSignalID()) {
    case host::kBeforeUpdateLinkSignalResponderService:
        beforeUpdate(signalMgr);
        break;
    case host::kAfterUpdateLinkSignalResponderService:
        afterUpdate(signalMgr);
        break;
    default:
        break;
    }
}

// Frees the store as a whole; the next call of kept makes a new, empty one.
void inKOVALogicResponder::reset()
{
    keptData().reset();
}

void inKOVALogicResponder::getLinkInfo(const host::UIDList& links, uint32_t index, host::UIDRef& object,
                                       host::UIDRef& resource)
{
    host::Database* db = links.GetDataBase();
    // The order of the tests matters: the index is checked before links[index] is read.
    if (!db || index >= links.size() || !db->IsValidUID(links[index])) {
        goxAssert::method(GOX_SITE, "theIFace");
        return;
    }
    const std::optional<host::LinkInterface> link = host::LinkInterface::Query(host::UIDRef(db, links[index]));
    if (!link) {
        goxAssert::method(GOX_SITE, "link");
        return;
    }
    // The outputs are written only after every check has passed, which is what lets callers
    // recognise a failure by their own start values.
    object = host::UIDRef(db, link->GetObject());
    resource = host::UIDRef(db, link->GetResource());
    goxTraceFlow::method(GOX_SITE, kTrace, "getAssetItem object %d, resource %d\n",
                         static_cast<int>(object.GetUID()), static_cast<int>(resource.GetUID()));
}

// Clears both maps before it looks at the signal, so that even a signal without links leaves
// nothing from an earlier update to be restored later.
void inKOVALogicResponder::beforeUpdate(host::ISignalMgr* signalMgr)
{
    KeptData& data = kept();
    data.byLink.clear();
    data.byResource.clear();
    host::UIDList links;
    if (!linksOf(signalMgr, links))
        return;
    for (uint32_t i = 0; i < links.size(); ++i) {
        host::UIDRef object = host::UIDRef::gNull;
        host::UIDRef resource = host::UIDRef::gNull;
        const IinKOVAPageItemData* itemData = linkData(links, i, object, resource);
        if (!itemData)
            continue;
        // If links 10 and 11 both show resource 50, byLink gets an entry for each, while
        // byResource[50] ends with the data of link 11, which is stored last.
        data.byLink[host::UIDRef(links.GetDataBase(), links[i])] = itemData->getData();
        data.byResource[resource] = itemData->getData();
        goxTraceFlow::method(GOX_SITE, kTrace, "kBeforeUpdateLinkSignalResponderService %d\n", static_cast<int>(links[i]));
    }
}

void inKOVALogicResponder::afterUpdate(host::ISignalMgr* signalMgr)
{
    host::UIDList links;
    if (!linksOf(signalMgr, links))
        return;
    const KeptData& data = kept();
    // A default holder stands for "no data" in the comparison below.
    const goxKOVAPageItemDataHolder empty;
    for (uint32_t i = 0; i < links.size(); ++i) {
        host::UIDRef object = host::UIDRef::gNull;
        host::UIDRef resource = host::UIDRef::gNull;
        const IinKOVAPageItemData* itemData = linkData(links, i, object, resource);
        if (!itemData)
            continue;
        // Only frames that lost their data are touched; data that is present after the update is
        // kept, even if it differs from the copy.
        if (itemData->getData() == empty) {
            auto byLink = data.byLink.find(host::UIDRef(links.GetDataBase(), links[i]));
            auto byResource = data.byResource.find(resource);
            // The link's own copy comes first. If the update replaced link 10 by link 12 on the
            // same resource 50, there is no entry for 12 and the copy kept for resource 50 is
            // used; with neither, the frame stays empty.
            if (byLink != data.byLink.end())
                inKOVAPageItemHelper(object).setKOVAPageItemData(byLink->second);
            else if (byResource != data.byResource.end())
                inKOVAPageItemHelper(object).setKOVAPageItemData(byResource->second);
        }
        goxTraceFlow::method(GOX_SITE, kTrace, "kAfterUpdateLinkSignalResponderService %d\n", static_cast<int>(links[i]));
    }
}

void inKOVALogicDocResponder::Respond(host::ISignalMgr* signalMgr)
{
    if (signalMgr && signalMgr->GetSignalID() == host::kDuringOpenDocSignalResponderService)
        duringOpen(signalMgr);
}

// Checks the platform first and relinks afterwards; a missing log ends the method before either.
void inKOVALogicDocResponder::duringOpen(host::ISignalMgr* signalMgr)
{
    const host::DocumentSignalData* docData = signalMgr->QueryDocumentSignalData();
    if (!docData) {
        goxAssert::method(GOX_SITE, "docData");
        return;
    }
    const host::UIDRef document = docData->GetDocument();
    if (document == host::UIDRef::gNull || !document.GetDataBase()) {
        goxLogMessage::error(GOX_SITE, "Document is invalid for kDuringOpenDocSignalResponderService");
        return;
    }
    const inKOVADocumentHelper helper(document);
    const std::wstring name = helper.getDocumentName();
    const goxKOVAAppDataHolder& appData = goxKOVAUtils::getKOVAAppDataHolder(false);
    const host::IDocumentLog* documentLog = document.GetDataBase()->query<host::IDocumentLog>(document.GetUID());
    if (!documentLog) {
        goxAssert::method(GOX_SITE, "documentLog");
        return;
    }
    // Only the newest entry that can be read counts.
    for (int32_t i = 0; i < documentLog->GetNumEntries(); ++i) {
        host::DocumentLogEntry entry;
        // The walk starts at entry 0, and an entry that cannot be read passes the turn to the
        // next. If entry 0 is unreadable, entry 1 is judged and entry 2 is never looked at.
        if (!documentLog->GetNthEntry(i, entry))
            continue;
        // A platform value of 0 gives no warning, and neither does a foreign platform when
        // automatic relinking is on.
        if (entry.platform != 0 && entry.platform != host::IDocumentLog::kThisPlatform && !appData.autoRelinkAssets)
            goxLogMessage::warning(GOX_SITE, "Document \"%ls\" was last saved on a different platform. Image links may be missing",
                                   name.c_str());
        // Leaves the loop whether or not a warning was given.
        break;
    }
    if (!appData.autoRelinkAssets)
        return;
    if (goxDBInterface::it()->isConnected()) {
        goxLogMessage::info(GOX_SITE, "Relinking assets for document: %ls\n", name.c_str());
        // The model gets a heap copy of the helper, because the local one lives on this method's
        // stack.
        goxDocument model(new inKOVADocumentHelper(helper));
        goxRelinkAssetHandler::it().perform(model, true);
    } else {
        goxLogMessage::warning(GOX_SITE,
                               "Not connected to database. Cannot relink assets for document \"%ls\". Image links may be missing.",
                               name.c_str());
    }
}
