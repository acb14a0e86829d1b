// The document command facade's core: placing (per item, per variant), updating the document or
// one frame, reading and applying update data, and saving to the server; each under the busy
// cursor and in its named sequence, ended or rolled back as the operation says.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <filesystem>

#include "DocCmdFixture.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAUtils.h"
#include "goxObjectRetrievalInterface.h"
#include "host/CmdUtils.h"
#include "host/WaitCursor.h"
#include "inKOVALogicDocCmd.h"
#include "inKOVALogicUtils.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"

namespace inKOVALogicDocCmdTest {

using facadetest::DocCmdTest;
using facadetest::Placed;

constexpr const char* kPlaceKey = "0xa7a00kinKOVALogicStringKeyDragDropCommand";

class DocCmd : public DocCmdTest {};

// A facade that belongs to no document: every operation answers its empty value and changes
// nothing; the model's absence is asserted.
TEST_F(DocCmd, WithoutADocumentEveryOperationAnswersItsEmptyValue)
{
    inKOVALogicDocCmd alone;
    kovatest::CachedLog log;
    goxPlaceData placeData = request({L"P110"});
    EXPECT_FALSE(alone.place(placeData));
    EXPECT_FALSE(alone.saveToKOVADB(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, goxKOVAObjectRef(L"SEC1", L"PublicationSection"),
                                    goxContextID(L"1"), true, {}));
    host::Session::current().clearAlerts();
    EXPECT_FALSE(alone.update(goxUpdateOptions::everything(false), host::UIDRef::gNull));
    EXPECT_EQ(alertCount(), 1u);  // the update's alert
    EXPECT_TRUE(alone.getUpdateData(false).empty());
    IinKOVALogicDocCmd::UpdateDataMap none;
    alone.performUpdates(none);
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
    EXPECT_FALSE(alone.relinkDocument({{L"V-100", L"V-200"}}, {}));
    EXPECT_FALSE(alone.canUpdateLayer(L"Products EN"));
    EXPECT_TRUE(alone.getMountedLayerVersionData().empty());
    EXPECT_TRUE(alone.getLayerVersionUsage().empty());
    EXPECT_FALSE(alone.isMarkedPlaceOf(goxKOVAObjectRef(L"P110", L"Product"), host::UIDList()));
    EXPECT_FALSE(alone.ensureFrameIDs());
    EXPECT_TRUE(alone.getPageItemDataHolders().empty());
    EXPECT_EQ(alone.getDocData(), goxKOVADocDataHolder());
    EXPECT_TRUE(alone.removeTransformations({}));
    EXPECT_TRUE(alone.dumpDocument(false).empty());
    // Plans: the values for a document the facade cannot act on.
    goxObjectDetail plan;
    plan.pagePlan.variants.resize(2);
    EXPECT_EQ(alone.getToMountVariants(plan).size(), 2u);
    EXPECT_TRUE(alone.allVariantsMounted());
    EXPECT_FALSE(alone.mountPlanVariants(plan, plan.pagePlan.variants));
    EXPECT_FALSE(alone.mountPlannedPage(plan));
    EXPECT_GE(log.count("doc"), 10u);
}

// Every document carries the facade; placing holds the busy cursor from start to end and puts
// each item of a request without variants into a sequence of its own.
TEST_F(DocCmd, PlacingItemsWithoutVariantsOneSequenceEachUnderTheCursor)
{
    startAndLogin();
    host::Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    IinKOVALogicDocCmd& cmd = facade(db);
    host::Session& session = host::Session::current();

    std::vector<int> depths;
    bool failNext = false;
    kovatest::EventObserverDouble events;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEventName(hub.getEvent()) != L"beforeMount")
            return;
        depths.push_back(session.waitCursorDepth());
        if (failNext)
            server->injectFault("getObjectList", "kind=fault&string=down&times=1");
        failNext = false;
    };
    const uint64_t acquired = session.waitCursorAcquisitions();
    const int depth = session.waitCursorDepth();
    // A commit count of one: each place takes one item.
    goxPlaceData two = request({L"P110", L"P110"});
    two.maxMounts = 1;
    EXPECT_TRUE(cmd.place(two));
    EXPECT_EQ(two.currentItem, 2u);
    EXPECT_EQ(depths, (std::vector<int>{depth + 1, depth + 1}));
    EXPECT_EQ(session.waitCursorDepth(), depth);
    EXPECT_EQ(session.waitCursorAcquisitions(), acquired + 1);
    EXPECT_EQ(sequences(kPlaceKey), 2u);
    EXPECT_EQ(frames(db).size(), 12u);
    EXPECT_EQ(session.commands().openSequenceCount(), 0u);

    // The first item failing: the second is not placed, and what is placed stays.
    goxPlaceData failing = request({L"P110", L"P110"});
    failing.maxMounts = 1;
    failNext = true;
    EXPECT_FALSE(cmd.place(failing));
    EXPECT_EQ(failing.currentItem, 0u);
    EXPECT_EQ(sequences(kPlaceKey), 3u);
    EXPECT_EQ(frames(db).size(), 12u);

    goxPlaceData empty = request({});
    EXPECT_FALSE(cmd.place(empty));
}

