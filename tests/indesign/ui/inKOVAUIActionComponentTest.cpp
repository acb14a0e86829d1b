// The main menu's states and texts over the sample server, as the host asks for them before the
// menu shows: the placing preferences excluding each other, marking and refreshing mounted items,
// the convert entry's text after selection changes, the open-document types, the search below an
// object, the layout selection's entries from the suite asked once, and unknown IDs; and the
// simple actions the component carries out itself (update, export, search, auto place below).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "IinKOVALogicDocCmd.h"
#include "MainMenuFixture.h"
#include "PlacedProduct.h"
#include "goxAttrTreeController.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVATreeViewUtils.h"
#include "goxSearchResultModel.h"
#include "host/Structure.h"
#include "host/ui/Selection.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAUIDocumentSelection.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIUpdateDialog.h"

namespace inKOVAUIActionComponentTest {

namespace {

using host::UID;
using host::ui::ActionID;
using host::ui::UIDriver;
using host::ui::WidgetDriver;

constexpr int16_t kOff = host::ui::kDisabled_Unselected;
constexpr int16_t kOn = host::ui::kEnabledAction;
constexpr int16_t kChecked = host::ui::kEnabledAndSelected;

// The layout selection's entries, in the order of their table.
const std::vector<ActionID> kSelectionEntries = {
    kinKOVAUIShowSelectionInTreeActionID,   kinKOVAUISelectionToWorkbenchActionID, kinKOVAUIWritebackSelectionActionID,
    kinKOVAUIUpdateSelectionActionID,       kinKOVAUIForceUpdateSelectionActionID, kinKOVAUIUpdateTableActionID,
    kinKOVAUIForceUpdateTableActionID,      kinKOVAUIUpdateTableContentActionID,   kinKOVAUIForceUpdateTableContentActionID,
    kinKOVAUIMarkAsPlaceActionID,           kinKOVAUIDisplayStatusActionID,        kinKOVAUISetStatusActionID};

class MainMenuStates : public kovatest::MainMenuFixture {
protected:
    void TearDown() override
    {
        goxAttrTreeController::it().updateOptions = goxUpdateOptions();
        MainMenuFixture::TearDown();
    }
    void setPlacing(bool snap, bool galley, bool freeSpace)
    {
        goxKOVAAppDataHolder set = goxKOVAUtils::getKOVAAppDataHolder();
        set.snapColumn = snap;
        set.galleyPlace = galley;
        set.freeSpace = freeSpace;
        goxKOVAUtils::setKOVAAppDataHolder(set);
    }
    // The model path of the shown row.
    goxIntPath pathOf(const std::u16string& name) const
    {
        const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(tree().nodeAt(rowOf(name, true)));
        return node ? node->getPath() : goxIntPath();
    }
};

}  // namespace

// Place in galley and use free space exclude each other: while one is on, the other is disabled,
// not merely unchecked. Each toggle is one set-application-data command; another ID still writes,
// and a failing command is swallowed.
TEST_F(MainMenuStates, PlacingPreferencesExcludeEachOtherAndAreStoredByCommand)
{
    const std::vector<ActionID> placing = {kinKOVAUISnapToColumnActionID, kinKOVAUIPlaceInGalleyActionID,
                                           kinKOVAUIUseFreeSpaceActionID};
    setPlacing(true, false, true);
    EXPECT_EQ(states(placing), (std::vector<int16_t>{kChecked, kOff, kChecked}));
    const size_t before = processed(kinKOVASetAppDataCmdBoss);
    run(kinKOVAUIUseFreeSpaceActionID);
    EXPECT_EQ(states(placing), (std::vector<int16_t>{kChecked, kOn, kOn}));
    run(kinKOVAUIPlaceInGalleyActionID);
    EXPECT_EQ(states(placing), (std::vector<int16_t>{kChecked, kChecked, kOff}));
    run(kinKOVAUISnapToColumnActionID);
    EXPECT_EQ(states(placing), (std::vector<int16_t>{kOn, kChecked, kOff}));
    EXPECT_EQ(processed(kinKOVASetAppDataCmdBoss), before + 3);
    EXPECT_TRUE(goxKOVAUtils::getKOVAAppDataHolder().galleyPlace);

    // Another ID flips nothing, yet the holder is written back.
    component->togglePersitantState(context(), kinKOVAUIAboutActionID);
    EXPECT_EQ(processed(kinKOVASetAppDataCmdBoss), before + 4);
    EXPECT_EQ(states(placing), (std::vector<int16_t>{kOn, kChecked, kOff}));

    // A refused command changes nothing and leaves no error behind.
    session.commands().injectFailure(kinKOVASetAppDataCmdBoss, host::kFailure, u"refused");
    run(kinKOVAUIPlaceInGalleyActionID);
    EXPECT_TRUE(goxKOVAUtils::getKOVAAppDataHolder().galleyPlace);
    EXPECT_EQ(session.GetGlobalErrorCode(), host::kSuccess);
}

// Turning marking on refreshes the mounted items at once; turning it off only rebuilds the tree.
// The refresh entry is disabled while marking is off, both are without a document.
TEST_F(MainMenuStates, MarkingMountedItemsRefreshesAtOnceAndOffOnlyRebuilds)
{
    kovatest::PlacedName placed;
    ASSERT_NO_FATAL_FAILURE(kovatest::placeP100(L"", U"X100 Camera", placed));
    session.openLayoutWindow(placed.db);
    const std::vector<ActionID> mounted = {kinKOVAUIMarkMountedItemsActionID, kinKOVAUIRefreshMountedItemsActionID};
    goxTreeModel& model = goxTreeModel::it();
    const std::vector<goxObjectDetailRequest> placedObjects =
        IinKOVALogicDocCmd::query(placed.db->GetRootRef())->getPlacedObjects();
    ASSERT_FALSE(placedObjects.empty());

    EXPECT_EQ(states(mounted), (std::vector<int16_t>{kOn, kOff}));
    run(kinKOVAUIMarkMountedItemsActionID);
    EXPECT_TRUE(model.markMountedItems);
    EXPECT_EQ(model.mountedItems.size(), placedObjects.size());
    EXPECT_EQ(states(mounted), (std::vector<int16_t>{kChecked, kOn}));

    model.mountedItems.clear();
    run(kinKOVAUIRefreshMountedItemsActionID);
    EXPECT_EQ(model.mountedItems.size(), placedObjects.size());

    // Off: the list is left as it is; the tree is rebuilt without marks.
    model.mountedItems.pop_back();
    run(kinKOVAUIMarkMountedItemsActionID);
    EXPECT_FALSE(model.markMountedItems);
    EXPECT_EQ(model.mountedItems.size(), placedObjects.size() - 1);
    EXPECT_EQ(states(mounted), (std::vector<int16_t>{kOn, kOff}));

    host::ActiveContext noDocument;
    EXPECT_EQ(states(mounted, nullptr, &noDocument), (std::vector<int16_t>{kOff, kOff}));
    // Without a document the refresh passes an empty list.
    model.markMountedItems = true;
    component->DoAction(&noDocument, kinKOVAUIRefreshMountedItemsActionID, {}, nullptr);
    EXPECT_TRUE(model.mountedItems.empty());
}

// The convert entry is enabled for one object node (a product template), or for one attribute,
// table or asset node when the layout selection can take that kind of frame data (tags). Its text
// is set last from the mode of the last enabled evaluation, so after a selection change a
// disabled entry still reads as before.
TEST_F(MainMenuStates, TheConvertTextFollowsTheLastEnabledEvaluation)
{
    ASSERT_NO_FATAL_FAILURE(showPanel({u"Catalogue 2026", u"Cameras", u"X100 Camera"}));
    const UID text = textFrame({20, 20, 220, 80}, u"Camera");
    const UID image = graphic(120);
    struct Case {
        const char* what;
        std::vector<std::u16string> rows;
        UID selected;
        int16_t state;
        const char16_t* key;
    };
    const char16_t* tags = u"0xa7b00kinKOVAUIConvertToKOVATagsKey";
    const char16_t* product = u"0xa7b00kinKOVAUIConvertToKOVAProductTemplateKey";
    const Case cases[] = {
        {"an object node", {u"X100 Camera"}, text, kOn, product},
        {"an attribute node over an image frame", {u"Product name"}, image, kOff, product},
        {"an attribute node over a text frame", {u"Product name"}, text, kOn, tags},
        {"two nodes", {u"Product name", u"X100 Camera"}, text, kOff, tags},
        {"an object node again", {u"Cameras"}, image, kOn, product},
        {"an asset node over a text frame", {u"Main image - X100 front view"}, text, kOff, product},
        {"an asset node over an image frame", {u"Main image - X100 front view"}, image, kOn, tags},
        {"nothing", {}, image, kOff, tags},
    };
    for (const Case& c : cases) {
        select({c.selected});
        selectRows(c.rows);
        const host::ui::ActionStateList list = asked({kinKOVAUIConvertToKOVALinksActionID});
        EXPECT_EQ(list.entries().front().state, c.state) << c.what;
        EXPECT_EQ(list.entries().front().name.value_or(u""), c.key) << c.what;
        EXPECT_EQ(component->getConvertMode(), c.key == tags) << c.what;
    }
    host::ActiveContext noDocument;
    selectRows({u"X100 Camera"});
    EXPECT_EQ(states({kinKOVAUIConvertToKOVALinksActionID}, nullptr, &noDocument).front(), kOff);
    EXPECT_TRUE(component->getConvertMode()) << "a disabled evaluation keeps the mode";
}

// Opening a server document is offered for documents, product, price and page templates and
// publication templates, and for nothing else; nothing selected is an empty type.
TEST_F(MainMenuStates, OpenServerDocumentOnlyForDocumentsAndTemplates)
{
    ASSERT_NO_FATAL_FAILURE(showPanel());
    selectRows({});
    EXPECT_EQ(state(kinKOVAUIOpenServerDocumentActionID), kOff);
    selectRows({u"Catalogue 2026"});
    const goxIntPath path = pathOf(u"Catalogue 2026");
    const std::pair<std::wstring, int16_t> types[] = {
        {goxKOVAStringSupport::INDESIGN_DOCUMENT, kOn},   {goxKOVAStringSupport::PRODUCT_TEMPLATE_STR, kOn},
        {goxKOVAStringSupport::PRICE_TEMPLATE_STR, kOn},  {goxKOVAStringSupport::PAGE_TEMPLATE_STR, kOn},
        {goxKOVAStringSupport::MASTER_DOCUMENT_STR, kOn}, {L"Quark Document", kOff},
        {L"ProductTemplate", kOff},                       {L"Catalogue", kOff},
        {L"", kOff},
    };
    for (const auto& [type, expected] : types) {
        goxTreeModel::it().getNodeData(path).userTypeID = type;
        EXPECT_EQ(state(kinKOVAUIOpenServerDocumentActionID), expected) << goxKOVAStringUtils::toUTF8(type);
    }
}

// The search entry is always enabled; it offers the search below an object only when invoked from
// a node of the structure tree with exactly one node selected. Chosen there, the dialog searches
// below that object and the match picked is shown in the tree.
TEST_F(MainMenuStates, TheSearchBelowAnObjectComesFromOneSelectedTreeNode)
{
    ASSERT_NO_FATAL_FAILURE(showPanel({u"Catalogue 2026"}));
    const char16_t* below = u"0xa7b00kinKOVASearchBelowKey";
    const char16_t* whole = u"0xa7b00kinKOVASearchKey";
    selectRows({u"Cameras"});
    host::ui::Widget* row = rowWidget(u"Cameras");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetWidgetID(), kinKOVAStructureRowWidgetType);
    EXPECT_EQ(nameKey(kinKOVAUISearchActionID, row), below);
    EXPECT_EQ(state(kinKOVAUISearchActionID, row), kOn);
    EXPECT_EQ(nameKey(kinKOVAUISearchActionID), whole) << "from the main menu";
    EXPECT_EQ(nameKey(kinKOVAUISearchActionID, panel), whole) << "from the panel itself";
    selectRows({u"Cameras", u"Accessories"});
    EXPECT_EQ(nameKey(kinKOVAUISearchActionID, row), whole) << "two nodes";

