// Dragging server data from the structure panel onto a page: the drag source fills the 'KOVA'
// place request from the panel, the preferences and the selection in tree order; the layout drop
// settles versions and plan variants and places the request through the logic plug-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DragDropFixture.h"
#include "goxPublicationTreeController.h"
#include "goxTreeModel.h"
#include "host/SpreadDrawing.h"
#include "host/ui/HtmlRenderer.h"
#include "inKOVAAssetOptions.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAStructureTree.h"
#include "inKOVATreeDDLayoutFlavHlpr.h"

namespace {

using host::ui::DropPlace;
using host::ui::PanelMgr;
using host::ui::UIDriver;
using host::ui::WidgetDriver;
using kovatest::DragDropFixture;

const std::string kDroppedPage = std::string(KOVA_SOURCE_DIR) + "/tests/indesign/ui/drop-page-1.svg";

// The structure panel with the module template folder, the catalogue behind it.
class StructureDrag : public kovatest::TreePanelFixture {
protected:
    void TearDown() override
    {
        PanelMgr::current().HidePanelByWidgetID(kinKOVAStructurePanelWidgetID);
        host::Session::current().setLocaleFeatureSet(0);
        TreePanelFixture::TearDown();
    }
    host::ui::Widget* showPanel()
    {
        if (!PanelMgr::current().ShowPanelByWidgetID(kinKOVAStructurePanelWidgetID)) {
            ADD_FAILURE() << PanelMgr::current().lastError();
            return nullptr;
        }
        panel = PanelMgr::current().GetPanelFromWidgetID(kinKOVAStructurePanelWidgetID);
        treeID = kinKOVAStructureTreeWidgetID;
        user = std::make_unique<WidgetDriver>(panel, "structure");
        return panel;
    }
    // Selects the rows in the order given (the first one clicked, the others added).
    void selectRows(const std::vector<std::u16string>& names)
    {
        selection().DeselectAll();
        for (const std::u16string& name : names)
            selection().Select(tree().nodeAt(rowOf(name)));
    }
    // Drags the row (selecting it first when it is not) to nowhere: the request stays on the drag.
    host::ui::DragOutcome dragAway(const std::u16string& name)
    {
        return user->dragRow(kinKOVAStructureTreeWidgetID, rowOf(name), DropPlace{});
    }
    // The panel open, the M200 (P110) shown under Bestsellers.
    void showBestsellers()
    {
        ASSERT_NE(showPanel(), nullptr);
        openByExpander(u"Bestsellers");
    }
    static std::vector<std::wstring> items(const goxPlaceData* placeData)
    {
        std::vector<std::wstring> out;
        for (const auto& item : placeData ? placeData->items : std::vector<goxPlaceData::VectorData>{})
            out.push_back(item.objectRef.getObjectID() + L"/" + item.attribID.getID() + L"/" +
                          std::to_wstring(item.textType));
        return out;
    }
};

}  // namespace

// The new user's road: the module template chosen in the panel, the catalogue open, P110 dragged
// from its row onto page 1 at a point in a column: one place through the module template on the
// active layer in the current version, which the document remembers; no dialog.
TEST_F(StructureDrag, ANewUserDragsAProductOntoAPage)
{
    ASSERT_NE(showPanel(), nullptr);
    ASSERT_TRUE(user->selectText(kinKOVAStructureTemplateWidgetID, u"ModuleTemplate.indd"));
    host::Presentation* window = openCatalogue();
    ASSERT_NE(window, nullptr);
    openByExpander(u"Bestsellers");
    const host::ui::DragOutcome outcome =
        user->dragRow(kinKOVAStructureTreeWidgetID, rowOf(u"M200 Camera"), DropPlace::onLayout(window, {200, 100}));
    EXPECT_EQ(outcome.describe(), "accepted (drop behaviour 1) at (200, 100), dropped: 0");
    EXPECT_EQ(chooser.opened, 0);

    // The module's six frames, once, in the column at the drop point, filled, on the active layer.
    const std::vector<kovatest::PlacedFrame> frames = kovatest::placedFrames(*catalogue);
    ASSERT_EQ(frames.size(), 6u);
    for (const kovatest::PlacedFrame& frame : frames) {
        EXPECT_EQ(frame.page, 0);
        EXPECT_EQ(frame.layer, "Products EN");
        EXPECT_GE(frame.bounds.left, 180 - 1e-6);
        EXPECT_LE(frame.bounds.right, 396 + 1e-6);
    }
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [](const auto& frame) { return frame.text == "M200 Camera"; }),
              1);
    EXPECT_DOUBLE_EQ(frames.front().bounds.top, 100);
    EXPECT_EQ(dropVersions(), std::vector<std::wstring>{L"V-100"});
    EXPECT_TRUE(host::Session::current().alerts().empty()) << alertTexts();

    // The page as a person sees it: the same drawing as the checked-in one.
    const auto* pages = catalogue->query<host::PageList>(catalogue->GetRootUID());
    const std::string page = host::SpreadDrawing::pageToSVG(*catalogue, pages->GetNthPageUID(0));
    const std::string written = std::string(KOVA_BINARY_DIR) + "/ui/drop-page-1.svg";
    std::string error;
    ASSERT_TRUE(host::ui::writeHTML(written, page, error)) << error;
    EXPECT_TRUE(page == TempHome::read(kDroppedPage))
        << "the page differs from " << kDroppedPage << "; this run's is " << written;
}

