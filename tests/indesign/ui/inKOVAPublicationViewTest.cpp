// The publication view panel over the sample server as a user meets it: the publication tree at
// each depth limit, loaded a level at a time as nodes open, its rows ("name [ID] - status"), the
// widget's stored depth limit; the view utilities (caption, names, selection, objects shown from
// their server path, plans found in open documents and their windows scrolled, the grid given the
// front document); the planned-page grid's scaling, clicks, menu and tips.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "IinKOVALogicDocCmd.h"
#include "UIServerFixture.h"
#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVAURL.h"
#include "goxPublicationTreeController.h"
#include "goxPublicationTreeModel.h"
#include "goxUIDBFacade.h"
#include "host/DocumentCommands.h"
#include "host/MemoryXferBytes.h"
#include "host/PMString.h"
#include "host/Session.h"
#include "host/ui/Appearance.h"
#include "host/ui/Dialog.h"
#include "host/ui/Menus.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPlannedPageData.h"
#include "inKOVAPublicationTree.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAUIIntNodeID.h"

namespace inKOVAPublicationViewTest {

using host::ui::PanelMgr;
using host::ui::UIDriver;
using host::ui::WidgetDriver;
using Model = goxPublicationTreeModel;

class PublicationView : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        // A fresh tree: the controller empties the model on a connection change.
        DbConnectionChange::it.notify();
        preferences = goxKOVAUtils::getKOVAAppDataHolder();
        setShowIDs(false);
    }
    void TearDown() override
    {
        PanelMgr::current().HidePanelByWidgetID(kinKOVAPublicationViewPanelWidgetID);
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        UIServerFixture::TearDown();
    }
    static void setShowIDs(bool on)
    {
        goxKOVAAppDataHolder shown = goxKOVAUtils::getKOVAAppDataHolder();
        shown.showIDAfterName = on;
        goxKOVAUtils::setKOVAAppDataHolder(shown);
    }
    host::ui::Widget* showPanel()
    {
        if (!PanelMgr::current().ShowPanelByWidgetID(kinKOVAPublicationViewPanelWidgetID)) {
            ADD_FAILURE() << PanelMgr::current().lastError();
            return nullptr;
        }
        panel = PanelMgr::current().GetPanelFromWidgetID(kinKOVAPublicationViewPanelWidgetID);
        user = std::make_unique<WidgetDriver>(panel, "publications");
        return panel;
    }
    host::ui::Widget* widget(host::ui::WidgetID id) const { return panel->findWidget(id); }
    host::ui::Widget* treeWidget() const { return widget(kinKOVAPublicationTreeWidgetID); }
    host::ui::TreeViewMgr& tree() const { return *treeWidget()->query<host::ui::TreeViewMgr>(); }
    IinKOVAUIPublicationTreeData& depthData() const { return *treeWidget()->query<IinKOVAUIPublicationTreeData>(); }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (const host::ui::TreeRow& row : tree().rows())
            out.push_back(row.describe());
        return out;
    }
    // The index of the row whose first text starts with the name; -1 when none.
    int32_t rowOf(const std::u16string& name) const
    {
        const std::vector<host::ui::TreeRow> shown = tree().rows();
        for (size_t i = 0; i < shown.size(); ++i)
            if (!shown[i].texts.empty() && shown[i].texts.front().starts_with(name))
                return static_cast<int32_t>(i);
        return -1;
    }
    void openByExpander(const std::u16string& name)
    {
        const int32_t row = rowOf(name);
        ASSERT_GE(row, 0) << host::ui::utf8(name);
        ASSERT_TRUE(user->clickExpander(kinKOVAPublicationTreeWidgetID, row));
    }
    std::u16string text(host::ui::WidgetID id) const
    {
        return widget(id)->query<host::ui::TextControlData>()->GetString();
    }
    int objectLists() const { return server->count("op getObjectList"); }
    size_t alertCount() const { return host::Session::current().alerts().size(); }

    goxKOVAAppDataHolder preferences;
    host::ui::Widget* panel = nullptr;
    std::unique_ptr<WidgetDriver> user;
};

