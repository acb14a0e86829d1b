// The update dialog over the sample server's attribute tree and a placed product: the select-all
// box and the count follow the ticks, the table contents box enables the table nodes, OK confirms
// only when something is to be updated, a locked layer is told once, and an opening cut short
// never leaves an earlier confirmation behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DragDropFixture.h"
#include "IinKOVALogicDocCmd.h"
#include "PlacedProduct.h"
#include "goxAttrTreeController.h"
#include "goxAttrTreeModel.h"
#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/LayoutModel.h"
#include "host/TextModel.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAAttribTree.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIUpdateDialog.h"
#include "inKOVAUIUtils.h"
#include "support/TreeRows.h"

namespace {

using host::ui::UIDriver;
using host::ui::WidgetDriver;

class UpdateDialog : public kovatest::DragDropFixture {
protected:
    void SetUp() override
    {
        DragDropFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(kovatest::placeP100(L"", U"X100 Camera", placed));
        host::Session::current().openLayoutWindow(placed.db);
        host::Session::current().clearAlerts();
    }
    void TearDown() override
    {
        goxAttrTreeController::it().updateOptions = goxUpdateOptions();
        closeDocuments();
        DragDropFixture::TearDown();
    }
    goxUpdateOptions& options() { return goxAttrTreeController::it().updateOptions; }
    // Opens the dialog with the user's steps; whether it came back confirmed.
    bool open(const std::function<void(WidgetDriver&)>& steps)
    {
        UIDriver::current().when(kinKOVAUpdateDialogRsrcID).run(steps);
        inKOVAUIUtils::showDialog(kinKOVAUpdateDialogRsrcID, true);
        return options().confirmed;
    }
    static host::ui::TreeViewMgr& treeOf(WidgetDriver& user)
    {
        return *user.widget(kinKOVAUpdateTreeWidgetID)->query<host::ui::TreeViewMgr>();
    }
    // Clicks the check box of the row named.
    static void tick(WidgetDriver& user, const std::u16string& name)
    {
        const int32_t row = kovatest::rowNamed(treeOf(user), name);
        ASSERT_GE(row, 0) << host::ui::utf8(name);
        WidgetDriver rowUser(treeOf(user).rowAt(row), "row");
        ASSERT_TRUE(rowUser.click(kinKOVAAttribTreeRowCheckWidgetID));
    }
    static void openRow(WidgetDriver& user, const std::u16string& name)
    {
        const int32_t row = kovatest::rowNamed(treeOf(user), name);
        ASSERT_GE(row, 0) << host::ui::utf8(name);
        ASSERT_TRUE(user.clickExpander(kinKOVAUpdateTreeWidgetID, row));
    }
    std::string nameText() const
    {
        const std::u32string text = placed.db->query<host::TextModel>(placed.story)->text.str();
        return std::string(text.begin() + placed.at, text.begin() + placed.at + 11);
    }
    void lockLayers(int count)
    {
        const auto* layers = placed.db->query<host::LayerList>(placed.db->GetRootUID());
        host::FunctionCommand lock([&](host::Command&) {
            int locked = 0;
            for (host::UID layer : layers->layers)
                if (locked < count && placed.db->query<host::DocumentLayer>(layer)->IsUserLayer()) {
                    placed.db->modify<host::DocumentLayer>(layer)->locked = true;
                    ++locked;
                }
        });
        ASSERT_EQ(host::CmdUtils::ProcessCommand(&lock), host::kSuccess);
    }
    kovatest::PlacedName placed;
};

// Nobody logged in: the attribute tree has no root.
class UpdateDialogOffline : public kovatest::UIServerProcessFixture {
protected:
    void SetUp() override
    {
        UIServerProcessFixture::SetUp();
        plugIns().startup();
        host::Session::current().commands().dropScheduled();
        UIDriver::current().reset();
        DbConnectionChange::it.notify();
    }
    void TearDown() override
    {
        goxAttrTreeController::it().updateOptions = goxUpdateOptions();
        UIDriver::current().reset();
        UIServerProcessFixture::TearDown();
    }
};

std::string utf8(const std::u16string& text)
{
    return host::ui::utf8(text);
}

}  // namespace

