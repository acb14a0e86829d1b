// The document facade on placed items and layers, frame marks and document data: what each
// operation hands to the document model, which sequences roll back and which keep partial work,
// and the answers for frames and files that do not fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DocCmdFixture.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxKOVAUtils.h"
#include "host/FunctionCommand.h"
#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "host/TextFrames.h"
#include "inKOVALogicCmd.h"
#include "inKOVALogicDocCmd.h"
#include "inKOVALogicUtils.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"

namespace inKOVALogicDocCmdItemsTest {

using facadetest::DocCmdTest;
using facadetest::Placed;

// Runs the change as one host command.
void run(const std::function<void()>& change)
{
    host::FunctionCommand command([&](host::Command&) { change(); });
    ASSERT_EQ(host::CmdUtils::ProcessCommand(&command), host::kSuccess);
}

void lockLayer(host::Database* db, const std::u16string& name, bool locked)
{
    const host::UID layer = db->query<host::LayerList>(db->GetRootUID())->FindByName(name);
    run([&] { db->modify<host::DocumentLayer>(layer)->locked = locked; });
}

// A generic call that fails rolls its abortable sequence back: nothing of the object is placed,
// and a relink whose versions cannot be fetched changes nothing and answers false.
TEST_F(Placed, FailedGenericCallsLeaveTheDocumentAsItWas)
{
    const std::string before = dump(db);
    cmd().unplaceItem({goxKOVAObjectRef(L"P999", L"Product")}, false);
    EXPECT_EQ(dump(db), before);
    cmd().changePlacedItem({goxKOVAObjectRef(L"P999", L"Product")}, L"", goxVersionDetail(), false, false);
    EXPECT_EQ(dump(db), before);
    EXPECT_EQ(alertCount(), 0u) << alertText();  // the facade shows nothing of its own
    // The frames' layer at the version they show: their values are asked for, and the call fails.
    goxLayerMap layers;
    layers[L"Products EN"].versionObjectID = L"V-100";
    server->injectFault("getObjectList", "kind=fault&string=down&times=1");
    EXPECT_FALSE(cmd().layerAction(layers, false, goxPageItem::UpdateValue, false));
    EXPECT_EQ(dump(db), before);
    server->injectFault("getMapping", "kind=fault&string=down&times=1");
    EXPECT_FALSE(cmd().relinkDocument({{L"V-100", L"V-200"}}, {}));
    EXPECT_EQ(dump(db), before);
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
}

// A replacement that fails after the old placements went out (the new values cannot be fetched)
// brings them back; an unplacement that works takes the frames out.
TEST_F(Placed, AFailedReplacementRollsBackItsUnplacement)
{
    const std::string before = dump(db);
    goxVersionDetail version;
    version.versionID = L"V-100";
    version.contextID = goxContextID(L"1");
    version.workspaceID = goxWorkspaceID(L"Main");
    bool unplaced = false;
    kovatest::EventObserverDouble events;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEventName(hub.getEvent()) != L"beforeMount")
            return;
        unplaced = frames(db).empty();
        server->injectFault("getObjectList", "kind=fault&string=down&times=1");
    };
    cmd().changePlacedItem({goxKOVAObjectRef(L"P110", L"Product")}, L"D10", version, false, false);
    EXPECT_TRUE(unplaced);
    EXPECT_EQ(dump(db), before);
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);

    cmd().unplaceItem({goxKOVAObjectRef(L"P110", L"Product")}, false);
    EXPECT_TRUE(frames(db).empty());
}

// A relink moves the frames to the new version and answers the generic call's result.
TEST_F(Placed, ARelinkMovesTheFramesToTheNewVersion)
{
    EXPECT_EQ(cmd().getMountedLayerVersionData().size(), 1u);
    EXPECT_TRUE(cmd().relinkDocument({{L"V-100", L"V-200"}}, {}));
    const std::map<std::wstring, std::set<std::wstring>> usage = cmd().getLayerVersionUsage();
    ASSERT_EQ(usage.count(L"Products EN"), 1u);
    EXPECT_EQ(usage.at(L"Products EN"), (std::set<std::wstring>{L"V-200"}));
}

// The layer questions: a layer can be updated only when it exists and is not locked; a document
// without placed data has no mounted or used versions.
TEST_F(DocCmdTest, LayersAnswerForExistingUnlockedLayersOnly)
{
    host::Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    IinKOVALogicDocCmd& cmd = facade(db);
    EXPECT_TRUE(cmd.canUpdateLayer(L"Products EN"));
    EXPECT_FALSE(cmd.canUpdateLayer(L"No such layer"));
    lockLayer(db, u"Products EN", true);
    EXPECT_FALSE(cmd.canUpdateLayer(L"Products EN"));
    EXPECT_TRUE(cmd.getMountedLayerVersionData().empty());
    bool fetched = false;
    EXPECT_TRUE(cmd.getLayerVersionUsage(&fetched).empty());
    EXPECT_TRUE(fetched);
}

