// The publication view part of the UI demo: the panel opened while logged in shows the top of the
// publication tree; the user opens the publication group, the publication and a section by their
// expanders (each opening asks the server once for the node's children; the publication's versions
// stay hidden) and selects a planned page, whose row reads "name - status" without an expander.
// Then the user opens another section and selects the planned page "6": the pages panel draws its
// grid, decodes the preview of its laid-out page and offers the variant choice of a market plan.
// Then the user mounts the planned page "4" into a new document through the panel's menu and
// unmounts it again: the page no longer counts as mounted from the plan. Last the planned page "2"
// is mounted into a document that is saved, and picked up from it onto a new document's page.
#include "PublicationViewDemo.h"

#include <iostream>
#include <set>
#include <string>

#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxKOVAURL.h"
#include "host/ImageImport.h"
#include "host/PMString.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include <filesystem>

#include "IinKOVALogicDocCmd.h"
#include "goxKOVAPlannedPageData.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/SpreadDrawing.h"
#include "host/ui/Menus.h"
#include "inKOVAPagePreview.h"
#include "inKOVAPlannedPageData.h"
#include "inKOVAPublicationViewActions.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAUIVariantDialog.h"
#include "tools/ToolSupport.h"
#include "UIDemoSupport.h"

namespace {

int32_t rowStarting(const host::ui::TreeViewMgr& tree, const std::u16string& name)
{
    const std::vector<host::ui::TreeRow> rows = tree.rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].texts.empty() && rows[i].texts.front().starts_with(name))
            return static_cast<int32_t>(i);
    return -1;
}

using kovaUIDemo::printRows;

// Opens the Offers section, selects the planned page "6" and writes the panel with its pages panel:
// the grid, the preview of the actual page (decoded while the page is rendered) and the variant
// drop-down.
bool pagesPanelDemo(host::ui::Widget& panel, host::ui::WidgetDriver& user, const std::string& outDir)
{
    const auto& tree = *panel.findWidget(kinKOVAPublicationTreeWidgetID)->query<host::ui::TreeViewMgr>();
    const int32_t section = rowStarting(tree, u"Offers section");
    if (section < 0 || !user.clickExpander(kinKOVAPublicationTreeWidgetID, section)) {
        std::cerr << "kova-ui-demo: Offers section could not be opened\n";
        return false;
    }
    const int32_t page = rowStarting(tree, u"6 ");
    if (page < 0 || !user.clickRow(kinKOVAPublicationTreeWidgetID, page)) {
        std::cerr << "kova-ui-demo: the planned page \"6\" is not listed under Offers section\n";
        printRows(tree);
        return false;
    }
    const goxObjectDetail plan = goxKOVAPublicationViewUtils::getSelectionPlan();
    const auto* preview = panel.findWidget(kinKOVAPagePreviewWidgetID)->query<IinKOVAPagePreviewData>();
    const auto* variants = panel.findWidget(kinKOVAVariantDropDownWidgetID)->query<host::ui::StringListControlData>();
    std::cout << "  Opened Offers section and selected the planned page \"6\" ("
              << goxKOVAStringUtils::toUTF8(goxKOVAPublicationViewUtils::getSelection().getObjectID()) << ", "
              << plan.pagePlan.cells.size() << " cells); the preview shows "
              << (preview && preview->havePage() ? kovaTool::shownPath(preview->getFile().GetPath()) : std::string("no page"))
              << "; variant entries: " << (variants ? variants->Length() : 0) << "\n";

    host::PMString title("0xa7b00kinKOVAPublicationViewPanelTitleKey");
    title.Translate();
    const int32_t decodedBefore = host::ImagePreviews::decodeCount();
    const std::string html = host::ui::renderHTML(panel, title.text());
    const int32_t decoded = host::ImagePreviews::decodeCount() - decodedBefore;
    std::cout << "  The pages panel drew the grid; previews decoded: " << decoded << "\n";
    std::string error;
    if (!host::ui::writeHTML(outDir + "/pages-panel.html", html, error)) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    return goxKOVAPublicationViewUtils::getSelection().getObjectID() == L"PP6" && preview && preview->havePage() &&
           decoded == 1;
}