    selectRows({u"Cameras"});
    goxSearchResultModel* model = goxSearchResultModel::it();
    model->templateSearch = true;
    std::u16string title;
    goxKOVAObjectRef root;
    UIDriver::current().when(kinKOVASearchDialogRsrcID).run([&](WidgetDriver& search) {
        title = search.dialog()->GetWindow()->GetTitle();
        root = model->searchRoot;
        search.click(kinKOVATypeaheadProductWidgetID);
        search.type(kinKOVATypeaheadTextWidgetID, u"X100");
        search.clickRow(kinKOVATypeaheadResultTreeWidgetID, 0);
        search.pressOK();
    });
    run(kinKOVAUISearchActionID, row);
    EXPECT_EQ(title, u"Search below the object");
    EXPECT_EQ(root, goxKOVAObjectRef(L"CL2", L"Classification"));
    EXPECT_FALSE(model->templateSearch);
    // The match is shown and selected in the tree.
    const std::vector<goxNodeValue> selected = goxKOVATreeViewUtils::getSelected();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front().objectRef.getObjectID(), L"P100");

    // From the main menu: the whole structure.
    UIDriver::current().when(kinKOVASearchDialogRsrcID).run([&](WidgetDriver& search) {
        title = search.dialog()->GetWindow()->GetTitle();
        root = model->searchRoot;
        search.cancel();
    });
    run(kinKOVAUISearchActionID);
    EXPECT_EQ(title, u"Search");
    EXPECT_TRUE(root.empty());
}

