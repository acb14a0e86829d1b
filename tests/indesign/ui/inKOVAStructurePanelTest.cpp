// The structure panel over the sample server as a user meets it: the top of the structure when
// the panel opens, nodes opened by their expanders (only an opening click asks the server), the
// selected image previewed, attribute values shown in place of the preview, the panel's page, and
// the tree view utilities the rest of the plug-in drives it with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UIServerFixture.h"
#include "goxKOVATreeViewUtils.h"
#include "goxTreeController.h"
#include "goxTreeModel.h"
#include "goxUIDBFacade.h"
#include "host/FileUtils.h"
#include "host/PMString.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/Menus.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAAssetOptions.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAStructureTree.h"
#include "support/TempHome.h"

namespace {

using host::ui::PanelMgr;
using host::ui::UIDriver;
using host::ui::WidgetDriver;

// Compared byte for byte with the page the first test renders, so an intended change to the
// panel's look needs this page replaced as well.
const std::string kCheckedInPage = std::string(KOVA_SOURCE_DIR) + "/tests/indesign/ui/structure-panel.html";

// Drives the real panel against the sample server. showPanel() must succeed before the other
// helpers are used, since they go through panel and user without checking them.
class StructurePanel : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        // A fresh tree: the controller empties the model on a connection change.
        DbConnectionChange::it.notify();
        // The original settings are kept for TearDown(). The test's own are fixed because the rows
        // depend on them: with IDs after the names, for example, rowOf() would no longer match a
        // plain name.
        preferences = goxKOVAUtils::getKOVAAppDataHolder();
        goxKOVAAppDataHolder shown = preferences;
        shown.showAttributes = goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1;
        shown.showTables = true;
        shown.showImages = true;
        shown.showIDAfterName = false;
        goxKOVAUtils::setKOVAAppDataHolder(shown);
    }
    // The panel is hidden while the server fixture is still up. The tree model and the stored
    // settings are shared beyond one test, so both are put back here.
    void TearDown() override
    {
        PanelMgr::current().HidePanelByWidgetID(kinKOVAStructurePanelWidgetID);
        goxTreeModel::it().markMountedItems = false;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        UIServerFixture::TearDown();
    }
    // Returns null with the manager's error reported, so callers assert on the result. Each call
    // makes a new driver, replacing one left from an earlier showing.
    host::ui::Widget* showPanel()
    {
        if (!PanelMgr::current().ShowPanelByWidgetID(kinKOVAStructurePanelWidgetID)) {
            ADD_FAILURE() << PanelMgr::current().lastError();
            return nullptr;
        }
        panel = PanelMgr::current().GetPanelFromWidgetID(kinKOVAStructurePanelWidgetID);
        user = std::make_unique<WidgetDriver>(panel, "structure");
        return panel;
    }
    host::ui::Widget* widget(host::ui::WidgetID id) const { return panel->findWidget(id); }
    host::ui::TreeViewMgr& tree() const { return *widget(kinKOVAStructureTreeWidgetID)->query<host::ui::TreeViewMgr>(); }
    // Each row as one line of text, such as "[+] Catalogue 2026 (Catalogue)", with the expander's
    // state, the name and the kind.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (const host::ui::TreeRow& row : tree().rows())
            out.push_back(row.describe());
        return out;
    }
    // The index of the row whose first text is the name; -1 when none.
    int32_t rowOf(const std::u16string& name) const
    {
        // The index counts the rows now on show, so opening or closing a node above makes it
        // stale; look it up again after such a click.
        const std::vector<host::ui::TreeRow> shown = tree().rows();
        for (size_t i = 0; i < shown.size(); ++i)
            if (!shown[i].texts.empty() && shown[i].texts.front() == name)
                return static_cast<int32_t>(i);
        return -1;
    }
    // The click toggles: on an open node it closes it. A failed ASSERT leaves only this helper,
    // and the test goes on.
    void openByExpander(const std::u16string& name)
    {
        const int32_t row = rowOf(name);
        ASSERT_GE(row, 0) << std::string(name.begin(), name.end());
        ASSERT_TRUE(user->clickExpander(kinKOVAStructureTreeWidgetID, row));
    }
    std::string previewFile() const
    {
        return widget(kinKOVAStructurePreviewWidgetID)->query<host::ui::WidgetSysFileData>()->GetSysFile().GetPath();
    }
    bool shown(host::ui::WidgetID id) const { return widget(id)->query<host::ui::ControlView>()->IsVisible(false); }
    // A running total, so tests take it before an action and compare the difference.
    int detailRequests() const { return server->count("op getObjectList"); }

    goxKOVAAppDataHolder preferences;
    host::ui::Widget* panel = nullptr;
    std::unique_ptr<WidgetDriver> user;
};

}  // namespace

