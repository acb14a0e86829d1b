// The write-back dialog over a placed product whose document values differ from the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlacedProduct.h"
#include "UIServerFixture.h"
#include "goxDBUpdateModel.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxObjectListDBUpdateModel.h"
#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/TextModel.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/ui/Selection.h"
#include "host/ui/Tools.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIDBUpdateDialog.h"
#include "inKOVAUIMWRDialogController.h"
#include "inKOVAUIUtils.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPageItemDataPersist.h"
#include "goxUpdateOptions.h"
#include "host/TextFrames.h"
#include "host/Hierarchy.h"
#include "host/Structure.h"
#include "host/XMLReference.h"
#include "host/Table.h"

namespace inKOVAUIDBUpdateDialogTest {

using Model = goxDBUpdateModel;

// Images downloaded for the time of a test (the server's shared asset folder is not mounted here).
struct Downloading {
    Downloading() : kept(goxKOVAUtils::getKOVAAppDataHolder())
    {
        goxKOVAAppDataHolder changed = kept;
        changed.useDefaultAssetPath = false;
        changed.assetLocation.clear();
        goxKOVAUtils::setKOVAAppDataHolder(changed);
    }
    ~Downloading() { goxKOVAUtils::setKOVAAppDataHolder(kept); }
    goxKOVAAppDataHolder kept;
};

class DBUpdateDialog : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        // The perspective outlives a dialog; every test opens by frame.
        Model::setPerspective(Model::kByFrame);
        plugIns().startup();
        ASSERT_NO_FATAL_FAILURE(kovatest::placeP100(L"", U"X100 Camera", placed));
        db = placed.db;
        nameStory = placed.story;
        host::Session::current().openLayoutWindow(db);
        host::Session::current().clearAlerts();
    }
    void TearDown() override
    {
        Model::setUpdateData({});
        closeDocuments();
        UIServerFixture::TearDown();
    }
    void editName(int32_t offset, int32_t count, const std::u16string& text)
    {
        ASSERT_NO_FATAL_FAILURE(kovatest::edit(placed, offset, count, text));
    }
    // P100's table TechSpecs placed into a new text frame on the spread layer, its placed value
    // then edited so that it differs from the server's; the frame.
    host::UID placeTechSpecs(host::UID spreadLayer)
    {
        return placeTable(spreadLayer, u"P100", u"TechSpecs", u"450 g", u"460 g");
    }
    // The object's table placed into a new text frame on the spread layer (after the tagged text
    // `lead`), then one value in its placed value replaced (was by now, unless was is empty) so
    // that it differs from the server's; the frame.
    host::UID placeTable(host::UID spreadLayer, const std::u16string& object, const std::u16string& type,
                         const std::u16string& was, const std::u16string& now, const std::u16string& lead = u"")
    {
        const Downloading downloading;
        const host::UID spline = host::TextFrames::CreateTextFrame(host::UIDRef(db, spreadLayer), {50, 400, 350, 600}, 1);
        EXPECT_NE(spline, host::kInvalidUID);
        tableStory = host::TextFrames::storyOf(*db, spline);
        const auto insert = db->query<host::TextModelCmds>(tableStory)->InsertCmd(
            host::UIDRef(db, tableStory), 0,
            lead + u"<KOVATABLE C=\"1\" O=\"" + object + u"\" OT=\"Product\" TT=\"" + type + u"\" W=\"Main\"/>");
        EXPECT_EQ(host::CmdUtils::ProcessCommand(insert.get()), host::kSuccess);
        IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(db->GetRootRef());
        EXPECT_TRUE(document->update(goxUpdateOptions::everything(false), host::UIDRef(db, spline)));
        const auto* tables = db->query<host::StoryTables>(tableStory);
        EXPECT_TRUE(tables && tables->tables.size() == 1u) << "the table is placed";
        if (!tables || tables->tables.empty() || was.empty())
            return spline;
        const auto* data = host::QueryUtils<host::XMLUtils>()->QueryXMLReferenceData(host::UIDRef(db, tables->tables.front().table));
        EXPECT_NE(data, nullptr);
        if (!data)
            return spline;
        const host::XMLReference element = data->GetReference();
        std::u16string value = db->query<host::XMLElement>(element.GetUID())->GetAttributeValue(u"PV");
        const size_t at = value.find(was);
        EXPECT_NE(at, std::u16string::npos);
        if (at != std::u16string::npos)
            value.replace(at, was.size(), now);
        EXPECT_EQ(host::QueryUtils<host::XMLAttributeCommands>()->SetAttributeValue(element, u"PV", value), host::kSuccess);
        return spline;
    }
    // In the table's story, where `shown` first appears: `count` characters from `offset` on
    // replaced with `text`, as a user types them.
    void editTableStory(const std::u32string& shown, int32_t offset, int32_t count, const std::u16string& text)
    {
        const size_t at = db->query<host::TextModel>(tableStory)->text.str().find(shown);
        ASSERT_NE(at, std::u32string::npos);
        ASSERT_NO_FATAL_FAILURE(kovatest::edit(kovatest::PlacedName{db, tableStory, static_cast<int32_t>(at), {}}, offset, count, text));
    }
    host::UID productsLayer() const { return db->query<host::Hierarchy>(placed.frame.GetUID())->GetParentUID(); }
    kovatest::PlacedName placed;
    host::UID tableStory = host::kInvalidUID;
    host::Database* db = nullptr;
    host::UID nameStory = host::kInvalidUID;
};