// The layout selection's entries come from the suite, asked once per update: all off without a
// selection; an image frame maps to its object; a server table enables the table entries only.
TEST_F(MainMenuStates, SelectionEntriesFollowTheSuiteAskedOncePerUpdate)
{
    ASSERT_NO_FATAL_FAILURE(showPanel({u"Catalogue 2026"}));
    select({});
    EXPECT_EQ(states(kSelectionEntries), std::vector<int16_t>(kSelectionEntries.size(), kOff));

    const UID image = graphic(120);
    Holder holder;
    holder.objectRef = goxKOVAObjectRef(L"P100", L"Product");
    holder.statusRecord = 1;
    storeData(image, holder);
    select({image});
    selectRows({u"Cameras"});
    host::ui::SelectionManager& manager = selection();
    const uint64_t asked = manager.integratorQueryCount();
    const host::ui::ActionStateList list = MainMenuFixture::asked(kSelectionEntries);
    EXPECT_EQ(manager.integratorQueryCount(), asked + 1) << "the suite is asked once for every entry";
    std::vector<int16_t> got;
    for (const auto& entry : list.entries())
        got.push_back(entry.state);
    EXPECT_EQ(got, (std::vector<int16_t>{kOn, kOn, kOn, kOn, kOn, kOff, kOff, kOff, kOff, kOn, kOn, kOn}));
    EXPECT_EQ(list.entries()[10].name.value_or(u""), u"0xa7b00kinKOVAUIDisplayStatusFalseKey");
    EXPECT_EQ(list.entries()[11].name.value_or(u""), u"0xa7b00kinKOVAUISetStatusTrueKey");

    // Marked as the place of the tree's object: checked.
    run(kinKOVAUIMarkAsPlaceActionID);
    EXPECT_EQ(state(kinKOVAUIMarkAsPlaceActionID), kChecked);
    // A tree node but nothing selected in the layout: there is nothing to mark, and the marked
    // frame is not what the entry would act on.
    select({});
    EXPECT_EQ(states(kSelectionEntries), std::vector<int16_t>(kSelectionEntries.size(), kOff))
        << "no layout selection";
    select({image});
    selectRows({u"Cameras", u"Accessories"});
    EXPECT_EQ(state(kinKOVAUIMarkAsPlaceActionID), kOff) << "two tree nodes";

    // A status record of 0: both status entries off.
    holder.statusRecord = 0;
    storeData(image, holder);
    EXPECT_EQ(states({kinKOVAUIDisplayStatusActionID, kinKOVAUISetStatusActionID}), (std::vector<int16_t>{kOff, kOff}));

    // Cells of a server table.
    const UID story = storyOf(textFrame({20, 200, 320, 300}, u"Prices"));
    const host::UIDRef model = table(story, 0, 2, 2);
    ASSERT_EQ(host::QueryUtils<host::XMLElementCommands>()->CreateTableElement(u"KOVATABLE_Prices", u"Cell", model),
              host::kSuccess);
    ASSERT_TRUE(manager.selectCells(model, {{0, 0}}));
    const std::vector<int16_t> table = states(kSelectionEntries);
    EXPECT_EQ(std::vector<int16_t>(table.begin() + 5, table.begin() + 9), std::vector<int16_t>(4, kOn));
    EXPECT_EQ(table[0], kOff) << "a cell shows no server object";
}