// How many of the grid's cells show something mounted on the page.
unsigned long cellsOnPage(host::ui::Widget* grid)
{
    const IinKOVAPlannedPageData* data = grid->query<IinKOVAPlannedPageData>();
    const goxKOVAPlannedPageData* model = data ? data->getPlannedPageData() : nullptr;
    unsigned long onPage = 0;
    for (unsigned long cell = 0; model && cell < model->getCellCount(); ++cell)
        onPage += model->cellOnPage(cell) ? 1 : 0;
    return onPage;
}

// Writes the panel as an HTML page with its menu open below the grid: the panel is made taller
// for the picture so that the grid and the whole menu both show, then given its size back.
bool writeWithMenuOpen(host::ui::Widget& panel, host::ui::Widget* grid, const std::string& file, std::string& error)
{
    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    host::ui::ControlView* view = panel.query<host::ui::ControlView>();
    const host::PMRect before = view->GetFrame();
    view->Resize({before.right - before.left, 1110});
    menus.PopUpMenu(kinKOVAPublicationViewPopupMenuPath, {20, 590}, grid);
    host::PMString title("0xa7b00kinKOVAPublicationViewPanelTitleKey");
    title.Translate();
    const bool written = host::ui::writeHTML(file, host::ui::renderHTML(panel, title.text()), error);
    menus.dismiss();
    view->Resize({before.right - before.left, before.bottom - before.top});
    return written;
}

// The states of the plan entries the panel's menu shows now: "name (enabled)" or "(disabled)".
bool printPlanEntries(host::ui::MenuManager& menus, host::ui::Widget* grid, bool mountedNow)
{
    namespace ids = inKOVAPublicationViewActionIDs;
    const host::PMRect frame = grid->query<host::ui::ControlView>()->GetBBox();
    if (!menus.PopUpMenu(kinKOVAPublicationViewPopupMenuPath, {frame.left + 40, frame.top + 40}, grid))
        return false;
    bool as = true;
    for (const host::ui::MenuEntry& entry : menus.openMenuEntries()) {
        const bool mountEntry = entry.action == ids::kMountAction || entry.action == ids::kMountOnCurrentPageAction;
        const bool mountedEntry = entry.action == ids::kUnmountAction || entry.action == ids::kRemountAction;
        if (!mountEntry && !mountedEntry)
            continue;
        std::cout << " \"" << host::ui::utf8(entry.text) << "\" " << (entry.enabled ? "enabled" : "disabled") << ";";
        as = as && entry.enabled == (mountedNow ? mountedEntry : mountEntry);
    }
    std::cout << "\n";
    menus.dismiss();
    return as;
}

// The planned page "4" unmounted again through the panel's menu: the page no longer counts as
// mounted from its plan, so the menu offers to mount it and no longer to unmount or remount it,
// and the grid shows no cell on the page. Written with the menu open.
bool unmountedDemo(host::ui::Widget& panel, host::Database& document, const std::string& outDir)
{
    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    host::ui::Widget* grid = panel.findWidget(kinKOVAPlannedPageViewWidgetID);
    IinKOVALogicDocCmd* commands = IinKOVALogicDocCmd::query(document.GetRootRef());
    std::cout << "  The panel's menu with PP1 mounted:";
    bool ok = printPlanEntries(menus, grid, true);
    host::PMString unmountText("0xa7b00kinKOVAPublicationViewUnmountKey");
    unmountText.Translate();
    const host::PMRect frame = grid->query<host::ui::ControlView>()->GetBBox();
    if (!commands || !menus.PopUpMenu(kinKOVAPublicationViewPopupMenuPath, {frame.left + 40, frame.top + 40}, grid) ||
        !menus.choose(unmountText.text())) {
        std::cerr << "kova-ui-demo: the panel's menu offers no unmount entry\n";
        return false;
    }
    const IinKOVALogicDocCmd::PageToPlanMap mounted = commands->getPageToPlanMap();
    const size_t items = commands->getItemsMountedFromPlan(L"PP1").size();
    const unsigned long onPage = cellsOnPage(grid);
    std::cout << "  \"" << host::ui::utf8(unmountText.text()) << "\" chosen: " << items
              << " item(s) still mounted from PP1, the page-to-plan map is "
              << (mounted.empty() ? "empty" : "not empty") << ", " << onPage
              << " of the grid's cells show what is mounted; the menu now:";
    ok = printPlanEntries(menus, grid, false) && ok;

    std::string error;
    if (!writeWithMenuOpen(panel, grid, outDir + "/publication-view-unmounted.html", error)) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    std::cout << "  Wrote " << outDir << "/publication-view-unmounted.html\n";
    return ok && mounted.empty() && items == 0 && onPage == 0;
}

