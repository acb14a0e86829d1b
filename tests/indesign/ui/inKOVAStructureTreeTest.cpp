// The structure tree view's rows over a planted model (no server): the children the options show,
// positions mapped between shown and stored, indents, icon names, placed-object marking, and the
// options' stream form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IinKOVALogicCmd.h"
#include "UIPlugInFixture.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVATreeViewUtils.h"
#include "goxTreeModel.h"
#include "goxUIDBFacade.h"
#include "host/MemoryXferBytes.h"
#include "host/ui/Dialog.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAStructureTree.h"
#include "inKOVAUIIntNodeID.h"

namespace {

using host::ui::PanelMgr;

// Each test starts with the structure panel shown and the same small tree in the goxTreeModel
// singleton. Planting does not build the view, so a test that reads rows first calls createView
// and expands the node it needs; tests of the adapter or the indents can ask with paths alone.
class StructureRows : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        // The utility is replaced by null before the notification, so whatever reacts to the
        // connection change already meets the null one, and the panel is then shown without a
        // connection.
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, nullptr);
        DbConnectionChange::it.notify();
        // A failed ASSERT returns from SetUp at once, so the next lines do not look for widgets in
        // a panel that was never shown.
        ASSERT_TRUE(PanelMgr::current().ShowPanelByWidgetID(kinKOVAStructurePanelWidgetID)) << PanelMgr::current().lastError();
        panel = PanelMgr::current().GetPanelFromWidgetID(kinKOVAStructurePanelWidgetID);
        treeWidget = panel->findWidget(kinKOVAStructureTreeWidgetID);
        plant();
    }
    void TearDown() override
    {
        PanelMgr::current().HidePanelByWidgetID(kinKOVAStructurePanelWidgetID);
        // The model is a singleton and outlives the fixture. Marking left on here would make
        // objects in the next test show their mounted names.
        goxTreeModel::it().markMountedItems = false;
        goxTreeModel::it().mountedItems.clear();
        DbConnectionChange::it.notify();
        UIPlugInFixture::TearDown();
    }
    // A shelf with 3 attributes, 1 table, 2 assets and 4 child objects, and a lamp.
    static void plant()
    {
        // Paths are stored positions: {0} is the shelf, {0,0} to {0,2} its attributes, {0,3} the
        // table, {0,4} and {0,5} the assets, {0,6} to {0,9} the child objects, and {1} the lamp.
        // The root's 2 and the shelf's 10 are child counts and must agree with what is planted
        // below.
        goxTreeModel& model = goxTreeModel::it();
        model.setRootNode(2);
        goxNodeValue shelf(goxKOVAObjectRef(L"P1", L"Product"), L"Shelf", L"Shelf", 10);
        model.getNodeData({0}) = shelf;
        // The assignment above copied the shelf, so the counts have to be set on the stored node.
        // They add up to 3 + 1 + 2 = 6, the stored position of the first child object.
        goxNodeValue& stored = model.getNodeData({0});
        stored.attrValueCount = 3;
        stored.tableCount = 1;
        stored.assetCount = 2;
        // Attributes, table and assets carry the shelf's own object reference and differ by
        // attribute ID and node kind; only the child objects have references of their own.
        for (int32_t i = 0; i < 3; ++i)
            model.getNodeData({0, i}) = goxNodeValue(shelf.objectRef, goxAttribID(L"attr." + std::to_wstring(i), 0, {}),
                                                     L"value " + std::to_wstring(i), goxNodeValue::attributeNode);
        model.getNodeData({0, 3}) = goxNodeValue(shelf.objectRef, goxAttribID(L"table", 0, {}), L"", goxNodeValue::tableNode);
        for (int32_t i = 4; i < 6; ++i)
            model.getNodeData({0, i}) = goxNodeValue(shelf.objectRef, goxAttribID(L"ref.image", 0, {}), L"", goxNodeValue::assetNode);
        // The user types are picked to reach different icon rules: a Version whose user type would
        // give another icon to a Product, a document, a template, and a type without an icon file,
        // which shows as its own name.
        const struct {
            const wchar_t* id;
            const wchar_t* type;
            const wchar_t* name;
            std::wstring userType;
        } children[] = {
            {L"V1", L"Version", L"Spring", L"Actual Page"},
            {L"D1", L"Asset", L"Layout", goxKOVAStringSupport::INDESIGN_DOCUMENT},
            {L"T1", L"Asset", L"Template", goxKOVAStringSupport::PRODUCT_TEMPLATE_STR},
            {L"P9", L"Product", L"Bracket", L"Camera"},
        };
        // The offset 6 skips the attributes, the table and the assets, so the four objects land at
        // 6 to 9.
        for (int32_t i = 0; i < 4; ++i)
            model.getNodeData({0, 6 + i}) =
                goxNodeValue(goxKOVAObjectRef(children[i].id, children[i].type), children[i].name, children[i].userType, 0);
        model.getNodeData({1}) = goxNodeValue(goxKOVAObjectRef(L"P2", L"Product"), L"Lamp", L"Lamp", 0);
    }
    IinKOVAUIStructureTreeOptions& options() const { return *treeWidget->query<IinKOVAUIStructureTreeOptions>(); }
    host::ui::TreeViewHierarchyAdapter& adapter() const { return *treeWidget->query<host::ui::TreeViewHierarchyAdapter>(); }
    host::ui::TreeViewMgr& mgr() const { return *treeWidget->query<host::ui::TreeViewMgr>(); }
    // Builds the ID from the path alone without asking the model, which lets tests pass paths such
    // as {5} where nothing is planted.
    host::ui::NodeID node(const goxIntPath& path) const
    {
        return inKOVAUIIntNodeID::Create(path, static_cast<int32_t>(kinKOVAStructureTreeBoss));
    }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (const host::ui::TreeRow& row : mgr().rows())
            out.push_back(row.describe());
        return out;
    }

    host::ui::Widget* panel = nullptr;
    host::ui::Widget* treeWidget = nullptr;
};

}  // namespace

