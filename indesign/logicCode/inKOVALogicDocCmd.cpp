// The document command facade: the document model of a call, and placing, updating and saving
// to the server.
#include "inKOVALogicDocCmd.h"

#include "goxDocument.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxReportError.h"
#include "goxXMLActionHandler.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "host/WaitCursor.h"
#include "inKOVACommandSequence.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"

namespace {

const host::PMString kPlaceKey("0xa7a00kinKOVALogicStringKeyDragDropCommand");
const host::PMString kUpdateKey("0xa7a00kinKOVALogicStringKeyUpdateCmd");
const host::PMString kPerformUpdatesKey("0xa7a00kinKOVALogicStringKeyDatabaseUpdateCmd");
const host::PMString kSaveKey("0xa7a00kKOVALogicGeneralCmdKey");

}  // namespace

host::UIDRef inKOVALogicDocCmd::documentRef() const
{
    host::Database* db = GetDataBase();
    if (!db || !host::Session::current().isOpen(db) || !db->find(GetUID(), host::IID_IDOCUMENT))
        return host::UIDRef();
    return host::UIDRef(db, GetUID());
}

std::unique_ptr<goxDocument> inKOVALogicDocCmd::createDocument() const
{
    const host::UIDRef document = documentRef();
    if (!document.GetDataBase()) {
        goxAssert::method(GOX_SITE, "doc");
        return nullptr;
    }
    return std::make_unique<goxDocument>(new inKOVADocumentHelper(document));
}

bool inKOVALogicDocCmd::place(goxPlaceData& placeData)
{
    // The place's causes are its own, whoever started it (a script method already opened this).
    const goxLog::ErrorScope errors;
    host::AcquireWaitCursor cursor;
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return false;
    if (placeData.variants.empty())
        return doPlace(*document, placeData, true, std::wstring());

    // Every variant goes into the one sequence; a failed variant fails the call but keeps what
    // the others placed.
    inKOVACommandSequence sequence(kPlaceKey, true);
    IinKOVALogicDocCmd& facade = *this;
    bool result = true;
    for (size_t i = 0; i < placeData.variants.size(); ++i) {
        const goxPlaceData::VariantData variant = i == 0 ? placeData.getFirstVariant() : placeData.getNextVariant();
        placeData.layer = variant.layer;
        placeData.versionDetail.versionID = variant.versionID;
        placeData.versionDetail.contextID = variant.context;
        if (!facade.doPlace(*document, placeData, false, variant.layer))
            result = false;
    }
    sequence.normalEnd();
    return result;
}

bool inKOVALogicDocCmd::doPlace(goxDocument& document, goxPlaceData& placeData, bool inOwnSequence,
                                const std::wstring& text)
{
    placeData.currentItem = 0;
    bool placedAny = false;
    // An object left out whole (no version of the place holds it) fails the call, once the
    // objects after it are placed; the error then names every object left out, also when a later
    // object raised an error of its own, which the error adds. A version left out of an object
    // placed in the others is no failure: the request keeps it for the caller to name.
    const size_t leftOutBefore = placeData.leftOut.size();
    int placesLeavingOut = 0;
    bool stopped = false;
    std::wstring errorAfterLeftOut;
    while (placeData.currentItem < placeData.items.size()) {
        const unsigned before = placeData.currentItem;
        const size_t leftOutBeforeItem = placeData.leftOut.size();
        bool placed = false;
        if (inOwnSequence) {
            inKOVACommandSequence sequence(kPlaceKey, true);
            placed = goxXMLActionHandler::performPlace(document, placeData, text);
            sequence.normalEnd();
        } else {
            placed = goxXMLActionHandler::performPlace(document, placeData, text);
        }
        if (placeData.leftOutWhole(leftOutBeforeItem)) {
            // The place named the objects it left out and placed the others it could.
            ++placesLeavingOut;
            errorAfterLeftOut = goxLog::it()->getLastError();
            if (placeData.currentItem <= before)
                break;
            continue;
        }
        if (!placed) {
            stopped = true;
            break;
        }
        placedAny = true;
        // Each place moves the cursor on to the items it did not place; one that did not would
        // place the same item for ever.
        if (placeData.currentItem <= before) {
            goxLogMessage::error(GOX_SITE, "doPlace - placing item %u of %zu did not move on; placing stops\n",
                                 before + 1, placeData.items.size());
            stopped = true;
            break;
        }
    }
    if (placesLeavingOut == 0)
        return placedAny && !stopped;
    // What was left out is named last, so that the caller's answer names it: again when several
    // places left objects out, or when a later object logged an error of its own.
    const std::wstring lastError = goxLog::it()->getLastError();
    const bool laterError = !lastError.empty() && lastError != errorAfterLeftOut;
    if (placesLeavingOut > 1 || laterError) {
        std::wstring leftOut = placeData.describeLeftOut(leftOutBefore);
        if (laterError)
            leftOut += L"; " + lastError;
        goxLogMessage::error(GOX_SITE, "%ls", leftOut.c_str());
    }
    return false;
}

bool inKOVALogicDocCmd::update(const goxUpdateOptions& options, const host::UIDRef& frame)
{
    host::AcquireWaitCursor cursor;
    inKOVACommandSequence sequence(kUpdateKey, true);
    goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
    bool result = false;
    if (frame == host::UIDRef::gNull) {
        if (std::unique_ptr<goxDocument> document = createDocument())
            result = document->update(options);
    } else if (std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(frame)) {
        const bool narrow = options.rangeStart != -1 && options.rangeEnd != -1;
        if (!narrow || item->mutateToTextRange(options.rangeStart, options.rangeEnd))
            result = item->canModify() && item->update(options);
    }
    if (result)
        sequence.normalEnd();
    else
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVAUpdateProblemKey", goxLog::error);
    return result;
}

IinKOVALogicDocCmd::UpdateDataMap inKOVALogicDocCmd::getUpdateData(bool writeback, std::wstring* failure)
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return UpdateDataMap();
    return document->getUpdateData(writeback, failure);
}

void inKOVALogicDocCmd::performUpdates(UpdateDataMap& map)
{
    host::AcquireWaitCursor cursor;
    inKOVACommandSequence sequence(kPerformUpdatesKey, true);
    std::unique_ptr<goxDocument> document = createDocument();
    if (document && document->performUpdates(map))
        sequence.normalEnd();
}

bool inKOVALogicDocCmd::saveToKOVADB(goxKOVADocDataHolder::DataChoice choice, const goxKOVAObjectRef& object,
                                     const goxContextID& context, bool closeAfterSave,
                                     const std::vector<goxPagePlanState>& planStates)
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return false;
    host::AcquireWaitCursor cursor;
    bool saved = false;
    {
        inKOVACommandSequence sequence(kSaveKey, true);
        saved = document->saveToKOVADB(choice, object, context, planStates, std::wstring(), true);
        sequence.normalEnd();
    }
    // Closing deletes the local file once the host's scheduled commands run.
    if (saved && closeAfterSave && document->getHelper())
        document->close(true);
    return saved;
}