// With the server's default template as the presentation (the shipped setting) and no template
// chosen in the panel, P110 is placed through its default template (a product template), whose
// document the server sends with the reply; twice, in two columns.
TEST_F(StructureDrag, TheServersDefaultTemplatePlacesWithoutATemplateChosen)
{
    goxKOVAAppDataHolder set = goxKOVAUtils::getKOVAAppDataHolder();
    set.presentationSource = goxKOVAAppDataHolder::USE_SERVER_DEFAULT;
    set.templateName.clear();
    goxKOVAUtils::setKOVAAppDataHolder(set);
    showBestsellers();
    host::Presentation* window = openCatalogue();
    ASSERT_NE(window, nullptr);
    for (const double x : {200.0, 450.0}) {
        SCOPED_TRACE(x);
        const host::ui::DragOutcome outcome = user->dragRow(kinKOVAStructureTreeWidgetID, rowOf(u"M200 Camera"),
                                                            DropPlace::onLayout(window, {x, 100}));
        EXPECT_TRUE(outcome.accepted) << outcome.describe();
        EXPECT_TRUE(host::Session::current().alerts().empty()) << alertTexts();
    }
    const std::vector<kovatest::PlacedFrame> frames = kovatest::placedFrames(*catalogue);
    EXPECT_EQ(frames.size(), 12u);
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [](const auto& frame) { return frame.text == "M200 Camera"; }),
              2);
}

// Nodes selected bottom-up travel in tree order; an object comes before its attribute; the drag
// carries the facade's version, the asset options, the template chosen and the mount settings.
TEST_F(StructureDrag, TheDragCarriesTheSelectionInTreeOrderAndThePanelsSettings)
{
    showBestsellers();
    ASSERT_TRUE(user->selectText(kinKOVAStructureTemplateWidgetID, u"ModuleTemplate.indd"));
    goxKOVAAppDataHolder set = goxKOVAUtils::getKOVAAppDataHolder();
    set.snapColumn = false;
    set.galleyPlace = true;
    set.freeSpace = false;
    set.multiGap = 7.5;
    set.multiDropCommitCount = 3;
    goxKOVAUtils::setKOVAAppDataHolder(set);
    auto* options = panel->findWidget(kinKOVAStructureAssetOptionsWidgetID)->query<IinKOVAAssetOptions>();
    options->setSizeOption(5);
    options->setOptionValue(150);

    // The M200 selected first, then the lens above it.
    const std::u16string lens = tree().rows()[static_cast<size_t>(rowOf(u"M200 Camera")) - 1].texts.front();
    selectRows({u"M200 Camera", lens});
    host::ui::DragOutcome outcome = dragAway(u"M200 Camera");
    EXPECT_TRUE(outcome.content);
    const goxPlaceData* dropped = dragged();
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(items(dropped), (std::vector<std::wstring>{L"P103//0", L"P110//0"}));
    EXPECT_EQ(dropped->versionObjectIDs, std::vector<std::wstring>{L"V-100"});
    EXPECT_EQ(dropped->versionDetail.versionID, L"V-100");
    EXPECT_EQ(static_cast<int>(dropped->assetSizeOption), 5);
    EXPECT_DOUBLE_EQ(dropped->assetSizeValue, 150);
    EXPECT_EQ(dropped->mountSource, L"ModuleTemplate.indd");
    EXPECT_EQ(dropped->mountType, 1);
    EXPECT_FALSE(dropped->snapToColumn);
    EXPECT_TRUE(dropped->placeInGalley);
    EXPECT_FALSE(dropped->useFreeSpace);
    EXPECT_DOUBLE_EQ(dropped->multiPlaceGap, 7.5);
    EXPECT_EQ(dropped->maxMounts, 3u);

    // An attribute of the M200 selected before the M200: the object first. The template name is
    // the one stored when the drag starts: here none.
    openByExpander(u"M200 Camera");
    const int32_t name = rowOf(u"M200 Camera") + 1;
    ASSERT_GT(tree().rows().size(), static_cast<size_t>(name));
    const std::u16string attribute = tree().rows()[static_cast<size_t>(name)].texts.front();
    selectRows({attribute, u"M200 Camera"});
    set.templateName.clear();
    goxKOVAUtils::setKOVAAppDataHolder(set);
    outcome = dragAway(u"M200 Camera");
    EXPECT_TRUE(outcome.content);
    dropped = dragged();
    ASSERT_NE(dropped, nullptr);
    ASSERT_EQ(dropped->items.size(), 2u) << host::ui::utf8(attribute);
    EXPECT_EQ(dropped->items[0].objectRef.getObjectID(), L"P110");
    EXPECT_EQ(dropped->items[0].textType, 0);
    EXPECT_EQ(dropped->items[1].objectRef.getObjectID(), L"P110");
    EXPECT_NE(dropped->items[1].textType, 0);
    EXPECT_EQ(dropped->mountSource, L"");
}

