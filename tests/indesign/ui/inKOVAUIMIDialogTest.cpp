// The mounted items dialog over a document made from PP1 in a layout window: its four rows (the
// page template's items, then c1 to c3), the locked box that no one can change, OK only with a
// selection, one row's frames made the layout selection with the selection tool, and OK
// unlocking the selected cells' frames, remounting them in remount mode.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "IinKOVALogicDocCmd.h"
#include "PlanDocument.h"
#include "UIServerFixture.h"
#include "goxKOVAStringUtils.h"
#include "goxMountedItemsModel.h"
#include "host/CmdUtils.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/ui/Selection.h"
#include "host/ui/Tools.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAUIID.h"
#include "inKOVAUIMIDialog.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUIMIDialogTest {

namespace {

using host::ui::UIDriver;
using host::ui::WidgetDriver;

// Each test starts with a document made from the plan, open in the layout window in front, and
// with its mounted cells read into a snapshot. User steps are registered with the UI driver first
// and run while the dialog is shown, so what they capture can be checked once the show call is
// back.
class MIDialog : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        plugIns().startup();
        db = kovatest::documentFromPlan(L"PP1");
        ASSERT_NE(db, nullptr);
        window = host::Session::current().openLayoutWindow(db);
        host::ui::ToolBox::current().reset();
        cells = IinKOVALogicDocCmd::query(db->GetRootRef())->getMountedCells();
        // framesOf steps through the map without a bounds check, so the indexes 0 to 3 used by the
        // tests rest on this count.
        ASSERT_EQ(cells.size(), 4u);
        host::Session::current().clearAlerts();
    }
    void TearDown() override
    {
        // The model is shared by the whole process, so it is emptied here and the next test
        // doesn't start with this document's cells and selection.
        goxMountedItemsModel::it().setData({});
        closeDocuments();
        host::ui::ToolBox::current().reset();
        UIServerFixture::TearDown();
    }
    // The frames of the n-th cell, as the document lists them.
    std::set<goxPageItemIDData> framesOf(size_t n) const { return std::next(cells.begin(), static_cast<long>(n))->second.frames; }
    // The frames' lock in their page item data.
    void lock(const std::set<goxPageItemIDData>& frames)
    {
        for (const goxPageItemIDData& frame : frames) {
            // The frame's present data is read first and only its lock state changed, because the
            // command is handed a whole holder.
            goxKOVAPageItemDataHolder holder = db->query<IinKOVAPageItemData>(frame.getReference()->GetUID())->getData();
            holder.setLockState(true);
            std::unique_ptr<host::Command> command = host::CmdUtils::CreateCommand(kinKOVASetPageItemDataCmdBoss);
            command->query<IinKOVAPageItemData>()->setData(holder);
            command->SetItemList(host::UIDList(*frame.getReference()));
            ASSERT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess);
        }
    }
    // Asks the page item data in the database at the time of the call, not the snapshot in cells,
    // so it sees what OK changed. An empty set gives false.
    bool anyLocked(const std::set<goxPageItemIDData>& frames) const
    {
        for (const goxPageItemIDData& frame : frames)
            if (db->query<IinKOVAPageItemData>(frame.getReference()->GetUID())->getData().isLocked())
                return true;
        return false;
    }
    static std::vector<std::string> rows(const WidgetDriver& user)
    {
        std::vector<std::string> out;
        for (const host::ui::TreeRow& row : user.widget(kinKOVAMITreeWidgetID)->query<host::ui::TreeViewMgr>()->rows())
            out.push_back(row.describe());
        return out;
    }
    // Goes from the active context's selection manager to its layout selection and returns the
    // items that one targets.
    host::UIDList layoutSelection() const
    {
        host::ui::SelectionManager* selection = host::Session::current().activeContext().GetContextSelection();
        return selection->concreteSelection(host::ui::SelectionKind::Layout).query<host::ui::LayoutTarget>()->GetUIDList();
    }
    // The first frame starts the list with its full reference and the others add only their UIDs,
    // so all frames must belong to one database. An empty set gives an empty list.
    static host::UIDList asList(const std::set<goxPageItemIDData>& frames)
    {
        host::UIDList list;
        for (const goxPageItemIDData& frame : frames)
            if (list.empty())
                list = host::UIDList(*frame.getReference());
            else
                list.Append(frame.getReference()->GetUID());
        return list;
    }

    host::Database* db = nullptr;
    host::Presentation* window = nullptr;
    // Read once in SetUp and not refreshed, so after a remount it still holds the old frames to
    // compare with.
    IinKOVALogicDocCmd::MountedCells cells;
};

