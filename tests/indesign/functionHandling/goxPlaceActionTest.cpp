// The place action over stand-in documents and the sample server: a product through the place
// handler, a module through pagination at the page under the drop point, the recording of places
// and their playback with the server stopped, and the playback's own edge cases.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "IinKOVALogicCmd.h"
#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxDocumentCache.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAUtils.h"
#include "goxObjectRetrievalInterface.h"
#include "goxDumpDocumentHandler.h"
#include "goxLog.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "goxPlaceData.h"
#include "goxRunAction.h"
#include "goxXMLActionHandler.h"
#include "host/DocumentFile.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "support/CachedLog.h"
#include "support/HostPlacing.h"
#include "support/TempHome.h"

namespace goxPlaceActionTest {

// What the pagination run was handed.
struct PaginationCall {
    goxAutoPlaceHandler2::Params params;
    goxDocument* document = nullptr;
    int pageIndex = -1;
};
std::vector<PaginationCall> gPaginations;
bool gPaginationAnswer = false;

bool watchPagination(const goxAutoPlaceHandler2::Params& params, goxDocument& document, int pageIndex, goxLocation&,
                     std::set<std::wstring>&)
{
    gPaginations.push_back({params, &document, pageIndex});
    return gPaginationAnswer;
}

class PlaceAction : public kovatest::HostPlacingTest {
protected:
    void SetUp() override
    {
        HostPlacingTest::SetUp();
        gPaginations.clear();
        gPaginationAnswer = false;
    }
    void TearDown() override
    {
        if (held) {
            held->close(false);
            held.reset();
        }
        goxXMLActionHandler::installPlacePagination(nullptr);
        goxLog::it()->deActivatePlayBackPreferences();
        HostPlacingTest::TearDown();
    }
    // Turns the recording of server exchanges on (before the login, which then waits for the
    // document copy).
    void recordExchanges()
    {
        TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
                        "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + home.processFolder() +
                            "logs/trace.log\" maxsize=\"1M\" /><goxLogRule category=\"commsState\" level=\"msgrecord\" "
                            "target=\"t\" /></goxLogOptions>");
        goxLog::it()->initialise();
        ASSERT_TRUE(goxLog::it()->isRecordingComms());
    }
    // The log switched to options that record nothing.
    void logWithoutRecording()
    {
        TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
                        "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + home.processFolder() +
                            "logs/trace.log\" maxsize=\"1M\" /><goxLogRule category=\"commsState\" level=\"error\" "
                            "target=\"t\" /></goxLogOptions>");
        goxLog::it()->ensureConfig(true);
        ASSERT_FALSE(goxLog::it()->isOn(goxLog::msgrecord, "commsState"));
    }
    // The folder of this process's recording, in the recording folder of the process folder.
    std::string comms() const { return goxLog::it()->getRecordingFolder(); }
    std::string commsRoot() const { return home.processFolder() + "comms/"; }

    // P100 picked up from the laid-out document D20 in version V-100, at (x, y) of the page.
    goxPlaceData product(host::Database* db, double x, double y) const
    {
        goxPlaceData placeData;
        placeData.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
        placeData.mountType = 3;
        placeData.mountSource = L"D20";
        placeData.overrideDefaultTemplate = true;
        placeData.addVersionObjectID(L"V-100");
        placeData.versionDetail.versionID = L"V-100";
        placeData.versionDetail.contextID = goxContextID(L"1");
        placeData.versionDetail.workspaceID = goxDBInterface::getMainWorkspaceID();
        const host::PMRect page = host::LayoutEngine::pasteboardBounds(
            *db, db->query<host::PageList>(db->GetRootUID())->GetNthPageUID(0));
        placeData.destLocation = goxLocation(page.left + x, page.top + y);
        return placeData;
    }
    static size_t frameCount(goxDocument& document)
    {
        size_t count = 0;
        const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
        forEachPageItem(goxPageFactory::createPageItemIterator(filter, &document),
                        [&](std::unique_ptr<goxPageItem>&) { ++count; });
        return count;
    }
    static std::string dump(const goxDocument& document)
    {
        std::ostringstream out;
        goxDumpDocumentHandler handler(out, false, document);
        return out.str();
    }
    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static void writeAction(const std::string& folder, unsigned long number, int32_t type, const std::string& parameters)
    {
        char bytes[4];
        std::memcpy(bytes, &type, sizeof bytes);
        writeFile(folder + goxRunAction::numberedName(number, "_Action.dat"), std::string(bytes, sizeof bytes));
        writeFile(folder + goxRunAction::numberedName(number, "_ActionParameters.txt"), parameters);
    }
    // Plays the recording folder back as the playback driver does; the server's answers come from
    // the recording.
    void replay(const std::string& folder)
    {
        goxLog* log = goxLog::it();
        log->activatePlayBackPreferences(folder);
        log->setOpenRecordedDocumentPending(true);
        for (const std::string& file : log->getActionFiles())
            EXPECT_TRUE(goxRunAction::runActionFile(file, std::stoul(file.substr(0, 5)), held));
        log->deActivatePlayBackPreferences();
    }

    std::unique_ptr<goxDocument> held;  // the playback's document
};

