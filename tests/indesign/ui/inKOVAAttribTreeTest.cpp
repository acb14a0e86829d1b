// An attribute tree view in a panel over the sample server: rows through the tree's filter, check
// boxes ticking subtrees, what may be dragged and what a drag carries, and an attribute dragged
// onto a text frame of the catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DragDropFixture.h"
#include "IinKOVALogicDocCmd.h"
#include "goxAttrTreeController.h"
#include "goxAttrTreeModel.h"
#include "host/ui/Dialog.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIIDs.h"
#include "inKOVAAttribTree.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIIntNodeID.h"
#include "support/AttribTreePanel.h"

namespace {

using host::ui::DropPlace;
using host::ui::PanelMgr;
using host::ui::UIDriver;
using host::ui::WidgetDriver;

using kovatest::kAttribTreeID;

class AttribTree : public kovatest::TreePanelFixture {
protected:
    void SetUp() override
    {
        TreePanelFixture::SetUp();
        if (HasFatalFailure())
            return;
        kovatest::registerAttribTreePanel();
    }
    void TearDown() override
    {
        kovatest::forgetAttribTreePanel();
        TreePanelFixture::TearDown();
    }
    // The panel shown, its tree's flags set and its rows built from the root.
    void showTree(bool canDrag, bool hasCheck, bool showTableGroup)
    {
        panel = kovatest::showAttribTreePanel(canDrag, hasCheck, showTableGroup);
        ASSERT_NE(panel, nullptr) << PanelMgr::current().lastError();
        treeID = kAttribTreeID;
        user = std::make_unique<WidgetDriver>(panel, "attributes");
    }
    static host::ui::NodeID node(const goxIntPath& filtered)
    {
        return inKOVAUIIntNodeID::Create(filtered, kinKOVAAttribTreeNodeType);
    }
    // Selects the nodes at the filtered paths, nothing else.
    void select(const std::vector<goxIntPath>& filtered)
    {
        selection().DeselectAll();
        for (const goxIntPath& path : filtered)
            selection().Select(node(path));
    }
    // The first row's drag source, asked as the host asks it when the mouse moves.
    host::ui::DragDropSource& source() const { return *tree().rowAt(0)->query<host::ui::DragDropSource>(); }
    // A drag from the first row that ends nowhere: whether it had content.
    bool dragContent()
    {
        host::ui::DragDropController::current().beginDrag();
        return source().DoAddDragContent(&host::ui::DragDropController::current());
    }
    // The user's click on the row's check box.
    void tick(int32_t row)
    {
        WidgetDriver rowUser(tree().rowAt(row), "row");
        ASSERT_TRUE(rowUser.click(kinKOVAAttribTreeRowCheckWidgetID));
    }
    // The front document's template type.
    static void setDataLevel(goxKOVADocDataHolder::DataChoice level)
    {
        goxKOVADocDataHolder document;
        ASSERT_TRUE(goxKOVAUtils::getKOVADocDataHolder(document));
        document.dataLevel = level;
        ASSERT_TRUE(goxKOVAUtils::setKOVADocDataHolder(document));
    }
};

}  // namespace

// The new user's road, second part: "Product name" dragged from the tree onto an empty text frame
// reaches the place as one attribute item without an object, and lands in the frame. (The request
// carries no version, so it goes onto a layer that shows none.)
TEST_F(AttribTree, AnAttributeDraggedOntoATextFrameLandsThere)
{
    host::Presentation* window = openCatalogue();
    ASSERT_NE(window, nullptr);
    const host::PMRect bounds{460, 100, 674, 140};
    const host::PMPoint middle = kovatest::drawTextFrame(window, bounds);
    const std::vector<kovatest::PlacedFrame> before = kovatest::placedFrames(*catalogue);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(before.front().text, "");

    showTree(true, false, false);
    openByExpander(u"Catalogue attributes");
    openByExpander(u"General");
    const int32_t row = rowOf(u"Product name");
    ASSERT_GE(row, 0);
    const host::ui::DragOutcome outcome = user->dragRow(kAttribTreeID, row, DropPlace::onLayout(window, middle));
    EXPECT_EQ(outcome.result, host::kSuccess) << outcome.describe() << alertTexts();
    const goxPlaceData* dropped = received();
    ASSERT_NE(dropped, nullptr);
    ASSERT_EQ(dropped->items.size(), 1u);
    EXPECT_EQ(dropped->items[0].textType, goxPlaceData::TemplateAttribute);
    EXPECT_TRUE(dropped->items[0].objectRef.empty());
    EXPECT_EQ(dropped->items[0].attribID.getID(), L"attr.name");
    EXPECT_EQ(chooser.opened, 0);
    const std::vector<kovatest::PlacedFrame> after = kovatest::placedFrames(*catalogue);
    ASSERT_EQ(after.size(), 1u);
    // The frame holds the attribute's unresolved reference.
    EXPECT_EQ(after.front().text, "<KOVAREF A=\"attr.name\" />") << alertTexts();
}

