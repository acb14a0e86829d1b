// The application-level commands with logic of their own: log-in, tagging, the data behind a
// selection, documents made from plans, opening server documents, frame operations and the
// playback of recordings. Frames are wrapped in the generic page item of their kind for the call
// only; document-changing operations run in one abortable command sequence that is ended only
// when they succeed.
#include "inKOVALogicCmd.h"

#include <memory>

#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxFlatPlanHandler.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxQueryHolder.h"
#include "goxReportError.h"
#include "goxRunAction.h"
#include "goxVariantFlatPlanHandler.h"
#include "host/Adornments.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/PMString.h"
#include "inKOVACommandSequence.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicAdornment.h"
#include "inKOVALogicID.h"
#include "inKOVALogicUtils.h"
#include "inKOVATextIterator.h"

namespace {

const host::PMString kCreateTagKey("0xa7a00kinKOVALogicStringKeyCreateTagCmd");
const host::PMString kCreateDocFromPlanKey("0xa7a00kKOVALogicCreateDocFromPlanCmdKey");
const char* const kRunningPlayBackKey = "0xa7a00kKOVARunningPlayBackKey";

// The document of a helper the host layer made; the null reference for none.
host::UIDRef documentOf(const goxDocumentHelper* helper)
{
    const auto* own = dynamic_cast<const inKOVADocumentHelper*>(helper);
    return own ? own->getDocumentRef() : host::UIDRef::gNull;
}

// Runs the creation in the plan sequence: ended when it gave a document, aborted (undoing what it
// did) otherwise. The document stays open.
template <typename Create>
host::UIDRef createInPlanSequence(Create create)
{
    inKOVACommandSequence sequence(kCreateDocFromPlanKey, true);
    const std::unique_ptr<goxDocumentHelper> helper = create();
    const host::UIDRef document = documentOf(helper.get());
    if (document == host::UIDRef::gNull)
        return host::UIDRef::gNull;
    sequence.normalEnd();
    return document;
}

// Runs the open on a generic document over an empty host helper and answers what it opened.
template <typename Open>
host::UIDRef openInEmptyHelper(Open open)
{
    goxDocument document(new inKOVADocumentHelper(host::UIDRef::gNull));
    open(document);
    return documentOf(document.getHelper());
}

}  // namespace

bool inKOVALogicCmd::isConnected()
{
    return goxDBInterface::it()->isConnected();
}

bool inKOVALogicCmd::authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                                  const std::wstring& proxyServer, int32_t proxyPort, const std::wstring& proxyUser,
                                  const std::string& proxyPassword)
{
    return goxDBInterface::it()->authenticate(server, user, password, proxyServer, proxyPort, proxyUser,
                                              proxyPassword);
}

void inKOVALogicCmd::reload()
{
    goxDBInterface::it()->reload();
}

bool inKOVALogicCmd::createTag(const host::UIDRef& item, long start, long end, goxPlaceData::TagType type,
                               const goxPlaceData& placeData)
{
    inKOVACommandSequence sequence(kCreateTagKey, true);
    const std::unique_ptr<goxPageItem> pageItem = inKOVALogicUtils::createPageItem(item);
    if (!pageItem || pageItem->createTag(start, end, type, placeData) == 0)
        return false;
    sequence.normalEnd();
    return true;
}

bool inKOVALogicCmd::callWorkbench(const goxKOVAPageItemDataHolder& data)
{
    return goxInterfaceUtils::callWorkbench(data);
}

goxKOVAPageItemDataHolder inKOVALogicCmd::getDataForSelection(const host::UIDRef& item, long start, long end)
{
    goxKOVAPageItemDataHolder result;
    const std::unique_ptr<goxPageItem> pageItem = inKOVALogicUtils::createPageItem(item);
    if (pageItem && pageItem->mutateToTextRange(start, end))
        pageItem->getSelDataHolder(start, end, result);
    return result;
}