TEST_F(PlaceAction, AProductGoesThroughThePlaceHandler)
{
    startAndLogin();
    host::Database* db = newDestination();
    goxPlaceData placeData = product(db, 72, 72);
    EXPECT_TRUE(goxXMLActionHandler::performPlace(*destination, placeData, L""));
    EXPECT_EQ(frameCount(*destination), 3u);
    EXPECT_TRUE(gPaginations.empty());
    // Nothing recorded while recording is off.
    EXPECT_FALSE(std::filesystem::exists(commsRoot()) && !std::filesystem::is_empty(commsRoot()));
}

TEST_F(PlaceAction, AModuleIsPaginatedAtThePageUnderTheDropPoint)
{
    startAndLogin();
    host::Database* db = newDestination();
    ASSERT_TRUE(destination->getHelper()->insertPages(1, 0));
    goxLocation secondPage;
    ASSERT_TRUE(destination->getHelper()->getPageNCoordinates(2, secondPage));
    goxPlaceData placeData = product(db, 0, 0);
    placeData.items.clear();
    placeData.appendItem(goxKOVAObjectRef(L"P111", L"Product"));
    placeData.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
    placeData.destLocation = goxLocation(secondPage.x + 40, secondPage.y + 100);

    goxXMLActionHandler::installPlacePagination(watchPagination);
    gPaginationAnswer = true;
    EXPECT_TRUE(goxXMLActionHandler::performPlace(*destination, placeData, L""));
    ASSERT_EQ(gPaginations.size(), 1u);
    const PaginationCall& call = gPaginations.front();
    EXPECT_EQ(call.document, destination.get());
    EXPECT_EQ(call.pageIndex, 1);
    EXPECT_EQ(call.params.fVersionID, L"V-100");
    ASSERT_EQ(call.params.fMounts.size(), 1u);
    const goxAutoPlaceHandler2::Params::Mount& mount = call.params.fMounts.front();
    EXPECT_EQ(mount.fMode, goxAutoPlaceHandler2::Params::Mount::kPlace);
    EXPECT_EQ(mount.fSectionID, L"");
    EXPECT_EQ(mount.fMountNth, 0);
    EXPECT_EQ(mount.fUntilNth, -1);
    EXPECT_EQ(mount.fObject, goxKOVAObjectRef(L"P111", L"Product"));
    EXPECT_EQ(mount.fMountPageNumber, 2);
    EXPECT_DOUBLE_EQ(mount.fX, secondPage.x + 40);
    EXPECT_DOUBLE_EQ(mount.fY, secondPage.y + 100);
    EXPECT_FALSE(mount.fBalancingAlreadyOn);
    EXPECT_EQ(placeData.currentItem, 1u);

    // A run that placed nothing answers false; the place data still moves on.
    gPaginationAnswer = false;
    placeData.currentItem = 0;
    EXPECT_FALSE(goxXMLActionHandler::performPlace(*destination, placeData, L""));
    EXPECT_EQ(placeData.currentItem, 1u);
    // The pagination engine in place mode mounts P111 by its rule through its module template
    // D10, at the drop point on the second page.
    goxXMLActionHandler::installPlacePagination(nullptr);
    placeData.currentItem = 0;
    EXPECT_TRUE(goxXMLActionHandler::performPlace(*destination, placeData, L""));
    EXPECT_EQ(placeData.currentItem, 1u);
    EXPECT_EQ(frameCount(*destination), 6u);
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, destination.get());
    double top = 1e9;
    while (it && it->hasNext()) {
        std::unique_ptr<goxPageItem> item = it->get();
        EXPECT_EQ(item->getHelper()->getPageIndex(), 1);
        EXPECT_EQ(item->getHelper()->getPlaceDataHolder().autopageMountObject, goxKOVAObjectRef(L"P111", L"Product"));
        double l = 0, t = 0, r = 0, b = 0;
        item->getLocation(l, t, r, b, false, false);
        top = std::min(top, t);
    }
    EXPECT_GE(top, secondPage.y + 100 - 1e-6) << "nothing above the drop point";
}