TEST_F(MIDialog, OneSelectedRowShowsItsFramesAndOKUnlocksTheSelectedCells)
{
    // The cells at 1 to 3 are locked and the one at 0 is not, which is why the first row below
    // ends in [ ] and the others in [x].
    lock(framesOf(1));
    lock(framesOf(2));
    lock(framesOf(3));
    host::ui::ToolBox& tools = host::ui::ToolBox::current();
    // Starting from the text tool makes the later check for the pointer tool show a real switch.
    tools.setActive(tools.tool(host::ui::kTextToolBoss), host::ui::kLayoutToolType);
    const std::string source = "Template";
    std::string title;
    UIDriver::current().when(kinKOVAMountedItemsDialogRsrcID).run([&](WidgetDriver& user) {
        title = host::ui::utf8(user.dialog()->GetWindow()->GetTitle());
        EXPECT_EQ(rows(user), (std::vector<std::string>{"     | " + source + " [ ]", "    P100 | " + source + " [x]",
                                                        "    Summer sale | " + source + " [x]",
                                                        "    Check prices | " + source + " [x]"}));
        EXPECT_FALSE(user.enabled(host::ui::kOKButtonWidgetID)) << "nothing selected";
        auto* tree = user.widget(kinKOVAMITreeWidgetID)->query<host::ui::TreeViewMgr>();
        for (int32_t i = 0; i < tree->rowCount(); ++i) {
            WidgetDriver row(tree->rowAt(i), "row");
            EXPECT_FALSE(row.enabled(kinKOVAMIRowLockedWidgetID));
            EXPECT_FALSE(row.click(kinKOVAMIRowLockedWidgetID)) << "the user cannot change it";
        }

        // Counted just before the click, so that exactly one more scroll can be put down to
        // selecting the row.
        const int scrolls = static_cast<int>(window->layoutView().scrolledPages().size());
        ASSERT_TRUE(user.clickRow(kinKOVAMITreeWidgetID, 1));
        EXPECT_TRUE(user.enabled(host::ui::kOKButtonWidgetID));
        EXPECT_EQ(layoutSelection(), asList(framesOf(1))) << "c1's frames alone";
        EXPECT_EQ(tools.active(host::ui::kLayoutToolType)->GetClass(), host::ui::kPointerToolBoss);
        EXPECT_EQ(static_cast<int>(window->layoutView().scrolledPages().size()), scrolls + 1) << "scrolled to them";

        // Shift keeps row 1 selected while row 2 is added. It is released again so that later
        // clicks are plain ones.
        user.setShift(true);
        ASSERT_TRUE(user.clickRow(kinKOVAMITreeWidgetID, 2));
        user.setShift(false);
        EXPECT_EQ(layoutSelection(), asList(framesOf(1))) << "two rows leave the layout selection alone";
        // The model's index is the row number here: rows 1 and 2 are selected and row 3 is not, so
        // only the first two may lose their lock on OK.
        EXPECT_TRUE(goxMountedItemsModel::it().getItemSelected(1));
        EXPECT_TRUE(goxMountedItemsModel::it().getItemSelected(2));
        EXPECT_FALSE(goxMountedItemsModel::it().getItemSelected(3));
        user.pressOK();
    });
    // The steps above run inside this call, so title is filled only after it. False asks for
    // unlocking without mounting again.
    inKOVAUIUtils::showMountedItemsDialog(false);
    EXPECT_EQ(title, "Unlock items");
    EXPECT_FALSE(anyLocked(framesOf(1)));
    EXPECT_FALSE(anyLocked(framesOf(2)));
    EXPECT_TRUE(anyLocked(framesOf(3))) << "not selected";
}

TEST_F(MIDialog, RemountModeUnlocksAndMountsTheSelectedCellsAgain)
{
    lock(framesOf(2));
    UIDriver::current().when(kinKOVAMountedItemsDialogRsrcID).run([&](WidgetDriver& user) {
        ASSERT_TRUE(user.clickRow(kinKOVAMITreeWidgetID, 2));
        user.pressOK();
    });
    inKOVAUIUtils::showMountedItemsDialog(true);
    // Read anew because remounting replaces frames: the cell at 2 must have others than in the
    // snapshot, the one at 1 the same.
    const IinKOVALogicDocCmd::MountedCells after = IinKOVALogicDocCmd::query(db->GetRootRef())->getMountedCells();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_FALSE(std::next(after.begin(), 2)->second.locked);
    EXPECT_EQ(std::next(after.begin(), 2)->second.productName, L"Summer sale");
    EXPECT_NE(std::next(after.begin(), 2)->second.frames, framesOf(2)) << "mounted again";
    EXPECT_EQ(std::next(after.begin(), 1)->second.frames, framesOf(1)) << "not selected";
}

TEST_F(MIDialog, ADocumentWithoutMountedCellsShowsNoRowsAndOKStaysOff)
{
    host::Database* empty = host::Session::current().newDocument();
    // The plan's document stays open behind this one, so the empty tree also shows that the dialog
    // takes its cells from the document in front.
    host::Session::current().openLayoutWindow(empty);
    UIDriver::current().when(kinKOVAMountedItemsDialogRsrcID).run([&](WidgetDriver& user) {
        EXPECT_TRUE(rows(user).empty());
        EXPECT_FALSE(user.enabled(host::ui::kOKButtonWidgetID));
        user.cancel();
    });
    inKOVAUIUtils::showMountedItemsDialog(false);
    // The steps are used up only if the dialog was opened. Without this check the test would pass
    // even if the expectations inside them never ran.
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAMountedItemsDialogRsrcID));
}

}  // namespace

}  // namespace inKOVAUIMIDialogTest