// Select-all ticks the whole tree and follows the ticks: on, mixed, off; the count reads the ticked
// and the total number with the key's text.
TEST_F(UpdateDialog, SelectAllAndTheCountFollowTheTicks)
{
    goxAttrTreeController& controller = goxAttrTreeController::it();
    std::vector<int32_t> states;
    std::vector<std::string> counts;
    const bool confirmed = open([&](WidgetDriver& user) {
        const auto look = [&] {
            states.push_back(user.state(kinKOVAUpdateSelectAllWidgetID));
            counts.push_back(utf8(user.text(kinKOVAUpdateCountWidgetID)));
        };
        look();
        user.click(kinKOVAUpdateSelectAllWidgetID);
        look();
        openRow(user, u"Catalogue attributes");
        tick(user, u"Catalogue attributes");
        look();
        tick(user, u"Catalogue attributes");
        look();
        user.click(kinKOVAUpdateSelectAllWidgetID);
        look();
        user.cancel();
    });
    EXPECT_FALSE(confirmed);
    const int32_t total = controller.getTotalNumAttrs(controller.getRoot());
    const int32_t catalogue = controller.getTotalNumAttrs({0});
    ASSERT_GT(total, catalogue);
    const std::string all = std::to_string(total);
    EXPECT_EQ(states, (std::vector<int32_t>{0, 2, 1, 2, 0}));
    EXPECT_EQ(counts, (std::vector<std::string>{"0 / " + all + " entries ticked", all + " / " + all + " entries ticked",
                                                std::to_string(total - catalogue) + " / " + all + " entries ticked",
                                                all + " / " + all + " entries ticked", "0 / " + all + " entries ticked"}));
}

// Without a connection the tree is empty: select-all shows ticked, the count 0 of 0.
TEST_F(UpdateDialogOffline, AnEmptyTreeShowsSelectAllTicked)
{
    int32_t state = -1;
    std::string count;
    UIDriver::current().when(kinKOVAUpdateDialogRsrcID).run([&](WidgetDriver& user) {
        state = user.state(kinKOVAUpdateSelectAllWidgetID);
        count = utf8(user.text(kinKOVAUpdateCountWidgetID));
        user.pressOK();
    });
    inKOVAUIUtils::showDialog(kinKOVAUpdateDialogRsrcID, true);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(count, "0 / 0 entries ticked");
    EXPECT_FALSE(goxAttrTreeController::it().updateOptions.confirmed);
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// The table pseudo node can be ticked only while the table contents box is; OK takes it over.
TEST_F(UpdateDialog, TheTableContentsBoxEnablesTheTableNodes)
{
    goxAttrTreeController& controller = goxAttrTreeController::it();
    goxIntPath tables = controller.getRoot();
    tables.push_back(goxAttrTreeController::TABLEPSEUDO_ROOT);
    std::vector<bool> enabled;
    const bool confirmed = open([&](WidgetDriver& user) {
        enabled.push_back(goxAttrTreeModel::it().getNodeData(tables).enabled);
        user.click(kinKOVAUpdateTableContentWidgetID);
        enabled.push_back(goxAttrTreeModel::it().getNodeData(tables).enabled);
        user.pressOK();
    });
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
    EXPECT_TRUE(options().tryTableContent);
    EXPECT_FALSE(confirmed) << "table contents alone update nothing";
    // The box stays ticked in the next opening's widgets only as the layout holds it: unticked.
    enabled.clear();
    open([&](WidgetDriver& user) {
        enabled.push_back(goxAttrTreeModel::it().getNodeData(tables).enabled);
        user.cancel();
    });
    EXPECT_EQ(enabled, std::vector<bool>{false});
}

// Select-all ticks the table pseudo node too, but with the table contents box clear (the node cannot
// be ticked by hand then) OK leaves its table text and asset content out; with the box ticked they
// are in. The table types are tickable either way.
TEST_F(UpdateDialog, SelectAllLeavesTheTablePseudoNodeOutWithoutTableContents)
{
    for (const bool tableContents : {false, true}) {
        SCOPED_TRACE(tableContents ? "table contents" : "no table contents");
        EXPECT_TRUE(open([&](WidgetDriver& user) {
            if (tableContents)
                user.click(kinKOVAUpdateTableContentWidgetID);
            user.click(kinKOVAUpdateSelectAllWidgetID);
            user.pressOK();
        }));
        const goxUpdateOptions& o = options();
        EXPECT_EQ(o.tryTableContent, tableContents);
        EXPECT_TRUE(o.allTable);
        EXPECT_EQ(o.attributes.count(goxAttribID::Factory::createTableText()), tableContents ? 1u : 0u);
        EXPECT_EQ(o.attributes.count(goxAttribID::Factory::createAsset(goxAttribID::SourceRefID())),
                  tableContents ? 1u : 0u);
        EXPECT_TRUE(o.attributes.count(goxAttribID::Factory::createObjectID()));
        goxAttrTreeController::it().deselectAllBelowNode(goxAttrTreeController::it().getRoot());
    }
}

// OK confirms only with something to update: forced alone does not, attribute groups alone do.
TEST_F(UpdateDialog, OnlyWhatChangesContentConfirms)
{
    struct Case {
        const char* what;
        std::vector<host::ui::WidgetID> boxes;
        bool confirmed;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"forced", {kinKOVAUpdateForcedWidgetID}, false},
        {"forced and table contents", {kinKOVAUpdateForcedWidgetID, kinKOVAUpdateTableContentWidgetID}, false},
        {"attribute groups", {kinKOVAUpdateAttributeGroupsWidgetID}, true},
        {"template sections", {kinKOVAUpdateTemplateSectionWidgetID}, true},
        {"repeat areas", {kinKOVAUpdateRepeatAreaWidgetID}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(open([&](WidgetDriver& user) {
                      for (host::ui::WidgetID box : c.boxes)
                          user.click(box);
                      user.pressOK();
                  }),
                  c.confirmed);
        const goxUpdateOptions& o = options();
        EXPECT_EQ(o.forced, c.boxes.size() > 0 && c.boxes[0] == kinKOVAUpdateForcedWidgetID);
        EXPECT_EQ(o.attributeGroupUpdate, c.boxes == std::vector<host::ui::WidgetID>{kinKOVAUpdateAttributeGroupsWidgetID});
        EXPECT_FALSE(o.allAttr);
        EXPECT_TRUE(o.attributes.empty());
    }
    // Cancel after ticking confirms nothing.
    EXPECT_FALSE(open([&](WidgetDriver& user) {
        user.click(kinKOVAUpdateSelectAllWidgetID);
        user.click(kinKOVAUpdateAttributeGroupsWidgetID);
        user.cancel();
    }));
}

// Locked layers: one alert per opening, however many are locked; the dialog opens normally.
TEST_F(UpdateDialog, ALockedLayerIsToldOnce)
{
    ASSERT_NO_FATAL_FAILURE(lockLayers(2));
    std::string count;
    for (int opening = 0; opening < 2; ++opening) {
        host::Session::current().clearAlerts();
        open([&](WidgetDriver& user) {
            count = utf8(user.text(kinKOVAUpdateCountWidgetID));
            user.cancel();
        });
        const auto& alerts = host::Session::current().alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].text, host::Session::current().translate(u"0xa7a00kKOVALayerIsLocked"));
        EXPECT_EQ(count.substr(0, 4), "0 / ");
    }
}