// A module place asks the server for its version's publication once: the look-up that picks the
// version to paginate in gives the run its publication template.
TEST_F(PlaceAction, AModulePlaceAsksForItsVersionsPublicationOnce)
{
    startAndLogin();
    host::Database* db = newDestination();
    goxPlaceData module = product(db, 0, 0);
    module.items.clear();
    module.appendItem(goxKOVAObjectRef(L"P111", L"Product"));
    goxSpaceUsageModel::PageInfo info;
    ASSERT_TRUE(destination->getHelper()->getPageInfo(info, 0));
    module.destLocation = goxLocation(info.fColumns.front().fLeft, info.fMargin.fTop);
    server->reset();
    EXPECT_TRUE(goxXMLActionHandler::performPlace(*destination, module, L""));
    EXPECT_GT(frameCount(*destination), 0u);
    size_t lookups = 0;
    for (const std::string& request : server->requests())
        lookups += request.find("getPathsToObject>") != std::string::npos &&
                   request.find("<objectID>V-100</objectID>") != std::string::npos;
    EXPECT_EQ(lookups, 1u);
}

// A module whose mount rules come back failed is not placed: the action answers so, and the page
// stays empty.
TEST_F(PlaceAction, AModuleWhoseMountFailedAnswersNotPlaced)
{
    startAndLogin();
    host::Database* db = newDestination();
    ASSERT_TRUE(server->injectFault("getMountSettings", "kind=fault&string=Rules%20unavailable&times=1"));
    goxPlaceData module = product(db, 0, 0);
    module.items.clear();
    module.appendItem(goxKOVAObjectRef(L"P111", L"Product"));
    goxSpaceUsageModel::PageInfo info;
    ASSERT_TRUE(destination->getHelper()->getPageInfo(info, 0));
    module.destLocation = goxLocation(info.fColumns.front().fLeft, info.fMargin.fTop);
    EXPECT_FALSE(goxXMLActionHandler::performPlace(*destination, module, L""));
    EXPECT_EQ(frameCount(*destination), 0u);
    EXPECT_EQ(module.currentItem, 1u);
}

// A module dropped low on page 2 of a three-page document fills that page, so the pagination
// goes on to page 3 after it: the pages of the user's document stay, with P100 on page 3.
TEST_F(PlaceAction, AModuleThatFillsItsPageKeepsTheLaterPages)
{
    startAndLogin();
    host::Database* db = newDestination();
    ASSERT_TRUE(destination->getHelper()->insertPages(2, 0));
    ASSERT_EQ(destination->getHelper()->getNumPages(), 3);
    goxLocation second, third;
    ASSERT_TRUE(destination->getHelper()->getPageNCoordinates(2, second));
    ASSERT_TRUE(destination->getHelper()->getPageNCoordinates(3, third));
    goxPlaceData user = product(db, 0, 0);
    user.destLocation = goxLocation(third.x + 72, third.y + 72);
    ASSERT_TRUE(goxXMLActionHandler::performPlace(*destination, user, L""));
    const size_t userFrames = frameCount(*destination);
    ASSERT_GT(userFrames, 0u);

    goxPlaceData module = product(db, 0, 0);
    module.items.clear();
    module.appendItem(goxKOVAObjectRef(L"P111", L"Product"));
    goxSpaceUsageModel::PageInfo info;
    ASSERT_TRUE(destination->getHelper()->getPageInfo(info, 1));
    module.destLocation = goxLocation(info.fColumns.back().fLeft, info.fMargin.fBottom - 200);
    EXPECT_TRUE(goxXMLActionHandler::performPlace(*destination, module, L""));
    EXPECT_EQ(destination->getHelper()->getNumPages(), 3);
    size_t kept = 0, p111 = 0;
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, destination.get()),
                    [&](std::unique_ptr<goxPageItem>& item) {
                        if (item->getHelper()->getPlaceDataHolder().autopageMountObject ==
                            goxKOVAObjectRef(L"P111", L"Product")) {
                            ++p111;
                        } else {
                            ++kept;
                            EXPECT_EQ(item->getHelper()->getPageIndex(), 2);
                        }
                    });
    EXPECT_EQ(kept, userFrames);
    EXPECT_GT(p111, 0u);
}