std::string utf8(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// The tree's rows, every node opened: "tick|text" (tick 0 off, 1 mixed, 2 on, - none shown).
std::vector<std::string> openRows(host::ui::WidgetDriver& user, host::ui::WidgetID treeID)
{
    auto* mgr = user.widget(treeID)->query<host::ui::TreeViewMgr>();
    for (int32_t i = mgr->rowCount() - 1; i >= 0; --i)
        mgr->ExpandNode(mgr->nodeAt(i), true);
    std::vector<std::string> rows;
    for (const host::ui::TreeRow& row : mgr->rows())
        rows.push_back(std::string(static_cast<size_t>(2 * row.depth), ' ') + (row.checks.empty() ? "-" : std::to_string(row.checks.front())) +
                       "|" + (row.texts.empty() ? "" : utf8(row.texts.front())));
    return rows;
}

// The user's click on the tick of a row.
void tick(host::ui::WidgetDriver& user, host::ui::WidgetID treeID, int32_t row)
{
    host::ui::Widget* widget = user.widget(treeID)->query<host::ui::TreeViewMgr>()->rowAt(row);
    ASSERT_NE(widget, nullptr);
    host::ui::WidgetDriver rowUser(widget, "row");
    ASSERT_TRUE(rowUser.click(kinKOVADBURowCheckWidgetID));
}

// When the write results dialog shows: its rows' texts read, then OK.
void readResultsWhenShown(std::vector<std::string>& results)
{
    host::ui::UIDriver::current().when(kinKOVAWriteResultsDialogRsrcID).run([&results](host::ui::WidgetDriver& user) {
        for (const host::ui::TreeRow& row : user.widget(kinKOVAMWRTreeWidgetID)->query<host::ui::TreeViewMgr>()->rows())
            results.push_back(utf8(row.texts.front()));
        user.pressOK();
    });
}

// The main road in write-back mode: by object, the edited name ticked, written into each object's
// own workspace, and the results dialog lists it as written.
TEST_F(DBUpdateDialog, WriteBackModeWritesTheTickedValueAndListsItAsWritten)
{
    editName(5, 6, u"Kamera");
    host::ui::SelectionManager* selection = host::Session::current().activeContext().GetContextSelection();
    std::vector<std::string> before, byObject, ticked, results;
    std::string parentOff, parentOn;
    std::string count;
    int32_t selectAll = -1;
    host::ui::UIDriver& driver = host::ui::UIDriver::current();
    driver.when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        // The object lists and their boxes belong to update mode; the workspace shows its blank.
        EXPECT_FALSE(user.visible(kinKOVADBUObjectListTreeWidgetID));
        EXPECT_FALSE(user.visible(kinKOVADBUObjectListBoxWidgetID));
        EXPECT_FALSE(user.visible(kinKOVADBUHideTablesBoxWidgetID));
        EXPECT_TRUE(user.visible(kinKOVADBUInheritedBoxWidgetID));
        EXPECT_TRUE(user.visible(kinKOVADBUWorkspaceWidgetID));
        EXPECT_EQ(user.text(kinKOVADBUWorkspaceWidgetID), u" ");
        before = openRows(user, kinKOVADBUTreeWidgetID);
        // The name's value row: its range in its story, with the type tool.
        const auto name = std::find_if(before.begin(), before.end(), [](const std::string& row) { return row.find("|Product name") != std::string::npos && row.find("Frame") == std::string::npos; });
        ASSERT_NE(name, before.end()) << ::testing::PrintToString(before);
        user.clickRow(kinKOVADBUTreeWidgetID, static_cast<int32_t>(name - before.begin()));
        EXPECT_EQ(host::ui::ToolBox::current().active(host::ui::kLayoutToolType)->GetClass(), host::ui::kTextToolBoss);
        EXPECT_TRUE(selection->isActive(host::ui::SelectionKind::Text));
        // The frame row: the frame, with the selection tool.
        user.clickRow(kinKOVADBUTreeWidgetID, 0);
        EXPECT_EQ(host::ui::ToolBox::current().active(host::ui::kLayoutToolType)->GetClass(), host::ui::kPointerToolBoss);
        EXPECT_TRUE(selection->isActive(host::ui::SelectionKind::Layout));
        EXPECT_FALSE(selection->isActive(host::ui::SelectionKind::Text));
        // Two rows: the document's selection is left alone.
        user.setShift(true);
        user.clickRow(kinKOVADBUTreeWidgetID, 1);
        user.setShift(false);
        EXPECT_TRUE(selection->isActive(host::ui::SelectionKind::Layout));
        user.select(kinKOVADBUPerspectiveWidgetID, 1);
        // A new perspective clears the document's selection.
        EXPECT_FALSE(selection->SelectionExists());
        byObject = openRows(user, kinKOVADBUTreeWidgetID);
        tick(user, kinKOVADBUTreeWidgetID, 2);
        ticked = openRows(user, kinKOVADBUTreeWidgetID);
        // The object's tick reaches every entry below it, off and on again.
        tick(user, kinKOVADBUTreeWidgetID, 0);
        parentOff = openRows(user, kinKOVADBUTreeWidgetID)[2] + " " + utf8(user.text(kinKOVADBUCountWidgetID));
        tick(user, kinKOVADBUTreeWidgetID, 0);
        parentOn = openRows(user, kinKOVADBUTreeWidgetID)[2];
        count = utf8(user.text(kinKOVADBUCountWidgetID));
        selectAll = user.state(kinKOVADBUSelectAllWidgetID);
        user.pressOK();
    });
    readResultsWhenShown(results);
    inKOVAUIUtils::showDBUpdateDialog(true);

    EXPECT_EQ(before.size(), 6u) << "by frame: frame, object, value, its two texts, and a group";
    EXPECT_EQ(byObject, (std::vector<std::string>{"0|Context 1 /workspace Main /object P100 /type Product",
                                                  "  0|Attribute:Product name", "    0|Frame: Product name",
                                                  "      -|In the document: X100 Kamera", "      -|On the server: X100 Camera"}));
    // The tick reaches the entry and its parents.
    EXPECT_EQ(ticked[0], "2|Context 1 /workspace Main /object P100 /type Product");
    EXPECT_EQ(ticked[2], "    2|Frame: Product name");
    EXPECT_EQ(parentOff, "    0|Frame: Product name 0 / 1 entries ticked");
    EXPECT_EQ(parentOn, "    2|Frame: Product name");
    EXPECT_EQ(count, "1 / 1 entries ticked");
    EXPECT_EQ(selectAll, 2);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results[0], "Written - 1");
    const auto written = Model::getWriteResults().equal_range(goxObjectWriteDetail::Attrib::WriteOK);
    ASSERT_NE(written.first, written.second);
    EXPECT_NE(written.first->second.find(L"X100 Kamera"), std::wstring::npos);
    // Stored for the object's own context and workspace (the sample's context 2 name reads the same).
    EXPECT_NE(server->objects().find("<value attrib=\"attr.name\" context=\"1\" workspace=\"Main\">X100 Kamera</value>"),
              std::string::npos);
}

