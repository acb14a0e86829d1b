// The publication view part of the UI demo: the panel opened while logged in shows the top of the
// publication tree; the user opens the publication group, the publication and a section by their
// expanders (each opening asks the server once for the node's children; the publication's versions
// stay hidden) and selects a planned page, whose row reads "name - status" without an expander.
// Then the user opens another section and selects the planned page "6": the pages panel draws its
// grid, decodes the preview of its laid-out page and offers the variant choice of a market plan.
// Last the user mounts the planned page "4" into a new document through the panel's menu.
#include "PublicationViewDemo.h"

#include <iostream>
#include <string>

#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVAStringUtils.h"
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

namespace {

int32_t rowStarting(const host::ui::TreeViewMgr& tree, const std::u16string& name)
{
    const std::vector<host::ui::TreeRow> rows = tree.rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].texts.empty() && rows[i].texts.front().starts_with(name))
            return static_cast<int32_t>(i);
    return -1;
}

void printRows(const host::ui::TreeViewMgr& tree)
{
    for (const host::ui::TreeRow& row : tree.rows())
        std::cout << "    " << row.describe() << "\n";
}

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
              << (preview && preview->havePage() ? preview->getFile().GetPath() : std::string("no page"))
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
    const goxKOVAPlannedPageData* model =
        grid->query<IinKOVAPlannedPageData>() ? grid->query<IinKOVAPlannedPageData>()->getPlannedPageData() : nullptr;
    unsigned long onPage = 0;
    for (unsigned long cell = 0; model && cell < model->getCellCount(); ++cell)
        onPage += model->cellOnPage(cell) ? 1 : 0;
    std::cout << "  Mounted the planned page \"4\" into " << host::ui::utf8(document->name())
              << " through the panel's menu (the variant dialog answered: the first variant ticked, OK): ";
    for (const auto& [number, plan] : mounted)
        std::cout << "page " << number << " holds " << goxKOVAStringUtils::toUTF8(plan) << "; ";
    std::cout << onPage << " of the grid's cells show what is mounted\n";

    // The menu open below the pages panel for the picture: the panel is made taller so that the
    // grid and the whole menu both show.
    host::ui::ControlView* view = panel.query<host::ui::ControlView>();
    const host::PMRect before = view->GetFrame();
    view->Resize({before.right - before.left, 1110});
    menus.PopUpMenu(kinKOVAPublicationViewPopupMenuPath, {20, 590}, grid);
    host::PMString title("0xa7b00kinKOVAPublicationViewPanelTitleKey");
    title.Translate();
    std::string error;
    const bool written = host::ui::writeHTML(outDir + "/publication-view-mounted.html",
                                             host::ui::renderHTML(panel, title.text()), error);
    menus.dismiss();
    view->Resize({before.right - before.left, before.bottom - before.top});
    const host::SpreadList* spreads = document->query<host::SpreadList>(document->GetRootUID());
    const std::string svg = spreads ? host::SpreadDrawing::toSVG(*document, spreads->GetNthSpreadUID(0)) : std::string();
    const std::string file =
        (std::filesystem::path(outDir).parent_path() / "publication-view-mounted-spread-1.svg").string();
    const bool drawn = !svg.empty() && kovaTool::writeFile(file, svg, error);
    if (!written || !drawn) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    std::cout << "  Wrote " << outDir << "/publication-view-mounted.html and drew the page into " << file << "\n";
    return mounted.size() == 1 && mounted.begin()->second == L"PP1" && onPage > 0;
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
    panels.HidePanelByWidgetID(kinKOVAPublicationViewPanelWidgetID);
    return mountWritten;
}
