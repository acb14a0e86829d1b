// The image search palette over the sample server's picture library, worked by a user: searching,
// opening a classification by a double click, going up, picking a thumbnail by a press on its
// label or clearing the pick between thumbnails, dragging the picked image onto a page; the found
// count, the two paths and the attribute list; resets on connection changes before the first
// show, while shown and while hidden; the menu's marks and actions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DragDropFixture.h"
#include "ImageSearchFakeData.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxUIDBFacade.h"
#include "host/Graphics.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/Menus.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAImageSearchPalette.h"
#include "inKOVAImageSearchView.h"
#include "inKOVAImageSearchWidgetData.h"
#include "inKOVAImageSearchWidgetEH.h"

namespace inKOVAImageSearchPaletteTest {

using host::ui::DropPlace;
using host::ui::utf8;
using Lines = std::vector<std::string>;

class ImageSearchPalette : public kovatest::DragDropFixture {
protected:
    void SetUp() override
    {
        DragDropFixture::SetUp();
        if (HasFatalFailure())
            return;
        goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
        settings.isShowDetails = true;
        settings.isCaseSensitive = false;
        settings.isUseFullTextIndex = false;
        goxKOVAUtils::setKOVAAppDataHolder(settings);
    }
    void TearDown() override
    {
        host::ui::ActionManager::current().GetMenuManager().dismiss();
        host::ui::PanelMgr::current().HidePanelByWidgetID(kinKOVAImageSearchPaletteWidgetID);
        DragDropFixture::TearDown();
    }
    void show()
    {
        ASSERT_TRUE(host::ui::PanelMgr::current().ShowPanelByWidgetID(kinKOVAImageSearchPaletteWidgetID));
        palette = inKOVAImageSearchPalette::find();
        ASSERT_NE(palette, nullptr);
        grid = palette->findWidget(kinKOVAISGridWidgetID);
        data = grid->query<inKOVAImageSearchWidgetData>();
        observer = palette->query<inKOVAImagePaletteObserver>();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(observer, nullptr);
        user = std::make_unique<host::ui::WidgetDriver>(palette, "image search");
    }
    void hide() { host::ui::PanelMgr::current().HidePanelByWidgetID(kinKOVAImageSearchPaletteWidgetID); }
    std::string text(host::ui::WidgetID id) const { return utf8(user->text(id)); }
    Lines names() const
    {
        Lines out;
        for (int32_t i = 0; i < data->count(); ++i)
            out.push_back(goxKOVAStringUtils::toUTF8(data->getObject(i).name));
        return out;
    }
    Lines attributeLines() const
    {
        Lines out;
        const auto* list = palette->findWidget(kinKOVAISAttributeListWidgetID)->query<host::ui::StringListData>();
        for (const std::u16string& line : list->GetStringList())
            out.push_back(utf8(line));
        return out;
    }
    void paint() const
    {
        host::ui::GraphicsPort port;
        grid->query<host::ui::ControlView>()->Draw(&port);
    }
    void search(const std::u16string& what)
    {
        ASSERT_TRUE(user->type(kinKOVAISSearchTextWidgetID, what));
        user->click(kinKOVAISSearchButtonWidgetID);
    }
    // The window point at the middle of the item's label (or, with `between`, just right of it,
    // in the gap before the next column), as laid out at the scale 50.
    host::PMPoint labelPoint(int32_t index, bool between = false) const
    {
        const auto* view = grid->query<host::ui::ControlView>();
        const inKOVAImageSearchWidgetControlView::Geometry geometry(view->GetFrame().Width(), view->GetFrame().Height(),
                                                                    50);
        const host::PMRect label = geometry.labelRect(index / geometry.columns, index % geometry.columns);
        const host::PMPoint origin = view->globalTopLeft();
        const double x = between ? label.right + 2 : (label.left + label.right) / 2;
        return {origin.x + x, origin.y + (label.top + label.bottom) / 2};
    }
    // A double click at a window point: the press, then the double click the host sends.
    void doubleClickAt(const host::PMPoint& where)
    {
        user->clickAt(where);
        host::ui::Event event;
        event.fType = host::ui::EventType::ButtonDblClk;
        event.fGlobal = where;
        grid->query<host::ui::EventHandler>()->dispatch(&event);
    }
    int32_t indexOf(const std::string& name) const
    {
        const Lines all = names();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == name)
                return static_cast<int32_t>(i);
        ADD_FAILURE() << "no item " << name;
        return -1;
    }
    // From the top: "picture" searched, "Picture library" opened by a double click, painted.
    void openPictureLibrary()
    {
        search(u"picture");
        paint();
        ASSERT_EQ(names(), (Lines{"Body pictures", "Lens pictures", "Picture library"}));
        doubleClickAt(labelPoint(2));
        paint();
    }
    std::vector<host::ui::MenuEntry> menu() const
    {
        return host::ui::ActionManager::current().GetMenuManager().entries(kinKOVAImageSearchPaletteMenuPath, palette);
    }
    bool choose(const std::u16string& entry)
    {
        host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
        return menus.PopUpMenu(kinKOVAImageSearchPaletteMenuPath, {10, 10}, palette) && menus.choose(entry);
    }