TEST_F(StructureRows, WithoutPreferencesOnlyChildObjectsShowAtTheirStoredPositions)
{
    // With preferences off, the attributes, the table and the assets are left out of the rows
    // although they stay in the model.
    options().setUsePreferences(false);
    goxKOVATreeViewUtils::createView();
    mgr().ExpandNode(node({0}));
    // The children and the lamp were planted with a child count of 0 and still show as expandable.
    EXPECT_EQ(rows(), (std::vector<std::string>{"[-] Shelf (Shelf)", "  [+] Spring (Version.gif)",
                                                "  [+] Layout (PublicationDocument.gif)",
                                                "  [+] Template (ProductTemplate.png)", "  [+] Bracket (Camera)",
                                                "[+] Lamp (Lamp)"}));
    EXPECT_EQ(adapter().GetNumChildren(node({0})), 4);
    // Shown position 0 becomes stored position 0 + 6. The node ID is kept in a variable so that
    // the raw pointer taken from it stays valid through the checks below.
    const host::ui::NodeID firstNode = adapter().GetNthChild(node({0}), 0);
    const inKOVAUIIntNodeID* first = inKOVAUIIntNodeID::of(firstNode);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPath(), (goxIntPath{0, 6}));
    // The way back subtracts the same 6: stored 6 gives shown 0, and stored 9 gives shown 3.
    EXPECT_EQ(adapter().GetChildIndex(node({0}), node({0, 6})), 0);
    EXPECT_EQ(adapter().GetChildIndex(node({0}), node({0, 9})), 3);
    // The first stored child answers 0 whatever the filter; a foreign or missing parent 0 too.
    EXPECT_EQ(adapter().GetChildIndex(node({0}), node({0, 0})), 0);
    EXPECT_EQ(adapter().GetChildIndex(node({5}), node({5, 2})), 0);
    // A parent that is not in the model and a negative position both give an invalid node ID, so
    // callers have to test IsValid before they use the result.
    EXPECT_FALSE(adapter().GetNthChild(node({5}), 0).IsValid());
    EXPECT_FALSE(adapter().GetNthChild(node({0}), -1).IsValid());
}