// Update mode: its controls, select-all and a row's tick following each other, then OK.
TEST_F(DBUpdateDialog, UpdateModeShowsEntriesAndUpdatesOnlyTheTickedFrames)
{
    editName(5, 6, u"Kamera");
    std::vector<std::string> rows;
    std::vector<std::string> counts;
    std::vector<int32_t> states;
    host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        EXPECT_TRUE(user.visible(kinKOVADBUObjectListBoxWidgetID));
        EXPECT_FALSE(user.visible(kinKOVADBUWorkspaceWidgetID));
        EXPECT_FALSE(user.visible(kinKOVADBUInheritedBoxWidgetID));
        rows = openRows(user, kinKOVADBUTreeWidgetID);
        counts.push_back(utf8(user.text(kinKOVADBUCountWidgetID)));
        states.push_back(user.state(kinKOVADBUSelectAllWidgetID));
        user.click(kinKOVADBUSelectAllWidgetID);
        counts.push_back(utf8(user.text(kinKOVADBUCountWidgetID)));
        states.push_back(user.state(kinKOVADBUSelectAllWidgetID));
        // Unticking the one entry turns the box off again; ticked once more for OK.
        tick(user, kinKOVADBUTreeWidgetID, 0);
        counts.push_back(utf8(user.text(kinKOVADBUCountWidgetID)));
        states.push_back(user.state(kinKOVADBUSelectAllWidgetID));
        tick(user, kinKOVADBUTreeWidgetID, 0);
        user.pressOK();
    });
    inKOVAUIUtils::showDBUpdateDialog(false);
    EXPECT_EQ(counts, (std::vector<std::string>{"0 / 1 entries ticked", "1 / 1 entries ticked", "0 / 1 entries ticked"}));
    EXPECT_EQ(states, (std::vector<int32_t>{0, 2, 0}));
    // The edited name is no update difference and keeps its text.
    EXPECT_NE(db->query<host::TextModel>(nameStory)->text.str().find(U"X100 Kamera"), std::u32string::npos);
}

// Browsing leaves only the entry's layer visible; Cancel puts the document back as it was, whole.
TEST_F(DBUpdateDialog, CancelAfterBrowsingLeavesTheDocumentAsItWas)
{
    editName(5, 6, u"Kamera");
    // A second layer, shown, beside the one the placed frames lie on.
    const auto* layers = db->query<host::LayerList>(db->GetRootUID());
    std::unique_ptr<host::Command> newLayer = host::CmdUtils::CreateCommand(host::kNewLayerCmdBoss);
    newLayer->query<host::NewLayerCmdData>()->Set(host::UIDRef(db, db->GetRootUID()), u"Notes");
    ASSERT_EQ(host::CmdUtils::ProcessCommand(newLayer.get()), host::kSuccess);
    const host::UID notes = layers->FindByName(u"Notes");
    ASSERT_NE(notes, host::kInvalidUID);
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(db->GetRootRef());
    const std::string before = document->dumpDocument(false);
    bool notesShownWhileBrowsing = true;
    host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        user.click(kinKOVADBUSelectAllWidgetID);
        user.clickRow(kinKOVADBUTreeWidgetID, 0);
        notesShownWhileBrowsing = db->query<host::DocumentLayer>(notes)->IsVisible();
        user.cancel();
    });
    inKOVAUIUtils::showDBUpdateDialog(false);
    EXPECT_FALSE(notesShownWhileBrowsing);
    EXPECT_TRUE(db->query<host::DocumentLayer>(notes)->IsVisible());
    EXPECT_EQ(document->dumpDocument(false), before);
}

