#include "goxRunAction.h"

#include <cstdio>
#include <vector>

#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPlaceData.h"
#include "goxVersionInterface.h"
#include "goxXMLActionHandler.h"

std::string goxRunAction::numberedName(unsigned long number, const char* suffix)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%05lu", number);
    return digits + std::string(suffix);
}

bool goxRunAction::runActionFile(const std::string& actionFileName, unsigned long actionNumber,
                                 std::unique_ptr<goxDocument>& document)
{
    goxLog* log = goxLog::it();
    // Stays -1 when the action file cannot be read: nothing is replayed then.
    int32_t actionType = -1;
    log->readActionInstruction(actionFileName, actionType);
    const std::string parameters = numberedName(actionNumber, "_ActionParameters.txt");
    log->setResponseCounter(static_cast<uint32_t>(actionNumber));
    if (actionType == goxFlatPlanHandler::kCreateDocFromPlanAction)
        runCreateDocFromPlan(parameters);
    else if (actionType == goxXMLActionHandler::kPlaceAction)
        runPlace(parameters, document);
    else
        goxTraceFlow::method(GOX_SITE, "replay", "action %lu of type %d not replayed\n", actionNumber,
                             static_cast<int>(actionType));
    return true;
}

std::vector<std::wstring> goxRunAction::readPlanLines(const std::string& text)
{
    std::vector<std::wstring> lines(4);
    size_t start = 0;
    for (std::wstring& line : lines) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        line = goxKOVAStringUtils::fromUTF8(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void goxRunAction::runCreateDocFromPlan(const std::string& parametersFileName)
{
    // Parameters that cannot be taken (an alert named them) replay nothing: a plan made of
    // empty IDs would only ask the server for nothing.
    std::string text;
    if (!goxLog::it()->readActionParameters(parametersFileName, text))
        return;
    const std::vector<std::wstring> lines = readPlanLines(text);
    const goxContextID context(lines[0]);
    const goxWorkspaceID workspace(lines[1]);
    const goxObjectDetailRequest request(workspace, context, goxKOVAObjectRef(lines[2], lines[3]), context, L"", L"");
    const goxObjectDetail plannedPage = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
    // The new document stays open; the playback's document holder does not take it.
    goxFlatPlanHandler::createDocFromPlan(plannedPage, context, workspace, L".indd");
}

void goxRunAction::runPlace(const std::string& parametersFileName, std::unique_ptr<goxDocument>& document)
{
    goxLog* log = goxLog::it();
    const std::string path = log->getPlayBackFolder() + numberedName(log->getResponseCounter(), "_Document.indd");
    // Parameters that cannot be taken (an alert named them) replay nothing: a place of empty
    // data would only fail under causes that are not its own.
    std::string text;
    if (!log->readActionParameters(parametersFileName, text))
        return;
    // Every service drops its caches, as after a login, so that the place asks for everything the
    // recording holds.
    if (goxDBInterface* connection = goxDBInterface::it())
        connection->notify();

    goxPlaceData placeData(goxKOVAStringUtils::fromUTF8(text));
    // Places are recorded with a version; one without has no version to look up.
    if (!placeData.versionObjectIDs.empty())
        placeData.versionDetail = goxVersionInterface::it()->getVersionDetail(placeData.versionObjectIDs.front());

    if (log->isOpenRecordedDocumentPending()) {
        document = goxPageFactory::openDocument(goxKOVAStringUtils::fromUTF8(path), false);
        log->setOpenRecordedDocumentPending(false);
        if (!document || !document->getHelper()) {
            document.reset();
            goxLogMessage::error(GOX_SITE, "Unable to open the recorded document %s", path.c_str());
            log->notePlayBackFault("Unable to open the recorded document " + path);
            return;
        }
    }
    if (!document) {
        goxLogMessage::error(GOX_SITE, "No document to replay the place of %s into", parametersFileName.c_str());
        return;
    }
    goxXMLActionHandler::performPlace(*document, placeData, L"");
}