TEST_F(StructureRows, IndentsAndIconNamesFollowTheirRules)
{
    auto& widgets = *treeWidget->query<inKOVATreeViewWidgetMgr>();
    // The indent is 10 for each element of the path: three elements give 30, one gives 10. Neither
    // path is planted, so the depth alone decides.
    EXPECT_EQ(widgets.GetIndentForNode(node({0, 1, 2})), 30);
    EXPECT_EQ(widgets.GetIndentForNode(node({4})), 10);
    // The first two cases share a user type and differ in reference type, which shows that Version
    // is decided before the user type. The last has no rule and returns the user type itself.
    const struct {
        const wchar_t* referenceType;
        std::wstring userType;
        const wchar_t* icon;
    } cases[] = {
        {L"Version", L"Actual Page", L"Version.gif"},
        {L"Product", L"Actual Page", L"FlatPlannerPage.gif"},
        {L"Asset", goxKOVAStringSupport::QUARK_DOCUMENT, L"PublicationDocument.gif"},
        {L"Asset", goxKOVAStringSupport::PRICE_TEMPLATE_STR, L"ProductTemplate.png"},
        {L"Asset", goxKOVAStringSupport::PAGE_TEMPLATE_STR, L"PageTemplate.gif"},
        {L"Asset", goxKOVAStringSupport::MASTER_DOCUMENT_STR, L"PublicationTemplate.png"},
        {L"Product", L"Camera", L"Camera"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inKOVATreeViewWidgetMgr::iconNameFor(c.referenceType, c.userType), c.icon) << c.icon;
}

TEST_F(StructureRows, APlacedObjectShowsItsMountedNameUntilSelected)
{
    options().setUsePreferences(false);
    goxKOVATreeViewUtils::createView();
    mgr().ExpandNode(node({0}));
    // An entry is matched by version and object reference together, so the request is built with
    // the current version. List and flag are both set before the refresh, which is what brings
    // them into the row widgets.
    goxTreeModel::it().mountedItems = {goxObjectDetailRequest(goxUIDBFacade::it()->getCurrentVersion(),
                                                              goxKOVAObjectRef(L"P9", L"Product"))};
    goxTreeModel::it().markMountedItems = true;
    mgr().RefreshVisibleNodeWidgets();
    // The row is looked up again at each call because selecting rebuilds the view, and a widget
    // pointer taken earlier could be stale.
    const auto visibleName = [&](host::ui::WidgetID id) {
        host::ui::Widget* row = mgr().QueryWidgetFromNode(node({0, 9}));
        return row->findWidget(id)->query<host::ui::ControlView>()->IsVisible(false);
    };
    EXPECT_FALSE(visibleName(kinKOVAStructureRowNameWidgetID));
    EXPECT_TRUE(visibleName(kinKOVAStructureRowMountedNameWidgetID));
    // Selecting it (the view is rebuilt while marking): only the name.
    treeWidget->query<host::ui::TreeViewController>()->userSelect(node({0, 9}), false);
    EXPECT_TRUE(visibleName(kinKOVAStructureRowNameWidgetID));
    EXPECT_FALSE(visibleName(kinKOVAStructureRowMountedNameWidgetID));
    // An unplaced one shows its name.
    host::ui::Widget* lamp = mgr().QueryWidgetFromNode(node({1}));
    EXPECT_TRUE(lamp->findWidget(kinKOVAStructureRowNameWidgetID)->query<host::ui::ControlView>()->IsVisible(false));
}

TEST(StructureTreeOptions, StreamFourFlagsAndReadTheLastTwoOnlyWhileDataIsLeft)
{
    // The arguments are canDrag, usePreferences, externallyCreated and filterPlannedPage. Each is
    // written in that order as two bytes, high byte first, so true, false, true, true becomes 0 1,
    // 0 0, 0 1, 0 1.
    inKOVAUIStructureTreeOptionsPersist written({true, false, true, true});
    host::MemoryXferBytes bytes;
    host::IPMStream out(bytes, host::IPMStream::kWriting);
    written.ReadWrite(out);
    EXPECT_EQ(bytes.bytes(), (std::vector<unsigned char>{0, 1, 0, 0, 0, 1, 0, 1}));

    // The second stream ends after two flags, and the last two then become false. The third holds
    // 2 where a flag is expected: only 1 reads as true.
    const struct {
        std::vector<unsigned char> stream;
        bool canDrag, usePreferences, externallyCreated, filterPlannedPage;
    } cases[] = {
        {{0, 1, 0, 0, 0, 1, 0, 1}, true, false, true, true},
        {{0, 1, 0, 1}, true, true, false, false},
        {{0, 2, 0, 1, 0, 2, 0, 1}, false, true, false, true},
    };
    for (const auto& c : cases) {
        // The last two flags start as true, so a false in the results proves that reading set them
        // rather than left them alone.
        inKOVAUIStructureTreeOptionsPersist read({false, false, true, true});
        host::MemoryXferBytes source(c.stream);
        host::IPMStream in(source, host::IPMStream::kReading);
        read.ReadWrite(in, &source);
        EXPECT_EQ(read.getCanDrag(), c.canDrag);
        EXPECT_EQ(read.getUsePreferences(), c.usePreferences);
        EXPECT_EQ(read.getExternallyCreated(), c.externallyCreated);
        EXPECT_EQ(read.getFilterPlannedPage(), c.filterPlannedPage);
    }
    // A setter given the current value marks nothing.
    inKOVAUIStructureTreeOptionsPersist options({true, true, false, false});
    options.setCanDrag(true);
    EXPECT_FALSE(options.isDirty());
    options.setFilterPlannedPage(true);
    EXPECT_TRUE(options.isDirty());
}

TEST_F(StructureRows, TheSelectionLeavesOutNodesNoLongerInTheModel)
{
    options().setUsePreferences(false);
    goxKOVATreeViewUtils::createView();
    mgr().ExpandNode(node({0}));
    auto& controller = *treeWidget->query<host::ui::TreeViewController>();
    // The two calls add up to a selection of two rows, the template at {0,8} and the bracket at
    // {0,9}.
    controller.Select(node({0, 8}), true, false);
    controller.Select(node({0, 9}), true, false);
    ASSERT_EQ(goxKOVATreeViewUtils::getSelected().size(), 2u);
    // Only the model is told. The controller may still hold {0,9}, and getSelected has to drop it
    // by looking the path up. The last child is taken so that the path of {0,8} stays the same.
    goxTreeModel::it().deleteChild({0, 9});
    const std::vector<goxNodeValue> selected = goxKOVATreeViewUtils::getSelected();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front().objectRef.getObjectID(), L"T1");
    // The first selection names its object and user type, with the current version's context.
    goxKOVAPageItemDataHolder holder;
    std::wstring userType;
    goxKOVATreeViewUtils::getFirstSelection(holder, userType);
    EXPECT_EQ(holder.objectRef.getObjectID(), L"T1");
    EXPECT_EQ(userType, goxKOVAStringSupport::PRODUCT_TEMPLATE_STR);
}