// Selects the planned page "4" again and mounts it into a new document through the panel's menu:
// the variant dialog offers the market plan's variants and the user ticks the first and presses OK.
// Writes the panel with its menu open over the grid, whose cells now show what is mounted, and
// draws the document's first spread beside the UI pages.
bool mountedDemo(host::ui::Widget& panel, host::ui::WidgetDriver& user, const std::string& outDir)
{
    host::Session& session = host::Session::current();
    host::Database* document = session.newDocument();
    session.openLayoutWindow(document);
    const auto& tree = *panel.findWidget(kinKOVAPublicationTreeWidgetID)->query<host::ui::TreeViewMgr>();
    const int32_t page = rowStarting(tree, u"4 - ");
    if (page < 0 || !user.clickRow(kinKOVAPublicationTreeWidgetID, page)) {
        std::cerr << "kova-ui-demo: the planned page \"4\" is no longer listed\n";
        return false;
    }
    host::ui::UIDriver::current().when(kinKOVAVariantDialogRsrcID).run([](host::ui::WidgetDriver& dialog) {
        host::ui::Widget* row = dialog.widget(kinKOVAVariantTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowAt(0);
        if (row)
            host::ui::WidgetDriver(row, "variant 0").click(kinKOVAVariantNodeCheckWidgetID);
        dialog.pressOK();
    });
    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    host::ui::Widget* grid = panel.findWidget(kinKOVAPlannedPageViewWidgetID);
    const host::PMRect frame = grid->query<host::ui::ControlView>()->GetBBox();
    const host::PMPoint where{frame.left + 40, frame.top + 40};
    host::PMString mountText("0xa7b00kinKOVAPublicationViewMountKey");
    mountText.Translate();
    if (!menus.PopUpMenu(kinKOVAPublicationViewPopupMenuPath, where, grid) || !menus.choose(mountText.text())) {
        std::cerr << "kova-ui-demo: the panel's menu offers no mount entry\n";
        return false;
    }
    IinKOVALogicDocCmd* commands = IinKOVALogicDocCmd::query(document->GetRootRef());
    const IinKOVALogicDocCmd::PageToPlanMap mounted = commands ? commands->getPageToPlanMap() : IinKOVALogicDocCmd::PageToPlanMap();
    const unsigned long onPage = cellsOnPage(grid);
    std::cout << "  Mounted the planned page \"4\" into " << host::ui::utf8(document->name())
              << " through the panel's menu (the variant dialog answered: the first variant ticked, OK): ";
    for (const auto& [number, plan] : mounted)
        std::cout << "page " << number << " holds " << goxKOVAStringUtils::toUTF8(plan) << "; ";
    std::cout << onPage << " of the grid's cells show what is mounted\n";

    std::string error;
    const bool written = writeWithMenuOpen(panel, grid, outDir + "/publication-view-mounted.html", error);
    const host::SpreadList* spreads = document->query<host::SpreadList>(document->GetRootUID());
    const std::string svg = spreads ? host::SpreadDrawing::toSVG(*document, spreads->GetNthSpreadUID(0)) : std::string();
    const std::string file = outDir + "/publication-view-mounted-spread-1.svg";
    const bool drawn = !svg.empty() && kovaTool::writeFile(file, svg, error);
    if (!written || !drawn) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    std::cout << "  Wrote " << outDir << "/publication-view-mounted.html and drew the page into " << file << "\n";
    const bool unmounted = unmountedDemo(panel, *document, outDir);
    return mounted.size() == 1 && mounted.begin()->second == L"PP1" && onPage > 0 && unmounted;
}

// The frames of a document by layer and cell ID ("LAYER", "CID" of its dump), those on the layer
// left out not counted.
std::multiset<std::pair<std::string, std::string>> framesOf(host::Database& db, const std::string& leftOut)
{
    const std::string dump = IinKOVALogicDocCmd::query(db.GetRootRef())->dumpDocument(false);
    const auto value = [](const std::string& item, const std::string& name) {
        const size_t at = item.find(" " + name + "=\"");
        if (at == std::string::npos)
            return std::string();
        const size_t from = at + name.size() + 3;
        return item.substr(from, item.find('"', from) - from);
    };
    std::multiset<std::pair<std::string, std::string>> frames;
    for (size_t at = dump.find("<PAGEITEM"); at != std::string::npos;) {
        const size_t next = dump.find("<PAGEITEM", at + 1);
        const std::string item = dump.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (value(item, "LAYER") != leftOut)
            frames.emplace(value(item, "LAYER"), value(item, "CID"));
        at = next;
    }
    return frames;
}

void printFrameCounts(const std::multiset<std::pair<std::string, std::string>>& frames)
{
    for (auto it = frames.begin(); it != frames.end(); it = frames.upper_bound(*it))
        std::cout << " " << frames.count(*it) << " on " << it->first << (it->second.empty() ? "" : " in cell " + it->second)
                  << ";";
    std::cout << "\n";
}

// Page pickup: the planned page "2" (PP2, under Offers section) mounted into a document through
// the panel's menu, saved and closed; then a new document in front, PP2 still selected, "Page
// pickup…" takes the saved page onto the shown page. Each frame of the plan arrives once (the
// frames on "Notes", a layer no version maps, stay behind). Draws the picked-up page.
bool pagePickupDemo(host::ui::Widget& panel, host::ui::WidgetDriver& user, const std::string& outDir)
{
    host::Session& session = host::Session::current();
    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    host::ui::Widget* grid = panel.findWidget(kinKOVAPlannedPageViewWidgetID);
    const host::PMRect frame = grid->query<host::ui::ControlView>()->GetBBox();
    const auto choose = [&](const char* key) {
        host::PMString text(key);
        text.Translate();
        return menus.PopUpMenu(kinKOVAPublicationViewPopupMenuPath, {frame.left + 40, frame.top + 40}, grid) &&
               menus.choose(text.text());
    };
    host::Database* source = session.newDocument();
    session.openLayoutWindow(source);
    const auto& tree = *panel.findWidget(kinKOVAPublicationTreeWidgetID)->query<host::ui::TreeViewMgr>();
    const int32_t page = rowStarting(tree, u"2 - ");
    if (page < 0 || !user.clickRow(kinKOVAPublicationTreeWidgetID, page) || !choose("0xa7b00kinKOVAPublicationViewMountKey")) {
        std::cerr << "kova-ui-demo: the planned page \"2\" could not be mounted through the panel's menu\n";
        return false;
    }
    const auto picked = framesOf(*source, "Notes");
    const size_t notes = framesOf(*source, "").size() - picked.size();
    const std::string path =
        (std::filesystem::path(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder())) / "pickup-PP2.indd").string();
    std::string error;
    if (!session.saveDocumentAs(*source, path, error)) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    session.closeDocument(source);
    std::cout << "  Selected the planned page \"2\" (PP2), mounted it into a document through the panel's menu and "
                 "saved it as "
              << kovaTool::shownPath(path) << ": " << picked.size() << " frames of the plan (and " << notes
              << " on \"Notes\", which no version maps):";
    printFrameCounts(picked);

    host::Database* front = session.newDocument();
    session.openLayoutWindow(front);
    // The panel's menu reports the entry disabled whenever the host asks, so the action is run
    // directly, as a shortcut would run it; the file chooser is answered with the saved document.
    host::ui::UIDriver::current().answerChooser(path);
    host::ActiveContext context = host::ActiveContext::current();
    host::ui::ActionManager::current().DoAction(&context, inKOVAPublicationViewActionIDs::kPagePickupAction);
    const auto landed = framesOf(*front, "");
    std::cout << "  A new document in front, the page pickup action run (its menu entry is reported disabled) and the "
                 "saved document chosen: "
              << landed.size()
              << " frames landed, " << (landed == picked ? "each frame of the plan once" : "not the plan's frames")
              << ":";
    printFrameCounts(landed);
    const host::SpreadList* spreads = front->query<host::SpreadList>(front->GetRootUID());
    const std::string svg = spreads ? host::SpreadDrawing::toSVG(*front, spreads->GetNthSpreadUID(0)) : std::string();
    const std::string file = outDir + "/page-pickup-spread-1.svg";
    const bool drawn = !svg.empty() && kovaTool::writeFile(file, svg, error);
    if (!drawn) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    std::cout << "  Drew the picked-up page into " << file << "\n";
    session.closeDocument(front);
    return !picked.empty() && landed == picked;
}

} // namespace