// Frames on a locked layer: one alert, and the dialog opens normally.
TEST_F(DBUpdateDialog, FramesOnALockedLayerGiveOneAlert)
{
    editName(5, 6, u"Kamera");
    const auto* layers = db->query<host::LayerList>(db->GetRootUID());
    // Every user layer locked: the differing frames lie on more than one of them.
    host::FunctionCommand lock([&](host::Command&) {
        for (host::UID layer : layers->layers)
            if (db->query<host::DocumentLayer>(layer)->IsUserLayer())
                db->modify<host::DocumentLayer>(layer)->locked = true;
    });
    ASSERT_EQ(host::CmdUtils::ProcessCommand(&lock), host::kSuccess);
    size_t rows = 0;
    host::Session::current().clearAlerts();
    host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        rows = user.widget(kinKOVADBUTreeWidgetID)->query<host::ui::TreeViewMgr>()->rows().size();
        user.cancel();
    });
    inKOVAUIUtils::showDBUpdateDialog(false);
    const auto& alerts = host::Session::current().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, host::Session::current().translate(u"0xa7a00kKOVALayerIsLocked"));
    EXPECT_EQ(rows, 1u);
}

// The server's data cannot be fetched: one alert, and the trees open empty.
TEST_F(DBUpdateDialog, AFetchFaultIsToldOnceAndTheDialogOpensEmpty)
{
    editName(5, 6, u"Kamera");
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&string=down"));
    std::string count;
    size_t rows = 99;
    host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        rows = user.widget(kinKOVADBUTreeWidgetID)->query<host::ui::TreeViewMgr>()->rows().size();
        count = utf8(user.text(kinKOVADBUCountWidgetID));
        user.cancel();
    });
    inKOVAUIUtils::showDBUpdateDialog(false);
    EXPECT_EQ(rows, 0u);
    EXPECT_EQ(count, "0 / 0 entries ticked");
    size_t fetchAlerts = 0;
    for (const host::AlertRecord& alert : host::Session::current().alerts())
        fetchAlerts += alert.text.find(u"could not be fetched") != std::u16string::npos;
    EXPECT_EQ(fetchAlerts, 1u);
}

// The image frame placing left empty (the server's shared asset folder is not mounted here, and an
// image file that is not there is no failure) is the one update difference. With images
// downloaded, the ticked frame takes the server's image, and nothing differs any more.
TEST_F(DBUpdateDialog, TheTickedFramesTakeTheServersValues)
{
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(db->GetRootRef());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->dumpDocument(false).find("<ASSET ID=\"AS100\"/>"), std::string::npos);
    const Downloading downloading;
    std::vector<std::string> rows;
    host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        rows = openRows(user, kinKOVADBUTreeWidgetID);
        tick(user, kinKOVADBUTreeWidgetID, 0);
        EXPECT_EQ(utf8(user.text(kinKOVADBUCountWidgetID)), "1 / 1 entries ticked");
        user.pressOK();
    });
    inKOVAUIUtils::showDBUpdateDialog(false);
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(document->dumpDocument(false).find("<ASSET ID=\"AS100\"/>"), std::string::npos);
    std::wstring failure = L"not asked";
    EXPECT_TRUE(document->getUpdateData(false, &failure).empty());
    EXPECT_EQ(failure, L"");
}

} // namespace inKOVAUIDBUpdateDialogTest


namespace inKOVAUIDBUpdateDialogTest {

// A placed table that differs from the server in update mode: the unchanged-tables box keeps it
// (its picture cell stays empty here, so the cell's asset counts as changed); its entry selects the table's story
// with the type tool, its frame row the frame that holds the table with the selection tool.
TEST_F(DBUpdateDialog, ATableEntryIsKeptByTheTableFilterAndShownInItsStoryOrFrame)
{
    const host::UID spline = placeTechSpecs(productsLayer());
    host::ui::SelectionManager* selection = host::Session::current().activeContext().GetContextSelection();
    std::vector<std::string> rows, filtered;
    std::string count;
    host::UIDRef selectedStory;
    int32_t selectedStart = -1, selectedEnd = -1;
    host::UIDList selectedFrames;
    bool typeTool = false, selectionTool = false;
    host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        rows = openRows(user, kinKOVADBUTreeWidgetID);
        user.click(kinKOVADBUHideTablesBoxWidgetID);
        filtered = openRows(user, kinKOVADBUTreeWidgetID);
        count = utf8(user.text(kinKOVADBUCountWidgetID));
        user.clickRow(kinKOVADBUTreeWidgetID, 7);
        typeTool = host::ui::ToolBox::current().active(host::ui::kLayoutToolType)->GetClass() == host::ui::kTextToolBoss;
        if (selection->isActive(host::ui::SelectionKind::Text)) {
            const auto* text = selection->concreteSelection(host::ui::SelectionKind::Text).query<host::ui::TextTarget>();
            selectedStory = text->GetTextModel();
            selectedStart = text->GetRangeStart();
            selectedEnd = text->GetRangeEnd();
        }
        user.clickRow(kinKOVADBUTreeWidgetID, 4);
        selectionTool = host::ui::ToolBox::current().active(host::ui::kLayoutToolType)->GetClass() == host::ui::kPointerToolBoss;
        selectedFrames = selection->concreteSelection(host::ui::SelectionKind::Layout).query<host::ui::LayoutTarget>()->GetUIDList();
        user.cancel();
    });
    inKOVAUIUtils::showDBUpdateDialog(false);
    ASSERT_EQ(rows.size(), 8u) << ::testing::PrintToString(rows);
    EXPECT_EQ(rows[4], "0|Frame: TechSpecs");
    EXPECT_EQ(rows[6], "    0|Tables");
    EXPECT_EQ(rows[7], "      0|TechSpecs: the structure matches; changed: varlo.asset.content");
    EXPECT_EQ(filtered, rows);
    EXPECT_EQ(count, "0 / 2 entries ticked");
    EXPECT_TRUE(typeTool);
    EXPECT_EQ(selectedStory, host::UIDRef(db, tableStory));
    const auto* tables = db->query<host::StoryTables>(tableStory);
    ASSERT_EQ(tables->tables.size(), 1u);
    EXPECT_LE(selectedStart, tables->tables.front().anchor) << "the range holds the table's anchor";
    EXPECT_GT(selectedEnd, tables->tables.front().anchor);
    EXPECT_TRUE(selectionTool);
    EXPECT_EQ(selectedFrames, host::UIDList(host::UIDRef(db, spline)));
}

