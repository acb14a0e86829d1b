// Deferred work of the UI: the place command scheduled by a drop places into the document in front
// when the host runs its queue, and the idle task runs its job (place, mount, create a document
// from a plan, auto-place) whenever it is installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "UIServerFixture.h"
#include "goxKOVAUtils.h"
#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPlaceData.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIdleTask.h"

namespace inKOVAUIPlaceTest {

// P110 through the layout template D10 of the modular catalogue, in V-100.
goxPlaceData productRequest()
{
    goxPlaceData placeData;
    placeData.appendItem(goxKOVAObjectRef(L"P110", L"Product"));
    placeData.mountType = 2;
    placeData.mountSource = L"D10";
    placeData.overrideDefaultTemplate = true;
    placeData.context = goxContextID(L"1");
    placeData.workspace = goxWorkspaceID(L"Main");
    placeData.versionDetail.contextID = goxContextID(L"1");
    placeData.versionDetail.workspaceID = goxWorkspaceID(L"Main");
    placeData.versionDetail.versionID = L"V-100";
    placeData.addVersionObjectID(L"V-100");
    placeData.destLocation = goxLocation(180, 36);
    return placeData;
}

class PlaceTest : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        plugIns().startup();
        session.commands().dropScheduled();  // the start-up command's connect dialog
    }
    void TearDown() override
    {
        closeDocuments();
        UIServerFixture::TearDown();
    }
    host::Database* catalogue()
    {
        std::string error;
        host::Database* db =
            session.openDocument(std::string(KOVA_SOURCE_DIR) + "/samples/templates/modular-catalogue.json", error, true);
        EXPECT_NE(db, nullptr) << error;
        if (db)
            session.openLayoutWindow(db);
        return db;
    }
    static size_t splines(const host::Database* db)
    {
        size_t count = 0;
        for (host::UID uid : db->liveUIDs())
            count += db->GetClass(uid) == host::kSplineItemBoss;
        return count;
    }
    // The place command as the drop handler makes it: the dropped data copied in, scheduled at 4.
    void schedulePlace(const goxPlaceData& dropped)
    {
        std::unique_ptr<host::Command> command = host::CmdUtils::CreateCommand(kinKOVAUIPlaceCmdBoss);
        ASSERT_NE(command, nullptr);
        IinKOVAPlaceData* placeData = command->query<IinKOVAPlaceData>();
        ASSERT_NE(placeData, nullptr);
        placeData->getData() = dropped;
        host::CmdUtils::ScheduleCommand(std::move(command), 4);
    }
    host::Session& session = host::Session::current();
};

TEST_F(PlaceTest, AScheduledPlacePlacesIntoTheDocumentInFrontWhenTheQueueRuns)
{
    host::Database* first = catalogue();
    ASSERT_NE(first, nullptr);
    const size_t firstBefore = splines(first);
    schedulePlace(productRequest());
    // Nothing happens during the drop; another document comes to the front meanwhile.
    EXPECT_EQ(splines(first), firstBefore);
    host::Database* second = catalogue();
    ASSERT_NE(second, nullptr);
    const size_t secondBefore = splines(second);
    EXPECT_EQ(host::CmdUtils::ProcessScheduledCmds(), host::kSuccess);
    EXPECT_EQ(splines(first), firstBefore);
    EXPECT_GT(splines(second), secondBefore);
}

TEST_F(PlaceTest, WithoutADocumentNothingIsPlaced)
{
    schedulePlace(productRequest());
    const std::string before = logText();
    host::CmdUtils::ProcessScheduledCmds();
    const std::string added = logText().substr(before.size());
    EXPECT_NE(added.find("logicDocCmd"), std::string::npos) << added;
    EXPECT_TRUE(session.documents().empty());
}

TEST_F(PlaceTest, TheIdleTaskRunsItsJobEachTimeItIsInstalled)
{
    inKOVAUIIdleTask task;
    EXPECT_EQ(task.TaskName(), "inKOVAUIIdleTask");
    EXPECT_EQ(task.mode, inKOVAUIIdleTask::kNoJob);
    EXPECT_EQ(task.placeData, nullptr);

    // Modes without a job, and a new task, do nothing.
    host::Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const size_t before = splines(db);
    for (int32_t mode : {-1, 4, -7}) {
        task.mode = mode;
        task.InstallTask();
        session.runIdleTasks();
        EXPECT_FALSE(task.IsInstalled());
        EXPECT_EQ(splines(db), before);
    }

    // Place: once per installation, the record kept.
    goxPlaceData placeData = productRequest();
    task.mode = inKOVAUIIdleTask::kPlace;
    task.placeData = &placeData;
    task.InstallTask();
    session.runIdleTasks();
    const size_t afterOne = splines(db);
    EXPECT_GT(afterOne, before);
    session.runIdleTasks();
    EXPECT_EQ(splines(db), afterOne);
    EXPECT_EQ(task.mode, inKOVAUIIdleTask::kPlace);
    task.InstallTask();
    session.runIdleTasks();
    EXPECT_GT(splines(db), afterOne);

    // Creating a document from a plan needs no document in front.
    session.closeDocument(db);
    ASSERT_TRUE(session.documents().empty());
    std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    task.mode = inKOVAUIIdleTask::kCreateDocFromPlan;
    task.planDetail = goxUIDBFacade::it()->getObjectDetail(
        goxUIDBFacade::it()->createObjectDetailRequest(goxKOVAObjectRef::Factory::createPlannedPageObjectRef(L"PP1")));
    task.contextID = task.planDetail.context;
    task.workspaceID = task.planDetail.workspace;
    task.InstallTask();
    session.runIdleTasks();
    EXPECT_EQ(session.documents().size(), 1u);

    // Mounting with no document in front: reported, nothing done.
    for (const auto& document : std::vector<host::Database*>{session.documents().front().get()})
        session.closeDocument(document);
    const std::string logBefore = logText();
    task.mode = inKOVAUIIdleTask::kMountPlannedPage;
    task.InstallTask();
    session.runIdleTasks();
    EXPECT_NE(logText().substr(logBefore.size()).find("logicDocCmd"), std::string::npos);
    EXPECT_TRUE(session.documents().empty());
}

}  // namespace inKOVAUIPlaceTest