// IDs that no rule names keep the host's state and text; choosing them does nothing, and neither
// does the display-status entry.
TEST_F(MainMenuStates, UnknownIDsKeepTheHostStateAndDoNothing)
{
    host::ui::ActionStateList list;
    list.AddAction(kinKOVAUIPrefix + 0x99, kChecked);
    list.AddAction(kinKOVAUIPrefix + 0x02, kOff);
    list.AddAction(kinKOVAUITidyTagsActionID, kChecked);  // host default
    component->UpdateActionStates(context(), &list, {}, nullptr);
    for (const auto& entry : list.entries())
        EXPECT_FALSE(entry.name.has_value());
    EXPECT_EQ(list.entries()[0].state, kChecked);
    EXPECT_EQ(list.entries()[1].state, kOff);
    EXPECT_EQ(list.entries()[2].state, kChecked);

    const size_t commands = session.commands().processedLog().size();
    const size_t lines = transcript().size();
    for (ActionID action : {kinKOVAUIPrefix + 0x99, kinKOVAUIPrefix + 0x02, kinKOVAUIDisplayStatusActionID})
        component->DoAction(context(), action, {}, nullptr);
    EXPECT_EQ(session.commands().processedLog().size(), commands);
    EXPECT_EQ(transcript().size(), lines);
    EXPECT_TRUE(session.alerts().empty());
}