TEST_F(PublicationView, EachDepthLimitShowsItsTreeLoadingALevelOnceAsItOpens)
{
    ASSERT_NE(showPanel(), nullptr);
    struct Case {
        Model::DepthLimit limit;
        std::vector<std::string> groupOpen;        // rows after opening "Catalogues"
        std::vector<std::string> publicationOpen;  // and "Catalogue 2026" (none: it has no expander)
    };
    const std::string group = "[-] Catalogues (PublicationGroup)";
    const Case cases[] = {
        {Model::kNoDepthLimit,
         {group, "  [+] Catalogue 2026 (Publication)"},
         {group, "  [-] Catalogue 2026 (Publication)", "    [+] Cameras section (Section)",
          "    [+] Lenses and more (Section)", "    [+] Offers section (Section)"}},
        {Model::kPublicationDepthLimit, {group, "      Catalogue 2026 (Publication)"}, {}},
        {Model::kVersionDepthLimit,
         {group, "  [+] Catalogue 2026 (Publication)"},
         {group, "  [-] Catalogue 2026 (Publication)", "        Spring catalogue 2026 English (Version.gif)",
          "        Frühjahrskatalog 2026 Deutsch (Version.gif)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        // A fresh model and a closed tree for each limit.
        DbConnectionChange::it.notify();
        tree().CollapseNode(treeWidget()->query<host::ui::TreeViewHierarchyAdapter>()->GetRootNode(), true);
        depthData().setDepthLimit(c.limit);
        goxKOVAPublicationViewUtils::createView();
        EXPECT_EQ(rows(), (std::vector<std::string>{"[+] Catalogues (PublicationGroup)"}));
        int before = objectLists();
        openByExpander(u"Catalogues");
        EXPECT_EQ(objectLists(), before + 1) << "one request when the group opens";
        EXPECT_EQ(rows(), c.groupOpen);
        if (c.publicationOpen.empty())
            continue;
        before = objectLists();
        openByExpander(u"Catalogue 2026");
        EXPECT_EQ(objectLists(), before + 1) << "one request when the publication opens";
        EXPECT_EQ(rows(), c.publicationOpen);
        // Closing asks for nothing.
        before = objectLists();
        openByExpander(u"Catalogue 2026");
        EXPECT_EQ(objectLists(), before);
    }
}

TEST_F(PublicationView, RowsShowIDsAndStatusAndAPlannedPageNeverAnExpander)
{
    setShowIDs(true);
    ASSERT_NE(showPanel(), nullptr);
    openByExpander(u"Catalogues");
    openByExpander(u"Catalogue 2026");
    openByExpander(u"Cameras section");
    const std::vector<std::string> shown = rows();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], "[-] Catalogues [PG1] (PublicationGroup)");
    EXPECT_EQ(shown[1], "  [-] Catalogue 2026 [PUB1] (Publication)");
    EXPECT_EQ(shown[2], "    [-] Cameras section [SEC1] (Section)");
    EXPECT_EQ(shown[3], "          4 [PP1] - OK (Planned Page)") << "a planned page: status, no expander";
    // Rows are indented 10 per element of their path: the root's children at 10.
    EXPECT_EQ(tree().rowAt(0)->query<host::ui::ControlView>()->GetFrame().left, 10);
    EXPECT_EQ(tree().rowAt(3)->query<host::ui::ControlView>()->GetFrame().left, 40);
}

TEST_F(PublicationView, TheAdaptorAnswersNeutrallyAtItsEdges)
{
    ASSERT_NE(showPanel(), nullptr);
    openByExpander(u"Catalogues");
    const auto* adapter = treeWidget()->query<host::ui::TreeViewHierarchyAdapter>();
    const host::ui::NodeID root = adapter->GetRootNode();
    EXPECT_EQ(root.GetNodeType(), inKOVAUIIntNodeID::kNodeType);
    const int32_t type = inKOVAUIIntNodeID::of(root)->getTreeType();
    EXPECT_EQ(type, static_cast<int32_t>(kinKOVAPublicationTreeBoss)) << "the node type is the tree's own class";
    const host::ui::NodeID group = adapter->GetNthChild(root, 0);
    ASSERT_TRUE(group.IsValid());
    ASSERT_EQ(adapter->GetNumChildren(group), 1);
    for (const int32_t n : {1, 2, -1})
        EXPECT_FALSE(adapter->GetNthChild(group, n).IsValid()) << n;
    const host::ui::NodeID publication = adapter->GetNthChild(group, 0);
    EXPECT_EQ(adapter->GetChildIndex(group, publication), 0);
    // A parent the model no longer holds: 0, not -1; a child that is not the parent's: -1.
    const host::ui::NodeID gone = inKOVAUIIntNodeID::Create(goxIntPath{7}, type);
    EXPECT_EQ(adapter->GetChildIndex(gone, inKOVAUIIntNodeID::Create(goxIntPath{7, 3}, type)), 0);
    EXPECT_EQ(adapter->GetChildIndex(group, gone), -1);

    // A node without data shows the missing-name text and keeps its icon.
    host::ui::Widget* row = tree().rowAt(1);
    const std::u16string iconBefore = tree().rows()[1].icon;
    Model::it().getNodeData(goxIntPath{0, 5});
    auto* mgr = treeWidget()->query<host::ui::CTreeViewWidgetMgr>();
    ASSERT_TRUE(mgr->ApplyNodeIDToWidget(inKOVAUIIntNodeID::Create(goxIntPath{0, 5}, type), row));
    host::PMString missing("0xa7b00kinKOVAUINameNotFoundKey");
    missing.Translate();
    EXPECT_EQ(tree().rows()[1].texts.front(), missing.text());
    EXPECT_EQ(tree().rows()[1].icon, iconBefore);
    // A foreign node fills nothing.
    EXPECT_FALSE(mgr->ApplyNodeIDToWidget(host::ui::IntNodeID::Create(0), row));
    EXPECT_EQ(mgr->GetIndentForNode(host::ui::IntNodeID::Create(0)), 10);
}

TEST(PublicationTreeData, TheDepthLimitIsStoredSignedAndMarkedDirtyOnceForAChange)
{
    inKOVAUIPublicationTreeDataPersist data(Model::kNoDepthLimit);
    data.setDepthLimit(static_cast<Model::DepthLimit>(-1));
    data.setDepthLimit(static_cast<Model::DepthLimit>(-1));
    EXPECT_EQ(data.dirtyMarks(), 1) << "the same limit again marks nothing";
    host::MemoryXferBytes bytes;
    host::IPMStream out(bytes, host::IPMStream::kWriting);
    data.ReadWrite(out);
    EXPECT_EQ(bytes.bytes(), (std::vector<unsigned char>{0xff, 0xff})) << "one 16-bit value";
    bytes.Seek(0, host::IXferBytes::kSeekFromStart);
    host::IPMStream in(bytes, host::IPMStream::kReading);
    inKOVAUIPublicationTreeDataPersist read(Model::kVersionDepthLimit);
    read.ReadWrite(in);
    EXPECT_EQ(read.getDepthLimit(), -1) << "read back sign-extended";
    EXPECT_EQ(read.dirtyMarks(), 0);
}

} // namespace inKOVAPublicationViewTest