// canDrag off: no drag. With nothing selected a drag starts and carries an emptied request. An
// asset reference type with an attribute drags; a product reference type or a price group stops
// the drag. The drag starts from the tree's request, its versions cleared.
TEST_F(AttribTree, WhatMayBeDragged)
{
    showTree(false, false, false);
    EXPECT_FALSE(source().WillDrag(nullptr));
    panel->findWidget(kAttribTreeID)->query<IinKOVAUIAttribTreeData>()->setCanDrag(true);
    selection().DeselectAll();
    EXPECT_TRUE(source().WillDrag(nullptr));
    EXPECT_TRUE(dragContent());
    EXPECT_EQ(host::ui::DragDropController::current().QuerySourceHandler(), nullptr);

    goxAttrTreeController& controller = goxAttrTreeController::it();
    controller.nodeExpanded(goxIntPath{4});
    controller.nodeExpanded(goxIntPath{4, 0});
    controller.nodeExpanded(goxIntPath{4, 1});
    controller.nodeExpanded(goxIntPath{0});
    ASSERT_GT(goxAttrTreeModel::it().getNodeData(goxIntPath{4, 0}).childCount, 0);
    ASSERT_GT(goxAttrTreeModel::it().getNodeData(goxIntPath{4, 1}).childCount, 0);
    select({goxIntPath{4, 0, 0}, goxIntPath{0, 0}});
    EXPECT_TRUE(source().WillDrag(nullptr));
    select({goxIntPath{4, 0, 0}, goxIntPath{0, 0}, goxIntPath{4, 1, 0}});
    EXPECT_FALSE(source().WillDrag(nullptr));
    select({goxIntPath{2}});
    EXPECT_FALSE(source().WillDrag(nullptr));

    // The tree's request: its context kept, its versions cleared.
    auto* tree = panel->findWidget(kAttribTreeID);
    goxPlaceData& start = tree->query<inKOVAAttribTreePlaceData>()->getData();
    start.context = goxContextID(L"2");
    start.addVersionObjectID(L"V-200");
    start.mountSource = L"kept";
    select({goxIntPath{0, 0}});
    EXPECT_TRUE(dragContent());
    const goxPlaceData* carried = dragged();
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->context.getID(), L"2");
    EXPECT_TRUE(carried->versionObjectIDs.empty());
    EXPECT_EQ(carried->mountSource, L"kept");
    EXPECT_EQ(carried->items.size(), 1u);
}

// With check boxes a group's box ticks everything below it and every row shows it; without them
// the box is hidden and nothing can be ticked. Rows are indented 10 per level, the icon and the
// name placed from the expander.
TEST_F(AttribTree, AGroupsBoxTicksItsSubtreeAndRowsAreLaidOutFromTheIndent)
{
    showTree(true, true, false);
    openByExpander(u"Catalogue attributes");
    openByExpander(u"General");
    const int32_t general = rowOf(u"General");
    const int32_t productName = rowOf(u"Product name");
    ASSERT_GE(productName, 0);
    EXPECT_EQ(tree().rows()[static_cast<size_t>(productName)].checks, std::vector<int32_t>{0});
    tick(general);
    const std::vector<host::ui::TreeRow> rows = tree().rows();
    EXPECT_EQ(rows[static_cast<size_t>(general)].checks, std::vector<int32_t>{2});
    EXPECT_EQ(rows[static_cast<size_t>(productName)].checks, std::vector<int32_t>{2});
    const goxIntPath generalPath = inKOVAUIIntNodeID::of(tree().nodeAt(general))->getPath();
    EXPECT_EQ(goxAttrTreeModel::it().getCheckState(generalPath), 1);
    EXPECT_EQ(goxAttrTreeController::it().getNumSelected(generalPath),
              goxAttrTreeController::it().getTotalNumAttrs(generalPath));

    // A row three levels down: expander at 30, the icon after it, the name after the icon.
    openByExpander(u"Technical data");
    const int32_t deep = rowOf(u"Dimensions");
    ASSERT_EQ(inKOVAUIIntNodeID::of(tree().nodeAt(deep))->getPath().size(), 3u);
    host::ui::Widget* row = tree().rowAt(deep);
    const auto frame = [row](host::ui::WidgetID id) { return row->findWidget(id)->query<host::ui::ControlView>()->GetFrame(); };
    EXPECT_DOUBLE_EQ(tree().rowAt(deep)->query<host::ui::ControlView>()->GetFrame().left, 0);
    EXPECT_DOUBLE_EQ(frame(host::ui::kTreeNodeExpanderWidgetID).left, 30);
    EXPECT_DOUBLE_EQ(frame(kinKOVAAttribTreeRowIconWidgetID).left, frame(host::ui::kTreeNodeExpanderWidgetID).right);
    EXPECT_DOUBLE_EQ(frame(kinKOVAAttribTreeRowNameWidgetID).left, frame(kinKOVAAttribTreeRowIconWidgetID).right);

    // Without check boxes: hidden, and the user cannot click them.
    panel->findWidget(kAttribTreeID)->query<IinKOVAUIAttribTreeData>()->setHasCheck(false);
    tree().ChangeRoot(true);
    EXPECT_TRUE(tree().rows()[static_cast<size_t>(rowOf(u"General"))].checks.empty());
    WidgetDriver rowUser(tree().rowAt(rowOf(u"General")), "row");
    EXPECT_FALSE(rowUser.click(kinKOVAAttribTreeRowCheckWidgetID));
    EXPECT_EQ(goxAttrTreeModel::it().getCheckState(generalPath), 1);
}