// Two differing frames on two locked layers: one alert all the same.
TEST_F(DBUpdateDialog, FramesOnTwoLockedLayersGiveOneAlert)
{
    const auto* layers = db->query<host::LayerList>(db->GetRootUID());
    std::unique_ptr<host::Command> newLayer = host::CmdUtils::CreateCommand(host::kNewLayerCmdBoss);
    newLayer->query<host::NewLayerCmdData>()->Set(host::UIDRef(db, db->GetRootUID()), u"Tables");
    ASSERT_EQ(host::CmdUtils::ProcessCommand(newLayer.get()), host::kSuccess);
    const host::UID tablesLayer = layers->FindByName(u"Tables");
    ASSERT_NE(tablesLayer, host::kInvalidUID);
    const host::UID spread = db->query<host::Hierarchy>(productsLayer())->GetParentUID();
    const host::SpreadLayer* spreadLayer = db->query<host::Spread>(spread)->QueryLayer(tablesLayer);
    ASSERT_NE(spreadLayer, nullptr);
    placeTechSpecs(spreadLayer->GetUID());
    host::FunctionCommand lock([&](host::Command&) {
        for (host::UID layer : layers->layers)
            if (db->query<host::DocumentLayer>(layer)->IsUserLayer())
                db->modify<host::DocumentLayer>(layer)->locked = true;
    });
    ASSERT_EQ(host::CmdUtils::ProcessCommand(&lock), host::kSuccess);
    std::vector<std::string> rows;
    host::Session::current().clearAlerts();
    host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        rows = openRows(user, kinKOVADBUTreeWidgetID);
        user.cancel();
    });
    inKOVAUIUtils::showDBUpdateDialog(false);
    const auto& alerts = host::Session::current().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, host::Session::current().translate(u"0xa7a00kKOVALayerIsLocked"));
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& row) { return row.find("|Frame: ") != std::string::npos; }), 2)
        << ::testing::PrintToString(rows);
}

} // namespace inKOVAUIDBUpdateDialogTest

namespace inKOVAUIDBUpdateDialogTest {

// The first element below the one referred to whose tag is the name, depth first.
host::XMLReference findElement(host::Database* db, const host::XMLReference& from, const std::u16string& tag)
{
    const auto* element = db->query<host::XMLElement>(from.GetUID());
    if (!element)
        return host::kInvalidXMLReference;
    if (element->GetTagString() == tag)
        return from;
    for (int32_t i = 0; i < element->GetChildCount(); ++i) {
        const host::XMLReference found = findElement(db, element->GetNthChild(i), tag);
        if (found != host::kInvalidXMLReference)
            return found;
    }
    return host::kInvalidXMLReference;
}

// A repeat area of CL2's cameras under the node filter "All" (X200 and X300 placed), its filter
// then taken away in the document, so that the server lists X100 as well. Update mode: the
// object-list tree, shown once its box is ticked, lists the repeat area with the object to add,
// the count adds it to the frame entries and its tick counts. Write-back mode never shows the
// object-list tree.
TEST_F(DBUpdateDialog, ARepeatAreaIsListedInTheObjectListTreeOfUpdateModeAndCounted)
{
    const host::UID spline = host::TextFrames::CreateTextFrame(host::UIDRef(db, productsLayer()), {50, 400, 350, 600}, 1);
    ASSERT_NE(spline, host::kInvalidUID);
    const host::UID story = host::TextFrames::storyOf(*db, spline);
    const auto insert = db->query<host::TextModelCmds>(story)->InsertCmd(
        host::UIDRef(db, story), 0,
        u"Cameras: <KOVAREPEAT C=\"1\" NF=\"All\" O=\"CL2\" OT=\"Classification\" RS=\"\\n\" W=\"Main\">"
        u"<KOVAREF A=\"attr.name\" C=\"1\" W=\"Main\"/></KOVAREPEAT>.");
    ASSERT_EQ(host::CmdUtils::ProcessCommand(insert.get()), host::kSuccess);
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(db->GetRootRef());
    ASSERT_TRUE(document->update(goxUpdateOptions::everything(false), host::UIDRef(db, spline)));
    const auto* data = host::QueryUtils<host::XMLUtils>()->QueryXMLReferenceData(host::UIDRef(db, story));
    ASSERT_NE(data, nullptr);
    const host::XMLReference repeat = findElement(db, data->GetReference(), u"KOVAREPEAT");
    ASSERT_NE(repeat, host::kInvalidXMLReference);
    ASSERT_EQ(host::QueryUtils<host::XMLAttributeCommands>()->SetAttributeValue(repeat, u"NF", u""), host::kSuccess);

    std::vector<std::string> list;
    std::string count, ticked;
    bool hidden = true, shown = false;
    host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        hidden = !user.visible(kinKOVADBUObjectListTreeWidgetID);
        user.click(kinKOVADBUObjectListBoxWidgetID);
        shown = user.visible(kinKOVADBUObjectListTreeWidgetID);
        list = openRows(user, kinKOVADBUObjectListTreeWidgetID);
        count = utf8(user.text(kinKOVADBUCountWidgetID));
        tick(user, kinKOVADBUObjectListTreeWidgetID, 1);
        ticked = utf8(user.text(kinKOVADBUCountWidgetID));
        user.click(kinKOVADBUObjectListBoxWidgetID);
        user.cancel();
    });
    inKOVAUIUtils::showDBUpdateDialog(false);
    EXPECT_TRUE(hidden) << "until its box is ticked";
    EXPECT_TRUE(shown);
    EXPECT_EQ(list, (std::vector<std::string>{"0|Repeat areas",
                                              "  0|Repeat area: Context 1/workspace Main/object CL2/type Classification",
                                              "    -|To add: P100"}));
    EXPECT_EQ(count, "0 / 2 entries ticked") << "the image frame and the repeat area";
    EXPECT_EQ(ticked, "1 / 2 entries ticked");

    bool writeBackShown = true;
    host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        writeBackShown = user.visible(kinKOVADBUObjectListTreeWidgetID) || user.visible(kinKOVADBUObjectListBoxWidgetID);
        user.cancel();
    });
    inKOVAUIUtils::showDBUpdateDialog(true);
    EXPECT_FALSE(writeBackShown);
}

} // namespace inKOVAUIDBUpdateDialogTest