// A frame on a locked layer is not replaced into, and the plain sequence still ends; a graphic
// frame has no place data under a selection and leaves the position alone.
TEST_F(Placed, SelectionsOfFramesThatCannotTakeThem)
{
    const std::vector<host::UIDRef> named = nameFrames("M200 Camera");
    lockLayer(db, u"Products EN", true);
    const std::string before = dump(db);
    cmd().replaceSelection(named[0], 0, 4, request({L"P100"}));
    EXPECT_EQ(dump(db), before);
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
    lockLayer(db, u"Products EN", false);

    host::UIDRef graphic;
    for (const host::UIDRef& frame : frames(db))
        if (host::TextFrames::storyOf(*db, frame.GetUID()) == host::kInvalidUID)
            graphic = frame;
    ASSERT_TRUE(graphic.GetDataBase());
    long position = -7;
    EXPECT_FALSE(cmd().getPlaceDataForSelection(graphic, 0, 4, &position).hasData());
    EXPECT_EQ(position, -7);
    EXPECT_FALSE(cmd().getPlaceDataForSelection(host::UIDRef(db, 999999), 0, 4).hasData());
    cmd().tidyTags();
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
}

class Marks : public DocCmdTest {
protected:
    void SetUp() override
    {
        DocCmdTest::SetUp();
        db = newDestination();
        const host::SpreadList* spreads = db->query<host::SpreadList>(db->GetRootUID());
        const host::LayerList* layers = db->query<host::LayerList>(db->GetRootUID());
        const host::Spread* spread = db->query<host::Spread>(spreads->GetNthSpreadUID(0));
        layer = spread->QueryLayer(layers->FindByName(u"Layer 1"))->GetUID();
    }
    host::UIDRef textFrame(double left, double top)
    {
        const host::UID spline =
            host::TextFrames::CreateTextFrame(host::UIDRef(db, layer), host::PMRect{left, top, left + 100, top + 40}, 1);
        EXPECT_NE(spline, host::kInvalidUID);
        return host::UIDRef(db, spline);
    }
    // Left and top of the frame as the page item model reads them.
    static std::pair<double, double> corner(const host::UIDRef& frame)
    {
        double left = 0, top = 0, right = 0, bottom = 0;
        inKOVALogicUtils::createPageItem(frame)->getLocation(left, top, right, bottom, true, false);
        return {left, top};
    }
    host::Database* db = nullptr;
    host::UID layer = host::kInvalidUID;
};

// Frames of an object not placed before are marked at their common top left corner; frames
// marked later for the same object take the first placement's position.
TEST_F(Marks, FramesAreMarkedAsThePlaceOfTheObject)
{
    IinKOVALogicDocCmd& cmd = facade(db);
    const goxKOVAObjectRef object(L"P110", L"Product");
    const host::UIDRef a = textFrame(100, 50);
    const host::UIDRef b = textFrame(40, 80);
    host::UIDList both(db, {a.GetUID(), b.GetUID()});
    EXPECT_FALSE(cmd.isMarkedPlaceOf(object, both));
    cmd.markAsPlace(object, both);
    EXPECT_TRUE(cmd.isMarkedPlaceOf(object, both));
    const double left = std::min(corner(a).first, corner(b).first);
    const double top = std::min(corner(a).second, corner(b).second);
    for (const host::UIDRef& frame : {a, b}) {
        const goxKOVAPlaceDataHolder stored = inKOVAPageItemHelper::getPlaceDataHolder(frame);
        EXPECT_EQ(stored.x, left);
        EXPECT_EQ(stored.y, top);
    }
    EXPECT_EQ(corner(b).first, left);
    EXPECT_EQ(corner(a).second, top);

    // A later frame of the same object: the first placement's position, not its own corner.
    const host::UIDRef c = textFrame(300, 300);
    EXPECT_FALSE(cmd.isMarkedPlaceOf(object, host::UIDList(db, {a.GetUID(), c.GetUID()})));
    cmd.markAsPlace(object, host::UIDList(db, {c.GetUID()}));
    EXPECT_EQ(inKOVAPageItemHelper::getPlaceDataHolder(c).x, left);
    EXPECT_EQ(inKOVAPageItemHelper::getPlaceDataHolder(c).y, top);
    EXPECT_TRUE(cmd.isMarkedPlaceOf(object, host::UIDList(db, {a.GetUID(), c.GetUID()})));
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);

    // An empty list, frames of another document, and references that are no page items.
    EXPECT_FALSE(cmd.isMarkedPlaceOf(object, host::UIDList(db)));
    host::Database* other = newDestination();
    EXPECT_FALSE(cmd.isMarkedPlaceOf(object, host::UIDList(other, {a.GetUID()})));
    kovatest::CachedLog log;
    cmd.markAsPlace(goxKOVAObjectRef(L"P100", L"Product"), host::UIDList(db, {999999}));
    EXPECT_FALSE(cmd.isMarkedPlaceOf(goxKOVAObjectRef(L"P100", L"Product"), host::UIDList(db, {999999})));
}