// A confirmed dialog, then an opening that stops early (no layer list) and is cancelled: the
// earlier confirmation does not survive, so no update runs.
TEST_F(UpdateDialog, ACancelledOpeningCutShortConfirmsNothing)
{
    EXPECT_TRUE(open([](WidgetDriver& user) {
        user.click(kinKOVAUpdateSelectAllWidgetID);
        user.pressOK();
    }));
    placed.db->hideComponent(placed.db->GetRootUID(), host::IID_ILAYERLIST);
    std::string count = "unset";
    EXPECT_FALSE(open([&](WidgetDriver& user) {
        count = utf8(user.text(kinKOVAUpdateCountWidgetID));
        user.cancel();
    }));
    EXPECT_EQ(count, "") << "the widgets stay unbound";
    placed.db->hideComponent(placed.db->GetRootUID(), host::IID_ILAYERLIST, false);
}

// OK with the general attributes ticked (forced, since an update keeps what the user typed over a
// value the server did not change), then the document's update with the controller's options: the
// edited name takes the server's value again.
TEST_F(UpdateDialog, TheTickedValuesComeFromTheServer)
{
    ASSERT_NO_FATAL_FAILURE(kovatest::edit(placed, 5, 6, u"Kamera"));
    ASSERT_EQ(nameText(), "X100 Kamera");
    ASSERT_TRUE(open([](WidgetDriver& user) {
        openRow(user, u"Catalogue attributes");
        tick(user, u"General");
        user.click(kinKOVAUpdateForcedWidgetID);
        user.pressOK();
    }));
    EXPECT_EQ(options().attributes.count(goxAttribID(L"attr.name", 0, goxTransformation::ID())), 1u);
    EXPECT_FALSE(options().allAttr);
    EXPECT_TRUE(options().forced);
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(placed.db->GetRootRef());
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->update(goxAttrTreeController::it().updateOptions, host::UIDRef::gNull));
    EXPECT_EQ(nameText(), "X100 Camera");
    EXPECT_TRUE(UIDriver::current().failures().empty());
}
