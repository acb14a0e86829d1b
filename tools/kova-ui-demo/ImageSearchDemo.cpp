// The image search part of the UI demo: the palette opens at the top of the server's
// classifications; the user searches for "picture", opens the picture library by a double click
// on its thumbnail, picks "Alpha lens" by a press on its label (its attributes show) and drags the
// palette larger (the grid stretches with it), then picks
// "Beta body" and drags it onto page 1 of a new document, where the drop places it in an image
// frame.
#include "ImageSearchDemo.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "UIDemoSupport.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "host/Graphics.h"
#include "host/LayoutModel.h"
#include "host/PMString.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/SpreadDrawing.h"
#include "host/ui/Dialog.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAImageSearchPalette.h"
#include "inKOVAImageSearchView.h"
#include "inKOVAImageSearchWidgetData.h"

namespace {

using kovaUIDemo::ascii;

struct Palette {
    host::ui::Widget* panel = nullptr;
    host::ui::Widget* grid = nullptr;
    IinKOVAImageSearchWidgetData* data = nullptr;

    // The grid painted, as the host paints it after a change.
    void paint() const
    {
        host::ui::GraphicsPort port;
        grid->query<host::ui::ControlView>()->Draw(&port);
    }
    int32_t indexOf(const std::wstring& name) const
    {
        for (int32_t i = 0; i < data->count(); ++i)
            if (data->getObject(i).name == name)
                return i;
        std::cerr << "kova-ui-demo: no thumbnail " << ascii(name) << " in the image search palette\n";
        return -1;
    }
    // The middle of the item's label in window coordinates, at the palette's scale.
    host::PMPoint labelPoint(int32_t index) const
    {
        const auto* view = grid->query<host::ui::ControlView>();
        const auto* scale = panel->findWidget(kinKOVAISScaleWidgetID)->query<host::ui::TextValue>();
        const inKOVAImageSearchWidgetControlView::Geometry geometry(
            view->GetFrame().Width(), view->GetFrame().Height(), static_cast<int32_t>(scale->GetTextValue()));
        const host::PMRect label = geometry.labelRect(index / geometry.columns, index % geometry.columns);
        const host::PMPoint origin = view->globalTopLeft();
        return {origin.x + (label.left + label.right) / 2, origin.y + (label.top + label.bottom) / 2};
    }
    void printItems() const
    {
        std::cout << "   ";
        for (int32_t i = 0; i < data->count(); ++i)
            std::cout << (i ? ", " : " ") << ascii(data->getObject(i).name);
        std::cout << "\n";
    }
};

std::string text(const host::ui::WidgetDriver& user, host::ui::WidgetID id)
{
    return ascii(user.text(id));
}

// Picked and shown: prints what the palette shows and writes its page.
bool pickAndWrite(Palette& palette, host::ui::WidgetDriver& user, const std::string& outDir)
{
    // "picture" searched from the top: the classifications whose names hold it.
    user.type(kinKOVAISSearchTextWidgetID, u"picture");
    user.click(kinKOVAISSearchButtonWidgetID);
    palette.paint();
    std::cout << "\nThe image search palette: \"picture\" searched from the top, "
              << text(user, kinKOVAISStatusWidgetID) << ":\n";
    palette.printItems();
    // A double click on the library's thumbnail: the press, then the host's double click.
    const int32_t library = palette.indexOf(L"Picture library");
    if (library < 0)
        return false;
    const host::PMPoint where = palette.labelPoint(library);
    user.clickAt(where);
    host::ui::Event doubleClick;
    doubleClick.fType = host::ui::EventType::ButtonDblClk;
    doubleClick.fGlobal = where;
    palette.grid->query<host::ui::EventHandler>()->dispatch(&doubleClick);
    palette.paint();
    std::cout << "  Opened \"Picture library\" by a double click: " << text(user, kinKOVAISStatusWidgetID)
              << " in \"" << text(user, kinKOVAISClassificationPathWidgetID) << "\":\n";
    palette.printItems();
    const int32_t alpha = palette.indexOf(L"Alpha lens");
    if (alpha < 0)
        return false;
    user.clickAt(palette.labelPoint(alpha));
    std::cout << "  Picked by a press on its label: \"" << text(user, kinKOVAISSelectionPathWidgetID)
              << "\", attributes:\n";
    const auto* rows = palette.panel->findWidget(kinKOVAISAttributeListWidgetID)->query<host::ui::StringListData>();
    for (const std::u16string& row : rows->GetStringList())
        std::cout << "    " << ascii(row) << "\n";
    // The palette's corner dragged out: the grid and its scroll bar take the room, the buttons and
    // the scale keep to the right edge, the attribute list to the bottom.
    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    const host::PMPoint size = panels.resizePanel(kinKOVAImageSearchPaletteWidgetID, {380, 520});
    palette.paint();
    const host::PMRect gridFrame = palette.grid->query<host::ui::ControlView>()->GetFrame();
    const inKOVAImageSearchWidgetControlView::Geometry geometry(gridFrame.Width(), gridFrame.Height(), 50);
    std::cout << "  The palette dragged to " << size.x << " x " << size.y << ": the grid, " << gridFrame.Width()
              << " x " << gridFrame.Height() << ", shows " << geometry.columns << " columns\n";
    host::PMString title("0xa7b00kinKOVAImageSearchPaletteTitleKey");
    title.Translate();
    std::string error;
    const std::string page = outDir + "/image-search.html";
    if (!host::ui::writeHTML(page, host::ui::renderHTML(*palette.panel, title.text()), error)) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    std::cout << "  Wrote " << page << "\n";
    return palette.data->getSelection() == alpha && !rows->GetStringList().empty() && geometry.columns == 6;
}

// "Beta body" picked and dragged onto page 1 of a new document; its first spread drawn.
bool dropOnPage(Palette& palette, host::ui::WidgetDriver& user, const std::string& outDir)
{
    const int32_t beta = palette.indexOf(L"Beta body");
    if (beta < 0)
        return false;
    user.clickAt(palette.labelPoint(beta));
    std::cout << "  Picked \"" << text(user, kinKOVAISSelectionPathWidgetID) << "\"\n";
    host::Session& session = host::Session::current();
    host::Database* document = session.newDocument();
    host::Presentation* window = document ? session.openLayoutWindow(document) : nullptr;
    if (!window)
        return false;
    const host::ui::DragOutcome outcome =
        user.drag(kinKOVAISGridWidgetID, host::ui::DropPlace::onLayout(window, {100, 100}));
    std::cout << "  Dragged onto page 1 of a new document at (100, 100): " << outcome.describe() << "\n";
    std::string linked;
    for (host::UID uid : document->liveUIDs())
        if (const auto* link = document->query<host::Link>(uid))
            linked = std::filesystem::path(link->GetFullPath()).filename().string();
    std::cout << "  The page holds an image frame showing " << (linked.empty() ? "nothing" : linked) << "\n";
    const auto* spreads = document->query<host::SpreadList>(document->GetRootUID());
    const std::string svg = host::SpreadDrawing::toSVG(*document, spreads->GetNthSpreadUID(0));
    const std::string drawing = outDir + "/image-search-drop-spread-1.svg";
    std::string error;
    const bool drawn = host::ui::writeHTML(drawing, svg, error);
    if (drawn)
        std::cout << "  Drew the first spread: " << drawing << "\n";
    else
        std::cerr << "kova-ui-demo: " << error << "\n";
    session.closeDocument(document);
    return drawn && outcome.result == host::kSuccess && !linked.empty();
}

}  // namespace