namespace inKOVAUIDBUpdateDialogTest {

// A placed table is compared by the table itself, though its entry is filed under the text frame
// that holds its anchor: P106's Dimensions, its placed value edited, still has the server's
// structure and cells; only the value it was placed with differs.
TEST_F(DBUpdateDialog, APlacedTableIsComparedCellByCellByTheTable)
{
    placeTable(productsLayer(), u"P106", u"Dimensions", u"1.2 kg", u"1.3 kg");
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(db->GetRootRef());
    std::vector<goxFrameUpdateData::UpdateData> tables;
    for (const auto& frame : document->getUpdateData(false))
        for (const auto& object : frame.second.updates)
            for (const auto& entry : object.second)
                if (entry.type == 3)
                    tables.push_back(entry);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_TRUE(tables[0].tableStructureMatch);
    EXPECT_TRUE(tables[0].attribChanges.empty()) << "each cell's text is its own, not the text before it";
    EXPECT_NE(tables[0].dbValue.find(L">1.2 kg<"), std::wstring::npos) << "the server's table";
    EXPECT_NE(tables[0].dataValue.find(L">1.3 kg<"), std::wstring::npos);
}

// The unchanged-tables box hides a table whose structure and cells match the server's: its frame,
// object, group and entry leave the tree. Hidden entries still count.
TEST_F(DBUpdateDialog, TheUnchangedTablesBoxHidesATableThatMatchesTheServer)
{
    placeTable(productsLayer(), u"P106", u"Dimensions", u"1.2 kg", u"1.3 kg");
    std::vector<std::string> rows, filtered, again;
    std::string count, countFiltered;
    host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        rows = openRows(user, kinKOVADBUTreeWidgetID);
        count = utf8(user.text(kinKOVADBUCountWidgetID));
        user.click(kinKOVADBUHideTablesBoxWidgetID);
        filtered = openRows(user, kinKOVADBUTreeWidgetID);
        countFiltered = utf8(user.text(kinKOVADBUCountWidgetID));
        user.click(kinKOVADBUHideTablesBoxWidgetID);
        again = openRows(user, kinKOVADBUTreeWidgetID);
        user.cancel();
    });
    inKOVAUIUtils::showDBUpdateDialog(false);
    const std::vector<std::string> image{"0|Frame: ref.mainImage", "  0|Context 1 /workspace Main /object P100 /type Product",
                                         "    0|Assets", "      0|ref.mainImage"};
    std::vector<std::string> all = image;
    for (const char* row : {"0|Frame: Dimensions", "  0|Context 1 /workspace Main /object P106 /type Product", "    0|Tables",
                            "      0|Dimensions: the structure matches; changed: "})
        all.push_back(row);
    EXPECT_EQ(rows, all);
    EXPECT_EQ(filtered, image);
    EXPECT_EQ(again, all);
    EXPECT_EQ(count, "0 / 2 entries ticked");
    EXPECT_EQ(countFiltered, "0 / 2 entries ticked");
}

} // namespace inKOVAUIDBUpdateDialogTest