host::UIDRef inKOVALogicCmd::createDocFromPlan(const goxObjectDetail& plan, const goxContextID& context,
                                               const goxWorkspaceID& workspace)
{
    return createInPlanSequence(
        [&] { return goxFlatPlanHandler::createDocFromPlan(plan, context, workspace, L".indd"); });
}

host::UIDRef inKOVALogicCmd::createDocForVariant(const goxObjectDetail& plan, const std::wstring& variantID)
{
    // The handler is the place adaptor and a logic event observer while it exists: it lives for
    // this call only.
    return createInPlanSequence([&] {
        goxVariantFlatPlanHandler handler(plan, variantID);
        return handler.createDoc();
    });
}

int inKOVALogicCmd::setForTemplateSection(const host::UIDRef& item)
{
    const std::unique_ptr<goxPageItem> pageItem = inKOVALogicUtils::createPageItem(item);
    return pageItem ? pageItem->setForTemplateSection(false) : 0;
}

host::UIDRef inKOVALogicCmd::openDBDocumentForActualPage(const goxObjectDetail& actualPage)
{
    return openInEmptyHelper([&](goxDocument& document) { document.openDBDocumentForActualPage(actualPage); });
}

host::UIDRef inKOVALogicCmd::openDBDocument(const goxKOVAObjectRef& object, const goxContextID& context)
{
    return openInEmptyHelper([&](goxDocument& document) { document.openDBDocument(object, context); });
}

IinKOVALogicCmd::UpdateDataMap inKOVALogicCmd::getWritebackData(const host::UIDRef& item, long start, long end)
{
    UpdateDataMap result;
    const std::unique_ptr<goxPageItem> pageItem = inKOVALogicUtils::createPageItem(item);
    goxQueryHolder query;
    if (pageItem && pageItem->mutateToTextRange(start, end))
        result[goxPageFactory::getPageItemIDData(pageItem)] = pageItem->getUpdateData(query, true);
    // The comparison reads the server's values from the prefetch caches, which are emptied again
    // whatever the comparison found. Values that could not be fetched or compared would offer
    // what the server already holds as changes: such a map is not handed out.
    goxObjectRetrievalInterface* retrieval = goxObjectRetrievalInterface::it();
    const bool fetched = retrieval->prefetchData(query.getQueryRequests(), false);
    const bool compared = fetched && goxFrameUpdateDataManipulator::removeNoChangeItems(result, true);
    retrieval->clearPrefetchCache(false);
    if (!compared) {
        goxLogMessage::error(GOX_SITE, "getWritebackData - the server's values could not be compared\n");
        return UpdateDataMap();
    }
    return result;
}

IinKOVALogicCmd::PlayBackResult inKOVALogicCmd::runRecordedMessages(const std::string& folder)
{
    goxLog* log = goxLog::it();
    PlayBackResult result;
    if (log->isPlayBackRunning() || log->isOn(goxLog::msgrecord, "commsState")) {
        goxShowAlert::method(GOX_SITE, kRunningPlayBackKey, goxLog::error);
        result.failure = log->isPlayBackRunning() ? "a playback is running"
                         : !log->isInitialised()  ? "the log is not started yet"
                                                  : "messages are being recorded (the log options give \"commsState\" "
                                                    "the level \"msgrecord\")";
        return result;
    }
    const std::string playBackFolder = log->playBackFolderOf(folder);
    result.folder = playBackFolder;
    if (!goxLog::holdsRecording(playBackFolder)) {
        result.failure = playBackFolder + " holds no recording";
        goxShowAlert::method(GOX_SITE, "Nothing was played back: " + result.failure, goxLog::error);
        return result;
    }
    result.ran = true;
    {
        // The live login is set aside for the recording's and is back when the playback has
        // ended, however it ends; the recorded preferences serve the playback alone.
        goxDBInterface::PlayBackLogin liveLogin;
        log->activatePlayBackPreferences(folder);
        // The document a recorded action made or opened is the target of the actions after it.
        std::unique_ptr<goxDocument> document;
        struct EndPlayBack {
            goxLog* log;
            std::unique_ptr<goxDocument>& document;
            ~EndPlayBack()
            {
                log->deActivatePlayBackPreferences();
                document.reset();
            }
        } endPlayBack{log, document};
        log->setResponseCounter(1);
        log->setOpenRecordedDocumentPending(true);

        std::wstring server, user;
        std::string password;
        log->readConnectionDetails(server, user, password);
        // During playback the login's replies come from the recording; its result does not matter.
        goxDBInterface::it()->authenticate(server, user, password, L"", 0, L"", "");
        // Stored as the playback's preferences, not the user's.
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        preferences.userName = user;
        preferences.server = server;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);

        // In recording order: the action files of the playback folder by their number.
        for (const std::string& file : log->getActionFiles())
            goxRunAction::runActionFile(file, std::stoul(file.substr(0, 5)), document);
    }
    result.failure = log->getPlayBackFault();
    return result;
}