// The main menu lists every action once (the about entry in the help menu, dialog 2320's in
// none); the structure panel's rows pop up the tree's entries.
TEST_F(MainMenuStates, TheMenusListTheirEntries)
{
    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    const std::vector<host::ui::MenuEntry> entries = menus.entries(kinKOVAUIMainMenuPath);
    EXPECT_EQ(inKOVAUIActionComponent::menuItems().size(), 44u);
    EXPECT_EQ(entries.size(), 42u);
    EXPECT_FALSE(menus.hasMenuItem(kinKOVAUIMainMenuPath, kinKOVAUIDialog2320ActionID));
    EXPECT_TRUE(menus.hasMenuItem(u"Main:Help", kinKOVAUIAboutActionID));
    EXPECT_EQ(entries.front().text, u"Connect…");
    const auto exportEntry = std::find_if(entries.begin(), entries.end(), [](const host::ui::MenuEntry& entry) {
        return entry.action == kinKOVAUIExportDocumentXMLActionID;
    });
    ASSERT_NE(exportEntry, entries.end());
    EXPECT_EQ(exportEntry->text, u"Export document XML…");

    ASSERT_NO_FATAL_FAILURE(showPanel({u"Catalogue 2026"}));
    selectRows({u"Cameras"});
    ASSERT_TRUE(user->rightClickRow(kinKOVAStructureTreeWidgetID, rowOf(u"Cameras")));
    ASSERT_TRUE(menus.isMenuOpen());
    EXPECT_EQ(menus.openMenuPath(), kinKOVAStructurePanelMenuPath);
    EXPECT_EQ(menus.openMenuEntries().front().text, u"Search below the object");
}