// Dropped at the top of page 2, the module ends on that page: nothing of the run lies on page 3,
// which is the user's own and stays with P100 on it.
TEST_F(PlaceAction, AModuleEndingOnItsPageKeepsTheUsersLaterPage)
{
    startAndLogin();
    host::Database* db = newDestination();
    ASSERT_TRUE(destination->getHelper()->insertPages(2, 0));
    goxLocation third;
    ASSERT_TRUE(destination->getHelper()->getPageNCoordinates(3, third));
    goxPlaceData user = product(db, 0, 0);
    user.destLocation = goxLocation(third.x + 72, third.y + 72);
    ASSERT_TRUE(goxXMLActionHandler::performPlace(*destination, user, L""));
    const size_t userFrames = frameCount(*destination);
    ASSERT_GT(userFrames, 0u);

    goxPlaceData module = product(db, 0, 0);
    module.items.clear();
    module.appendItem(goxKOVAObjectRef(L"P111", L"Product"));
    goxSpaceUsageModel::PageInfo info;
    ASSERT_TRUE(destination->getHelper()->getPageInfo(info, 1));
    module.destLocation = goxLocation(info.fColumns.front().fLeft, info.fMargin.fTop);
    EXPECT_TRUE(goxXMLActionHandler::performPlace(*destination, module, L""));
    EXPECT_EQ(destination->getHelper()->getNumPages(), 3);
    size_t kept = 0, p111 = 0;
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, destination.get()),
                    [&](std::unique_ptr<goxPageItem>& item) {
                        if (item->getHelper()->getPlaceDataHolder().autopageMountObject ==
                            goxKOVAObjectRef(L"P111", L"Product")) {
                            ++p111;
                            EXPECT_EQ(item->getHelper()->getPageIndex(), 1);
                        } else {
                            ++kept;
                            EXPECT_EQ(item->getHelper()->getPageIndex(), 2);
                        }
                    });
    EXPECT_EQ(kept, userFrames);
    EXPECT_GT(p111, 0u);
}