namespace inKOVAUIDBUpdateDialogTest {

// A text frame holding P100's name and its TechSpecs table, whose weight cell carries a reference,
// the name and the weight edited. Write-back mode lists both under the one frame (the frame and
// its table each report their own pieces); the weight alone ticked and written into the blank
// workspace: the server stores the cell's new value, the name keeps the server's.
TEST_F(DBUpdateDialog, AnEditedTableCellIsListedAndWrittenBack)
{
    placeTable(productsLayer(), u"P100", u"TechSpecs", u"", u"",
               u"Name: <KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\" W=\"Main\"/>\r");
    ASSERT_NO_FATAL_FAILURE(editTableStory(U"X100 Camera", 5, 6, u"Kamera"));
    ASSERT_NO_FATAL_FAILURE(editTableStory(U"450 g", 0, 3, u"470"));
    std::vector<std::string> byFrame, byObject, results;
    std::string count;
    host::ui::UIDriver& driver = host::ui::UIDriver::current();
    driver.when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        byFrame = openRows(user, kinKOVADBUTreeWidgetID);
        user.select(kinKOVADBUPerspectiveWidgetID, 1);
        byObject = openRows(user, kinKOVADBUTreeWidgetID);
        // The weight's frame entry.
        ASSERT_EQ(byObject.size(), 9u) << ::testing::PrintToString(byObject);
        tick(user, kinKOVADBUTreeWidgetID, 6);
        count = utf8(user.text(kinKOVADBUCountWidgetID));
        user.pressOK();
    });
    readResultsWhenShown(results);
    inKOVAUIUtils::showDBUpdateDialog(true);
    EXPECT_EQ(byFrame, (std::vector<std::string>{"0|Frame: Product name; Weight", "  0|Context 1 /workspace Main /object P100 /type Product",
                                                 "    0|Attributes", "      0|Product name", "        -|In the document: X100 Kamera",
                                                 "        -|On the server: X100 Camera", "      0|Weight", "        -|In the document: 470 g",
                                                 "        -|On the server: 450 g"}));
    EXPECT_EQ(byObject, (std::vector<std::string>{"0|Context 1 /workspace Main /object P100 /type Product", "  0|Attribute:Product name",
                                                  "    0|Frame: Product name; Weight", "      -|In the document: X100 Kamera",
                                                  "      -|On the server: X100 Camera", "  0|Attribute:Weight",
                                                  "    0|Frame: Product name; Weight", "      -|In the document: 470 g",
                                                  "      -|On the server: 450 g"}));
    EXPECT_EQ(count, "1 / 2 entries ticked");
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results[0], "Written - 1");
    const auto written = Model::getWriteResults().equal_range(goxObjectWriteDetail::Attrib::WriteOK);
    ASSERT_EQ(std::distance(written.first, written.second), 1);
    EXPECT_NE(written.first->second.find(L"470 g"), std::wstring::npos);
    // Stored for the object's context and workspace; the name is left alone.
    const std::string objects = server->objects();
    EXPECT_NE(objects.find("<value attrib=\"attr.weight\" context=\"1\" workspace=\"Main\">470 g</value>"), std::string::npos);
    EXPECT_EQ(objects.find("workspace=\"Main\">X100 Kamera"), std::string::npos);
    // Read back from the server: the cell now matches it, and the template's own weight frame,
    // still showing the old value, differs instead; the unwritten name still differs.
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(db->GetRootRef());
    std::vector<std::wstring> left;
    for (const auto& frame : document->getUpdateData(true))
        for (const auto& object : frame.second.updates)
            for (const auto& entry : object.second)
                left.push_back(entry.attribute.getID() + L": " + entry.dataValue + L" / " + entry.dbValue);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::wstring>{L"attr.name: X100 Kamera / X100 Camera", L"attr.weight: 450 g / 470 g"}));
}

} // namespace inKOVAUIDBUpdateDialogTest

namespace inKOVAUIDBUpdateDialogTest {

// Two frames each holding P106's Dimensions, placed the same and then changed the same: a cell's
// text and the value it was placed with (as after the server changed since), so that the
// structure still matches the server's. Update mode, the unchanged-tables box on (so the match
// reaches the update) and only the first table ticked, OK: that table is kept and its cell takes
// the server's value again; the unticked table keeps its edit, and the other frames (the edited
// name, the empty image frame) are left as they were. Then the second table with the box off.
TEST_F(DBUpdateDialog, OKUpdatesTheTickedMatchingTableCellByCell)
{
    editName(5, 6, u"Kamera");
    std::vector<host::UID> stories, tables;
    for (int i = 0; i < 2; ++i) {
        placeTable(productsLayer(), u"P106", u"Dimensions", u"1.2 kg", u"1.3 kg");
        ASSERT_NO_FATAL_FAILURE(editTableStory(U"1.2 kg", 2, 1, u"3"));
        stories.push_back(tableStory);
        tables.push_back(db->query<host::StoryTables>(tableStory)->tables.front().table);
    }
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(db->GetRootRef());
    std::vector<std::string> rows;
    host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        user.click(kinKOVADBUHideTablesBoxWidgetID);
        rows = openRows(user, kinKOVADBUTreeWidgetID);
        tick(user, kinKOVADBUTreeWidgetID, 4);
        EXPECT_EQ(utf8(user.text(kinKOVADBUCountWidgetID)), "1 / 3 entries ticked");
        user.pressOK();
    });
    inKOVAUIUtils::showDBUpdateDialog(false);
    ASSERT_EQ(rows.size(), 12u) << ::testing::PrintToString(rows);
    EXPECT_EQ(rows[4], "0|Frame: Dimensions");
    EXPECT_EQ(rows[8], "0|Frame: Dimensions");
    EXPECT_EQ(rows[7], "      0|Dimensions: the structure matches; changed: ");
    const auto shown = [&](host::UID story) {
        const std::u32string text = db->query<host::TextModel>(story)->text.str();
        return text.find(U"1.2 kg") != std::u32string::npos ? "1.2 kg" : text.find(U"1.3 kg") != std::u32string::npos ? "1.3 kg" : "?";
    };
    EXPECT_STREQ(shown(stories[0]), "1.2 kg") << "the ticked table takes the server's value";
    EXPECT_EQ(db->query<host::StoryTables>(stories[0])->tables.front().table, tables[0]) << "cell by cell: the table is kept";
    EXPECT_STREQ(shown(stories[1]), "1.3 kg") << "the unticked table keeps its edit";
    EXPECT_EQ(db->query<host::StoryTables>(stories[1])->tables.front().table, tables[1]);
    EXPECT_NE(db->query<host::TextModel>(nameStory)->text.str().find(U"X100 Kamera"), std::u32string::npos);
    EXPECT_EQ(document->dumpDocument(false).find("<ASSET ID=\"AS100\"/>"), std::string::npos) << "the unticked image frame stays empty";

    // Without the box the match is dropped: the second table, ticked, is placed anew whole.
    rows.clear();
    host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        if (user.state(kinKOVADBUHideTablesBoxWidgetID) != 0)
            user.click(kinKOVADBUHideTablesBoxWidgetID);
        rows = openRows(user, kinKOVADBUTreeWidgetID);
        tick(user, kinKOVADBUTreeWidgetID, 4);
        user.pressOK();
    });
    inKOVAUIUtils::showDBUpdateDialog(false);
    ASSERT_EQ(rows.size(), 8u) << "the first table no longer differs: " << ::testing::PrintToString(rows);
    EXPECT_STREQ(shown(stories[1]), "1.2 kg");
    EXPECT_NE(db->query<host::StoryTables>(stories[1])->tables.front().table, tables[1]) << "the whole table placed anew";
    EXPECT_EQ(db->query<host::StoryTables>(stories[0])->tables.front().table, tables[0]);
}

} // namespace inKOVAUIDBUpdateDialogTest