bool imageSearchDemo(const std::string& outDir)
{
    // Images downloaded to the process folder, no version prompt: the drop asks nothing.
    const goxKOVAAppDataHolder before = goxKOVAUtils::getKOVAAppDataHolder();
    goxKOVAAppDataHolder preferences = before;
    preferences.promptVersion = false;
    preferences.useDefaultAssetPath = false;
    preferences.assetLocation.clear();
    preferences.isShowDetails = true;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);

    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    Palette palette;
    if (panels.ShowPanelByWidgetID(kinKOVAImageSearchPaletteWidgetID)) {
        palette.panel = inKOVAImageSearchPalette::find();
        palette.grid = palette.panel ? palette.panel->findWidget(kinKOVAISGridWidgetID) : nullptr;
        palette.data = palette.grid ? palette.grid->query<IinKOVAImageSearchWidgetData>() : nullptr;
    }
    bool ok = palette.data != nullptr;
    if (!ok)
        std::cerr << "kova-ui-demo: " << panels.lastError() << "\n";
    if (ok) {
        host::ui::WidgetDriver user(palette.panel, "image search");
        ok = pickAndWrite(palette, user, outDir) && dropOnPage(palette, user, outDir);
    }
    panels.HidePanelByWidgetID(kinKOVAImageSearchPaletteWidgetID);
    goxKOVAUtils::setKOVAAppDataHolder(before);
    return ok;
}