TEST_F(PlaceAction, RecordedPlacesReplayWithTheServerStopped)
{
    recordExchanges();
    startAndLogin();
    goxLog* log = goxLog::it();
    ASSERT_TRUE(log->isRecordDocumentPending());
    // What the login dialog records with the login (the password as the recording hides it).
    writeFile(comms() + "00001_Connect.txt", server->httpServer() + "\ndemo\n" + goxLog::RECORDED_PASSWORD_PLACEHOLDER + "\n");
    // A document made from a planned page first: recorded as action 0, it replays without
    // touching the document of the places.
    std::wstring madePath;
    std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    {
        const goxObjectDetailRequest request(goxDBInterface::getMainWorkspaceID(), goxContextID(L"1"),
                                             goxKOVAObjectRef(L"PP12", L"Planned Page"), goxContextID(L"1"), L"", L"");
        const goxObjectDetail plannedPage = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
        std::unique_ptr<goxDocumentHelper> fromPlan = goxFlatPlanHandler::createDocFromPlan(
            plannedPage, goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(), L".indd");
        ASSERT_NE(fromPlan, nullptr);
        madePath = (std::filesystem::path(goxKOVAUtils::getDocumentsFolder()) / fromPlan->getDocumentName()).wstring();
        fromPlan->closeDocument(false);
    }
    ASSERT_FALSE(madePath.empty());
    ASSERT_TRUE(std::filesystem::remove(goxKOVAStringUtils::toUTF8(madePath)));
    host::Database* db = newDestination();
    const uint32_t first = log->getResponseCounter();
    goxPlaceData one = product(db, 72, 72);
    EXPECT_TRUE(goxXMLActionHandler::performPlace(*destination, one, L""));
    EXPECT_FALSE(log->isRecordDocumentPending());
    const uint32_t second = log->getResponseCounter();
    goxPlaceData two = product(db, 72, 400);
    EXPECT_TRUE(goxXMLActionHandler::performPlace(*destination, two, L""));
    EXPECT_EQ(frameCount(*destination), 6u);

    // Action 1 and the place data of each place; the document copy once, before the first.
    for (const uint32_t number : {first, second}) {
        const std::string action = TempHome::read(comms() + goxRunAction::numberedName(number, "_Action.dat"));
        ASSERT_EQ(action.size(), 4u);
        int32_t type = -1;
        std::memcpy(&type, action.data(), 4);
        EXPECT_EQ(type, 1);
        goxPlaceData recorded(goxKOVAStringUtils::fromUTF8(
            TempHome::read(comms() + goxRunAction::numberedName(number, "_ActionParameters.txt"))));
        EXPECT_EQ(recorded.getObjectRef(), goxKOVAObjectRef(L"P100", L"Product"));
        EXPECT_EQ(recorded.versionObjectIDs, std::vector<std::wstring>{L"V-100"});
    }
    EXPECT_TRUE(std::filesystem::exists(comms() + goxRunAction::numberedName(first, "_Document.indd")));
    EXPECT_FALSE(std::filesystem::exists(comms() + goxRunAction::numberedName(second, "_Document.indd")));

    const std::string run = dump(*destination);
    destination->close(false);
    server->stop();
    // A playback starts like a new process: nothing cached from the run.
    goxDocumentCache::it().flush(false);
    goxCachedDoc::flushCache();
    const size_t open = host::Session::current().documents().size();
    IinKOVALogicCmd* commands = IinKOVALogicCmd::query();
    ASSERT_NE(commands, nullptr);
    // While recording, playback is refused with an alert and the log is left as it was.
    const uint32_t counter = log->getResponseCounter();
    host::Session::current().clearAlerts();
    const IinKOVALogicCmd::PlayBackResult refused = commands->runRecordedMessages("");
    EXPECT_FALSE(refused.ran);
    EXPECT_EQ(refused.failure, "messages are being recorded (the log options give \"commsState\" the level \"msgrecord\")");
    EXPECT_EQ(host::Session::current().alerts().size(), 1u);
    EXPECT_FALSE(log->isPlayBackRunning());
    EXPECT_EQ(log->getResponseCounter(), counter);
    EXPECT_EQ(host::Session::current().documents().size(), open);

    // The recording folder of the log is played back: the actions in the order of their numbers
    // (a place before the first would find no recorded document to open). The playback logs in
    // with the recorded connection (the password's placeholder); the live log-in is back after it.
    logWithoutRecording();
    const goxUserDetail live = goxDBInterface::it()->getUserDetail();
    const IinKOVALogicCmd::PlayBackResult played = commands->runRecordedMessages("");
    EXPECT_TRUE(played.ran);
    EXPECT_EQ(played.failure, "");
    EXPECT_FALSE(log->isPlayBackRunning());
    EXPECT_EQ(goxDBInterface::it()->getUserDetail().password, live.password);
    EXPECT_EQ(goxDBInterface::it()->getUserDetail().server, live.server);
    // The planned page's document again, and the recorded document of the places.
    EXPECT_TRUE(std::filesystem::exists(goxKOVAStringUtils::toUTF8(madePath)));
    ASSERT_EQ(host::Session::current().documents().size(), open + 2);
    goxDocument replayed(new inKOVADocumentHelper(host::Session::current().documents().back()->GetRootRef()));
    EXPECT_EQ(dump(replayed), run);
    replayed.close(false);

    // A folder that holds no recording plays nothing back.
    const std::string empty = home.path() + "/empty/";
    std::filesystem::create_directories(empty);
    const IinKOVALogicCmd::PlayBackResult none = commands->runRecordedMessages(empty);
    EXPECT_FALSE(none.ran);
    EXPECT_EQ(none.failure, empty + " holds no recording");
    EXPECT_FALSE(log->isPlayBackRunning());
    EXPECT_EQ(host::Session::current().documents().size(), open + 1);
}