namespace inKOVAUIDBUpdateDialogTest {

// A text frame standing as the one part of a template section of P100's accessories, showing
// P103 only: the server lists P104 as well, so the section differs in both modes (in write-back
// mode it is the only entry, as no text was edited). The section is compared with the references
// of its parent, not of the part's own object. Update mode lists it in the object-list tree once
// its box is ticked; write-back mode shows neither tree nor box. Both count it, and select-all
// reaches it.
TEST_F(DBUpdateDialog, ATemplateSectionIsCountedInBothModesAndListedOnlyInUpdateMode)
{
    const host::UID spline = host::TextFrames::CreateTextFrame(host::UIDRef(db, productsLayer()), {50, 400, 350, 600}, 1);
    ASSERT_NE(spline, host::kInvalidUID);
    goxKOVAPageItemDataHolder data = db->query<IinKOVAPageItemData>(placed.frame.GetUID())->getData();
    data.objectRef = goxKOVAObjectRef(L"P103", L"Product");
    data.parentObjectRef = goxKOVAObjectRef(L"P100", L"Product");
    data.attribID.setSourceRef(goxAttribID::SourceRefID(L"ref.accessory"), L"");
    data.sectionID = 900;
    auto store = host::CmdUtils::CreateCommand(kinKOVASetPageItemDataCmdBoss);
    store->query<IinKOVAPageItemData>()->setData(data);
    store->SetItemList(host::UIDList(db, {spline}));
    ASSERT_EQ(host::CmdUtils::ProcessCommand(store.get()), host::kSuccess);

    struct Mode {
        bool writeBack;
        bool boxShown, treeShown;
        std::vector<std::string> list;
        std::string count, allTicked;
    };
    const std::vector<std::string> section{
        "0|Template sections",
        "  0|Template section: Context 1/workspace Main/object P100/type Product from ref.accessory",
        "    -|To add: P104"};
    for (const Mode& mode : {Mode{false, true, true, section, "0 / 2 entries ticked", "2 / 2 entries ticked"},
                             Mode{true, false, false, {}, "0 / 1 entries ticked", "1 / 1 entries ticked"}}) {
        SCOPED_TRACE(mode.writeBack ? "write-back mode" : "update mode");
        Mode seen{mode.writeBack, false, false, {}, "", ""};
        uint32_t sectionsTicked = 0;
        host::ui::UIDriver::current().when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
            seen.boxShown = user.visible(kinKOVADBUObjectListBoxWidgetID);
            if (seen.boxShown)
                user.click(kinKOVADBUObjectListBoxWidgetID);
            seen.treeShown = user.visible(kinKOVADBUObjectListTreeWidgetID);
            if (seen.treeShown)
                seen.list = openRows(user, kinKOVADBUObjectListTreeWidgetID);
            seen.count = utf8(user.text(kinKOVADBUCountWidgetID));
            user.click(kinKOVADBUSelectAllWidgetID);
            seen.allTicked = utf8(user.text(kinKOVADBUCountWidgetID));
            sectionsTicked = goxObjectListDBUpdateModel::getNumSelected();
            if (seen.boxShown)
                user.click(kinKOVADBUObjectListBoxWidgetID);
            user.cancel();
        });
        inKOVAUIUtils::showDBUpdateDialog(mode.writeBack);
        EXPECT_EQ(seen.boxShown, mode.boxShown);
        EXPECT_EQ(seen.treeShown, mode.treeShown);
        EXPECT_EQ(seen.list, mode.list);
        EXPECT_EQ(seen.count, mode.count);
        EXPECT_EQ(seen.allTicked, mode.allTicked);
        EXPECT_EQ(sectionsTicked, 1u) << "select-all reaches the section";
    }
}

} // namespace inKOVAUIDBUpdateDialogTest