// canDrag off: no drag whatever is selected. Under InCopy attributes drag and objects do not.
TEST_F(StructureDrag, NoDragWithoutCanDragAndNoObjectsUnderInCopy)
{
    showBestsellers();
    openByExpander(u"M200 Camera");
    const int32_t first = rowOf(u"M200 Camera") + 1;
    const std::u16string a = tree().rows()[static_cast<size_t>(first)].texts.front();
    const std::u16string b = tree().rows()[static_cast<size_t>(first) + 1].texts.front();

    auto* options = panel->findWidget(kinKOVAStructureTreeWidgetID)->query<IinKOVAUIStructureTreeOptions>();
    options->setCanDrag(false);
    selectRows({u"M200 Camera"});
    EXPECT_FALSE(dragAway(u"M200 Camera").started);
    options->setCanDrag(true);

    host::Session::current().setLocaleFeatureSet(0x0200);
    selectRows({a, b});
    EXPECT_TRUE(dragAway(a).content);
    EXPECT_EQ(dragged()->items.size(), 2u);
    selectRows({a, b, u"M200 Camera"});
    EXPECT_FALSE(dragAway(a).started);
    host::Session::current().setLocaleFeatureSet(0);
    EXPECT_TRUE(dragAway(a).started);
}

// With nothing selected the drag promises an emptied request: the drop places nothing and asks
// nothing. A tree in a panel without asset options gives the drag no content.
TEST_F(StructureDrag, NothingSelectedPlacesNothingAndNoAssetOptionsNoContent)
{
    showBestsellers();
    host::Presentation* window = openCatalogue();
    ASSERT_NE(window, nullptr);
    selection().DeselectAll();
    // The first row's drag source, its node left unselected.
    const host::ui::DragOutcome outcome =
        user->drag(kinKOVAStructureRowWidgetType, DropPlace::onLayout(window, {200, 100}));
    EXPECT_TRUE(outcome.content) << outcome.describe();
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(host::ui::DragDropController::current().QuerySourceHandler(), nullptr);
    EXPECT_TRUE(kovatest::placedFrames(*catalogue).empty());
    EXPECT_EQ(chooser.opened, 0);
    EXPECT_TRUE(host::Session::current().alerts().empty()) << alertTexts();

    // The asset options taken out of the panel: a selected node drags no content.
    host::ui::Widget* assetOptions = panel->findWidget(kinKOVAStructureAssetOptionsWidgetID);
    assetOptions->query<host::ui::ControlView>()->SetWidgetID(kinKOVAUIPrefix + 0xff);
    selectRows({u"M200 Camera"});
    EXPECT_FALSE(dragAway(u"M200 Camera").content);
    EXPECT_NE(logText().find("assetOptionsWidget"), std::string::npos);
    assetOptions->query<host::ui::ControlView>()->SetWidgetID(kinKOVAStructureAssetOptionsWidgetID);
}