// The small frame questions, and unlocking: frames that are gone are skipped.
TEST_F(Marks, FrameQuestionsAndUnlocking)
{
    IinKOVALogicDocCmd& cmd = facade(db);
    const host::UIDRef frame = textFrame(100, 50);
    EXPECT_TRUE(cmd.isRectangularBox(frame));
    EXPECT_EQ(cmd.getLayerName(frame), L"Layer 1");
    EXPECT_FALSE(cmd.isRectangularBox(host::UIDRef(db, 999999)));
    EXPECT_TRUE(cmd.getLayerName(host::UIDRef(db, 999999)).empty());

    inKOVALogicUtils::createPageItem(frame)->setLockState(true);
    ASSERT_TRUE(inKOVALogicUtils::createPageItem(frame)->isLocked());
    cmd.unlockItems({goxPageItemIDData(frame), goxPageItemIDData(host::UIDRef(db, 999999))});
    EXPECT_FALSE(inKOVALogicUtils::createPageItem(frame)->isLocked());
}

// The adornment goes to the application-level commands with every text and graphic frame of the
// document, inside groups and text frames too.
TEST_F(Placed, AdornmentIsAskedForWithEveryFrame)
{
    struct Adorning : inKOVALogicCmd {
        void adornPageItems(const host::UIDList& items, bool add) override
        {
            seen = items;
            added = add;
        }
        host::UIDList seen;
        bool added = true;
    } adorning;
    host::Session& session = host::Session::current();
    host::IPMUnknown* before = session.queryUtility(IinKOVALogicCmd::kIID);
    session.installUtility(IinKOVALogicCmd::kIID, &adorning);
    cmd().adornPageItems(false);
    session.installUtility(IinKOVALogicCmd::kIID, before);
    EXPECT_FALSE(adorning.added);
    EXPECT_EQ(adorning.seen.GetDataBase(), db);
    std::vector<host::UID> expected;
    for (const host::UIDRef& frame : frames(db))
        expected.push_back(frame.GetUID());
    EXPECT_EQ(adorning.seen.uids(), expected);
}

// Document data: stored without saving when not asked; the line styles of a document file,
// open or closed, with the open documents left as they were; the dump to a file.
TEST_F(Placed, DocumentDataLineStylesAndDumps)
{
    goxKOVADocDataHolder data = cmd().getDocData();
    data.lineStyles.insert(L"Hairline");
    std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    const std::string file = goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()) + "/styles.indd";
    ASSERT_TRUE(inKOVADocumentHelper(db->GetRootRef()).saveDocumentAs(goxKOVAStringUtils::fromUTF8(file), false));
    cmd().setDocData(data, false);
    EXPECT_EQ(cmd().getDocData().lineStyles.styles.size(), 1u);
    EXPECT_TRUE(db->isModified());
    cmd().setDocData(data, true);
    EXPECT_FALSE(db->isModified());

    // Open: the open document's styles; it stays open.
    host::Session& session = host::Session::current();
    EXPECT_EQ(cmd().getLineStylesFrom(host::IDFile(file)).styles.size(), 1u);
    EXPECT_TRUE(session.isOpen(db));

    // Closed: opened without a window, read, closed without saving.
    host::Database* other = newDestination();
    IinKOVALogicDocCmd& otherCmd = facade(other);
    session.closeDocument(db);
    const size_t open = session.documents().size();
    host::Database* front = session.frontDocument();
    const size_t windows = session.presentations().size();
    EXPECT_EQ(otherCmd.getLineStylesFrom(host::IDFile(file)).styles.size(), 1u);
    EXPECT_EQ(session.documents().size(), open);
    EXPECT_EQ(session.frontDocument(), front);
    EXPECT_EQ(session.presentations().size(), windows);
    EXPECT_EQ(session.findDocument(file), nullptr);

    // A file that is not there: "Doc open failed", nothing opened.
    session.clearAlerts();
    EXPECT_TRUE(otherCmd.getLineStylesFrom(host::IDFile(file + ".missing")).styles.empty());
    EXPECT_NE(alertText().find("Doc open failed"), std::string::npos) << alertText();
    EXPECT_EQ(session.documents().size(), open);

    // Dumps: into a folder that does not exist only the error line; else the XML dump.
    kovatest::CachedLog log;
    const std::wstring nowhere = goxKOVAStringUtils::fromUTF8(home.path() + "/missing/dump.xml");
    EXPECT_FALSE(otherCmd.dumpDocument(nowhere, false));
    EXPECT_EQ(log.count("Failed to open file"), 1u);
    // A device that takes no bytes (a full disk): the write fails and so does the call.
    EXPECT_FALSE(otherCmd.dumpDocument(L"/dev/full", false));
    EXPECT_EQ(log.count("Failed to write file '/dev/full'"), 1u);
    const std::string dumped = home.path() + "/dump.xml";
    EXPECT_TRUE(otherCmd.dumpDocument(goxKOVAStringUtils::fromUTF8(dumped), false));
    std::ifstream in(dumped);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
}

}  // namespace inKOVALogicDocCmdItemsTest