bool publicationViewDemo(const std::string& outDir)
{
    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    if (!panels.ShowPanelByWidgetID(kinKOVAPublicationViewPanelWidgetID)) {
        std::cerr << "kova-ui-demo: " << panels.lastError() << "\n";
        return false;
    }
    host::ui::Widget* panel = panels.GetPanelFromWidgetID(kinKOVAPublicationViewPanelWidgetID);
    const auto& tree = *panel->findWidget(kinKOVAPublicationTreeWidgetID)->query<host::ui::TreeViewMgr>();
    host::ui::WidgetDriver user(panel, "publications");
    const std::u16string caption =
        panel->findWidget(kinKOVAPublicationCaptionWidgetID)->query<host::ui::TextControlData>()->GetString();
    std::cout << "\nThe publication view panel, captioned \"" << host::ui::utf8(caption)
              << "\", shows the top of the publication tree:\n";
    printRows(tree);
    for (const char16_t* name : {u"Catalogues", u"Catalogue 2026", u"Cameras section"}) {
        const int32_t row = rowStarting(tree, name);
        if (row < 0 || !user.clickExpander(kinKOVAPublicationTreeWidgetID, row))
            return false;
    }
    const int32_t page = rowStarting(tree, u"4");
    if (page < 0 || !user.clickRow(kinKOVAPublicationTreeWidgetID, page))
        return false;
    std::cout << "  Opened Catalogues, Catalogue 2026 and Cameras section by their expanders, selected the planned "
                 "page \"4\":\n";
    printRows(tree);
    const goxKOVAObjectRef selected = goxKOVAPublicationViewUtils::getSelection();
    const goxObjectDetail plan = goxKOVAPublicationViewUtils::getSelectionPlan();
    goxKOVAURL link;
    link.setGOXUrl(goxKOVAURL::PUBLICATION_EDITOR);
    std::cout << "  Selected " << goxKOVAStringUtils::toUTF8(selected.getObjectID()) << ", a planned page of "
              << plan.pagePlan.cells.size() << " cells for page "
              << goxKOVAPublicationViewUtils::getPageNumberForPlannedPage(plan) << "; its link: "
              << goxKOVAStringUtils::toUTF8(link.toString()) << "\n";

    host::PMString title("0xa7b00kinKOVAPublicationViewPanelTitleKey");
    title.Translate();
    std::string error;
    const bool written =
        host::ui::writeHTML(outDir + "/publication-view.html", host::ui::renderHTML(*panel, title.text()), error);
    if (!written)
        std::cerr << "kova-ui-demo: " << error << "\n";
    const bool pagesWritten = written && selected.getObjectID() == L"PP1" && pagesPanelDemo(*panel, user, outDir);
    const bool mountWritten = pagesWritten && mountedDemo(*panel, user, outDir);
    const bool pickedUp = mountWritten && pagePickupDemo(*panel, user, outDir);
    panels.HidePanelByWidgetID(kinKOVAPublicationViewPanelWidgetID);
    return pickedUp;
}