    host::ui::Widget* palette = nullptr;
    host::ui::Widget* grid = nullptr;
    inKOVAImageSearchWidgetData* data = nullptr;
    inKOVAImagePaletteObserver* observer = nullptr;
    std::unique_ptr<host::ui::WidgetDriver> user;
};

// The first show browses from the top with the up button disabled and the path "/"; a search
// below it, a classification opened by a double click (its children sorted, the grid redrawn),
// the up button back to the top.
TEST_F(ImageSearchPalette, SearchOpenAndGoUp)
{
    show();
    EXPECT_EQ(names(), (Lines{"Bestsellers", "Catalogue 2026"}));
    EXPECT_EQ(text(kinKOVAISClassificationPathWidgetID), "/");
    EXPECT_FALSE(user->enabled(kinKOVAISUpButtonWidgetID));
    EXPECT_EQ(text(kinKOVAISStatusWidgetID), "Found: 2 images");

    const int drawnBefore = grid->query<host::ui::ControlView>()->invalidationCount();
    openPictureLibrary();
    EXPECT_EQ(names(), (Lines{"Body pictures", "Lens pictures", "Alpha lens", "Alpha lens hood", "Beta body",
                              "Delta strap", "Gamma grip"}));
    EXPECT_GT(grid->query<host::ui::ControlView>()->invalidationCount(), drawnBefore);
    EXPECT_EQ(text(kinKOVAISClassificationPathWidgetID), "/Picture library");
    EXPECT_TRUE(user->enabled(kinKOVAISUpButtonWidgetID));
    EXPECT_EQ(text(kinKOVAISStatusWidgetID), "Found: 7 images");

    // A double click on an asset changes nothing but the pick of its first press.
    doubleClickAt(labelPoint(indexOf("Beta body")));
    EXPECT_EQ(data->count(), 7);
    EXPECT_EQ(data->getHierarchyLocation().object.getObjectID(), L"PL1");
    EXPECT_EQ(data->getSelection(), indexOf("Beta body"));

    user->click(kinKOVAISUpButtonWidgetID);
    EXPECT_EQ(names(), (Lines{"Bestsellers", "Catalogue 2026"}));
    EXPECT_EQ(text(kinKOVAISClassificationPathWidgetID), "/");
    EXPECT_FALSE(user->enabled(kinKOVAISUpButtonWidgetID));
    // An empty search text searches nothing.
    ASSERT_TRUE(user->type(kinKOVAISSearchTextWidgetID, u""));
    const size_t requests = server->requests().size();
    user->click(kinKOVAISSearchButtonWidgetID);
    EXPECT_EQ(server->requests().size(), requests);
}

// A press on a label picks its image (the path and the attribute list follow); a press between
// thumbnails clears the pick and no drag starts; a classification picked shows its path and no
// attributes.
TEST_F(ImageSearchPalette, APressPicksAndAPressBetweenClears)
{
    show();
    openPictureLibrary();
    const int32_t alpha = indexOf("Alpha lens");
    user->clickAt(labelPoint(alpha));
    EXPECT_EQ(data->getSelection(), alpha);
    EXPECT_EQ(text(kinKOVAISSelectionPathWidgetID), "/Picture library/Alpha lens");
    const Lines lines = attributeLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Description=The alpha lens, front"), lines.end())
        << testing::PrintToString(lines);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));

    user->clickAt(labelPoint(alpha, true));
    EXPECT_EQ(data->getSelection(), -1);
    EXPECT_EQ(text(kinKOVAISSelectionPathWidgetID), "");
    EXPECT_TRUE(attributeLines().empty());
    host::Presentation* window = openCatalogue();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(user->drag(kinKOVAISGridWidgetID, DropPlace::onLayout(window, {200, 100})).started);

    user->clickAt(labelPoint(indexOf("Lens pictures")));
    EXPECT_EQ(text(kinKOVAISSelectionPathWidgetID), "/Picture library/Lens pictures");
    EXPECT_TRUE(attributeLines().empty());
}

