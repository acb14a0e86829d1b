#include "XMLActionDemo.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "DemoPlacing.h"
#include "PageFinishDemo.h"
#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentCache.h"
#include "goxDocumentHelper.h"
#include "goxDumpDocumentHandler.h"
#include "goxKOVAAssetUtils.h"
#include "goxLog.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItemFilter.h"
#include "goxRunAction.h"
#include "goxUserDetail.h"
#include "goxVersionInterface.h"
#include "goxXMLActionHandler.h"
#include "host/CmdUtils.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "tools/ToolText.h"

namespace XMLActionDemo {

using kovaTool::utf8;

std::string dump(const goxDocument& document, bool withIDs)
{
    std::ostringstream out;
    goxDumpDocumentHandler handler(out, withIDs, document);
    return out.str();
}

// The requests the sample server has answered (its control requests not counted); -1 when it
// cannot say.
long serverRequests()
{
    std::vector<unsigned char> answer;
    goxObjectRetrievalInterface::it()->executeRestAPIGet("/_control/counts", 0, answer);
    const std::string text(answer.begin(), answer.end());
    if (text.rfind("requests ", 0) != 0)
        return -1;
    return std::stol(text.substr(9));
}

// Switches the recording of the server's exchanges on or off through the log's options file
// (the level "msgrecord" of the category "commsState"); answers whether it is on.
bool recordExchanges(bool on)
{
    goxLog* log = goxLog::it();
    log->initialise();
    const std::string path = log->getConfigPath();
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string options = text.str();
    const std::string rule = "<goxLogRule category=\"commsState\"";
    const size_t at = options.find(rule);
    const std::string wanted = rule + " level=\"" + (on ? "msgrecord" : "warning") + "\" target=\"goxLog\" />";
    if (at == std::string::npos)
        options.insert(options.find("<goxLogRule"), wanted);
    else
        options.replace(at, options.find("/>", at) + 2 - at, wanted);
    std::ofstream(path) << options;
    log->ensureConfig(true);
    return log->isRecordingComms();
}

// Sends one action to the document and prints it with its answer.
void act(goxDocument& document, const std::wstring& action)
{
    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    const std::wstring answer = goxXMLActionHandler::perform(document, action);
    host::CmdUtils::EndCommandSequence(sequence);
    std::printf("  %s\n    -> %s\n", utf8(action).c_str(), utf8(answer).c_str());
}

bool planDocumentActions(const std::string& outDir)
{
    goxObjectDetail plannedPage;
    std::unique_ptr<goxDocumentHelper> made = makePlanDocument(plannedPage);
    if (!made) {
        std::printf("\nPP1's document could not be made\n");
        return false;
    }
    goxDocument document(made->clone().release());
    std::printf("\nXML actions sent to %s, the document made from the planned page PP1:\n",
                utf8(made->getDocumentName()).c_str());
    act(document, L"<checkDBUpdate/>");
    act(document, L"<updateOptions allAttr=\"1\" allAsset=\"1\" allTable=\"1\"/>");
    act(document, L"<layerMapping/>");
    act(document, L"<saveDocumentToDB sectionID=\"SEC1\" dataChoice=\"3\" contextID=\"1\"/>");
    const std::string file = outDir + "/plan-document-dump.xml";
    const std::string text = dump(document, true);
    std::ofstream(file) << text;
    std::printf("  the document dumped into %s (%zu bytes)\n", file.c_str(), text.size());
    document.close(false);
    return !text.empty();
}

bool recordedPlaces(const std::string& modularCatalogue, const std::string& outDir)
{
    goxLog* log = goxLog::it();
    // The recording starts empty, with a login that waits for the document's copy.
    const std::wstring comms = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kCommsFolder);
    std::filesystem::remove_all(utf8(comms));
    std::filesystem::create_directories(utf8(comms));
    if (!recordExchanges(true)) {
        std::printf("\nThe exchanges could not be recorded\n");
        return false;
    }
    const goxUserDetail user = goxDBInterface::it()->getUserDetail();
    goxDBInterface::it()->authenticate(user.server, user.userName, user.password, user.proxyHost, user.proxyPort,
                                       user.proxyUser, user.proxyPassword);