TEST_F(StructurePanel, ANewUserOpensAProductByItsExpandersAndSeesItsImage)
{
    ASSERT_NE(showPanel(), nullptr);
    // Only the two top nodes, both closed.
    EXPECT_EQ(rows(), (std::vector<std::string>{"[+] Catalogue 2026 (Catalogue)", "[+] Bestsellers (ProductGroup)"}));

    // The order matters: each name gets a row only once the node above it is open.
    openByExpander(u"Catalogue 2026");
    openByExpander(u"Cameras");
    openByExpander(u"X100 Camera");
    const int32_t image = rowOf(u"Main image - X100 front view");
    ASSERT_GE(image, 0);
    ASSERT_TRUE(user->clickRow(kinKOVAStructureTreeWidgetID, image));
    // Only the start of the file name is compared; the rest of it is left open.
    EXPECT_TRUE(std::filesystem::path(previewFile()).filename().string().starts_with("x100-front")) << previewFile();
    EXPECT_TRUE(shown(kinKOVAStructurePreviewWidgetID));
    EXPECT_TRUE(shown(kinKOVAStructureAssetOptionsWidgetID));
    EXPECT_FALSE(shown(kinKOVAStructureValueTextWidgetID));

    // The page with the image in the preview: the same bytes as the checked-in page.
    host::PMString title("0xa7b00kinKOVAStructurePanelTitleKey");
    // The title is given as a key, so it must be translated before its text goes into the page.
    title.Translate();
    const std::string page = host::ui::renderHTML(*panel, title.text());
    std::string error;
    const std::string written = std::string(KOVA_BINARY_DIR) + "/ui/structure-panel.html";
    // Written before the comparison, so that a differing page is there to look at and to compare
    // with the checked-in one.
    ASSERT_TRUE(host::ui::writeHTML(written, page, error)) << error;
    // A plain comparison inside EXPECT_TRUE keeps two whole pages out of the failure message; the
    // paths are given instead.
    EXPECT_TRUE(page == TempHome::read(kCheckedInPage)) << "the panel's page differs from " << kCheckedInPage << "; this run's is " << written;
    EXPECT_NE(page.find("X100 Camera"), std::string::npos);
}

TEST_F(StructurePanel, OnlyAnOpeningClickAsksTheServer)
{
    ASSERT_NE(showPanel(), nullptr);
    // Taken after the panel is shown, so requests made by opening it do not count.
    int before = detailRequests();
    openByExpander(u"Catalogue 2026");
    EXPECT_EQ(detailRequests(), before + 1) << "a closed node fetches its detail";
    EXPECT_GT(rows().size(), 2u);
    before = detailRequests();
    openByExpander(u"Catalogue 2026");
    EXPECT_EQ(detailRequests(), before) << "closing asks nothing";
    EXPECT_EQ(rows().size(), 2u);
    openByExpander(u"Catalogue 2026");
    // The count still dates from before the closing click, which added nothing, so the one request
    // more belongs to the second opening: the detail fetched the first time is not used again.
    EXPECT_EQ(detailRequests(), before + 1) << "opening again fetches again";
}

TEST_F(StructurePanel, AnAttributeShowsItsValueInPlaceOfThePreviewAndTwoNodesAnEmptyPreview)
{
    ASSERT_NE(showPanel(), nullptr);
    openByExpander(u"Catalogue 2026");
    openByExpander(u"Cameras");
    openByExpander(u"X100 Camera");
    const std::vector<host::ui::TreeRow> shownRows = tree().rows();
    // The attribute is found by its traits, the first row with neither an expander nor an icon, so
    // the test depends on no attribute's name or place.
    int32_t attribute = -1;
    for (size_t i = 0; i < shownRows.size() && attribute < 0; ++i)
        if (!shownRows[i].expandable && shownRows[i].icon.empty())
            attribute = static_cast<int32_t>(i);
    ASSERT_GE(attribute, 0);
    ASSERT_TRUE(user->clickRow(kinKOVAStructureTreeWidgetID, attribute));
    EXPECT_FALSE(shown(kinKOVAStructurePreviewWidgetID));
    EXPECT_FALSE(shown(kinKOVAStructureAssetOptionsWidgetID));
    EXPECT_TRUE(shown(kinKOVAStructureValueTextWidgetID));
    EXPECT_FALSE(widget(kinKOVAStructureValueTextWidgetID)->query<host::ui::TextControlData>()->GetString().empty());

    // Two nodes: the preview is back, empty.
    user->setShift(true);
    ASSERT_TRUE(user->clickRow(kinKOVAStructureTreeWidgetID, rowOf(u"Main image - X100 front view")));
    // Shift stays held in the driver until it is released, and would extend the selection on later
    // clicks too.
    user->setShift(false);
    EXPECT_TRUE(shown(kinKOVAStructurePreviewWidgetID));
    EXPECT_TRUE(shown(kinKOVAStructureAssetOptionsWidgetID));
    // The image was clicked last and would show its file if it were selected alone, as in the
    // first test. With more than one node selected no file is chosen.
    EXPECT_EQ(previewFile(), "");
}