// The picked image dragged onto page 1 arrives as a place request of one item (the asset, text
// type 2) with the size option 5 and the value 100, and the drop places an image frame showing
// the asset's file.
TEST_F(ImageSearchPalette, AnImageDraggedOntoAPageIsPlacedInAnImageFrame)
{
    show();
    openPictureLibrary();
    const int32_t alpha = indexOf("Alpha lens");
    user->clickAt(labelPoint(alpha));
    const std::string file = goxKOVAStringUtils::toUTF8(data->imagePath(alpha));
    host::Presentation* window = openCatalogue();
    ASSERT_NE(window, nullptr);
    const host::ui::DragOutcome outcome = user->drag(kinKOVAISGridWidgetID, DropPlace::onLayout(window, {200, 100}));
    EXPECT_EQ(outcome.describe(), "accepted (drop behaviour 1) at (200, 100), dropped: 0");

    const goxPlaceData* request = dragged();
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(request->items.size(), 1u);
    EXPECT_EQ(request->items[0].objectRef, goxKOVAObjectRef(L"AI1", L"Asset"));
    EXPECT_EQ(request->items[0].textType, goxPlaceData::Asset);
    EXPECT_TRUE(request->items[0].attribID.empty());
    EXPECT_EQ(request->assetSizeOption, 5);
    EXPECT_DOUBLE_EQ(request->assetSizeValue, 100.0);
    EXPECT_EQ(request->versionDetail.versionID, goxUIDBFacade::it()->getCurrentVersion().versionID) << "the facade's version";

    std::vector<std::string> links;
    for (host::UID uid : catalogue->liveUIDs())
        if (const auto* link = catalogue->query<host::Link>(uid))
            links.push_back(link->GetFullPath());
    ASSERT_EQ(links.size(), 1u) << alertTexts();
    EXPECT_EQ(std::filesystem::path(links.front()).filename(), std::filesystem::path(file).filename());
}

// "+" after the count when the list holds as many as a search asks for, not one below: a word
// the sample server holds 152 times, then lists of 150 and 149.
TEST_F(ImageSearchPalette, ThePlusMarksAListAtTheSearchLimit)
{
    show();
    search(u"contact");
    EXPECT_EQ(data->count(), 150);
    EXPECT_EQ(text(kinKOVAISStatusWidgetID), "Found: 150+ images");
    search(u"contact print 15");
    EXPECT_EQ(text(kinKOVAISStatusWidgetID), "Found: 2 images");
    kovatest::ImageSearchFakeData full(150);
    observer->dataChanged(full);
    EXPECT_EQ(text(kinKOVAISStatusWidgetID), "Found: 150+ images");
    kovatest::ImageSearchFakeData fewer(149);
    observer->dataChanged(fewer);
    EXPECT_EQ(text(kinKOVAISStatusWidgetID), "Found: 149 images");
}

// Attribute names: the word "asset" and the character after it dropped (case-sensitive); rows by
// name, equal names by value.
TEST_F(ImageSearchPalette, AttributeRowsAreNamedAndSorted)
{
    const std::pair<std::wstring, std::wstring> names[] = {
        {L"asset.width", L"width"}, {L"assets", L""}, {L"asset", L""}, {L"Asset width", L"Asset width"},
        {L"description", L"description"}, {L"asset.", L""}};
    for (const auto& [name, shown] : names)
        EXPECT_EQ(inKOVAImagePaletteObserver::rowName(name), shown) << goxKOVAStringUtils::toUTF8(name);

    show();
    std::vector<inKOVAImagePaletteObserver::Row> rows = {
        {L"width", L"20"}, {L"height", L"7"}, {L"width", L"100"}, {L"", L"x"}, {L"width", L"10"}};
    observer->setAttributes(rows);
    EXPECT_EQ(attributeLines(), (Lines{"=x", "height=7", "width=10", "width=100", "width=20"}));
}