// Three variants, the second failing: one sequence, false, the first and third placed on their
// layers with their versions, the workspace and layer mappings of the version detail kept.
TEST_F(DocCmd, VariantsArePlacedInOneSequenceAndAFailedOneKeepsTheOthers)
{
    startAndLogin();
    host::Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    IinKOVALogicDocCmd& cmd = facade(db);
    goxPlaceData placeData = request({L"P110"});
    placeData.addVariant(L"Products EN", L"V-100", goxContextID(L"1"));
    placeData.addVariant(L"Products EN", L"V-100", goxContextID(L"2"));
    placeData.addVariant(L"Products EN", L"V-100", goxContextID(L"3"));
    placeData.layer = L"elsewhere";
    placeData.versionDetail.versionID = L"V-000";
    std::vector<std::wstring> seen;
    kovatest::EventObserverDouble events;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEventName(hub.getEvent()) == L"beforeMount" && hub.getPlaceData()) {
            const goxPlaceData& mounting = *hub.getPlaceData();
            seen.push_back(mounting.layer + L" " + mounting.versionDetail.versionID + L" " +
                           mounting.versionDetail.contextID.getID());
            // The second variant's values cannot be fetched.
            if (mounting.versionDetail.contextID == goxContextID(L"2"))
                server->injectFault("getObjectList", "kind=fault&string=down&times=1");
        }
    };
    EXPECT_FALSE(cmd.place(placeData));
    EXPECT_EQ(sequences(kPlaceKey), 1u);
    EXPECT_EQ(frames(db).size(), 12u);
    EXPECT_EQ(placeData.versionDetail.workspaceID, goxWorkspaceID(L"Main"));
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Products EN V-100 1", L"Products EN V-100 2", L"Products EN V-100 3"}));
}

// A place that answers true but leaves the cursor where it was (a commit count that lets no item
// through) would loop for ever: placing stops with false and an error line.
TEST_F(DocCmd, APlaceThatDoesNotMoveOnStopsPlacing)
{
    startAndLogin();
    host::Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    goxPlaceData placeData = request({L"P110"});
    // After the first mount the cursor is wound back and the commit count stops the handler:
    // the place answers true with the cursor on the first item again.
    placeData.maxMounts = 1;
    kovatest::EventObserverDouble events;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEventName(hub.getEvent()) == L"afterMount" && hub.getPlaceData())
            hub.getPlaceData()->currentItem = UINT_MAX;
    };
    kovatest::CachedLog log;
    EXPECT_FALSE(facade(db).place(placeData));
    EXPECT_EQ(log.count("did not move on"), 1u);
    EXPECT_EQ(frames(db).size(), 6u);
    EXPECT_EQ(sequences(kPlaceKey), 1u);
}

}  // namespace inKOVALogicDocCmdTest