// Each action of a playback reads only its own records: with a reply of the first of two
// recorded places cut short or missing, the first place's calls past its records fail naming the
// next action, and the second place, intact, places as it did live.
TEST_F(PlaceAction, AnActionsCallsNeverReadTheNextActionsRecords)
{
    recordExchanges();
    startAndLogin();
    goxLog* log = goxLog::it();
    host::Database* db = newDestination();
    const uint32_t first = log->getResponseCounter();
    goxPlaceData one = product(db, 72, 72);
    ASSERT_TRUE(goxXMLActionHandler::performPlace(*destination, one, L""));
    const uint32_t second = log->getResponseCounter();
    goxPlaceData two = product(db, 72, 400);
    ASSERT_TRUE(goxXMLActionHandler::performPlace(*destination, two, L""));
    ASSERT_EQ(frameCount(*destination), 6u);
    destination->close(false);
    server->stop();
    goxDocumentCache::it().flush(false);
    goxCachedDoc::flushCache();
    logWithoutRecording();
    const std::string recording = comms();

    const std::string pastItsRecords = "the records of this action end before it, where the next action (" +
                                       goxRunAction::numberedName(second, "_Action.dat") + ") begins";
    size_t refused = 0;
    for (uint32_t damaged = first; damaged < second; ++damaged) {
        for (const bool missing : {false, true}) {
            SCOPED_TRACE(goxRunAction::numberedName(damaged, missing ? " missing" : " cut"));
            const std::string folder = home.path() + "/damaged/";
            std::filesystem::remove_all(folder);
            std::filesystem::copy(recording, folder);
            const std::string reply = folder + goxRunAction::numberedName(damaged, "_Response.txt");
            if (missing)
                std::filesystem::remove(reply);
            else
                std::filesystem::resize_file(reply, std::filesystem::file_size(reply) / 2);
            if (held) {
                held->close(false);
                held.reset();
            }
            host::Session::current().clearAlerts();
            replay(folder);
            ASSERT_NE(held, nullptr);
            // What the second place placed: P100 400 points down the page, as live.
            size_t low = 0;
            const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
            forEachPageItem(goxPageFactory::createPageItemIterator(filter, held.get()),
                            [&](std::unique_ptr<goxPageItem>& item) {
                                double l = 0, t = 0, r = 0, b = 0;
                                item->getLocation(l, t, r, b, false, false);
                                low += t >= 390;
                            });
            EXPECT_EQ(low, 3u) << dump(*held);
            for (const auto& alert : host::Session::current().alerts())
                refused += goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)).find(pastItsRecords) !=
                           std::string::npos;
        }
    }
    EXPECT_GT(refused, 0u) << "some damage makes the first place call past its records";
}

// The first place recorded after the login records a copy of the user's document: the document
// stays the user's file, and the user's next save writes the placed frames there.
TEST_F(PlaceAction, RecordingAPlaceLeavesTheUsersDocumentInItsFile)
{
    recordExchanges();
    startAndLogin();
    goxLog* log = goxLog::it();
    ASSERT_TRUE(log->isRecordDocumentPending());
    host::Database* db = newDestination();
    const std::string mine = home.path() + "/Mine.indd";
    ASSERT_TRUE(destination->getHelper()->saveDocumentAs(goxKOVAStringUtils::fromUTF8(mine), false));
    ASSERT_TRUE(destination->getHelper()->insertPages(1, 0));  // a change the user has not saved
    ASSERT_TRUE(db->isModified());
    const std::string beforePlace = host::DocumentFile::toText(*db);
    const std::string copy = comms() + goxRunAction::numberedName(log->getResponseCounter(), "_Document.indd");

    goxPlaceData placeData = product(db, 72, 72);
    ASSERT_TRUE(goxXMLActionHandler::performPlace(*destination, placeData, L""));
    EXPECT_EQ(db->filePath(), mine);
    EXPECT_EQ(destination->getHelper()->getDocumentName(), L"Mine.indd");
    EXPECT_TRUE(db->isModified());
    EXPECT_TRUE(TempHome::read(copy) == beforePlace) << "the document as the place found it";
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The user saves: the user's own file holds the placed frames, read back as a new open would.
    destination->getHelper()->saveDocument();
    EXPECT_FALSE(db->isModified());
    std::string error;
    host::Database* reopened = openDestination(mine, error);
    ASSERT_NE(reopened, nullptr) << error;
    EXPECT_EQ(frameCount(*destination), 3u);
    EXPECT_TRUE(TempHome::read(copy) == beforePlace) << "the recording is not the user's file";
}