    std::string error;
    host::Database* db = host::Session::current().openDocument(modularCatalogue, error, true);
    if (!db) {
        recordExchanges(false);
        std::printf("\n%s could not be opened: %s\n", modularCatalogue.c_str(), error.c_str());
        return false;
    }
    std::printf("\nWith the server's exchanges recorded, P111 (marked as a module) and P100 placed through the place "
                "action into a copy of %s:\n",
                modularCatalogue.c_str());
    std::string run;
    bool drawn = false;
    {
        goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
        // P111 at the top of the first column, P100 in the second (its module runs down the whole
        // first column, and both align their keywords to the column's bottom).
        for (const auto& [product, x, y] : {std::tuple{L"P111", 180.0, 200.0}, std::tuple{L"P100", 460.0, 200.0}}) {
            // The place data as a script sends it (its XML form), with the version's detail.
            goxPlaceData request = sampleModulePlaceData(goxLocation(x, y));
            request.items.clear();
            request.appendItem(goxKOVAObjectRef(product, L"Product"));
            goxPlaceData placeData(request.toXMLElement());
            placeData.versionDetail = goxVersionInterface::it()->getVersionDetail(L"V-100");
            host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
            const bool placed = goxXMLActionHandler::performPlace(destination, placeData, L"");
            host::CmdUtils::EndCommandSequence(sequence);
            std::printf("  %s at (%g, %g): %s\n", utf8(product).c_str(), x, y, placed ? "placed" : "nothing placed");
        }
        run = dump(destination, false);
        drawn = drawSpreads(*db, {0}, outDir, "xml-place-spread");
    }
    host::Session::current().closeDocument(db);
    recordExchanges(false);
    // The run's records are in its recording's folder of their own in the recording folder.
    const std::string recording = log->getRecordingFolder();
    const std::vector<std::string> files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(recording))
            names.push_back(entry.path().filename().string());
        return names;
    }();
    size_t actions = 0, documents = 0;
    for (const std::string& name : files) {
        actions += name.ends_with("_Action.dat");
        documents += name.ends_with("_Document.indd");
    }
    std::printf("  recorded: %zu files, %zu actions, %zu document copy\n", files.size(), actions, documents);

    // The playback, as a new process would run it: nothing cached from the run.
    goxDocumentCache::it().flush(false);
    goxCachedDoc::flushCache();
    const long before = serverRequests();
    std::unique_ptr<goxDocument> held;
    log->activatePlayBackPreferences("");
    log->setOpenRecordedDocumentPending(true);
    for (const std::string& file : log->getActionFiles()) {
        host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        goxRunAction::runActionFile(file, std::stoul(file.substr(0, 5)), held);
        host::CmdUtils::EndCommandSequence(sequence);
    }
    log->deActivatePlayBackPreferences();
    const long during = serverRequests() - before;
    const bool replayed = held && held->getHelper();
    const bool same = replayed && dump(*held, false) == run;
    std::printf("  played back: %s; the dumps of the run and the playback %s; requests to the server during the "
                "playback: %ld\n",
                replayed ? "the recorded document placed into again" : "no document", same ? "match" : "differ",
                during);
    if (held)
        held->close(false);
    return drawn && actions == 2 && documents == 1 && same && during == 0;
}

}  // namespace XMLActionDemo

bool xmlActionDemo(const std::string& modularCatalogue, const std::string& outDir)
{
    const DemoHostLayer hostLayer;
    const bool actionsOK = XMLActionDemo::planDocumentActions(outDir);
    const bool placesOK = XMLActionDemo::recordedPlaces(modularCatalogue, outDir);
    // The logins of the recording dropped the connection's caches: what the earlier parts read
    // of the server is read again.
    goxDBInterface::it()->getContextDetail();
    goxDBInterface::it()->getWorkspaceDetail();
    return actionsOK && placesOK;
}