namespace inKOVALogicDocCmdTest {

// The whole document: one prefetch for every frame, the new value shown; the prefetch cache is
// emptied first, so values fetched before the change do not come back.
TEST_F(Placed, AWholeDocumentUpdateShowsTheServersNewValues)
{
    // What getUpdateData fetched stays cached for performUpdates.
    cmd().getUpdateData(false);
    ASSERT_TRUE(kovatest::writeProductName(L"P110", L"M200 Mark II"));
    const int fetches = calls("getObjectList");
    const uint64_t acquired = host::Session::current().waitCursorAcquisitions();
    EXPECT_TRUE(cmd().update(goxUpdateOptions::everything(false), host::UIDRef::gNull));
    EXPECT_EQ(host::Session::current().waitCursorAcquisitions(), acquired + 1);
    EXPECT_EQ(nameFrames("M200 Mark II").size(), 2u);
    EXPECT_EQ(calls("getObjectList"), fetches + 1);
}

// One frame: only that frame changes, with no prefetch of the document's other frames; a range
// narrows the frame only when both its ends are set.
TEST_F(Placed, AFrameUpdateChangesThatFrameOnly)
{
    const std::vector<host::UIDRef> named = nameFrames("M200 Camera");
    ASSERT_TRUE(kovatest::writeProductName(L"P110", L"M200 Mark II"));
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.rangeStart = 5;  // no end: the whole frame
    EXPECT_TRUE(cmd().update(options, named[1]));
    EXPECT_EQ(kovatest::frameShownText(named[0]), "M200 Camera");
    EXPECT_EQ(kovatest::frameShownText(named[1]), "M200 Mark II");
    EXPECT_EQ(alertCount(), 0u) << alertText();
}

// A failure rolls back what the update did and shows the update problem: a range that names no
// tag, a frame reference that is no page item, and a document whose values cannot be fetched.
TEST_F(Placed, AFailedUpdateAlertsAndRollsBack)
{
    const std::vector<host::UIDRef> named = nameFrames("M200 Camera");
    ASSERT_TRUE(kovatest::writeProductName(L"P110", L"M200 Mark II"));
    const std::string before = dump(db);
    struct Case {
        const char* name;
        std::function<bool()> update;
    };
    const Case cases[] = {
        {"a range that names no tag",
         [&] {
             goxUpdateOptions options = goxUpdateOptions::everything(false);
             options.rangeStart = 5000;
             options.rangeEnd = 5007;
             return cmd().update(options, named[0]);
         }},
        {"no page item", [&] { return cmd().update(goxUpdateOptions::everything(false), host::UIDRef(db, 999999)); }},
        {"the server down",
         [&] {
             server->injectFault("getObjectList", "kind=fault&string=down&times=1");
             return cmd().update(goxUpdateOptions::everything(false), host::UIDRef::gNull);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Session::current().clearAlerts();
        EXPECT_FALSE(c.update());
        ASSERT_GE(alertCount(), 1u);
        EXPECT_NE(alertText(alertCount() - 1).find("kKOVAUpdateProblemKey"), std::string::npos) << alertText();
        EXPECT_EQ(dump(db), before);
        EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
    }
}

// The frames that differ from the server, applied in their own sequence; a server that cannot
// answer gives an empty map and says why.
TEST_F(Placed, UpdateDataIsReadAndApplied)
{
    // The frames that show the name.
    const auto named = [&](const IinKOVALogicDocCmd::UpdateDataMap& map) {
        size_t n = 0;
        for (const auto& entry : map)
            n += kovatest::frameShownText(inKOVALogicUtils::getUIDRef(entry.first)) == "M200 Camera";
        return n;
    };
    std::wstring failure = L"stale";
    EXPECT_EQ(named(cmd().getUpdateData(false, &failure)), 0u);
    EXPECT_TRUE(failure.empty());
    ASSERT_TRUE(kovatest::writeProductName(L"P110", L"M200 Mark II"));

    server->injectFault("getObjectList", "kind=fault&string=down&times=1");
    EXPECT_TRUE(cmd().getUpdateData(false, &failure).empty());
    EXPECT_FALSE(failure.empty());

    IinKOVALogicDocCmd::UpdateDataMap changed = cmd().getUpdateData(false, &failure);
    EXPECT_EQ(named(changed), 2u);
    EXPECT_TRUE(failure.empty());
    cmd().performUpdates(changed);
    EXPECT_EQ(nameFrames("M200 Mark II").size(), 2u);
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
}

// An update that fails half-way rolls back the ones applied before it: the last frame's range
// names no text of its story any more.
TEST_F(Placed, AppliedUpdatesRollBackWhenOneFails)
{
    ASSERT_TRUE(kovatest::writeProductName(L"P110", L"M200 Mark II"));
    IinKOVALogicDocCmd::UpdateDataMap changed = cmd().getUpdateData(false);
    goxFrameUpdateData* last = nullptr;
    for (auto& [id, data] : changed)
        if (kovatest::frameShownText(inKOVALogicUtils::getUIDRef(id)) == "M200 Camera")
            last = &data;
    ASSERT_NE(last, nullptr);
    for (auto& [object, ranges] : last->updates)
        for (goxFrameUpdateData::UpdateData& range : ranges) {
            range.start = 5000;
            range.end = 5007;
        }
    const std::string before = dump(db);
    cmd().performUpdates(changed);
    EXPECT_EQ(dump(db), before);
    EXPECT_EQ(nameFrames("M200 Camera").size(), 2u);
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
}

// A good save with closing closes the document and its file goes once the scheduled commands
// ran; a refused save leaves the document open and answers false.
TEST_F(Placed, AGoodSaveClosesTheDocumentAndItsFileGoesAfterwards)
{
    std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    std::wstring path = goxKOVAUtils::getDocumentsFolder();
    if (path.back() != L'/')
        path += L'/';
    path += L"Camera page.indd";
    ASSERT_TRUE(inKOVADocumentHelper(db->GetRootRef()).saveDocumentAs(path, false));
    const std::string file = goxKOVAStringUtils::toUTF8(path);
    const goxKOVAObjectRef section(L"SEC1", L"PublicationSection");
    const goxContextID context(L"1");

    server->injectFault("documentWrite", "kind=fault&string=refused&times=1");
    EXPECT_FALSE(cmd().saveToKOVADB(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, section, context, true, {}));
    EXPECT_TRUE(host::Session::current().isOpen(db));
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);

    EXPECT_TRUE(cmd().saveToKOVADB(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, section, context, true, {}));
    EXPECT_FALSE(host::Session::current().isOpen(db));
    EXPECT_TRUE(std::filesystem::exists(file));
    host::CmdUtils::ProcessScheduledCmds();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(calls("documentWrite"), 2);
}

}  // namespace inKOVALogicDocCmdTest