// In a page template the shown groups skip prices and tables. A tree that shows the table group
// ticks and drags the node it shows, not the one another filter would map its path to.
TEST_F(AttribTree, TheTreesOwnFilterMapsChecksAndDrags)
{
    ASSERT_NE(openCatalogue(), nullptr);
    setDataLevel(goxKOVADocDataHolder::PAGE_TEMPLATE);

    // Without the table group: the third shown group is the references group [4].
    showTree(true, true, false);
    const std::vector<host::ui::TreeRow> top = tree().rows();
    ASSERT_EQ(top.size(), 3u);
    tick(2);
    EXPECT_EQ(goxAttrTreeModel::it().getCheckState(goxIntPath{4}), 1);
    EXPECT_EQ(goxAttrTreeModel::it().getCheckState(goxIntPath{2}), 0);
    goxAttrTreeController::it().setCheckedState(goxIntPath{4}, false);

    // With the table group every group shows: row [3, 0] is a table type, and the drag carries it.
    panel->findWidget(kAttribTreeID)->query<IinKOVAUIAttribTreeData>()->setShowTableGroup(true);
    tree().ChangeRoot(true);
    goxAttrTreeController::it().nodeExpanded(goxIntPath{3});
    ASSERT_GT(goxAttrTreeModel::it().getNodeData(goxIntPath{3}).childCount, 0);
    tick(2);
    EXPECT_EQ(goxAttrTreeModel::it().getCheckState(goxIntPath{2}), 1);
    EXPECT_EQ(goxAttrTreeModel::it().getCheckState(goxIntPath{4}), 0);
    select({goxIntPath{3, 0}});
    EXPECT_TRUE(dragContent());
    const goxPlaceData* carried = dragged();
    ASSERT_NE(carried, nullptr);
    ASSERT_EQ(carried->items.size(), 1u);
    EXPECT_EQ(carried->items[0].textType, goxPlaceData::Table);
    EXPECT_EQ(carried->items[0].attribID.getID(), goxAttrTreeModel::it().getNodeData(goxIntPath{3, 0}).attribID.getID());
}

// The wrapper: its selection as real paths the model holds; price parts need a price number; the
// view adaptor rebuilds the tree on a new connection only while the wrapper is active.
TEST_F(AttribTree, TheWidgetReadsTheSelectionThroughTheFilter)
{
    showTree(true, false, false);
    inKOVAAttribTreeWidget widget(kAttribTreeID);
    widget.setViewAdaptor(std::make_unique<inKOVAAttribTreeWidget::ViewAdaptor>(&widget));
    widget.activate(inKOVAPanelControlDataAdaptor(panel->query<host::ui::PanelControlData>()));
    ASSERT_TRUE(widget.isBound());
    EXPECT_NE(widget.getSourcePlaceData(), nullptr);
    EXPECT_FALSE(widget.isReferenceSourceAllowed());
    EXPECT_FALSE(widget.isPriceNumberNeeded());

    goxAttrTreeController& controller = goxAttrTreeController::it();
    controller.nodeExpanded(goxIntPath{2});
    controller.nodeExpanded(goxIntPath{2, 0});
    ASSERT_GT(goxAttrTreeModel::it().getNodeData(goxIntPath{2, 0}).childCount, 0);
    select({goxIntPath{2, 0, 0}, goxIntPath{0, 99}});
    EXPECT_EQ(widget.getSelectedNodes(), std::vector<goxIntPath>{goxIntPath({2, 0, 0})});
    // Each part of the first price type alone, then all of them together.
    const int32_t parts = goxAttrTreeModel::it().getNodeData(goxIntPath{2, 0}).childCount;
    std::vector<goxIntPath> all;
    int32_t needing = 0;
    for (int32_t part = 0; part < parts; ++part) {
        all.push_back(goxIntPath{2, 0, part});
        select({all.back()});
        EXPECT_EQ(widget.isPriceNumberNeeded(), controller.priceWithNEntry(all.back())) << part;
        needing += controller.priceWithNEntry(all.back());
    }
    EXPECT_GT(needing, 0);
    EXPECT_LT(needing, parts) << "the currency needs none";
    select(all);
    EXPECT_TRUE(widget.isPriceNumberNeeded());

    // Active: a new connection empties the tree and builds it again from the root.
    DbConnectionChange::it.notify();
    EXPECT_EQ(tree().rowCount(), 5);
    widget.deactivate();
    EXPECT_FALSE(widget.isBound());
    EXPECT_EQ(controller.views.count(widget.getViewAdaptor()), 0u);
}