TEST_F(StructurePanel, RevealingFollowsThePathOrAlertsWithTheLastObjectsID)
{
    ASSERT_NE(showPanel(), nullptr);
    const goxKOVAObjectRef catalogue(L"CL1", L"Classification"), cameras(L"CL2", L"Classification"),
        camera(L"P100", L"Product"), stranger(L"P999", L"Product");
    // The path runs from a top node down to the object to select. No node has been opened by the
    // test, so revealing has to open Catalogue and Cameras itself.
    goxKOVATreeViewUtils::showObject({catalogue, cameras, camera});
    std::vector<goxKOVAObjectRef> selected;
    goxKOVATreeViewUtils::getFirstObjectSelectionPath(selected);
    ASSERT_FALSE(selected.empty());
    // The path ends with the selected object, so its last element is the one to compare.
    EXPECT_EQ(selected.back(), camera);
    // Revealed without notifying: the preview was not asked.
    EXPECT_EQ(previewFile(), "");
    // Already selected: still selected, nothing else changes.
    goxKOVATreeViewUtils::showObject({catalogue, cameras, camera});
    EXPECT_EQ(goxKOVATreeViewUtils::getSelected().size(), 1u);

    // Cleared so that the single alert counted below comes from the broken path alone.
    host::Session::current().clearAlerts();
    // The path breaks in the middle, at P999, yet the alert names P100, the object that was asked
    // for.
    goxKOVATreeViewUtils::showObject({catalogue, stranger, camera});
    ASSERT_EQ(host::Session::current().alerts().size(), 1u);
    EXPECT_NE(host::Session::current().alerts()[0].text.find(u"P100"), std::string::npos);
    EXPECT_EQ(goxKOVATreeViewUtils::getSelected().front().objectRef, camera) << "the selection stays";
}

TEST_F(StructurePanel, AFramesObjectIsSearchedByItsKindAndAnAttributeNever)
{
    ASSERT_NE(showPanel(), nullptr);
    // Picks the search requests out of the server's whole log by a text they contain. The log
    // keeps growing, so the single request found later also confirms that the attribute sent none.
    const auto searches = [this] {
        std::vector<std::string> out;
        for (const std::string& request : server->requests())
            if (request.find("typeAheadParams_2") != std::string::npos)
                out.push_back(request);
        return out;
    };
    goxKOVAPageItemDataHolder attribute;
    attribute.objectRef = goxKOVAObjectRef(L"attr.name", L"Attribute");
    goxKOVATreeViewUtils::search(attribute);
    EXPECT_TRUE(searches().empty());

    // The object's ID, one result, the kind of its category alone.
    goxKOVAPageItemDataHolder product;
    product.objectRef = goxKOVAObjectRef(L"P100", L"Product");
    goxKOVATreeViewUtils::search(product);
    const std::vector<std::string> sent = searches();
    ASSERT_EQ(sent.size(), 1u);
    // P100 is a Product, so the request turns on the product kind and leaves the asset kind off.
    EXPECT_NE(sent[0].find("searchString=\"P100\""), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("resultLimit=\"1\""), std::string::npos);
    EXPECT_NE(sent[0].find("product=\"true\""), std::string::npos);
    EXPECT_EQ(sent[0].find("asset=\"true\""), std::string::npos);
    // The server finds the object by its ID: it is revealed and selected, without a message.
    const std::vector<goxNodeValue> selected = goxKOVATreeViewUtils::getSelected();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front().objectRef, product.objectRef);
    EXPECT_TRUE(host::Session::current().alerts().empty());
}