// A copy of the document that the recording folder cannot take (its file system full) is said in
// one line naming the folder and the reason; the place is done all the same, and nothing of the
// copy is left in the folder.
TEST_F(PlaceAction, ADocumentTheRecordingFolderCannotTakeIsNamedWithItsReason)
{
    recordExchanges();
    startAndLogin();
    goxLog* log = goxLog::it();
    ASSERT_TRUE(log->isRecordDocumentPending());
    host::Database* db = newDestination();
    const std::string copy = comms() + goxRunAction::numberedName(log->getResponseCounter(), "_Document.indd");
    host::Session::current().clearAlerts();
    host::DocumentFile::injectWriteError(ENOSPC);
    goxPlaceData placeData = product(db, 72, 72);
    EXPECT_TRUE(goxXMLActionHandler::performPlace(*destination, placeData, L""));
    EXPECT_GT(frameCount(*destination), 0u);
    EXPECT_FALSE(std::filesystem::exists(copy));
    const auto& alerts = host::Session::current().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alerts[0].text)),
              "The document is not recorded in " + comms() + ": cannot write " + copy + ": No space left on device\n");
    for (const auto& entry : std::filesystem::directory_iterator(comms()))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

TEST_F(PlaceAction, PlaybackSkipsWhatItCannotReplay)
{
    startAndLogin();
    const std::string folder = home.path() + "/playback/";
    std::filesystem::create_directories(folder);
    // Action 2 is no action: nothing is replayed. Action 3 is a place whose document is missing:
    // an error line, no place, no document.
    writeAction(folder, 2, 2, "");
    writeAction(folder, 3, 1, "<placedata O=\"P100\" OT=\"Product\"/>");
    const size_t open = host::Session::current().documents().size();
    kovatest::CachedLog messages;
    replay(folder);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(messages.count("Unable to open the recorded document"), 1u);
    EXPECT_EQ(host::Session::current().documents().size(), open);

    // An action file that cannot be read replays nothing either.
    host::Session::current().clearAlerts();
    goxLog::it()->activatePlayBackPreferences(folder);
    EXPECT_TRUE(goxRunAction::runActionFile("00009_Action.dat", 9, held));
    goxLog::it()->deActivatePlayBackPreferences();
    ASSERT_EQ(host::Session::current().alerts().size(), 1u);
    EXPECT_EQ(host::Session::current().documents().size(), open);
}

// A recorded action whose parameters file is a FIFO or a link is named in one alert with why and
// replays nothing: no request reaches the network, and no place of empty data blames the server.
TEST_F(PlaceAction, ActionParametersThatCannotBeTakenAreNamedAndReplayNothing)
{
    startAndLogin();
    const std::string folder = home.path() + "/playback/";
    const struct {
        const char* name;
        std::function<int(const std::string&)> make;
        const char* reason;
    } kinds[] = {
        {"a FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600); }, "it is a FIFO"},
        {"a link", [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()); }, "it is a symbolic link"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        writeAction(folder, 2, 0, "");
        writeAction(folder, 3, 1, "");
        for (const char* name : {"00002_ActionParameters.txt", "00003_ActionParameters.txt"}) {
            std::filesystem::remove(folder + name);
            ASSERT_EQ(kind.make(folder + name), 0);
        }
        server->reset();
        host::Session::current().clearAlerts();
        const size_t open = host::Session::current().documents().size();
        replay(folder);
        std::vector<std::string> alerts;
        for (const auto& a : host::Session::current().alerts())
            alerts.push_back(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(a.text)));
        EXPECT_EQ(alerts, (std::vector<std::string>{
                              "Unable to read file " + folder + "00002_ActionParameters.txt: " + kind.reason + "\n",
                              "Unable to read file " + folder + "00003_ActionParameters.txt: " + kind.reason + "\n"}));
        EXPECT_EQ(server->count("requests"), 0);
        EXPECT_EQ(held, nullptr);
        EXPECT_EQ(host::Session::current().documents().size(), open);
    }
}

TEST(PlanParameters, FourLinesEachKeepingACarriageReturnAndMissingLinesEmpty)
{
    EXPECT_EQ(goxRunAction::readPlanLines("1\r\nMain\r\nPP2\r\nPlanned Page\r\n"),
              (std::vector<std::wstring>{L"1\r", L"Main\r", L"PP2\r", L"Planned Page\r"}));
    EXPECT_EQ(goxRunAction::readPlanLines("1\nMain\nPP2"), (std::vector<std::wstring>{L"1", L"Main", L"", L""}));
    EXPECT_EQ(goxRunAction::readPlanLines(""), (std::vector<std::wstring>{L"", L"", L"", L""}));
    EXPECT_EQ(goxRunAction::readPlanLines("1\n2\n3\n4\n5\n"), (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
}

} // namespace goxPlaceActionTest