bool inKOVALogicCmd::isValidTagRange(const host::UIDRef& item, long start, long end)
{
    const std::unique_ptr<goxPageItem> pageItem = inKOVALogicUtils::createPageItem(item);
    goxPageItemTextHelper* textHelper = pageItem ? pageItem->getPageItemTextHelper() : nullptr;
    if (!textHelper)
        return false;
    inKOVATextIterator tags(textHelper);
    // Where the walk was last restarted: the frame's own element, which a walk started at the
    // frame's first position reports, is no tag of the text.
    long scopeStart = 0;
    while (tags.nextInContent(scopeStart) != goxKOVATextIterator::kNone) {
        const long location = tags.getLocation();
        const long endLocation = tags.getEndLocation();
        const long contentStart = location + tags.getContentStart();
        const long contentEnd = location + tags.getContentEnd();
        if (contentStart <= start && end <= contentEnd) {
            // Inside this tag's content: only the tags nested there can be cut.
            scopeStart = contentStart;
            tags.startFrom(contentStart);
            tags.setEnd(contentEnd);
            continue;
        }
        if ((location < start && start < endLocation) || (location < end && end < endLocation))
            return false;
    }
    return true;
}

void inKOVALogicCmd::adornPageItems(const host::UIDList& items, bool add)
{
    host::Database* db = items.GetDataBase();
    host::UIDList targets(db);
    for (size_t i = 0; i < items.size(); ++i) {
        const host::UIDRef item = items.GetRef(i);
        if (!inKOVALogicAdornment::adornmentApplies(item, true))
            continue;
        const auto* adornments = db->query<host::PageItemAdornmentList>(item.GetUID());
        if (!adornments) {
            goxAssert::method(GOX_SITE, "pageItemAdornmentList");
            return;
        }
        const std::unique_ptr<host::AdornmentIterator> adornIter =
            adornments->CreateIterator(inKOVALogicAdornment::kDrawOrder, 0);
        if (!adornIter) {
            goxAssert::method(GOX_SITE, "adornIter");
            return;
        }
        bool found = false;
        std::unique_ptr<host::IAdornmentShape> shape;
        while (adornIter->GetNextAdornment(shape)) {
            // An adornment that is no shape ends the search.
            if (!shape)
                break;
            if (shape->GetClass() == kinKOVALogicAdornmentBoss) {
                found = true;
                break;
            }
        }
        if (add != found)
            targets.Append(item.GetUID());
    }
    if (targets.size() == 0)
        return;
    const std::unique_ptr<host::Command> cmd =
        host::CmdUtils::CreateCommand(add ? host::kAddPageItemAdornmentCmdBoss : host::kRemovePageItemAdornmentCmdBoss);
    if (!cmd) {
        goxAssert::method(GOX_SITE, "cmd");
        return;
    }
    cmd->SetItemList(targets);
    cmd->SetUndoability(0);
    host::ClassIDData* classIDData = cmd->query<host::ClassIDData>();
    if (!classIDData) {
        goxAssert::method(GOX_SITE, "classIDData");
        return;
    }
    classIDData->Set(kinKOVALogicAdornmentBoss);
    inKOVALogicUtils::processCommand(cmd.get());
}