TEST_F(StructurePanel, TheTemplateFolderListsItsInDesignFiles)
{
    const std::string folder = fHome.path() + "/templates";
    // D.indd is a folder despite its ending and c.txt has another ending, so A.indd is the only
    // entry expected.
    std::filesystem::create_directories(folder + "/D.indd");
    std::ofstream(folder + "/A.indd") << "a";
    std::ofstream(folder + "/c.txt") << "c";
    struct Case {
        std::wstring saved;
        int32_t selected;
    };
    // The saved name decides the selection: A.indd is entry 0, while B.indd is not in the folder
    // and leaves nothing selected.
    for (const Case& c : {Case{L"A.indd", 0}, Case{L"B.indd", -1}}) {
        goxKOVAAppDataHolder withFolder = goxKOVAUtils::getKOVAAppDataHolder();
        withFolder.templatePath = goxKOVAStringUtils::fromUTF8(folder);
        withFolder.templateName = c.saved;
        goxKOVAUtils::setKOVAAppDataHolder(withFolder);
        ASSERT_NE(showPanel(), nullptr);
        // Run after the settings are stored, since the folder and the saved name are read from
        // them.
        goxKOVATreeViewUtils::buildTemplateDropDown();
        const auto* list = widget(kinKOVAStructureTemplateWidgetID)->query<host::ui::StringListControlData>();
        ASSERT_EQ(list->Length(), 1);
        EXPECT_EQ(list->GetString(0), u"A.indd");
        EXPECT_EQ(widget(kinKOVAStructureTemplateWidgetID)->query<host::ui::DropDownListController>()->GetSelected(),
                  c.selected);
    }
    // Choosing a template stores its name.
    ASSERT_TRUE(user->select(kinKOVAStructureTemplateWidgetID, 0));
    // The loop ended with B.indd saved, so finding A.indd here shows that the choice itself was
    // stored.
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().templateName, L"A.indd");

    // Without the file-name object nothing is listed.
    host::CoreFileName::setUnavailable(true);
    goxKOVATreeViewUtils::buildTemplateDropDown();
    // The switch is global, so it is turned back before the check, and a failure there cannot
    // leave it on for other tests. The list must end up empty, not keep A.indd from the build
    // before.
    host::CoreFileName::setUnavailable(false);
    EXPECT_EQ(widget(kinKOVAStructureTemplateWidgetID)->query<host::ui::StringListControlData>()->Length(), 0);
}

TEST_F(StructurePanel, ThePanelKeepsItsMinimumAndLaysOutOnResize)
{
    ASSERT_NE(showPanel(), nullptr);
    auto* view = panel->query<host::ui::ControlView>();
    const auto height = [&](host::ui::WidgetID id) { return widget(id)->query<host::ui::ControlView>()->GetFrame().Height(); };
    // The least height is worked out from the widgets' own frames: the bottom of the template list
    // plus the heights of the asset options and the strip, cut to a whole number. It is taken
    // before the resize below moves anything.
    const double minimum = std::trunc(widget(kinKOVAStructureTemplateWidgetID)->query<host::ui::ControlView>()->GetFrame().bottom +
                                      height(kinKOVAStructureAssetOptionsWidgetID) + height(kinKOVAStructureStripWidgetID));
    // A width of 150 is raised to 207, but 206.999999999 passes unchanged, so a rounding error
    // just below the limit does not make the panel jump. A height of 10 becomes the minimum, and
    // 500 stays.
    const struct {
        host::PMPoint wanted, result;
    } cases[] = {
        {{150, 500}, {207, 500}},
        {{206.999999999, 500}, {206.999999999, 500}},
        {{300, 10}, {300, minimum}},
    };
    for (const auto& c : cases) {
        const host::PMPoint result = view->ConstrainDimensions(c.wanted);
        EXPECT_EQ(result.x, c.result.x);
        EXPECT_EQ(result.y, c.result.y);
    }
    PanelMgr::current().resizePanel(kinKOVAStructurePanelWidgetID, {300, 500});
    const host::PMRect area = widget(kinKOVAStructureTreeAreaWidgetID)->query<host::ui::ControlView>()->GetFrame();
    EXPECT_EQ(area.Width(), 300);
    // The tree area takes the panel's full width, and its height less the strip.
    EXPECT_EQ(area.Height(), 500 - height(kinKOVAStructureStripWidgetID));
    // The caption follows the search field with a gap of 5, wherever the resize has put that
    // field.
    EXPECT_EQ(widget(kinKOVAStructureCaptionWidgetID)->query<host::ui::ControlView>()->GetFrame().left,
              widget(kinKOVAStructureSearchWidgetID)->query<host::ui::ControlView>()->GetFrame().right + 5);
}

TEST_F(StructurePanel, ARightClickPopsUpThePanelsMenu)
{
    ASSERT_NE(showPanel(), nullptr);
    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    // Clears what earlier tests left in the manager, so the check below speaks of this click
    // alone.
    menus.reset();
    // The click counts as handled even though the empty menu does not open.
    EXPECT_TRUE(user->rightClickRow(kinKOVAStructureTreeWidgetID, 0));
    EXPECT_FALSE(menus.isMenuOpen()) << "the panel's menu has no items here";
}