// Update document: the update dialog's confirmation alone updates the whole document (the edited
// name comes back from the server, the count shown); Cancel updates nothing.
TEST_F(MainMenuStates, UpdateDocumentOnlyAfterTheDialogConfirmed)
{
    kovatest::PlacedName placed;
    ASSERT_NO_FATAL_FAILURE(kovatest::placeP100(L"", U"X100 Camera", placed));
    session.openLayoutWindow(placed.db);
    ASSERT_NO_FATAL_FAILURE(kovatest::edit(placed, 5, 6, u"Kamera"));
    const auto name = [&] { return placed.db->query<host::TextModel>(placed.story)->text.str().substr(placed.at, 11); };
    session.clearAlerts();
    UIDriver::current().when(kinKOVAUpdateDialogRsrcID).cancel();
    run(kinKOVAUIUpdateDocumentActionID);
    EXPECT_TRUE(session.alerts().empty());
    EXPECT_EQ(name(), U"X100 Kamera");
    UIDriver::current().when(kinKOVAUpdateDialogRsrcID).run([](WidgetDriver& dialog) {
        // Every entry ticked by "Select all" (a click may first untick a mixed state).
        for (int click = 0; click < 2 && host::ui::utf8(dialog.text(kinKOVAUpdateCountWidgetID)).starts_with("0 /"); ++click)
            dialog.click(kinKOVAUpdateSelectAllWidgetID);
        dialog.click(kinKOVAUpdateForcedWidgetID);
        dialog.pressOK();
    });
    run(kinKOVAUIUpdateDocumentActionID);
    EXPECT_TRUE(goxAttrTreeController::it().updateOptions.confirmed);
    EXPECT_EQ(name(), U"X100 Camera");
    EXPECT_EQ(session.alerts().size(), 1u) << "the update's count";
}

// Export document XML: the chooser proposes the document's name with the XML filter; the question
// about frame IDs decides the dump's IDs; a cancelled chooser writes nothing.
TEST_F(MainMenuStates, ExportDocumentXMLAsksForAFileAndTheFrameIDs)
{
    const std::string folder = fHome.processFolder() + "export/";
    std::filesystem::create_directories(folder);
    UIDriver::current().answerChooser(std::nullopt);
    run(kinKOVAUIExportDocumentXMLActionID);
    EXPECT_EQ(session.alerts().size(), 1u) << "the chooser only";

    for (const int answer : {1, 2}) {
        session.clearAlerts();
        const std::string file = folder + "dump-" + std::to_string(answer) + ".xml";
        UIDriver::current().answerChooser(file);
        UIDriver::current().answerAlert(answer);
        run(kinKOVAUIExportDocumentXMLActionID);
        ASSERT_EQ(session.alerts().size(), 2u);
        const host::AlertRecord& chooser = session.alerts()[0];
        EXPECT_EQ(chooser.kind, host::AlertKind::Chooser);
        EXPECT_EQ(chooser.buttons.front(), db->name());
        EXPECT_NE(host::ui::utf8(chooser.buttons.back()).find("(*.xml)"), std::string::npos);
        const host::AlertRecord& question = session.alerts()[1];
        EXPECT_EQ(question.kind, host::AlertKind::Question);
        EXPECT_EQ(question.buttons, (std::vector<std::u16string>{u"Yes", u"No"}));
        const std::string dump = TempHome::read(file);
        EXPECT_FALSE(dump.empty()) << file;
        const std::string expected = IinKOVALogicDocCmd::query(db->GetRootRef())->dumpDocument(answer == 1);
        EXPECT_EQ(dump, expected) << "answer " << answer;
    }
}

// Auto place below takes the last object of the first tree selection's path; nothing selected
// places nothing.
TEST_F(MainMenuStates, AutoPlaceBelowIsOfferedForOneNode)
{
    ASSERT_NO_FATAL_FAILURE(showPanel({u"Catalogue 2026"}));
    selectRows({});
    EXPECT_EQ(state(kinKOVAUIAutoPlaceBelowActionID), kOff);
    const size_t commands = session.commands().processedLog().size();
    run(kinKOVAUIAutoPlaceBelowActionID);
    EXPECT_EQ(session.commands().processedLog().size(), commands);
    selectRows({u"Cameras"});
    EXPECT_EQ(state(kinKOVAUIAutoPlaceBelowActionID), kOn);
    selectRows({u"Cameras", u"Accessories"});
    EXPECT_EQ(state(kinKOVAUIAutoPlaceBelowActionID), kOff);
}

}  // namespace inKOVAUIActionComponentTest