// Before the first show a connection change waits for the show; while shown it resets at once;
// while hidden only at the next show, keeping the search text until then.
TEST_F(ImageSearchPalette, ConnectionAndVersionChangesResetThePalette)
{
    DbConnectionChange::it.notify();
    show();
    EXPECT_FALSE(observer->isResetPending());
    EXPECT_EQ(names(), (Lines{"Bestsellers", "Catalogue 2026"}));
    openPictureLibrary();
    ASSERT_EQ(data->getHierarchyLocation().object.getObjectID(), L"PL1");
    DbConnectionChange::it.notify();
    EXPECT_EQ(names(), (Lines{"Bestsellers", "Catalogue 2026"}));
    EXPECT_TRUE(text(kinKOVAISSearchTextWidgetID).empty());
    EXPECT_FALSE(observer->isResetPending());

    openPictureLibrary();
    hide();
    DbContextWorkspaceChange::it.notify();
    EXPECT_TRUE(observer->isResetPending());
    EXPECT_EQ(data->getHierarchyLocation().object.getObjectID(), L"PL1");
    EXPECT_EQ(text(kinKOVAISSearchTextWidgetID), "picture");
    show();
    EXPECT_FALSE(observer->isResetPending());
    EXPECT_EQ(names(), (Lines{"Bestsellers", "Catalogue 2026"}));
    EXPECT_TRUE(text(kinKOVAISSearchTextWidgetID).empty());
}

// The first show lays the attribute list out by "ISSD"; later shows leave the layout alone.
TEST_F(ImageSearchPalette, TheFirstShowLaysOutTheAttributeList)
{
    goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
    settings.isShowDetails = false;
    goxKOVAUtils::setKOVAAppDataHolder(settings);
    show();
    EXPECT_FALSE(user->visible(kinKOVAISAttributeListWidgetID));
    palette->findWidget(kinKOVAISAttributeListWidgetID)->query<host::ui::ControlView>()->Show();
    hide();
    show();
    EXPECT_TRUE(user->visible(kinKOVAISAttributeListWidgetID));
}

// The toggles are always enabled and marked by their setting; "Show details" shows or hides the
// list at once; the search options change only the next search; saving a template is enabled
// only with a document.
TEST_F(ImageSearchPalette, TheMenuTogglesAndItsStates)
{
    show();
    const auto entry = [&](const std::string& name) {
        for (const host::ui::MenuEntry& e : menu())
            if (utf8(e.text) == name)
                return e.describe();
        return std::string("missing");
    };
    EXPECT_EQ(entry("Case-sensitive search"), "Case-sensitive search");
    EXPECT_EQ(entry("Show details"), "Show details (checked)");
    EXPECT_EQ(entry("Save template as document…"), "Save template as document… (disabled)");

    search(u"picture");
    const size_t requests = server->requests().size();
    ASSERT_TRUE(choose(u"Case-sensitive search"));
    EXPECT_EQ(entry("Case-sensitive search"), "Case-sensitive search (checked)");
    EXPECT_TRUE(goxKOVAUtils::getKOVAAppDataHolder().isCaseSensitive);
    EXPECT_EQ(server->requests().size(), requests) << "the results stay as they are";
    ASSERT_TRUE(choose(u"Search the full-text index"));
    EXPECT_EQ(entry("Search the full-text index"), "Search the full-text index (checked)");
    user->click(kinKOVAISSearchButtonWidgetID);
    const std::string searched = lastRequest("search");
    EXPECT_NE(searched.find("caseSensitive=\"true\""), std::string::npos) << searched;
    EXPECT_NE(searched.find("searchFreeText=\"true\""), std::string::npos) << searched;

    ASSERT_TRUE(choose(u"Show details"));
    EXPECT_FALSE(user->visible(kinKOVAISAttributeListWidgetID));
    EXPECT_EQ(entry("Show details"), "Show details");
    ASSERT_TRUE(choose(u"Show details"));
    EXPECT_TRUE(user->visible(kinKOVAISAttributeListWidgetID));

    ASSERT_NE(openCatalogue(), nullptr);
    EXPECT_EQ(entry("Save template as document…"), "Save template as document…");
}

}  // namespace inKOVAImageSearchPaletteTest
